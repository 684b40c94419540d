// One fillet strip taking part in an adapter.
//
// The element is a parameter record (where its two trim edges are cut back,
// how the adapter joins it, its optional cutting plane) and a geometric object
// of its own: it computes its trim points, its cross-section at a point, the
// outer boundary of its first strip face, and it cuts its fillet back
// (Relimit, done by the revision class). Input elements are filled by the
// adapter feature's build operator; working elements are made from them by the
// adapter operator's initialisation and additionally hold the strip, the trim
// edges, the side supports and the adapter's tolerances.
//
// Every element is made by CreateTopAdapterElement, which builds the revision;
// the base class is constructible for the operations it shares.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopObject.h"

#include <vector>

class HevKrTopBody;
class HevKrTopFace;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;
class KrxNurbsPCurve;

class HevKrTopAdapterElement : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopAdapterElement, HevKrBaseUnknown)
public:
    using ObjectRef = HevKrRefPtr<HevKrTopObject>;
    using ObjectList = std::vector<ObjectRef>;

    explicit HevKrTopAdapterElement(HevKrConfig* config);
    ~HevKrTopAdapterElement() override;

    // ---- virtual operations, in slot order after the framework's eight

    // Cuts the fillet back at the corners. The base version never runs in the
    // product; it answers false and leaves every field as it is.
    virtual bool Relimit(ObjectRef& piece1, ObjectRef& piece2, int& option, bool* flag);
    // The cut face data written by the relimit (without the iso number).
    virtual void GetCutFaceData(ObjectRef& face, int& sign, int& crossDirection, int& further) const;
    // The strip's cross-section through a point: the iso curve of the nearest
    // strip face (index < 0: searched and written back), the running
    // direction of the strip there and the two ends with their unit normals.
    // An empty strip or an index outside the strip gives nothing (false).
    virtual bool GetCrossSection(const Krx3DPoint& point, HevKrRefPtr<KrxNurbsMonoForm>& curve,
                                 Krx3DVector& direction, Krx3DPoint& startPoint, Krx3DVector& startNormal,
                                 Krx3DPoint& endPoint, Krx3DVector& endNormal, int& stripIndex) const;
    // Two elements on one fillet face: whether the part between their kept
    // ranges goes, with the merged face and its trim edges.
    virtual bool MergeWith(const HevKrTopAdapterElement* other, ObjectRef& mergedFace, ObjectRef& edge1,
                           ObjectRef& edge2);
    virtual void AddTouchedSupport(const ObjectRef& support);
    virtual int GetTouchedSupportCount() const;
    virtual int GetSideSupportCount() const;

    // ---- setters
    void SetFilletFace(const ObjectRef& face, int filletIndex);
    void SetStrip(const ObjectRef& face, const ObjectList* stripFaces, const std::vector<int>* signs,
                  const std::vector<int>* crossDirections, bool stripFlag, int filletIndex);
    void SetReferenceFace(const ObjectRef& face);
    void SetOrientation(int orientation);
    void SetTrimParameters(double t1, double t2, int snap1, int snap2);
    void SetContinuity(int continuity);
    void SetTensions(double tension1, double tension2);
    void SetDirections(int direction1, int direction2);
    void SetSwitchUV(bool switchUV);
    void SetCornerDirections(const Krx3DDirection& start, const Krx3DDirection& end);
    void SetJournals(HevKrJournal* journal, HevKrJournal* secondJournal);
    void SetCuttingPlane(int mode, int flag, const KrxMatPlane& plane);
    void SetTolerances(double position, double normal, double curvature, double assemble, double segment,
                       double snapping);
    void SetSideSupports(const ObjectRef& support1, int continuity1, int index1, double tension1, double distance1,
                         int direction1, const ObjectRef& support2, int continuity2, int index2, double tension2,
                         double distance2, int direction2);
    void SetTrimEdges(const ObjectRef& edge1, const Krx3DPoint& point1, const ObjectRef& edge2,
                      const Krx3DPoint& point2);
    void SetStartCorner(const Krx3DPoint& point, const Krx3DVector& vector);
    void SetEndCorner(const Krx3DPoint& point, const Krx3DVector& vector);
    void SetActive(bool active);
    void SetSameFillet(bool same);

    // ---- getters (object results carry a reference of their own)
    void GetFilletFace(ObjectRef& face, int* dimensionKind = nullptr) const;
    void GetReferenceFace(ObjectRef& face) const;
    int GetOrientationSign() const;
    int GetContinuity() const;
    void GetTensions(double& tension1, double& tension2) const;
    void GetDirections(int& direction1, int& direction2) const;
    void GetTrimParameters(double& t1, double& t2, int& snap1, int& snap2) const;
    void GetCornerDirections(Krx3DDirection& start, Krx3DDirection& end) const;
    void GetSideSupports(ObjectRef& support1, ObjectRef& support2) const;
    void GetCuttingPlane(int& mode, int& flag, KrxMatPlane& plane) const;
    void GetTrimEdges(ObjectRef& edge1, ObjectRef& edge2, int& snap1, int& snap2) const;
    void GetSideData(ObjectRef& support1, int& continuity1, int& index1, double& tension1, double& distance1,
                     ObjectRef& support2, int& continuity2, int& index2, double& tension2, double& distance2) const;
    void GetSideGeometry(ObjectRef& edge1, Krx3DPoint& point1, int& sign1, int& direction1, int& snap1,
                         ObjectRef& edge2, Krx3DPoint& point2, int& sign2, int& direction2, int& snap2,
                         bool fallBack) const;
    void GetCorner(bool start, Krx3DPoint& point);
    void GetTrimPoints(Krx3DPoint& startCorner, Krx3DPoint& endCorner) const;
    void GetLimitingEdges(ObjectRef& edge1, ObjectRef& edge2, ObjectRef& limit1, ObjectRef& limit2);
    bool TouchesSupport(const ObjectRef& support) const;
    bool CoversFilletFace() const;
    bool IsActive() const { return m_active; }
    bool IsSameFillet() const { return m_sameFillet; }
    bool GetSwitchUV() const { return m_switchUV; }
    bool GetStripFlag() const { return m_stripFlag; }
    int GetFilletIndex() const { return m_filletIndex; }
    int GetDimensionKind() const { return m_dimensionKind; }
    int GetCutFaceIndex() const { return m_cutFaceIndex; }
    void GetStrip(ObjectList& faces, std::vector<int>& signs, std::vector<int>& crossDirections) const;
    HevKrConfig* GetConfig() const { return m_config.Get(); }

    // ---- computations
    // Places the two corners on the trim edges at the trim parameters (surface
    // fillets with both trim edges only; false otherwise, nothing changed).
    bool ComputeTrimPoints();
    void GetOuterBoundary(ObjectRef& body) const;
    void GetOtherFaces(ObjectList& faces) const;
    void GetSupportProximity(const Krx3DPoint& point1, const Krx3DPoint& point2, double threshold, double& value1,
                             double& value2) const;
    // Chord length of four equally spaced points of an iso line: along V
    // false runs U from min(a, b) to max(a, b) at V = fixed, else V at U =
    // fixed.
    static double ApproximateIsoLength(const KrxNurbsDiPar* surface, bool alongV, double fixedParameter, double a,
                                       double b);
    // Makes a curve on a surface leave a surface boundary along a tangent.
    static void AdjustPCurveEnd(bool atStart, bool acrossU, int order, KrxNurbsPCurve* curve,
                                const Krx3DPoint& target, const Krx3DVector& tangent);

