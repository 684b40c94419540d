// The host's clipboard, view and file commands, headless: copies equal to
// their originals with new ids, one undo step per cut and paste, the camera
// history restoring each camera exactly, zooms measured with the camera's
// own matrices, the document file through Import and Export, and input that
// goes wrong: a message, nothing half-written, the model as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/tests/UiTestSupport.h"
#include "platform/host/ui/zh_file_formats.h"
#include "platform/host/ui/zh_host_commands.h"

namespace {

namespace fs = std::filesystem;

std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Points sampled on a geometry: a point, a curve at 9 parameters, every
// face surface of a B-rep on a 5 x 5 grid; empty for other kinds.
std::vector<ON_3dPoint> Samples(const ON_Geometry* g)
{
    std::vector<ON_3dPoint> out;
    if (const auto* p = dynamic_cast<const ON_Point*>(g)) out.push_back(p->point);
    if (const auto* c = dynamic_cast<const ON_Curve*>(g)) {
        for (int i = 0; i <= 8; ++i) out.push_back(c->PointAt(c->Domain().ParameterAt(i / 8.0)));
    }
    if (const auto* b = dynamic_cast<const ON_Brep*>(g)) {
        for (int f = 0; f < b->FaceCount(); ++f) {
            const ON_Surface* s = b->Face(f)->SurfaceOf();
            for (int i = 0; i <= 4; ++i) {
                for (int j = 0; j <= 4; ++j) {
                    out.push_back(s->PointAt(s->Domain(0).ParameterAt(i / 4.0), s->Domain(1).ParameterAt(j / 4.0)));
                }
            }
        }
    }
    return out;
}

bool SameSamples(const ON_Geometry* a, const ON_Geometry* b)
{
    const std::vector<ON_3dPoint> pa = Samples(a), pb = Samples(b);
    if (pa.empty() || pa.size() != pb.size()) return false;
    for (std::size_t i = 0; i < pa.size(); ++i) {
        if (pa[i] != pb[i]) return false;
    }
    return true;
}

std::vector<const CRhinoObject*> Live(const CRhinoDoc& d)
{
    std::vector<const CRhinoObject*> out;
    for (const CRhinoObject* o : d.ObjectTable()) {
        if (!o->IsDeleted()) out.push_back(o);
    }
    return out;
}

// The live objects by id, each with its samples: the model as a test sees it.
std::map<std::string, std::vector<ON_3dPoint>> Model(const CRhinoDoc& d)
{
    std::map<std::string, std::vector<ON_3dPoint>> out;
    for (const CRhinoObject* o : Live(d)) {
        char id[40];
        ON_UuidToString(o->ModelObjectId(), id);
        out[id] = Samples(o->Geometry());
    }
    return out;
}

bool SameModel(const std::map<std::string, std::vector<ON_3dPoint>>& a,
               const std::map<std::string, std::vector<ON_3dPoint>>& b)
{
    if (a.size() != b.size()) return false;
    for (const auto& e : a) {
        auto it = b.find(e.first);
        if (it == b.end() || it->second.size() != e.second.size()) return false;
        for (std::size_t i = 0; i < e.second.size(); ++i) {
            if (it->second[i] != e.second[i]) return false;
        }
    }
    return true;
}

bool SameCameras(const ON_Viewport& a, const ON_Viewport& b) { return zh::SameCamera(a, b); }

class HostCommands : public UiTest::Fixture {
protected:
    void SetUp() override
    {
        UiTest::Fixture::SetUp();
        zh::hostcmd::ClearClipboard();
        m_dir = fs::temp_directory_path() /
                ("hostcmds-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_dir, ignored);
        UiTest::Fixture::TearDown();
    }
    static bool Printed(const std::string& part)
    {
        for (const std::u16string& t : zh::App::PrintedTexts()) {
            if (zh::Utf16ToUtf8(t).find(part) != std::string::npos) return true;
        }
        return false;
    }
    static bool Run(const std::string& script) { return RhinoApp().RunScript(zh::Utf8ToUtf16(script).c_str()); }
    static std::string Quoted(const fs::path& p) { return "\"" + p.string() + "\""; }
    // A script the host refuses, and the message it says so with.
    struct Refusal {
        std::string script;
        const char* message;
    };
    // Each script says its message and leaves the model and its undo steps.
    void ExpectRefusedAlone(const std::vector<Refusal>& cases,
                            const std::map<std::string, std::vector<ON_3dPoint>>& before, int steps)
    {
        for (const Refusal& c : cases) {
            SCOPED_TRACE(c.script);
            zh::App::ClearPrintedTexts();
            Run(c.script);
            EXPECT_TRUE(Printed(c.message));
            EXPECT_TRUE(SameModel(Model(*doc), before));
            EXPECT_EQ(doc->UndoRecordCount(), steps);
        }
    }
    fs::path m_dir;
};

TEST_F(HostCommands, CopyAndPasteGiveSelectedCopiesWithNewIdsInOneUndoStep)
{
    plateObject->Select(true);
    railObject->Select(true);
    ASSERT_TRUE(Run("_CopyToClipboard"));
    const auto before = Model(*doc);
    const int steps = doc->UndoRecordCount();
    ASSERT_TRUE(Run("_Paste"));
    const std::vector<const CRhinoObject*> live = Live(*doc);
    ASSERT_EQ(live.size(), 5u);
    EXPECT_EQ(doc->UndoRecordCount(), steps + 1);
    // The copies, selected alone, equal their originals point for point.
    for (const CRhinoObject* original : {plateObject, railObject}) {
        int copies = 0;
        for (const CRhinoObject* o : live) {
            if (o == original || o->ModelObjectId() == original->ModelObjectId()) continue;
            if (SameSamples(o->Geometry(), original->Geometry())) {
                ++copies;
                EXPECT_TRUE(o->IsSelected());
                EXPECT_EQ(o->Attributes().Name(), original->Attributes().Name());
            }
        }
        EXPECT_EQ(copies, 1);
        EXPECT_FALSE(original->IsSelected());
    }
    // A second paste adds two more, with ids of their own.
    ASSERT_TRUE(Run("_Paste"));
    EXPECT_EQ(Live(*doc).size(), 7u);
    EXPECT_EQ(Model(*doc).size(), 7u);
    ASSERT_TRUE(doc->Undo());
    ASSERT_TRUE(doc->Undo());
    EXPECT_TRUE(SameModel(Model(*doc), before));
}

TEST_F(HostCommands, CutPasteUndoUndoGivesTheModelBack)
{
    const auto before = Model(*doc);
    pinObject->Select(true);
    railObject->Select(true);
    ASSERT_TRUE(Run("_Cut"));
    EXPECT_EQ(Live(*doc).size(), 1u);
    ASSERT_TRUE(Run("_Paste"));
    EXPECT_EQ(Live(*doc).size(), 3u);
    EXPECT_FALSE(SameModel(Model(*doc), before)) << "the pasted copies have new ids";
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(Live(*doc).size(), 1u);
    ASSERT_TRUE(doc->Undo());
    EXPECT_TRUE(SameModel(Model(*doc), before));
}

TEST_F(HostCommands, NothingSelectedOrNothingCopiedChangesNothing)
{
    const auto before = Model(*doc);
    const int steps = doc->UndoRecordCount();
    const std::vector<Refusal> cases = {
        {"_Paste", "Paste: nothing has been copied"},
        {"_CopyToClipboard", "CopyToClipboard: nothing is selected"},
        {"_Cut", "Cut: nothing is selected"},
        {"_Zoom _Selected", "Zoom: nothing is selected"},
        {"_Export out.zh3dm", "Export: nothing is selected"},
    };
    ExpectRefusedAlone(cases, before, steps);
    EXPECT_FALSE(fs::exists("out.zh3dm"));
}

// Each camera the view had comes back exactly, step by step, and forward
// again; a gesture (a button held) is one step however often it moved the
// camera; no history answers with a message and leaves the camera.
TEST_F(HostCommands, TheCameraHistoryRestoresEachCameraExactly)
{
    CRhinoViewport& port = RhinoApp().ActiveView()->ActiveViewport();
    zh::App::ClearPrintedTexts();
    const ON_Viewport start = port.VP();
    EXPECT_TRUE(Run("_UndoView"));
    EXPECT_TRUE(Printed("UndoView: no earlier view"));
    EXPECT_TRUE(SameCameras(port.VP(), start));

    std::vector<ON_Viewport> cameras = {start};
    ASSERT_TRUE(Run("_Zoom _In"));
    cameras.push_back(port.VP());
    // A drag: three moves while the button is held.
    zh::BeginCameraGesture();
    for (int i = 1; i <= 3; ++i) {
        ON_Viewport vp = port.VP();
        ASSERT_TRUE(vp.SetCameraLocation(vp.CameraLocation() + ON_3dVector(i, 0, 0)));
        ASSERT_TRUE(port.SetVP(vp));
    }
    zh::EndCameraGesture();
    cameras.push_back(port.VP());
    ASSERT_TRUE(Run("_Zoom _Out"));
    cameras.push_back(port.VP());
    for (std::size_t i = 1; i < cameras.size(); ++i) EXPECT_FALSE(SameCameras(cameras[i], cameras[i - 1]));

    for (int i = static_cast<int>(cameras.size()) - 2; i >= 0; --i) {
        ASSERT_TRUE(Run("_UndoView"));
        EXPECT_TRUE(SameCameras(port.VP(), cameras[static_cast<std::size_t>(i)])) << "back to camera " << i;
    }
    zh::App::ClearPrintedTexts();
    Run("_UndoView");
    EXPECT_TRUE(Printed("UndoView: no earlier view"));
    for (std::size_t i = 1; i < cameras.size(); ++i) {
        ASSERT_TRUE(Run("_RedoView"));
        EXPECT_TRUE(SameCameras(port.VP(), cameras[i])) << "forward to camera " << i;
    }
    // A new document's views start without history.
    zh::App::NewDocument();
    zh::App::ClearPrintedTexts();
    Run("_UndoView");
    EXPECT_TRUE(Printed("UndoView: no earlier view"));
}

// Zoom In and Out magnify by 2 about the view's centre; Selected frames the
// selection's box so that it lies inside the view and touches two opposite
// edges, in a perspective and in a parallel view.
TEST_F(HostCommands, ZoomsMeasuredWithTheCamerasOwnMatrices)
{
    for (const char* viewName : {"Perspective", "Top", "Front"}) {
        SCOPED_TRACE(viewName);
        ASSERT_TRUE(Run(std::string("_SetActiveViewport ") + viewName));
        CRhinoViewport& port = RhinoApp().ActiveView()->ActiveViewport();
        const auto screen = [&](const ON_3dPoint& p) {
            ON_Xform x;
            EXPECT_TRUE(port.VP().GetXform(ON::world_cs, ON::screen_cs, x));
            return x * p;
        };
        int l, r, b, t;
        ASSERT_TRUE(port.VP().GetScreenPort(&l, &r, &b, &t));
        const double cx = 0.5 * (l + r), cy = 0.5 * (b + t);

        // Zoom In: a point halfway from the centre to an edge moves to the
        // edge; Out takes it back.
        const ON_3dPoint near = port.VP().CameraLocation() + 50.0 * port.VP().CameraDirection();
        const ON_3dPoint centred = screen(near);
        ASSERT_TRUE(Run("_Zoom _In"));
        const ON_3dPoint in = screen(near);
        EXPECT_NEAR(in.x - cx, 2 * (centred.x - cx), 1e-6);
        EXPECT_NEAR(in.y - cy, 2 * (centred.y - cy), 1e-6);
        ASSERT_TRUE(Run("_Zoom _Out"));
        EXPECT_NEAR(screen(near).x, centred.x, 1e-6);

        doc->UnselectAll();
        plateObject->Select(true);
        ASSERT_TRUE(Run("_Zoom _Selected"));
        ON_3dPoint corners[8];
        ASSERT_TRUE(plateObject->Geometry()->BoundingBox().GetCorners(corners));
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (const ON_3dPoint& c : corners) {
            const ON_3dPoint s = screen(c);
            x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
        }
        const double left = std::min(l, r), right = std::max(l, r), top = std::min(b, t), bottom = std::max(b, t);
        EXPECT_GE(x0, left - 1e-6);
        EXPECT_LE(x1, right + 1e-6);
        EXPECT_GE(y0, top - 1e-6);
        EXPECT_LE(y1, bottom + 1e-6);
        const bool acrossX = std::fabs(x0 - left) <= 2 && std::fabs(right - x1) <= 2;
        const bool acrossY = std::fabs(y0 - top) <= 2 && std::fabs(bottom - y1) <= 2;
        EXPECT_TRUE(acrossX || acrossY) << x0 << " " << x1 << " " << y0 << " " << y1;
    }
}

// Window: the rectangle's middle comes to the view's centre and its corners
// inside the view, the wider side touching; Target likewise, the camera
// keeping its direction.
TEST_F(HostCommands, WindowAndTargetFillTheViewWithTheRectangle)
{
    ASSERT_TRUE(Run("_SetActiveViewport Top"));
    CRhinoViewport& port = RhinoApp().ActiveView()->ActiveViewport();
    for (const char* option : {"_Window", "_Target"}) {
        SCOPED_TRACE(option);
        const ON_3dVector direction = port.VP().CameraDirection();
        Queue("point 2,3,0\npoint 6,5,0\n");
        ASSERT_TRUE(Run(std::string("_Zoom ") + option));
        ON_Xform x;
        ASSERT_TRUE(port.VP().GetXform(ON::world_cs, ON::screen_cs, x));
        int l, r, b, t;
        ASSERT_TRUE(port.VP().GetScreenPort(&l, &r, &b, &t));
        const ON_3dPoint a = x * ON_3dPoint(2, 3, 0), c = x * ON_3dPoint(6, 5, 0);
        EXPECT_NEAR(0.5 * (a.x + c.x), 0.5 * (l + r), 1.0);
        EXPECT_NEAR(0.5 * (a.y + c.y), 0.5 * (b + t), 1.0);
        const double width = std::fabs(c.x - a.x), height = std::fabs(c.y - a.y);
        EXPECT_TRUE(std::fabs(width - std::abs(r - l)) <= 2 || std::fabs(height - std::abs(t - b)) <= 2);
        EXPECT_LE(width, std::abs(r - l) + 2);
        EXPECT_LE(height, std::abs(t - b) + 2);
        EXPECT_EQ(port.VP().CameraDirection().x, direction.x);
        EXPECT_EQ(port.VP().CameraDirection().z, direction.z);
        ASSERT_TRUE(Run("_UndoView"));
    }
    // An unknown option is refused with what is known.
    zh::App::ClearPrintedTexts();
    Run("_Zoom _Sideways");
    EXPECT_TRUE(Printed("Extents, Target, Window, Selected, In or Out"));
}

// Export of the selection into the document file, Import of it: the objects
// come back (sampled) with new ids, selected, in one undo step.
TEST_F(HostCommands, ExportAndImportOfTheDocumentFile)
{
    plateObject->Select(true);
    pinObject->Select(true);
    const fs::path file = m_dir / "two.zh3dm";
    ASSERT_TRUE(Run("_Export " + Quoted(file)));
    ASSERT_TRUE(fs::exists(file));
    const std::vector<ON_3dPoint> plate = Samples(plateObject->Geometry()), pin = Samples(pinObject->Geometry());
    CRhinoDoc* fresh = zh::App::NewDocument();
    const int steps = fresh->UndoRecordCount();
    ASSERT_TRUE(Run("_Import " + Quoted(file)));
    EXPECT_EQ(fresh->UndoRecordCount(), steps + 1);
    const std::vector<const CRhinoObject*> live = Live(*fresh);
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(Samples(live[0]->Geometry()), plate);
    EXPECT_EQ(Samples(live[1]->Geometry()), pin);
    EXPECT_EQ(live[0]->Attributes().Name(), ON_wString(u"Plate"));
    EXPECT_TRUE(live[0]->IsSelected() && live[1]->IsSelected());
    // Imported twice: two more, with ids of their own.
    ASSERT_TRUE(Run("_Import " + Quoted(file)));
    EXPECT_EQ(Model(*fresh).size(), 4u);
    ASSERT_TRUE(fresh->Undo());
    ASSERT_TRUE(fresh->Undo());
    EXPECT_TRUE(Live(*fresh).empty());
}

// Files that cannot be written or read: a message, no file or the old one
// untouched, no temporary file left, the model and its undo steps as they
// were.
TEST_F(HostCommands, BadPathsAndDamagedFilesChangeNothing)
{
    plateObject->Select(true);
    const fs::path good = m_dir / "good.zh3dm";
    ASSERT_TRUE(Run("_Export " + Quoted(good)));
    const std::string goodBytes = FileBytes(good);
    const fs::path readOnly = m_dir / "read-only.zh3dm";
    { std::ofstream(readOnly) << "old"; }
    fs::permissions(readOnly, fs::perms::owner_read);
    const fs::path truncated = m_dir / "truncated.zh3dm";
    { std::ofstream(truncated, std::ios::binary) << goodBytes.substr(0, goodBytes.size() / 2); }
    std::string flipped = goodBytes;
    flipped[flipped.size() - 40] ^= 0x5A;
    const fs::path damaged = m_dir / "damaged.zh3dm";
    { std::ofstream(damaged, std::ios::binary) << flipped; }
    const fs::path notADocument = m_dir / "text.zh3dm";
    { std::ofstream(notADocument) << "not a document\n"; }
    const fs::path otherType = m_dir / "model.step";
    { std::ofstream(otherType) << "ISO-10303-21;\n"; }

    const auto before = Model(*doc);
    const int steps = doc->UndoRecordCount();
    const std::vector<Refusal> cases = {
        {"_Export " + Quoted(m_dir), "is a folder"},
        {"_Export " + Quoted(m_dir / "missing" / "x.zh3dm"), "does not exist"},
        {"_Export " + Quoted(readOnly), "is read-only"},
        {"_Export " + Quoted(m_dir / "x.step"), "no writer for files of this type"},
        {"_Print " + Quoted(m_dir / "view.pdf"), "no picture of the views can be made here"},
        {"_Import " + Quoted(m_dir / "missing.zh3dm"), "is no file"},
        {"_Import " + Quoted(m_dir), "is no file"},
        {"_Import " + Quoted(truncated), "nothing was imported"},
        {"_Import " + Quoted(damaged), "is damaged"},
        {"_Import " + Quoted(notADocument), "nothing was imported"},
        {"_Import " + Quoted(otherType), "no reader for files of this type"},
    };
    ExpectRefusedAlone(cases, before, steps);
    EXPECT_EQ(FileBytes(readOnly), "old");
    EXPECT_EQ(FileBytes(good), goodBytes);
    EXPECT_FALSE(fs::exists(m_dir / "missing"));
    EXPECT_FALSE(fs::exists(m_dir / "x.step"));
    EXPECT_FALSE(fs::exists(m_dir / "view.pdf"));
    // Only the files the test made are there: no temporary one was left.
    int files = 0;
    for (const auto& e : fs::directory_iterator(m_dir)) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 6);
    // Without a path the file dialog asks; headless nobody answers: cancel.
    zh::ClearInputLog();
    Run("_Import");
    EXPECT_TRUE(LogHas("Import: no file name given; cancelled"));
    EXPECT_TRUE(SameModel(Model(*doc), before));
}

// Names that would colour the terminal, set its title or turn the text: in
// every message of the file commands they are written out, the history
// holds no control byte but the line feed ending a message.
TEST_F(HostCommands, HostileNamesAreWrittenOutInEveryFileMessage)
{
    plateObject->Select(true);
    const fs::path good = m_dir / "good.zh3dm";
    ASSERT_TRUE(Run("_Export " + Quoted(good)));
    const std::string goodBytes = FileBytes(good);
    const std::string esc = "esc\x1b[31mred\x1b]0;T\x07";
    const std::string c1 = "c1\xc2\x9b" "2J";
    const std::string bidi = "bidi\xe2\x80\xae" "fdp";
    fs::create_directories(m_dir / (esc + ".zh3dm"));
    { std::ofstream(m_dir / (c1 + ".zh3dm"), std::ios::binary) << goodBytes.substr(0, goodBytes.size() / 2); }
    const std::string d = m_dir.string();
    const std::string shownEsc = d + "/esc\\x1B[31mred\\x1B]0;T\\x07";
    const std::string shownC1 = d + "/c1\\x9B2J";
    const std::string shownBidi = d + "/bidi\\u202Efdp";
    const std::vector<Refusal> cases = {
        {"_Export " + Quoted(m_dir / (esc + ".zh3dm")), ""},
        {"_Export " + Quoted(m_dir / c1 / "x.zh3dm"), ""},
        {"_Print " + Quoted(m_dir / (bidi + ".pdf")), ""},
        {"_Import " + Quoted(m_dir / (esc + ".zh3dm")), ""},
        {"_Import " + Quoted(m_dir / (c1 + ".zh3dm")), ""},
        {"_SaveAs " + Quoted(m_dir / (esc + ".zh3dm")), ""},
        {"_Open " + Quoted(m_dir / (esc + ".zh3dm")), ""},
        {"_Open " + Quoted(m_dir / (c1 + ".zh3dm")), ""},
    };
    const std::vector<std::string> said = {
        "\"" + shownEsc + ".zh3dm\" is a folder, not a file",
        "the folder \"" + shownC1 + "\" does not exist",
        "Print: \"" + shownBidi + ".pdf\"",
        "\"" + shownEsc + ".zh3dm\" is no file to read (a folder, not a file)",
        "Import: \"" + shownC1 + ".zh3dm\"",
        "cannot save to " + shownEsc + ".zh3dm: a folder, not a file",
        "cannot open " + shownEsc + ".zh3dm: a folder, not a file",
        "Open: \"" + shownC1 + ".zh3dm\"",
    };
    zh::App::ClearPrintedTexts();
    zh::ClearInputLog();
    for (const Refusal& c : cases) Run(c.script);
    std::string history;
    for (const std::u16string& t : zh::App::PrintedTexts()) history += zh::Utf16ToUtf8(t);
    for (const std::string& line : zh::InputLog()) history += line + "\n";
    for (const std::string& s : said) EXPECT_NE(history.find(s), std::string::npos) << s << "\n" << history;
    for (std::size_t i = 0; i < history.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(history[i]);
        EXPECT_FALSE((b < 0x20 && b != '\n') || b == 0x7F) << i << "\n" << history;
        if (b == 0xC2 && i + 1 < history.size()) {
            const unsigned char n = static_cast<unsigned char>(history[i + 1]);
            EXPECT_FALSE(n >= 0x80 && n <= 0x9F) << i << "\n" << history;
        }
        EXPECT_NE(history.compare(i, 3, "\xe2\x80\xae"), 0) << i << "\n" << history;
    }
    EXPECT_TRUE(fs::is_directory(m_dir / (esc + ".zh3dm")));
}

}  // namespace

