#pragma once
// The elapsed-time clock of an auto-play run.
#include <cstdint>
#include <ctime>
#include <string>

namespace kelvora {

// Seconds from one local date-time to another, from their calendar fields as shown (a clock
// change in between counts as the wall clock moved).
std::int64_t SecondsBetween(const std::tm& from, const std::tm& to);

// "%H:%M:%S" of an elapsed time taken as a time of day: whole days are dropped.
std::string FormatElapsed(std::int64_t seconds);

}  // namespace kelvora
