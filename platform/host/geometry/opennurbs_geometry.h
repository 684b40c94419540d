// Stands in for the host SDK: the whole geometry module in one include.
#pragma once

#include "platform/host/geometry/opennurbs_arc.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_curveonsurface.h"
#include "platform/host/geometry/opennurbs_curveproxy.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_object.h"
#include "platform/host/geometry/opennurbs_offsetsurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "platform/host/geometry/opennurbs_surface.h"
#include "platform/host/geometry/opennurbs_surfaceproxy.h"
