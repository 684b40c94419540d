// The implementation behind HevKrWireVertexOperations: it holds the body it
// was made for and finds the vertex of the body's wire nearest to a point.
// The vertices are the curve joints and the two ends of the body's oriented
// edge wire (edges split at their corners), so a corner inside one edge
// counts as a vertex as well as the joint between two edges.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "topology/HevKrTopBodyImpl.h"

class HevKrWireVertexOperationsImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrWireVertexOperationsImpl, HevKrBaseUnknown)

public:
    explicit HevKrWireVertexOperationsImpl(HevKrTopBodyImpl* object);
    ~HevKrWireVertexOperationsImpl() override;
    HevKrWireVertexOperationsImpl(const HevKrWireVertexOperationsImpl&) = delete;
    HevKrWireVertexOperationsImpl& operator=(const HevKrWireVertexOperationsImpl&) = delete;

    // The wire vertex nearest to the point into out; false, out untouched,
    // without a body, without a wire, or for a point that is not finite.
    // Of two vertices at the same distance the earlier along the wire wins.
    virtual bool Compute(const Krx3DPoint& point, Krx3DPoint& out) const;

    HevKrTopBodyImpl* GetObject() const { return m_object.Get(); }

private:
    HevKrRefPtr<HevKrTopBodyImpl> m_object;
    HevKrRefPtr<HevKrBaseUnknown> m_reserved;  // stays empty
};
