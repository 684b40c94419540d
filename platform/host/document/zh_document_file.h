// Stand-in only (namespace zh): the document file (.zh3dm), the stand-in
// host's own format. All numbers little-endian.
//
// Header, 20 bytes: the magic 89 5A 48 44 0D 0A 1A 0A (a non-ASCII first byte
// and CR LF catch text-mode damage), u32 format version 1, u32 flags 0, u32
// CRC-32 of the 16 bytes before it. Then one chunk per item (layout in
// zh_archive_chunks.h; each payload starts with a u32 chunk-format version),
// in this order: document info (units, tolerances, the creator "zorhost", no
// time stamp), the live layers, the live materials, the four views (viewport,
// construction plane, display mode), the named construction planes (views and
// named planes each with its place, from 0, since chunk version 2), the live
// objects in table order (id, attributes, geometry), the plug-in data blocks
// (plug-in id, u8 result of the plug-in's writer, the plug-in's bytes), END.
// Objects name their layer and material by id.
//
// Reading takes the tables first, then the objects, then hands each plug-in
// block to its provider (zh_plugin_data.h). It recovers what it can and
// reports what it lost:
// - a chunk header that fails its CRC: scans for the next good header and
//   reports the byte range lost;
// - a payload that fails its CRC: the item is skipped, reported by kind and
//   ordinal ("object 12 damaged");
// - a payload that does not read (a newer chunk version, values out of
//   range, geometry that is not valid, an object id already used): the item is
//   skipped and reported;
// - a second view or named plane record for a place already read: skipped
//   and reported; version 1 records take their place from their ordinal
//   among the chunks of their kind, damaged ones included;
// - no END: "file truncated", everything read before is kept.
// A file is whole when its reading reports nothing. Opening one that is not
// (zh::App::OpenDocumentFile) checks it first (CheckDocumentBytes) and leaves
// the open document as it was; what could be read is offered only as a new,
// unnamed document, so that no save replaces the damaged file by a part of it.
// Chunks of unknown types and the blocks of plug-ins not registered are kept
// with the document as bytes and written back unchanged (an unknown chunk
// after the section it followed). A bad magic, a bad header CRC or a newer
// format version refuse the file: "not a document".
//
// Writing builds the whole file in memory, writes it to "<path>.tmp-<pid>"
// in the same folder, flushes it to the disk (fsync) and renames it over the
// target; on any failure the temporary file is removed and the old file is
// left as it was. While the file is written, the signals that end a process
// from outside (SIGHUP, SIGINT, SIGQUIT, SIGTERM) wait, and a file-size limit
// (SIGXFSZ) fails the write rather than ending the process, so that neither
// leaves the temporary file behind. One that could not be removed (the
// process was killed) is removed by the next save of that file that
// succeeds: every "<name>.tmp-<digits>" beside the target whose process no
// longer runs. The new file keeps the old one's permissions and, where the
// system allows, its owner and group (without its group, the group has no
// rights); a file that did not exist gets read and write for all, less the
// umask.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CRhinoDoc;

namespace zh {

// The chunk types of the document file.
enum DocumentChunkType : std::uint32_t {
    kChunkDocInfo = 1,
    kChunkLayer = 10,
    kChunkMaterial = 11,
    kChunkNamedCPlane = 12,
    kChunkView = 13,
    kChunkObject = 20,
    kChunkPlugInData = 30,
    kChunkEnd = 0xFFFF,
};

constexpr std::size_t kDocumentHeaderSize = 20;

// What reading a document file found.
struct DocumentFileReport {
    // The bytes are no document (bad magic or header CRC, a newer format, a
    // file that cannot be read); nothing was read.
    bool refused = false;
    // The file ended before its END chunk.
    bool truncated = false;
    // One line per problem, in the order met, e.g. "object 12 damaged",
    // "bytes 140-212 lost", "file truncated".
    std::vector<std::string> messages;
    // How many views the file set; none: the file holds no view of its own.
    int viewsRead = 0;
    // The reading was stopped by its progress (DocumentReadProgress): what
    // was read is not the file.
    bool cancelled = false;
    // Read whole: not refused, not stopped and nothing to report.
    bool Whole() const { return !refused && !cancelled && messages.empty(); }
};

// Told how far a reading has come, as the fraction (0 to 1, increasing) of
// the file's objects and tables read, weighted by their bytes: a few times
// per hundredth at most. Answers whether to go on; false stops the reading
// (report.cancelled).
using DocumentReadProgress = std::function<bool(double fraction)>;

// The document as the bytes of its file. False only when a value cannot be
// written (the bytes are then not a file); plug-in writers that fail do not
// make it fail.
bool WriteDocumentBytes(CRhinoDoc& doc, std::vector<std::uint8_t>& bytes);

// Writes the document's file at the path (UTF-16) through a temporary file.
// False, with a reason in error when given, when the file could not be
// written; the previous file is then intact and no temporary file is left.
// Document events and the document's path are the application's
// (zh::App::SaveDocumentFile).
bool SaveDocument(CRhinoDoc& doc, const std::u16string& path, std::string* error = nullptr);

// Whether the bytes begin with a document header this reader accepts; when
// not, why in reason ("not a document", "written by a newer release").
bool CheckDocumentHeader(const std::uint8_t* data, std::size_t size, std::string* reason = nullptr);

// Reads a document file's bytes into the document (meant to be new and
// empty: layer 0 takes the settings of the first layer read) outside any undo
// record. False when the bytes are refused (the document is then untouched).
bool ReadDocumentBytes(CRhinoDoc& doc, const std::uint8_t* data, std::size_t size, DocumentFileReport& report,
                       const DocumentReadProgress& progress = {});

// Reads the bytes as ReadDocumentBytes would, into a document of its own
// that no watcher hears of and without handing plug-ins their data, and
// answers whether the file is whole; the report says what it lacks.
bool CheckDocumentBytes(const std::uint8_t* data, std::size_t size, DocumentFileReport& report,
                        const DocumentReadProgress& progress = {});

// Test hook: the next saves fail at this step (none: no failure).
enum class SaveStep { none, open, write, flush, rename };
void InjectSaveFailure(SaveStep step);

}  // namespace zh
