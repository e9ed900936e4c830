// The counts of a loot box's entries and the date window of seasonal content.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "items/Loot.h"

TEST(LootBox, EveryEntrySpawnsAtLeastOneCopy) {
  struct Case {
    int amount, deviation;
    std::set<int> possible;
  };
  // The count is the amount plus an offset from -deviation up to, but not including, +deviation,
  // raised to 1 if lower. So 5 with 2 gives 3 to 6 and never 7, and 0 with 3 gives -3 to 2, of
  // which 1 and 2 remain.
  const Case cases[] = {{1, 0, {1}}, {0, 3, {1, 2}}, {5, 2, {3, 4, 5, 6}}, {-4, 0, {1}}};
  engine::Random::initState(3);
  for (const Case& c : cases) {
    std::set<int> seen;
    LootBox::ObjectSpawn s;
    s.amount = c.amount;
    s.deviation = c.deviation;
    // With 400 draws each possible count should turn up, and the fixed seed makes the outcome
    // repeatable.
    for (int i = 0; i < 400; ++i) seen.insert(LootBox::countFor(s));
    EXPECT_EQ(seen, c.possible) << c.amount << " +- " << c.deviation;
  }
}

TEST(DateDependantAction, GermanDatesAndTheirWindow) {
  engine::Log::setEcho(false);
  long long d = 0;
  ASSERT_TRUE(DateDependantAction::parseGermanDate("24.12.2017", d));
  // Dates are day numbers counted from 1.1.1970, which is 0.
  EXPECT_EQ(d, 17524);
  ASSERT_TRUE(DateDependantAction::parseGermanDate("1.1.1970", d));
  EXPECT_EQ(d, 0);
  EXPECT_TRUE(DateDependantAction::parseGermanDate("29.2.2016", d));
  // Rejected are days the month does not have, other separators, an absent year, an empty text,
  // trailing characters and day 0.
  for (const char* bad : {"29.2.2017", "31.4.2020", "12/24/2017", "24.12.", "", "24.12.2017x", "0.1.2000"})
    EXPECT_FALSE(DateDependantAction::parseGermanDate(bad, d)) << bad;

  DateDependantAction a;
  a.startDate = "20.12.2017";
  a.endDate = "26.12.2017";
  // Four days before and two days after 24.12.2017, day 17524. Both end days belong to the window.
  long long start = 17520, end = 17526;
  EXPECT_FALSE(a.inWindow(start - 1));
  EXPECT_TRUE(a.inWindow(start));
  EXPECT_TRUE(a.inWindow(end));
  EXPECT_FALSE(a.inWindow(end + 1));
  a.endDate = "someday";  // an end that does not parse leaves the window open after the start
  EXPECT_TRUE(a.inWindow(end + 1000));
  EXPECT_FALSE(a.inWindow(start - 1));
  engine::Log::setEcho(true);
}
