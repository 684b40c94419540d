// Whether points, vectors and frames hold no NaN and no infinity, and the
// parts of a frame as values: the checks and reads every interactive tool
// makes before it lets a dragged frame reach a drawable or a parameter.
#pragma once

#include <cmath>

#include "kernel/primitives/Krx3DAxis.h"

inline bool KrxIsFinite(const Krx3DPoint& p) {
    return std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ());
}

inline bool KrxIsFinite(const Krx3DVector& v) {
    return std::isfinite(v.GetX()) && std::isfinite(v.GetY()) && std::isfinite(v.GetZ());
}

inline bool KrxIsFinite(const Krx3DAxis& frame) {
    Krx3DPoint o;
    Krx3DVector x, y, z;
    frame.GetOrigin(o);
    frame.GetAxes(x, y, z);
    return KrxIsFinite(o) && KrxIsFinite(x) && KrxIsFinite(y) && KrxIsFinite(z);
}

inline Krx3DPoint KrxOriginOf(const Krx3DAxis& frame) {
    Krx3DPoint p;
    frame.GetOrigin(p);
    return p;
}

inline Krx3DVector KrxXAxisOf(const Krx3DAxis& frame) {
    Krx3DVector v;
    frame.GetXAxis(v);
    return v;
}

inline Krx3DVector KrxYAxisOf(const Krx3DAxis& frame) {
    Krx3DVector v;
    frame.GetYAxis(v);
    return v;
}

inline Krx3DVector KrxZAxisOf(const Krx3DAxis& frame) {
    Krx3DVector v;
    frame.GetZAxis(v);
    return v;
}
