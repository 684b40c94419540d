// The trace file and the framework's plug-in folder as the load sequence uses
// them (kept apart from the document services' folder of the same name).
#pragma once

#include <string>

// Opens the trace file when "ZOR_SRC_DIR" is set and writes its banner:
// false when the variable is not set; writable tells whether the file could
// be opened for writing.
bool ZorOpenTraceFromEnvironment(bool& writable);
// One line into the trace file (nothing without one).
void ZorTraceLine(const std::string& text);
void ZorCloseTrace();
// The process-wide plug-in folder of the framework (Qt start-up, About).
void ZorSetFrameworkPlugInFolder(const std::u16string& folder);
