// What the poly tool's context frame shows: an entry's enable state and the
// two values the tool sets on it.
#pragma once

#include "framework/HevKrParUIValue.h"
#include "interaction/cphandles/HevKrUI3DPolyToolContext.h"
#include "interaction/cptools/HevKrUI3DPolyTool.h"

inline bool PolyEntryEnabled(const HevKrUI3DPolyTool& tool, const char16_t* name) {
    const HevKrUI3DPolyToolContext* frame = tool.GetContextFrame();
    const HevKrParUIValue* value = frame != nullptr ? frame->GetValue(HevKrWString(name)) : nullptr;
    return value != nullptr && value->IsEnabled();
}

// The "PolyForce2D" toggle.
inline bool PolyForce2DChecked(const HevKrUI3DPolyTool& tool) {
    const HevKrUI3DPolyToolContext* frame = tool.GetContextFrame();
    return frame != nullptr && !frame->GetForce3D();
}

inline int PolyFrameMarkerSymbol(const HevKrUI3DPolyTool& tool) {
    const HevKrUI3DPolyToolContext* frame = tool.GetContextFrame();
    return frame != nullptr ? frame->GetMarkerSymbol() : -1;
}
