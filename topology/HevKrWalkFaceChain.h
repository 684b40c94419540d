// Walks a brep's strip of faces along its boundary: the faces in chain order,
// each with the sense in which the chain crosses it and the kind of its side
// lines, as the geometry extraction needs them to line up consecutive faces.
#pragma once

#include "topology/HevKrONObjectHolder.h"

#include <vector>

class ON_Brep;
class ON_BrepFace;

// Per piece of the walk: the host face; its orientation (+1 when the chain
// runs towards the face's parameter end, -1 towards its start); its index in
// the brep's face array; its side kind (1 when the chain crosses the face in
// u, so that its sides across the chain are iso-u lines, 0 when it crosses in
// v). `closed` tells whether the chain closes on itself. Without listed faces
// every face of the brep is walked. All outputs are emptied first; a null
// brep gives no piece.
void WalkFaceChain(const GeometryRef<ON_Brep>& brep, const std::vector<GeometryRef<ON_BrepFace>>& listedFaces,
                   std::vector<GeometryRef<ON_BrepFace>>& faces, std::vector<int>& orientations,
                   std::vector<int>& indices, std::vector<int>& sideKinds, bool& closed, double distanceTolerance,
                   double angleTolerance, double gapTolerance);
