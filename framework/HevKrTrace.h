// The developer's trace file and its writers.
//
// The trace file exists only when start-up opens it (when the environment
// variable "ZOR_SRC_DIR" is set); every writer does nothing while there is no
// trace file or after it was closed, so tracing calls cost only a test.
#pragma once

#include "framework/HevKrFile.h"
#include "framework/HevKrString.h"

#include <string>

// Creates the trace file for the path (text, truncating) and keeps it as the
// process-wide trace file, replacing any earlier one. A path that cannot be
// opened still gives a trace file object, which then drops every write.
// Returns false only when no file object could be made.
bool OpenTraceFile(const HevKrString& path);
// Closes the trace file; the object stays, so later writes are dropped.
void CloseTraceFile();
void FlushTraceFile();
// The trace file, or null when none was opened.
HevKrFile* GetTraceFile();
// Drops the trace file object (closing it): the writers then find no trace
// file again. For process teardown and tests.
void ReleaseTraceFile();

// The start-up step: when "ZOR_SRC_DIR" is set, opens the trace file at the
// variable's value followed directly by "_ZOR_TraceFile_R6.txt" and writes the
// three header lines. Returns false, opening nothing, when it is not set.
bool OpenTraceFileFromEnvironment();

// Writers. A label is written first unless it is a single blank " ".
void TraceText(const HevKrString& text, bool newline);
void TraceBool(const bool* value, const HevKrString& label);
void TraceInt(const int* value, const HevKrString& label, bool newline);
void TraceDouble(const double* value, const HevKrString& label, bool newline);
// i and j with "%2d", k with "%2d" only when k >= 0, no separators.
void TraceIndices(const int* i, const int* j, const int* k, const HevKrString& label, bool newline);
void TracePoint(const double* x, const double* y, const double* z, const HevKrString& label);

// The operators' writers, value first and label second: the value is written
// "%.6lf" (integers "%i"), indices "%2d" with the second only when it is not
// negative. A label of one blank or of four blanks is a placeholder and is
// not written.
void WriteTraceValue(double value, const HevKrString& label, bool newline);
void WriteTraceInteger(int value, const HevKrString& label, bool newline);
void WriteTraceIndices(int index, int first, int second, const HevKrString& label, bool newline);

// The plug-in's folder, set at start-up and read by the Qt side.
void SetPlugInFolder(std::u16string folder);
const std::u16string& GetPlugInFolder();
