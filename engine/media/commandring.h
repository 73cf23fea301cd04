// The command ring of the sound, music and audio-player services: the main
// thread posts commands, one worker thread per service carries them out in
// the order they were posted.
//
// 64 slots, each {in-use flag, command code, target object, 256 argument
// bytes}, a write index, one event per slot, a "drained" event that is set
// when the most recently posted command has run, one lock over all of it, and
// the service's list of its objects.
//
// The worker starts with a handshake (the starter waits until the worker has
// made its service's objects, or failed to), then waits for slot events,
// copies each command out under the lock and runs it without the lock. The
// service's quit code ends the loop; after it the worker releases every
// member of the list and then its service's own objects. The worker is a
// WorkerThread: it is listed in the thread table, so deactivating the window
// pauses it at its next wait.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "engine/app/refobject.h"
#include "engine/media/thread.h"

namespace kiva {

constexpr int kCommandRingSlots = 64;
constexpr int kCommandArgBytes = 256;

// What a ring's commands act on.
class CommandTarget : public RefObject {
 public:
  // Carries out command `code` (below the ring's quit code) with its 256
  // argument bytes, on the ring's worker.
  virtual void RunCommand(int code, const uint8_t* args) = 0;
};

struct CommandSlot {
  int32_t inUse;
  int32_t code;
  CommandTarget* target;
  uint8_t args[kCommandArgBytes];
};

class CommandRing {
 public:
  // What one service puts on its worker.
  struct Service {
    const char* name = "";  // the worker's name in the thread table
    int quitCode = 0;
    // On the worker before the handshake: makes the service's own objects.
    // False: the start fails and the worker ends.
    bool (*create)(void* context) = nullptr;
    // On the worker after the loop, once the list is empty: releases them.
    void (*release)(void* context) = nullptr;
    void* context = nullptr;
  };

  CommandRing() = default;
  CommandRing(const CommandRing&) = delete;
  CommandRing& operator=(const CommandRing&) = delete;
  ~CommandRing();

  // Clears the ring and its list, starts the worker and waits for its
  // handshake. True when the worker runs (also when it already did).
  bool Start(const Service& service);
  // Lifts a pause, posts the quit command and waits for the worker to end
  // (when the ring is full, clears the worker's run flag instead: the
  // commands still waiting are then dropped). Nothing happens without a
  // worker.
  void Stop();

  // When the worker runs: copies the command (at most 256 argument bytes,
  // the rest zero) into the slot at the write index, sets that slot's event,
  // moves the write index on and resets the drained event; 1. 0 when no
  // worker runs, the arguments are longer than 256 bytes, or the slot at the
  // write index still holds a command that has not run (the ring is full).
  int PostCommand(int code, CommandTarget* target, const void* args = nullptr, size_t size = 0);

  // True from the handshake until the loop ends.
  bool IsRunning();
  // The drained event: set when the most recently posted command has run
  // (and before anything was posted).
  bool IsDrained();
  // Waits until the drained event is set, or at most timeoutMs; returns it.
  bool WaitDrained(uint32_t timeoutMs);
  int GetWriteIndex();

  // The ring's lock; the service's list may only be touched with it held.
  std::mutex& Lock() { return worker_.Mutex(); }
  ObjectList& List() { return list_; }
  WorkerThread& Worker() { return worker_; }

 private:
  static void WorkerBody(WorkerThread& self, void* arg);
  void Clear();
  int NextEventSlot() const;

  WorkerThread worker_;
  Service service_;
  CommandSlot slots_[kCommandRingSlots] = {};
  bool events_[kCommandRingSlots] = {};
  bool drained_ = true;
  int writeIndex_ = 0;
  int lastWritten_ = -1;
  int readIndex_ = 0;
  bool running_ = false;
  std::condition_variable drainedCond_;
  ObjectList list_;
};

}  // namespace kiva
