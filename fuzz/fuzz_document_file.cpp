// Fuzz target: the stand-in host's document file reader. Any bytes either are
// refused or read into a fresh document, reporting what was lost; what was
// read is written, read back without a single complaint and written again to
// the same bytes. A plug-in provider takes part, so its bounded block is
// attacked too.
//
// Built with ZH_DOCUMENT_FILE_SEEDS, the same source is a program that writes
// the seed corpus (documents saved by the stand-in) into the folder given.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/document/zh_plugin_data.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// Reads a count and that many doubles and a trailing text; writes back
// exactly what it read.
class Provider : public zh::DocumentDataProvider {
public:
    ON_UUID PlugInID() const override { return ON_UuidFromString("6a1f7e0c-3b52-4c8e-9d14-52b7a0c3e901"); }
    bool CallWriteDocument(const CRhinoDoc&, const CRhinoFileWriteOptions&) override { return has_data; }
    bool WriteDocument(CRhinoDoc&, ON_BinaryArchive& archive, const CRhinoFileWriteOptions&) override
    {
        bool ok = archive.WriteInt(static_cast<int>(values.size()));
        for (double v : values) ok = ok && archive.WriteDouble(v);
        // The result depends on the write alone, so a block read back gives
        // the same result byte.
        return ok && archive.WriteWideString(text);
    }
    bool ReadDocument(CRhinoDoc&, ON_BinaryArchive& archive, const CRhinoFileReadOptions&) override
    {
        Clear();
        has_data = true;
        int count = 0;
        if (!archive.ReadInt(&count) || count < 0 || static_cast<std::uint64_t>(count) > archive.BytesLeft() / 8)
            return false;
        std::vector<double> read(static_cast<size_t>(count));
        if (count > 0 && !archive.ReadDouble(read.size(), read.data())) return false;
        values = read;
        return archive.ReadWideString(text);
    }
    void Clear()
    {
        has_data = false;
        values.clear();
        text.Empty();
    }
    bool has_data = false;
    std::vector<double> values;
    ON_wString text;
};

Provider& ThePlugIn()
{
    static Provider provider;
    static const bool registered = zh::RegisterDocumentDataProvider(provider);
    (void)registered;
    return provider;
}

}  // namespace

#ifndef ZH_DOCUMENT_FILE_SEEDS

