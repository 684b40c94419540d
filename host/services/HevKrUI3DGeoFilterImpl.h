// The host side of the geometry filters of a dragged handle: the snap
// target (a wire or a host B-rep), the pick ray through the point to snap,
// the snap onto curves, edges and faces under the cursor and onto special
// points of a curve (its ends, its middle, its intersections), and the
// direction filter's data between drag steps.
#pragma once

#include <memory>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "interaction/tools/HevKrUI3DFilter.h"
#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "topology/HevKrONObjectHolder.h"

class HevKrTopObject;
class KrxCurve;
class KrxWire;
class ON_Brep;

// The points where the curve a handle moves along meets the rest of the
// visible model: the faces and edges of the document's B-reps and its curve
// objects. Only objects made before the serial limit take part (the filter
// sets the limit when an edit begins, so what the edit makes is left out),
// and only while the mode has the value 4. A B-rep target gives none.
class HevKrUI3DIntersectionPointsImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrUI3DIntersectionPointsImpl, HevKrBaseUnknown)
    HevKrUI3DIntersectionPointsImpl() = default;
    ~HevKrUI3DIntersectionPointsImpl() override = default;

    // Holds the wire and forgets the B-rep.
    void SetWire(const HevKrRefPtr<KrxWire>& wire);
    // Holds the B-rep (not owned) and releases the wire.
    void SetBrep(const ON_Brep* brep);
    // A changed mode drops the points.
    void SetMode(int mode);
    void SetSerialLimit(unsigned int serial) { m_serialLimit = serial; }
    // Drops the points and computes them again.
    void Recompute();
    // The points and their parameters on the wire's curve they lie on.
    void GetResults(std::vector<Krx3DPoint>& points, std::vector<double>& parameters) const;
    // Drops the target and the points.
    void Clear();

    int GetMode() const { return m_mode; }
    unsigned int GetSerialLimit() const { return m_serialLimit; }
    int GetRecomputeCount() const { return m_recomputeCount; }
    bool HasTarget() const { return m_wire || m_brep != nullptr; }

private:
    void Compute();

    HevKrRefPtr<KrxWire> m_wire;
    const ON_Brep* m_brep = nullptr;
    int m_mode = 0;
    unsigned int m_serialLimit = 0;
    std::vector<Krx3DPoint> m_points;
    std::vector<double> m_parameters;
    int m_recomputeCount = 0;
};

class HevKrUI3DGeoFilterImpl : public HevKrEventSubscriber, public HevKrUI3DPointSnapContext {
    HEVKR_DECLARE_CLASS(HevKrUI3DGeoFilterImpl, HevKrEventSubscriber)
    HevKrUI3DGeoFilterImpl();
    ~HevKrUI3DGeoFilterImpl() override;

    void SetSnapObject(HevKrTopObject* object);
    // True when the run produced a result; without a point the input point.
    bool Snap(bool surfaceSnappingOff, const Krx3DPoint* point = nullptr);
    void GetResult(int& state, int& reserved, int& index1, int& index2, double& u, double& v) const;
    // The special point or the result frame's origin; answers the
    // special-point-hit flag.
    bool GetSnappedPoint(Krx3DPoint& point) const;
    bool GetSpecialSnap(int& kind) const;
    // The first edge of a body made from the result curve; empty without one.
    void GetResultObject(HevKrRefPtr<HevKrTopObject>& out) const;
    void SetState(int state) { m_state = state; }
    void SetSpecialPointMask(int mask);
    void SetSnapRadius(double pixels) { m_snapRadius = pixels; }
    void SetSpecialPointSnapping(bool on) { m_specialSnapping = on; }
    bool GetSpecialPointSnapping() const { return m_specialSnapping; }
    void SetSerialLimit(unsigned int serial);
    void RecomputeIntersections();
    void Clear();
    // Both points seen in the active view less than the snap radius apart.
    bool IsWithinSnapRadius(const Krx3DPoint& a, const Krx3DPoint& b) const;
    // The acceptance test of one curve against the ray (near to far); the
    // distance or 1e30, the curve parameter in t.
    double RayCurveDistance(const Krx3DLine& ray, KrxCurve* curve, bool atFirstCurve, bool atLastCurve,
                            double& t) const;
    // The hit farthest along the ray (near to far) on the trimmed faces.
    bool RayBrepHit(const Krx3DLine& ray, const ON_Brep* brep, Krx3DPoint& point, Krx3DVector& normal,
                    double uv[2]) const;
    // The ray of a world point: the active view's frustum line through its
    // screen position, from the near plane to the far one.
    static bool PickRay(const Krx3DPoint& point, Krx3DLine& ray);

