// The stand-in document file: round trips, recovery from damage, refusal of
// what is no document, safe saving, and the plug-in data blocks.
#include <gtest/gtest.h>

#include <boost/crc.hpp>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <csignal>
#include <chrono>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/rhinoSdkMaterial.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/document/zh_plugin_data.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// ------------------------------------------------------------------ file parsing done here, independently

std::uint32_t Crc(const std::uint8_t* p, size_t n)
{
    // Boost computes the sum here, so a checksum mistake in the document code shows up as a
    // mismatch instead of being repeated by the test.
    boost::crc_32_type crc;
    crc.process_bytes(p, n);
    return crc.checksum();
}

// Reads four bytes with the lowest first, so 01 02 00 00 gives 513. There is no range check: the
// caller must know that at + 4 lies within the buffer.
std::uint32_t U32(const Bytes& b, size_t at)
{
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// The low word comes first. The length field of a chunk is read with this, so eight bytes must be
// present from the given offset.
std::uint64_t U64(const Bytes& b, size_t at)
{
    return static_cast<std::uint64_t>(U32(b, at)) | static_cast<std::uint64_t>(U32(b, at + 4)) << 32;
}

// Appends the value lowest byte first, the mirror of U32: 0x00010203 is stored as 03 02 01 00.
void PutU32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A chunk on disk is a 24-byte header (marker, type, flags, 8-byte length, header CRC), the
// payload and a 4-byte payload CRC. This holds offsets and no bytes, so it has meaning only with
// the buffer it was parsed from.
struct Chunk {
    std::uint32_t type;
    size_t offset;   // of the marker
    size_t payload;  // offset of the payload
    size_t length;   // payload bytes
    // The 4 is the payload CRC, so the result is where the next chunk begins. A chunk at 20 with 9
    // payload bytes has its payload at 44 and ends at 57.
    size_t End() const { return payload + length + 4; }
};

// The chunks of a well-formed file, checking each CRC on the way.
std::vector<Chunk> Chunks(const Bytes& file)
{
    std::vector<Chunk> out;
    // The file header takes 20 bytes: 16 bytes of content and their CRC. The first chunk follows
    // directly.
    size_t at = 20;
    // A whole 24-byte header must be left before its fields are read. A shorter rest ends the loop
    // and is then caught by the comparison of the end position with the file size.
    while (at + 24 <= file.size()) {
        // These checks are of the EXPECT kind because gtest's fatal assertions return without a
        // value and so cannot stand in a function that returns a vector.
        EXPECT_EQ(0, std::memcmp(&file[at], "ZHCK", 4));
        EXPECT_EQ(U32(file, at + 20), Crc(&file[at], 20));
        Chunk c{U32(file, at + 4), at, at + 24, static_cast<size_t>(U64(file, at + 12))};
        EXPECT_LE(c.End(), file.size());
        // Without this stop, the payload CRC would be read past the end of the buffer when the
        // length is too large.
        if (c.End() > file.size()) break;
        EXPECT_EQ(U32(file, c.payload + c.length), Crc(&file[c.payload], c.length));
        out.push_back(c);
        at = c.End();
    }
    // The chunks must fill the file exactly. Stray bytes after the last one, or a chunk that runs
    // over the end, leave a different position here.
    EXPECT_EQ(at, file.size());
    return out;
}

// A chunk made here: marker, type, flags, length, header CRC, payload, CRC.
Bytes MakeChunk(std::uint32_t type, const Bytes& payload)
{
    Bytes c = {'Z', 'H', 'C', 'K'};
    PutU32(c, type);
    PutU32(c, 0);
    // The 8-byte length is written as two words, the low one here and a zero high one next, which
    // is how U64 reads it back at offset 12.
    PutU32(c, static_cast<std::uint32_t>(payload.size()));
    PutU32(c, 0);
    // The header CRC covers the 20 bytes written so far, so it has to be taken before anything
    // else is appended.
    PutU32(c, Crc(c.data(), 20));
    c.insert(c.end(), payload.begin(), payload.end());
    // Since both sums are right for whatever payload is given, a changed payload passes the
    // reader's CRC check and reaches the checks on its content.
    PutU32(c, Crc(payload.data(), payload.size()));
    return c;
}

// Keeps the order of the file, so the n-th result is the n-th chunk of that type; for type 20 that
// index matches the fixture's plan. The pointers lead into the vector passed in and last only as
// long as it does.
std::vector<const Chunk*> OfType(const std::vector<Chunk>& chunks, std::uint32_t type)
{
    std::vector<const Chunk*> out;
    for (const Chunk& c : chunks) {
        if (c.type == type) out.push_back(&c);
    }
    return out;
}

// An empty needle is found in any hay that is not empty, so a caller has to pass real bytes for
// the answer to mean something.
bool Contains(const Bytes& hay, const Bytes& needle)
{
    return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

// A part of a message is enough to match, so callers can look for the reason without spelling out
// the path or the system's own words.
bool HasMessage(const zh::DocumentFileReport& r, const std::string& text)
{
    for (const auto& m : r.messages) {
        if (m.find(text) != std::string::npos) return true;
    }
    return false;
}

// ------------------------------------------------------------------ a plug-in

const ON_UUID kPlugInId = ON_UuidFromString("6a1f7e0c-3b52-4c8e-9d14-52b7a0c3e901");
// The text of this id also stands in the message expected by
// PlugInThatFailsToReadIsReportedAndTheRestStays; the two have to change together.
const ON_UUID kOtherPlugInId = ON_UuidFromString("0f3e9a55-8c21-4b7d-a6e2-1d94c7b8f302");

// Writes a text, a number and the ids of the document's objects; reading
// checks every id resolves to a live object at that time.
class TestProvider : public zh::DocumentDataProvider {
public:
    explicit TestProvider(const ON_UUID& id) : m_id(id) {}
    ON_UUID PlugInID() const override { return m_id; }
    // A false answer means there is nothing to store: WriteDocument is then not called and the
    // file gets no block for this plug-in, as the test with the silent provider checks.
    bool CallWriteDocument(const CRhinoDoc&, const CRhinoFileWriteOptions&) override { return has_data; }
    bool WriteDocument(CRhinoDoc& doc, ON_BinaryArchive& archive, const CRhinoFileWriteOptions&) override
    {
        ++writes;
        archive.WriteWideString(ON_wString(u"Wing section"));
        archive.WriteInt(4711);
        archive.WriteInt(static_cast<int>(doc.ObjectTable().size()));
        // The ids come last, after their count. ReadDocument takes the values in this same order,
        // so a change here needs the same change there.
        for (const CRhinoObject* o : doc.ObjectTable()) archive.WriteUuid(o->ModelObjectId());
        // The result is returned only after all data is written, so a provider told to fail still
        // leaves a complete block. That lets a test check that the failure flag and the data are
        // kept apart.
        return write_result;
    }
    bool ReadDocument(CRhinoDoc& doc, ON_BinaryArchive& archive, const CRhinoFileReadOptions&) override
    {
        ++reads;
        // Taken before the first read, so this is the size of the data as offered to the plug-in:
        // the block's payload less its 21 leading bytes.
        bytes_offered = archive.BytesLeft();
        // The results of an earlier read are cleared first, so a read that breaks off early cannot
        // pass with old values.
        text.Empty();
        number = 0;
        resolved = 0;
        int count = 0;
        if (!archive.ReadWideString(text) || !archive.ReadInt(&number) || !archive.ReadInt(&count)) return false;
        for (int i = 0; i < count; ++i) {
            ON_UUID id;
            if (!archive.ReadUuid(id)) return false;
            // The lookup goes through the serial number of the document being read, so it succeeds
            // only if the objects are already in that document when the plug-in data is read.
            if (CRhinoObject::FromId(doc.RuntimeSerialNumber(), id)) ++resolved;
        }
        objects_when_read = static_cast<int>(doc.ObjectTable().size());
        // Zero here shows that the block held exactly what was written. An early return above
        // leaves the earlier value in place.
        bytes_left_after = archive.BytesLeft();
        return true;
    }

    ON_UUID m_id;
    bool has_data = true;
    bool write_result = true;
    int writes = 0;
    int reads = 0;
    ON_wString text;
    int number = 0;
    int resolved = 0;
    // Minus one marks that no read took place, which an empty document's count of 0 could not.
    int objects_when_read = -1;
    std::uint64_t bytes_offered = 0;
    // Starts at a value other than zero, so a check for zero fails when ReadDocument was never run
    // to its end.
    std::uint64_t bytes_left_after = 99;
};

// Records the document events in order.
class EventLog : public CRhinoEventWatcher {
public:
    // Recording starts with construction. Tests create the log after their first save, so that
    // building and saving the model leaves no entries in it.
    EventLog() { Register(); }
    void OnCloseDocument(CRhinoDoc&) override { log.push_back("close"); }
    void OnNewDocument(CRhinoDoc&) override { log.push_back("new"); }
    void OnEndOpenDocument(CRhinoDoc&, const char16_t*, bool, bool) override { log.push_back("endopen"); }
    void OnBeginSaveDocument(CRhinoDoc&, const char16_t*, bool) override { log.push_back("beginsave"); }
    void OnEndSaveDocument(CRhinoDoc&, const char16_t*, bool) override { log.push_back("endsave"); }
    void OnAddObject(CRhinoDoc&, CRhinoObject&) override { log.push_back("add"); }
    std::vector<std::string> log;
};

// ------------------------------------------------------------------ the model

struct ObjectPlan {
    std::u16string name;
    // Counts the live layers: 0 Default, 1 Body, 2 Child. The same number is the layer's table
    // index after reopening, while in the built document it must go through layer_index.
    int layer;     // index among the fixture's layers
    // An index into material_index. With -1 the object takes its material from the layer.
    int material;  // -1 none
    ON::object_mode mode;
    // Kept apart from the mode: the plan has an invisible object in normal mode and a visible one
    // in hidden mode, so a file that mixed up the two would be noticed.
    bool visible;
};

// Builds a non-rational curve of order 3 with 4 control points. The caller owns the result;
// BuildModel puts it into a unique_ptr at once.
ON_NurbsCurve* MakeNurbs()
{
    auto* c = new ON_NurbsCurve(3, false, 3, 4);
    // openNURBS keeps order + points - 2 knots, here 3 + 4 - 2 = 5. The doubled ends clamp the
    // curve to its first and last control point.
    const double knots[] = {0, 0, 1, 2, 2};
    for (int i = 0; i < 5; ++i) c->SetKnot(i, knots[i]);
    c->SetCV(0, ON_3dPoint(0, 0, 0));
    c->SetCV(1, ON_3dPoint(1, 2, 0));
    c->SetCV(2, ON_3dPoint(3, 2, 1));
    c->SetCV(3, ON_3dPoint(4, 0, 1));
    return c;
}

// Declared early because the fixture's AddClouds calls it. The definition stands in a later
// unnamed namespace, which within one source file is the same namespace as this one.
void AddLargeCloud(CRhinoDoc& doc, int points);

class DocumentFile : public ::testing::Test {
protected:
    // A fatal failure in here, also one inside BuildModel, makes gtest skip the test body, so
    // tests can rely on the folder and the model.
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so the pattern has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/zh_docfile_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        folder = pattern;
        // The injected failure outlives a single test, so it is cleared both before and after each
        // one.
        zh::InjectSaveFailure(zh::SaveStep::none);
        zh::RegisterDocumentDataProvider(provider);
        BuildModel();
    }
    void TearDown() override
    {
        zh::InjectSaveFailure(zh::SaveStep::none);
        // The provider is a member of the fixture and dies with it, so it has to leave the
        // registry before that.
        zh::UnregisterDocumentDataProvider(provider);
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not keep the cleanup from going on.
        std::error_code ec;
        fs::remove_all(folder, ec);
        // A fresh document replaces the test's model, so the next test does not start from what
        // this one left open.
        zh::App::NewDocument();
    }

    std::u16string Path(const char* name) const { return ON_wString((folder / name).string().c_str()).Str(); }

    void BuildModel()
    {
        doc = zh::App::NewDocument();
        doc->SetModelAbsoluteTolerance(0.01);
        doc->SetModelUnitSystem(4);
        CRhinoLayerTable& layers = doc->LayerTable();
        ON_Layer body;
        body.SetName(u"Body");
        body.SetColor(ON_Color(200, 10, 20));
        const int bi = layers.AddLayer(body);
        // This layer lies between Body and Child and is deleted below. Child's index in the built
        // document can therefore differ from its index after reopening, which shows whether
        // objects find their layer by id.
        ON_Layer gone;
        gone.SetName(u"Gone");
        const int gi = layers.AddLayer(gone);
        ON_Layer child;
        child.SetName(u"Child");
        // Parents are named by id, so Body has to be in the table, with its id, before Child can
        // refer to it.
        child.SetParentLayerId(layers[bi].Id());
        child.SetVisible(false);
        child.SetLocked(true);
        const int ci = layers.AddLayer(child);
        ASSERT_TRUE(layers.DeleteLayer(gi));
        ASSERT_TRUE(layers.SetCurrentLayerIndex(bi));
        // Maps the plan's layer numbers to the table's indices and leaves out the deleted layer.
        layer_index = {0, bi, ci};

        ON_Material red;
        red.SetName(u"Glass Red");
        red.SetDiffuse(ON_Color(181, 20, 20));
        red.SetShine(67);
        red.SetTransparency(0.2);
        red.SetReflectivity(0.76);
        ON_Texture t;
        t.m_image_file_reference.SetFullPath(u"/tmp/HighlightsTexture.bmp");
        t.m_blend_constant_A = 0.7;
        t.m_minfilter = ON_Texture::FILTER::nearest_filter;
        red.AddTexture(t);
        ON_Material clay;
        clay.SetName(u"Clay");
        clay.SetAmbient(ON_Color(216, 133, 94));
        // The elements of a braced list are evaluated from left to right, so the red material is
        // added before the clay one. ExpectModel relies on that order.
        material_index = {doc->MaterialTable().AddMaterial(red), doc->MaterialTable().AddMaterial(clay)};

        // Each of the four views gets a different change: camera, construction plane, display
        // mode, hidden. If a view came back in another's place, ExpectModel would see it.
        ON_SimpleArray<CRhinoView*> views;
        doc->GetViewList(views);
        // The viewport is copied, changed and set back as a whole.
        ON_Viewport vp = views[0]->ActiveViewport().VP();
        vp.SetCameraLocation(ON_3dPoint(10, -20, 30));
        vp.SetCameraDirection(ON_3dVector(-1, 2, -3));
        views[0]->ActiveViewport().SetVP(vp);
        ON_3dmConstructionPlane cp(ON_Plane(ON_3dPoint(0, 0, 3), ON_3dVector(0, 0, -1)));
        cp.m_grid_spacing = 2.5;
        cp.m_name = u"Z = 3";
        views[1]->ActiveViewport().SetConstructionPlane(cp);
        views[2]->ActiveViewport().SetDisplayModeId(zh::DisplayModes::Shaded());
        views[3]->SetHidden(true);

        ON_3dmConstructionPlane named(ON_Plane(ON_3dPoint(1, 2, 3), ON_3dVector(1, 1, 0)));
        named.m_name = u"Plane.1";
        doc->Properties().AddNamedConstructionPlane(named);
        // The same object is changed and added again, so the second plane differs from the first
        // in its name and grid line count only.
        named.m_name = u"Plane.2";
        named.m_grid_line_count = 12;
        doc->Properties().AddNamedConstructionPlane(named);

        plan = {
            {u"point", 1, -1, ON::normal_object, true},  {u"line", 2, 0, ON::locked_object, true},
            {u"nurbs", 0, 1, ON::normal_object, false},  {u"cloud", 1, -1, ON::hidden_object, true},
            {u"mesh", 1, 0, ON::normal_object, true},    {u"brep", 0, -1, ON::normal_object, true},
        };
        // The order has to match the plan above, since the loop below pairs geometry and plan by
        // index.
        std::vector<std::unique_ptr<ON_Geometry>> geometry;
        geometry.emplace_back(new ON_Point(1, 2, 3));
        geometry.emplace_back(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(5, 1, 0)));
        geometry.emplace_back(MakeNurbs());
        auto cloud = std::make_unique<ON_PointCloud>();
        cloud->AppendPoint(ON_3dPoint(0, 0, 0));
        cloud->AppendPoint(ON_3dPoint(1, 1, 1));
        geometry.push_back(std::move(cloud));
        auto mesh = std::make_unique<ON_Mesh>(1, 3, false, false);
        mesh->SetVertex(0, ON_3dPoint(0, 0, 0));
        mesh->SetVertex(1, ON_3dPoint(1, 0, 0));
        mesh->SetVertex(2, ON_3dPoint(0, 1, 0));
        mesh->SetTriangle(0, 0, 1, 2);
        geometry.push_back(std::move(mesh));
        auto* plane = new ON_PlaneSurface(ON_Plane::World_xy);
        plane->SetExtents(0, ON_Interval(0, 2), true);
        plane->SetExtents(1, ON_Interval(0, 3), true);
        ON_Surface* srf = plane;
        geometry.emplace_back(ON_Brep::Create(srf));
        for (size_t i = 0; i < plan.size(); ++i) {
            ON_3dmObjectAttributes a;
            a.SetName(plan[i].name, false);
            // Goes from the plan's layer number to the index in the built document. Putting the
            // plan's number here directly could hit the deleted layer.
            a.m_layer_index = layer_index[static_cast<size_t>(plan[i].layer)];
            a.m_material_index = plan[i].material < 0 ? -1 : material_index[static_cast<size_t>(plan[i].material)];
            a.SetMaterialSource(plan[i].material < 0 ? ON::material_from_layer : ON::material_from_object);
            a.SetMode(plan[i].mode);
            a.SetVisible(plan[i].visible);
            // The geometry stays owned by the vector, which frees it when BuildModel returns. The
            // attributes are likewise a local of this loop.
            auto* o = new CRhinoObject(geometry[i].get(), &a);
            ASSERT_TRUE(doc->AddObject(o));
            // Ids and types are noted in the order of the plan, so index i means the same object
            // in plan, ids and types, and i + 1 is its number in the reader's messages.
            ids.push_back(o->ModelObjectId());
            types.push_back(o->ObjectType());
        }
        // A deleted object is not saved.
        CRhinoObject* extra = doc->AddPointObject(ON_3dPoint(9, 9, 9));
        // If this point were saved after all, the object count in ExpectModel would be one too
        // high.
        ASSERT_TRUE(doc->DeleteObject(CRhinoObjRef(extra)));
    }

    // Saves whichever document is active, which after an open is no longer the one the fixture
    // built, and returns the bytes as they stand on disk. The save also gives the document this
    // path.
    Bytes Save(const char* name)
    {
        std::string error;
        EXPECT_TRUE(zh::App::SaveDocumentFile(Path(name), &error)) << error;
        return ReadAll(folder / name);
    }

    // Adds point objects of growing size, so that the file's bytes are
    // spread unevenly over many objects.
    void AddClouds(int count)
    {
        // The point counts go 4, 7 and so on up to 49 for i = 16, then 1 for i = 17, and start
        // over. At 24 bytes a point the coordinates take 24 to 1176 bytes per object.
        for (int i = 1; i <= count; ++i) AddLargeCloud(*RhinoApp().ActiveDoc(), 3 * (i % 17) + 1);
    }

    // A file that cannot be opened gives an empty vector, so comparing with saved bytes fails
    // instead of throwing.
    static Bytes ReadAll(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Replaces a file of the same name. The stream is closed on return, so the next statement sees
    // all bytes.
    void WriteAll(const char* name, const Bytes& b) const
    {
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }

    // Opens a file that does not read whole: the plain open refuses it,
    // telling nobody and leaving the open document (its objects, undo steps
    // and modified flag) as it was; asked for, what could be read opens as a
    // new, unnamed, modified document, not among the recent files.
    CRhinoDoc* OpenDamaged(const char* name, zh::DocumentFileReport& report)
    {
        // The state is noted before the open, so that the refusal can be checked against it piece
        // by piece.
        CRhinoDoc* before = RhinoApp().ActiveDoc();
        const size_t objects = before->ObjectTable().size();
        const int steps = before->UndoRecordCount();
        const bool modified = before->IsModified();
        const ON_wString path = before->GetPathName();
        // The list is emptied first, so that a size of zero at the end shows that the damaged open
        // added no entry.
        zh::App::ClearRecentFiles();
        {
            // The inner scope ends the log before the second open, which does replace the document
            // and would add events.
            EventLog events;
            zh::DocumentFileReport refused;
            EXPECT_EQ(nullptr, zh::App::OpenDocumentFile(Path(name), &refused)) << name;
            // The refused flag is for files that are no document at all. A damaged document yields
            // no result here either, but with the flag clear and with messages.
            EXPECT_FALSE(refused.refused);
            EXPECT_FALSE(refused.messages.empty());
            EXPECT_EQ(before, RhinoApp().ActiveDoc());
            EXPECT_EQ(objects, before->ObjectTable().size());
            EXPECT_EQ(steps, before->UndoRecordCount());
            EXPECT_EQ(modified, before->IsModified());
            EXPECT_EQ(path, before->GetPathName());
            EXPECT_TRUE(events.log.empty());
            report = refused;
        }
        zh::DocumentFileReport unnamed;
        CRhinoDoc* opened = zh::App::OpenDocumentFile(Path(name), &unnamed, zh::DamagedFile::OpenUnnamed);
        // Both ways of opening must tell the same damage; only what happens to the document
        // differs.
        EXPECT_EQ(report.messages, unnamed.messages);
        report = unnamed;
        // Null is passed on to the caller, which asserts on it, so these checks run only when
        // there is a document to look at.
        if (opened) {
            EXPECT_TRUE(opened->GetPathName().IsEmpty());
            EXPECT_EQ(ON_wString(u"Untitled"), opened->ModelName());
            EXPECT_TRUE(opened->IsModified());
            EXPECT_EQ(0, CRhinoRecentFileList().GetSize());
        }
        return opened;
    }

    // Other entries of the folder than the named files (temporary files).
    std::vector<std::string> Strays(const std::vector<std::string>& expected) const
    {
        // Expected names that are missing from the folder are not reported; this finds only what
        // is there beyond them. The order follows the directory and is not fixed.
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string n = e.path().filename().string();
            if (std::find(expected.begin(), expected.end(), n) == expected.end()) out.push_back(n);
        }
        return out;
    }

    // The object with the fixture's i-th id in the open document.
    const CRhinoObject* Find(size_t i) const
    {
        // Looks in the active document rather than in doc, since an open replaces the fixture's
        // document. The result is null when the object was not read.
        CRhinoDoc* d = RhinoApp().ActiveDoc();
        return CRhinoObject::FromId(d->RuntimeSerialNumber(), ids[i]);
    }

    // Checks the open document against the fixture's model (the objects
    // listed as lost excepted).
    void ExpectModel(const std::vector<size_t>& lost = {}) const
    {
        // Takes the active document, so it works after any open. The numbers in lost count from 0,
        // while the reader's messages count from 1: losing "object 3" means passing 2.
        const CRhinoDoc& d = *RhinoApp().ActiveDoc();
        EXPECT_EQ(4, d.ModelUnitSystem());
        EXPECT_EQ(0.01, d.ModelAbsoluteTolerance());
        const CRhinoLayerTable& layers = d.LayerTable();
        ASSERT_EQ(3, layers.LayerCount());
        EXPECT_EQ(ON_wString(u"Default"), layers[0].Name());
        EXPECT_EQ(ON_wString(u"Body"), layers[1].Name());
        EXPECT_EQ(ON_Color(200, 10, 20), layers[1].Color());
        EXPECT_EQ(ON_wString(u"Child"), layers[2].Name());
        EXPECT_EQ(layers[1].Id(), layers[2].ParentId());
        EXPECT_FALSE(layers[2].IsVisible());
        EXPECT_TRUE(layers[2].IsLocked());
        EXPECT_EQ(1, layers.CurrentLayerIndex());

        const CRhinoMaterialTable& materials = d.MaterialTable();
        ASSERT_EQ(2, materials.MaterialCount());
        EXPECT_EQ(ON_wString(u"Glass Red"), materials[0].Name());
        // Doubles are compared exactly here, because the file has to give back the same bits.
        EXPECT_EQ(0.2, materials[0].Transparency());
        ASSERT_EQ(1u, materials[0].m_textures.size());
        EXPECT_EQ(ON_wString(u"/tmp/HighlightsTexture.bmp"),
                  materials[0].m_textures[0].m_image_file_reference.FullPath());
        EXPECT_EQ(0.7, materials[0].m_textures[0].m_blend_constant_A);
        EXPECT_EQ(ON_Texture::FILTER::nearest_filter, materials[0].m_textures[0].m_minfilter);
        EXPECT_EQ(ON_Color(216, 133, 94), materials[1].Ambient());

        ON_SimpleArray<CRhinoView*> views;
        d.GetViewList(views);
        ASSERT_EQ(4, views.Count());
        EXPECT_EQ(ON_3dPoint(10, -20, 30), views[0]->ActiveViewport().VP().CameraLocation());
        const ON_3dmConstructionPlane& cp = views[1]->ActiveViewport().ConstructionPlane();
        EXPECT_EQ(ON_wString(u"Z = 3"), cp.m_name);
        EXPECT_EQ(2.5, cp.m_grid_spacing);
        // The plane's axes are computed from the normal, so this comparison allows a rounding
        // error.
        EXPECT_NEAR(-1.0, cp.m_plane.zaxis.z, 1e-15);
        EXPECT_NEAR(3.0, cp.m_plane.origin.z, 1e-15);
        EXPECT_EQ(zh::DisplayModes::Shaded(), views[2]->ActiveViewport().DisplayModeId());
        // Together with the line above, this shows that the shaded mode went to view 2 and that
        // view 1 kept its own.
        EXPECT_EQ(zh::DisplayModes::Wireframe(), views[1]->ActiveViewport().DisplayModeId());
        EXPECT_TRUE(views[3]->IsHidden());
        EXPECT_FALSE(views[0]->IsHidden());

        ASSERT_EQ(2, d.Properties().NamedConstructionPlaneCount());
        EXPECT_EQ(ON_wString(u"Plane.2"), d.Properties().NamedConstructionPlane(1)->m_name);
        EXPECT_EQ(12, d.Properties().NamedConstructionPlane(1)->m_grid_line_count);

        EXPECT_EQ(plan.size() - lost.size(), d.ObjectTable().size());
        for (size_t i = 0; i < plan.size(); ++i) {
            const CRhinoObject* o = Find(i);
            // A lost object has to be really absent, not merely counted as missing.
            if (std::find(lost.begin(), lost.end(), i) != lost.end()) {
                EXPECT_EQ(nullptr, o) << i;
                continue;
            }
            ASSERT_NE(nullptr, o) << i;
            const ON_3dmObjectAttributes& a = o->Attributes();
            EXPECT_EQ(ON_wString(plan[i].name.c_str()), a.Name());
            EXPECT_EQ(types[i], o->ObjectType());
            // The reopened table holds the live layers only: Default, Body, Child.
            EXPECT_EQ(plan[i].layer, a.m_layer_index);
            // No material was deleted, so the built document's material indices hold after
            // reopening without being mapped.
            EXPECT_EQ(plan[i].material < 0 ? -1 : material_index[static_cast<size_t>(plan[i].material)],
                      a.m_material_index);
            EXPECT_EQ(plan[i].mode, a.Mode());
            EXPECT_EQ(plan[i].visible, a.IsVisible());
        }
        // The objects come in the saved order.
        size_t next = 0;
        // Walks the ids and the table side by side. Lost objects are stepped over: without object
        // 2 the table shows ids 0, 1, 3, 4, 5 and next follows them. An object out of order or
        // with a strange id drives next to the end, and the check fails.
        for (const CRhinoObject* o : d.ObjectTable()) {
            while (next < ids.size() && ids[next] != o->ModelObjectId()) ++next;
            EXPECT_LT(next, ids.size());
        }
    }

    fs::path folder;
    // The document built in SetUp. A successful open closes it, so after that the tests ask
    // RhinoApp().ActiveDoc() instead.
    CRhinoDoc* doc = nullptr;
    // Its counters run through the whole test, so a test with several saves or opens compares
    // against an earlier count.
    TestProvider provider{kPlugInId};
    std::vector<int> layer_index;
    std::vector<int> material_index;
    std::vector<ObjectPlan> plan;
    std::vector<ON_UUID> ids;
    std::vector<unsigned int> types;
};

