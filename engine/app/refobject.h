// Reference-counted engine objects and the intrusive lists their services keep.
#pragma once

namespace kiva {

class ObjectList;

// An object the game holds by pointer and gives up with Release. It belongs to
// at most one ObjectList; the links live in the object itself.
class RefObject {
 public:
  RefObject() = default;
  RefObject(const RefObject&) = delete;
  RefObject& operator=(const RefObject&) = delete;

  // Unlinks the object from its list, if any.
  virtual ~RefObject();
  // Count - 1; at 0 the object deletes itself. Returns the new count.
  virtual int Release();
  virtual void AddRef();

  int RefCount() const { return refCount_; }
  ObjectList* OwnerList() const { return list_; }
  RefObject* Prev() const { return prev_; }
  RefObject* Next() const { return next_; }

 private:
  friend class ObjectList;
  int refCount_ = 1;
  ObjectList* list_ = nullptr;
  RefObject* prev_ = nullptr;
  RefObject* next_ = nullptr;
};

// Intrusive list of RefObjects; owns no memory of its own. Destruction
// releases every member once.
class ObjectList {
 public:
  ObjectList() = default;
  ObjectList(const ObjectList&) = delete;
  ObjectList& operator=(const ObjectList&) = delete;
  ~ObjectList();

  // Forgets every member without touching them (a service's start).
  void Clear();
  // Moves the object out of any list it is in and makes it the head.
  void PushFront(RefObject* object);
  // Moves the object out of any list it is in and makes it the tail; returns
  // the new count.
  int PushBack(RefObject* object);
  // Removes a member of this list; returns the new count. An object that is
  // not a member of this list is left alone.
  int Unlink(RefObject* object);

  RefObject* Head() const { return head_; }
  RefObject* Tail() const { return tail_; }
  int Count() const { return count_; }
  // The member n steps from the head, or null when there are n or fewer.
  RefObject* Nth(int n) const;
  // Calls Release once on every member, head first, and leaves the list
  // empty. Members that survive belong to no list afterwards.
  void ReleaseAll();

 private:
  RefObject* head_ = nullptr;
  RefObject* tail_ = nullptr;
  int count_ = 0;
};

}  // namespace kiva
