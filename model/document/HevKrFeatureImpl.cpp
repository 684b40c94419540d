#include "model/document/HevKrFeatureImpl.h"

#include "framework/HevKrParList.h"
#include "model/document/HevKrPartDocumentImpl.h"
#include "model/document/HevKrMessageFile.h"
#include "topology/HevKrTopObject.h"

HevKrFeatureImpl::HevKrFeatureImpl() = default;

HevKrFeatureImpl::HevKrFeatureImpl(const HevKrFeatureInfoImpl* result) {
    // A host that names features would report the feature's name through
    // the reference; this one names none, so the name stays empty and the
    // feature gets no part document.
    (void)result;
}

HevKrFeatureImpl::HevKrFeatureImpl(const HevKrWString& name, HevKrPartDocumentImpl* partDocument, bool /*flag*/)
    : m_name(name), m_partDocument(partDocument) {}

HevKrFeatureImpl::~HevKrFeatureImpl() = default;

bool HevKrFeatureImpl::GetPartDocument(HevKrRefPtr<HevKrPartDocumentImpl>& cell) const {
    if (!m_partDocument) {
        return false;
    }
    cell = m_partDocument;
    return true;
}

bool HevKrFeatureImpl::HasPartDocument() const { return static_cast<bool>(m_partDocument); }

bool HevKrFeatureImpl::IsValid() const { return m_partDocument && m_partDocument->GetDocument() != nullptr; }

bool HevKrFeatureImpl::PrepareBuild(const HevKrParList* /*list*/, HevKrRefPtr<HevKrJournal>& journal) {
    journal = HevKrMakeRef<HevKrJournal>();
    return false;
}

bool HevKrFeatureImpl::CreateResult(const HevKrTopObject* body, ImplList& list) {
    if (list.empty() || !list.front()) {
        if (list.empty()) {
            list.emplace_back(HevKrMakeRef<HevKrFeatureInfoImpl>());
        } else {
            list.front() = HevKrMakeRef<HevKrFeatureInfoImpl>();
        }
    }
    if (!m_partDocument) {
        return false;
    }
    HevKrRefPtr<HevKrFeatureInfoImpl> added = HevKrMakeRef<HevKrFeatureInfoImpl>();
    if (!m_partDocument->AddBrepResult(added.Get(), body)) {
        return false;
    }
    // The first reference now denotes the whole new object.
    list.front()->SetObject(added->GetObject(), &ON_COMPONENT_INDEX::UnsetComponentIndex);
    return true;
}

bool HevKrFeatureImpl::WriteResult(const HevKrTopObject* body, bool /*disassemble*/, int /*bezierMode*/,
                                   ImplList& list) {
    // A missing body would make the save delete the previous object.
    if (body == nullptr || !IsValid()) {
        return false;
    }
    HevKrFeatureInfoImpl* previous = list.empty() ? nullptr : list.front().Get();
    // New results are named as the part document names them.
    HevKrWString surfacePrefix;
    HevKrWString curvePrefix;
    GetNlsText("HevKrFeatureNLS", "SurfacePrefix", surfacePrefix);
    GetNlsText("HevKrFeatureNLS", "CurvePrefix", curvePrefix);
    HevKrRefPtr<HevKrFeatureInfoImpl> written;
    if (!m_partDocument->SaveResult(body, previous, written, false, surfacePrefix, curvePrefix) || !written) {
        return false;
    }
    if (previous == nullptr) {
        if (list.empty()) {
            list.emplace_back(written);
        } else {
            list.front() = written;
        }
    } else {
        // The first reference is shared with the items that hold it: it now
        // denotes the written object.
        *previous = *written;
    }
    m_collected.push_back(list.front());
    return true;
}

bool HevKrFeatureImpl::WriteDatum(const HevKrTopObject* body, bool /*disassemble*/, int /*bezierMode*/) {
    ImplList list;
    if (!CreateResult(body, list)) {
        return false;
    }
    m_collected.push_back(list.front());
    return true;
}

void HevKrFeatureImpl::MarkConfiguration(HevKrParList* list) {
    if (list != nullptr) {
        list->SetInt(HevKrWString(u"FeatureConfigKey"), 1);
    }
}

void HevKrFeatureImpl::BeginUpdatePass() {
    m_collected.clear();
    m_passRunning = true;
}