namespace {

void StoreU32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The bytes with every CRC made good where the framing can be followed, so
// that mutations reach the readers of the chunks' contents.
std::vector<std::uint8_t> WithGoodCrcs(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> b(data, data + size);
    if (b.size() < zh::kDocumentHeaderSize) return b;
    StoreU32(&b[16], zh::Crc32(b.data(), 16));
    std::size_t at = zh::kDocumentHeaderSize;
    while (at + zh::kChunkHeaderSize <= b.size() && b[at] == 'Z' && b[at + 1] == 'H' && b[at + 2] == 'C' &&
           b[at + 3] == 'K') {
        std::uint64_t length = 0;
        for (int i = 0; i < 8; ++i) length |= static_cast<std::uint64_t>(b[at + 12 + i]) << (8 * i);
        StoreU32(&b[at + 20], zh::Crc32(&b[at], 20));
        const std::size_t payload = at + zh::kChunkHeaderSize;
        if (length > b.size() - payload || b.size() - payload - length < zh::kChunkTrailerSize) break;
        StoreU32(&b[payload + length], zh::Crc32(&b[payload], static_cast<std::size_t>(length)));
        at = payload + static_cast<std::size_t>(length) + zh::kChunkTrailerSize;
    }
    return b;
}

void Check(const std::uint8_t* data, std::size_t size)
{
    Provider& plugin = ThePlugIn();
    plugin.Clear();
    std::vector<std::uint8_t> first;
    {
        // The check before an open finds what the read finds, but for what
        // a plug-in makes of its data, which the check does not hand over.
        zh::DocumentFileReport checked;
        const bool whole = zh::CheckDocumentBytes(data, size, checked);
        CRhinoDoc doc;
        zh::DocumentFileReport report;
        if (!zh::ReadDocumentBytes(doc, data, size, report)) {
            Require(report.refused && !report.messages.empty(), "a refusal without a reason");
            Require(checked.refused && !whole, "a refused file checked as a document");
            return;
        }
        Require(!report.refused, "read and refused");
        std::vector<std::string> found;
        for (const std::string& m : report.messages) {
            if (m.find("could not read its data") == std::string::npos) found.push_back(m);
        }
        Require(checked.messages == found && whole == found.empty(), "the check and the read find different losses");
        Require(zh::WriteDocumentBytes(doc, first), "what was read cannot be written");
    }
    plugin.Clear();
    CRhinoDoc again;
    zh::DocumentFileReport report;
    Require(zh::ReadDocumentBytes(again, first.data(), first.size(), report), "a written file is refused");
    Require(report.messages.empty(), "a written file reads with complaints");
    std::vector<std::uint8_t> second;
    Require(zh::WriteDocumentBytes(again, second), "the second write failed");
    Require(first == second, "writing what was read back gives other bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Check(data, size);
    const std::vector<std::uint8_t> fixed = WithGoodCrcs(data, size);
    if (!std::equal(fixed.begin(), fixed.end(), data)) Check(fixed.data(), fixed.size());
    return 0;
}

#else

namespace {

void WriteSeed(const std::string& folder, const char* name, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    Provider& plugin = ThePlugIn();
    std::vector<std::uint8_t> bytes;

    {
        plugin.Clear();
        CRhinoDoc empty;
        Require(zh::WriteDocumentBytes(empty, bytes), "empty document");
        WriteSeed(folder, "empty.zh3dm", bytes);
    }

    CRhinoDoc doc;
    ON_Layer parent;
    parent.SetName(u"Body");
    const int pi = doc.LayerTable().AddLayer(parent);
    ON_Layer child;
    child.SetName(u"Child");
    child.SetParentLayerId(doc.LayerTable()[pi].Id());
    const int ci = doc.LayerTable().AddLayer(child);
    ON_Material m;
    m.SetName(u"Glass Red");
    m.SetDiffuse(ON_Color(181, 20, 20));
    m.SetTransparency(0.2);
    ON_Texture t;
    t.m_image_file_reference.SetFullPath(u"/tmp/HighlightsTexture.bmp");
    m.AddTexture(t);
    const int mi = doc.MaterialTable().AddMaterial(m);
    ON_3dmConstructionPlane named(ON_Plane(ON_3dPoint(0, 0, 3), ON_3dVector(0, 0, -1)));
    named.m_name = u"Z = 3";
    doc.Properties().AddNamedConstructionPlane(named);
    ON_3dmObjectAttributes a;
    a.m_layer_index = ci;
    a.m_material_index = mi;
    a.SetName(u"line", false);
    doc.AddPointObject(ON_3dPoint(1, 2, 3));
    doc.AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(5, 1, 0)), &a);
    ON_NurbsCurve nurbs(3, false, 3, 4);
    const double knots[] = {0, 0, 1, 2, 2};
    for (int i = 0; i < 5; ++i) nurbs.SetKnot(i, knots[i]);
    for (int i = 0; i < 4; ++i) nurbs.SetCV(i, ON_3dPoint(i, i % 2, 0));
    doc.AddCurveObject(nurbs);
    ON_Mesh mesh(1, 3, false, false);
    mesh.SetVertex(0, ON_3dPoint(0, 0, 0));
    mesh.SetVertex(1, ON_3dPoint(1, 0, 0));
    mesh.SetVertex(2, ON_3dPoint(0, 1, 0));
    mesh.SetTriangle(0, 0, 1, 2);
    doc.AddMeshObject(mesh);
    plugin.Clear();
    plugin.has_data = true;
    plugin.values = {1.5, -2.0, 1e300};
    plugin.text = u"Wing";
    Require(zh::WriteDocumentBytes(doc, bytes), "model");
    WriteSeed(folder, "model.zh3dm", bytes);

    auto* plane = new ON_PlaneSurface(ON_Plane::World_xy);
    plane->SetExtents(0, ON_Interval(0, 2), true);
    plane->SetExtents(1, ON_Interval(0, 3), true);
    ON_Surface* srf = plane;
    ON_Brep* brep = ON_Brep::Create(srf);
    if (brep) {
        doc.AddBrepObject(*brep);
        delete brep;
    }
    Require(zh::WriteDocumentBytes(doc, bytes), "model with a B-rep");
    WriteSeed(folder, "brep.zh3dm", bytes);
    return 0;
}

#endif