protected:
    // Fields in declaration order; the revision's relimit writes the cut and
    // relimited fields.
    HevKrRefPtr<HevKrConfig> m_config;
    HevKrRefPtr<HevKrJournal> m_journal;
    HevKrRefPtr<HevKrJournal> m_secondJournal;
    int m_touchedSupportCount = 0;
    ObjectList m_touchedSupports;
    ObjectList m_stripFaces;
    std::vector<int> m_stripSigns;
    std::vector<int> m_stripCrossDirections;
    ObjectRef m_filletFace;
    ObjectRef m_referenceFace;
    int m_dimensionKind = 0;
    int m_cutFaceIndex = -1;
    ObjectRef m_cutFace;
    double m_trimParameter1 = 0.0;
    double m_trimParameter2 = 0.0;
    int m_continuity = 1;
    double m_tension1 = 1.0;
    double m_tension2 = 1.0;
    int m_startOverride = 0;
    Krx3DVector m_startOverrideDirection{0.0, 0.0, 0.0};
    int m_endOverride = 0;
    Krx3DVector m_endOverrideDirection{0.0, 0.0, 0.0};
    int m_planeMode = 0;
    Krx3DDirection m_startCornerDirection;
    Krx3DDirection m_endCornerDirection;
    int m_planeFlag = 0;
    KrxMatPlane m_cuttingPlane;
    Krx3DPoint m_sidePoint1;
    Krx3DPoint m_sidePoint2;
    ObjectRef m_trimEdge1;
    ObjectRef m_trimEdge2;
    int m_sideContinuity1 = 1;
    int m_sideContinuity2 = 1;
    int m_sideSupportIndex1 = -1;
    int m_sideSupportIndex2 = -1;
    int m_filletIndex = -1;
    int m_snapPosition1 = 0;
    int m_snapPosition2 = 0;
    ObjectRef m_relimitedFillet;
    ObjectRef m_relimitedTrimEdge1;
    ObjectRef m_relimitedTrimEdge2;
    bool m_active = true;
    ObjectRef m_sideSupport1;
    ObjectRef m_sideSupport2;
    Krx3DPoint m_startCorner;
    Krx3DPoint m_endCorner;
    ObjectRef m_cutFaceDataFace;
    int m_cutFaceDataSign = 1;
    int m_cutFaceDataCrossDirection = 1;
    int m_cutFaceDataIsoNumber = 0;
    int m_cutFaceDataFurther = 0;
    bool m_orientation = false;
    bool m_stripFlag = false;
    bool m_relimited = false;
    bool m_sameFillet = false;
    int m_direction1 = 0;
    int m_direction2 = 0;
    bool m_switchUV = false;
    double m_assembleTolerance = 0.1;
    double m_positionTolerance = 0.001;
    double m_normalTolerance = 0.5 * 3.14159265358979323846 / 180.0;
    double m_curvatureTolerance = 0.1;
    double m_snappingTolerance = 0.05;
    double m_sideDistance1 = -1.0;
    double m_sideDistance2 = -1.0;
    double m_segmentTolerance = 0.1;
};

// Two handles name the same topology object: the same handle, or handles
// that compare equal. Two nulls are the same; a null and a non-null are not.
bool HevKrAdapterSameObject(const HevKrTopObject* a, const HevKrTopObject* b);