TEST_F(DocumentFile, SaveOpenSaveGivesIdenticalBytes)
{
    const Bytes first = Save("a.zh3dm");
    // The fatal check comes first because the lines after it index into the header.
    ASSERT_GE(first.size(), 20u);
    EXPECT_EQ(0x89, first[0]);
    EXPECT_EQ(U32(first, 16), Crc(first.data(), 16));
    const auto chunks = Chunks(first);
    // One chunk per item, in the file's order.
    std::vector<std::uint32_t> order;
    for (const Chunk& c : chunks) order.push_back(c.type);
    // By type: three layers (10), two materials (11), four views (13), two named planes (12), six
    // objects (20), one plug-in block (30). Views come before named planes although their number
    // is higher. The deleted layer and the deleted object have no chunk.
    const std::vector<std::uint32_t> expected = {1, 10, 10, 10, 11, 11, 13, 13, 13, 13, 12, 12,
                                                 20, 20, 20, 20, 20, 20, 30, 0xFFFF};
    EXPECT_EQ(expected, order);
    // No time stamp, and the creator.
    EXPECT_TRUE(Contains(first, Bytes{'z', 'o', 'r', 'h', 'o', 's', 't'}));

    zh::DocumentFileReport report;
    // The serial tells documents apart: the new one may take the memory of
    // the one it replaces.
    const unsigned int before = doc->RuntimeSerialNumber();
    CRhinoDoc* opened = zh::App::OpenDocumentFile(Path("a.zh3dm"), &report);
    ASSERT_NE(nullptr, opened);
    EXPECT_NE(before, opened->RuntimeSerialNumber());
    EXPECT_FALSE(report.refused);
    EXPECT_FALSE(report.truncated);
    EXPECT_TRUE(report.messages.empty()) << report.messages.front();
    // The model name is the file name without folder and ending.
    EXPECT_EQ(ON_wString(u"a"), opened->ModelName());
    EXPECT_FALSE(opened->IsModified());
    ExpectModel();
    EXPECT_EQ(1, provider.reads);
    EXPECT_EQ(ON_wString(u"Wing section"), provider.text);
    EXPECT_EQ(4711, provider.number);
    EXPECT_EQ(static_cast<int>(plan.size()), provider.resolved);
    // The plug-in used up its block to the last byte, so nothing was added or cut on the way.
    EXPECT_EQ(0u, provider.bytes_left_after);

    // The same bytes again mean that the file holds nothing that changes from one run to the next,
    // such as a layer index of the built document or a new id.
    const Bytes second = Save("b.zh3dm");
    EXPECT_EQ(first, second);
}

