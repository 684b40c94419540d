#include "model/features/HevKrDatumOperator.h"

#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrGeoFeature.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrTmpDataRefresh.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

HevKrDatumOperator::HevKrDatumOperator() = default;

HevKrDatumOperator::~HevKrDatumOperator() { m_modifiedDatums.clear(); }

void HevKrDatumOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) { out.Reset(); }

int HevKrDatumOperator::Execute(int /*mode*/) {
    if (!CanExecute()) {
        return 0;
    }
    HevKrRefPtr<HevKrTopFactory>& factory = HevKrTopFactory::Instance();
    HevKrRefPtr<HevKrTopBody> body = factory ? factory->CreateEmptyBody(true) : HevKrRefPtr<HevKrTopBody>();
    if (!body) {
        return 3;
    }
    SetResult(HevKrRefPtr<HevKrTopObject>(body));
    return 0;
}

int HevKrDatumOperator::ExecuteInMode2() { return 0; }

bool HevKrDatumOperator::HasRequiredInputs() { return true; }

bool HevKrDatumOperator::IsDatum() const { return true; }

bool HevKrDatumOperator::CanExecute() { return m_enabled && m_datumState != 0; }

HevKrRefPtr<HevKrFeatureInfo> HevKrDatumOperator::CreateFreeform(const HevKrRefPtr<HevKrTopObject>& topology) {
    if (!topology) {
        return nullptr;
    }
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    HevKrRefPtr<HevKrFeatureInfo> reference;
    if (!document || !document->SaveResult(topology.Get(), reference, 0, u"Create Freeform") || !reference) {
        return nullptr;
    }
    HevKrModificationList records;
    records.emplace_back(1, HevKrRefPtr<HevKrFeatureInfo>(), reference);
    RecordModifications(records);
    return reference;
}

void HevKrDatumOperator::CreateFreeform(HevKrRefPtr<HevKrFeatureInfo>& out, const HevKrRefPtr<HevKrTopObject>& object,
                                        bool /*withoutUndo*/) {
    out = CreateFreeform(object);
}

int HevKrDatumOperator::CheckBuildMode(int /*mode*/) { return 0; }

void HevKrDatumOperator::SetDatumState(int state) {
    m_datumState = state;
    if (state != 0) {
        m_enabled = true;
    }
}

void HevKrDatumOperator::UpdateQuickAnalysis(bool /*first*/, bool /*second*/) { HevKrRefreshTmpData(); }

int HevKrDatumOperator::ComputeDatums(int /*mode*/) { return 0; }

void HevKrDatumOperator::GetModifiedDatums(DatumList& /*out*/) {}

void HevKrDatumOperator::OnDatumHook() {}

void HevKrDatumOperator::RecordModifications(const HevKrModificationList& records) {
    RecordModifications(records, ShapeList());
}

void HevKrDatumOperator::RecordModifications(const HevKrModificationList& records, const ShapeList& earlierShapes) {
    auto earlierShapeOf = [&earlierShapes](const HevKrRefPtr<HevKrFeatureInfo>& object) {
        HevKrRefPtr<HevKrTopObject> shape;
        if (object->MakeTopObject(shape) && shape) {
            return shape;
        }
        for (const auto& entry : earlierShapes) {
            if (entry.first && (entry.first == object || entry.first->IsSameObject(object.Get()))) {
                return entry.second;
            }
        }
        return HevKrRefPtr<HevKrTopObject>();
    };
    for (const HevKrModificationInfo& record : records) {
        const HevKrRefPtr<HevKrFeatureInfo>& oldInfo = record.GetOld();
        const HevKrRefPtr<HevKrFeatureInfo>& newInfo = record.GetNew();
        if (record.GetKind() == 1) {
            if (!newInfo) {
                continue;
            }
            auto datum = HevKrMakeRef<HevKrModifiedDatum>();
            datum->m_result = newInfo;
            m_modifiedDatums.push_back(datum);
        } else if (record.GetKind() == 3) {
            if (!oldInfo || !newInfo) {
                continue;
            }
            HevKrModifiedDatum* existing = nullptr;
            for (const auto& datum : m_modifiedDatums) {
                if (datum && datum->m_result &&
                    (datum->m_result == oldInfo || datum->m_result->IsSameObject(oldInfo.Get()))) {
                    existing = datum.Get();
                    break;
                }
            }
            if (existing != nullptr) {
                // The datum follows its object; the topology it had before
                // the command stays the one to restore.
                existing->m_result = newInfo;
                continue;
            }
            // A datum without earlier topology is deleted when the command is
            // cancelled: an object whose earlier shape cannot be taken is
            // left as it is rather than recorded as one the command made.
            HevKrRefPtr<HevKrTopObject> before = earlierShapeOf(oldInfo);
            if (!before) {
                continue;
            }
            auto datum = HevKrMakeRef<HevKrModifiedDatum>();
            datum->m_result = newInfo;
            datum->m_topologyBefore = HevKrRefPtr<HevKrBaseUnknown>(before.Get());
            m_modifiedDatums.push_back(datum);
        }
    }
}

void HevKrDatumOperator::GetFreeforms(DatumList& out) const {
    if (&out == &m_modifiedDatums) {
        return;
    }
    out.insert(out.end(), m_modifiedDatums.begin(), m_modifiedDatums.end());
}

bool HevKrDatumOperator::DeleteFreeform(const HevKrRefPtr<HevKrFeatureInfo>& reference) {
    if (!reference) {
        return false;
    }
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    HevKrRefPtr<HevKrFeatureInfo> cell = reference;
    return document && document->SaveResult(nullptr, cell, 0, u"Delete Freeform");
}
