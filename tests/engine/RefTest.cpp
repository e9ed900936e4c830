/*
 * Checks a weak object reference and a signal with removable subscribers. A Ref does not own its
 * object: the test deletes the object and expects the Ref to turn false. Connections are cut and
 * added while the signal is emitting, and scoped ones are copied, moved and destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/Ref.h"
#include "engine/core/Signal.h"

namespace {
struct Thing : engine::Object {
  int value = 0;
};
}  // namespace

TEST(Ref, TestsAbsentOnceItsObjectIsGoneAndNeverAliasesANewOne) {
  auto* a = new Thing;
  engine::Ref<Thing> ra(a);
  EXPECT_TRUE(ra);
  EXPECT_EQ(ra.get(), a);
  delete a;
  EXPECT_FALSE(ra);
  auto* b = new Thing;  // reuses the slot with a new generation
  EXPECT_FALSE(ra);
  EXPECT_NE(ra, engine::Ref<Thing>(b));
  delete b;
}

TEST(Signal, RunsInOrderAndToleratesUnsubscribingInsideACallback) {
  engine::Signal<int> sig;
  std::vector<std::string> calls;
  // Declared before the first callback so that it can be captured there and assigned afterwards.
  engine::Connection second;
  auto first = sig.connect([&](int v) {
    calls.push_back("first" + std::to_string(v));
    second.disconnect();  // removes a later subscriber during the call
  });
  second = sig.connect([&](int v) { calls.push_back("second" + std::to_string(v)); });
  engine::Connection self;
  self = sig.connect([&](int v) {
    calls.push_back("third" + std::to_string(v));
    // The callback goes on using its captured sig after this, so the signal must keep a running
    // callback alive. The subscriber added next waits for the following emit.
    self.disconnect();
    sig.connect([&](int w) { calls.push_back("late" + std::to_string(w)); });
  });
  sig.emit(1);
  sig.emit(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first1", "third1", "first2", "late2"}));
  {
    engine::ScopedConnection scoped = sig.connect([&](int) { calls.push_back("scoped"); });
  }
  calls.clear();
  sig.emit(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"first3", "late3"}));
  engine::Signal<int> copy = sig;  // copies carry no subscribers
  EXPECT_EQ(copy.subscriberCount(), 0u);
}

TEST(Signal, ScopedConnectionsKeptInAGrowingListStayConnectedAndCopiesStayEmpty) {
  engine::Signal<int> sig;
  int calls = 0;
  std::vector<engine::ScopedConnection> list;
  // Growing the list moves its connections, and destroying the moved-from ones must not
  // unsubscribe anything.
  for (int i = 0; i < 40; ++i) list.push_back(sig.connect([&](int) { ++calls; }));  // grows several times
  sig.emit(0);
  EXPECT_EQ(calls, 40);
  engine::ScopedConnection copy = list.front();
  EXPECT_FALSE(copy.connected());
  // pop_back() then destroys only the emptied connection, so 39 + 1 still hear. After list.clear()
  // this one alone is left.
  engine::ScopedConnection moved = std::move(list.back());
  list.pop_back();
  calls = 0;
  sig.emit(0);
  EXPECT_EQ(calls, 40) << "the moved subscription still hears";
  list.clear();
  calls = 0;
  sig.emit(0);
  EXPECT_EQ(calls, 1);
}
