// The seams a fillet run leaves between the fillet and its supports once
// they are joined into one body: the contact edges (a fillet face beside a
// support face) and the supports' own edges the cut made or shortened.
// A reader of the body takes both faces of an edge at one parameter of it;
// these helpers find such edges and lay each contact edge on the fillet's
// boundary so that both faces follow it in step.
#pragma once

#include <vector>

#include "platform/host/base/opennurbs_point.h"

class ON_Brep;
class ON_NurbsCurve;
class ON_3dVector;
class ON_Interval;
class ON_Surface;
class ON_BrepTrim;

namespace fillet_contact {

// The even steps at which a seam is measured along each edge (fractions
// k / kSeamSteps of the edge, both ends included).
constexpr int kSeamSteps = 256;

// A place a seam may stand apart by at most `reach`: where the supports
// leave a gap of that width at a vertex, the fillet bridging it bends its
// edge over a stretch of about the gap's width on either side (measured:
// up to one and a half times it), so points within three times `reach` of
// `at` are passed.
struct SeamExcuse {
    ON_3dPoint at;
    double reach = 0.0;
};

// Where faces of the body part most along their shared edges (strips and
// corner patches joined side to side, strips mitred or cut across, a corner
// patch's side along a cut, the fillet beside its supports), as a reader of
// the body finds them: a reader takes the edge's curve and each face at its
// trim's point for one parameter of the edge (each trim at the same
// fraction of its domain, reversed where it runs against the edge), and
// checks the faces against the curve there and against each other. The
// edge's own tolerance says nothing about how far they part: it is not
// taken into account. At one parameter, the largest of the distances
// between any two of the edge's faces and between each face and the
// curve; searched at 256 even steps of every edge and four in each span
// of its curve and of each trim (at the span's knot and its quarters),
// and then, round each step where the
// distance peaks, by golden section between its neighbours (a peak
// between two steps, where a fit swings off between its knots; the eight
// highest peaks of an edge, those of half its highest step). The
// distance and the edge's point there; the search ends with the first edge
// apart by more than `enough`. With `only`, the edges it marks are
// measured, and no others. The points are taken span by span
// (`fillet_contact::SeamPoints`). With `evenSteps`, its values at the
// even steps (of an edge measured so before, at the same points, and not
// changed since: kSeamSteps + 1 of them) stand for those steps. With
// `excused`, the points a place of it passes (`SeamExcuse`) take no part.
double WidestSeam(const ON_Brep& brep, ON_3dPoint& where, double enough, const std::vector<char>* only = nullptr,
                  const std::vector<SeamExcuse>* excused = nullptr, const std::vector<double>* evenSteps = nullptr);

// Per face of `joined`: whether it is one of the fillet's faces (its
// surface is one of `fillet`'s faces' surfaces, point for point).
std::vector<char> FilletFacesOf(const ON_Brep& joined, const ON_Brep& fillet);

// Per edge of `joined`: with `contacts`, whether it is a contact edge (a
// fillet face and a support face); without, whether it is an edge between
// two support faces that the cut made or shortened: not one of the
// supports' own shared edges as they came in (`supports`, unchanged edges
// compared by their ends and middle).
std::vector<char> ContactAndCutEdges(const ON_Brep& joined, const std::vector<char>& filletFaces,
                                     const std::vector<const ON_Brep*>& supports, bool contacts);

// Per edge of `joined`: of the contact edges marked in `contacts`, whether
// it is one of the fillet's rails, the fillet face's trim running along its
// surface's first or last section parameter (the V start or V end iso),
// where the fillet is held to its support; a fillet's end section against a
// support face (a U iso, crossing the section parameters) and a cut across
// the fillet are not rails. The value is the support's side: 1 for the
// support face's surface one of `first`'s, 2 for one of `second`'s, 3 for
// both or neither. A rail that runs all along an edge of a support as it
// came in (within `reach`) is the fillet rolling over that edge, its
// normal turning between the faces' either side, and is no rail here.
std::vector<char> RailContactEdges(const ON_Brep& joined, const std::vector<char>& filletFaces,
                                   const std::vector<char>& contacts, const std::vector<const ON_Brep*>& first,
                                   const std::vector<const ON_Brep*>& second, double reach);

// The support was cut along the fillet's contact curve, but the cut's trim
// on the support is a fit of its own: it follows the contact within the
// cut's tolerance, mostly across it, where both faces touch, so the faces
// meet in position while their boundaries part by up to that tolerance at
// one parameter of the edge (and the edge's curve may run at a pace of its
// own). Each contact edge of `edges` whose fillet boundary, support trim
// and curve lie farther apart at one parameter than `outOfStep` is laid on
// the fillet's boundary: the edge's curve through the fillet face's
// boundary points at the edge's steps (cubic Hermite spans with the
// boundary's tangents, its ends kept on its vertices), the support's trim
// through the feet of those points on the support's surface with the
// tangent carried onto it (its ends kept where its loop's neighbours meet
// it), the fillet's own trim kept. The spans are doubled until both faces
// follow the edge as closely as their surfaces allow (where they stall
// above `outOfStep`, once more through steps halving towards an end of the
// edge on the fillet face's pole, where its rail may turn sharply, the
// nearer kept); the new curves are
// kept where they bring the seam to less than half of what it was, or
// bring a seam wider than `well` nearer at all. The edge's tolerance is
// then what its faces miss it by. Where no such curves gain, the seam is
// wider than `well` and the fillet's own trim runs along an iso-line of
// its surface (a rail), that
// trim is laid again along its line at the edge's pace instead (the foot
// of the edge's point on the line at the edge's steps and at each knot of
// the edge, where its pace may turn, with the edge's tangent on either
// side carried onto the line), kept where it gains as the curves above
// would be, both taken at the same points. With `measured`, per edge left
// as it was (edges of two trims), the largest distance between its curve
// and its two faces' points and between those points at each of the
// kSeamSteps + 1 even steps, as the seam measure takes them (empty for the
// other edges).
void ContactsLaidOnTheFillet(ON_Brep& joined, const std::vector<char>& filletFaces, const std::vector<char>& edges,
                             double outOfStep, double well, std::vector<std::vector<double>>* measured = nullptr);

// Whether a fillet face's trim keeps to its surface's first (along[0]) or
// last (along[1]) iso of the section's parameter up to the trim's own fit:
// within a hundredth of the section's parameter span at each of 17 samples,
// where an end section or a cut across the fillet runs over all of it.
// False where the trim has no curve or the spans are empty.
bool TrimAlongRail(const ON_BrepTrim& trim, bool along[2]);

// A cubic curve of the given dimension (2 or 3) through the points at even
// steps of `domain` with the given derivatives (per unit of the domain), one
// Hermite span per step; null for fewer than two points.
ON_NurbsCurve* HermiteWithSlopes(const std::vector<ON_3dPoint>& w, const std::vector<ON_3dVector>& slope,
                                 const ON_Interval& domain, int dimension);

// The point of the surface nearest to `target` by at most `steps`
// Gauss-Newton steps from `uv`, kept in the surface's domain, ending where a
// step falls below `settle` of the domain (plus one); false where the steps
// fail.
bool SurfaceFoot(const ON_Surface& surface, const ON_3dPoint& target, ON_3dPoint& uv, int steps, double settle);

// The trim takes the curve, added to its body's trim curves at `index`: its
// curve, proxy and parameter box.
void TrimTakesCurve(ON_BrepTrim& trim, ON_NurbsCurve* curve, int index);

}  // namespace fillet_contact
