// A surface whose boundary follows a trimmed face's outer trim loop, made
// by the basic-face converter. Faces the converter does not take answer no
// surface, so that the caller keeps the face's whole underlying surface.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class HevKrConfig;
class HevKrTopFace;
class KrxNurbsDiPar;

// The new surface into out (emptied first; left empty when the converter
// gives no face) and its deviation from the face's trims (0 without a
// surface, and when the converter reports none that is finite).
double GeometricUntrimFace(HevKrTopFace* face, HevKrRefPtr<KrxNurbsDiPar>& out, HevKrConfig* config);
