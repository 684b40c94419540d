// A patch over a region bounded by four boundaries: along each side it
// interpolates the boundary and, where asked, meets the tangent plane (G1)
// or also the normal curvature (G2) of the surface the boundary lies on;
// optional interior points (and normals) are met as well.
//
// Sides of the patch (u in [0, meanLengthU], v in [0, meanLengthV]):
//   0 at u = 0 along v, 1 at u = meanLengthU along v,
//   2 at v = 0 along u, 3 at v = meanLengthV along u.
// Sides 0 and 1 share the patch's v knot vector, sides 2 and 3 its u knot
// vector.
//
// This object holds the inputs, the settings and the error measures of one
// computation. The computation itself (setup and solving passes) is not yet
// in this kernel: Compute answers 0 and leaves the patch untouched.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/linalg/Krx2AxesArray.h"

class HevKrConfig;
class KrxCurve;
class KrxWire;
class KrxNurbsDiPar;

class Krx4SideBlend : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(Krx4SideBlend, HevKrBaseUnknown)

public:
    // A closed loop of four wires from corner 0-0 with one continuity code
    // each: loop wire 0 becomes side 0, 1 side 3, 2 side 1 and 3 side 2.
    // Loop wires 2 and 3 are reversed in place so that sides 1 and 2 run in
    // the positive direction (the caller shares them and sees them
    // reversed).
    Krx4SideBlend(KrxWire** loop, const int* continuities, HevKrConfig* config);
    // Four curves in side order, already running in their side's positive
    // direction; curve mode, every continuity 1.
    Krx4SideBlend(KrxCurve* side0, KrxCurve* side1, KrxCurve* side2, KrxCurve* side3, HevKrConfig* config);
    // Four wires in side order (their orientation is settled by the run);
    // wire mode, every continuity 1.
    Krx4SideBlend(KrxWire* side0, KrxWire* side1, KrxWire* side2, KrxWire* side3, HevKrConfig* config);
    ~Krx4SideBlend() override;

    Krx4SideBlend(const Krx4SideBlend&) = delete;
    Krx4SideBlend& operator=(const Krx4SideBlend&) = delete;

    // Interior points the patch must pass through (normals switched off,
    // the old normal array kept).
    void SetInteriorPoints(const Krx2AxesArray& points);
    // Interior points with the unit normals the patch must have there;
    // false, nothing changed, when the row counts differ.
    bool SetInteriorPointsAndNormals(const Krx2AxesArray& points, const Krx2AxesArray& normals);
    // Position, tangent and curvature errors of the last run.
    void GetDeviations(double* position, double* tangent, double* curvature) const;

    // ---- settings of a run
    void SetContinuities(int c0, int c1, int c2, int c3);
    // keepExact of sides 0..3 = k0 or e, k1 or e, k2 or f, k3 or f;
    // useOrderV = e, useOrderU = f.
    void SetKeepExact(bool k0, bool k1, bool k2, bool k3, bool e, bool f);
    void SetOrders(int orderU, int orderV);
    void SetTolerances(double position, double angle, double curvature, double scale, double curvatureSlope,
                       double fittingWeight);
    // Runs the computation into patch; 0 (patch untouched) while a boundary
    // slot of the current mode is empty, and for now in every case: the
    // setup and solving passes are not part of this kernel yet.
    int Compute(KrxNurbsDiPar& patch, int* detail);

    // ---- readers
    bool IsWireMode() const { return m_wireMode; }
    KrxWire* GetWire(int side) const { return InRange(side) ? m_wires[side] : nullptr; }
    KrxCurve* GetCurve(int side) const { return InRange(side) ? m_curves[side] : nullptr; }
    int GetContinuity(int side) const { return InRange(side) ? m_continuity[side] : -1; }
    bool GetKeepExact(int side) const { return InRange(side) && m_keepExact[side]; }
    bool GetUseOrderU() const { return m_useOrderU; }
    bool GetUseOrderV() const { return m_useOrderV; }
    int GetOrderU() const { return m_orderU; }
    int GetOrderV() const { return m_orderV; }
    double GetPositionTolerance() const { return m_positionTolerance; }
    double GetAngleTolerance() const { return m_angleTolerance; }
    double GetCurvatureTolerance() const { return m_curvatureTolerance; }
    double GetToleranceScale() const { return m_toleranceScale; }
    double GetCurvatureSlopeTolerance() const { return m_curvatureSlopeTolerance; }
    double GetFittingWeight() const { return m_fittingWeight; }
    int GetJunctionKnotLimit() const { return m_junctionKnotLimit; }
    bool HasInteriorPoints() const { return m_hasInteriorPoints; }
    bool HasInteriorNormals() const { return m_hasInteriorNormals; }
    const Krx2AxesArray& GetInteriorPoints() const { return m_interiorPoints; }
    const Krx2AxesArray& GetInteriorNormals() const { return m_interiorNormals; }
    double GetInteriorPointError() const { return m_interiorPointError; }
    double GetInteriorNormalError() const { return m_interiorNormalError; }
    double GetCornerDefect() const { return m_cornerDefect; }
    HevKrConfig* GetConfig() const { return m_config; }

    // Public settings: the stage switch and fairing scale, and whether the
    // final pass runs.
    double stageControl = 1.0;
    bool finalPass = true;

private:
    static bool InRange(int side) { return side >= 0 && side < 4; }
    void SetDefaults();

    HevKrConfig* m_config = nullptr;
    KrxCurve* m_curves[4] = {nullptr, nullptr, nullptr, nullptr};
    KrxWire* m_wires[4] = {nullptr, nullptr, nullptr, nullptr};
    bool m_wireMode = true;
    int m_continuity[4] = {1, 1, 1, 1};
    bool m_keepExact[4] = {false, false, false, false};
    bool m_useOrderV = false;
    bool m_useOrderU = false;
    Krx2AxesArray m_interiorPoints;
    Krx2AxesArray m_interiorNormals;
    bool m_hasInteriorPoints = false;
    bool m_hasInteriorNormals = false;

    int m_orderU = 6;
    int m_orderV = 6;
    double m_positionTolerance = 0.001;
    double m_angleTolerance = 0.001745329252;
    double m_curvatureTolerance = 0.05;
    double m_toleranceScale = 1.0;
    double m_curvatureSlopeTolerance = 0.2;
    double m_fittingWeight = 1.0;
    int m_junctionKnotLimit = 4;
    bool m_trace = false;

    double m_positionError = 0.0;
    double m_tangentError = 0.0;
    double m_curvatureError = 0.0;
    double m_interiorPointError = 0.0;
    double m_interiorNormalError = 0.0;
    double m_cornerDefect = 0.0;

    bool m_fitV = false;
    bool m_fitU = false;
    double m_meanSize = 0.0;
};