TEST_F(DocumentFile, OpenAndSaveTellTheWatchersInOrder)
{
    Save("a.zh3dm");
    EventLog events;
    ASSERT_NE(nullptr, zh::App::OpenDocumentFile(Path("a.zh3dm")));
    // The old document is closed first, then one new document is announced, then each object, and
    // the end of the open comes last. Layers, materials and views raise none of the logged events.
    std::vector<std::string> expected = {"close", "new"};
    for (size_t i = 0; i < plan.size(); ++i) expected.push_back("add");
    expected.push_back("endopen");
    EXPECT_EQ(expected, events.log);
    // The plug-in read after the objects were in, before the end of the open.
    EXPECT_EQ(static_cast<int>(plan.size()), provider.objects_when_read);

    events.log.clear();
    const int writes = provider.writes;
    Save("b.zh3dm");
    EXPECT_EQ((std::vector<std::string>{"beginsave", "endsave"}), events.log);
    // One save asks the plug-in for its data exactly once.
    EXPECT_EQ(writes + 1, provider.writes);
}

TEST_F(DocumentFile, FlippedByteInOneObjectLosesThatObjectAlone)
{
    const Bytes good = Save("a.zh3dm");
    const auto chunks = Chunks(good);
    const auto objects = OfType(chunks, 20);
    ASSERT_EQ(plan.size(), objects.size());
    // The first, a middle and the last object: the reader has to find its way at the start of the
    // objects, between them and before the plug-in block.
    for (size_t victim : {size_t{0}, size_t{2}, plan.size() - 1}) {
        Bytes bad = good;
        // Only the payload is touched. The header and its length stay good, so the reader can
        // still step over this chunk to the next.
        bad[objects[victim]->payload + objects[victim]->length / 2] ^= 0x40;
        WriteAll("bad.zh3dm", bad);
        zh::DocumentFileReport report;
        ASSERT_NE(nullptr, OpenDamaged("bad.zh3dm", report));
        ASSERT_EQ(1u, report.messages.size());
        EXPECT_EQ("object " + std::to_string(victim + 1) + " damaged", report.messages[0]);
        EXPECT_FALSE(report.truncated);
        ExpectModel({victim});
    }
}

