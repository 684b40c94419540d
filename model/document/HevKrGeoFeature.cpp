/*
 * Forwards a datum handle's flag, reference and attach calls to the implementation object it
 * holds, and tests references for denoting a plane or a point. Handles made from the same
 * implementation share its flag; a handle holding none reads the flag as false and drops what is
 * set or attached. The reference getters take the answer into a separate cell and filter it by
 * kind, while the two static tests judge the given reference alone and need no handle.
 */
#include "model/document/HevKrGeoFeature.h"

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrFeatureInfo.h"
#include "topology/HevKrTopObject.h"

void HevKrGeoFeatureImpl::GetPlaneReference(HevKrRefPtr<HevKrFeatureInfo>& cell) const {
    if (!cell) {
        cell = HevKrMakeRef<HevKrFeatureInfo>();
    }
}

void HevKrGeoFeatureImpl::GetPointReference(HevKrRefPtr<HevKrFeatureInfo>& cell) const {
    if (!cell) {
        cell = HevKrMakeRef<HevKrFeatureInfo>();
    }
}

void HevKrGeoFeatureImpl::AttachPlane(const HevKrFeatureInfo&, const HevKrParValue*) {}

void HevKrGeoFeatureImpl::AttachPoint(const HevKrFeatureInfo&) {}

HevKrGeoFeature::HevKrGeoFeature() : m_impl(HevKrMakeRef<HevKrGeoFeatureImpl>()) {}

HevKrGeoFeature::HevKrGeoFeature(const HevKrRefPtr<HevKrBaseUnknown>& object) : HevKrGeoFeature(object.Get()) {}

// An object of another kind leaves m_impl null, so the methods that call through it test it first.
HevKrGeoFeature::HevKrGeoFeature(HevKrBaseUnknown* object) {
    if (HevKrIsA<HevKrGeoFeatureImpl>(object)) {
        m_impl = static_cast<HevKrGeoFeatureImpl*>(object);
    }
}

HevKrGeoFeature::~HevKrGeoFeature() = default;

void HevKrGeoFeature::GetGeoImpl(HevKrRefPtr<HevKrGeoFeatureImpl>& cell) const { cell = m_impl; }

bool HevKrGeoFeature::GetFlag() const { return m_impl && m_impl->GetFlag(); }

void HevKrGeoFeature::SetFlag(bool flag) {
    if (m_impl) {
        m_impl->SetFlag(flag);
    }
}

namespace {

// The host side answers into a cell of its own; only a reference of the
// wanted kind would reach the caller.
template <class Ask, class Fits>
void AskReference(const HevKrGeoFeatureImpl* impl, HevKrRefPtr<HevKrFeatureInfo>& cell, Ask ask, Fits fits) {
    if (impl == nullptr) {
        return;
    }
    // This cell starts null, so the implementation puts a newly made reference in it; asking with
    // the caller's own cell could leave an empty reference there.
    HevKrRefPtr<HevKrFeatureInfo> answer;
    ask(answer);
    if (answer && answer->IsValid() && fits(*answer)) {
        cell = answer;
    }
}

}  // namespace

void HevKrGeoFeature::GetPlaneReference(HevKrRefPtr<HevKrFeatureInfo>& cell) const {
    const HevKrGeoFeatureImpl* impl = m_impl.Get();
    AskReference(
        impl, cell, [impl](HevKrRefPtr<HevKrFeatureInfo>& c) { impl->GetPlaneReference(c); },
        [](const HevKrFeatureInfo& r) { return r.IsPlane(); });
}

void HevKrGeoFeature::GetPointReference(HevKrRefPtr<HevKrFeatureInfo>& cell) const {
    const HevKrGeoFeatureImpl* impl = m_impl.Get();
    AskReference(
        impl, cell, [impl](HevKrRefPtr<HevKrFeatureInfo>& c) { impl->GetPointReference(c); },
        [](const HevKrFeatureInfo& r) { return r.IsPoint(); });
}

void HevKrGeoFeature::GetReference(HevKrRefPtr<HevKrFeatureInfo>& cell) const {
    HevKrRefPtr<HevKrFeatureInfo> found;
    // The search runs on a null local, not on the caller's cell: a reference left in there from
    // before would pass for a plane answer and keep the point from being asked for.
    GetPlaneReference(found);
    if (!found) {
        GetPointReference(found);
    }
    if (found) {
        cell = found;
    }
}

void HevKrGeoFeature::SetOrigin(const HevKrParValue*) {}

void HevKrGeoFeature::AttachReference(const HevKrFeatureInfo* reference, const HevKrParValue* value) {
    if (m_impl && reference != nullptr) {
        m_impl->AttachPlane(*reference, value);
    }
}

void HevKrGeoFeature::AttachReference(const HevKrFeatureInfo* reference) {
    if (m_impl && reference != nullptr) {
        m_impl->AttachPoint(*reference);
    }
}

bool HevKrGeoFeature::IsDatumPlane(const HevKrFeatureInfo* reference, KrxMatPlane* plane) {
    // The null test has to come first since the others read through the pointer; serial number 0
    // rules out an object that is in no document.
    if (reference == nullptr || !reference->IsValid() || reference->IsDeleted() ||
        reference->GetRuntimeSerialNumberOrZero() == 0) {
        return false;
    }
    // Reading into a local keeps the caller's plane unchanged when the object turns out not to
    // give one.
    KrxMatPlane read;
    if (!reference->GetPlane(read)) {
        return false;
    }
    if (plane != nullptr) {
        *plane = read;
    }
    return true;
}

bool HevKrGeoFeature::IsDatumPoint(const HevKrFeatureInfo* reference, Krx3DPoint* point) {
    if (reference == nullptr || !reference->IsValid() || reference->IsDeleted() ||
        reference->GetRuntimeSerialNumberOrZero() == 0) {
        return false;
    }
    Krx3DPoint read;
    if (!reference->GetPoint(read)) {
        return false;
    }
    // Null is allowed here: the caller then gets only the yes or no.
    if (point != nullptr) {
        *point = read;
    }
    return true;
}

HevKrModifiedDatum::HevKrModifiedDatum() = default;

HevKrModifiedDatum::~HevKrModifiedDatum() = default;
