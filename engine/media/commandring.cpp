/*
 * Carries out the ring of commandring.h. PostCommand fills the slot at the write index under the
 * worker's lock and notifies the worker. WorkerBody takes the oldest flagged slot from the read
 * index on, copies it out, frees it and runs it with the lock released. drained_ and its condition
 * variable follow the most recently written slot. Posts succeed only while running_ is set, which
 * lies between the handshake and the end of the loop.
 */
#include "engine/media/commandring.h"

#include <chrono>
#include <cstring>

namespace kiva {

CommandRing::~CommandRing() { Stop(); }

// Runs both as the worker comes up and after its loop ends. Resetting lastWritten_ to -1 means no
// slot matches it until something is posted, so drained_ stays true.
void CommandRing::Clear() {
  std::memset(slots_, 0, sizeof slots_);
  std::memset(events_, 0, sizeof events_);
  drained_ = true;
  writeIndex_ = 0;
  lastWritten_ = -1;
  readIndex_ = 0;
}

bool CommandRing::Start(const Service& service) {
  if (IsRunning()) return true;
  // The thread object can still count as started after create failed or the loop ended; Stop joins
  // it so the worker can start again.
  if (worker_.IsStarted()) Stop();  // a worker that ended on its own
  service_ = service;
  return worker_.Start(service.name, WorkerBody, this);
}

void CommandRing::Stop() {
  if (!worker_.IsStarted()) return;
  // A worker paused by a suspended thread table must still see its quit.
  worker_.SetPaused(false);
  // PostCommand gives 0 when the ring is full or no loop runs; clearing the run flag then lets
  // Join finish.
  if (PostCommand(service_.quitCode, nullptr) == 0) worker_.ClearRunFlag();
  worker_.Join();
}

int CommandRing::PostCommand(int code, CommandTarget* target, const void* args, size_t size) {
  if (size > static_cast<size_t>(kCommandArgBytes) || (args == nullptr && size != 0)) return 0;
  std::lock_guard<std::mutex> lock(Lock());
  if (!running_) return 0;
  CommandSlot& slot = slots_[writeIndex_];
  // The write index only moves forward, so a slot still in use there holds a post from 64 posts
  // earlier that has not run; nothing is overwritten.
  if (slot.inUse != 0) return 0;
  slot.inUse = 1;
  slot.code = code;
  slot.target = target;
  std::memset(slot.args, 0, sizeof slot.args);
  if (size > 0) std::memcpy(slot.args, args, size);
  events_[writeIndex_] = true;
  // Only consuming this slot sets drained_: after posts into slots 5 and 6 it is 6, and running
  // slot 5 alone leaves drained_ false.
  lastWritten_ = writeIndex_;
  writeIndex_ = (writeIndex_ + 1) % kCommandRingSlots;
  drained_ = false;
  worker_.Notify();
  return 1;
}

bool CommandRing::IsRunning() {
  std::lock_guard<std::mutex> lock(Lock());
  return running_;
}

bool CommandRing::IsDrained() {
  std::lock_guard<std::mutex> lock(Lock());
  return drained_;
}

bool CommandRing::WaitDrained(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> lock(Lock());
  // The predicate guards against spurious wakes; false after the timeout means the latest post
  // still has not run.
  return drainedCond_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return drained_; });
}

int CommandRing::GetWriteIndex() {
  std::lock_guard<std::mutex> lock(Lock());
  return writeIndex_;
}

// The set event that comes first from the read index on: the oldest command
// still waiting.
int CommandRing::NextEventSlot() const {
  // Wraps from readIndex_ over all 64 slots at most once: with readIndex_ 62 it checks 62, 63, 0,
  // 1 and so on.
  for (int i = 0; i < kCommandRingSlots; ++i) {
    const int s = (readIndex_ + i) % kCommandRingSlots;
    if (events_[s]) return s;
  }
  return -1;
}

void CommandRing::WorkerBody(WorkerThread& self, void* arg) {
  CommandRing& ring = *static_cast<CommandRing*>(arg);
  // A copy, so the loop and the release use the values given to Start.
  const Service service = ring.service_;
  if (service.create != nullptr && !service.create(service.context)) {
    self.SignalStarted(false);
    return;
  }
  std::unique_lock<std::mutex> lock(ring.Lock());
  ring.Clear();
  ring.list_.Clear();
  ring.running_ = true;
  // The handshake takes the worker's lock itself.
  lock.unlock();
  self.SignalStarted(true);
  lock.lock();

  for (;;) {
    if (!self.Wait(lock, [&ring] { return ring.NextEventSlot() >= 0; })) break;
    const int s = ring.NextEventSlot();
    ring.events_[s] = false;
    CommandSlot command;
    // Copying lets the slot be freed before the command runs, so posters may reuse it meanwhile.
    std::memcpy(&command, &ring.slots_[s], sizeof command);
    ring.slots_[s].inUse = 0;
    ring.readIndex_ = (s + 1) % kCommandRingSlots;
    const bool quit = command.inUse != 0 && command.code == service.quitCode;
    if (command.inUse != 0 && !quit && command.target != nullptr) {
      lock.unlock();
      // The lock is released here, so the target must stay alive until its command has run.
      command.target->RunCommand(command.code, command.args);
      lock.lock();
    }
    // If more posts came in during RunCommand, lastWritten_ has moved on and drained_ stays false.
    if (s == ring.lastWritten_) {
      ring.drained_ = true;
      ring.drainedCond_.notify_all();
    }
    if (quit) break;
  }

  ring.running_ = false;
  // Commands that did not run are dropped with the worker.
  ring.Clear();
  // After Clear sets drained_, this wakes any WaitDrained caller; the list goes before release()
  // runs.
  ring.drainedCond_.notify_all();
  ring.list_.ReleaseAll();
  lock.unlock();
  if (service.release != nullptr) service.release(service.context);
}

}  // namespace kiva
