// The implementation behind the curve cleaning operator. This system cleans
// no curve: the run reports failure and no result is ever written, so the
// callers keep the curves they had. The tolerances are only stored.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopObject.h"

class HevKrTopCleanCurveOperatorImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopCleanCurveOperatorImpl, HevKrBaseUnknown)

public:
    explicit HevKrTopCleanCurveOperatorImpl(HevKrConfig* config);
    ~HevKrTopCleanCurveOperatorImpl() override = default;

    virtual void SetInputData(HevKrTopObject* /*object*/, HevKrJournal* /*journal*/) {}
    virtual void SetSecondTolerance(double value) { m_secondTolerance = value; }
    virtual void SetMode(int /*mode*/) {}
    virtual void SetTolerance(double value) { m_tolerance = value; }
    virtual void ReservedOperation1() {}
    virtual void ReservedOperation2() {}
    virtual void ReservedOperation3() {}
    virtual void ReservedOperation4() {}
    virtual bool Run() { return false; }

    // Writes nothing: the caller's reference stays as it was.
    void GetResult(HevKrRefPtr<HevKrTopObject>& /*out*/) const {}

    double GetTolerance() const { return m_tolerance; }
    double GetSecondTolerance() const { return m_secondTolerance; }

private:
    HevKrRefPtr<HevKrConfig> m_config;
    // Result cells, never filled.
    HevKrRefPtr<HevKrTopObject> m_results[5];
    double m_tolerance = 0.1;
    double m_secondTolerance = 0.4;
    int m_setting = 1;
};

// Makes the implementation for the object; the caller receives its only
// reference.
HevKrRefPtr<HevKrTopCleanCurveOperatorImpl> MakeTopCleanCurveOperatorImpl(HevKrConfig* config);

// Point pairs between two objects are not computed here: false, and the list
// stays as it was.
bool ObjectPairPoints(std::vector<Krx3DPoint>& points, HevKrTopObject* first, HevKrTopObject* second);
