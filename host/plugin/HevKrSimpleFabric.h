// The factory template lives with the framework, so the interaction layer
// can hold the process-wide factories of its windows.
#pragma once

#include "framework/HevKrSimpleFabric.h"
