// Stand-in only (namespace zh): how the geometry classes go through an archive.
// A stored object is a u32 class code, a u32 class version and the class's own
// fields (its Write/Read). Codes and versions are fixed: files keep them.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/host/archive/opennurbs_archive.h"
#include "platform/host/geometry/opennurbs_object.h"

class ON_Curve;
class ON_Surface;

namespace zh {

enum ObjectClassCode : std::uint32_t {
    kNurbsCurveCode = 1,
    kNurbsSurfaceCode = 2,
    kLineCurveCode = 3,
    kArcCurveCode = 4,
    kPolylineCurveCode = 5,
    kPolyCurveCode = 6,
    kPlaneSurfaceCode = 7,
    kPointCode = 8,
    kPointCloudCode = 9,
    kMeshCode = 10,
    kBrepCode = 11,
    kCurveOnSurfaceCode = 12,
};

// The version every class writes now; a record of a newer version is refused.
constexpr std::uint32_t kObjectClassVersion = 1;

// Poly curves nest; deeper records are refused, so reading never recurses far.
constexpr int kMaxCurveNesting = 8;

// The code of the object's exact class (0 when it is not stored).
std::uint32_t GeometryClassCode(const ON_Object& object);

// Curves and surfaces of the classes above, with code and version. A read
// answers null (consuming nothing) for an unknown code, a newer version, a
// failing record or an object failing IsValid; depth counts enclosing curves.
bool WriteCurve(ON_BinaryArchive& archive, const ON_Curve& curve);
std::unique_ptr<ON_Curve> ReadCurve(ON_BinaryArchive& archive, int depth = 0);
bool WriteSurface(ON_BinaryArchive& archive, const ON_Surface& surface);
std::unique_ptr<ON_Surface> ReadSurface(ON_BinaryArchive& archive);

// Reads a u32 count whose elements, at least min_element_bytes each, fit in
// the bytes left; consumes nothing when it fails.
bool ReadBoundedCount(ON_BinaryArchive& archive, int* count, std::uint64_t min_element_bytes);

}  // namespace zh
