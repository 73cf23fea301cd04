#include "engine/app/refobject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kiva {
namespace {

// Records its destruction in a shared journal.
class Tracked : public RefObject {
 public:
  Tracked(std::vector<std::string>* journal, std::string name)
      : journal_(journal), name_(std::move(name)) {}
  ~Tracked() override { journal_->push_back(name_); }

 private:
  std::vector<std::string>* journal_;
  std::string name_;
};

// Releases another object when it is destroyed, as a model releases its parts.
class Owner : public Tracked {
 public:
  Owner(std::vector<std::string>* journal, std::string name, RefObject* part)
      : Tracked(journal, std::move(name)), part_(part) {}
  ~Owner() override { part_->Release(); }

 private:
  RefObject* part_;
};

class ObjectListTest : public ::testing::Test {
 protected:
  Tracked* Make(const std::string& name) { return new Tracked(&journal_, name); }

  // Walks the links both ways and checks every invariant of a list.
  static void ExpectConsistent(const ObjectList& list, const std::vector<RefObject*>& expected) {
    ASSERT_EQ(list.Count(), static_cast<int>(expected.size()));
    EXPECT_EQ(list.Head(), expected.empty() ? nullptr : expected.front());
    EXPECT_EQ(list.Tail(), expected.empty() ? nullptr : expected.back());
    RefObject* prev = nullptr;
    for (size_t i = 0; i < expected.size(); ++i) {
      RefObject* o = expected[i];
      EXPECT_EQ(list.Nth(static_cast<int>(i)), o) << i;
      EXPECT_EQ(o->OwnerList(), &list) << i;
      EXPECT_EQ(o->Prev(), prev) << i;
      EXPECT_EQ(o->Next(), i + 1 < expected.size() ? expected[i + 1] : nullptr) << i;
      prev = o;
    }
    EXPECT_EQ(list.Nth(static_cast<int>(expected.size())), nullptr);
  }

