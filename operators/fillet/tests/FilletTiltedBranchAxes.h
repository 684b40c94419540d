// The frame of a branch pipe leaning from z by a tilt towards +x (or, sideways,
// towards +y, across a main pipe about the x axis): its axis, its seam
// direction and the direction a quarter turn on from it, both square to the
// axis.
#pragma once

#include <cmath>

#include "kernel/primitives/Krx3DVector.h"

namespace tilted_branch_axes {

inline Krx3DVector Axis(double tiltDegrees, bool sideways) {
    const double t = tiltDegrees * M_PI / 180.0;
    return sideways ? Krx3DVector(0.0, std::sin(t), std::cos(t)) : Krx3DVector(std::sin(t), 0.0, std::cos(t));
}

inline Krx3DVector First(double tiltDegrees, bool sideways) {
    const double t = tiltDegrees * M_PI / 180.0;
    return sideways ? Krx3DVector(1, 0, 0) : Krx3DVector(std::cos(t), 0.0, -std::sin(t));
}

inline Krx3DVector Second(double tiltDegrees, bool sideways) {
    const double t = tiltDegrees * M_PI / 180.0;
    return sideways ? Krx3DVector(0.0, std::cos(t), -std::sin(t)) : Krx3DVector(0, 1, 0);
}

}  // namespace tilted_branch_axes