TEST_F(DocumentFile, DamagedChunkHeaderLosesItsByteRangeAndNothingElse)
{
    const Bytes good = Save("a.zh3dm");
    const auto chunks = Chunks(good);
    // The fourth object, index 3 in the plan and therefore the one passed to ExpectModel below.
    const Chunk* victim = OfType(chunks, 20)[3];
    Bytes bad = good;
    // The length field starts at offset 12, so this is its second byte, and the flipped bit
    // changes the length by 256. As the header CRC no longer fits, the length cannot be used to
    // find the next chunk. The expected message ends the lost range exactly where that chunk
    // starts.
    bad[victim->offset + 13] ^= 0x01;  // the length field
    WriteAll("bad.zh3dm", bad);
    zh::DocumentFileReport report;
    ASSERT_NE(nullptr, OpenDamaged("bad.zh3dm", report));
    ASSERT_EQ(1u, report.messages.size());
    EXPECT_EQ("bytes " + std::to_string(victim->offset) + "-" + std::to_string(victim->End()) + " lost",
              report.messages[0]);
    ExpectModel({3});
}

TEST_F(DocumentFile, ContentThatDoesNotReadIsSkippedAndReported)
{
    const Bytes good = Save("a.zh3dm");
    const auto chunks = Chunks(good);
    const auto objects = OfType(chunks, 20);
    // Object 2 made a copy of object 1 (same id), object 5 of a newer chunk
    // version; the CRCs are made good again.
    Bytes file(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(objects[0]->offset));
    // The objects are rebuilt one at a time; those not altered get the same payload back, so any
    // message can only come from the two changed ones.
    for (size_t i = 0; i < objects.size(); ++i) {
        Bytes payload(good.begin() + static_cast<std::ptrdiff_t>(objects[i]->payload),
                      good.begin() + static_cast<std::ptrdiff_t>(objects[i]->payload + objects[i]->length));
        if (i == 1) std::copy(good.begin() + static_cast<std::ptrdiff_t>(objects[0]->payload + 4),
                              good.begin() + static_cast<std::ptrdiff_t>(objects[0]->payload + 20),
                              payload.begin() + 4);
        // The first four payload bytes are the chunk's version, lowest byte first, so this makes
        // it version 2.
        if (i == 4) payload[0] = 2;
        const Bytes c = MakeChunk(20, payload);
        file.insert(file.end(), c.begin(), c.end());
    }
    // Everything after the last object, the plug-in block and the end chunk, is taken over as it
    // was.
    file.insert(file.end(), good.begin() + static_cast<std::ptrdiff_t>(objects.back()->End()), good.end());
    WriteAll("bad.zh3dm", file);
    zh::DocumentFileReport report;
    ASSERT_NE(nullptr, OpenDamaged("bad.zh3dm", report));
    ASSERT_EQ(2u, report.messages.size());
    EXPECT_EQ("object 2 skipped: its id is used by another object", report.messages[0]);
    EXPECT_EQ("object 5 skipped: written by a newer release", report.messages[1]);
    // The first holder of the id stays and the later one is skipped, so indices 1 and 4 are lost,
    // which the messages call objects 2 and 5.
    ExpectModel({1, 4});
}

// A chunk whose checksum holds but whose version no release could have
// written (random bytes given a good CRC) is damaged, not newer; a version a
// little past this release's is newer.
TEST_F(DocumentFile, ARandomPayloadIsDamagedAndOnlyAPlausibleVersionIsNewer)
{
    const Bytes good = Save("a.zh3dm");
    const auto objects = OfType(Chunks(good), 20);
    ASSERT_GE(objects.size(), 5u);
    struct Row {
        const char* what;
        bool random;          // the whole payload random bytes
        std::uint32_t version;  // else this version over the object's own payload
        const char* said;
    };
    // The rows meet at the border between newer and damaged: 0xFFFF still counts as a newer
    // release, 0x10000 no longer does.
    const Row rows[] = {
        {"random bytes", true, 0, "damaged"},
        {"the next version", false, 2, "skipped: written by a newer release"},
        {"the largest version a release may write", false, 0xFFFF, "skipped: written by a newer release"},
        {"one past it", false, 0x10000, "damaged"},
        {"all bits set", false, 0xFFFFFFFFu, "damaged"},
    };
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Bytes file(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(objects[0]->offset));
        for (size_t i = 0; i < objects.size(); ++i) {
            Bytes payload(good.begin() + static_cast<std::ptrdiff_t>(objects[i]->payload),
                          good.begin() + static_cast<std::ptrdiff_t>(objects[i]->payload + objects[i]->length));
            if (i == 2 && row.random) {
                for (std::uint8_t& b : payload) {
                    // A linear congruential step; unsigned arithmetic wraps by rule. The byte is
                    // taken from bits 16 to 23, since the lowest bits of such a generator repeat
                    // after few steps.
                    seed = seed * 1103515245u + 12345u;
                    b = static_cast<std::uint8_t>(seed >> 16);
                }
                // Kept random but for its first byte: a version no release
                // writes (the top byte past zero).
                payload[3] |= 0x80;
            } else if (i == 2) {
                // Writes the version lowest byte first over an otherwise good payload: 0x10000
                // becomes 00 00 01 00.
                for (int k = 0; k < 4; ++k) payload[k] = static_cast<std::uint8_t>(row.version >> (8 * k));
            }
            const Bytes c = MakeChunk(20, payload);
            file.insert(file.end(), c.begin(), c.end());
        }
        file.insert(file.end(), good.begin() + static_cast<std::ptrdiff_t>(objects.back()->End()), good.end());
        WriteAll("random.zh3dm", file);
        zh::DocumentFileReport report;
        ASSERT_NE(nullptr, OpenDamaged("random.zh3dm", report));
        ASSERT_EQ(1u, report.messages.size());
        EXPECT_EQ(std::string("object 3 ") + row.said, report.messages[0]);
    }
}

TEST_F(DocumentFile, AttributeValuesOutOfRangeLoseTheirObjectAlone)
{
    const Bytes good = Save("a.zh3dm");
    const auto chunks = Chunks(good);
    const Chunk* line = OfType(chunks, 20)[1];
    // The payload of "line": version 4, id 16, name 4 + 2 x 4, visible 1,
    // mode 4, layer id 16, material id 16, material source 4.
    const size_t mode_at = 4 + 16 + 12 + 1;
    // The mode is at 4 + 16 + 12 + 1 = 33. Its own 4 bytes and the two ids of 16 bytes each put
    // the material source at 33 + 4 + 32 = 69.
    const size_t source_at = mode_at + 4 + 32;
    // These two checks prove the offsets against known values. If the layout of the payload
    // changes, the test stops here instead of altering some other field.
    ASSERT_EQ(static_cast<std::uint32_t>(ON::locked_object), U32(good, line->payload + mode_at));
    ASSERT_EQ(static_cast<std::uint32_t>(ON::material_from_object), U32(good, line->payload + source_at));
    struct Case {
        size_t at;
        std::uint32_t value;
    };
    // Modes and sources that name nothing (a found input once cast them unchecked).
    const Case cases[] = {{mode_at, 3}, {mode_at, 0xFFFFFFFF}, {mode_at, 1u << 30}, {source_at, 2},
                          {source_at, 7}, {source_at, 0x80000000}};
    for (const Case& c : cases) {
        Bytes payload(good.begin() + static_cast<std::ptrdiff_t>(line->payload),
                      good.begin() + static_cast<std::ptrdiff_t>(line->payload + line->length));
        for (size_t i = 0; i < 4; ++i) payload[c.at + i] = static_cast<std::uint8_t>(c.value >> (8 * i));
        Bytes file(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(line->offset));
        // With a good CRC around the altered value, only a check of the value itself can reject
        // the object.
        const Bytes chunk = MakeChunk(20, payload);
        file.insert(file.end(), chunk.begin(), chunk.end());
        file.insert(file.end(), good.begin() + static_cast<std::ptrdiff_t>(line->End()), good.end());
        WriteAll("bad.zh3dm", file);
        zh::DocumentFileReport report;
        ASSERT_NE(nullptr, OpenDamaged("bad.zh3dm", report));
        ASSERT_EQ(1u, report.messages.size()) << c.value;
        EXPECT_EQ("object 2 damaged", report.messages[0]);
        ExpectModel({1});
    }
}

