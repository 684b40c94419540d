// Keeps an edited NURBS surface or curve inside a parameter list, so that it
// is stored and restored with the operator's other parameters, together with
// the editing state of the control-net tools (fixed points, fixed rows or
// ends, the current point, the modelling type).
//
// The stored control points are Cartesian triples (pairs in parameter space
// for a curve on a surface); the stored format has no room for weights. A
// rational surface or curve is therefore refused by the writers (false,
// nothing written, the geometry unchanged) instead of losing its weights, and
// a list whose rational flag is set is refused by the readers.
//
// Geometry readers and writers answer false, with a message in
// GetLastError(), for missing keys, counts that disagree with the knot
// vectors, and non-finite numbers; they never leave a half-written list.
#pragma once

#include <string>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"

class HevKrParNurbsDiParAccess : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrParNurbsDiParAccess, HevKrBaseUnknown)

    // The list may be the "NurbsSurface" list or any list that contains it.
    explicit HevKrParNurbsDiParAccess(const HevKrRefPtr<HevKrParList>& list);
    ~HevKrParNurbsDiParAccess() override;

    // out receives a new surface built from the stored keys; on failure out
    // is left as it was.
    bool GetSurface(HevKrRefPtr<KrxNurbsDiPar>& out);
    // With applyPointMode and modelling type 1 the surface's net is first
    // replaced by its points at the Greville parameters (the surface changes).
    bool SetSurface(KrxNurbsDiPar& surface, bool applyPointMode);
    bool SetSurface(const HevKrRefPtr<KrxNurbsDiPar>& surface, bool applyPointMode);

    void GetControlPoint(int index, Krx3DPoint& point) const;
    void GetCurrentPosition(int& i, int& j) const;
    void SetCurrentPosition(int i, int j);
    bool GetExtrapolationMode() const;
    void SetExtrapolationMode(bool mode);
    void GetFixSelection(std::vector<bool>& flags) const;
    void SetFixSelection(const std::vector<bool>& flags);
    int CountFixedPoints() const;
    int GetFixRow(int index) const;
    void SetFixRow(int index, int value);
    int GetModellingType() const;
    // 0 for a missing key.
    void GetSimulatedOrders(int& orderU, int& orderV) const;
    void SetSimulatedOrders(int orderU, int orderV);
    int GetTopCADId() const;

    const std::string& GetLastError() const { return m_error; }

private:
    HevKrRefPtr<HevKrParValue> Find(const char16_t* key) const;
    bool Fail(const std::string& message);

    HevKrRefPtr<HevKrParList> m_list;
    std::string m_error;
};

class HevKrParCurveAccess : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrParCurveAccess, HevKrBaseUnknown)

    explicit HevKrParCurveAccess(const HevKrRefPtr<HevKrParList>& list);
    ~HevKrParCurveAccess() override;

    // By "CurveType" (missing reads as 1): 1 a NURBS curve, 2 a curve on the
    // attached surface. An unknown type leaves the cell as it was (false).
    bool GetCurve(HevKrRefPtr<KrxCurve>& out);
    bool GetNurbsCurve(HevKrRefPtr<KrxCurve>& out);
    // The cell is emptied first; it receives a curve only when a support
    // surface is attached (or given by the template, which then becomes the
    // attached surface). False when nothing was made.
    bool GetCurveOnSurface(HevKrRefPtr<KrxCurve>& out, const KrxNurbsPCurve* templateCurve = nullptr);

    bool SetCurve(const HevKrRefPtr<KrxCurve>& curve, bool markModified);
    bool SetNurbsCurve(KrxNurbsMonoForm& curve, bool markModified, bool applyPointMode);
    // The write of an edit step: the curve's point mode (control points
    // replaced by the curve points at the stored parametrisation) is applied
    // at the drag start only, so the steps of one drag do not drift.
    bool WriteNurbsCurve(KrxNurbsMonoForm& curve, bool markModified, bool dragStart) {
        return SetNurbsCurve(curve, markModified, dragStart);
    }
    bool SetCurveOnSurface(const KrxNurbsPCurve& curve, bool markModified);

    // Chord-length parameters of the points over [start, end]; all zero when
    // the points coincide.
    void SetParametrization(double start, double end, const std::vector<Krx3DPoint>& points);
    void GetParametrization(std::vector<double>& out) const;

    int GetCurrentPosition() const;
    void SetCurrentPosition(int position);
    void GetFixSelection(std::vector<bool>& flags) const;
    void SetFixSelection(const std::vector<bool>& flags);
    int GetFixEnd(int index) const;
    void SetFixEnd(int index, int value);
    int GetModellingType() const;
    int GetSimulatedOrder() const;
    void SetSimulatedOrder(int order);
    int GetTopCADId() const;

    const std::string& GetLastError() const { return m_error; }

private:
    HevKrRefPtr<HevKrParValue> Find(const char16_t* key) const;
    bool Fail(const std::string& message);
    // The curve of the stored keys with the given coordinate count per point.
    bool BuildMonoForm(int dimension, HevKrRefPtr<KrxNurbsMonoForm>& out);
    bool WriteMonoForm(const KrxNurbsMonoForm& curve, int numbersPerPoint, bool markModified, int curveType);

    HevKrRefPtr<HevKrParList> m_list;
    std::string m_error;
};
