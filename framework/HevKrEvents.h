// All event classes of the framework in one include.
#pragma once

#include "framework/HevKrEvent.h"
#include "framework/HevKrEventsCmd.h"
#include "framework/HevKrEventsGeneral.h"
#include "framework/HevKrEventsModel.h"
#include "framework/HevKrEventsPar.h"
