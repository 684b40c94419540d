// The computation behind the tri-tangent fillet shell: the fillet that rolls
// a ball of varying radius along three supports at once, touching each on its
// oriented side (the full round of a rib: both walls and the top).
//
// The run traces the one-parameter family of balls (centre and radius, one
// foot point on each support) from a start ball found by a search over the
// faces, both ways, until a foot point leaves its face or the ball shrinks to
// nothing. The result is one face whose sections are the arcs of the balls'
// characteristic circles, from the contact on the first input over the
// contact on the third to the contact on the second; its first loop is the
// contact curve on the first input, an end arc, the contact curve on the
// second input and the other end arc. The side results are the contact
// curves on the first two inputs with their start points and tangents.
//
// No start ball, a trace that fails, a contact curve shorter than the
// distance tolerance or a fit that misses it: status -1 and no result.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "operators/fillet/HevKrTopTriTangentFilletOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopObject.h"

#include <vector>

class HevKrTopFace;
class KrxNurbsDiPar;

// One ball of the traced family: centre, radius and the foot points on the
// three supports (in input order).
struct HevKrTriTangentBall {
    Krx3DPoint centre;
    double radius = 0.0;
    Krx3DPoint feet[3];
};

class HevKrTopTriTangentFilletOperatorImpl : public HevKrTriTangentFilletImplementation {
    HEVKR_DECLARE_CLASS(HevKrTopTriTangentFilletOperatorImpl, HevKrTriTangentFilletImplementation)

public:
    explicit HevKrTopTriTangentFilletOperatorImpl(HevKrConfig* config);
    ~HevKrTopTriTangentFilletOperatorImpl() override;
    HevKrTopTriTangentFilletOperatorImpl(const HevKrTopTriTangentFilletOperatorImpl&) = delete;
    HevKrTopTriTangentFilletOperatorImpl& operator=(const HevKrTopTriTangentFilletOperatorImpl&) = delete;

    // Sides are +1 (the ball lies on the side the face normal points to) or
    // -1 (the other side); anything else is refused by the run.
    void SetInputs(HevKrTopObject* first, int firstSide, HevKrTopObject* second, int secondSide,
                   HevKrTopObject* third, int thirdSide) override;
    void SetJournal(HevKrJournal* journal) override;
    // Stored only: the bytes go to flags 1, 3, 2 and 4, the ints to option
    // ints 1 and 2.
    void SetOptions(bool flag1, int value1, bool flag3, bool flag2, int value2, bool flag4, double value);
    void SetModes(int first, int second);
    // Distance tolerance of the fit and of the contact curves (positive and
    // finite, else kept).
    void SetDistanceTolerance(double tolerance);

    bool Run() override;
    int GetStatus() const override { return m_status; }
    // The fillet body (referenced); nothing written without one.
    void GetResult(HevKrRefPtr<HevKrTopObject>& out) const override;
    // The contact curves on the first two inputs (curve bodies), their start
    // points and unit start tangents; every output optional.
    void GetSideResults(HevKrRefPtr<HevKrTopObject>* firstSide, HevKrRefPtr<HevKrTopObject>* secondSide,
                        Krx3DPoint* firstPoint, Krx3DVector* firstVector, Krx3DPoint* secondPoint,
                        Krx3DVector* secondVector) const;

    // The balls of the last successful trace, in trace order.
    const std::vector<HevKrTriTangentBall>& GetBalls() const { return m_balls; }
    double GetDistanceTolerance() const { return m_firstTolerance; }

private:
    void ClearResults();

    HevKrRefPtr<HevKrConfig> m_config;
    HevKrRefPtr<HevKrJournal> m_journal;
    HevKrRefPtr<HevKrTopObject> m_inputs[3];
    HevKrRefPtr<HevKrTopObject> m_result;
    HevKrRefPtr<HevKrTopObject> m_firstSideResult;
    HevKrRefPtr<HevKrTopObject> m_secondSideResult;
    Krx3DPoint m_firstPoint;
    Krx3DPoint m_secondPoint;
    Krx3DVector m_firstVector;
    Krx3DVector m_secondVector;
    int m_sides[3] = {1, 1, 1};
    int m_modes[2] = {0, 0};
    int m_status = -1;
    double m_firstTolerance = 0.01;
    double m_angleTolerance = 0.00872664626;
    double m_secondTolerance = 0.01;
    bool m_optionFlags[4] = {true, true, false, false};
    int m_optionInts[2] = {0, 0};
    double m_optionValue = 1.0;
    std::vector<HevKrTriTangentBall> m_balls;
};

// The maker the shell's installer takes.
HevKrRefPtr<HevKrTriTangentFilletImplementation> MakeTopTriTangentFilletOperatorImpl(HevKrConfig* config);

// Installs this implementation's maker, so that every tri-tangent shell made
// afterwards computes (the plug-in does so at load).
void HevKrInstallTriTangentFilletImplementation();
