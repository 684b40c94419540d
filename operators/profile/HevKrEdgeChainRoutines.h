// Routines on topology handles that the fillet, adapter, matching and extend
// operators share: the side of a body a set of points lies on, the end frames
// of a fillet strip, the last object of a list, and edge chains grown from
// the sharpest edge of a list; plus a few list and inert routines.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxCurve.h"

class HevKrJournal;
class HevKrTopBody;
class HevKrTopEdge;
class HevKrTopObject;
class Krx3DPoint;
class Krx3DVector;
class KrxCurve;

// +1 or -1: the side of the reference body (along its closest-point
// direction) on which most sample points lie: the middles of the edge body's
// edges when given, else the middles of the sample body's faces. Ties and
// missing bodies give +1.
int MajoritySideOfBody(const HevKrRefPtr<HevKrTopBody>& sample, const HevKrRefPtr<HevKrTopBody>& reference,
                       const HevKrRefPtr<HevKrTopBody>& edgeBody);
// The end frames of a fillet body's strip of faces: point and surface normal
// at the middle of the start face's U-start side and of the end face's U-end
// side, and at the middle face's V-start and V-end sides. `closed` receives
// whether the strip closes. Outputs of a missing face stay as they were.
void GetFilletStripEndFrames(const HevKrRefPtr<HevKrTopBody>& body, unsigned char& closed, Krx3DPoint& startPoint,
                             Krx3DVector& startNormal, Krx3DPoint& endPoint, Krx3DVector& endNormal,
                             Krx3DPoint& middleFirstPoint, Krx3DVector& middleFirstNormal,
                             Krx3DPoint& middleSecondPoint, Krx3DVector& middleSecondNormal);
// The last entry of the list; empty for an empty list.
void LastTopObject(HevKrRefPtr<HevKrTopObject>& out, const std::vector<HevKrRefPtr<HevKrTopObject>>& objects);
// Removes from the list and hands out the edge of the sharpest crease between
// two faces of the body, among the edges at least a tenth of the mean length
// (the first of equal edges wins). Nothing for an empty list or when no edge
// has two faces.
void TakeSharpestEdge(std::vector<HevKrRefPtr<HevKrTopEdge>>& edges, const HevKrRefPtr<HevKrTopBody>& body,
                      HevKrRefPtr<HevKrTopEdge>& out);
// A chain grown from the sharpest edge of the primary list through the
// vertices at both its ends: at each vertex the edge of the primary list (or,
// while none is there, of the secondary list) that turns least. Chain edges
// are removed from their lists. The chain holds the sharpest edge, then the
// edges found from its start outwards, then those from its end.
void BuildEdgeChainFromSharpest(std::vector<HevKrRefPtr<HevKrTopEdge>>& primary, const HevKrRefPtr<HevKrTopBody>& body,
                                std::vector<HevKrRefPtr<HevKrTopEdge>>& chain,
                                std::vector<HevKrRefPtr<HevKrTopEdge>>* secondary);
// Empties the five lists (the first two arguments are not read).
void ResetChainLists(const void* unused1, const void* unused2, std::vector<HevKrRefPtr<KrxCurve>>& curves,
                     std::vector<HevKrRefPtr<HevKrTopObject>>& first, std::vector<double>& firstValues,
                     std::vector<HevKrRefPtr<HevKrTopObject>>& second, std::vector<double>& secondValues);
// Inert routines kept where callers expect a hook.
void JournalNoOp(HevKrJournal* journal, int value);
void NoOpHook(int value);
void NoOpHook2(int value);