TEST_F(DocumentFile, WhatIsNoDocumentIsRefusedAndTheOpenDocumentStays)
{
    const Bytes good = Save("a.zh3dm");
    CRhinoDoc* before = RhinoApp().ActiveDoc();
    const size_t objects = before->ObjectTable().size();
    struct Case {
        const char* what;
        size_t at;  // byte changed
        std::uint8_t value;
        const char* message;
    };
    const Case cases[] = {
        {"magic", 1, 'X', "not a document"},
        {"text-mode damage", 4, 0x0A, "not a document"},
        {"header CRC", 17, 0x00, "not a document"},
        {"version without a good CRC", 8, 2, "not a document"},
    };
    EventLog events;
    for (const Case& c : cases) {
        Bytes bad = good;
        // If the byte already has the wanted value, the next one is taken, so that each case
        // really changes the file.
        bad[c.at] = bad[c.at] == c.value ? static_cast<std::uint8_t>(c.value + 1) : c.value;
        WriteAll("bad.zh3dm", bad);
        zh::DocumentFileReport report;
        EXPECT_EQ(nullptr, zh::App::OpenDocumentFile(Path("bad.zh3dm"), &report)) << c.what;
        EXPECT_TRUE(report.refused) << c.what;
        ASSERT_EQ(1u, report.messages.size());
        EXPECT_EQ(c.message, report.messages[0]) << c.what;
        EXPECT_EQ(before, RhinoApp().ActiveDoc()) << c.what;
        EXPECT_EQ(objects, before->ObjectTable().size());
    }
    // A newer format version with a good CRC.
    Bytes newer = good;
    // The same byte as in the last case above, but now with the CRC put right. Only then can the
    // version be believed and the answer be that the file is from a newer release.
    newer[8] = 2;
    // The CRC covers the first 16 bytes and is stored right after them, so it has to be taken
    // after the version is changed.
    const std::uint32_t crc = Crc(newer.data(), 16);
    for (int i = 0; i < 4; ++i) newer[16 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    WriteAll("newer.zh3dm", newer);
    zh::DocumentFileReport report;
    EXPECT_EQ(nullptr, zh::App::OpenDocumentFile(Path("newer.zh3dm"), &report));
    EXPECT_TRUE(HasMessage(report, "newer release"));
    // Empty, short and missing files.
    WriteAll("empty.zh3dm", Bytes());
    // One byte short of the 20-byte header, the longest file that cannot be judged at all.
    WriteAll("short.zh3dm", Bytes(good.begin(), good.begin() + 19));
    for (const char* name : {"empty.zh3dm", "short.zh3dm", "missing.zh3dm"}) {
        EXPECT_EQ(nullptr, zh::App::OpenDocumentFile(Path(name), &report)) << name;
        EXPECT_TRUE(report.refused);
    }
    EXPECT_EQ(before, RhinoApp().ActiveDoc());
    // One log covers all the refused opens: none of them closed, created or filled a document that
    // the watchers were told of.
    EXPECT_TRUE(events.log.empty());
}

TEST_F(DocumentFile, MissingEndReportsTruncationAndKeepsWhatWasRead)
{
    const Bytes good = Save("a.zh3dm");
    const auto chunks = Chunks(good);
    const auto objects = OfType(chunks, 20);
    // Cut after the fourth object, and in the middle of the fifth: the
    // message says where the file ends.
    const std::pair<size_t, const char*> cuts[] = {
        {objects[3]->End(), "file truncated: all that follows object 4 is missing"},
        {objects[4]->payload + 5, "file truncated: object 5 and all that follows it are missing"}};
    // The first cut falls on a chunk border, where every chunk left is good and only the missing
    // end chunk gives it away. The second leaves a good header with 5 bytes of payload.
    for (const auto& [cut, message] : cuts) {
        WriteAll("cut.zh3dm", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
        zh::DocumentFileReport report;
        ASSERT_NE(nullptr, OpenDamaged("cut.zh3dm", report));
        EXPECT_TRUE(report.truncated);
        ASSERT_EQ(1u, report.messages.size());
        EXPECT_EQ(message, report.messages[0]);
        // Both cuts lose the same two objects. Layers, materials, views and planes stand before
        // the objects in the file and are therefore complete.
        ExpectModel({4, 5});
    }
}

TEST_F(DocumentFile, FailedSaveLeavesTheOldFileAndNoTemporaryFile)
{
    const Bytes old = Save("a.zh3dm");
    // Something changes, so a successful save would give other bytes.
    RhinoApp().ActiveDoc()->AddPointObject(ON_3dPoint(7, 7, 7));
    EventLog events;
    // One failure for each stage of a save, from creating the temporary file to putting it in
    // place of the old one.
    for (zh::SaveStep step : {zh::SaveStep::open, zh::SaveStep::write, zh::SaveStep::flush, zh::SaveStep::rename}) {
        zh::InjectSaveFailure(step);
        std::string error;
        EXPECT_FALSE(zh::App::SaveDocumentFile(Path("a.zh3dm"), &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(old, ReadAll(folder / "a.zh3dm"));
        EXPECT_TRUE(Strays({"a.zh3dm"}).empty()) << Strays({"a.zh3dm"}).front();
        // A new file fails alike: nothing is left.
        EXPECT_FALSE(zh::App::SaveDocumentFile(Path("new.zh3dm")));
        EXPECT_FALSE(fs::exists(folder / "new.zh3dm"));
        EXPECT_TRUE(Strays({"a.zh3dm"}).empty());
        // The document still counts as modified after a failed save, so the user's changes are not
        // taken for stored.
        EXPECT_TRUE(RhinoApp().ActiveDoc()->IsModified());
    }
    // A failed save is not told as saved.
    for (const auto& e : events.log) EXPECT_NE("endsave", e);
    zh::InjectSaveFailure(zh::SaveStep::none);
    // A folder that does not exist fails without an injected failure.
    std::string error;
    EXPECT_FALSE(zh::App::SaveDocumentFile(Path("no/such/folder.zh3dm"), &error));
    EXPECT_NE(std::string::npos, error.find("cannot create"));
    const Bytes now = Save("a.zh3dm");
    // Shows that the added point does change the bytes, without which the comparisons with the old
    // file above would prove nothing.
    EXPECT_NE(old, now);
    EXPECT_TRUE(Strays({"a.zh3dm"}).empty());
}

TEST_F(DocumentFile, UnknownChunksAndForeignPlugInDataAreWrittenBackUnchanged)
{
    const Bytes good = Save("a.zh3dm");
    auto chunks = Chunks(good);
    // A chunk of a type this reader does not know, after the materials.
    const Bytes unknown = MakeChunk(15, Bytes{1, 0, 0, 0, 'n', 'e', 'w', 0xFF, 0x00});
    Bytes file(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(OfType(chunks, 11).back()->End()));
    file.insert(file.end(), unknown.begin(), unknown.end());
    file.insert(file.end(), good.begin() + static_cast<std::ptrdiff_t>(OfType(chunks, 11).back()->End()),
                good.end());
    WriteAll("u.zh3dm", file);
    const Chunk* block = OfType(chunks, 30).front();
    // The whole chunk is taken, header and CRC included, so the later search also shows that its
    // header was written back unchanged.
    const Bytes foreign(good.begin() + static_cast<std::ptrdiff_t>(block->offset),
                        good.begin() + static_cast<std::ptrdiff_t>(block->End()));

    // Opened while the plug-in is not loaded: its block is kept as bytes.
    zh::UnregisterDocumentDataProvider(provider);
    zh::DocumentFileReport report;
    ASSERT_NE(nullptr, zh::App::OpenDocumentFile(Path("u.zh3dm"), &report));
    EXPECT_TRUE(report.messages.empty());
    EXPECT_EQ(0, provider.reads);
    ExpectModel();
    const Bytes again = Save("b.zh3dm");
    // Equality of the whole file also fixes the place: the unknown chunk comes back between the
    // materials and the views, where it was read.
    EXPECT_EQ(file, again);
    EXPECT_TRUE(Contains(again, unknown));
    EXPECT_TRUE(Contains(again, foreign));

    // Once the plug-in is loaded, it reads its block and writes its own.
    zh::RegisterDocumentDataProvider(provider);
    ASSERT_NE(nullptr, zh::App::OpenDocumentFile(Path("b.zh3dm")));
    EXPECT_EQ(1, provider.reads);
    EXPECT_EQ(static_cast<int>(plan.size()), provider.resolved);
    // The plug-in now writes its own block, and it does so from the same objects, so the bytes
    // still agree. The unknown chunk is carried along through this open as well.
    EXPECT_EQ(file, Save("c.zh3dm"));
}

TEST_F(DocumentFile, PlugInBlockKeepsWhatWasWrittenAndTheWritersResult)
{
    // These providers are locals, so they are unregistered at the end of the test before they go
    // out of scope.
    TestProvider other(kOtherPlugInId);
    other.write_result = false;
    ASSERT_TRUE(zh::RegisterDocumentDataProvider(other));
    // A second provider with the same id is refused.
    TestProvider twin(kOtherPlugInId);
    EXPECT_FALSE(zh::RegisterDocumentDataProvider(twin));
    TestProvider silent(ON_UuidFromString("11111111-2222-3333-4444-555555555555"));
    silent.has_data = false;
    ASSERT_TRUE(zh::RegisterDocumentDataProvider(silent));

    const Bytes file = Save("a.zh3dm");
    const auto chunks = Chunks(file);
    const auto blocks = OfType(chunks, 30);
    // One block each for the fixture's provider and for the failing one, in the order of
    // registration. The silent one has none.
    ASSERT_EQ(2u, blocks.size());
    EXPECT_EQ(0, silent.writes);
    // Version, plug-in id, the result byte, the data.
    EXPECT_EQ(1u, U32(file, blocks[0]->payload));
    // The payload starts with 4 bytes of version and 16 of plug-in id, so the result byte is at 20
    // and the data begins at 21.
    EXPECT_EQ(1, file[blocks[0]->payload + 20]);
    EXPECT_EQ(0, file[blocks[1]->payload + 20]);
    EXPECT_GT(blocks[1]->length, 21u);

    ASSERT_NE(nullptr, zh::App::OpenDocumentFile(Path("a.zh3dm")));
    // The failed writer's data still reaches the plug-in, bounded by its block.
    EXPECT_EQ(1, other.reads);
    EXPECT_EQ(4711, other.number);
    // The plug-in is offered exactly its own data, the payload less those 21 bytes, and so cannot
    // read on into the next chunk.
    EXPECT_EQ(blocks[1]->length - 21, other.bytes_offered);
    EXPECT_EQ(0u, other.bytes_left_after);
    EXPECT_EQ(0, silent.reads);
    zh::UnregisterDocumentDataProvider(other);
    zh::UnregisterDocumentDataProvider(silent);
}

TEST_F(DocumentFile, PlugInThatFailsToReadIsReportedAndTheRestStays)
{
    // The provider writes less than it reads: its read fails at the end of its block.
    class Short : public TestProvider {
    public:
        Short() : TestProvider(kOtherPlugInId) {}
        bool WriteDocument(CRhinoDoc&, ON_BinaryArchive& archive, const CRhinoFileWriteOptions&) override
        {
            // ReadDocument is inherited, so it takes the text, then finds no bytes for the number
            // and returns false.
            return archive.WriteWideString(ON_wString(u"only a text"));
        }
    } shorter;
    ASSERT_TRUE(zh::RegisterDocumentDataProvider(shorter));
    Save("a.zh3dm");
    zh::DocumentFileReport report;
    // Its bytes are whole, so the file opens; what the plug-in lost makes it
    // an unnamed document that no save writes over the file.
    CRhinoDoc* opened = zh::App::OpenDocumentFile(Path("a.zh3dm"), &report);
    ASSERT_NE(nullptr, opened);
    ASSERT_EQ(1u, report.messages.size());
    EXPECT_EQ("plug-in data 2: plug-in 0f3e9a55-8c21-4b7d-a6e2-1d94c7b8f302 could not read its data",
              report.messages[0]);
    EXPECT_TRUE(opened->GetPathName().IsEmpty());
    EXPECT_TRUE(opened->IsModified());
    // The other plug-in's block comes first and is read as usual; one failing plug-in does not
    // stop another.
    EXPECT_EQ(1, provider.reads);
    ExpectModel();
    zh::UnregisterDocumentDataProvider(shorter);
}

TEST_F(DocumentFile, TruncationAtEveryOffsetNeverCrashes)
{
    Bytes good;
    // Works in memory, so that no file has to be written for each of the many prefixes.
    ASSERT_TRUE(zh::WriteDocumentBytes(*doc, good));
    const auto chunks = Chunks(good);
    for (size_t n = 0; n < good.size(); ++n) {
        // A new document for each prefix keeps the objects of one round out of the count of the
        // next. The active document is not involved.
        CRhinoDoc fresh;
        zh::DocumentFileReport report;
        const bool read = zh::ReadDocumentBytes(fresh, good.data(), n, report);
        // From 20 bytes on the header is complete and the file can be recognised, so reading
        // returns true however little follows.
        EXPECT_EQ(n >= 20, read) << n;
        // Each prefix here is shorter than the file, so the end chunk is never whole and the loss
        // must be told in one way or the other.
        EXPECT_TRUE(report.refused || report.truncated) << n;
        // Every object whose chunk lies whole in the prefix is there.
        size_t whole = 0;
        // A chunk counts only with its payload CRC, as End includes it. An object that lacks just
        // the last byte of its CRC is not expected.
        for (const Chunk* c : OfType(chunks, 20)) whole += c->End() <= n ? 1 : 0;
        EXPECT_EQ(whole, fresh.ObjectTable().size()) << n;
    }
}

TEST_F(DocumentFile, ObjectOnAMissingLayerIsKeptOnTheCurrentLayer)
{
    const Bytes good = Save("a.zh3dm");
    const auto chunks = Chunks(good);
    // Drop the layer "Child" (the third layer chunk).
    const Chunk* child = OfType(chunks, 10)[2];
    Bytes file(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(child->offset));
    file.insert(file.end(), good.begin() + static_cast<std::ptrdiff_t>(child->End()), good.end());
    WriteAll("b.zh3dm", file);
    zh::DocumentFileReport report;
    CRhinoDoc* opened = OpenDamaged("b.zh3dm", report);
    ASSERT_NE(nullptr, opened);
    // The missing layer itself draws no message, since nothing in the file tells that a chunk was
    // taken out whole. It shows through the one object that refers to it, index 1 in the plan.
    ASSERT_EQ(1u, report.messages.size());
    EXPECT_EQ("object 2: its layer is missing, put on the current layer", report.messages[0]);
    const CRhinoObject* line = Find(1);
    ASSERT_NE(nullptr, line);
    EXPECT_EQ(opened->LayerTable().CurrentLayerIndex(), line->Attributes().m_layer_index);
    EXPECT_EQ(plan.size(), opened->ObjectTable().size());
}

TEST_F(DocumentFile, ChildLayerBeforeItsParentKeepsItsParent)
{
    CRhinoLayerTable& layers = doc->LayerTable();
    ON_Layer late;
    late.SetName(u"Late parent");
    const int li = layers.AddLayer(late);
    // A copy of the settings of Body with another parent. This makes a chain in which Child
    // belongs to Body and Body to the layer added last, so a parent comes later in the file than
    // its child.
    ON_Layer settings(layers[1]);
    settings.SetParentLayerId(layers[li].Id());
    ASSERT_TRUE(layers.ModifyLayer(settings, 1));
    const Bytes first = Save("a.zh3dm");
    zh::DocumentFileReport report;
    CRhinoDoc* opened = zh::App::OpenDocumentFile(Path("a.zh3dm"), &report);
    ASSERT_NE(nullptr, opened);
    EXPECT_TRUE(report.messages.empty());
    // In the file the new layer is the fourth live one, after Default, Body and Child, hence index
    // 3 after reopening. The reader has to keep the parent id although that layer is not there yet
    // when Body is read.
    EXPECT_EQ(opened->LayerTable()[3].Id(), opened->LayerTable()[1].ParentId());
    EXPECT_EQ(first, Save("b.zh3dm"));
}

// The file with the chunks of one type replaced by the given payloads (each
// made a good chunk), in their order.
Bytes WithPayloads(const Bytes& good, std::uint32_t type, const std::vector<Bytes>& payloads)
{
    const auto chunks = Chunks(good);
    const auto of = OfType(chunks, type);
    // All from the first to the last chunk of the type is replaced, so the chunks of that type
    // must lie side by side, and there must be at least one. An empty list of payloads takes them
    // all out.
    Bytes file(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(of.front()->offset));
    for (const Bytes& p : payloads) {
        const Bytes c = MakeChunk(type, p);
        file.insert(file.end(), c.begin(), c.end());
    }
    file.insert(file.end(), good.begin() + static_cast<std::ptrdiff_t>(of.back()->End()), good.end());
    return file;
}

// Returns copies, so the payloads can be altered and reordered without touching the file they came
// from.
std::vector<Bytes> Payloads(const Bytes& good, std::uint32_t type)
{
    std::vector<Bytes> out;
    const auto chunks = Chunks(good);
    for (const Chunk* c : OfType(chunks, type)) {
        out.emplace_back(good.begin() + static_cast<std::ptrdiff_t>(c->payload),
                         good.begin() + static_cast<std::ptrdiff_t>(c->payload + c->length));
    }
    return out;
}

// A payload in the first form of its chunk: version 1, no place.
Bytes FirstForm(const Bytes& payload)
{
    // Dropping four bytes removes the version and moves the place to the front, where the loop
    // then overwrites it with version 1. So 2, place, data becomes 1, data. The payload has to
    // have at least 8 bytes.
    Bytes out(payload.begin() + 4, payload.end());
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = i == 0 ? 1 : 0;
    return out;
}

TEST_F(DocumentFile, ViewsKeepTheirPlacesWhenAViewChunkIsDamagedOrRepeated)
{
    const Bytes good = Save("a.zh3dm");
    const std::vector<Bytes> views = Payloads(good, 13);
    ASSERT_EQ(4u, views.size());
    // Makes sure that the saved views are in the newer form with a place, as FirstForm would
    // otherwise cut into their data.
    for (const Bytes& v : views) ASSERT_EQ(2u, U32(v, 0));

    // The second view's payload with a flipped byte, its chunk CRC left as
    // it was: in both forms the other views keep their places.
    for (bool first_form : {false, true}) {
        std::vector<Bytes> payloads = views;
        if (first_form) {
            for (Bytes& p : payloads) p = FirstForm(p);
        }
        Bytes file = WithPayloads(good, 13, payloads);
        // The chunk list must outlive the pointers OfType hands out.
        const auto chunks = Chunks(file);
        const Chunk* second = OfType(chunks, 13)[1];
        // The flip comes after the chunks were made, so the stored CRC no longer fits the payload.
        file[second->payload + second->length / 2] ^= 0x10;
        WriteAll("bad.zh3dm", file);
        zh::DocumentFileReport report;
        CRhinoDoc* opened = OpenDamaged("bad.zh3dm", report);
        ASSERT_NE(nullptr, opened);
        // In the first form the place follows from the order of the chunks alone, so the damaged
        // chunk has to be counted too. Otherwise the views after it would move up by one.
        EXPECT_EQ(std::vector<std::string>{"view 2 damaged"}, report.messages) << first_form;
        ON_SimpleArray<CRhinoView*> read;
        opened->GetViewList(read);
        ASSERT_EQ(4, read.Count());
        EXPECT_EQ(ON_3dPoint(10, -20, 30), read[0]->ActiveViewport().VP().CameraLocation());
        // The damaged view keeps what a new document gives it. Had the later views moved up, view
        // 1 would now be shaded and view 2 hidden, which the next lines rule out.
        EXPECT_NE(ON_wString(u"Z = 3"), read[1]->ActiveViewport().ConstructionPlane().m_name);
        EXPECT_EQ(zh::DisplayModes::Wireframe(), read[1]->ActiveViewport().DisplayModeId());
        EXPECT_EQ(zh::DisplayModes::Shaded(), read[2]->ActiveViewport().DisplayModeId());
        EXPECT_FALSE(read[2]->IsHidden());
        EXPECT_TRUE(read[3]->IsHidden());
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(read[i]->ActiveViewport().Name(), ON_wString(i == 0   ? u"Perspective"
                                                                   : i == 1 ? u"Top"
                                                                   : i == 2 ? u"Front"
                                                                            : u"Right"))
                << i;
        }
    }

    // The second view's chunk twice: the copy is skipped, nothing moves.
    std::vector<Bytes> twice = views;
    // The copy goes in directly after its original, as the third of five chunks.
    twice.insert(twice.begin() + 2, views[1]);
    WriteAll("twice.zh3dm", WithPayloads(good, 13, twice));
    zh::DocumentFileReport report;
    ASSERT_NE(nullptr, OpenDamaged("twice.zh3dm", report));
    EXPECT_EQ(std::vector<std::string>{"view 3 skipped: view 2 was read already"}, report.messages);
    ExpectModel();
}

// Where each corner of the box lands in the view's clip coordinates: the
// largest |x| or |y| over the corners and whether every corner lies
// inside (within -1..1 in both).
struct BoxInView {
    double reach = 0;
    bool inside = true;
};
BoxInView PlaceInView(const ON_Viewport& vp, const ON_BoundingBox& box)
{
    BoxInView out;
    ON_Xform toClip;
    // Without a transform nothing can be said about the box, so it counts as not inside and both
    // kinds of check on it stay strict.
    if (!vp.GetXform(ON::world_cs, ON::clip_cs, toClip)) return BoxInView{0, false};
    // The three bits of i choose between minimum and maximum on x, y and z: i = 5, binary 101, is
    // the corner with the largest x, the smallest y and the largest z.
    for (int i = 0; i < 8; ++i) {
        const ON_3dPoint corner(i & 1 ? box.m_max.x : box.m_min.x, i & 2 ? box.m_max.y : box.m_min.y,
                                i & 4 ? box.m_max.z : box.m_min.z);
        // Multiplying a point by an ON_Xform includes the division by w, so the result can be
        // compared with 1 in perspective views as well.
        const ON_3dPoint c = toClip * corner;
        out.reach = std::max({out.reach, std::fabs(c.x), std::fabs(c.y)});
        out.inside = out.inside && std::fabs(c.x) <= 1 && std::fabs(c.y) <= 1;
    }
    return out;
}

TEST_F(DocumentFile, AFileThatHoldsNoViewShowsAllOfItselfInEveryView)
{
    // A curve far out, beyond what the standard views show.
    ASSERT_NE(nullptr, RhinoApp().ActiveDoc()->AddCurveObject(
                           ON_LineCurve(ON_3dPoint(900, 800, 700), ON_3dPoint(960, 830, 720))));
    const Bytes good = Save("a.zh3dm");
    // The box is taken before NewDocument below replaces the active document.
    const ON_BoundingBox box = RhinoApp().ActiveDoc()->TightBoundingBox(false);
    ASSERT_TRUE(box.IsValid());
    ON_SimpleArray<CRhinoView*> standard;
    // Checks the starting point: the views of a new document do not show the curve, so seeing it
    // later must come from framing at the open.
    zh::App::NewDocument()->GetViewList(standard);
    ASSERT_EQ(4, standard.Count());
    for (int i = 0; i < standard.Count(); ++i)
        EXPECT_FALSE(PlaceInView(standard[i]->ActiveViewport().VP(), box).inside) << i;

    WriteAll("noviews.zh3dm", WithPayloads(good, 13, {}));
    zh::DocumentFileReport report;
    CRhinoDoc* opened = zh::App::OpenDocumentFile(Path("noviews.zh3dm"), &report);
    ASSERT_NE(nullptr, opened);
    // Having no views does not count as damage; the file opens under its name without the damaged
    // mode.
    EXPECT_TRUE(report.Whole());
    EXPECT_EQ(0, report.viewsRead);
    ASSERT_TRUE(opened->TightBoundingBox(false).IsValid());
    EXPECT_TRUE(opened->TightBoundingBox(false).Diagonal().Length() - box.Diagonal().Length() < 1e-9);
    ON_SimpleArray<CRhinoView*> views;
    opened->GetViewList(views);
    ASSERT_EQ(4, views.Count());
    for (int i = 0; i < views.Count(); ++i) {
        const BoxInView seen = PlaceInView(views[i]->ActiveViewport().VP(), box);
        EXPECT_TRUE(seen.inside) << i;
        // Not a speck in the middle: the model spans a good part of the view.
        EXPECT_GT(seen.reach, 0.3) << i;
        // Framing on open is no step of the user's camera history.
        EXPECT_EQ(0, views[i]->ActiveViewport().CameraUndoCount()) << i;
    }

    // A file with its views keeps the cameras it holds.
    CRhinoDoc* withViews = zh::App::OpenDocumentFile(Path("a.zh3dm"), &report);
    ASSERT_NE(nullptr, withViews);
    EXPECT_EQ(4, report.viewsRead);
    ON_SimpleArray<CRhinoView*> kept;
    withViews->GetViewList(kept);
    // The far curve is in this file too, and still the stored camera is kept: framing is for files
    // without views only.
    EXPECT_EQ(ON_3dPoint(10, -20, 30), kept[0]->ActiveViewport().VP().CameraLocation());
}

TEST_F(DocumentFile, RepeatedNamedPlaneChunkAddsNoPlaneAndPlacesHoldTheOrder)
{
    const Bytes good = Save("a.zh3dm");
    const std::vector<Bytes> planes = Payloads(good, 12);
    ASSERT_EQ(2u, planes.size());

    WriteAll("twice.zh3dm", WithPayloads(good, 12, {planes[0], planes[0], planes[1]}));
    zh::DocumentFileReport report;
    ASSERT_NE(nullptr, OpenDamaged("twice.zh3dm", report));
    EXPECT_EQ(std::vector<std::string>{"named construction plane 2 skipped: named construction plane 1 was read "
                                       "already"},
              report.messages);
    ExpectModel();

    // Stored in the other order, the planes still come in their places.
    WriteAll("swapped.zh3dm", WithPayloads(good, 12, {planes[1], planes[0]}));
    // The report is started afresh, so that messages of the open before cannot mix with those of
    // this one.
    report = zh::DocumentFileReport();
    ASSERT_NE(nullptr, zh::App::OpenDocumentFile(Path("swapped.zh3dm"), &report));
    EXPECT_TRUE(report.messages.empty());
    ExpectModel();

    // The first form, without places, is read in the order stored.
    WriteAll("first.zh3dm", WithPayloads(good, 12, {FirstForm(planes[0]), FirstForm(planes[1])}));
    report = zh::DocumentFileReport();
    ASSERT_NE(nullptr, zh::App::OpenDocumentFile(Path("first.zh3dm"), &report));
    EXPECT_TRUE(report.messages.empty());
    ExpectModel();
    // ExpectModel looks at the second plane only, so the first one's name is checked here.
    EXPECT_EQ(ON_wString(u"Plane.1"), RhinoApp().ActiveDoc()->Properties().NamedConstructionPlane(0)->m_name);
}

// Restores the process's umask when it goes.
class UmaskScope {
public:
    // umask sets the new mask and returns the one before, so this one call both changes and saves
    // it. The mask belongs to the whole process, which is why it must be put back.
    explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_old); }

private:
    mode_t m_old;
};

TEST_F(DocumentFile, SavingKeepsTheFileModeAndANewFileFollowsTheUmask)
{
    auto mode = [this](const char* name) {
        struct stat st;
        EXPECT_EQ(0, ::stat((folder / name).c_str(), &st));
        // Masks off the file type and keeps the permission bits with setuid, setgid and sticky.
        return st.st_mode & 07777;
    };
    UmaskScope umask_scope(022);
    Save("a.zh3dm");
    // A new file asks for 0666, and the mask 022 takes away writing for group and others: 0644.
    EXPECT_EQ(0644u, mode("a.zh3dm"));
    // A mode of 0664 is more than the mask 022 would leave a new file, so getting it back shows
    // that the mode is set from the old file and not just left to the umask.
    for (mode_t kept : {0600, 0640, 0604, 0664}) {
        ASSERT_EQ(0, ::chmod((folder / "a.zh3dm").c_str(), kept));
        Save("a.zh3dm");
        EXPECT_EQ(kept, mode("a.zh3dm"));
        EXPECT_TRUE(Strays({"a.zh3dm"}).empty());
    }
    struct stat st;
    ASSERT_EQ(0, ::stat((folder / "a.zh3dm").c_str(), &st));
    EXPECT_EQ(::getuid(), st.st_uid);

    // New files: what the umask leaves of read and write for all.
    for (const auto& [mask, expected] : std::vector<std::pair<mode_t, mode_t>>{{077, 0600}, {027, 0640}, {002, 0664}}) {
        ::umask(mask);
        // The mask is turned into decimal text, so 077 gives a file named new63. That keeps the
        // three names apart, and each save makes a new file.
        const std::string name = "new" + std::to_string(mask) + ".zh3dm";
        Save(name.c_str());
        // Again 0666 without the bits of the mask: 027 leaves 0640, and 002 leaves 0664.
        EXPECT_EQ(expected, mode(name.c_str())) << mask;
    }
}

}  // namespace

