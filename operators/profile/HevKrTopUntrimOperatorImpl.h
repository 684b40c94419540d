// The implementation behind the untrim operator. This system has no untrim:
// every operation answers empty and the callers keep their trimmed faces.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "topology/HevKrTopObject.h"

class HevKrTopUntrimOperatorImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopUntrimOperatorImpl, HevKrBaseUnknown)

public:
    HevKrTopUntrimOperatorImpl() = default;
    ~HevKrTopUntrimOperatorImpl() override = default;

    virtual bool Run() { return false; }

    // Each hands out an empty reference (what `out` held is released).
    void UntrimFace(HevKrTopObject* input, HevKrRefPtr<HevKrTopObject>& out);
    void UntrimFaceApproximated(HevKrRefPtr<HevKrTopObject>& out);
    bool UntrimGeometric(HevKrTopObject* input);
    void GetResult(HevKrRefPtr<HevKrTopObject>& out) const;

private:
    // Never filled.
    HevKrRefPtr<HevKrTopObject> m_face;
    HevKrRefPtr<HevKrTopObject> m_result;
};
