/*
 * Joins the EDF reader and the export operator to a plain interface of a path in and a reason out.
 * The import reads the file into a content, tries every record's geometry and only then touches
 * the document, so a refusal up to that point has nothing to undo. The export sets up an operator
 * in code, as a dialog would, and runs it once.
 */
#include "features/edf/operators/RynEdfFileType.h"

#include <exception>
#include <filesystem>

#include "features/edf/HevKrEDFReader.h"
#include "features/edf/operators/RynExportEDFOperator.h"
#include "framework/HevKrParList.h"
#include "model/features/HevKrPartDocument.h"

namespace {

// Whether every record of the content makes its geometry; the first that
// does not is named in error.
template <class Records, class Builds>
bool EdfRecordsBuild(const Records& records, const char* kind, Builds builds, std::string& error) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!builds(records[i])) {
            // Numbers start at 1 and run within one kind: index 0 of the curves is reported as
            // "curve record 1", however many surfaces come before it in the file.
            error = "is damaged: its " + std::string(kind) + " record " + std::to_string(i + 1) + " is not sound";
            return false;
        }
    }
    return true;
}

}  // namespace

bool RynImportEdfFile(const std::string& path, std::string& error) {
    HevKrEDFContent content;
    HevKrEDFReadStatus status;
    try {
        if (!ReadEdfFile(std::filesystem::u8path(path), content, status)) {
            error = status.message.empty() ? std::string("cannot be read") : status.message;
            return false;
        }
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // The reader skips text it does not know and still succeeds, so a file of another sort is
    // recognised only by its having no records.
    if (content.GetEntityCount() == 0) {
        error = "holds no EDF record";
        return false;
    }
    // Scratch results: the builds are run for their success alone. The chain below stops at the
    // first kind with a bad record, in the order surfaces, curves, points, meshes.
    double xyz[3];
    HevKrEDFMeshData mesh;
    if (!EdfRecordsBuild(content.surfaces, "surface", [](const HevKrEDFSurface& s) { return bool(s.BuildSurface()); },
                         error) ||
        !EdfRecordsBuild(content.curves, "curve", [](const HevKrEDFCurve& c) { return bool(c.BuildCurve()); }, error) ||
        !EdfRecordsBuild(content.points, "point", [&](const HevKrEDFPoint& p) { return p.BuildPoint(xyz); }, error) ||
        !EdfRecordsBuild(content.meshes, "mesh", [&](const HevKrEDFMesh& m) { return m.BuildMesh(mesh); }, error)) {
        return false;
    }
    const HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    if (!document) {
        error = "has no document to go into";
        return false;
    }
    // The records were checked above; what the document still refuses (a
    // mesh the host finds invalid once built) stays out, the rest is in.
    HevKrEDFCreateCounts counts;
    content.CreateDocumentObjects(document.Get(), &counts);
    return true;
}

bool RynExportSelectionAsEdf(const std::string& path, std::string& error) {
    auto exporter = HevKrMakeRef<RynExportEDFOperator>();
    HevKrRefPtr<HevKrParList> list;
    exporter->CreateParameterList(list);
    if (!list) {
        error = "the export has no parameters";
        return false;
    }
    exporter->SetParameterList(list);
    // With nothing selected the operator falls back to the visible objects.
    exporter->TakeSelection();
    // Only the file name is set; the other parameters keep the template's defaults, so all four
    // kinds are written and NURBS are not split.
    list->SetWString(HevKrWString(u"FileName"), Utf8ToWString(path));
    if (exporter->Execute(0) != 0) {
        error = "could not be written";
        return false;
    }
    return true;
}