    // The snap context the interaction layer's geometry filter drives.
    void SetQueryFrame(const Krx3DAxis& frame) override { m_inputFrame = frame; }
    void SetQueryPoint(const Krx3DPoint& point) override { m_inputPoint = point; }
    bool Snap(bool useDirection) override { return Snap(useDirection, nullptr); }
    Krx3DAxis GetSnapFrame() const override { return m_resultFrame; }
    void GetSnapInfo(int& index, int& i1, int& i2, int& i3, double& d1, double& d2) const override;
    void SetVertexSnapRadius(double radius) override { SetSnapRadius(radius); }

    int GetState() const { return m_state; }
    const Krx3DAxis& GetResultFrame() const { return m_resultFrame; }
    const Krx3DAxis& GetInputFrame() const { return m_inputFrame; }
    const Krx3DPoint& GetInputPoint() const { return m_inputPoint; }
    double GetSnapRadius() const { return m_snapRadius; }
    int GetSpecialPointMask() const { return m_specialMask; }
    KrxCurve* GetResultCurve() const { return m_resultObject.Get(); }
    HevKrTopObject* GetSnapObject() const { return m_snapObject.Get(); }
    KrxWire* GetSnapWire() const { return m_snapWire.Get(); }
    const ON_Brep* GetBrep() const { return m_brep.object; }
    HevKrUI3DIntersectionPointsImpl& GetIntersectionPoints() { return *m_intersections; }

private:
    // Special points near the candidate point of a curve; on a hit the
    // parameter and the snapped point are set.
    bool TrySpecialPoints(KrxCurve* curve, const Krx3DPoint& candidate, double& parameter);

    GeometryRef<ON_Brep> m_brep;
    Krx3DPoint m_inputPoint;
    HevKrRefPtr<HevKrTopObject> m_snapObject;
    HevKrRefPtr<KrxWire> m_snapWire;
    Krx3DAxis m_resultFrame;
    Krx3DAxis m_inputFrame;
    int m_state = -1;
    int m_reserved = 0;
    int m_index1 = -1;
    int m_index2 = -1;
    double m_u = 0.0;
    double m_v = 0.0;
    Krx3DPoint m_snappedPoint;
    double m_snapRadius = 7.0;
    bool m_specialSnapping = false;
    bool m_specialHit = false;
    int m_specialKind = 0;
    int m_specialMask = 0;
    HevKrRefPtr<KrxCurve> m_resultObject;
    HevKrRefPtr<HevKrUI3DIntersectionPointsImpl> m_intersections;
};

class HevKrUI3DGeoDirFilterImpl : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUI3DGeoDirFilterImpl, HevKrEventSubscriber)
    HevKrUI3DGeoDirFilterImpl() = default;
    ~HevKrUI3DGeoDirFilterImpl() override = default;

    void ResetDirection();
    void GetResult(int& state, int& reserved, int& index1, int& index2, double& value1, double& value2) const;
    void SetState(int state) { m_state = state; }
    // Written by the handle's host side at every drag step.
    void SetDragLine(const Krx3DLine& line) { m_line = line; }
    const Krx3DLine& GetDragLine() const { return m_line; }
    void SetDirection(const Krx3DDirection& direction) { m_direction = direction; }
    void SetStartDirection(const Krx3DDirection& direction) { m_startDirection = direction; }
    const Krx3DDirection& GetDirection() const { return m_direction; }

private:
    Krx3DPoint m_point;
    Krx3DLine m_line;
    Krx3DPoint m_secondPoint;
    Krx3DDirection m_direction;
    Krx3DDirection m_startDirection;
    int m_state = -1;
    int m_reserved = 0;
    int m_index1 = -1;
    int m_index2 = 0;
    double m_value1 = 0.0;
    double m_value2 = 0.0;
};
