/*
 * Checks what a fillet run leaves behind, first in the feature manager's single definition, then
 * through the explorer dialog driven without a window. The explorer check wires operator,
 * parameter list, control, dialog model and presenter together, then acts like a user: it stores a
 * value, posts the change and reads the lists that result. Faults are collected as text in the
 * report, and a check returns early only when the next step would have nothing to work on. The
 * dialog part takes any object and parent names, so it is not tied to the fillet.
 */
#include "testing/e2e/checks/E2eFeatureChecks.h"

#include <algorithm>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "features/other/RynFeatureManagerOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/controllers/RynUIFeatureManagerCtrl.h"
#include "interaction/tools/HevKrUiDlgBase.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrBuildOperator.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrLayer.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/document/rhinoSdk.h"

namespace orvane_e2e {

HevKrFeatureDefinition* E2eOnlyDefinition()
{
    const auto& definitions = HevKrFeatureManager::Instance().GetDefinitions();
    if (definitions.size() != 1) return nullptr;
    return definitions.begin()->Get();
}

const CRhinoObject* E2eFilletObject()
{
    HevKrFeatureDefinition* d = E2eOnlyDefinition();
    if (!d || !d->GetResult()) return nullptr;
    return d->GetResult()->GetObject();
}

void E2eCheckDefinition(double radius, E2eReport& report, const std::string& when)
{
    const auto& definitions = HevKrFeatureManager::Instance().GetDefinitions();
    report.Check(definitions.size() == 1, when + ": " + std::to_string(definitions.size()) + " definitions");
    HevKrFeatureDefinition* d = E2eOnlyDefinition();
    if (!d) return;
    report.Check(d->GetTypeName() == HevKrWString(u"HevKrXFillet"), when + ": not a HevKrXFillet");
    report.Check(d->GetStatus() == 0, when + ": status " + std::to_string(d->GetStatus()));
    HevKrParList* list = d->GetParameterList();
    report.Check(list != nullptr, when + ": no parameters");
    if (list) {
        const double stored = list->GetDouble(HevKrWString(u"Radius"));
        // Exact equality: the radius must come back as the same double that was given, not merely
        // a close one.
        report.Check(stored == radius, when + ": Radius " + std::to_string(stored));
    }
    HevKrFeatureDefinition::InfoList inputs;
    d->GetInputInfos(inputs, false);
    // A set, so an input listed twice counts once and the fault text comes out in sorted order.
    std::set<std::string> named;
    for (const auto& info : inputs) {
        const CRhinoObject* o = info ? info->GetObject() : nullptr;
        // Inputs without an object are passed over. The check asks only that floor and post are
        // present, so further inputs cause no fault, though their names show up in the text if it
        // fails.
        if (!o) continue;
        const ON_COMPONENT_INDEX ci = info->GetComponentIndexValue();
        named.insert(o->Attributes().Name().ToUtf8() + " " + std::to_string(static_cast<int>(ci.m_type)) + " " +
                     std::to_string(ci.m_index));
    }
    // A face is component type 3 (ON_COMPONENT_INDEX::brep_face); a whole
    // one-face object (no component) names the same face.
    const bool floorIn = named.count("Floor 3 0") || named.count("Floor 0 -1");
    const bool postIn = named.count("Post 3 0") || named.count("Post 0 -1");
    std::string all;
    for (const std::string& n : named) all += "[" + n + "]";
    report.Check(floorIn && postIn, when + ": inputs " + all);
}

void E2eCheckExplorer(E2eReport& report)
{
    const CRhinoObject* fillet = E2eFilletObject();
    report.Check(fillet != nullptr, "the explorer: no fillet");
    if (!fillet) return;
    E2eCheckExplorerLists(*fillet, {"Floor", "Post"}, "fillet", report);
}

void E2eCheckExplorerLists(const CRhinoObject& object, const std::vector<std::string>& parentNames,
                           const std::string& what, E2eReport& report)
{
    const CRhinoObject* fillet = &object;
    // The operator creates the list and gets it back, and the control is built on the same list,
    // so a value set through the dialog's group can reach the operator whose lists are read below.
    auto op = HevKrMakeRef<RynFeatureManagerOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    // Rows count from 0, so -1 names none of them until the object's layer is chosen further down.
    list->SetInt(HevKrWString(u"ExplicitLayer"), -1);
    auto dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorFeatureManager"), HevKrWString(u"Features"), false);
    auto control = HevKrMakeRef<RynUIFeatureManagerCtrl>(list.Get());
    dialog->SetController(HevKrRefPtr<HevKrUIControl>(control.Get()));
    dialog->SetParameterGroup(control->GetParameterList());
    control->SetMessageGroup(HevKrString("ZorFeatureManagerDlgWnd"));
    auto presenter = HevKrMakeRef<HevKrUiDlgBase>(dialog->GetElements());
    // The headless part is installed before the dialog gets the presenter and finishes its setup,
    // so the presenter is complete by the time the dialog uses it.
    HevKrUiDlgHeadless::Install(*presenter);
    dialog->SetPresenter(presenter);
    dialog->FinishSetup();
    // Disconnected on every way out: the run goes on with the document after
    // the check, and a dialog model left connected would go on hearing it.
    struct Disconnect {
        // Locals are destroyed in reverse order, so this guard disconnects the model while
        // `dialog` still holds it. Declared before `dialog`, it could not refer to it.
        HevKrUIDialogModel& model;
        ~Disconnect() { model.Disconnect(); }
    } disconnect{*dialog};
    control->SetBuildOperator(HevKrRefPtr<HevKrBuildOperator>(op.Get()));
    HevKrRefPtr<HevKrParUI> group(control->GetParameterList().Get());
    // Posted without a parameter, where `press` names one. The operator's layer list is read only
    // after this call.
    group->PostUIChange(nullptr, 0, 0, 1, false);
    // Posts the change of one parameter. The value must be stored before the call, as both uses
    // below do. A missing parameter answers false, which those uses ignore, so it shows only
    // through the list checks that follow.
    auto press = [&group](const char16_t* name) {
        HevKrRefPtr<HevKrParBase> parameter = group->FindParameter(HevKrWString(name));
        if (parameter) group->PostUIChange(parameter.Get(), 0, 0, 0, false);
        return static_cast<bool>(parameter);
    };
    auto texts = [&group](const char16_t* name) {
        std::vector<std::string> out;
        auto* value = dynamic_cast<HevKrParUIValue*>(group->FindParameter(HevKrWString(name)).Get());
        if (!value) return out;
        for (const HevKrWString& t : value->GetWStrings()) {
            // Building the string from data and length gives a terminated copy, which the
            // conversion through c_str() needs.
            out.push_back(ON_wString(std::u16string(t.GetData(), t.GetLength()).c_str()).ToUtf8());
        }
        return out;
    };
    // The fillet's layer chosen in the layer tree.
    const int layerIndex = fillet->Attributes().m_layer_index;
    int layerRow = -1;
    for (size_t row = 0; row < op->GetLayerList().size(); ++row) {
        const auto& layer = op->GetLayerList()[row].layer;
        if (layer && layer->GetIndex() == layerIndex) layerRow = static_cast<int>(row);
    }
    // Row 0 is refused as well as -1: a match there is reported as a missing layer and ends the
    // check.
    report.Check(layerRow > 0, "the explorer lists no row for the " + what + "'s layer");
    if (layerRow <= 0) return;
    group->SetInt(HevKrWString(u"ExplicitLayer"), layerRow);
    press(u"ExplicitLayer");
    // Its objects: the fillet's result among them, by its name.
    int filletRow = -1;
    for (size_t row = 0; row < op->GetObjectList().size(); ++row) {
        const auto& entry = op->GetObjectList()[row];
        if (entry.object && entry.object->GetObject() == fillet) filletRow = static_cast<int>(row);
    }
    // Listed by its name (an unnamed object by its kind).
    const std::vector<std::string> names = texts(u"ObjectNameList");
    const std::string own = fillet->Attributes().Name().ToUtf8();
    // Object list and name list are read by the same row number, so the row found in one must lie
    // inside the other. With row 2 and only two names the object counts as not listed.
    const bool listed = filletRow >= 0 && filletRow < static_cast<int>(names.size()) &&
                        (own.empty() ? !names[static_cast<size_t>(filletRow)].empty()
                                     : names[static_cast<size_t>(filletRow)] == own);
    report.Check(listed, "the explorer does not list the " + what + " on its layer");
    // A wrong name alone does not stop here; the parents are still checked as long as the row is
    // known.
    if (filletRow < 0) return;
    // Chosen, its parents are the floor and the post.
    auto* selection = dynamic_cast<HevKrParUIValue*>(group->FindParameter(HevKrWString(u"ObjectSelectionList")).Get());
    report.Check(selection != nullptr, "the explorer has no object selection");
    if (!selection) return;
    selection->SetInts(std::vector<std::int32_t>{filletRow});
    press(u"ObjectSelectionList");
    std::string parents;
    std::vector<bool> found(parentNames.size(), false);
    for (const std::string& name : texts(u"ParentNameList")) {
        parents += "[" + name + "]";
        // rfind at position 0 tests the start of the text only. One row can satisfy several names:
        // "Post1" answers both "Post" and "Post1".
        for (size_t i = 0; i < parentNames.size(); ++i) found[i] = found[i] || name.rfind(parentNames[i], 0) == 0;
    }
    report.Check(std::find(found.begin(), found.end(), false) == found.end(),
                 "the " + what + "'s parents in the explorer: " + parents);
}

}  // namespace orvane_e2e
