/*
 * Implements reference counting and an intrusive doubly linked list in which each object stores
 * its own owner pointer and prev/next links. Moving an object between lists, unlinking it and
 * releasing a whole list therefore allocate nothing. Release deletes the object at zero, and the
 * destructor unlinks it, so a deleted object never stays in a list.
 */
#include "engine/app/refobject.h"

namespace kiva {

RefObject::~RefObject() {
  if (list_ != nullptr) list_->Unlink(this);
}

int RefObject::Release() {
  const int count = --refCount_;
  // Deletion runs the virtual destructor, which takes the object out of its list first.
  if (count == 0) delete this;
  return count;
}

void RefObject::AddRef() { ++refCount_; }

ObjectList::~ObjectList() { ReleaseAll(); }

void ObjectList::Clear() {
  head_ = nullptr;
  tail_ = nullptr;
  count_ = 0;
}

void ObjectList::PushFront(RefObject* object) {
  // Unlinking from the old list first keeps both lists' counts right. Pushing a member of this
  // same list moves it to the front.
  if (object->list_ != nullptr) object->list_->Unlink(object);
  object->list_ = this;
  object->prev_ = nullptr;
  object->next_ = head_;
  if (head_ != nullptr) {
    head_->prev_ = object;
  } else {
    tail_ = object;
  }
  head_ = object;
  ++count_;
}

int ObjectList::PushBack(RefObject* object) {
  if (object->list_ != nullptr) object->list_->Unlink(object);
  object->list_ = this;
  object->prev_ = tail_;
  object->next_ = nullptr;
  if (tail_ != nullptr) {
    tail_->next_ = object;
  } else {
    head_ = object;
  }
  tail_ = object;
  return ++count_;
}

int ObjectList::Unlink(RefObject* object) {
  // The owner check makes a second Unlink, or an Unlink on the wrong list, a no-op.
  if (object->list_ != this) return count_;
  object->list_ = nullptr;
  RefObject* prev = object->prev_;
  RefObject* next = object->next_;
  if (prev != nullptr) {
    prev->next_ = next;
  } else {
    head_ = next;
  }
  if (next != nullptr) {
    next->prev_ = prev;
  } else {
    tail_ = prev;
  }
  // The object's own links are left as they were.
  return --count_;
}

RefObject* ObjectList::Nth(int n) const {
  if (n < 0) return nullptr;
  RefObject* object = head_;
  // The walk is linear from the head and stops early at null.
  for (int i = 0; i < n && object != nullptr; ++i) object = object->next_;
  return object;
}

void ObjectList::ReleaseAll() {
  // Take each member off the head before releasing it: the list stays whole
  // even when a member's destruction releases other members.
  while (head_ != nullptr) {
    RefObject* object = head_;
    Unlink(object);
    object->Release();
  }
  Clear();
}

}  // namespace kiva
