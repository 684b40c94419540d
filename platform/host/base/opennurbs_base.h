// Stands in for the host SDK: the whole base module in one include.
#pragma once

#include "platform/host/base/opennurbs_array.h"
#include "platform/host/base/opennurbs_bounding_box.h"
#include "platform/host/base/opennurbs_color.h"
#include "platform/host/base/opennurbs_component_index.h"
#include "platform/host/base/opennurbs_defines.h"
#include "platform/host/base/opennurbs_line.h"
#include "platform/host/base/opennurbs_plane.h"
#include "platform/host/base/opennurbs_point.h"
#include "platform/host/base/opennurbs_string.h"
#include "platform/host/base/opennurbs_textlog.h"
#include "platform/host/base/opennurbs_uuid.h"
#include "platform/host/base/opennurbs_xform.h"
