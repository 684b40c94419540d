// The plug-in's UI command table: fills the process-wide UI command registry
// once with a wrapper per host command (under "zorCmd/<category>/<name>"),
// the document, program, view, selection and help commands, the display
// variants and the highlight toggle, and captions the command groups.
#pragma once

#include <string>

#include "framework/HevKrBaseUnknown.h"

class ZorCreateUiCommandsZorPlugin : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(ZorCreateUiCommandsZorPlugin, HevKrBaseUnknown)
    // Built on the first request; later requests answer the same table.
    static ZorCreateUiCommandsZorPlugin& GetInstance();

private:
    ZorCreateUiCommandsZorPlugin();
};

