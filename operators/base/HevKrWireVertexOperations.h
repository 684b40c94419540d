// Operations on a wire body and a point, made over the body's
// implementation: the one operation is the vertex of the wire (a curve
// joint or an end) nearest to a point. The profile feature uses it to put a
// coupling point onto a corner of its profile.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "topology/HevKrTopObject.h"

class HevKrTopFactory;
class HevKrWireVertexOperationsImpl;

class HevKrWireVertexOperations : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrWireVertexOperations, HevKrBaseUnknown)

public:
    // The implementation is made only for a body (an object whose
    // implementation is a body implementation); otherwise the shell has none.
    explicit HevKrWireVertexOperations(const HevKrRefPtr<HevKrTopObject>& wireBody);
    ~HevKrWireVertexOperations() override;
    HevKrWireVertexOperations(const HevKrWireVertexOperations&) = delete;
    HevKrWireVertexOperations& operator=(const HevKrWireVertexOperations&) = delete;

    // The wire vertex nearest to the point into out; false, out untouched,
    // without an implementation or when it finds none.
    bool Compute(const Krx3DPoint& point, Krx3DPoint& out) const;

    bool HasImplementation() const { return bool(*m_impl); }

private:
    HevKrRefPtr<HevKrWireVertexOperationsImpl>* m_impl;
    HevKrRefPtr<HevKrTopFactory>* m_factory;
};
