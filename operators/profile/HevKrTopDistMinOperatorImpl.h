// The measuring behind the minimum-distance operator: a query point against
// a body or a single face (point mode), or two curve bodies against each
// other (object mode).
//
// Besides the distance, a point-mode run also tells where the foot point
// lies: the kind of entity holding it (0 a vertex, 1 an edge or a curve,
// 2 the inside of a face), the index of the face within its brep, the
// surface parameters there, two tangents whose cross product is the
// face's outward normal, and the face's parameter ranges. A run that finds
// no face leaves those at their neutral values (kind and face -1, U and V
// 1.0e6, zero vectors and ranges).
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <utility>

class HevKrJournal;
class HevKrTopBodyImpl;
class HevKrTopFaceImpl;
class ON_BrepFace;

class HevKrTopDistMinOperatorImpl : public HevKrBaseUnknown {
public:
    static constexpr double kUnsetParameter = 1.0e6;

    explicit HevKrTopDistMinOperatorImpl(HevKrJournal* journal);
    // Object mode.
    HevKrTopDistMinOperatorImpl(HevKrTopBodyImpl* first, HevKrTopBodyImpl* second, HevKrJournal* journal);
    // Point mode against a body or a face.
    HevKrTopDistMinOperatorImpl(const Krx3DPoint& point, HevKrTopBodyImpl* body, HevKrJournal* journal);
    HevKrTopDistMinOperatorImpl(const Krx3DPoint& point, HevKrTopFaceImpl* face, HevKrJournal* journal);
    ~HevKrTopDistMinOperatorImpl() override;

    // False when nothing was found (the distance keeps its earlier value).
    virtual bool Run();

    void SetPoint(const Krx3DPoint& point) {
        m_point = point;
        m_pointMode = true;
    }
    void SetMaxDistance(double distance) { m_maxDistance = distance; }
    void SetOption(bool option) { m_option = option; }

    double GetDistance() const { return m_distance; }
    const Krx3DPoint& GetClosestPoint() const { return m_closest; }
    const Krx3DVector& GetNormal() const { return m_normal; }
    const Krx3DPoint& GetFirstPoint() const { return m_firstPoint; }
    const Krx3DVector& GetFirstTangent() const { return m_firstTangent; }
    const Krx3DVector& GetSecondTangent() const { return m_secondTangent; }
    bool IsNormalFootPoint() const { return m_foot; }
    double GetU() const { return m_u; }
    double GetV() const { return m_v; }
    int GetLocationKind() const { return m_locationKind; }
    int GetFaceId() const { return m_faceId; }
    void GetTangentVectors(Krx3DVector& first, Krx3DVector& second) const {
        first = m_tangents[0];
        second = m_tangents[1];
    }
    void GetParameterRanges(std::pair<double, double>& u, std::pair<double, double>& v) const {
        u = m_ranges[0];
        v = m_ranges[1];
    }
    bool GetOption() const { return m_option; }

private:
    bool RunPointOnBody();
    bool RunPointOnFace();
    bool RunObjects();
    void ClearLocation();
    // Kind, face index, (u, v), tangents and ranges of a foot on the face.
    void LocateOnFace(const ON_BrepFace& face, double u, double v, int kind);
    void LocateOnBody();
    void FootTest();

    HevKrRefPtr<HevKrTopBodyImpl> m_first;
    HevKrRefPtr<HevKrTopBodyImpl> m_second;
    HevKrRefPtr<HevKrTopFaceImpl> m_face;
    double m_searchValues[2] = {0.0, 0.0};
    Krx3DPoint m_point;
    double m_maxDistance = 1000.0;
    bool m_pointMode = false;
    double m_distance = -1.0;
    Krx3DPoint m_closest;
    Krx3DVector m_normal;
    Krx3DVector m_secondTangent;
    Krx3DPoint m_firstPoint;
    Krx3DVector m_firstTangent;
    Krx3DVector m_tangents[2];
    double m_u = kUnsetParameter;
    double m_v = kUnsetParameter;
    int m_locationKind = -1;
    int m_faceId = -1;
    bool m_foot = false;
    bool m_option = false;
    HevKrRefPtr<HevKrJournal> m_journal;
    std::pair<double, double> m_ranges[2] = {{0.0, 0.0}, {0.0, 0.0}};
};
