/*
 * Keeps a fixed table of running WorkerThreads and the start, pause and stop handshake each one
 * goes through. Start runs Main on a new thread, lists the worker, then blocks on the worker's
 * condition variable until the body reports through SignalStarted, or until Main records a failure
 * when the body returns. Suspend and Resume walk the table under g_tableLock and flip each running
 * worker's pause flag, which the worker's own Wait honours. Stopping is ClearRunFlag followed by
 * Join; Join takes the worker out of the table, and AbortThread empties the slot itself just
 * before it joins.
 */
#include "engine/media/thread.h"

#include <cstdio>
#include <cstring>

#include "engine/app/app.h"

namespace kiva {

namespace {

// One table entry: a null thread marks a free slot, and the name is a truncated copy of what Start
// was given.
struct ThreadSlot {
  WorkerThread* thread;
  char name[kThreadNameChars + 1];
};

// Taken by whoever enters, leaves or walks the table; a worker never takes
// it, so it may be held while a worker's own lock is taken.
std::mutex g_tableLock;
ThreadSlot g_threads[kMaxThreadSlots];
// 1 between SuspendAllThreads and ResumeAllThreads, so a repeated call of either does nothing.
int g_threadsSuspended = 0;

// Fills the first free slot; when all slots are taken the worker stays unlisted, and a null name
// is stored as an empty string.
void EnterTable(WorkerThread* thread, const char* name) {
  std::lock_guard<std::mutex> lock(g_tableLock);
  for (ThreadSlot& slot : g_threads) {
    if (slot.thread != nullptr) continue;
    slot.thread = thread;
    std::snprintf(slot.name, sizeof slot.name, "%s", name != nullptr ? name : "");
    return;
  }
}

void LeaveTable(WorkerThread* thread) {
  std::lock_guard<std::mutex> lock(g_tableLock);
  for (ThreadSlot& slot : g_threads) {
    // Every slot holding this worker is zeroed, so an unlisted worker leaves the table unchanged.
    if (slot.thread == thread) std::memset(&slot, 0, sizeof slot);
  }
}

}  // namespace

// ---------------------------------------------------------------- WorkerThread

WorkerThread::~WorkerThread() {
  ClearRunFlag();
  Join();
}

void WorkerThread::Main(WorkerThread* self, Body body, void* arg) {
  body(*self, arg);
  // A body that ends without saying whether it started has failed.
  std::lock_guard<std::mutex> lock(self->mutex_);
  // started_ still 0 means the body never called SignalStarted; -1 then wakes Start with a
  // failure.
  if (self->started_ == 0) {
    self->started_ = -1;
    self->cond_.notify_all();
  }
}

bool WorkerThread::Start(const char* name, Body body, void* arg) {
  if (thread_.joinable() || body == nullptr) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    run_ = true;
    paused_ = false;
    started_ = 0;
  }
  // std::thread throws when no thread can be made; the run flag is put back so the object looks
  // unstarted.
  try {
    thread_ = std::thread(Main, this, body, arg);
  } catch (...) {
    std::lock_guard<std::mutex> lock(mutex_);
    run_ = false;
    return false;
  }
  // Listed only after the thread exists, so a Suspend in between does not reach this worker.
  EnterTable(this, name);
  bool ok = false;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    cond_.wait(lock, [this] { return started_ != 0; });
    ok = started_ > 0;
  }
  // ClearRunFlag wakes a body that signalled false and is still waiting; Join then removes it from
  // the table.
  if (!ok) {
    ClearRunFlag();
    Join();
  }
  return ok;
}

void WorkerThread::SignalStarted(bool ok) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Only the first report counts, so Main's fallback after the body returns is skipped once one
  // was made.
  if (started_ != 0) return;
  started_ = ok ? 1 : -1;
  cond_.notify_all();
}

void WorkerThread::ClearRunFlag() {
  std::lock_guard<std::mutex> lock(mutex_);
  run_ = false;
  cond_.notify_all();
}

bool WorkerThread::IsRunFlagSet() {
  std::lock_guard<std::mutex> lock(mutex_);
  return run_;
}

void WorkerThread::Join() {
  if (!thread_.joinable()) return;
  thread_.join();
  LeaveTable(this);
}

void WorkerThread::SetPaused(bool paused) {
  std::lock_guard<std::mutex> lock(mutex_);
  paused_ = paused;
  cond_.notify_all();
}

bool WorkerThread::IsPaused() {
  std::lock_guard<std::mutex> lock(mutex_);
  return paused_;
}

// ---------------------------------------------------------------- thread table

int InitializeThread() {
  LogPrintf("\n============================================== Initialize Thread\n");
  std::lock_guard<std::mutex> lock(g_tableLock);
  std::memset(g_threads, 0, sizeof g_threads);
  g_threadsSuspended = 0;
  return 1;
}

void DestroyThread() {
  LogPrintf("\n============================================== Destroy Thread\n");
  for (int slot = kMaxThreadSlots - 1; slot >= 0; --slot) AbortThread(slot);
  std::lock_guard<std::mutex> lock(g_tableLock);
  std::memset(g_threads, 0, sizeof g_threads);
  g_threadsSuspended = 0;
}

void SuspendAllThreads() {
  std::lock_guard<std::mutex> lock(g_tableLock);
  if (g_threadsSuspended != 0) return;
  g_threadsSuspended = 1;
  for (ThreadSlot& slot : g_threads) {
    // Workers whose run flag is already cleared are left alone, and a worker listed after this
    // call is not paused.
    if (slot.thread != nullptr && slot.thread->IsRunFlagSet()) slot.thread->SetPaused(true);
  }
}

void ResumeAllThreads() {
  std::lock_guard<std::mutex> lock(g_tableLock);
  if (g_threadsSuspended == 0) return;
  g_threadsSuspended = 0;
  for (ThreadSlot& slot : g_threads) {
    if (slot.thread != nullptr && slot.thread->IsRunFlagSet()) slot.thread->SetPaused(false);
  }
}

int AbortThread(int slot) {
  if (slot < 0 || slot >= kMaxThreadSlots) return 0;
  WorkerThread* thread = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_tableLock);
    ThreadSlot& t = g_threads[slot];
    if (t.thread == nullptr) return 0;
    thread = t.thread;
    LogPrintf("■ Thread Abort No.%02d [0x%08X] [%s]\n", slot,
              static_cast<unsigned>(reinterpret_cast<uintptr_t>(thread)), t.name);
    // The slot is emptied before joining, so Join's own LeaveTable finds nothing and a second
    // abort of this slot returns 0.
    std::memset(&t, 0, sizeof t);
  }
  // Joined after the table lock is released, since Join's LeaveTable takes the same non-recursive
  // mutex.
  thread->ClearRunFlag();
  thread->Join();
  return 1;
}

int IsThreadTableSuspended() {
  std::lock_guard<std::mutex> lock(g_tableLock);
  return g_threadsSuspended;
}

int GetThreadCount() {
  std::lock_guard<std::mutex> lock(g_tableLock);
  int n = 0;
  for (const ThreadSlot& t : g_threads) n += t.thread != nullptr ? 1 : 0;
  return n;
}

const char* GetThreadName(int slot) {
  if (slot < 0 || slot >= kMaxThreadSlots) return "";
  std::lock_guard<std::mutex> lock(g_tableLock);
  return g_threads[slot].name;
}

}  // namespace kiva
