/*
 * Turns rows of a dialog's element table into 3D tools. For each row the class name picks a
 * branch, which reads its options out of the free-form settings text and its parameter names out
 * of the bound values. Small text helpers do the parsing and fall back to defaults where a word is
 * absent. A finished tool is added to the root list, and those accepted are also returned to the
 * caller.
 */
#include "interaction/dialogs/RynDialogTools.h"

#include <cstdlib>
#include <cstring>

#include "interaction/tools/HevKrUI3DActionTool.h"
#include "interaction/tools/HevKrUI3DPlaneTool.h"
#include "interaction/tools/HevKrUI3DSelectionTool.h"
#include "interaction/tools/HevKrUI3DTensionTool.h"

namespace {

// The number after a word of the settings ("size 10.0"), or the fallback.
double NumberAfter(const char* settings, const char* word, double fallback) {
    // Finds the first occurrence anywhere in the text, so the word should carry its trailing
    // space, as in "size ".
    const char* at = std::strstr(settings, word);
    if (at == nullptr) {
        return fallback;
    }
    // The fallback covers a missing word, not a missing number: "size 12.5" gives 12.5, but "size
    // x" gives 0.
    return std::strtod(at + std::strlen(word), nullptr);
}

// A plain, case-sensitive substring test without word boundaries.
bool Has(const char* settings, const char* word) { return std::strstr(settings, word) != nullptr; }

// The text after "label " up to the end or a semicolon.
std::string LabelOf(const char* settings) {
    const char* at = std::strstr(settings, "label ");
    if (at == nullptr) {
        return std::string();
    }
    // Skips the six characters of "label ", so "label Move; size 8" gives "Move".
    at += 6;
    const char* end = std::strchr(at, ';');
    return end != nullptr ? std::string(at, end) : std::string(at);
}

// "options t, a, s, h": text flag, arrow mode, arrow size, highlighted.
bool OptionsOf(const char* settings, double values[4]) {
    const char* at = std::strstr(settings, "options ");
    if (at == nullptr) {
        return false;
    }
    const char* p = at + 8;
    for (int i = 0; i < 4; ++i) {
        char* next = nullptr;
        // Each number is stored as soon as it is read. When the text runs out early the answer is
        // false, but the values already read stay changed and the others keep what the caller put
        // there.
        values[i] = std::strtod(p, &next);
        if (next == p) {
            return false;
        }
        p = next;
        while (*p == ',' || *p == ' ') {
            ++p;
        }
    }
    return true;
}

// A row may bind fewer values than its tool takes; the missing ones become empty names instead of
// an access past the end.
HevKrWString Bound(const RynBuilderElement& row, size_t index) {
    return index < row.boundValues.size() ? HevKrWString(row.boundValues[index]) : HevKrWString();
}

}  // namespace

