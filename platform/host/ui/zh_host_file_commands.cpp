// Stands in for the host SDK: the host's file commands Import, Export and
// Print (see rhinoSdkCommandManager.h) and the file types plug-ins add to
// them (zh_file_formats.h).
//
// The host's own document file goes through the document file's reader and
// writer on a document built aside: Import reads the file into one, and
// adds copies of its objects to the open document; Export copies the
// selected objects into one and saves it. Nobody is told of the document
// aside (zh::UntoldChangesScope), and the plug-ins' document data stays out
// of both: an import brings objects, not another model's plug-in data.
#include "framework/HevKrUserFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkEventWatcher.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/document/zh_plugin_data.h"
#include "platform/host/ui/zh_file_formats.h"
#include "platform/host/ui/zh_host_commands.h"
#include "platform/host/ui/zh_input.h"

namespace zh {

namespace {

std::vector<FileFormat>& Formats()
{
    static auto* formats = new std::vector<FileFormat>;
    return *formats;
}

ViewPrinter& Printer()
{
    static ViewPrinter printer;
    return printer;
}

std::string FormatExtensionCase(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string ExtensionOf(const std::string& path)
{
    return FormatExtensionCase(std::filesystem::path(path).extension().string());
}

}  // namespace

bool RegisterFileFormat(const FileFormat& format)
{
    if (format.extension.empty()) return false;
    FileFormat f = format;
    f.extension = FormatExtensionCase(f.extension);
    UnregisterFileFormat(f.extension);
    Formats().push_back(std::move(f));
    return true;
}

void UnregisterFileFormat(const std::string& extension)
{
    const std::string e = FormatExtensionCase(extension);
    auto& formats = Formats();
    formats.erase(std::remove_if(formats.begin(), formats.end(), [&](const FileFormat& f) { return f.extension == e; }),
                  formats.end());
}

const FileFormat* FindFileFormatOfPath(const std::string& path)
{
    const std::string e = ExtensionOf(path);
    for (const FileFormat& f : Formats()) {
        if (f.extension == e) return &f;
    }
    return nullptr;
}

void SetViewPrinter(ViewPrinter printer) { Printer() = std::move(printer); }

bool CheckWritablePath(const std::string& path, std::string& error)
{
    namespace fs = std::filesystem;
    if (path.empty()) {
        error = "no file name given";
        return false;
    }
    std::error_code ec;
    const fs::path p(path);
    if (fs::is_directory(p, ec)) {
        error = "\"" + HevKrPrintableName(path) + "\" is a folder, not a file";
        return false;
    }
    fs::path folder = p.parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec)) {
        error = "the folder \"" + HevKrPrintableName(folder) + "\" does not exist";
        return false;
    }
    // Read-only by its mode too: the super-user may write any file, but a
    // file its owner made read-only is not to be replaced.
    struct stat st;
    if (::stat(p.c_str(), &st) == 0 && ((st.st_mode & S_IWUSR) == 0 || ::access(p.c_str(), W_OK) != 0)) {
        error = "\"" + HevKrPrintableName(path) + "\" is read-only";
        return false;
    }
    if (::access(folder.c_str(), W_OK) != 0) {
        error = "the folder \"" + HevKrPrintableName(folder) + "\" cannot be written";
        return false;
    }
    return true;
}

