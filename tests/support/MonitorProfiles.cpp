#include "tests/support/MonitorProfiles.h"

#include <lcms2.h>

#include <memory>

namespace kelvora::testing {

namespace {

// Where Debian's colord-data puts the profiles.
constexpr const char* kColordFolder = "/usr/share/color/icc/colord/";

struct ProfileClose {
  void operator()(void* p) const { cmsCloseProfile(p); }
};
struct TransformDelete {
  void operator()(void* t) const { cmsDeleteTransform(t); }
};
struct CurveFree {
  void operator()(cmsToneCurve* c) const { cmsFreeToneCurve(c); }
};
using Profile = std::unique_ptr<void, ProfileClose>;
using Transform = std::unique_ptr<void, TransformDelete>;
using Curve = std::unique_ptr<cmsToneCurve, CurveFree>;

// Display P3: the P3 primaries with D65 white, each channel on sRGB's curve (IEC 61966-2-1's
// parametric form: type 4, gamma 2.4 with a linear toe).
Profile MakeDisplayP3() {
  const cmsCIExyY white{0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
  const cmsFloat64Number srgbCurve[5] = {2.4, 1.0 / 1.055, 0.055 / 1.055, 1.0 / 12.92, 0.04045};
  const Curve curve(cmsBuildParametricToneCurve(nullptr, 4, srgbCurve));
  if (!curve) return nullptr;
  cmsToneCurve* const curves[3] = {curve.get(), curve.get(), curve.get()};
  return Profile(cmsCreateRGBProfile(&white, &primaries, curves));
}

Profile OpenMonitorProfile(MonitorProfile profile) {
  switch (profile) {
    case MonitorProfile::AdobeRgb:
      return Profile(
          cmsOpenProfileFromFile((std::string(kColordFolder) + "AdobeRGB1998.icc").c_str(), "r"));
    case MonitorProfile::WideGamutRgb:
      return Profile(
          cmsOpenProfileFromFile((std::string(kColordFolder) + "WideGamutRGB.icc").c_str(), "r"));
    case MonitorProfile::DisplayP3:
      return MakeDisplayP3();
  }
  return nullptr;
}

DibImagePtr Fail(std::string* error, std::string what) {
  if (error) *error = std::move(what);
  return nullptr;
}

}  // namespace

const char* Name(MonitorProfile profile) {
  switch (profile) {
    case MonitorProfile::AdobeRgb:
      return "adobe_rgb";
    case MonitorProfile::WideGamutRgb:
      return "wide_gamut_rgb";
    case MonitorProfile::DisplayP3:
      return "display_p3";
  }
  return "";
}

DibImagePtr ToMonitorProfile(const DibImage& srgb, MonitorProfile profile, Intent intent,
                             std::string* error) {
  if (srgb.Empty() || srgb.BitsPerPixel() != 24) return Fail(error, "not a 24-bit picture");
  const Profile from(cmsCreate_sRGBProfile());
  const Profile to = OpenMonitorProfile(profile);
  if (!from || !to)
    return Fail(error, std::string("no profile ") + Name(profile) +
                           " (colord-data's files are in " + kColordFolder + ")");
  const cmsUInt32Number lcmsIntent =
      intent == Intent::Perceptual ? INTENT_PERCEPTUAL : INTENT_RELATIVE_COLORIMETRIC;
  // DibImage rows hold blue, green, red.
  const Transform t(
      cmsCreateTransform(from.get(), TYPE_BGR_8, to.get(), TYPE_BGR_8, lcmsIntent, 0));
  if (!t) return Fail(error, std::string("LittleCMS made no transform to ") + Name(profile));
  DibImagePtr out = MakePicture(srgb.Width(), srgb.Height());
  if (!out) return Fail(error, "no picture");
  for (std::int32_t y = 0; y < srgb.Height(); ++y)
    cmsDoTransform(t.get(), srgb.TopRow(y), out->TopRow(y),
                   static_cast<cmsUInt32Number>(srgb.Width()));
  return out;
}

}  // namespace kelvora::testing
