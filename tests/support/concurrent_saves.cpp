/*
 * Forks child processes that all wait on one shared start pipe and are released together. Each
 * child reports its save numbers back through its own pipe. The parent reads each child's reports
 * until end of file, then reaps the child and checks its exit status and report count.
 * ExpectEverySaveUnderItsOwnNumber then checks that no number is negative or repeated, and runs a
 * per-save check.
 */
#include "support/concurrent_saves.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>

std::vector<std::vector<int>> SaveAtOnceInChildren(int children, int saves, const std::function<int(int, int)>& save) {
  std::vector<std::vector<int>> numbers(static_cast<size_t>(children));
  int start[2];
  if (pipe(start) != 0) {
    ADD_FAILURE() << "no pipe";
    return numbers;
  }
  std::vector<pid_t> pids;
  std::vector<int> reports;  // the read end of each child's numbers
  for (int c = 0; c < children; ++c) {
    int report[2];
    // If a pipe or fork fails, the loop stops early, and the count check after the loop flags the
    // missing children.
    if (pipe(report) != 0) break;
    const pid_t pid = fork();
    if (pid == 0) {
      // The child drops its copy of the start pipe's write end, so its read sees end of file once
      // the parent closes its own.
      close(start[1]);
      close(report[0]);
      char ignored;
      // Every child starts when the parent closes the pipe.
      if (read(start[0], &ignored, 1) != 0) _exit(3);
      for (int i = 0; i < saves; ++i) {
        const int n = save(c, i);
        // Exit codes 3 and 4 tell an early start from a short write apart in the status message.
        if (write(report[1], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(4);
      }
      _exit(0);
    }
    // The parent closes the write end so that its reads reach end of file when the child exits.
    close(report[1]);
    if (pid < 0) {
      close(report[0]);
      break;
    }
    pids.push_back(pid);
    reports.push_back(report[0]);
  }
  // Closing both ends releases every waiting child at once.
  close(start[0]);
  close(start[1]);
  // Reads until end of file, which comes when the child exits or closes the pipe.
  for (size_t c = 0; c < pids.size(); ++c) {
    int n = 0;
    while (read(reports[c], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) numbers[c].push_back(n);
    close(reports[c]);
    int status = 0;
    waitpid(pids[c], &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << c << " status " << status;
    EXPECT_EQ(numbers[c].size(), static_cast<size_t>(saves)) << "child " << c;
  }
  EXPECT_EQ(pids.size(), static_cast<size_t>(children)) << "not every child started";
  return numbers;
}

void ExpectEverySaveUnderItsOwnNumber(const std::vector<std::vector<int>>& numbers,
                                      const std::function<void(int, int, int)>& check) {
  std::set<int> taken;
  for (size_t child = 0; child < numbers.size(); ++child) {
    for (size_t i = 0; i < numbers[child].size(); ++i) {
      const int n = numbers[child][i];
      SCOPED_TRACE("child " + std::to_string(child) + " save " + std::to_string(i) + " number " + std::to_string(n));
      // A -1 (failed save) stops the check here.
      ASSERT_GE(n, 0);
      // A duplicate makes insert return false.
      EXPECT_TRUE(taken.insert(n).second) << "reported twice";
      check(static_cast<int>(child), static_cast<int>(i), n);
    }
  }
}