  std::vector<std::string> journal_;
};

TEST_F(ObjectListTest, ReleaseReturnsZeroExactlyWhenDestroyed) {
  Tracked* a = Make("a");
  EXPECT_EQ(a->RefCount(), 1);
  EXPECT_EQ(a->OwnerList(), nullptr);
  a->AddRef();
  EXPECT_EQ(a->Release(), 1);
  EXPECT_TRUE(journal_.empty());
  EXPECT_EQ(a->Release(), 0);
  EXPECT_EQ(journal_, std::vector<std::string>{"a"});
}

TEST_F(ObjectListTest, PushFrontAndBackKeepLinks) {
  ObjectList list;
  Tracked* a = Make("a");
  Tracked* b = Make("b");
  Tracked* c = Make("c");
  EXPECT_EQ(list.PushBack(b), 1);
  EXPECT_EQ(list.PushBack(c), 2);
  list.PushFront(a);
  ExpectConsistent(list, {a, b, c});
  // Pushing the head to the front again changes nothing.
  list.PushFront(a);
  ExpectConsistent(list, {a, b, c});
  // Pushing the tail to the back again changes nothing.
  EXPECT_EQ(list.PushBack(c), 3);
  ExpectConsistent(list, {a, b, c});
  // Moving a middle member within the same list.
  list.PushFront(b);
  ExpectConsistent(list, {b, a, c});
  EXPECT_EQ(list.PushBack(b), 3);
  ExpectConsistent(list, {a, c, b});
  EXPECT_EQ(list.Nth(-1), nullptr);
}

TEST_F(ObjectListTest, UnlinkEveryPosition) {
  ObjectList list;
  Tracked* o[4];
  for (int i = 0; i < 4; ++i) {
    o[i] = Make(std::string(1, static_cast<char>('a' + i)));
    list.PushBack(o[i]);
  }
  EXPECT_EQ(list.Unlink(o[1]), 3);  // middle
  EXPECT_EQ(o[1]->OwnerList(), nullptr);
  ExpectConsistent(list, {o[0], o[2], o[3]});
  EXPECT_EQ(list.Unlink(o[0]), 2);  // head
  ExpectConsistent(list, {o[2], o[3]});
  EXPECT_EQ(list.Unlink(o[3]), 1);  // tail
  ExpectConsistent(list, {o[2]});
  EXPECT_EQ(list.Unlink(o[2]), 0);  // only member
  ExpectConsistent(list, {});
  // An object that is not a member is left alone and the count is kept.
  EXPECT_EQ(list.Unlink(o[2]), 0);
  ObjectList other;
  other.PushBack(o[0]);
  EXPECT_EQ(list.Unlink(o[0]), 0);
  ExpectConsistent(other, {o[0]});
  for (Tracked* t : o) t->Release();
  EXPECT_EQ(journal_.size(), 4u);
  ExpectConsistent(other, {});
}

TEST_F(ObjectListTest, PushMovesBetweenLists) {
  ObjectList first, second;
  Tracked* a = Make("a");
  Tracked* b = Make("b");
  first.PushBack(a);
  first.PushBack(b);
  EXPECT_EQ(second.PushBack(a), 1);
  ExpectConsistent(first, {b});
  ExpectConsistent(second, {a});
  second.PushFront(b);
  ExpectConsistent(first, {});
  ExpectConsistent(second, {b, a});
}

TEST_F(ObjectListTest, DestructionUnlinksFromList) {
  ObjectList list;
  Tracked* a = Make("a");
  Tracked* b = Make("b");
  Tracked* c = Make("c");
  list.PushBack(a);
  list.PushBack(b);
  list.PushBack(c);
  EXPECT_EQ(b->Release(), 0);
  ExpectConsistent(list, {a, c});
  EXPECT_EQ(c->Release(), 0);
  ExpectConsistent(list, {a});
}

TEST_F(ObjectListTest, ReleaseAllReleasesInListOrderAndDetachesSurvivors) {
  ObjectList list;
  Tracked* a = Make("a");
  Tracked* b = Make("b");
  Tracked* c = Make("c");
  list.PushFront(a);
  list.PushFront(b);
  list.PushFront(c);  // newest first
  b->AddRef();        // held elsewhere too
  list.ReleaseAll();
  EXPECT_EQ(journal_, (std::vector<std::string>{"c", "a"}));
  ExpectConsistent(list, {});
  EXPECT_EQ(b->RefCount(), 1);
  EXPECT_EQ(b->OwnerList(), nullptr);
  // Its later destruction must not touch the emptied list.
  Tracked* d = Make("d");
  list.PushBack(d);
  EXPECT_EQ(b->Release(), 0);
  ExpectConsistent(list, {d});
  list.Clear();  // forgets d without releasing it
  EXPECT_EQ(list.Count(), 0);
  d->Release();
}

TEST_F(ObjectListTest, ReleaseAllSurvivesMembersReleasingEachOther) {
  ObjectList list;
  Tracked* part = Make("part");
  auto* owner = new Owner(&journal_, "owner", part);
  list.PushBack(owner);
  list.PushBack(part);  // the owner's destruction destroys the next member
  list.ReleaseAll();
  // The part goes first: it is released from inside the owner's destructor.
  EXPECT_EQ(journal_, (std::vector<std::string>{"part", "owner"}));
  ExpectConsistent(list, {});
}

TEST_F(ObjectListTest, ListDestructionReleasesMembers) {
  Tracked* kept = Make("kept");
  {
    ObjectList list;
    list.PushBack(Make("x"));
    list.PushBack(kept);
    kept->AddRef();
  }
  EXPECT_EQ(journal_, std::vector<std::string>{"x"});
  EXPECT_EQ(kept->OwnerList(), nullptr);
  EXPECT_EQ(kept->Release(), 0);
}

}  // namespace
}  // namespace kiva
