/*
 * Carries a matching pair between a parameter value and the matching tool. A changed value is
 * unpacked into the stored points and directions, which then go to the tool; an edit packs the
 * stored pair in the same order and commits it. Colour and visibility are only passed on. The tool
 * reference can be empty, so the updates test it before use.
 */
#include "interaction/handles/HevKrUI3DMatchSupportHandle.h"

#include <cmath>
#include <vector>

#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "interaction/tools/HevKrUI3DMatchingTool.h"
#include "model/parameters/HevKrParUIToolAttr.h"

namespace {

constexpr int kPairNumbers = 12;

}  // namespace

// A base constructor cannot reach this class's overrides and runs before m_tool is set, so the
// value has to be read again in the body.
HevKrUI3DMatchSupportHandle::HevKrUI3DMatchSupportHandle(HevKrUI3DTool* tool, const HevKrString& name,
                                                         const HevKrWString& settingName)
    : HevKrUI3DHandle(tool, name, 35, settingName, true), m_tool(dynamic_cast<HevKrUI3DMatchingTool*>(tool)) {
    // The base constructor showed the value before the tool was known.
    InitFromParameter();
}

HevKrUI3DMatchSupportHandle::~HevKrUI3DMatchSupportHandle() = default;

void HevKrUI3DMatchSupportHandle::Disconnect() {
    // Cleared first, so an update arriving later finds no tool and skips it.
    m_tool.Reset();
    HevKrUI3DHandle::Disconnect();
}

void HevKrUI3DMatchSupportHandle::UpdateFromValue(HevKrParValue* value) {
    HevKrUI3DHandle::UpdateFromValue(value);
    if (value == nullptr) {
        return;
    }
    const std::vector<double>& numbers = value->GetDoubles();
    if (!numbers.empty()) {
        // Starting from zeros fills up short values: 1, 2, 3, 0, 0, 1, 4 gives point B (4, 0, 0)
        // and direction B (0, 0, 0).
        double pair[kPairNumbers] = {};
        bool finite = true;
        for (int i = 0; i < kPairNumbers && i < static_cast<int>(numbers.size()); ++i) {
            pair[i] = numbers[static_cast<size_t>(i)];
            finite = finite && std::isfinite(pair[i]);
        }
        // All four parts change together or none does.
        if (finite) {
            m_pointA = Krx3DPoint(pair[0], pair[1], pair[2]);
            m_directionA = Krx3DVector(pair[3], pair[4], pair[5]);
            m_pointB = Krx3DPoint(pair[6], pair[7], pair[8]);
            m_directionB = Krx3DVector(pair[9], pair[10], pair[11]);
        }
    }
    // Also reached when the numbers were empty or rejected; the tool is then placed at the pair
    // stored before.
    if (m_tool) {
        // The local reference holds the tool during the call, even if m_tool is reset meanwhile.
        const HevKrRefPtr<HevKrUI3DMatchingTool> tool(m_tool);
        tool->PlaceMatch(m_pointA, m_directionA, m_pointB, m_directionB);
    }
}

void HevKrUI3DMatchSupportHandle::NotifyEditState(const HevKrUI3DEditState& edit) {
    HevKrRefPtr<HevKrParBase> found;
    FindParameter(GetElementParameterName(), found, -1);
    if (auto* value = dynamic_cast<HevKrParValue*>(found.Get())) {
        // The order must match the indices read in UpdateFromValue.
        const std::vector<double> pair{m_pointA.GetX(),     m_pointA.GetY(),     m_pointA.GetZ(),
                                       m_directionA.GetX(), m_directionA.GetY(), m_directionA.GetZ(),
                                       m_pointB.GetX(),     m_pointB.GetY(),     m_pointB.GetZ(),
                                       m_directionB.GetX(), m_directionB.GetY(), m_directionB.GetZ()};
        value->SetDoubles(pair);
        CommitParChange(value, edit, false);
    }
    HevKrUI3DHandle::NotifyEditState(edit);
}

void HevKrUI3DMatchSupportHandle::UpdateToolAttr(HevKrParUIValue* value) {
    if (value == nullptr || !m_tool) {
        return;
    }
    if (HevKrParUIToolAttr* attributes = HevKrParUIToolAttr::Of(*value)) {
        int red = 0, green = 0, blue = 0;
        attributes->GetColor(red, green, blue);
        m_tool->SetHandleColor(red, green, blue);
    }
}

void HevKrUI3DMatchSupportHandle::UpdateVisible(HevKrParBase* parameter) {
    auto* ui = dynamic_cast<HevKrParUIValue*>(parameter);
    if (ui != nullptr && m_tool) {
        m_tool->Show(ui->IsVisible());
    }
}
