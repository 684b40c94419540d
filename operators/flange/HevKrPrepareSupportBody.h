// The support as the adapter works on it: a body whose faces all pass the
// face check. Faces of the host bodies here are valid as they come, so the
// support itself is handed out; anything that is not a body gives nothing.
#pragma once

#include "framework/HevKrConfig.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopObject.h"

void PrepareSupportBody(HevKrRefPtr<HevKrTopObject>& out, HevKrJournal* journal, HevKrConfig* config,
                        const HevKrRefPtr<HevKrTopObject>& support, int mode, double tolerance);
