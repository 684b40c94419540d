// Simulated control net: a single-span (Bezier) net of low order that stands
// for a NURBS surface or curve with many control points, so that a designer
// can shape the whole geometry through a few handles.
//
// The substitute is fitted to the modelled geometry by least squares at the
// Greville points of the modelled knots. The fit keeps the corners (curve
// ends) exactly; from order 4 it also keeps the corner tangent directions of
// the boundary curves and from order 6 their normal curvatures at the
// corners, so the substitute starts with the modelled boundary behaviour as
// far as its order allows.
//
// An edit of the substitute is carried over exactly: the substitute's order
// is not above the modelled order and its single span covers the same
// domain, so every change of the substitute is a polynomial of the modelled
// spline space. With T_U and T_V the matrices that express the substitute's
// basis functions in the modelled basis (columns: substitute functions, rows:
// modelled control points), the modelled net receives
//     dP = T_U x dQ x T_V^T,   dQ = edited substitute net - substitute net,
// and its knots, orders and control-point counts do not change. The transfer
// matrices come from collocation at the modelled Greville points; their
// least-squares inverses carry an edit of the modelled net back onto the
// substitute.
//
// The object is used locally for one operation: SetupSurface (or
// SetupCurve) fits the substitute and builds the transfer matrices,
// ApplySurface (ApplyCurve) then carries an edit of that substitute over.
// The modelled geometry and the result are borrowed, not referenced: the
// caller keeps them alive while the object refers to them.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/linalg/Krx3AxesArray.h"
#include "kernel/linalg/KrxBandedMatrix.h"
#include "kernel/linalg/KrxFullMatrix.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

#include <vector>

class HevKrTmpDataLine;
class Krx3DPoint;
class KrxCurve;

class KrxSimulatedCPS : public HevKrBaseUnknown {
public:
    KrxSimulatedCPS();
    // Refers to the surface as the modelled one (its knot vectors copied).
    explicit KrxSimulatedCPS(KrxNurbsDiPar* modelled);
    ~KrxSimulatedCPS() override;
    KrxSimulatedCPS(const KrxSimulatedCPS&) = delete;
    KrxSimulatedCPS& operator=(const KrxSimulatedCPS&) = delete;

    // ---- set-up
    // Fits the substitute of orders min(asked, own order) in each direction
    // over the surface's domain and builds both transfer matrices; out
    // receives a copy of the substitute (non-rational, dimension 3). False,
    // out untouched, for an empty, rational or not finite surface, an asked
    // order below 2, or when a collocation is singular (no transfer can be
    // computed, so no edit could be carried over).
    bool SetupSurface(const KrxNurbsDiPar& surface, int orderU, int orderV, HevKrRefPtr<KrxNurbsDiPar>& out);
    // The same with given substitute knot vectors (single span expected).
    bool SetupSurfaceWithKnots(const KrxNurbsDiPar& surface, const KrxKnotVector& knotsU,
                               const KrxKnotVector& knotsV, HevKrRefPtr<KrxNurbsDiPar>& out);
    // The substitute curve of the given order (not limited by the curve's
    // own order) over the curve's domain; out receives a copy. False, out
    // untouched, for an empty, multi-form, rational or not finite curve, an
    // order below 2, a curve with fewer control points than the order (the
    // fit would be underdetermined) or a singular collocation.
    bool SetupCurve(const KrxNurbsMonoForm& curve, int order, HevKrRefPtr<KrxNurbsMonoForm>& out);
    bool SetupCurveWithKnots(const KrxNurbsMonoForm& curve, const KrxKnotVector& knots,
                             HevKrRefPtr<KrxNurbsMonoForm>& out);

    // ---- edit transfer
    // result = modelled + T_U (edited - before) T_V^T on the modelled net;
    // the result has the modelled knots, orders and counts. False, result
    // untouched, when no surface set-up was made, the modelled surface does
    // not have the set-up's knot vectors or the two substitutes do not have
    // the substitute's counts (or hold values that are not numbers).
    bool ApplySurface(const KrxNurbsDiPar& modelled, const KrxNurbsDiPar& before, const KrxNurbsDiPar& edited,
                      HevKrRefPtr<KrxNurbsDiPar>& result);
    // result = modelled + T_U (edited - before) for curves; the same
    // refusals as ApplySurface.
    bool ApplyCurve(const KrxNurbsMonoForm& modelled, const KrxNurbsMonoForm& before,
                    const KrxNurbsMonoForm& edited, HevKrRefPtr<KrxNurbsMonoForm>& result);
    // The transfer itself, with netCopy holding the substitute net before the
    // edit and the substitute surface the edited one: the modelled surface's
    // net receives dP, modelledNet its new values, netCopy the edited net.
    bool TransferNetEdit();
    // The reverse transfer: with netCopy holding the modelled net before an
    // edit made directly on the modelled surface, the substitute's net
    // receives T_U^+ dP T_V^+T; netCopy then holds the modelled net.
    bool ApplyModelledEditToNet();

