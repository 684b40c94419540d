// Projection of points along a direction onto a triangle mesh: where the
// line through a point meets the mesh, and how far that is from the point.
// The operator owns one generation object and forwards every call to it:
// - KrxSTLModelOperatorProjVer2 (the one the operator makes): every face of
//   the face-tree nodes the infinite line meets, nearest first by box
//   distance; the hit nearest to the point wins, behind it as well as ahead;
// - KrxSTLModelOperatorProjVer1: the older search over the vertex tree's
//   cells along the line, which follows the previous hit across neighbouring
//   faces when tracking and can fall back to a nearest-point walk.
// Faces are named by their index in the mesh (-1 for none). All geometry is
// single precision, as the mesh is stored.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DFloat.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/queries/KrxSTLModelOperatorDist.h"

#include <cstdint>
#include <memory>
#include <vector>

class KrxSTLModel;
class KrxSTLFaceTree;
class KrxSTLVertexTree;

class KrxSTLModelOperatorProjVerBase {
public:
    KrxSTLModelOperatorProjVerBase() = default;
    KrxSTLModelOperatorProjVerBase(const KrxSTLModelOperatorProjVerBase&) = delete;
    KrxSTLModelOperatorProjVerBase& operator=(const KrxSTLModelOperatorProjVerBase&) = delete;
    virtual ~KrxSTLModelOperatorProjVerBase() = default;

    // Binds the generation to a mesh (null unbinds it).
    virtual void Prepare(KrxSTLModel* model) = 0;
    virtual void ResetCounters() = 0;
    virtual bool ProjectTracked(Krx3DPoint& result, double& distance, const Krx3DPoint& point,
                                const Krx3DVector& direction, bool nearestMode, int startFace, bool useReference,
                                const Krx3DPoint& referencePoint, const Krx3DPoint& referenceHit, int& hitFace) = 0;
    // True with the hit and its distance from the point when the line meets
    // the mesh; nothing written without a mesh or tree.
    virtual bool ProjectAlong(Krx3DPoint& result, double& distance, const Krx3DPoint& point,
                              const Krx3DVector& direction) = 0;

    int neighbourDepth = 3;
    double referenceFactor = 2.0;

protected:
    KrxSTLModel* m_model = nullptr;
};

class KrxSTLModelOperatorProjVer2 : public KrxSTLModelOperatorProjVerBase {
public:
    // Keeps neighbourDepth and referenceFactor.
    void Prepare(KrxSTLModel* model) override;
    void ResetCounters() override {}
    // False at once in nearest mode; otherwise ProjectAlong (start face,
    // reference and hit face are not used, the hit face not written).
    bool ProjectTracked(Krx3DPoint& result, double& distance, const Krx3DPoint& point, const Krx3DVector& direction,
                        bool nearestMode, int startFace, bool useReference, const Krx3DPoint& referencePoint,
                        const Krx3DPoint& referenceHit, int& hitFace) override;
    // A zero direction is taken as (1, 0, 0).
    bool ProjectAlong(Krx3DPoint& result, double& distance, const Krx3DPoint& point,
                      const Krx3DVector& direction) override;

private:
    const KrxSTLFaceTree* m_faceTree = nullptr;
};

// The line/triangle test of the second generation: the hit H of the line
// q + t d (t of either sign) with the triangle, from either side; false
// for a line parallel to the face within 1e-6.
bool KrxSTLLineHitsTriangle(const Krx3DFPoint& q, const Krx3DFVector& d, const Krx3DFPoint& v0,
                            const Krx3DFPoint& v1, const Krx3DFPoint& v2, Krx3DFPoint& hit);

