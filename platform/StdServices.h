#pragma once
// Realisations of the platform services that need nothing but the standard library.
#include "platform/Platform.h"

namespace kelvora {

// steady_clock milliseconds (wrapping 32-bit), real sleeps, localtime_r or localtime_s.
class SteadyClock : public ClockService {
 public:
  std::uint32_t TickCount() override;
  void Sleep(std::uint32_t ms) override;
  std::tm LocalTime() override;
};

// The classic C runtime generator: x = x * 214013 + 2531011, value (x >> 16) & 0x7FFF.
class LcgRandom : public RandomService {
 public:
  explicit LcgRandom(std::uint32_t seed = 1) : state_(seed) {}
  void Seed(std::uint32_t seed) override { state_ = seed; }
  int Next() override;

 private:
  std::uint32_t state_;
};

// No timers and nothing to pump.
class NullEvents : public EventService {
 public:
  void PumpMessages() override {}
  void SetTimer(int, std::uint32_t, std::function<void()>) override {}
  void KillTimer(int) override {}
};

// Folder of /proc/self/exe; sound and URLs are ignored.
class ProcSystem : public SystemService {
 public:
  std::string ExecutableDir() override;
  void PlaySoundFile(const std::string&) override {}
  void OpenUrl(const std::string&) override {}
};

}  // namespace kelvora