    // ---- further operations on a set-up object
    // New single-span substitute of orders min(asked, modelled order), its
    // transfer matrices and its fit; false as for SetupSurface.
    bool ChangeOrders(int orderU, int orderV, int dimension);
    bool SetBezierKnots(const KrxKnotVector& knotsU, const KrxKnotVector& knotsV, int dimension);
    void SetModelledSurface(KrxNurbsDiPar* surface);
    // Substitute net += netCopy, then netCopy = the substitute net.
    void AddNetDeltaToSubstitute();
    // Modelled net += modelledNet, then modelledNet = the modelled net.
    void AddNetDeltaToModelled();
    // netCopy = substitute net - netCopy.
    void EditedNetDifference();
    // netCopy = modelled net - netCopy.
    void ModelledNetDifference();

    // T (n x m) interpolates every basis function of the substitute knots at
    // the Greville points of the modelled knots in the modelled basis: T =
    // (modelled collocation)^-1 (substitute collocation). Tplus (m x n) is
    // its least-squares inverse. False when the modelled collocation is
    // singular or the inverse cannot be formed (rank-deficient T).
    static bool ComputeTransferMatrix(const KrxKnotVector& substitute, const KrxKnotVector& modelled,
                                      KrxFullMatrix& transfer, KrxFullMatrix& transferInverse);

    // A temporary display segment between the points, for developer
    // displays of nets and their edits.
    static HevKrRefPtr<HevKrTmpDataLine> MakeTmpLine(const Krx3DPoint& start, const Krx3DPoint& end);

    // ---- accessors
    const KrxFullMatrix& GetTransferU() const { return m_transferU; }
    const KrxFullMatrix& GetTransferUInverse() const { return m_transferUInverse; }
    const KrxFullMatrix& GetTransferV() const { return m_transferV; }
    const KrxFullMatrix& GetTransferVInverse() const { return m_transferVInverse; }
    const KrxKnotVector& GetSubstituteKnotsU() const { return m_substituteKnotsU; }
    const KrxKnotVector& GetSubstituteKnotsV() const { return m_substituteKnotsV; }
    const KrxKnotVector& GetModelledKnotsU() const { return m_modelledKnotsU; }
    const KrxKnotVector& GetModelledKnotsV() const { return m_modelledKnotsV; }
    KrxNurbsDiPar& GetSubstituteSurface() { return m_substituteSurface; }
    const KrxNurbsDiPar& GetSubstituteSurface() const { return m_substituteSurface; }
    const KrxNurbsMonoForm& GetSubstituteCurve() const { return m_substituteCurve; }
    const KrxNurbsDiPar* GetModelledSurface() const { return m_modelledSurface; }
    const KrxCurve* GetModelledCurve() const { return m_modelledCurve; }
    Krx3AxesArray& GetNetCopy() { return m_netCopy; }
    const Krx3AxesArray& GetModelledNet() const { return m_modelledNet; }

private:
    bool FitSurfaceNet(int dimension);
    bool FitSurfaceNetData();
    bool FitCurveNet();
    bool BuildSurface(int dimension);
    bool BuildSurfaceSubstitute(const KrxKnotVector& knotsU, const KrxKnotVector& knotsV, int dimension);
    bool SolveAlong(int modelledCount, int substituteCount, int order, const KrxKnotVector& knots,
                    const std::vector<double>& samples, int curveCount, double* tangents[4],
                    double* normals[4], const double curvatures[4]);
    double* GrowWork(std::size_t count);

    KrxFullMatrix m_transferU;
    KrxFullMatrix m_transferUInverse;
    KrxFullMatrix m_transferV;
    KrxFullMatrix m_transferVInverse;
    KrxKnotVector m_modelledKnotsU;
    KrxKnotVector m_substituteKnotsU;
    KrxKnotVector m_modelledKnotsV;
    KrxKnotVector m_substituteKnotsV;
    KrxNurbsDiPar m_substituteSurface;
    const KrxNurbsDiPar* m_modelledSurface = nullptr;  // borrowed
    // The modelled surface when it may be written (the result of
    // ApplySurface, or a surface given to SetModelledSurface); borrowed.
    KrxNurbsDiPar* m_writableSurface = nullptr;
    KrxNurbsMonoForm m_substituteCurve;
    const KrxCurve* m_modelledCurve = nullptr;  // borrowed
    Krx3AxesArray m_netCopy;
    Krx3AxesArray m_modelledNet;
    Krx3AxesArray m_fitData;
    std::vector<double> m_work;
    std::vector<int> m_fixedRows;
    std::vector<double> m_samplesU;
    std::vector<double> m_samplesV;
    std::vector<double> m_basis;
    std::vector<double> m_basisD1;
    std::vector<double> m_basisD2;
    std::vector<double> m_basisD3;
    bool m_surfaceReady = false;
    bool m_curveReady = false;
};
