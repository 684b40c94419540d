// The faces a shading mapping measures against, prepared on the
// user-interface thread before any mesh is mapped: each face's handle, its
// index in its brep, its bounding box and a one-face copy of its brep for
// closest points. The mapping calls of the shaded display run on several
// threads at once and only read this set through its const queries, which
// touch no reference count (framework counts are plain integers) and use the
// host's surfaces and brep queries, which keep their scratch data per thread.
#pragma once

#include <memory>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

class ON_Brep;
class ON_BrepFace;

class HevKrShadingFaceSet {
public:
    HevKrShadingFaceSet();
    ~HevKrShadingFaceSet();
    HevKrShadingFaceSet(const HevKrShadingFaceSet&) = delete;
    HevKrShadingFaceSet& operator=(const HevKrShadingFaceSet&) = delete;

    // Replaces the set by the given faces, in order (user-interface thread).
    // A face without a host face is kept as a member that measures nothing.
    void Prepare(const std::vector<HevKrRefPtr<HevKrTopFace>>& faces);
    // The faces of the body, in the body's order.
    void PrepareFromBody(const HevKrTopBody* body);
    void Clear();

    int GetCount() const { return static_cast<int>(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }
    const std::vector<HevKrRefPtr<HevKrTopFace>>& GetFaces() const { return m_faces; }
    // The face's index in its brep; -1 without a host face.
    int GetFaceIndex(int member) const;
    const Krx3DBox& GetBox(int member) const;

    // The member a render mesh belongs to: among the members whose brep
    // index equals faceIndex, the one whose box lies nearest to the mesh's
    // first vertex (several selected bodies share face numbers); -1 when no
    // member has that index.
    int FindMember(int faceIndex, const float* firstVertex) const;
    // The member whose handle is the given face (the same host face); -1
    // when none.
    int FindMember(const HevKrTopFace* face) const;

    // Point and partial derivatives up to second order of the member's
    // surface at (u, v), no trim test. False without a host face, for
    // parameters that are not finite or when the result is not finite.
    bool EvaluateSecond(int member, double u, double v, Krx3DPoint& point, Krx3DVector& du, Krx3DVector& dv,
                        Krx3DVector& duu, Krx3DVector& duv, Krx3DVector& dvv) const;
    // The point and the largest magnitude of the principal curvatures of the
    // member's surface at (u, v), no trim test; where the tangent plane
    // collapses (a pole, a collapsed edge), the curvature's limit from inside
    // the surface. False when the surface cannot be evaluated.
    bool LargestCurvature(int member, double u, double v, Krx3DPoint& point, double& curvature) const;
    // Whether (u, v) lies on the trimmed face, boundary within the model-space
    // tolerance included.
    bool IsOnFace(int member, double u, double v, double tolerance) const;
    // The nearest point of the trimmed face (its interior, edges and
    // vertices) within maxDistance (0: unlimited). On success the distance,
    // the foot, and the surface parameters of the foot (the foot's surface
    // closest point when the foot is on an edge or vertex).
    bool ClosestPoint(int member, const Krx3DPoint& point, double maxDistance, double& distance, Krx3DPoint& foot,
                      double& u, double& v) const;

    // The point of the faces nearest to the point along the line through it
    // in the direction (either way), on the trimmed faces (0.01); false when
    // the line meets none.
    bool ProjectAlong(const Krx3DPoint& point, const Krx3DVector& direction, Krx3DPoint& foot) const;
    // A new body of the member face alone (user-interface thread); null
    // without a host face.
    HevKrRefPtr<HevKrTopBody> MakeSingleFaceBody(int member) const;

private:
    struct Entry;
    std::vector<HevKrRefPtr<HevKrTopFace>> m_faces;
    std::vector<std::unique_ptr<Entry>> m_entries;
};
