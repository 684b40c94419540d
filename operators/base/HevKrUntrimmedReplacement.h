// Replacement of the changed faces of a result body by untrimmed surfaces:
// every face that is no face of a reference body (the supports before an
// operation) becomes a face of its own untrimmed surface, unchanged faces
// are copied, and the pieces are joined into one body again. A changed face
// is first converted into a basic face (an untrimmed face on a new surface
// whose parameter box is the face); when that fails and its outer loop has
// four edges, a four-sided patch is spanned over the loop.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"

class HevKrConfig;
class HevKrJournal;
class HevKrTopBody;
class HevKrTopFace;
class Krx4SideBlend;
class KrxNurbsDiPar;
class KrxWire;

// Settings of the four-sided patch of a face with four edges: the join
// tolerance of its boundary loop and the patch tolerances in the order of
// Krx4SideBlend::SetTolerances (position, angle of half a degree, curvature,
// scale, curvature slope, fitting weight).
constexpr double kUntrimmedLoopTolerance = 0.01;
constexpr double kUntrimmedPatchTolerances[6] = {0.01, 0.00872664626, 0.05, 1.0, 0.2, 1.0};

// The surface of the basic face that the converter makes of the face (both
// its flags off, tolerance 1.0), restricted to that face's trims, into
// `surface` (released first, left empty on failure); the deviation the
// conversion reports, 0 without a surface.
double GetBasicSurfaceOfFace(const HevKrRefPtr<HevKrTopFace>& face, HevKrRefPtr<KrxNurbsDiPar>& surface,
                             HevKrConfig* config);

// The four-sided patch over a face's outer loop, set up but not computed:
// the loop's four wires ordered head to tail, whether each outer-loop edge
// (in loop order) runs along the boundary of the face surface's domain, and
// the blend on the wires taken 1st, 3rd, 2nd, 4th with those flags in the
// same order and the patch tolerances. The blend refers to the wires.
struct HevKrUntrimmedPatchSetUp {
    std::vector<HevKrRefPtr<KrxWire>> wires;
    bool onBoundary[4] = {false, false, false, false};
    HevKrRefPtr<Krx4SideBlend> blend;
};
// False, `setUp` emptied, unless the face's outer loop has exactly four
// edges that order into four wires.
bool SetUpUntrimmedFourSidedPatch(const HevKrRefPtr<HevKrTopFace>& face, HevKrConfig* config,
                                  HevKrUntrimmedPatchSetUp& setUp);

// Rebuilds `result` face by face: a face unchanged against `reference` is
// copied (with the integer the body gives it as mode); a changed face
// becomes a body of its basic surface (that integer as mode) or, failing
// that, of its four-sided patch (mode 1), and the new surface is appended
// to `surfaces` (cleared first). When every face gave a piece, the pieces
// joined over the journal (joined or, when the host cannot join them, side
// by side) are written to `out`; otherwise `out` is left as it was, while
// the surfaces already made stay in `surfaces`.
// With `keepTrimmed` a changed face that cannot be rebuilt keeps its trims
// (a support joined with the fillet, cut by the same plane, is no four-sided
// patch) and the others are still rebuilt.
void ReplaceChangedFacesByUntrimmedSurfaces(const HevKrRefPtr<HevKrTopBody>& result,
                                            const HevKrRefPtr<HevKrTopBody>& reference, HevKrRefPtr<HevKrTopBody>& out,
                                            std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces, HevKrConfig* config,
                                            HevKrJournal* journal, bool keepTrimmed = false);