// Paths that are no regular file: the open answers with a message and keeps
// the open document; the save answers with a message, leaves the path as it
// was (a folder stays a folder, a pipe a pipe, a link names what it named)
// and the document's path and modified flag as they were, and leaves no
// temporary file. Tests run as root, who may write anywhere but where the
// system itself refuses: /proc stands for a path without permission.
TEST_F(DocumentFile, PathsThatAreNoRegularFileAreRefusedWithAMessage)
{
    const Bytes saved = Save("a.zh3dm");
    CRhinoDoc* doc = RhinoApp().ActiveDoc();
    // The change makes the document modified, so that the check of the flag after a failed save
    // has something to show.
    doc->AddPointObject(ON_3dPoint(7, 7, 7));
    const size_t objects = doc->ObjectTable().size();
    const ON_wString path = doc->GetPathName();
    fs::create_directories(folder / "sub.zh3dm");
    // Opening a pipe that nobody writes to would wait without end, so the kind of the path has to
    // be found out before it is opened for reading.
    ASSERT_EQ(0, ::mkfifo((folder / "pipe.zh3dm").c_str(), 0600));
    // The link names a file that does not exist. A save that followed it would create that file,
    // which is checked for at the end.
    fs::create_symlink(folder / "absent.zh3dm", folder / "broken.zh3dm");
    const std::vector<std::string> made = {"a.zh3dm", "sub.zh3dm", "pipe.zh3dm", "broken.zh3dm"};
    struct Case {
        std::string path;
        const char* reason;
        bool open;  // also opened (a save there may make a file)
        bool save;  // also saved (never over the system's own devices)
    };
    const std::vector<Case> cases = {
        {(folder / "sub.zh3dm").string(), "a folder", true, true},
        {(folder / "pipe.zh3dm").string(), "not a regular file", true, true},
        {(folder / "broken.zh3dm").string(), "a broken link", true, true},
        {"/dev/zero", "not a regular file", true, false},
        {"/proc/orvane-not-allowed.zh3dm", "cannot create", false, true},
    };
    EventLog events;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::u16string wide = ON_wString(c.path.c_str()).Str();
        if (c.open) {
            zh::DocumentFileReport report;
            CRhinoDoc* opened = nullptr;
            EXPECT_NO_THROW(opened = zh::App::OpenDocumentFile(wide, &report));
            EXPECT_EQ(nullptr, opened);
            EXPECT_TRUE(report.refused);
            EXPECT_TRUE(HasMessage(report, c.reason)) << (report.messages.empty() ? "" : report.messages[0]);
            EXPECT_TRUE(HasMessage(report, c.path));
            EXPECT_EQ(doc, RhinoApp().ActiveDoc());
            EXPECT_EQ(objects, doc->ObjectTable().size());
        }
        // The device is left out of the saves here, as the tests may run with rights to replace
        // it.
        if (!c.save) continue;
        std::string error;
        // Starts as true, so that a save that throws also fails the check below.
        bool ok = true;
        EXPECT_NO_THROW(ok = zh::App::SaveDocumentFile(wide, &error));
        EXPECT_FALSE(ok);
        EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
        EXPECT_EQ(doc, RhinoApp().ActiveDoc());
        EXPECT_EQ(path, doc->GetPathName());
        EXPECT_TRUE(doc->IsModified());
    }
    EXPECT_TRUE(fs::is_directory(folder / "sub.zh3dm"));
    EXPECT_TRUE(fs::is_empty(folder / "sub.zh3dm"));
    // symlink_status looks at the entry itself and does not follow links, which matters most for
    // the broken link on the next line.
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(folder / "pipe.zh3dm")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / "broken.zh3dm")));
    EXPECT_FALSE(fs::exists(folder / "absent.zh3dm"));
    EXPECT_TRUE(fs::is_character_file("/dev/zero"));
    EXPECT_FALSE(fs::exists("/proc/orvane-not-allowed.zh3dm"));
    EXPECT_TRUE(Strays(made).empty()) << Strays(made).front();
    EXPECT_EQ(saved, ReadAll(folder / "a.zh3dm"));
    for (const auto& e : events.log) EXPECT_NE("endsave", e);
}

