// The single-span (Bezier) pieces of a face: the face's surface cut at every
// inner knot, first in U, then in V, each piece made a one-face brep and
// trimmed again by the loops of the face, so that a trimmed face's pieces
// keep its holes and outline.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"

class HevKrTopFace;

// Empties `patches`, then appends one face handle per piece that could be
// built, each holding face 0 of a brep of its own. Nothing for an empty
// handle or a face without surface or without host face.
void SplitFaceIntoPatches(const HevKrRefPtr<HevKrTopFace>& face, std::vector<HevKrRefPtr<HevKrTopFace>>& patches);
