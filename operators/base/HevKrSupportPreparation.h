// Preparations of support bodies before a fillet, flange or adapter is
// computed: periodic faces and edges are replaced by non-periodic pieces and
// joined again, and faces whose trims do not meet their vertices are rebuilt
// on their trimmed surfaces. Results go into out holders; nothing is posted.
#pragma once

#include <vector>
#include <utility>

#include "framework/HevKrBaseUnknown.h"

class HevKrConfig;
class HevKrJournal;
class HevKrTopBody;
class HevKrTopEdge;
class HevKrTopFace;

// The body with every periodic face (or, in a body without faces, every
// periodic edge) cut at the middle of its periodic range, the pieces joined
// into one body. False, output empty, when nothing is periodic or the pieces
// do not join into one body.
bool SplitPeriodicFacesAndEdges(const HevKrRefPtr<HevKrTopBody>& body, HevKrRefPtr<HevKrTopBody>& out,
                                bool splitFlag);
// One body per non-periodic kernel surface (curve) of the cell's geometry: a
// periodic one cut at its middle, or fitted (two halves with the split flag)
// when the exact cut fails. The vector is cleared first.
void MakeSurfaceBodiesByFitting(const HevKrRefPtr<HevKrTopFace>& face, std::vector<HevKrRefPtr<HevKrTopBody>>& out,
                                bool splitFlag);
void MakeCurveBodiesByFitting(const HevKrRefPtr<HevKrTopEdge>& edge, std::vector<HevKrRefPtr<HevKrTopBody>>& out,
                              bool splitFlag);
// The body with every face whose trims miss their vertices by 0.01 or more
// rebuilt on its trimmed surface and the faces joined again; the input body
// itself when no face needed it or the rebuild does not join. The journal,
// mode and tolerance are not read.
HevKrRefPtr<HevKrTopBody>& RebuildFacesWithInexactTrims(HevKrRefPtr<HevKrTopBody>& out, HevKrJournal* journal,
                                                        HevKrConfig* config, const HevKrRefPtr<HevKrTopBody>& body,
                                                        int mode, double tolerance);

// The parameter direction of the face that a run of (u, v) points on it
// follows: 0 along v, 1 along u, -1 neither (also for fewer than two points
// or no face), -2 when more than three points reverse (the first step and
// the last point against each other). A run of constant u or v (within
// 0.001) sets `iso`; `side` then receives 0 or 1 when it lies on the start or
// end side of the face's parameter box (-1 inside).
int DetectSupportParameterDirection(const std::vector<std::pair<double, double>>& points,
                                    const HevKrRefPtr<HevKrTopFace>& face, bool* iso = nullptr, int* side = nullptr);
