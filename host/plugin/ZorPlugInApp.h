// The plug-in library's application object: the host offers it every key
// and mouse message before its views see it, and it hands each one to the
// message filter of the host event handler with whether an interactive
// selection runs. A message the filter consumed goes no further.
#pragma once

#include "platform/mfc/afxwin.h"

class CZorPlugInApp : public CWinApp {
public:
    CZorPlugInApp() = default;

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
};
