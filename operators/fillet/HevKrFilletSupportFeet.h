// What a support is at the points along a corner patch's side: the face
// the point lies on, the normal there, and whether an edge between two of
// the support's faces lies within the tolerance (sharp where their normals
// part by more than the angle).
//
// The global answer asks the whole body at every point (its nearest face,
// that face's nearest point, that face's nearest edge). Along a side the
// points lie close together and the foot moves little, so the follower
// starts from the face and foot of the point before, and asks the body as
// a whole only where a bound says that its answer could differ: another
// face's spans within reach of the point, an edge within reach (where the
// nearest face and the sharpness of the edge are decided), or a foot that
// leaves its face's trims. Its answers are the global ones.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxSurfaceNearest.h"

class HevKrTopBody;
class HevKrTopEdge;
class HevKrTopFace;
class KrxNurbsDiPar;

// The angle between two lines through the origin along a and b, in [0, pi/2]
// (pi/2 where either is zero).
double HevKrFilletLineAngle(const Krx3DVector& a, const Krx3DVector& b);

struct HevKrFilletSupportAt {
    bool on = false;
    HevKrRefPtr<HevKrTopFace> face;
    Krx3DVector normal;
    bool nearEdge = false;
    bool sharpEdge = false;
    // The face's surface as the kernel holds it and the nearest point of
    // that whole surface to the point, where the answer found them (the
    // followed answers do); footKnown false otherwise.
    HevKrRefPtr<KrxNurbsDiPar> surface;
    double foot[2] = {0.0, 0.0};
    double footDistance = -1.0;
    bool footKnown = false;
    // The face's parameters of the foot the normal was taken at.
    double u = 0.0, v = 0.0;
};

// The answer of the body as a whole: its nearest face within reach, that
// face's nearest point and its nearest edge within the tolerance.
HevKrFilletSupportAt FilletSupportNearGlobal(const HevKrTopBody& body, const Krx3DPoint& p, double reach,
                                             double tolerance, double angle);

class HevKrFilletSupportFeet {
public:
    explicit HevKrFilletSupportFeet(const HevKrTopBody& body);

    // A new side: no foot before.
    void Restart() { m_last = -1; }

    // The answer at p, as FilletSupportNearGlobal gives it.
    HevKrFilletSupportAt Near(const Krx3DPoint& p, double reach, double tolerance, double angle);

    // Points answered by following and by the global answer.
    int GetFollowed() const { return m_followed; }
    int GetSearched() const { return m_searched; }

    // For tests: every answer compared with the global one. Counts of the
    // points answered, of those answered by following, and of those whose
    // answers differ (on, face, edge flags, the normals by more than 1e-8
    // radians, or a foot handed on that is not its surface's nearest
    // point); the largest angle between the two normals.
    struct Audit {
        long points = 0;
        long followed = 0;
        long disagreements = 0;
        double largestNormalGap = 0.0;
    };
    static void SetAudit(bool on);
    static Audit GetAudit();

private:
    struct Face {
        HevKrRefPtr<HevKrTopFace> face;
        HevKrRefPtr<KrxNurbsDiPar> surface;
        double lo[3] = {0.0, 0.0, 0.0}, hi[3] = {0.0, 0.0, 0.0};
        bool boxed = false;
    };

    HevKrFilletSupportAt Follow(const Krx3DPoint& p, double reach, double tolerance, bool& answered);
    HevKrFilletSupportAt Search(const Krx3DPoint& p, double reach, double tolerance, double angle);
    int IndexOf(const HevKrTopFace* face) const;

    const HevKrTopBody& m_body;
    std::vector<Face> m_faces;
    struct Edge {
        HevKrRefPtr<HevKrTopEdge> edge;
        // The box of the measured curve's control points (positive
        // weights): no point of the edge lies outside it.
        double lo[3] = {0.0, 0.0, 0.0}, hi[3] = {0.0, 0.0, 0.0};
        bool boxed = false;
    };
    std::vector<Edge> m_edges;
    // Every face has its surface as the kernel holds it, in the face's own
    // parameters: else every point is answered by the global answer.
    bool m_usable = false;
    // A distance below which two answers cannot be told apart on this body.
    double m_slack = 0.0;
    int m_last = -1;
    double m_lastUV[2] = {0.0, 0.0};
    int m_followed = 0;
    int m_searched = 0;
    KrxSurfaceNearestSearch m_search;
};
