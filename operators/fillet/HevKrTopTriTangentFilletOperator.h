// The tri-tangent fillet shell: a fillet touching three surfaces, computed
// by its implementation object, whose result gives the ordinary fillet its
// first hold curve and its direction.
//
// The implementation is made through an installed maker. The implementation
// of this system answers without result; until it is installed a shell has
// no implementation, and every operation answers as for a missing one (no
// success, status -1, no result).
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx3DVector.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopObject.h"

class HevKrTopFilletOperator;

// What the shell asks of its implementation.
class HevKrTriTangentFilletImplementation : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTriTangentFilletImplementation, HevKrBaseUnknown)

public:
    ~HevKrTriTangentFilletImplementation() override = default;

    virtual void SetInputs(HevKrTopObject* first, int firstSide, HevKrTopObject* second, int secondSide,
                           HevKrTopObject* third, int thirdSide) = 0;
    virtual void SetJournal(HevKrJournal* journal) = 0;
    virtual bool Run() = 0;
    // 0 after a successful computation.
    virtual int GetStatus() const = 0;
    virtual void GetResult(HevKrRefPtr<HevKrTopObject>& out) const = 0;
};

using HevKrTriTangentFilletImplementationMaker = HevKrRefPtr<HevKrTriTangentFilletImplementation> (*)(HevKrConfig*);

// Installs the maker of the implementation (null: none); answers the one
// installed before.
HevKrTriTangentFilletImplementationMaker InstallTriTangentFilletImplementationMaker(
    HevKrTriTangentFilletImplementationMaker maker);

class HevKrTopTriTangentFilletOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopTriTangentFilletOperator, HevKrBaseUnknown)

public:
    explicit HevKrTopTriTangentFilletOperator(const HevKrRefPtr<HevKrConfig>& config);
    ~HevKrTopTriTangentFilletOperator() override;
    HevKrTopTriTangentFilletOperator(const HevKrTopTriTangentFilletOperator&) = delete;
    HevKrTopTriTangentFilletOperator& operator=(const HevKrTopTriTangentFilletOperator&) = delete;

    // The implementation's success; false without one.
    virtual bool Execute();

    void SetInput(const HevKrRefPtr<HevKrTopObject>& first, int firstSide, const HevKrRefPtr<HevKrTopObject>& second,
                  int secondSide, const HevKrRefPtr<HevKrTopObject>& third, int thirdSide);
    void SetJournal(const HevKrRefPtr<HevKrJournal>& journal);
    // -1 without an implementation.
    int GetStatus() const;
    // Nothing is written without an implementation.
    void GetResult(HevKrRefPtr<HevKrTopObject>& out) const;

    bool HasImplementation() const { return static_cast<bool>(m_implementation); }

private:
    HevKrRefPtr<HevKrTriTangentFilletImplementation> m_implementation;
};

// A new shell on the configuration.
HevKrRefPtr<HevKrTopTriTangentFilletOperator> CreateTopTriTangentFilletOperator(const HevKrRefPtr<HevKrConfig>& config);

// The inputs of a tri-tangent fillet as the fillet feature holds them.
struct HevKrTriTangentFilletInputs {
    HevKrRefPtr<HevKrTopObject> surface1;
    HevKrRefPtr<HevKrTopObject> surface2;
    HevKrRefPtr<HevKrTopObject> surface3;
    bool orientSurface1 = false;
    bool orientSurface2 = false;
    bool orientSurface3 = false;
    double approxTolerance = 0.01;
};

// The tri-tangent step of the fillet build. Runs only with all three
// surfaces and a journal (else false, nothing changed). Continuities other
// than 1 are both set to 1 first, with the warning
// "TriTangentFilletWrongContinuity". The result's first-loop edges whose
// middle lies within the approximation tolerance of surface 1 are joined
// into the hold curve; with a hold curve and a fillet operator, the hold
// curve goes to `holdCurve` and the result's normal into the operator's
// tri-tangent direction, and the answer is true. Otherwise
// "TriTangentFilletNotPossible" is posted and the fillet is not to be built.
bool RunTriTangentFillet(const HevKrRefPtr<HevKrConfig>& config, const HevKrRefPtr<HevKrJournal>& journal,
                         const HevKrTriTangentFilletInputs& inputs, int& continuity1, int& continuity2,
                         HevKrTopFilletOperator* filletOperator, HevKrRefPtr<HevKrTopObject>& holdCurve);
