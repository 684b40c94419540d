// A support face put onto its own surface with new parameters, as the fillet
// run wants its supports: parameters that measure length.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class HevKrTopFace;
class HevKrTopFactory;
class KrxNurbsDiPar;
class ON_BrepFaceCopies;

// The face moved onto its own surface with the domain [u0, u1] x [v0, v1],
// when `trimmed` (the face's trimmed surface) is that surface, whole or cut
// to the box of the face's trims: the geometry stays what it was, so the
// trims follow the affine change of parameters exactly and the edges stay as
// they are; a retrim would find the same trims again by projection, at many
// times the cost. Null when the face's surface is no NURBS surface of the
// same form as `trimmed` or the result is no valid face (the caller rebuilds
// the face then).
HevKrRefPtr<HevKrTopFace> FaceOnRescaledOwnSurface(HevKrTopFactory& factory, const HevKrTopFace& face,
                                                   const KrxNurbsDiPar& trimmed, double u0, double u1, double v0,
                                                   double v1, const ON_BrepFaceCopies* copies = nullptr);
