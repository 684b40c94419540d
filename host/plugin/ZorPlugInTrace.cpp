#include "host/plugin/ZorPlugInTrace.h"

#include "framework/HevKrTrace.h"

bool ZorOpenTraceFromEnvironment(bool& writable) {
    writable = false;
    if (!OpenTraceFileFromEnvironment()) {
        return false;
    }
    const HevKrFile* file = GetTraceFile();
    writable = file != nullptr && file->IsOpen();
    return true;
}

void ZorTraceLine(const std::string& text) { TraceText(HevKrString(text.c_str()), true); }

void ZorCloseTrace() { CloseTraceFile(); }

void ZorSetFrameworkPlugInFolder(const std::u16string& folder) { SetPlugInFolder(folder); }
