#include "platform/stopsignal.h"

#include <atomic>
#include <csignal>
#include <signal.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM};

// Process-wide state the handler reads and writes: whichever thread the
// system hands a signal to, it sees the same stop and the same hold (a
// thread's signal mask would hold the signals in that thread only).
std::atomic<int> g_received{0};
std::atomic<bool> g_held{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the stop-signal handler only uses lock-free atomics");
bool g_installed = false;
struct sigaction g_previous[2];

// Async-signal-safe: lock-free atomics, or write and _exit.
void OnStopSignal(int signal) {
  int none = 0;
  // The first stop of the run is only noted, in whichever thread it lands.
  if (g_received.compare_exchange_strong(none, signal)) return;
  // Held: the run's last line is decided and a later stop changes nothing.
  if (g_held.load()) return;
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
  // The other stop signal waits while the handler runs in this thread.
  sigemptyset(&action.sa_mask);
  for (int other : kStopSignals) sigaddset(&action.sa_mask, other);
  // A call the signal interrupts goes on: the handler only notes the stop,
  // and the loops that look at it never wait for long.
  action.sa_flags = SA_RESTART;
  for (int i = 0; i < 2; ++i) sigaction(kStopSignals[i], &action, &g_previous[i]);
  g_installed = true;
}

void HoldStopSignals() {
  g_held = true;
  // Without the handler the signals would still end the process.
  InstallStopSignalHandlers();
}

void RemoveStopSignalHandlers() {
  if (!g_installed) return;
  for (int i = 0; i < 2; ++i) sigaction(kStopSignals[i], &g_previous[i], nullptr);
  g_installed = false;
  g_held = false;
  g_received = 0;
}

int StopSignalNumber() { return g_received; }

int StopExitCode() {
  const int received = g_received;
  return received != 0 ? 128 + received : 0;
}

const char* StopSignalName() {
  switch (g_received.load()) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "";
  }
}

}  // namespace platform
