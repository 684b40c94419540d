// Stands in for the host SDK: the document module in one include (the
// application, the document, its objects, layers and views).
#pragma once

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkCommand.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkEventWatcher.h"
#include "platform/host/document/rhinoSdkLayer.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/document/rhinoSdkObjectAttributes.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/geometry/opennurbs_3dm_attributes.h"
#include "platform/host/geometry/opennurbs_3dm_settings.h"
#include "platform/host/geometry/opennurbs_extrusion.h"
#include "platform/host/geometry/opennurbs_layer.h"
#include "platform/host/geometry/opennurbs_pointcloud.h"
#include "platform/host/geometry/opennurbs_subd.h"
#include "platform/host/geometry/opennurbs_userdata.h"
#include "platform/host/geometry/opennurbs_viewport.h"
#include "platform/host/mesh/opennurbs_mesh.h"
