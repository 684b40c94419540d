/*
 * Finds the body implementation behind a wire body handle at construction and forwards each
 * nearest-vertex query to an implementation object built on it. Both holders are always allocated,
 * so a failed construction shows only as an empty one.
 */
#include "operators/base/HevKrWireVertexOperations.h"

#include "operators/profile/HevKrWireVertexOperationsImpl.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFactory.h"

HevKrWireVertexOperations::HevKrWireVertexOperations(const HevKrRefPtr<HevKrTopObject>& wireBody)
    : m_impl(new HevKrRefPtr<HevKrWireVertexOperationsImpl>()), m_factory(new HevKrRefPtr<HevKrTopFactory>()) {
    if (!wireBody) {
        return;
    }
    *m_factory = GetTopFactoryFor(wireBody.Get());
    if (!*m_factory) {
        return;
    }
    HevKrRefPtr<HevKrTopObjectImpl> impl = GetTopObjectImpl(m_factory->Get(), wireBody.Get());
    // Guards the static_cast; an object of another kind leaves m_impl empty and Compute answers
    // false.
    if (impl && impl->IsA(HevKrTopBodyImpl::StaticTypeDescriptor())) {
        *m_impl = HevKrMakeRef<HevKrWireVertexOperationsImpl>(static_cast<HevKrTopBodyImpl*>(impl.Get()));
    }
}

HevKrWireVertexOperations::~HevKrWireVertexOperations() {
    m_impl->Reset();
    delete m_impl;
    m_factory->Reset();
    delete m_factory;
}

bool HevKrWireVertexOperations::Compute(const Krx3DPoint& point, Krx3DPoint& out) const {
    return *m_impl ? (*m_impl)->Compute(point, out) : false;
}
