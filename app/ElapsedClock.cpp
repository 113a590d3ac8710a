#include "app/ElapsedClock.h"

#include <cstdio>

#include "platform/UtcTime.h"

namespace kelvora {

std::int64_t SecondsBetween(const std::tm& from, const std::tm& to) {
  // Both as UTC: the difference of the calendar fields, whatever the time zone.
  return UtcSeconds(to) - UtcSeconds(from);
}

std::string FormatElapsed(std::int64_t seconds) {
  constexpr std::int64_t kDay = 24 * 3600;
  const std::int64_t s = ((seconds % kDay) + kDay) % kDay;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(s / 3600),
                static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
  return text;
}

}  // namespace kelvora
