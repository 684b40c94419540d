// The handles of the tension tool: the length handle, the support handle and
// the value handle.
#pragma once

#include "interaction/handles/HevKrUI3DLengthHandle.h"
#include "interaction/handles/HevKrUI3DTensionSupportHandle.h"
#include "interaction/handles/HevKrUI3DValueHandle.h"