// The result follows the order of the rows but can be shorter, so an index into it need not match
// the row's index.
std::vector<HevKrRefPtr<HevKrUIBase>> RynMakeDialogTools(HevKrUIList& root,
                                                         const std::vector<RynBuilderElement>& elements,
                                                         const std::string& messageTable) {
    std::vector<HevKrRefPtr<HevKrUIBase>> made;
    const HevKrString table(messageTable.c_str());
    for (const RynBuilderElement& row : elements) {
        const std::string cls = row.elementClass;
        // A null pointer becomes an empty text, because the helpers pass it straight to strstr.
        const char* settings = row.settings != nullptr ? row.settings : "";
        // Stays null for a class without a branch and for a tension tool marked "no parent"; the
        // checks at the end of the loop then skip the row.
        HevKrRefPtr<HevKrUIBase> tool;
        if (cls == "HevKrUI3DActionTool") {
            // Defaults taken from single words, in the order text flag, arrow mode, size,
            // highlighted.
            double options[4] = {0.0, Has(settings, "arrow shown") ? 1.0 : 0.0, NumberAfter(settings, "size ", 10.0),
                                 Has(settings, "highlighted") ? 1.0 : 0.0};
            // The numbers override the words, and the result is ignored because a short list is
            // allowed: "arrow shown; size 8; options 1" ends as 1, 1, 8, 0.
            OptionsOf(settings, options);
            // A row with one value binds the position only (a marker).
            const bool positionOnly = row.boundValues.size() == 1;
            // With two values the first is the action and the second the position.
            const HevKrWString action = positionOnly ? HevKrWString() : Bound(row, 0);
            const HevKrWString position = positionOnly ? Bound(row, 0) : Bound(row, 1);
            auto actionTool = HevKrMakeRef<HevKrUI3DActionTool>(HevKrString(row.name), action, position,
                                                                HevKrWString(), table, options[0] != 0.0,
                                                                options[1] != 0.0, options[2], options[3] != 0.0);
            const std::string label = LabelOf(settings);
            // Without a label, SetTexts is not called and the tool keeps what its constructor gave
            // it.
            if (!label.empty()) {
                actionTool->SetTexts(table, HevKrString(label.c_str()));
            }
            tool = actionTool;
        } else if (cls == "HevKrUI3DSelectionTool") {
            auto selection = HevKrMakeRef<HevKrUI3DSelectionTool>(HevKrString(row.name), Bound(row, 0));
            const std::string label = LabelOf(settings);
            if (!label.empty()) {
                selection->SetTexts(table, HevKrString(label.c_str()));
            }
            tool = selection;
        } else if (cls == "HevKrUI3DTensionTool" && !Has(settings, "no parent")) {
            // "option flags": label kind, support shown, frame snapping,
            // millimetres, invert shown, value shown.
            double flags[6] = {0, 1, 0, 1, 1, 1};
            if (const char* at = std::strstr(settings, "option flags ")) {
                const char* p = at + 13;
                // Reads up to six numbers and stops at the first gap, leaving the later defaults:
                // "option flags 2, 0" gives 2, 0, 0, 1, 1, 1. The offset 13 above is the length of
                // "option flags ".
                for (double& flag : flags) {
                    char* next = nullptr;
                    const double v = std::strtod(p, &next);
                    if (next == p) {
                        break;
                    }
                    flag = v;
                    p = next;
                    while (*p == ',' || *p == ' ') {
                        ++p;
                    }
                }
            }
            tool = HevKrMakeRef<HevKrUI3DTensionTool>(HevKrString(row.name), Bound(row, 0), Bound(row, 1),
                                                      Bound(row, 2), static_cast<int>(flags[0]), flags[1] != 0.0,
                                                      flags[2] != 0.0, flags[3] != 0.0, flags[4] != 0.0,
                                                      flags[5] != 0.0);
        } else if (cls == "HevKrUI3DPlaneTool") {
            // "options f, g, e, p, m, d": screen fixed, geometry snapping
            // allowed, eye mode, position only, menu flags, display variant.
            double options[6] = {0, 1, 0, 0, 0, 0};
            if (const char* at = std::strstr(settings, "options ")) {
                const char* p = at + 8;
                // The same partial reading as for the tension tool: "options 1" fixes the plane to
                // the screen and keeps geometry snapping allowed.
                for (double& option : options) {
                    char* next = nullptr;
                    const double v = std::strtod(p, &next);
                    if (next == p) {
                        break;
                    }
                    option = v;
                    p = next;
                    while (*p == ',' || *p == ' ') {
                        ++p;
                    }
                }
            }
            auto plane = HevKrMakeRef<HevKrUI3DPlaneTool>(
                nullptr, HevKrString(row.name), Bound(row, 0), NumberAfter(settings, "size ", 15.0), options[0] != 0.0,
                options[1] != 0.0, options[2] != 0.0, options[3] != 0.0, static_cast<int>(options[4]),
                static_cast<int>(options[5]));
            // Needs a second bound value to name the switch; with one value the words alone have
            // no effect.
            if (Has(settings, "view-dependent switch") && row.boundValues.size() > 1) {
                plane->BindViewDependent(Bound(row, 1));
            }
            tool = plane;
        } else if (cls == "HevKrUI3DOrderTool") {
            auto order = HevKrMakeRef<HevKrUI3DOrderTool>(HevKrString(row.name), Bound(row, 0), Bound(row, 1));
            // "orders 3 to 9" gives the range 3 to 9; a limit that is not named falls back to 2 or
            // 16. Fractions are cut off by the casts.
            const int first = static_cast<int>(NumberAfter(settings, "orders ", 2.0));
            const int last = static_cast<int>(NumberAfter(settings, " to ", 16.0));
            order->SetOrderRange(first, last);
            tool = order;
        }
        // "input n": the tool's texts belong to the command's n-th input.
        if (tool && Has(settings, "input ")) {
            // The text group belongs to the 3D tool base class, so the tool is cast from the
            // general element type first.
            if (auto* tool3d = dynamic_cast<HevKrUI3DTool*>(tool.Get())) {
                tool3d->SetTextGroup(static_cast<int>(NumberAfter(settings, "input ", 0.0)));
            }
        }
        // A tool the root refuses is left out of the result, and this loop's own reference to it
        // ends with the iteration.
        if (tool && root.AddChild(tool.Get())) {
            made.push_back(tool);
        }
    }
    return made;
}
