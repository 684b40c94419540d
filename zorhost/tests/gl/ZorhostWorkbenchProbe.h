// What zorhost's workbench tests and their probe share: the probe's exports,
// by name and type. The probe is a module the tests load after zorhost has
// loaded the plug-in; it is linked against ZorPlugin.so, so that what it
// reads and writes is that plug-in's state: the host settings as the
// plug-in's backup writer writes them, the stored workbench geometry and the
// controller's "the workbench runs" value.
#pragma once

#include <string>

// The bytes the plug-in's settings-backup writer makes of the host's
// settings as they are now.
extern "C" void ZwpProfileBytes(std::string& bytes);
// The global option "OrvaneUiGeometry" (its text), read and written.
extern "C" void ZwpGeometryOption(std::string& text);
extern "C" void ZwpSetGeometryOption(const std::string& text);
// The controller's "OrvaneUiIsRunning"; -1 when the controller lacks it.
extern "C" int ZwpUiIsRunning();

constexpr const char* kZwpProfileBytesName = "ZwpProfileBytes";
constexpr const char* kZwpGeometryOptionName = "ZwpGeometryOption";
constexpr const char* kZwpSetGeometryOptionName = "ZwpSetGeometryOption";
constexpr const char* kZwpUiIsRunningName = "ZwpUiIsRunning";
