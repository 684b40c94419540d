#include "interaction/handles/HevKrUI3DSelectionHandle.h"

HevKrUI3DSelectionHandle::HevKrUI3DSelectionHandle(HevKrUI3DTool* parent, const HevKrString& name,
                                                   HevKrUI3DHandleRep* rep, const HevKrWString& parameterName)
    : HevKrUI3DHandle(parent, name, 13, rep, parameterName, 0, true, false, true, false) {
    staticFilterOn = false;
    clickToTool = true;
}

HevKrUI3DSelectionHandle::~HevKrUI3DSelectionHandle() = default;
