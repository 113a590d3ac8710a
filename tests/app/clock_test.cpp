/*
 * Checks elapsed-time formatting and the signed difference between two calendar times.
 */
#include <gtest/gtest.h>

#include "app/ElapsedClock.h"

namespace kelvora {
namespace {

// Whole days wrap in both directions: 25 hours shows 01:00:00, and -1 second shows 23:59:59.
TEST(ElapsedClock, FormatsAsATimeOfDayWithDaysDropped) {
  struct Case {
    std::int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "00:00:00"},     {59, "00:00:59"},        {3600 + 61, "01:01:01"}, {86399, "23:59:59"},
      {86400, "00:00:00"}, {25 * 3600, "01:00:00"}, {-1, "23:59:59"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatElapsed(c.seconds), c.text) << c.seconds;
}

TEST(ElapsedClock, SecondsBetweenCalendarTimes) {
  std::tm a{};
  a.tm_year = 124;
  a.tm_mon = 1;
  a.tm_mday = 28;
  a.tm_hour = 23;
  a.tm_min = 59;
  a.tm_sec = 30;
  std::tm b = a;
  b.tm_mon = 2;  // across the leap day
  b.tm_mday = 1;
  b.tm_hour = 0;
  b.tm_min = 0;
  b.tm_sec = 0;
  // 30 seconds to midnight plus all of 29 February 2024, as tm_year 124 counts from 1900.
  EXPECT_EQ(SecondsBetween(a, b), 86400 + 30);
  EXPECT_EQ(SecondsBetween(b, a), -(86400 + 30));
}

}  // namespace
}  // namespace kelvora
