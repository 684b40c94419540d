// Continues an edge chain that ends inside a support face up to the face's
// boundary at both ends: along the section of the face with the plane
// spanned by the chain's end tangent and the face normal, or, when no
// section can be used, by a straight line from the nearest boundary point.
#pragma once

#include "framework/HevKrBaseUnknown.h"

class HevKrConfig;
class HevKrJournal;
class HevKrTopBody;
class Krx3DPoint;
class Krx3DVector;

// Both outputs are emptied first. The start extension ends at the chain's
// start, the end extension starts at the chain's end; an end that already
// lies on the face boundary (within 0.001) or a closed chain (ends within
// 0.02) gets none. The reference point and direction do not change the
// result. Nothing is made unless chain, face, configuration and journal are
// all given.
void ExtendChainToFaceBoundary(HevKrConfig* config, HevKrJournal* journal, const HevKrRefPtr<HevKrTopBody>& chain,
                               const HevKrRefPtr<HevKrTopBody>& face, const Krx3DPoint& referencePoint,
                               const Krx3DVector& referenceDirection, HevKrRefPtr<HevKrTopBody>& startExtension,
                               HevKrRefPtr<HevKrTopBody>& endExtension, double trimTolerance);
// The extension along the section of the face with the plane through the
// foot point with the given normal; empty when there is no section.
void MakeSectionExtension(HevKrConfig* config, HevKrJournal* journal, const Krx3DPoint& foot,
                          const Krx3DVector& planeNormal, const HevKrRefPtr<HevKrTopBody>& face,
                          HevKrRefPtr<HevKrTopBody>& out, double trimTolerance, bool atStart,
                          const Krx3DVector& chainTangent);
// The smallest distance from the point to the body's edges with its foot
// written; -1 for an empty holder or when no edge answers.
double GetNearestPointOnEdges(const HevKrRefPtr<HevKrTopBody>& body, const Krx3DPoint& point, Krx3DPoint& foot);