TEST_F(DocumentFile, TruncatedFilesLeaveTheOpenModelItsUndoStepsAndItsModifiedFlag)
{
    const Bytes good = Save("a.zh3dm");
    // The model has changed since it was saved, by one undo step.
    CRhinoDoc* open = RhinoApp().ActiveDoc();
    // The record's number is handed back to EndUndoRecord, so the point added in between becomes
    // one step to undo.
    const unsigned int step = open->BeginUndoRecordEx(u"Add point");
    CRhinoObject* added = open->AddPointObject(ON_3dPoint(7, 7, 7));
    open->EndUndoRecord(step);
    ASSERT_NE(nullptr, added);
    const size_t objects = open->ObjectTable().size();
    const int steps = open->UndoRecordCount();
    ASSERT_TRUE(open->IsModified());
    EventLog events;
    for (int percent = 10; percent <= 90; percent += 10) {
        // Cuts at tenths of the size, without regard to chunk borders. All of them are past the
        // 20-byte header, so the files are recognised and reported as truncated, not refused.
        WriteAll("cut.zh3dm", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() * percent / 100)));
        zh::DocumentFileReport report;
        EXPECT_EQ(nullptr, zh::App::OpenDocumentFile(Path("cut.zh3dm"), &report)) << percent;
        EXPECT_FALSE(report.refused) << percent;
        EXPECT_TRUE(report.truncated) << percent;
        EXPECT_TRUE(HasMessage(report, "file truncated")) << percent;
        EXPECT_EQ(open, RhinoApp().ActiveDoc()) << percent;
        EXPECT_EQ(objects, open->ObjectTable().size()) << percent;
        EXPECT_EQ(steps, open->UndoRecordCount()) << percent;
        EXPECT_TRUE(open->IsModified()) << percent;
        EXPECT_EQ(ON_wString(Path("a.zh3dm").c_str()), open->GetPathName()) << percent;
    }
    EXPECT_TRUE(events.log.empty());
    // The step is still there to be undone.
    EXPECT_TRUE(open->Undo());
    // The undone object is still there to be asked, marked as deleted.
    EXPECT_TRUE(added->IsDeleted());
    EXPECT_EQ(good, ReadAll(folder / "a.zh3dm"));
}

