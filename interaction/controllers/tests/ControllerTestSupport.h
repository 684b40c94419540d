// What the controller tests over a stand-in document share: the keys held
// down while a dialog change arrives, the messages the user is shown, the
// repository's English messages, a surface added as a document object, and
// a controller of any class that counts its undo steps, a control-point
// controller that counts its undo steps, and the modelling operator with its
// parameter list.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "features/surface/RynModelingCmdOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "interaction/controllers/RynUIModelingCmdCtrl.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/zh_input.h"
#include "platform/win/win_api.h"
#include "topology/HevKrONConversions.h"

namespace controller_test {

// A controller of the class that counts the undo steps it marks, and of
// them those marked while its group offered OK and those marked while it
// did not (a step is to be marked only while OK is offered).
template <class Control>
class StepCounting : public Control {
public:
    using Control::Control;
    void MarkUndoStep(const char* key) override {
        ++steps;
        HevKrParUI* group = this->GetParameterList().Get();
        if (group != nullptr) {
            if (group->okEnabled) {
                ++stepsWhileOk;
            } else {
                ++stepsWithoutOk;
            }
        }
        Control::MarkUndoStep(key);
    }
    int steps = 0;
    int stepsWhileOk = 0;
    int stepsWithoutOk = 0;
};

// Shift and Ctrl held down as given while it lives, both released after.
class HeldKeys {
public:
    HeldKeys(bool shift, bool ctrl) {
        zh::SetKeyDown(0x10, shift);
        zh::SetKeyDown(0x11, ctrl);
    }
    ~HeldKeys() {
        zh::SetKeyDown(0x10, false);
        zh::SetKeyDown(0x11, false);
    }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;
};

// The messages of at least kind 3 the user is shown or that wait to be
// shown.
class ShownMessages : public HevKrEventSubscriber {
public:
    void On(HevKrErrorMessageEvent& event, HevKrEventSender&, int) {
        for (const auto& m : event.GetMessages()) {
            shown.push_back(m);
        }
    }
    std::vector<HevKrRefPtr<HevKrErrorMessage>> All() const {
        std::vector<HevKrRefPtr<HevKrErrorMessage>> all = shown;
        HevKrErrorMsgHandler::Instance()->CollectMessages(3, all);
        return all;
    }
    void Clear() {
        shown.clear();
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    std::vector<HevKrRefPtr<HevKrErrorMessage>> shown;
};

// The repository's English messages. The test runner names this folder's
// data; __FILE__ may be relative to the build folder (compiler caches
// rewrite it), so it is only the fallback.
inline std::filesystem::path EnglishMessages() {
    const char* data = std::getenv("ORVANE_TEST_DATA");
    const std::filesystem::path tests =
        data != nullptr ? std::filesystem::path(data).parent_path() : std::filesystem::path(__FILE__).parent_path();
    return tests / ".." / ".." / ".." / "Resources" / "NlsFiles" / "english";
}

// A fresh modelling operator working on the parameter list it makes. Fatal
// failure when it makes none (callers wrap the call in
// ASSERT_NO_FATAL_FAILURE).
inline void MakeModelingOperator(HevKrRefPtr<RynModelingCmdOperator>& op, HevKrRefPtr<HevKrParList>& list) {
    op = HevKrMakeRef<RynModelingCmdOperator>();
    op->CreateParameterList(list);
    ASSERT_TRUE(list);
    op->SetParameterList(list);
}

// The surface as a one-face brep object of the document; null when the
// surface has no host form.
inline CRhinoObject* AddSurfaceObject(CRhinoDoc& doc, const HevKrRefPtr<KrxNurbsDiPar>& surface) {
    ON_Brep brep;
    GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(surface.Get());
    if (host.object == nullptr) {
        return nullptr;
    }
    brep.NewFace(*host.object);
    return doc.AddBrepObject(brep);
}

// The control-point controller with a count of the undo steps it marks.
class CountingModelingCtrl : public RynUIModelingCmdCtrl {
public:
    using RynUIModelingCmdCtrl::RynUIModelingCmdCtrl;
    void MarkUndoStep(const char* key) override {
        ++steps;
        RynUIModelingCmdCtrl::MarkUndoStep(key);
    }
    int steps = 0;
};

}  // namespace controller_test
