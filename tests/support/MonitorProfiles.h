#pragma once
// The colours a player's monitor is sent: a colour-managed browser (Chromium and Firefox on
// Windows, on a Linux desktop with a display profile) converts the page's sRGB pixels into the
// monitor's profile before they reach the screen, so a wide-gamut monitor shows the game's
// colours with other channel values. Here that conversion is LittleCMS's, for the profiles
// such monitors have (Linux only: the tests and benchmarks that link it).
#include <string>

#include "image/DibImage.h"

namespace kelvora::testing {

enum class MonitorProfile {
  AdobeRgb,      // colord-data's AdobeRGB1998.icc: a wide-gamut monitor's (many photo monitors)
  WideGamutRgb,  // colord-data's WideGamutRGB.icc: wider still, D50 white
  DisplayP3,     // D65 white, the P3 primaries and sRGB's tone curve: most wide-gamut laptops
};
inline constexpr MonitorProfile kMonitorProfiles[] = {
    MonitorProfile::AdobeRgb, MonitorProfile::WideGamutRgb, MonitorProfile::DisplayP3};
const char* Name(MonitorProfile profile);

// How the browser maps colours the monitor cannot show: these profiles are matrix-shaper ones,
// for which LittleCMS's perceptual and relative colorimetric transforms are the same; both are
// offered so a test can show it.
enum class Intent { RelativeColorimetric, Perceptual };

// What the monitor is sent for srgb (a 24-bit picture): a picture of its size, or nullptr with
// error set (a profile file missing, a transform LittleCMS would not make).
DibImagePtr ToMonitorProfile(const DibImage& srgb, MonitorProfile profile,
                             Intent intent = Intent::RelativeColorimetric,
                             std::string* error = nullptr);

}  // namespace kelvora::testing
