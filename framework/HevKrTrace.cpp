/*
 * Keeps one process-wide trace file in a function-local holder and formats values into it. The
 * open functions fill the holder, and the writers fetch the file through GetTraceFile and return
 * at once when it is null. Closing leaves the object in the holder, while releasing empties it.
 * The Trace writers take most values by pointer and skip only the one-blank label; the WriteTrace
 * writers take values directly and skip the four-blank label as well. The plug-in folder is held
 * here in the same manner but does not affect tracing.
 */
#include "framework/HevKrTrace.h"

#include <cstdlib>
#include <utility>

namespace {

// The static is built on the first call, so code that runs during start-up of other globals still
// finds a constructed holder. The reference lets callers replace or reset the held file.
HevKrRefPtr<HevKrFile>& TraceFileHolder() {
    static HevKrRefPtr<HevKrFile> file;
    return file;
}

std::u16string& PlugInFolder() {
    static std::u16string folder;
    return folder;
}

void WriteLabel(HevKrFile& file, const HevKrString& label) {
    if (label != " ") {
        file.Write(label);
    }
}

// The operators' writers know two placeholder labels.
void WriteOperatorLabel(HevKrFile& file, const HevKrString& label) {
    if (label != " " && label != "    ") {
        file.Write(label);
    }
}

void EndLine(HevKrFile& file, bool newline) {
    if (newline) {
        file.Write(HevKrString("\n"));
    }
}

}  // namespace

bool OpenTraceFile(const HevKrString& path) {
    HevKrRefPtr<HevKrFile> file = HevKrMakeRef<HevKrFile>(path, false, false, false);
    if (!file) {
        return false;
    }
    // The file is reopened before it goes into the holder, so the writers do not see it until this
    // step is done.
    file->Reopen();
    // Replacing the holder's content drops its reference to an earlier trace file.
    TraceFileHolder() = std::move(file);
    return true;
}

void CloseTraceFile() {
    if (HevKrFile* file = GetTraceFile()) {
        file->Close();
    }
}

void FlushTraceFile() {
    if (HevKrFile* file = GetTraceFile()) {
        file->Flush();
    }
}

HevKrFile* GetTraceFile() { return TraceFileHolder().Get(); }

void ReleaseTraceFile() { TraceFileHolder().Reset(); }

bool OpenTraceFileFromEnvironment() {
    const char* folder = std::getenv("ZOR_SRC_DIR");
    if (folder == nullptr) {
        return false;
    }
    // No separator is inserted: a value of "/work/src" gives "/work/src_ZOR_TraceFile_R6.txt",
    // beside the folder and not inside it.
    if (!OpenTraceFile(HevKrString(folder) + "_ZOR_TraceFile_R6.txt")) {
        return false;
    }
    // The header goes through the ordinary writer, which works only because OpenTraceFile has
    // already filled the holder.
    TraceText(HevKrString("-------------------------------------------"), true);
    TraceText(HevKrString("Start of Debug/Trace Output"), true);
    TraceText(HevKrString("-------------------------------------------"), true);
    return true;
}

void TraceText(const HevKrString& text, bool newline) {
    HevKrFile* file = GetTraceFile();
    if (file == nullptr) {
        return;
    }
    file->Write(text);
    if (newline) {
        file->Write(HevKrString("\n"));
    }
}

void TraceBool(const bool* value, const HevKrString& label) {
    HevKrFile* file = GetTraceFile();
    if (file == nullptr) {
        return;
    }
    WriteLabel(*file, label);
    // The value is read only after the file test. With a trace file present the pointer must not
    // be null; the other pointer-taking writers follow the same rule.
    file->Write(HevKrString(*value ? "True" : "False"));
    file->Write(HevKrString("\n"));
}

void TraceInt(const int* value, const HevKrString& label, bool newline) {
    HevKrFile* file = GetTraceFile();
    if (file == nullptr) {
        return;
    }
    WriteLabel(*file, label);
    file->Write(HevKrString(*value, "%i"));
    if (newline) {
        file->Write(HevKrString("\n"));
    }
}

void TraceDouble(const double* value, const HevKrString& label, bool newline) {
    HevKrFile* file = GetTraceFile();
    if (file == nullptr) {
        return;
    }
    WriteLabel(*file, label);
    file->Write(HevKrString(*value, "%.6lf"));
    if (newline) {
        file->Write(HevKrString("\n"));
    }
}

void TraceIndices(const int* i, const int* j, const int* k, const HevKrString& label, bool newline) {
    HevKrFile* file = GetTraceFile();
    if (file == nullptr) {
        return;
    }
    WriteLabel(*file, label);
    // The width of 2 is the only spacing: i = 3, j = 12, k = 4 gives " 312 4", and k = -1 gives "
    // 312". Numbers of three or more digits are written in full and run together.
    file->Write(HevKrString(*i, "%2d"));
    file->Write(HevKrString(*j, "%2d"));
    if (*k >= 0) {
        file->Write(HevKrString(*k, "%2d"));
    }
    if (newline) {
        file->Write(HevKrString("\n"));
    }
}

void TracePoint(const double* x, const double* y, const double* z, const HevKrString& label) {
    HevKrFile* file = GetTraceFile();
    if (file == nullptr) {
        return;
    }
    WriteLabel(*file, label);
    // The separators are part of the first two formats, so 1, 2.5 and 0 give "1.000000, 2.500000,
    // 0.000000".
    file->Write(HevKrString(*x, "%.6lf, "));
    file->Write(HevKrString(*y, "%.6lf, "));
    file->Write(HevKrString(*z, "%.6lf"));
    file->Write(HevKrString("\n"));
}

void SetPlugInFolder(std::u16string folder) { PlugInFolder() = std::move(folder); }

// The result refers to the stored string itself, so a later SetPlugInFolder changes what a kept
// reference shows.
const std::u16string& GetPlugInFolder() { return PlugInFolder(); }

void WriteTraceValue(double value, const HevKrString& label, bool newline) {
    HevKrFile* file = GetTraceFile();
    if (file == nullptr) {
        return;
    }
    WriteOperatorLabel(*file, label);
    file->Write(HevKrString(value, "%.6lf"));
    EndLine(*file, newline);
}

void WriteTraceInteger(int value, const HevKrString& label, bool newline) {
    HevKrFile* file = GetTraceFile();
    if (file == nullptr) {
        return;
    }
    WriteOperatorLabel(*file, label);
    file->Write(HevKrString(value, "%i"));
    EndLine(*file, newline);
}

void WriteTraceIndices(int index, int first, int second, const HevKrString& label, bool newline) {
    HevKrFile* file = GetTraceFile();
    if (file == nullptr) {
        return;
    }
    WriteOperatorLabel(*file, label);
    file->Write(HevKrString(index, "%2d"));
    file->Write(HevKrString(first, "%2d"));
    // A negative second index means there is none: 1, 10, -1 gives " 110".
    if (second >= 0) {
        file->Write(HevKrString(second, "%2d"));
    }
    EndLine(*file, newline);
}