class KrxSTLModelOperatorProjVer1 : public KrxSTLModelOperatorProjVerBase {
public:
    // Sets neighbourDepth 3 and referenceFactor 2, forgets the cached face
    // and sizes the stamps to the mesh.
    void Prepare(KrxSTLModel* model) override;
    void ResetCounters() override;
    bool ProjectTracked(Krx3DPoint& result, double& distance, const Krx3DPoint& point, const Krx3DVector& direction,
                        bool nearestMode, int startFace, bool useReference, const Krx3DPoint& referencePoint,
                        const Krx3DPoint& referenceHit, int& hitFace) override;
    bool ProjectAlong(Krx3DPoint& result, double& distance, const Krx3DPoint& point,
                      const Krx3DVector& direction) override;

    static const KrxSTLQueryCounter& GetQueryCounter();

private:
    struct Line {
        Krx3DFPoint q;
        Krx3DFVector d;
    };
    bool FaceTest(const Krx3DFPoint& q, const Line& line, bool nearest, int face, Krx3DFPoint& foot) const;
    bool Neighbourhood(const Krx3DFPoint& q, const Line& line, bool nearest, int current, int depth,
                       Krx3DFPoint& foot, int& face) const;
    bool Crease(const Krx3DFPoint& q, int start, Krx3DFPoint& foot, int& face) const;
    bool LineSearch(const Krx3DFPoint& q, const Line& line, bool useReference, const Krx3DFPoint& r1,
                    const Krx3DFPoint& r2, float& best, Krx3DFPoint& foot, int& face);

    const KrxSTLVertexTree* m_vertexTree = nullptr;
    KrxSTLWalkState m_walk;  // the stamps and cached face of the nearest-point walk
    std::vector<std::int32_t> m_tested;
    std::int32_t m_testedStamp = 0;
};

class KrxSTLModelOperatorProj : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxSTLModelOperatorProj, HevKrBaseUnknown)
public:
    // With the second generation.
    KrxSTLModelOperatorProj();
    // With the given generation (taken over; null makes the second).
    explicit KrxSTLModelOperatorProj(std::unique_ptr<KrxSTLModelOperatorProjVerBase> version);
    // Hands the generation over; the source is left with a fresh second
    // generation, so that every operator has one.
    KrxSTLModelOperatorProj(KrxSTLModelOperatorProj&& other) noexcept;
    KrxSTLModelOperatorProj& operator=(KrxSTLModelOperatorProj&& other) noexcept;
    ~KrxSTLModelOperatorProj() override;

    void Prepare(KrxSTLModel* model) { m_version->Prepare(model); }
    void SetSearchLimits(int depth, double factor);
    void ResetCounters() { m_version->ResetCounters(); }
    bool ProjectAlong(Krx3DPoint& result, double& distance, const Krx3DPoint& point, const Krx3DVector& direction) {
        return m_version->ProjectAlong(result, distance, point, direction);
    }
    bool ProjectTracked(Krx3DPoint& result, double& distance, const Krx3DPoint& point, const Krx3DVector& direction,
                        bool nearestMode, int startFace, bool useReference, const Krx3DPoint& referencePoint,
                        const Krx3DPoint& referenceHit, int& hitFace) {
        return m_version->ProjectTracked(result, distance, point, direction, nearestMode, startFace, useReference,
                                         referencePoint, referenceHit, hitFace);
    }
    const KrxSTLModelOperatorProjVerBase* GetVersion() const { return m_version.get(); }

private:
    std::unique_ptr<KrxSTLModelOperatorProjVerBase> m_version;
};

class KrxSTLModelOperatorsProj : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxSTLModelOperatorsProj, HevKrBaseUnknown)
public:
    KrxSTLModelOperatorsProj() = default;

    // One operator per mesh: operators beyond the list are destroyed, new
    // ones appended; those already present keep their generation and
    // settings. Each operator with a mesh is prepared with it; one whose
    // mesh is null is left as it was.
    void Prepare(const std::vector<KrxSTLModel*>& models);
    // Null past the end.
    KrxSTLModelOperatorProj* GetAt(int index);
    int GetCount() const { return static_cast<int>(m_operators.size()); }

private:
    std::vector<KrxSTLModelOperatorProj> m_operators;
};