namespace hostcmd {

namespace {

// The plug-ins' document data providers, out of the way while it lives.
class ProvidersAside {
public:
    ProvidersAside() : m_providers(DocumentDataProviders())
    {
        for (DocumentDataProvider* p : m_providers) UnregisterDocumentDataProvider(*p);
    }
    ~ProvidersAside()
    {
        for (DocumentDataProvider* p : m_providers) RegisterDocumentDataProvider(*p);
    }
    ProvidersAside(const ProvidersAside&) = delete;
    ProvidersAside& operator=(const ProvidersAside&) = delete;

private:
    std::vector<DocumentDataProvider*> m_providers;
};

// The layer of `from` at the index, in `to`: the one of the same id, else a
// copy added (its parents first); the current layer where none can be had.
int MapLayer(const CRhinoDoc& from, int index, CRhinoDoc& to, int depth = 0)
{
    const CRhinoLayerTable& source = from.LayerTable();
    CRhinoLayerTable& target = to.LayerTable();
    if (index < 0 || index >= source.LayerCount() || depth > 64) return target.CurrentLayerIndex();
    const CRhinoLayer& layer = source[index];
    const int found = target.FindLayerFromId(layer.Id());
    if (found >= 0) return found;
    ON_Layer copy(layer);
    const int parent = source.FindLayerFromId(layer.ParentId());
    copy.SetParentLayerId(parent >= 0 ? target[MapLayer(from, parent, to, depth + 1)].Id() : ON_nil_uuid);
    int added = target.AddLayer(copy);
    if (added < 0) {
        copy.SetId(ON_nil_uuid);
        added = target.AddLayer(copy);
    }
    return added >= 0 ? added : target.CurrentLayerIndex();
}

int MapMaterial(const CRhinoDoc& from, int index, CRhinoDoc& to)
{
    const CRhinoMaterialTable& source = from.MaterialTable();
    CRhinoMaterialTable& target = to.MaterialTable();
    if (index < 0 || index >= source.MaterialCount() || source.IsDeleted(index)) return -1;
    const ON_Material& material = source[index];
    const int found = target.FindMaterialFromId(material.Id());
    if (found >= 0) return found;
    ON_Material copy(material);
    int added = target.AddMaterial(copy);
    if (added < 0) {
        copy.SetId(ON_nil_uuid);
        added = target.AddMaterial(copy);
    }
    return added;
}

// Copies of the objects (of `from`) added to `to` with new ids, their layers
// and materials carried over; answers the copies.
std::vector<CRhinoObject*> AddCopies(const CRhinoDoc& from, const std::vector<const CRhinoObject*>& objects,
                                     CRhinoDoc& to)
{
    std::vector<CRhinoObject*> added;
    for (const CRhinoObject* o : objects) {
        ON_3dmObjectAttributes attributes = o->Attributes();
        attributes.m_layer_index = MapLayer(from, attributes.m_layer_index, to);
        attributes.m_material_index = MapMaterial(from, attributes.m_material_index, to);
        auto* copy = new CRhinoObject(o->Geometry(), &attributes);
        if (!to.AddObject(copy)) {
            delete copy;
            continue;
        }
        added.push_back(copy);
    }
    return added;
}

std::vector<const CRhinoObject*> FileCommandObjects(const CRhinoDoc& doc, bool selectedOnly)
{
    std::vector<const CRhinoObject*> out;
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted() && o->Geometry() && (!selectedOnly || o->IsSelected())) out.push_back(o);
    }
    return out;
}

bool IsDocumentFile(const std::string& path) { return ExtensionOf(path) == ".zh3dm"; }

// The path of the command's script argument, else of the file dialog (which
// a macro answers); false when none was given.
bool FileCommandPath(const char* command, bool forSaving, std::string& path)
{
    if ((ScriptArgument(path) && !path.empty()) || AskFileName(forSaving, path, command)) return true;
    LogInput(std::string(command) + ": no file name given; cancelled");
    return false;
}

// The document file's objects, read aside; false with the reason for a file
// that cannot be read, is no document, or is damaged anywhere (a damaged
// file imports nothing rather than part of itself).
bool ReadDocumentAside(const std::string& path, CRhinoDoc& aside, std::string& error)
{
    MemoryArchive file;
    if (!ReadFileArchive(path, file, &error)) {
        if (error.empty()) error = "cannot be read";
        return false;
    }
    DocumentFileReport report;
    if (!ReadDocumentBytes(aside, file.Data(), file.Size(), report) || report.refused) {
        error = report.messages.empty() ? std::string("is no document") : report.messages.front();
        return false;
    }
    if (report.truncated || !report.messages.empty()) {
        std::string what;
        for (const std::string& m : report.messages) what += (what.empty() ? "" : "; ") + m;
        error = "is damaged (" + (what.empty() ? std::string("file truncated") : what) + ")";
        return false;
    }
    return true;
}

