// The blend's supports after a build: trimmed back to the blend ("TrimBase"
// for support 1, "TrimBase2" for support 2), the referenced supports hidden
// while the trim applies, and the references the feature framework replaces
// by the trimmed supports.
#include "features/surface/RynBlendOperator.h"
#include "model/parameters/HevKrFeatureInput.h"

#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrTopBlendOperator.h"

namespace {

struct TrimsSettings {
    bool trim1 = false;
    bool trim2 = false;
    bool modifyReferences = false;
};

TrimsSettings TrimsRead(const HevKrParList* list) {
    TrimsSettings settings;
    if (list != nullptr) {
        settings.trim1 = list->GetBool(HevKrWString(u"TrimBase"));
        settings.trim2 = list->GetBool(HevKrWString(u"TrimBase2"));
        settings.modifyReferences = list->GetBool(HevKrWString(u"ModifyReferences"));
    }
    return settings;
}

// Whether hiding (or showing) the input's objects as asked would change the
// visibility of any of them: to hide, one of its references is visible; to
// show, one of the objects it hid (or lists to show again) is hidden. A
// support hidden by an earlier trim is so shown again once its trim is
// switched off.
bool TrimsNeedsVisibilityChange(const HevKrFeatureInput* input, bool hide) {
    if (input == nullptr) {
        return false;
    }
    HevKrBuildOperator::InfoList highlight;
    HevKrBuildOperator::InfoList unhighlight;
    input->GetHighlightInfos(highlight, unhighlight);
    if (hide) {
        for (const HevKrRefPtr<HevKrFeatureInfo>& info : input->GetFeatureInfos(false, false)) {
            if (info && info->IsVisible()) {
                return true;
            }
        }
        return false;
    }
    for (const HevKrBuildOperator::InfoList* list : {&highlight, &unhighlight}) {
        for (const HevKrRefPtr<HevKrFeatureInfo>& info : *list) {
            if (info && !info->IsVisible()) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool RynBlendOperator::PrepareTrim() {
    const HevKrParList* list = GetParameterList();
    const TrimsSettings settings = TrimsRead(list);
    // Trimmed supports that replace their objects in place hide nothing.
    if (HevKrFeatureInput* support1 = HevKrFindFeatureInput(list, u"Support1Input")) {
        if (TrimsNeedsVisibilityChange(support1, settings.trim1 && !settings.modifyReferences)) {
            return true;
        }
    }
    HevKrFeatureInput* support2 = HevKrFindFeatureInput(list, u"Support2Input");
    return support2 != nullptr && TrimsNeedsVisibilityChange(support2, settings.trim2 && !settings.modifyReferences);
}

void RynBlendOperator::ApplyTrim(int option) {
    const HevKrParList* list = GetParameterList();
    const TrimsSettings settings = TrimsRead(list);
    const bool hiding = option != 0 && !settings.modifyReferences;
    const struct {
        const char16_t* name;
        bool hide;
    } supports[] = {{u"Support1Input", hiding && settings.trim1}, {u"Support2Input", hiding && settings.trim2}};
    for (const auto& support : supports) {
        if (HevKrFeatureInput* input = HevKrFindFeatureInput(list, support.name)) {
            input->SetHighlighted(support.hide, false);
            ApplyInputVisibility(input);
        }
    }
}

void RynBlendOperator::GetSupportInputs(InfoList& references1, TopObjectList& objects1, InfoList& references2,
                                        TopObjectList& objects2) {
    HevKrRefPtr<HevKrTopObject> trimmed[2];
    if (m_topOperator) {
        m_topOperator->GetTrimmedSupports(trimmed[0], trimmed[1]);
    }
    const HevKrParList* list = GetParameterList();
    InfoList* references[2] = {&references1, &references2};
    TopObjectList* objects[2] = {&objects1, &objects2};
    const char16_t* names[2] = {u"Support1Input", u"Support2Input"};
    for (int side = 0; side < 2; ++side) {
        HevKrFeatureInput* input = HevKrFindFeatureInput(list, names[side]);
        if (input == nullptr) {
            continue;
        }
        const InfoList infos = input->GetFeatureInfos(false, false);
        references[side]->insert(references[side]->end(), infos.begin(), infos.end());
        // The trimmed support is one object made from all of the side's
        // support objects: it can take the place of a single object only.
        // With several, each would get the whole trimmed support and the
        // others' faces twice, so they stay as they are.
        if (infos.size() == 1) {
            objects[side]->push_back(trimmed[side]);
        }
    }
}

void RynBlendOperator::GetSupportInfos(InfoList& out) {
    out.clear();
    const HevKrParList* list = GetParameterList();
    for (const char16_t* name : {u"Support1Input", u"Support2Input"}) {
        if (const HevKrFeatureInput* input = HevKrFindFeatureInput(list, name)) {
            const InfoList infos = input->GetFeatureInfos(false, false);
            out.insert(out.end(), infos.begin(), infos.end());
        }
    }
}
