// Test doubles shared by the parameter tests: an event recorder, a parent
// that records the notifications of its children, a value that counts its
// change-hook calls, and an array reduced to one element list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"

namespace ParTest {

// Listens to one publisher for every event and records what arrived.
class Recorder : public HevKrEventSubscriber {
public:
    struct Entry {
        std::string name;
        const HevKrParUIValue* value = nullptr;  // UI value events
        bool flag = false;                       // ValueChanged / ParModify flag
        int index = 0;                           // ParModify index
    };

    explicit Recorder(HevKrEventSubscriber* publisher) {
        publisher->AddListenerEvent(this, HevKrEvent());
    }
    ~Recorder() override = default;

    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        Entry entry;
        entry.name.assign(event.GetTypeDescriptor()->name, event.GetTypeDescriptor()->length);
        if (auto* ui = dynamic_cast<HevKrEventParUIValue::UIValueEventBase*>(&event)) {
            entry.value = ui->value;
            entry.flag = ui->flag;
        }
        if (auto* modify = dynamic_cast<HevKrParModifyEvent*>(&event)) {
            entry.flag = modify->flag;
            entry.index = modify->index;
        }
        entries.push_back(entry);
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Entry& e : entries) {
            names.push_back(e.name);
        }
        return names;
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const Entry& e : entries) {
            n += e.name == name ? 1 : 0;
        }
        return n;
    }
    void Clear() { entries.clear(); }

    std::vector<Entry> entries;
};

// A list that records what its children report.
class ParentSpy : public HevKrParList {
public:
    struct Call {
        HevKrParBase* child;
        int firstId;
        int elementIndex;
        bool removal;
    };

    ParentSpy() : HevKrParList(u"Spy", 3) {}
    void OnChildChanged(HevKrParBase* child, int firstId, int elementIndex, bool removal) override {
        calls.push_back({child, firstId, elementIndex, removal});
        HevKrParList::OnChildChanged(child, firstId, elementIndex, removal);
    }

    std::vector<Call> calls;
};

// A plain value that records the tags of its change-hook calls.
class HookValue : public HevKrParValue {
public:
    HookValue(const char16_t* name, int kind) : HevKrParValue(HevKrWString(name), kind) {}
    void OnValueChanged(std::uint8_t tag) override { tags.push_back(tag); }

    std::vector<std::uint8_t> tags;
};

// Stands in for the parameter array of the layer above: recognised by its
// class name, reduced to one element list that is also its current element;
// it answers its own name and id itself and counts the name searches.
class ElementArray : public HevKrParBase, public HevKrParArraySearch {
    HEVKR_DECLARE_CLASS_NAMED(ElementArray, HevKrParBase, "HevKrParArray")
    explicit ElementArray(const char16_t* name)
        : HevKrParBase(name, static_cast<int>(std::char_traits<char16_t>::length(name)), HevKrParKindArray, 0, true),
          element(HevKrMakeRef<HevKrParList>(u"Element", 7)) {
        element->SetParent(this);
        element->SetElementIndex(0);
    }

    void FindParameter(const HevKrWString& name, HevKrRefPtr<HevKrParBase>& out, int index) override {
        ++searches;
        if (index == -1 && name == GetName()) {
            out = this;
            return;
        }
        element->FindParameter(name, out, index);
    }
    void FindById(int firstId, HevKrRefPtr<HevKrParBase>& out, int index) override {
        if (firstId == GetFirstId()) {
            out = this;
            return;
        }
        element->FindById(firstId, out, index);
    }
    HevKrParBase* GetCurrentElement() const override { return element.Get(); }
    bool HasChangedParameters() const override { return element->HasChangedParameters(); }

    void Invalidate() override {}
    void PublishModify() override {}
    void PublishAttributeChanges() override {}
    void PublishDynamicAttributeChanges() override {}
    void PublishSyncModified() override {}
    bool IsModified() const override { return false; }
    bool HasAttributeChanges() const override { return false; }
    bool HasDynamicAttributeChanges() const override { return false; }
    void CopyValueFrom(const HevKrParBase*, bool) override {}
    void ClearModified() override {}
    void ClearAttributeChanges() override {}
    bool IsChanged() const override { return false; }
    void Clone(HevKrRefPtr<HevKrParBase>& out, std::uint16_t) const override { CreateClone(out, false); }
    void CreateClone(HevKrRefPtr<HevKrParBase>& out, bool) const override {
        auto copy = HevKrMakeRef<ElementArray>(u"");
        copy->SetName(GetName());
        copy->CopyAttributesFrom(this);
        out = copy;
    }

    HevKrRefPtr<HevKrParList> element;
    int searches = 0;
};

}  // namespace ParTest
