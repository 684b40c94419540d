// The control points dialog's net tools as the benchmarks and tests of the
// net tools build them: a tool on the dialog's mode keys, and the array of
// net tools over the dialog's surface list, joined by its switch.
#pragma once

#include "framework/HevKrParList.h"
#include "framework/HevKrString.h"
#include "interaction/cptools/HevKrUI3DMeshArray.h"
#include "interaction/cptools/HevKrUI3DMeshTool.h"
#include "interaction/tools/HevKrUIBase.h"

// A parentless net tool of that name on the mode keys "MeshModeAlong",
// "MeshModeAcross", "MeshCoorMode" and "MeshOrderVisible": bound to a
// surface of its own, or for a joined net.
inline HevKrRefPtr<HevKrUI3DMeshTool> OrvaneMeshTool(const char* name, bool bound, bool joined)
{
    return HevKrMakeRef<HevKrUI3DMeshTool>(nullptr, HevKrString(name), HevKrWString(u"MeshModeAlong"),
                                           HevKrWString(u"MeshModeAcross"), HevKrWString(u"MeshCoorMode"),
                                           HevKrWString(u"MeshOrderVisible"), bound, joined);
}

// The array of net tools made from the template under the root, over the
// surface list "ControlPtNurbsSurfaces" joined by "CtrlPtMeshGlobal",
// connected to the group that holds both.
inline HevKrRefPtr<HevKrUI3DMeshArray> OrvaneConnectedMeshArray(HevKrUI3DMeshTool* templateTool, HevKrUIList* root,
                                                                HevKrParList* group)
{
    auto array = HevKrMakeRef<HevKrUI3DMeshArray>(templateTool, root, HevKrWString(u"ControlPtNurbsSurfaces"),
                                                  HevKrWString(u"CtrlPtMeshGlobal"), HevKrWString());
    array->Connect(group);
    return array;
}
