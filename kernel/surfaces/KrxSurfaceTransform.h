// Placement of a kernel surface by an affine map of space. Kept beside the
// surfaces so that the transformation itself does not depend on them.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class Krx3DTransformation;
class KrxNurbsDiPar;

// Maps every control point (dehomogenised when rational) by M p + t and
// writes it back with its weight kept, U index outer, V index inner. Nothing
// happens for an empty holder or a surface that is not 3-D.
void TransformSurface(const Krx3DTransformation& transformation, const HevKrRefPtr<KrxNurbsDiPar>& surface);
