// Moves a body from one frame to another and optionally scales it about the
// target frame's origin: a shell over the transformation implementation,
// which works on a copy of the body's geometry (brep, NURBS curve, mesh or
// point).
#pragma once

#include "kernel/primitives/KrxMatPlane.h"
#include "operators/base/HevKrTopOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopObject.h"

class HevKrTopFactory;
class HevKrTopTransformationOperatorImpl;

class HevKrTopTransformationOperator : public HevKrTopOperator {
    HEVKR_DECLARE_CLASS(HevKrTopTransformationOperator, HevKrTopOperator)

public:
    // Without a body (or one whose implementation is no body
    // implementation) the shell has no implementation. The journal may be
    // null.
    HevKrTopTransformationOperator(const KrxMatPlane& source, const KrxMatPlane& target, const bool& scale,
                                   const double& scaleFactor, const HevKrRefPtr<HevKrTopObject>& body,
                                   const HevKrRefPtr<HevKrJournal>& journal);
    ~HevKrTopTransformationOperator() override;
    HevKrTopTransformationOperator(const HevKrTopTransformationOperator&) = delete;
    HevKrTopTransformationOperator& operator=(const HevKrTopTransformationOperator&) = delete;

    // Runs the implementation; false without one.
    bool Execute() override;
    // The transformed body in a new handle; the handle is left as it was
    // when there is none.
    void GetResult(HevKrRefPtr<HevKrTopObject>& result) override;

    bool HasImplementation() const { return bool(*m_impl); }

private:
    HevKrRefPtr<HevKrTopTransformationOperatorImpl>* m_impl;
    HevKrRefPtr<HevKrTopFactory>* m_factory;
};
