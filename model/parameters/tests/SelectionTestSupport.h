// Helpers shared by the tests of dialog selection inputs and of the request
// that coordinates them.
#pragma once

#include "framework/HevKrGlobalOptions.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace SelectionTest {

// A selection input for feature inputs with the given name.
inline HevKrRefPtr<HevKrParUISelInfo> MakeInput(const char16_t* name = u"Faces") {
    return HevKrMakeRef<HevKrParUISelInfo>(HevKrWString(name), HevKrParKindFeatureInput, true);
}

// An empty dialog list the inputs are added to.
inline HevKrRefPtr<HevKrParUI> MakeDialog() {
    const HevKrWString name(u"Dialog");
    return HevKrMakeRef<HevKrParUI>(name.GetData(), name.GetLength());
}

// Sets a bool global option for a scope and puts it back.
class BoolOptionScope {
public:
    BoolOptionScope(const char16_t* key, bool value)
        : m_option(HevKrGlobalOptions::Instance()->GetOption(HevKrWString(key))) {
        if (m_option) {
            m_old = m_option->GetBool();
            m_option->SetBool(value);
        }
    }
    ~BoolOptionScope() {
        if (m_option) {
            m_option->SetBool(m_old);
        }
    }
    BoolOptionScope(const BoolOptionScope&) = delete;
    BoolOptionScope& operator=(const BoolOptionScope&) = delete;
    bool Exists() const { return static_cast<bool>(m_option); }

private:
    HevKrRefPtr<HevKrParUIValue> m_option;
    bool m_old = false;
};

}  // namespace SelectionTest
