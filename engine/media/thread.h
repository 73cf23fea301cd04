// Worker threads and the thread table.
//
// A WorkerThread runs one function on a thread of its own. Its run flag is
// set while it should go on; the function polls it and does every wait
// through Wait(), which also honours a pause.
//
// The thread table keeps up to 16 running workers by name. The window
// procedure suspends the table when the game is deactivated and resumes it
// when it is active again. A POSIX thread cannot be suspended from outside,
// so suspending only sets each listed worker's pause flag: the worker stops
// at its next wait and goes on when the table is resumed (or when its run
// flag is cleared). Work a worker has begun runs to its end.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace kiva {

constexpr int kMaxThreadSlots = 16;
constexpr int kThreadNameChars = 63;

class WorkerThread {
 public:
  using Body = void (*)(WorkerThread& self, void* arg);

  WorkerThread() = default;
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;
  // Clears the run flag and waits for the thread.
  ~WorkerThread();

  // Starts body(self, arg) on a new thread with the run flag set, enters it
  // into the thread table under `name` (unlisted when the table is full), and
  // waits until the body calls SignalStarted. Returns what the body signalled
  // (false also when no thread could be made, or when the body returned
  // without signalling); a body that failed has ended when this returns.
  bool Start(const char* name, Body body, void* arg);
  // Called once by the body when it is ready (or not) to work.
  void SignalStarted(bool ok);

  // Clears the run flag and wakes the thread's wait.
  void ClearRunFlag();
  bool IsRunFlagSet();
  // Waits for the thread to end and takes it out of the table. Does nothing
  // when there is no thread.
  void Join();
  bool IsStarted() const { return thread_.joinable(); }

  void SetPaused(bool paused);
  bool IsPaused();

  // The lock of everything the thread waits on. Whoever changes what a wait
  // looks at changes it with this lock held and then calls Notify.
  std::mutex& Mutex() { return mutex_; }
  void Notify() { cond_.notify_all(); }

  // For the thread itself, with `lock` holding Mutex(): waits until ready()
  // holds while the thread is not paused, or until the run flag is cleared.
  // Returns the run flag.
  template <typename Ready>
  bool Wait(std::unique_lock<std::mutex>& lock, Ready ready) {
    cond_.wait(lock, [&] { return !run_ || (!paused_ && ready()); });
    return run_;
  }

 private:
  static void Main(WorkerThread* self, Body body, void* arg);

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable cond_;
  bool run_ = false;     // guarded by mutex_
  bool paused_ = false;  // guarded by mutex_
  int started_ = 0;      // guarded by mutex_: 0 waiting, 1 ready, -1 failed
};

// ---- thread table ----
// Empties the table (thread-only mode). Returns 1.
int InitializeThread();
// Aborts the listed workers from slot 15 down to 0 and empties the table.
void DestroyThread();
// Pauses (resumes) every listed worker whose run flag is set; skipped when
// the table already is (is not) suspended.
void SuspendAllThreads();
void ResumeAllThreads();
// For a slot holding a worker: logs it, clears its run flag, waits for it to
// end and clears the slot; 1. 0 for an empty slot or one outside 0..15.
int AbortThread(int slot);
int IsThreadTableSuspended();
int GetThreadCount();
// The slot's name, "" when empty.
const char* GetThreadName(int slot);

}  // namespace kiva
