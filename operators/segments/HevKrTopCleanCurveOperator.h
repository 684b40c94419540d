// The curve cleaning operator: a shell over its implementation object, to
// which the fillet operator hands its input edge chain before computing the
// fillet. The implementation cleans nothing, so the run never gives a
// result and the caller keeps its chain; callers judge by the result only.
#pragma once

#include <memory>

#include "framework/HevKrConfig.h"
#include "operators/base/HevKrTopOperator.h"
#include "topology/HevKrJournal.h"

class HevKrTopCleanCurveOperatorImpl;

class HevKrTopCleanCurveOperator : public HevKrTopOperator {
    HEVKR_DECLARE_CLASS(HevKrTopCleanCurveOperator, HevKrTopOperator)

public:
    explicit HevKrTopCleanCurveOperator(HevKrConfig* config);
    ~HevKrTopCleanCurveOperator() override;
    HevKrTopCleanCurveOperator(const HevKrTopCleanCurveOperator&) = delete;
    HevKrTopCleanCurveOperator& operator=(const HevKrTopCleanCurveOperator&) = delete;

    // Runs the implementation when there is one; false in every case.
    bool Execute() override;
    // Asks the implementation, which writes nothing: `result` stays as it was.
    void GetResult(HevKrRefPtr<HevKrTopObject>& result) override;

    // Forwarded to the implementation when there is one.
    virtual void SetInput(HevKrTopObject* object, HevKrJournal* journal);
    virtual void SetSecondTolerance(double value);
    virtual void SetMode(int mode);
    virtual void SetTolerance(double value);
    virtual void ReservedOperation1();
    virtual void ReservedOperation2();
    virtual void ReservedOperation3();
    virtual void ReservedOperation4();

    // The implementation (null when it could not be made).
    HevKrTopCleanCurveOperatorImpl* GetImplementation() const;

private:
    std::unique_ptr<HevKrRefPtr<HevKrTopCleanCurveOperatorImpl>> m_implementation;
    HevKrRefPtr<HevKrConfig> m_config;
};

// Makes the operator on the configuration into `result` (releasing what it
// held) and returns it.
HevKrRefPtr<HevKrTopCleanCurveOperator>& CreateTopCleanCurveOperator(HevKrRefPtr<HevKrTopCleanCurveOperator>& result,
                                                                     HevKrConfig* config);

// The hand-over of an edge chain for cleaning, as the fillet operator drives
// it: the cleaned chain's object when the cleaner gave one, else null (and
// the caller keeps its chain). Nothing happens for a missing chain.
HevKrRefPtr<HevKrTopObject> CleanEdgeChain(HevKrConfig* config, HevKrTopObject* chain, HevKrJournal* journal,
                                           double tolerance);
