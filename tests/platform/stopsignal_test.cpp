// The stop signals: the first one is noted and the program winds down in
// order; a second one while that goes on ends the program at once.
#include "platform/stopsignal.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

namespace {

// Runs body in a child process whose stderr goes to *err; returns its exit
// code (-1 when it did not exit).
template <typename Body>
int InChild(Body body, std::string* err) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFds[1], 2);
    close(pipeFds[0]);
    _exit(body());
  }
  close(pipeFds[1]);
  char block[256];
  for (ssize_t n; (n = read(pipeFds[0], block, sizeof block)) > 0;) err->append(block, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the pair of signals in a child process; returns its exit code (-1
// when it did not exit) and its stderr in *err.
int RaiseTwice(int first, int second, std::string* err) {
  return InChild(
      [first, second] {
        platform::InstallStopSignalHandlers();
        std::raise(first);
        if (platform::StopSignalNumber() != first) return 1;  // the first is only noted
        std::raise(second);
        return 2;  // still running after the second
      },
      err);
}

TEST(StopSignal, ASecondStopSignalEndsTheProgramAtOnce) {
  const int pairs[][2] = {{SIGINT, SIGINT}, {SIGINT, SIGTERM}, {SIGTERM, SIGINT}, {SIGTERM, SIGTERM}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(std::to_string(pair[0]) + " then " + std::to_string(pair[1]));
    std::string err;
    EXPECT_EQ(RaiseTwice(pair[0], pair[1], &err), 128 + pair[1]);
    EXPECT_EQ(err, "tr2: stopped at once by a second stop signal\n");
  }
}

// While the handler runs, the other stop signal waits.
TEST(StopSignal, TheHandlerHoldsTheOtherStopSignalBack) {
  platform::InstallStopSignalHandlers();
  struct sigaction action {};
  ASSERT_EQ(sigaction(SIGINT, nullptr, &action), 0);
  EXPECT_EQ(sigismember(&action.sa_mask, SIGTERM), 1);
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &action), 0);
  EXPECT_EQ(sigismember(&action.sa_mask, SIGINT), 1);
  // A call waiting when a stop comes goes on (a read of a pipe, a write to
  // stdout): the stop is looked at between waits.
  EXPECT_NE(action.sa_flags & SA_RESTART, 0);
  platform::RemoveStopSignalHandlers();
}

// Once the run's last line is decided the stop signals are held: a second
// one then no longer ends the process with another exit code than the line
// says.
TEST(StopSignal, AfterTheLastLineASecondStopSignalChangesNothing) {
  std::string err;
  const int code = InChild(
      [] {
        platform::InstallStopSignalHandlers();
        std::raise(SIGINT);
        platform::HoldStopSignals();
        std::raise(SIGTERM);
        return platform::StopExitCode();
      },
      &err);
  EXPECT_EQ(code, 130);
  EXPECT_EQ(err, "");
}

// Once the run's last line is decided the stop signals are held for the
// whole process: with another thread alive (one the system may hand a
// signal to), two stop signals, in that thread and in this one, end nothing;
// the first stop is the one the run reports, whether it came before the hold
// or while it holds.
TEST(StopSignal, HeldStopSignalsEndNothingWhicheverThreadTheyReach) {
  const struct {
    const char* what;
    int before;  // raised before the hold (0: none)
    int exitCode;
  } rows[] = {{"a stop, then two held", SIGINT, 130}, {"no stop, then two held", 0, 143}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::string err;
    const int code = InChild(
        [&row] {
          platform::InstallStopSignalHandlers();
          if (row.before != 0) std::raise(row.before);
          // An idle thread, started before the hold, raises when told.
          int go[2];
          if (pipe(go) != 0) return 1;
          std::thread idle([&go] {
            char c;
            if (read(go[0], &c, 1) != 1) return;
            std::raise(SIGTERM);  // delivered to this thread before raise returns
            std::raise(SIGINT);
          });
          platform::HoldStopSignals();
          const char c = 'g';
          if (write(go[1], &c, 1) != 1) return 1;
          idle.join();
          std::raise(SIGTERM);
          return platform::StopExitCode();
        },
        &err);
    EXPECT_EQ(code, row.exitCode);
    EXPECT_EQ(err, "");
  }
}

}  // namespace
