// The host's plug-in classes (CRhinoPlugIn, CRhinoUtilityPlugIn) as the
// plug-in code sees them.
#pragma once

#include "platform/host/ui/rhinoSdkPlugIn.h"
