// Stands in for the host's B-rep operations: split, trim, join and intersections
// computed by OpenCASCADE on the converted shapes (no OpenCASCADE type here). The
// Rhino* functions call these when no prepared result waits (rhino_algorithms.cpp).
#pragma once

#include "platform/host/base/opennurbs_array.h"
#include "platform/host/base/opennurbs_line.h"
#include "platform/host/base/opennurbs_plane.h"
#include "platform/host/base/opennurbs_point.h"

#include <string>

class ON_Brep;
class ON_Curve;

namespace zh {
namespace border {

// Largest tolerance an operation accepts; larger ones (and 0, negative, non-finite)
// are refused.
constexpr double kMaxTolerance = 1.0;
// Geometry farther than this from the origin is refused.
constexpr double kMaxCoordinate = 1.0e5;

// What the last operation noted: faces dropped as slivers, and why it failed.
struct Report {
    int dropped_slivers = 0;
    std::string why;
};
const Report& LastReport();

bool Split(const ON_Brep& brep, const ON_Brep& cutter, double tolerance, ON_SimpleArray<ON_Brep*>& pieces,
           bool* bRaisedTolerance);
// cutter_brep or cutter_plane (exactly one).
int Trim(const ON_Brep& brep, const ON_Brep* cutter_brep, const ON_Plane* cutter_plane, double tolerance,
         ON_SimpleArray<ON_Brep*>& pieces, ON_ClassArray<ON_SimpleArray<int>>* piece_face_indices,
         ON_ClassArray<ON_SimpleArray<int>>* piece_cutter_indices);
bool CurveBrepIntersect(const ON_Curve& curve, const ON_Brep& brep, double tolerance,
                        ON_SimpleArray<ON_Curve*>& curves, ON_3dPointArray& points);
// The curves (and isolated points) where two breps meet by their Boolean
// section, each chain of section edges joined into one curve.
bool IntersectBreps(const ON_Brep& brep0, const ON_Brep& brep1, double tolerance, ON_SimpleArray<ON_Curve*>& curves,
                    ON_3dPointArray* points);
// Two breps of one untrimmed face each by their surfaces' intersection, the
// curves as IntersectBreps gives them (where they run from a boundary of a
// surface, a seam included); surfaces whose boxes lie apart meet
// nowhere (true, nothing added). False (nothing added) where it leaves the
// answer to the section: other breps, a curve along a boundary or closed
// without reaching one (where the section's start is its own), boundaries
// lying on each other, no curve found, a failure.
bool IntersectSurfaces(const ON_Brep& brep0, const ON_Brep& brep1, double tolerance, ON_SimpleArray<ON_Curve*>& curves,
                       ON_3dPointArray* points);
ON_Brep* JoinOne(const ON_SimpleArray<ON_Brep*>& breps, double tolerance);
bool JoinMany(const ON_SimpleArray<ON_Brep*>& breps, ON_SimpleArray<ON_Brep*>& joined, double tolerance);
bool JoinInto(ON_Brep& target, const ON_Brep& brep_to_add, double tolerance, bool bCompact);

}  // namespace border
}  // namespace zh
