#include "host/plugin/ZorPlugInApp.h"

#include "host/services/HevKrEventHandlerRHN.h"

BOOL CZorPlugInApp::InitInstance() {
    CWinApp::InitInstance();
    return TRUE;
}

int CZorPlugInApp::ExitInstance() { return CWinApp::ExitInstance(); }

BOOL CZorPlugInApp::PreTranslateMessage(MSG* pMsg) {
    if (pMsg != nullptr && HevKrFilterViewMessage(*pMsg)) {
        return TRUE;
    }
    return CWinThread::PreTranslateMessage(pMsg);
}
