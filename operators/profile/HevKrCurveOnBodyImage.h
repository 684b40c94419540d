// The image of a curve on a body: the curve's pieces carried onto the body's
// faces within a tolerance. This system computes no such image: the query
// always hands out an empty result, whatever it is given, and its callers
// take their failure paths on that answer.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class HevKrTopBody;
class KrxCurve;

// Empties the image and leaves it empty; the arguments are not read.
void CurveOnBodyImage(HevKrRefPtr<HevKrTopBody>& image, const KrxCurve* curve, const HevKrTopBody* body,
                      double tolerance);
