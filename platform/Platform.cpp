#include "platform/Platform.h"

#include "platform/StdServices.h"

namespace kelvora {

namespace {
struct Defaults {
  SteadyClock clock;
  LcgRandom random;
  NullEvents events;
  ProcSystem system;
};
Defaults& TheDefaults() {
  static Defaults d;
  return d;
}
Platform MakeDefault() {
  Defaults& d = TheDefaults();
  Platform p;
  p.clock = &d.clock;
  p.random = &d.random;
  p.events = &d.events;
  p.system = &d.system;
  return p;
}
}  // namespace

Platform& ThePlatform() {
  static Platform current = MakeDefault();
  return current;
}

void SetPlatform(const Platform& platform) {
  Platform merged = platform;
  const Platform d = MakeDefault();
  if (!merged.clock) merged.clock = d.clock;
  if (!merged.random) merged.random = d.random;
  if (!merged.events) merged.events = d.events;
  if (!merged.system) merged.system = d.system;
  ThePlatform() = merged;
}

void SeedRandomFromClock() {
  Platform& p = ThePlatform();
  if (!p.random || !p.clock) return;
  const std::tm t = p.clock->LocalTime();
  // A count of seconds that wraps around in 32 bits (this century's is beyond the int range).
  const auto u = [](int field) { return static_cast<std::uint32_t>(field); };
  const std::uint32_t seconds =
      u(t.tm_sec) +
      60u * (u(t.tm_min) + 60u * (u(t.tm_hour) + 24u * (u(t.tm_yday) + 366u * u(t.tm_year))));
  // The ticks tell apart two starts within the same second.
  p.random->Seed(seconds * 1000u + p.clock->TickCount());
}

ScopedPlatform::ScopedPlatform(const Platform& platform) : saved_(ThePlatform()) {
  SetPlatform(platform);
}
ScopedPlatform::~ScopedPlatform() {
  ThePlatform() = saved_;
}

}  // namespace kelvora
