#include "platform/stopsignal.h"

#include <csignal>
#include <signal.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM};

volatile sig_atomic_t g_received = 0;
bool g_installed = false;
struct sigaction g_previous[2];

// Async-signal-safe: a flag, or write and _exit.
void OnStopSignal(int signal) {
  if (g_received == 0) {
    g_received = signal;
    return;
  }
  // A second stop while the first one is being handled: the player wants out
  // now. A save cut off here leaves only its temporary file, which the next
  // start removes; the single-copy lock goes with the process.
  static const char kLine[] = "tr2: stopped at once by a second stop signal\n";
  ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  (void)written;
  _exit(128 + signal);
}

}  // namespace

void InstallStopSignalHandlers() {
  if (g_installed) return;
  g_received = 0;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  // The other stop signal waits while the handler runs.
  sigemptyset(&action.sa_mask);
  for (int other : kStopSignals) sigaddset(&action.sa_mask, other);
  // No SA_RESTART: a call waiting when the signal comes returns EINTR.
  action.sa_flags = 0;
  for (int i = 0; i < 2; ++i) sigaction(kStopSignals[i], &action, &g_previous[i]);
  g_installed = true;
}

void HoldStopSignals() {
  sigset_t held;
  sigemptyset(&held);
  for (int signal : kStopSignals) sigaddset(&held, signal);
  sigprocmask(SIG_BLOCK, &held, nullptr);
}

void RemoveStopSignalHandlers() {
  if (!g_installed) return;
  for (int i = 0; i < 2; ++i) sigaction(kStopSignals[i], &g_previous[i], nullptr);
  g_installed = false;
  g_received = 0;
}

int StopSignalNumber() { return g_received; }

int StopExitCode() { return g_received != 0 ? 128 + g_received : 0; }

const char* StopSignalName() {
  switch (g_received) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "";
  }
}

}  // namespace platform