class ImportCommand : public HostCommand {
public:
    ImportCommand() : HostCommand(u"Import", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a15") {}
    result RunCommand(const CRhinoCommandContext& context) override
    {
        std::string path;
        if (!FileCommandPath("Import", false, path)) return cancel;
        CRhinoDoc* doc = context.Document();
        if (!doc) return nothing;
        std::string error;
        // Checked before any reader opens it: a folder, a pipe or a device
        // (also through a link) is refused at once with the reason; each
        // reader holds the file to its own bound.
        const std::string shown = HevKrPrintableName(path);
        std::string why;
        if (!HevKrCheckUserFile(path, UINT64_MAX, "file", why)) {
            Refuse("Import", "\"" + shown + "\" is no file to read (" + why + "); nothing was imported");
            return failure;
        }
        const FileFormat* format = FindFileFormatOfPath(path);
        if (!IsDocumentFile(path) && !format) {
            Refuse("Import", "\"" + shown + "\": no reader for files of this type; nothing was imported");
            return failure;
        }
        const std::vector<const CRhinoObject*> before = FileCommandObjects(*doc, false);
        const unsigned int record = doc->BeginUndoRecordEx(u"Import");
        bool read = false;
        if (format) {
            read = format->read && format->read(*doc, path, error);
        } else {
            std::unique_ptr<CRhinoDoc> aside;
            {
                const UntoldChangesScope untold;
                const ProvidersAside providers;
                aside = std::make_unique<CRhinoDoc>();
                read = ReadDocumentAside(path, *aside, error);
            }
            if (read) AddCopies(*aside, FileCommandObjects(*aside, false), *doc);
            const UntoldChangesScope untold;
            aside.reset();
        }
        doc->EndUndoRecord(record);
        if (!read) {
            Refuse("Import", "\"" + shown + "\" " + (error.empty() ? std::string("cannot be read") : error) +
                                 "; nothing was imported");
            return failure;
        }
        // The new objects, selected alone.
        doc->UnselectAll();
        int added = 0;
        for (CRhinoObject* o : doc->ObjectTable()) {
            if (o->IsDeleted() || std::find(before.begin(), before.end(), o) != before.end()) continue;
            o->Select(true);
            ++added;
        }
        RhinoApp().Print("%d object%s imported.\n", added, added == 1 ? "" : "s");
        doc->Redraw();
        return success;
    }
};

class ExportCommand : public HostCommand {
public:
    ExportCommand() : HostCommand(u"Export", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a16") {}
    result RunCommand(const CRhinoCommandContext& context) override
    {
        CRhinoDoc* doc = context.Document();
        if (!doc) return nothing;
        // The script's path is taken in any case (it must not run as a
        // command); the file dialog is asked only with something to export.
        std::string path;
        const bool scripted = ScriptArgument(path) && !path.empty();
        const std::vector<const CRhinoObject*> selected = FileCommandObjects(*doc, true);
        if (selected.empty()) {
            Refuse("Export", "nothing is selected; select the objects to export first");
            return nothing;
        }
        if (!scripted && !FileCommandPath("Export", true, path)) return cancel;
        std::string error;
        const FileFormat* format = FindFileFormatOfPath(path);
        bool written = false;
        if (CheckWritablePath(path, error)) {
            if (format) {
                written = format->writeSelected && format->writeSelected(*doc, path, error);
            } else if (!IsDocumentFile(path)) {
                error = "no writer for files of this type";
            } else {
                const UntoldChangesScope untold;
                const ProvidersAside providers;
                CRhinoDoc aside;
                written = AddCopies(*doc, selected, aside).size() == selected.size() &&
                          SaveDocument(aside, PathToUtf16(path), &error);
            }
        }
        if (!written) {
            Refuse("Export", "\"" + HevKrPrintableName(path) + "\": " + (error.empty() ? std::string("cannot be written") : error) +
                                 "; nothing was written");
            return failure;
        }
        RhinoApp().Print("%d object%s exported.\n", static_cast<int>(selected.size()),
                         selected.size() == 1 ? "" : "s");
        return success;
    }
};

class PrintCommand : public HostCommand {
public:
    PrintCommand() : HostCommand(u"Print", "6f0c1a34-1f0e-4c61-9d0a-0c6a1e7b2a17") {}
    result RunCommand(const CRhinoCommandContext&) override
    {
        CRhinoView* view = RhinoApp().ActiveView();
        if (!view) return nothing;
        std::string path;
        if (!FileCommandPath("Print", true, path)) return cancel;
        std::string error;
        if (!Printer()) {
            error = "no picture of the views can be made here";
        } else if (CheckWritablePath(path, error) && Printer()(*view, path, error)) {
            RhinoApp().Print("The view \"%s\" was printed to \"%s\".\n",
                             HevKrPrintableName(view->ActiveViewport().Name().ToUtf8()).c_str(),
                             HevKrPrintableName(path).c_str());
            return success;
        }
        Refuse("Print", "\"" + HevKrPrintableName(path) + "\": " + (error.empty() ? std::string("cannot be written") : error) +
                            "; nothing was written");
        return failure;
    }
};

}  // namespace

void EnsureFileCommands()
{
    static ImportCommand importCommand;
    static ExportCommand exportCommand;
    static PrintCommand printCommand;
}

}  // namespace hostcmd
}  // namespace zh
