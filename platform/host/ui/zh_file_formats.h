// Stand-in only (namespace zh): what the host's Import, Export and Print
// commands hand on. A plug-in registers the file types it reads and writes
// besides the host's own document file (.zh3dm) by their extension; the
// host program registers how a view is put on paper.
#pragma once

#include <functional>
#include <string>

class CRhinoDoc;
class CRhinoView;

namespace zh {

struct FileFormat {
    // Lower case, with its dot (".edf").
    std::string extension;
    // Adds the objects of the file at the path (UTF-8) to the document,
    // inside the undo record the caller holds open. False with the reason
    // when the file cannot be read or is damaged; the document is then as it
    // was.
    std::function<bool(CRhinoDoc& doc, const std::string& path, std::string& error)> read;
    // Writes the document's selected objects into the file at the path.
    // False with the reason when it could not be written; no file, or the
    // old one as it was, is left then.
    std::function<bool(CRhinoDoc& doc, const std::string& path, std::string& error)> writeSelected;
};

// Registers the format, replacing one of the same extension (compared
// without regard to ASCII case); false for an empty extension.
bool RegisterFileFormat(const FileFormat& format);
void UnregisterFileFormat(const std::string& extension);
// The format of the path's extension; null when none is registered.
const FileFormat* FindFileFormatOfPath(const std::string& path);

// Puts the view as it is drawn on one A4 landscape page of a PDF file at
// the path (UTF-8); false with the reason. Nothing is left at the path on
// failure. An empty function removes it; without one Print refuses.
using ViewPrinter = std::function<bool(CRhinoView& view, const std::string& path, std::string& error)>;
void SetViewPrinter(ViewPrinter printer);

// Whether a file may be written at the path: not empty, not a folder, in a
// folder that exists and may be written, not an existing file that is
// read-only. False with the reason.
bool CheckWritablePath(const std::string& path, std::string& error);

}  // namespace zh
