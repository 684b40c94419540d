// Process-wide constants built when the library is loaded, before the host
// calls the plug-in object, for the subsystems that read them: the key-name
// table of the 3D tools' shortcuts (a German keyboard layout), the names of
// the trim operators' pick-position parameters, option and parameter names,
// and display colours and geometry.
#pragma once

#include <array>
#include <cstddef>

namespace ZorLoadConstants {

inline constexpr std::size_t kKeyNameCount = 57;
// F1 to F12, the three letter rows and "0" to "9".
const std::array<const char16_t*, kKeyNameCount>& KeyNames();

struct PickPositionNames {
    const char16_t* invertByPickPos;
    const char16_t* pickPos;
    const char16_t* trimCurveInvert;
    bool flag;
};
const PickPositionNames& InputPickPositionNames();
const PickPositionNames& ReferencePickPositionNames();

inline constexpr const char16_t* kMemcheckOptionName = u"MaxMemcheckSize";
inline constexpr const char* kSettingsFileExtension = ".settings";
inline constexpr const char16_t* kFeatureNameParameter = u"FeatureName";
inline constexpr const char16_t* kRootFeatureNameParameter = u"RootFeatureName";

struct Rgb {
    unsigned char r, g, b;
};
// The five display colours in order.
const std::array<Rgb, 5>& DisplayColours();

struct Vector3 {
    double x, y, z;
};
// The origin, then the unit vectors along X, Y and Z.
const std::array<Vector3, 4>& DisplayGeometry();

}  // namespace ZorLoadConstants
