/*
 * Flattens a tree of parameters into one byte string, so that comparing two states is a plain
 * string comparison. Add writes a parameter's name and kind, then a tag letter and a body that
 * depend on its class, and calls itself for the elements of arrays and lists. Strings and
 * sequences are preceded by their length or count, which keeps neighbouring values from running
 * together. The first parameter of an unknown class clears m_complete, and Add then writes nothing
 * more until Clear is called.
 */
#include "interaction/commands/HevKrBuildStateKey.h"

#include <cstring>
#include <vector>

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "framework/HevKrString.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"

template <class T>
void HevKrBuildStateKey::Put(const T& value) {
    // Copies the value as it lies in memory, so T must be a plain value without padding, and a
    // pointer counts by its address. Keys are therefore comparable only within one run of the
    // program. Doubles compare by their bits: 0.0 and -0.0 give different keys.
    const char* bytes = reinterpret_cast<const char*>(&value);
    m_bytes.append(bytes, sizeof(T));
}

void HevKrBuildStateKey::PutText(const char16_t* text, size_t length) {
    // The length goes first, counted in characters and not bytes. Thus "ab" followed by "c" is
    // stored as 2 ab 1 c, and "a" followed by "bc" as 1 a 2 bc.
    Put(length);
    if (length > 0 && text != nullptr) {
        m_bytes.append(reinterpret_cast<const char*>(text), length * sizeof(char16_t));
    }
}

// The reference as the build resolves it: the object by its run-time serial
// (a new one after every edit of the object) and the component.
void HevKrBuildStateKey::PutInfo(const HevKrFeatureInfo* info) {
    if (info == nullptr) {
        // A missing reference is recorded rather than skipped, so the item's record still shows
        // that there was none.
        Put(-1);
        return;
    }
    Put(info->GetRuntimeSerialNumberOrZero());
    const ON_COMPONENT_INDEX ci = info->GetComponentIndexValue();
    Put(static_cast<int>(ci.m_type));
    Put(ci.m_index);
}

void HevKrBuildStateKey::Add(const HevKrParBase* parameter) {
    if (!m_complete) {
        return;
    }
    if (parameter == nullptr) {
        Put('0');
        return;
    }
    const HevKrWString& name = parameter->GetName();
    PutText(name.GetData(), static_cast<size_t>(name.GetLength()));
    Put(parameter->GetKind());

    // The classes are tried in this order and the first match decides the layout, so a new branch
    // must not come before a more specific one.
    if (const auto* input = dynamic_cast<const HevKrFeatureInput*>(parameter)) {
        Put('I');
        Put(input->GetBRepAccessCount());
        for (const HevKrRefPtr<HevKrBRepAccess>& item : input->GetItems()) {
            if (!item) {
                // An empty slot gets a mark of its own, so the items after it keep their position
                // in the key.
                Put('0');
                continue;
            }
            PutInfo(item->GetFeatureInfo());
            PutInfo(item->GetReplacementInfo());
            Put(item->GetHash());
            // The path counts by its address, so a different path object changes the key even if
            // it reads the same.
            Put(static_cast<const void*>(item->GetPath()));
            const std::pair<Krx3DPoint, bool> pick = item->GetOptionalPickPoint();
            // The flag is always written, the three coordinates only with a real pick; leftover
            // numbers of an item without a pick cannot alter the key.
            Put(pick.second);
            if (pick.second) {
                Put(pick.first[0]);
                Put(pick.first[1]);
                Put(pick.first[2]);
            }
            const std::vector<double>& coordinates = item->GetCoordinateValues();
            Put(coordinates.size());
            for (double c : coordinates) {
                Put(c);
            }
        }
        return;
    }
    if (const auto* value = dynamic_cast<const HevKrParValue*>(parameter)) {
        const HevKrParValueStorage& storage = value->GetStorage();
        Put('V');
        // The index of the stored type separates equal values of different types, such as the
        // integer 1 and the double 1.0. If no branch below matches, it stands alone for the value.
        Put(storage.GetIndex());
        if (const bool* b = storage.GetIfBool()) {
            Put(*b);
        } else if (const std::int32_t* i = storage.GetIfInt()) {
            Put(*i);
        } else if (void* const* p = storage.GetIfPointer()) {
            Put(*p);
        } else if (const double* d = storage.GetIfDouble()) {
            Put(*d);
        } else if (const HevKrString* s = storage.GetIfString()) {
            Put(s->GetLength());
            m_bytes.append(s->GetData() != nullptr ? s->GetData() : "", static_cast<size_t>(s->GetLength()));
        } else if (const HevKrWString* w = storage.GetIfWString()) {
            PutText(w->GetData(), static_cast<size_t>(w->GetLength()));
        } else if (const std::vector<std::int32_t>* is = storage.GetIfInts()) {
            Put(is->size());
            for (std::int32_t v : *is) Put(v);
        } else if (const std::vector<double>* ds = storage.GetIfDoubles()) {
            Put(ds->size());
            for (double v : *ds) Put(v);
        } else if (const std::vector<HevKrWString>* ws = storage.GetIfWStrings()) {
            Put(ws->size());
            for (const HevKrWString& v : *ws) PutText(v.GetData(), static_cast<size_t>(v.GetLength()));
        } else if (const std::vector<std::string>* ss = storage.GetIfStdStrings()) {
            Put(ss->size());
            for (const std::string& v : *ss) {
                Put(v.size());
                m_bytes.append(v);
            }
        }
        return;
    }
    if (const auto* array = dynamic_cast<const HevKrParArray*>(parameter)) {
        Put('A');
        const int count = array->GetCount();
        Put(count);
        for (int i = 0; i < count && m_complete; ++i) {
            // A fresh reference for each round: an index that yields no element reaches Add as
            // null and is recorded as such, instead of repeating the previous element.
            HevKrRefPtr<HevKrParBase> element;
            array->GetElementParameter(i, element);
            Add(element.Get());
        }
        return;
    }
    if (const auto* list = dynamic_cast<const HevKrParList*>(parameter)) {
        Put('L');
        const int count = list->GetChildCount();
        Put(count);
        for (int i = 0; i < count && m_complete; ++i) {
            Add(list->GetChildAt(i));
        }
        // Closes the list, so a list with children a and b reads L, 2, a, b, l, and what follows
        // belongs to the parent.
        Put('l');
        return;
    }
    // A kind the key does not know: it cannot tell whether it changed.
    m_complete = false;
}
