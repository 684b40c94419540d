// Whether the part being worked on is shown under a transformation, and the
// mapping through it. In this system none is ever set: IsIdentity answers
// true and handles are placed in world coordinates unchanged.
#pragma once

#include <memory>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DAxis.h"
#include "kernel/primitives/KrxMatPlane.h"

class HevKrCurrentPartTransfoImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrCurrentPartTransfoImpl, HevKrBaseUnknown)
    // Both frames are the world frame.
    HevKrCurrentPartTransfoImpl() = default;
    ~HevKrCurrentPartTransfoImpl() override = default;

    // The part's frame and the frame it is shown in; the mapping takes
    // coordinates in the first to the same coordinates in the second.
    Krx3DAxis m_from;
    Krx3DAxis m_to;
};

class HevKrCurrentPartTransfo : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrCurrentPartTransfo, HevKrBaseUnknown)
    ~HevKrCurrentPartTransfo() override;

    // The process-wide facade, made on first use with a new implementation.
    static HevKrCurrentPartTransfo& Instance();
    // Puts a new implementation (world frames) into the facade, making the
    // facade when needed; the one replaced is deleted.
    static void Reset();

    bool IsIdentity() const { return true; }
    Krx3DAxis GetAxis() const { return m_impl->m_to; }
    Krx3DAxis TransformAxis(const Krx3DAxis& axis) const;
    Krx3DPoint TransformPoint(const Krx3DPoint& point) const;
    Krx3DVector TransformVector(const Krx3DVector& vector) const;
    KrxMatPlane TransformPlane(const KrxMatPlane& plane) const;

    const HevKrCurrentPartTransfoImpl* GetImplementation() const { return m_impl.get(); }

private:
    HevKrCurrentPartTransfo();
    std::unique_ptr<HevKrCurrentPartTransfoImpl> m_impl;
};
