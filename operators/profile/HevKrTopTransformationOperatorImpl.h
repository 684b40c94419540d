// The implementation behind HevKrTopTransformationOperator: a copy of one
// body's geometry (a brep, a NURBS curve, a mesh or a point) moved from a
// source plane onto a target plane and, when scaling is on, scaled
// uniformly about the target plane's origin. The input is never changed.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "topology/HevKrJournalImpl.h"
#include "topology/HevKrTopBodyImpl.h"

class HevKrTopTransformationOperatorImpl : public HevKrBaseUnknown {
public:
    HevKrTopTransformationOperatorImpl(const KrxMatPlane& source, const KrxMatPlane& target, bool scale,
                                       double scaleFactor, HevKrTopBodyImpl* input, HevKrJournalImpl* journal);
    ~HevKrTopTransformationOperatorImpl() override;
    HevKrTopTransformationOperatorImpl(const HevKrTopTransformationOperatorImpl&) = delete;
    HevKrTopTransformationOperatorImpl& operator=(const HevKrTopTransformationOperatorImpl&) = delete;

    // Makes the transformed copy the result (replacing an earlier one).
    // False, the result left as it was, without an input, for an object of
    // another kind (a curve that is not a NURBS curve among them), for
    // planes that are not planes, and for a scale factor (with scaling on)
    // that is zero or not finite or that leaves the copy invalid: such a
    // copy would be a collapsed or not-a-number body.
    virtual bool Run();
    // The result with a reference added; nothing before a successful run.
    void GetResult(HevKrRefPtr<HevKrTopBodyImpl>& out) const;

private:
    HevKrRefPtr<HevKrTopBodyImpl> m_input;
    HevKrRefPtr<HevKrTopBodyImpl> m_result;
    HevKrRefPtr<HevKrJournalImpl> m_journal;  // kept; the run does not use it
    KrxMatPlane m_source;
    KrxMatPlane m_target;
    bool m_scale = false;
    double m_scaleFactor = 1.0;
};
