// Small helpers shared by the adapter's element and operator files.
#pragma once

#include "kernel/primitives/Krx3DPoint.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopObject.h"

#include <cmath>

namespace adapter210 {

// The result is null when the object is null or is not a body, so callers test the result.
inline HevKrRefPtr<HevKrTopBody> AsBody(const HevKrRefPtr<HevKrTopObject>& object) {
    return HevKrRefPtr<HevKrTopBody>(dynamic_cast<HevKrTopBody*>(object.Get()));
}

inline HevKrRefPtr<HevKrTopFace> AsFace(const HevKrRefPtr<HevKrTopObject>& object) {
    return HevKrRefPtr<HevKrTopFace>(dynamic_cast<HevKrTopFace*>(object.Get()));
}

// Rejects NaN and both infinities in each coordinate; Relimit relies on it to refuse unusable
// corners.
inline bool IsFinitePoint(const Krx3DPoint& p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

}  // namespace adapter210
