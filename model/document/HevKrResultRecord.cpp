#include "model/document/HevKrResultRecord.h"

#include "framework/HevKrParList.h"
#include "model/features/HevKrBuildOperator.h"

#include <algorithm>

HevKrRefPtr<HevKrParList> HevKrResultRecord::Copy(const HevKrParList* list) {
    if (list == nullptr) {
        return HevKrRefPtr<HevKrParList>();
    }
    HevKrRefPtr<HevKrParBase> copy;
    list->CreateClone(copy, false);
    if (!copy || !HevKrIsA<HevKrParList>(copy.Get())) {
        return HevKrRefPtr<HevKrParList>();
    }
    return HevKrRefPtr<HevKrParList>(static_cast<HevKrParList*>(copy.Get()));
}

void HevKrResultRecord::Clear() {
    m_entries.clear();
    m_pending.Reset();
    m_list.Reset();
    m_intermediate = false;
}

void HevKrResultRecord::Start(HevKrParList* list) {
    m_entries.clear();
    m_pending.Reset();
    m_list = HevKrRefPtr<HevKrParList>(list);
    m_entries.push_back({Copy(list), {}});
}

void HevKrResultRecord::StartWith(HevKrParList* list) { Start(list); }

void HevKrResultRecord::Reset(int resultSerial) {
    m_entries.clear();
    if (resultSerial > 0) {
        m_entries.push_back({HevKrRefPtr<HevKrParList>(), {resultSerial}});
    }
}

void HevKrResultRecord::SetSerials(const std::vector<int>& serials) {
    if (m_entries.empty()) {
        m_entries.push_back({HevKrRefPtr<HevKrParList>(), {}});
    }
    m_entries.back().serials = serials;
}

void HevKrResultRecord::AddEntry(const std::vector<int>& serials, HevKrParList* list) {
    if (list != nullptr) {
        m_list = HevKrRefPtr<HevKrParList>(list);
    }
    m_entries.push_back({TakeSnapshot(list), serials});
}

int HevKrResultRecord::FindEntry(int serial) const {
    if (serial <= 0) {
        return -1;
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const std::vector<int>& s = m_entries[i].serials;
        if (std::find(s.begin(), s.end(), serial) != s.end()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool HevKrResultRecord::AddSerial(int serial, HevKrParList* list) {
    if (serial <= 0) {
        return false;
    }
    if (list != nullptr) {
        m_list = HevKrRefPtr<HevKrParList>(list);
    }
    const int at = FindEntry(serial);
    if (at >= 0) {
        m_entries[static_cast<std::size_t>(at)].snapshot = TakeSnapshot(list);
        return false;
    }
    m_entries.push_back({TakeSnapshot(list), {serial}});
    return true;
}

bool HevKrResultRecord::Contains(int serial) const { return FindEntry(serial) >= 0; }

void HevKrResultRecord::Snapshot() {
    if (m_intermediate || !m_list) {
        return;
    }
    // The parameters as the build left them, for the result it is about to
    // record; an entry that holds no result yet (the start) takes them too.
    m_pending = Copy(m_list.Get());
    if (!m_entries.empty() && m_entries.back().serials.empty()) {
        m_entries.back().snapshot = Copy(m_list.Get());
    }
}

HevKrRefPtr<HevKrParList> HevKrResultRecord::TakeSnapshot(HevKrParList* list) {
    if (m_pending) {
        HevKrRefPtr<HevKrParList> taken = m_pending;
        m_pending.Reset();
        return taken;
    }
    return Copy(list);
}

bool HevKrResultRecord::GiveBack(const Entry& entry, HevKrBuildOperator* op) {
    if (op == nullptr || !entry.snapshot) {
        return false;
    }
    HevKrParList* list = op->GetParameterList();
    if (list == nullptr) {
        return false;
    }
    list->AssignFrom(entry.snapshot.Get());
    return true;
}

bool HevKrResultRecord::RestoreInitial(int serial, HevKrBuildOperator* op) {
    if (FindEntry(serial) < 0) {
        return false;
    }
    for (const Entry& entry : m_entries) {
        if (entry.snapshot) {
            return GiveBack(entry, op);
        }
    }
    return false;
}

bool HevKrResultRecord::RestoreFor(int oldSerial, int newSerial, HevKrBuildOperator* op) {
    // The object now in the document was built from the parameters of the
    // entry holding its serial; a new serial the record does not know takes
    // the place of the old one in the old one's entry.
    int at = FindEntry(newSerial);
    if (at < 0) {
        at = FindEntry(oldSerial);
        if (at < 0) {
            return false;
        }
        if (newSerial > 0) {
            for (int& s : m_entries[static_cast<std::size_t>(at)].serials) {
                if (s == oldSerial) {
                    s = newSerial;
                }
            }
        }
    }
    return GiveBack(m_entries[static_cast<std::size_t>(at)], op);
}
