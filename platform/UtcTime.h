#pragma once
// Calendar fields and seconds since 1970, both as UTC, without the C library's time zone:
// what timegm and gmtime_r do where the system has them, here the same on every system.
#include <chrono>
#include <cstdint>
#include <ctime>

namespace kelvora {

// The fields' seconds since 1970-01-01 00:00 UTC. Fields out of their range (a 32nd day, a
// 13th month, a 61st minute) carry over as timegm does; tm_wday, tm_yday, tm_isdst are ignored.
inline std::int64_t UtcSeconds(const std::tm& t) {
  using namespace std::chrono;
  const std::int64_t months = static_cast<std::int64_t>(t.tm_year) * 12 + t.tm_mon;
  const std::int64_t yearsFrom1900 = months >= 0 ? months / 12 : (months - 11) / 12;
  const int month0 = static_cast<int>(months - yearsFrom1900 * 12);
  const sys_days first = year(static_cast<int>(1900 + yearsFrom1900)) /
                         month(static_cast<unsigned>(month0 + 1)) / day(1);
  const std::int64_t days = first.time_since_epoch().count() + (t.tm_mday - 1);
  return days * 86400 + static_cast<std::int64_t>(t.tm_hour) * 3600 +
         static_cast<std::int64_t>(t.tm_min) * 60 + t.tm_sec;
}

// The UTC calendar fields of seconds since 1970 (tm_isdst 0).
inline std::tm UtcFields(std::int64_t seconds) {
  using namespace std::chrono;
  std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  const std::int64_t rest = seconds - days * 86400;
  const sys_days date{std::chrono::days(days)};
  const year_month_day ymd(date);
  std::tm out{};
  out.tm_year = static_cast<int>(ymd.year()) - 1900;
  out.tm_mon = static_cast<int>(static_cast<unsigned>(ymd.month())) - 1;
  out.tm_mday = static_cast<int>(static_cast<unsigned>(ymd.day()));
  out.tm_hour = static_cast<int>(rest / 3600);
  out.tm_min = static_cast<int>(rest / 60 % 60);
  out.tm_sec = static_cast<int>(rest % 60);
  out.tm_wday = static_cast<int>(weekday(date).c_encoding());
  out.tm_yday = static_cast<int>((date - sys_days(ymd.year() / January / 1)).count());
  return out;
}

}  // namespace kelvora