namespace {

// A process that ended: its id names no running process (until reused).
pid_t FinishedProcess()
{
    const pid_t child = ::fork();
    // _exit leaves at once, without running the exit handlers or flushing the buffers that the
    // child has copied from the test process.
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    // waitpid has collected the child by now. Until then its id would still be taken by the ended
    // process and would look like a running one.
    return child;
}

// Whether the bytes read whole as a document.
bool ReadsWhole(const Bytes& bytes)
{
    zh::DocumentFileReport report;
    return zh::CheckDocumentBytes(bytes.data(), bytes.size(), report);
}

// A point cloud of that many points (24 bytes each in the file).
void AddLargeCloud(CRhinoDoc& doc, int points)
{
    ON_PointCloud cloud;
    // The coordinates vary with different periods, so the points differ from each other: point 100
    // is (100, 3, 9).
    for (int i = 0; i < points; ++i) cloud.AppendPoint(ON_3dPoint(i, i % 97, i % 13));
    doc.AddPointCloudObject(cloud);
}

}  // namespace

TEST_F(DocumentFile, ASuccessfulSaveRemovesTheTemporaryFilesOfSavesThatWereEnded)
{
    Save("a.zh3dm");
    const std::string dead = std::to_string(FinishedProcess());
    // A temporary file is named after the target and the id of the saving process, which is how a
    // later save can tell whose it is and whether that process still runs.
    const std::string ended = "a.zh3dm.tmp-" + dead;
    // Left alone: a save that may still run (process 1 always does), names
    // not of our making, another file's, and what is no regular file.
    const std::vector<std::string> kept = {"a.zh3dm", "a.zh3dm.tmp-1", "a.zh3dm.tmp-12ab", "a.zh3dm.tmp-",
                                           "b.zh3dm.tmp-" + dead, "a.zh3dm.tmp-" + dead + ".old"};
    for (const std::string& name : kept) {
        if (name != "a.zh3dm") WriteAll(name.c_str(), Bytes{1, 2, 3});
    }
    // The name fits and the process has ended, but this is a folder, so it has to stay.
    fs::create_directory(folder / ("a.zh3dm.tmp-" + std::to_string(FinishedProcess())));
    WriteAll(ended.c_str(), Bytes(1000, 7));
    const std::vector<std::string> before = Strays({"a.zh3dm"});
    // A failed save removes nothing.
    zh::InjectSaveFailure(zh::SaveStep::rename);
    EXPECT_FALSE(zh::App::SaveDocumentFile(Path("a.zh3dm")));
    zh::InjectSaveFailure(zh::SaveStep::none);
    EXPECT_EQ(before.size(), Strays({"a.zh3dm"}).size());
    // A saved one removes the temporary file of the process that ended.
    Save("a.zh3dm");
    EXPECT_FALSE(fs::exists(folder / ended));
    // Exactly one entry is gone. With seven strays before, six are left, which covers the folder
    // that is not in the list of kept names.
    EXPECT_EQ(before.size() - 1, Strays({"a.zh3dm"}).size());
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(folder / name)) << name;
}

TEST_F(DocumentFile, ASaveEndedByASignalLeavesTheOldFileWholeAndNoTemporaryFile)
{
    const Bytes old = Save("a.zh3dm");
    // The child saves a large model over and over; it is ended while a
    // temporary file of its own exists. Ending signals wait for the save,
    // a kill cannot: its temporary file goes with the next save.
    for (int signal : {SIGTERM, SIGINT, SIGKILL}) {
        bool caught = false;
        // The signal may arrive between two saves, when there is no temporary file to be left
        // behind, so the attempt is repeated up to five times.
        for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // 500000 points at 24 bytes make about 12 MB, so a save takes long enough for the
                // parent to see the temporary file.
                AddLargeCloud(*RhinoApp().ActiveDoc(), 500000);
                // The child never returns from here and so cannot run on into the rest of the
                // test; only the signal ends it.
                for (;;) zh::App::SaveDocumentFile(Path("a.zh3dm"));
            }
            const std::string own = "a.zh3dm.tmp-" + std::to_string(child);
            // The time limit keeps the test from hanging if the child never gets as far as a
            // temporary file.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!fs::exists(folder / own) && std::chrono::steady_clock::now() < limit) {
            }
            ::kill(child, signal);
            int status = 0;
            ASSERT_EQ(child, ::waitpid(child, &status, 0));
            // The child must end by the signal itself. Finishing the save first must not turn the
            // signal into a normal exit or swallow it.
            ASSERT_TRUE(WIFSIGNALED(status)) << signal;
            EXPECT_EQ(signal, WTERMSIG(status));
            // Whichever save it was in, the file is whole: the old one or a new one.
            EXPECT_TRUE(ReadsWhole(ReadAll(folder / "a.zh3dm"))) << signal;
            if (signal != SIGKILL) {
                EXPECT_TRUE(Strays({"a.zh3dm"}).empty()) << signal << " " << Strays({"a.zh3dm"}).front();
                caught = true;
            } else {
                // Only a kill that left the temporary file behind counts, because the check after
                // the loop needs one to be there.
                caught = fs::exists(folder / own);
            }
        }
        EXPECT_TRUE(caught) << signal;
    }
    // The killed save's temporary file stays until the next save succeeds.
    EXPECT_FALSE(Strays({"a.zh3dm"}).empty());
    // The large cloud was added in the child's copy of the memory, so the parent's model is
    // unchanged and saves to the same bytes as at the start.
    EXPECT_EQ(old, Save("a.zh3dm"));
    EXPECT_TRUE(Strays({"a.zh3dm"}).empty()) << Strays({"a.zh3dm"}).front();
}

TEST_F(DocumentFile, ASaveBeyondTheFileSizeLimitFailsAndLeavesNoTemporaryFile)
{
    const Bytes old = Save("a.zh3dm");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only the child gets the large model and the limit; both end with it, and the parent can
        // go on saving as before.
        AddLargeCloud(*RhinoApp().ActiveDoc(), 100000);
        // The limit leaves 4096 bytes above the old size, while the new points alone need 2.4 MB,
        // so the write fails partway through.
        const rlimit limit = {static_cast<rlim_t>(old.size() + 4096), static_cast<rlim_t>(old.size() + 4096)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool saved = zh::App::SaveDocumentFile(Path("a.zh3dm"), &error);
        ::_exit(!saved && error.find(std::strerror(EFBIG)) != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    // Not ended by the limit's signal: the save failed and said why.
    ASSERT_TRUE(WIFEXITED(status));
    // The child exits with 0 only if the save failed and its message has the system's text for a
    // file that is too large.
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ(old, ReadAll(folder / "a.zh3dm"));
    EXPECT_TRUE(Strays({"a.zh3dm"}).empty()) << Strays({"a.zh3dm"}).front();
}

namespace {

// What an open told its progress.
struct ToldProgress {
    double fraction = 0.0;
    bool canStop = false;
};

// Installs an open progress for its lifetime.
class OpenProgressScope {
public:
    explicit OpenProgressScope(zh::App::OpenProgress progress) { zh::App::SetOpenProgress(std::move(progress)); }
    // The installed function refers to locals of the test. The scope object is declared after them
    // and is therefore destroyed first, which takes the function away in time.
    ~OpenProgressScope() { zh::App::SetOpenProgress(nullptr); }
};

}  // namespace

TEST_F(DocumentFile, AWholeOpenTellsIncreasingFractionsEndingAtOne)
{
    AddClouds(300);
    const size_t objects = RhinoApp().ActiveDoc()->ObjectTable().size();
    Save("big.zh3dm");
    std::vector<ToldProgress> told;
    const OpenProgressScope scope([&](const std::u16string& path, double fraction, bool canStop) {
        EXPECT_EQ(Path("big.zh3dm"), path);
        told.push_back({fraction, canStop});
        // True lets the open go on; the next test returns false to stop it.
        return true;
    });
    zh::DocumentFileReport report;
    CRhinoDoc* opened = zh::App::OpenDocumentFile(Path("big.zh3dm"), &report);
    ASSERT_NE(nullptr, opened);
    EXPECT_TRUE(report.Whole());
    EXPECT_EQ(objects, opened->ObjectTable().size());
    // Told often enough for a window to move, not once per object.
    ASSERT_GE(told.size(), 20u);
    // Far fewer calls than the 300 objects and more, so the steps follow the share of the work
    // done and not the number of objects.
    EXPECT_LE(told.size(), 110u);
    EXPECT_EQ(0.0, told.front().fraction);
    EXPECT_EQ(1.0, told.back().fraction);
    for (size_t i = 1; i < told.size(); ++i) {
        EXPECT_GT(told[i].fraction, told[i - 1].fraction) << i;
        // The open can stop only while the open document is still kept.
        EXPECT_EQ(told[i].fraction <= 0.5, told[i].canStop) << told[i].fraction;
    }
}

TEST_F(DocumentFile, ACancelledOpenLeavesTheOpenModelItsUndoStepsAndTheFile)
{
    AddClouds(300);
    const Bytes saved = Save("big.zh3dm");
    CRhinoDoc* open = RhinoApp().ActiveDoc();
    // This point is added after the save, so the open model has one object more than the file.
    const unsigned int step = open->BeginUndoRecordEx(u"Add point");
    ASSERT_NE(nullptr, open->AddPointObject(ON_3dPoint(7, 7, 7)));
    open->EndUndoRecord(step);
    const size_t objects = open->ObjectTable().size();
    const int steps = open->UndoRecordCount();
    ASSERT_TRUE(open->IsModified());
    // Stopped early, at the middle (the last moment an open can stop), and
    // a stop asked for too late to be heeded.
    for (const double stopAt : {0.1, 0.5, 0.7}) {
        EventLog events;
        double last = -1.0;
        const OpenProgressScope scope([&](const std::u16string&, double fraction, bool) {
            last = fraction;
            // False is returned from the first fraction that reaches stopAt, and on every call
            // after it.
            return fraction < stopAt;
        });
        zh::DocumentFileReport report;
        CRhinoDoc* opened = zh::App::OpenDocumentFile(Path("big.zh3dm"), &report);
        // This case has to come last, since it succeeds and replaces the document that the other
        // cases compare with.
        if (stopAt > 0.5) {
            // Past the check the open document is given up: the open runs through.
            ASSERT_NE(nullptr, opened);
            EXPECT_FALSE(report.cancelled);
            EXPECT_EQ(1.0, last);
            // One less, because the file does not have the point added after the save.
            EXPECT_EQ(objects - 1, opened->ObjectTable().size());
            continue;
        }
        EXPECT_EQ(nullptr, opened) << stopAt;
        EXPECT_TRUE(report.cancelled) << stopAt;
        EXPECT_FALSE(report.Whole()) << stopAt;
        EXPECT_GE(last, stopAt);
        // After the answer to stop, no later fraction may be told, so the last one lies within one
        // small step of stopAt.
        EXPECT_LE(last, stopAt + 0.02);
        EXPECT_EQ(open, RhinoApp().ActiveDoc()) << stopAt;
        EXPECT_EQ(objects, open->ObjectTable().size()) << stopAt;
        EXPECT_EQ(steps, open->UndoRecordCount()) << stopAt;
        EXPECT_TRUE(open->IsModified()) << stopAt;
        EXPECT_EQ(ON_wString(Path("big.zh3dm").c_str()), open->GetPathName()) << stopAt;
        EXPECT_TRUE(events.log.empty()) << stopAt;
        EXPECT_EQ(saved, ReadAll(folder / "big.zh3dm")) << stopAt;
    }
}
