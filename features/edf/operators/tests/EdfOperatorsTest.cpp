// The EDF export and import operators on the stand-in host document: a
// document of every kind exported, imported into a fresh document and
// exported again gives the same bytes, in one undo step; the split into
// single-span pieces covers the surface exactly (measured by the kernel's
// global closest point); rational single-span patches keep their weights;
// the file holds what is shown, trimmed faces as their untrimmed surfaces
// (matched by the tests' own reader); files that cannot be read or
// written answer 3 with a message and leave the document and its undo list
// as they were.
#include "features/edf/operators/RynExportEDFOperator.h"
#include "features/edf/operators/RynImportEDFOperator.h"

#include "features/edf/HevKrEDFEntity.h"
#include "features/edf/HevKrEDFReader.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/tests/StandInDocument.h"
#include "testing/OrvaneEdfMatch.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

fs::path GoldenAllKinds() {
    return fs::path(__FILE__).parent_path().parent_path().parent_path() / "tests" / "golden" / "all-kinds.edf";
}

HevKrWString Wide(const fs::path& path) {
    return Utf8ToWString(path.string());
}

std::string Utf8(const HevKrWString& text) { return ToUtf8StdString(text); }

// The argument texts of the first message posted with the id (UTF-8).
std::vector<std::string> MessageArguments(const char* id) {
    const HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        const HevKrRefPtr<HevKrErrorMessage> m = handler->GetMessage(i);
        if (m && std::string(m->GetId() != nullptr ? m->GetId() : "") == id) {
            std::vector<std::string> out;
            for (const HevKrWString& a : m->GetArgumentList()) {
                out.push_back(ToUtf8StdString(a));
            }
            return out;
        }
    }
    return {};
}

bool HasMessage(const char* id) {
    const HevKrRefPtr<HevKrErrorMsgHandler> handler = HevKrErrorMsgHandler::Instance();
    for (int i = 0; i < handler->GetMessageCount(); ++i) {
        const HevKrRefPtr<HevKrErrorMessage> m = handler->GetMessage(i);
        if (m && std::string(m->GetId() != nullptr ? m->GetId() : "") == id) {
            return true;
        }
    }
    return false;
}

class EdfOperatorsTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        m_dir = fs::temp_directory_path() / ("edfops-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_dir, ignored);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
    }

    int LiveObjects() const {
        int n = 0;
        for (const CRhinoObject* o : Doc()->ObjectTable()) {
            n += o->IsDeleted() ? 0 : 1;
        }
        return n;
    }

    static int Import(const fs::path& path) {
        auto op = HevKrMakeRef<RynImportEDFOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        list->SetWString(HevKrWString(u"FileName"), Wide(path));
        return op->Execute(0);
    }

    struct Export {
        HevKrRefPtr<RynExportEDFOperator> op = HevKrMakeRef<RynExportEDFOperator>();
        HevKrRefPtr<HevKrParList> list;
        Export() {
            op->CreateParameterList(list);
            op->SetParameterList(list);
        }
        Export& Set(const char16_t* name, bool value) {
            list->SetBool(HevKrWString(name), value);
            return *this;
        }
        int Run(const fs::path& path) {
            list->SetWString(HevKrWString(u"FileName"), Wide(path));
            return op->Execute(0);
        }
        std::string Count(const char16_t* name) const { return Utf8(list->GetWString(HevKrWString(name))); }
    };

    fs::path m_dir;
};

// Export -> import into a fresh document -> export: the same bytes; the
// import is one undo step that one undo removes and one redo restores.
TEST_F(EdfOperatorsTest, ExportImportExportGivesTheSameBytesInOneUndoStep) {
    ASSERT_EQ(Import(GoldenAllKinds()), 0);
    ASSERT_EQ(LiveObjects(), 8);
    Export first;
    ASSERT_EQ(first.Run(m_dir / "first.edf"), 0);
    EXPECT_EQ(first.Count(u"ExportedSurfaces"), "3");
    EXPECT_EQ(first.Count(u"ExportedCurves"), "3");
    EXPECT_EQ(first.Count(u"ExportedPoints"), "1");
    EXPECT_EQ(first.Count(u"ExportedMeshes"), "1");
    const std::string firstBytes = ReadBytes(m_dir / "first.edf");
    // Every record of the golden comes back, the single-span NURBS patch of
    // kind 4 as the single-span kind 1.
    HevKrEDFContent golden, written;
    ASSERT_TRUE(ParseEdfText(ReadBytes(GoldenAllKinds()), golden));
    ASSERT_TRUE(ParseEdfText(firstBytes, written));
    ASSERT_EQ(written.GetEntityCount(), golden.GetEntityCount());
    EXPECT_EQ(written.surfaces[1].GetKind(), kEdfSurfaceBezier);
    EXPECT_EQ(written.surfaces[2].GetKind(), kEdfSurfaceRational);
    EXPECT_EQ(written.curves[2].GetKind(), kEdfCurveRational);

    CRhinoDoc* fresh = zh::App::NewDocument();
    ASSERT_NE(fresh, nullptr);
    const int records = fresh->UndoRecordCount();
    ASSERT_EQ(Import(m_dir / "first.edf"), 0);
    EXPECT_EQ(fresh->UndoRecordCount(), records + 1);
    EXPECT_EQ(std::u16string(fresh->UndoRecordName().Str()), u"EDF Import");
    Export second;
    ASSERT_EQ(second.Run(m_dir / "second.edf"), 0);
    EXPECT_EQ(ReadBytes(m_dir / "second.edf"), firstBytes);

    auto live = [fresh] {
        int n = 0;
        for (const CRhinoObject* o : fresh->ObjectTable()) n += o->IsDeleted() ? 0 : 1;
        return n;
    };
    EXPECT_EQ(live(), 8);
    ASSERT_TRUE(fresh->Undo());
    EXPECT_EQ(live(), 0);
    ASSERT_TRUE(fresh->Redo());
    EXPECT_EQ(live(), 8);
}

// The switches, "VisibleOnly" and a document without objects of a kind.
TEST_F(EdfOperatorsTest, SwitchesAndVisibilityChooseWhatIsWritten) {
    ASSERT_EQ(Import(GoldenAllKinds()), 0);
    ON_3dmObjectAttributes hidden = Attributes(false);
    AddLine(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 2, 3), &hidden);
    struct Case {
        const char* what;
        bool surfaces, curves, points, meshes, visibleOnly;
        const char* counts[4];
    } cases[] = {
        {"all, hidden too", true, true, true, true, false, {"3", "4", "1", "1"}},
        {"visible only", true, true, true, true, true, {"3", "3", "1", "1"}},
        {"nothing", false, false, false, false, false, {"0", "0", "0", "0"}},
        {"points and meshes", false, false, true, true, false, {"0", "0", "1", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Export e;
        e.Set(u"Surfaces", c.surfaces).Set(u"Curves", c.curves).Set(u"Points", c.points);
        e.Set(u"Meshes", c.meshes).Set(u"VisibleOnly", c.visibleOnly);
        ASSERT_EQ(e.Run(m_dir / "out.edf"), 0);
        EXPECT_EQ(e.Count(u"ExportedSurfaces"), c.counts[0]);
        EXPECT_EQ(e.Count(u"ExportedCurves"), c.counts[1]);
        EXPECT_EQ(e.Count(u"ExportedPoints"), c.counts[2]);
        EXPECT_EQ(e.Count(u"ExportedMeshes"), c.counts[3]);
        HevKrEDFContent read;
        ASSERT_TRUE(ParseEdfText(ReadBytes(m_dir / "out.edf"), read));
        EXPECT_EQ(std::to_string(read.surfaces.size()), c.counts[0]);
        EXPECT_EQ(std::to_string(read.curves.size()), c.counts[1]);
        EXPECT_EQ(std::to_string(read.points.size()), c.counts[2]);
        EXPECT_EQ(std::to_string(read.meshes.size()), c.counts[3]);
    }
}

// The split: every multi-span surface becomes single-span records whose
// union is the surface (points of the surface lie on a piece, points of the
// pieces on the surface, by the kernel's global closest point); rational
// pieces keep their weights (kind 5).
TEST_F(EdfOperatorsTest, ConvertNurbsWritesSingleSpanPiecesWhoseUnionIsTheSurface) {
    // The golden's patches and a cubic-by-linear surface of two spans in U.
    const std::string twoSpans =
        "HEA EDF Version XXXX.X.X.XXX\nENT CP\nNS=1\n4 \nNI=13\n4 2 2 1 3 2 5 2 4 1 4 2 2 \nNR=39\n"
        "0 2 0 1 0 1 2 0 1 "
        "0 0 0 1 0 1 2 0 -1 3 0 0.5 4 0 0 "
        "0 1 0 1 1 0.3 2 1 1 3 1 -0.2 4 1 0 \n";
    WriteBytes(m_dir / "two-spans.edf", twoSpans);
    HevKrEDFContent golden;
    ASSERT_TRUE(ParseEdfText(ReadBytes(GoldenAllKinds()) + twoSpans.substr(twoSpans.find("ENT")), golden));
    ASSERT_EQ(golden.surfaces.size(), 4u);
    ASSERT_TRUE(golden.surfaces[3].BuildSurface());
    ASSERT_EQ(Import(GoldenAllKinds()), 0);
    ASSERT_EQ(Import(m_dir / "two-spans.edf"), 0);
    Export e;
    e.Set(u"ConvertNurbs", true);
    ASSERT_EQ(e.Run(m_dir / "split.edf"), 0);
    HevKrEDFContent split;
    ASSERT_TRUE(ParseEdfText(ReadBytes(m_dir / "split.edf"), split));
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> pieces;
    for (const HevKrEDFSurface& s : split.surfaces) {
        HevKrRefPtr<KrxNurbsDiPar> piece = s.BuildSurface();
        ASSERT_TRUE(piece);
        EXPECT_TRUE(piece->IsSingleSpan());
        EXPECT_EQ(s.GetKind(), piece->IsRational() ? kEdfSurfaceRational : kEdfSurfaceBezier);
        pieces.push_back(piece);
    }
    EXPECT_GT(pieces.size(), golden.surfaces.size()) << "no surface was split";
    EXPECT_EQ(e.Count(u"ExportedSurfaces"), std::to_string(pieces.size()));

    auto distanceTo = [](KrxNurbsDiPar& surface, const Krx3DPoint& p) {
        double uv[2] = {0, 0};
        return surface.ClosestPoint(p, uv, false);
    };
    auto sample = [](KrxNurbsDiPar& surface, int n, std::vector<Krx3DPoint>& out) {
        for (int i = 0; i <= n; ++i) {
            for (int j = 0; j <= n; ++j) {
                const double uv[2] = {
                    surface.GetStartU() + (surface.GetEndU() - surface.GetStartU()) * (i + 0.37 * (i < n)) / n,
                    surface.GetStartV() + (surface.GetEndV() - surface.GetStartV()) * (j + 0.61 * (j < n)) / n};
                Krx3DPoint p;
                surface.EvaluatePointTo(uv, p);
                out.push_back(p);
            }
        }
    };
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> originals;
    for (const HevKrEDFSurface& s : golden.surfaces) originals.push_back(s.BuildSurface());
    // Surface -> pieces.
    for (const HevKrRefPtr<KrxNurbsDiPar>& original : originals) {
        std::vector<Krx3DPoint> points;
        sample(*original, 12, points);
        for (const Krx3DPoint& p : points) {
            double best = std::numeric_limits<double>::infinity();
            for (const HevKrRefPtr<KrxNurbsDiPar>& piece : pieces) {
                const double d = distanceTo(*piece, p);
                if (d >= 0) best = std::min(best, d);
            }
            EXPECT_LT(best, 1e-9);
        }
    }
    // Pieces -> surfaces.
    for (const HevKrRefPtr<KrxNurbsDiPar>& piece : pieces) {
        std::vector<Krx3DPoint> points;
        sample(*piece, 5, points);
        for (const Krx3DPoint& p : points) {
            double best = std::numeric_limits<double>::infinity();
            for (const HevKrRefPtr<KrxNurbsDiPar>& original : originals) {
                const double d = distanceTo(*original, p);
                if (d >= 0) best = std::min(best, d);
            }
            EXPECT_LT(best, 1e-9);
        }
    }
}

// The file holds what is shown: the objects selected as the export
// started, else the visible ones; hidden ones only with "VisibleOnly" off,
// beside the shown ones. Trimmed faces are written as their untrimmed
// surfaces, counted and named in a warning. Each record, read by the tests'
// own reader, is matched to the surfaces of the document's objects by
// sampling: it must be a surface of an object that was to be written, and
// every face of those objects must have its record.
TEST_F(EdfOperatorsTest, TheFileHoldsWhatIsShownWithTrimmedFacesAsTheirSurfaces) {
    using OrvaneTestBreps::Kind;
    const ON_3dmObjectAttributes hidden = Attributes(false);
    // Shown: a face with two holes (trimmed) and a strip of three untrimmed
    // faces; hidden, as a feature hides its inputs: a box and a cylinder
    // with a hole (trimmed, rational).
    OrvaneTestBreps::Twins holes = OrvaneTestBreps::Make(Kind::FaceWithTwoHoles);
    OrvaneTestBreps::Twins strip = OrvaneTestBreps::Build(OrvaneTestBreps::BulgingStrip(3));
    OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(Kind::Box);
    OrvaneTestBreps::Twins cylinder = OrvaneTestBreps::Make(Kind::CylinderWithHole);
    CRhinoObject* holesObject = Doc()->AddBrepObject(*holes.brep);
    CRhinoObject* stripObject = Doc()->AddBrepObject(*strip.brep);
    CRhinoObject* boxObject = Doc()->AddBrepObject(*box.brep, &hidden);
    CRhinoObject* cylinderObject = Doc()->AddBrepObject(*cylinder.brep, &hidden);
    ASSERT_TRUE(holesObject && stripObject && boxObject && cylinderObject);
    const std::vector<CRhinoObject*> all = {holesObject, stripObject, boxObject, cylinderObject};

    struct Case {
        const char* what;
        std::vector<CRhinoObject*> selected;  // as the export starts
        bool visibleOnly;
        std::vector<CRhinoObject*> written;
        int trimmed;
        const char* warning;
    } cases[] = {
        {"defaults: the visible objects", {}, true, {holesObject, stripObject}, 1, "TrimmedFaceWrittenUntrimmed"},
        {"a selection of one object", {stripObject}, true, {stripObject}, 0, nullptr},
        {"hidden ones asked for", {}, false, all, 2, "TrimmedFacesWrittenUntrimmed"},
        {"hidden ones beside the selection", {holesObject}, false, {holesObject, boxObject, cylinderObject}, 2,
         "TrimmedFacesWrittenUntrimmed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        Doc()->UnselectAll();
        for (CRhinoObject* o : c.selected) ASSERT_NE(o->Select(true), 0);
        Export e;
        e.Set(u"VisibleOnly", c.visibleOnly);
        e.op->TakeSelection();
        // What happens to the selection afterwards does not count.
        Doc()->UnselectAll();
        if (c.selected.empty()) stripObject->Select(true);
        ASSERT_EQ(e.Run(m_dir / "shown.edf"), 0);

        std::vector<orvane_test::EdfRecord> records;
        std::string why;
        ASSERT_TRUE(orvane_test::ReadEdfRecords(ReadBytes(m_dir / "shown.edf"), records, why)) << why;
        EXPECT_EQ(e.Count(u"ExportedSurfaces"), std::to_string(records.size()));
        std::vector<std::pair<const CRhinoObject*, int>> facesSeen;
        for (std::size_t r = 0; r < records.size(); ++r) {
            std::vector<std::pair<const CRhinoObject*, int>> matches;
            for (const CRhinoObject* o : all) {
                const auto* brep = dynamic_cast<const ON_Brep*>(o->Geometry());
                ASSERT_NE(brep, nullptr);
                for (int f = 0; f < brep->FaceCount(); ++f) {
                    if (orvane_test::EdfRecordIsSurface(records[r], *brep->Face(f)->SurfaceOf())) {
                        matches.emplace_back(o, f);
                    }
                }
            }
            ASSERT_EQ(matches.size(), 1u) << "record " << r << " is no surface, or more than one";
            EXPECT_NE(std::find(c.written.begin(), c.written.end(), matches[0].first), c.written.end())
                << "record " << r << " is a surface of an object not to be written";
            facesSeen.push_back(matches[0]);
        }
        for (const CRhinoObject* o : c.written) {
            const auto* brep = dynamic_cast<const ON_Brep*>(o->Geometry());
            for (int f = 0; f < brep->FaceCount(); ++f) {
                EXPECT_NE(std::find(facesSeen.begin(), facesSeen.end(), std::make_pair(o, f)), facesSeen.end())
                    << "a face without record";
            }
        }
        EXPECT_EQ(e.op->GetTrimmedFacesWritten(), c.trimmed);
        if (c.warning) {
            EXPECT_TRUE(HasMessage(c.warning));
        } else {
            EXPECT_FALSE(HasMessage("TrimmedFaceWrittenUntrimmed") || HasMessage("TrimmedFacesWrittenUntrimmed"));
        }
    }
}

// Paths that cannot be written: 3, a message, the counts as they were and
// no file (nor a temporary one) left behind.
TEST_F(EdfOperatorsTest, AnExportThatCannotBeWrittenAnswers3AndLeavesNoFile) {
    ASSERT_EQ(Import(GoldenAllKinds()), 0);
    const fs::path locked = m_dir / "locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    struct Case {
        const char* what;
        fs::path path;
        const char* message;
        bool needsNonRoot;
    } cases[] = {
        {"empty name", fs::path(), "NoFileName", false},
        {"missing folder", m_dir / "no" / "such" / "out.edf", "WriteFailed", false},
        {"a folder", m_dir, "WriteFailed", false},
        {"folder without write permission", locked / "out.edf", "WriteFailed", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsNonRoot && ::geteuid() == 0) continue;
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        Export e;
        e.list->SetWString(HevKrWString(u"ExportedSurfaces"), HevKrWString(u"7"));
        EXPECT_EQ(e.Run(c.path), 3);
        EXPECT_EQ(e.Count(u"ExportedSurfaces"), "7");
        EXPECT_TRUE(HasMessage(c.message));
    }
    EXPECT_TRUE(fs::is_empty(locked));
    EXPECT_FALSE(fs::exists(m_dir / "no"));
}

// Files that cannot be read: 3 with a message, nothing imported and no undo
// record; a file with refused records: the rest imported, the counts
// reported.
TEST_F(EdfOperatorsTest, AFileThatCannotBeReadAnswers3WithoutAnUndoRecord) {
    const fs::path unreadable = m_dir / "unreadable.edf";
    fs::copy_file(GoldenAllKinds(), unreadable);
    fs::permissions(unreadable, fs::perms::none);
    struct Case {
        const char* what;
        fs::path path;
        const char* message;
        bool needsNonRoot;
    } cases[] = {
        {"empty name", fs::path(), "NoFileName", false},
        {"missing file", m_dir / "missing.edf", "FileNotFound", false},
        {"a folder", m_dir, "NotAFile", false},
        {"no read permission", unreadable, "FileUnreadable", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsNonRoot && ::geteuid() == 0) continue;
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        const int records = Doc()->UndoRecordCount();
        EXPECT_EQ(Import(c.path), 3);
        EXPECT_EQ(Doc()->UndoRecordCount(), records);
        EXPECT_FALSE(Doc()->UndoRecordingIsActive());
        EXPECT_EQ(LiveObjects(), 0);
        EXPECT_TRUE(HasMessage(c.message));
        // The message names the file once: its reason does not name it again.
        const std::vector<std::string> arguments = MessageArguments(c.message);
        if (!c.path.empty()) {
            ASSERT_EQ(arguments.size(), 2u);
            EXPECT_EQ(arguments[0], c.path.string());
            EXPECT_FALSE(arguments[1].empty());
            EXPECT_EQ(arguments[1].find(c.path.filename().string()), std::string::npos) << arguments[1];
        }
    }
}

// Files without a single sound record: nothing imported, a message, no undo
// step left behind.
TEST_F(EdfOperatorsTest, AFileWithoutSoundRecordsImportsNothingAndLeavesNoUndoStep) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"empty", "", "NoRecords"},
        {"no EDF at all", "solid cube\n  facet normal 0 0 1\nendsolid\n", "NoRecords"},
        {"a header alone", "HEA EDF Version XXXX.X.X.XXX\n", "NoRecords"},
        {"every record refused", "HEA EDF Version XXXX.X.X.XXX\nENT CQ\nNS=1\n256 \nNR=3\ninf 0 0 \n", "RecordsRefused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        WriteBytes(m_dir / "bad.edf", c.text);
        const int records = Doc()->UndoRecordCount();
        EXPECT_EQ(Import(m_dir / "bad.edf"), 0);
        EXPECT_EQ(LiveObjects(), 0);
        EXPECT_EQ(Doc()->UndoRecordCount(), records);
        EXPECT_FALSE(Doc()->UndoRecordingIsActive());
        EXPECT_TRUE(HasMessage(c.message));
    }
}

TEST_F(EdfOperatorsTest, RefusedRecordsAreCountedAndTheRestImported) {
    // A point, a point with a non-finite coordinate and a mesh face beyond
    // its vertices.
    const std::string text =
        "HEA EDF Version XXXX.X.X.XXX\n"
        "ENT CQ\nNS=1\n256 \nNR=3\n1.0 2.0 3.0 \n"
        "ENT CQ\nNS=1\n256 \nNR=3\nnan 2.0 3.0 \n";
    WriteBytes(m_dir / "mixed.edf", text);
    auto op = HevKrMakeRef<RynImportEDFOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    list->SetWString(HevKrWString(u"FileName"), Wide(m_dir / "mixed.edf"));
    const int records = Doc()->UndoRecordCount();
    EXPECT_EQ(op->Execute(0), 0);
    EXPECT_EQ(op->GetLastCounts().created, 1);
    EXPECT_EQ(op->GetLastCounts().refused, 1);
    EXPECT_EQ(LiveObjects(), 1);
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1);
    EXPECT_FALSE(Doc()->UndoRecordingIsActive());
    EXPECT_TRUE(HasMessage("RecordsRefused"));
}

// A progress window that answers cancel at its n-th report (never with 0)
// and keeps every fraction and label it was given.
class CancellingWindow : public HevKrProgressCallbackInterface {
public:
    CancellingWindow(int cancelAt, std::vector<double>* fractions, std::vector<std::string>* labels)
        : m_cancelAt(cancelAt), m_fractions(fractions), m_labels(labels) {}
    bool SetProgress(double fraction) override {
        m_fractions->push_back(fraction);
        return m_cancelAt > 0 && static_cast<int>(m_fractions->size()) >= m_cancelAt;
    }
    void SetTitle(const char*) override {}
    void SetLabel(const char* label) override { m_labels->push_back(label); }
    void DisableCancel() override {}

private:
    int m_cancelAt;
    std::vector<double>* m_fractions;
    std::vector<std::string>* m_labels;
};

// An EDF text of n bicubic patches (two by two spans each), long enough for
// the reader to report its progress several times.
std::string PatchFile(int n) {
    std::string text = "HEA EDF Version XXXX.X.X.XXX\n";
    for (int i = 0; i < n; ++i) {
        text += "ENT CP\nNS=1\n4 \nNI=14\n4 4 2 2 3 3 5 5 4 1 4 4 1 4 \nNR=85\n0 2 0 2 0 1 2 0 1 2 ";
        for (int v = 0; v < 5; ++v) {
            for (int u = 0; u < 5; ++u) {
                text += std::to_string(3.0 * (i % 30) + 0.5 * u) + " " + std::to_string(3.0 * (i / 30) + 0.5 * v) +
                        " " + std::to_string(0.01 * ((u * v + i) % 7)) + " ";
            }
        }
        text += "\n";
    }
    return text;
}

// Cancel at any point of a long import (while the file is read, while it is
// parsed, while the objects are made, at the very last report) leaves the
// document as it was: its objects and their names, its undo and its redo
// steps (a redo step made before still redoes), its modified flag. Run to its
// end the same import is one undo step, its progress rising to 1.
TEST_F(EdfOperatorsTest, ACancelledImportLeavesTheDocumentItsUndoAndRedoStepsAsTheyWere) {
    const int patches = 400;
    WriteBytes(m_dir / "patches.edf", PatchFile(patches));
    auto live = [](const CRhinoDoc* doc) {
        int n = 0;
        for (const CRhinoObject* o : doc->ObjectTable()) n += o->IsDeleted() ? 0 : 1;
        return n;
    };
    auto run = [&](int cancelAt, std::vector<double>& fractions, std::vector<std::string>& labels) {
        auto op = HevKrMakeRef<RynImportEDFOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        op->SetParameterList(list);
        list->SetWString(HevKrWString(u"FileName"), Wide(m_dir / "patches.edf"));
        op->SetProgressWindowMaker(
            [&, cancelAt] { return std::make_unique<CancellingWindow>(cancelAt, &fractions, &labels); });
        const int code = op->Execute(0);
        return std::make_pair(code, op->GetLastCounts());
    };

    // A whole run: every patch in one undo step; how many reports it makes
    // and where reading ends.
    std::vector<double> whole;
    std::vector<std::string> wholeLabels;
    ASSERT_EQ(run(0, whole, wholeLabels).first, 0);
    EXPECT_EQ(live(Doc()), patches);
    EXPECT_EQ(Doc()->UndoRecordCount(), 1);
    EXPECT_EQ(std::u16string(Doc()->UndoRecordName().Str()), u"EDF Import");
    ASSERT_TRUE(Doc()->Undo());
    EXPECT_EQ(live(Doc()), 0);
    ASSERT_GE(whole.size(), 8u);
    EXPECT_TRUE(std::is_sorted(whole.begin(), whole.end()));
    EXPECT_GE(whole.front(), 0.0);
    EXPECT_DOUBLE_EQ(whole.back(), 1.0);
    EXPECT_EQ(wholeLabels.size(), 2u);
    const auto creatingAt = static_cast<int>(
        std::find_if(whole.begin(), whole.end(), [](double f) { return f > 1.0 / 3.0; }) - whole.begin());
    ASSERT_GT(creatingAt, 2);

    // Before each cancelled run: a named point kept, one undone step waiting
    // to be redone, the model unmodified.
    CRhinoDoc* doc = zh::App::NewDocument();
    const unsigned int first = doc->BeginUndoRecordEx(u"first");
    CRhinoObject* kept = doc->AddPointObject(ON_3dPoint(0, 0, -5));
    ON_3dmObjectAttributes named = kept->Attributes();
    named.SetName(ON_wString(u"Surface.1"), false);
    ASSERT_TRUE(doc->ModifyObjectAttributes(CRhinoObjRef(kept), named));
    doc->EndUndoRecord(first);
    const unsigned int second = doc->BeginUndoRecordEx(u"second");
    doc->AddPointObject(ON_3dPoint(0, 0, -6));
    doc->EndUndoRecord(second);
    ASSERT_TRUE(doc->Undo());
    doc->SetModifiedFlag(false);
    ASSERT_EQ(live(doc), 1);
    struct Case {
        const char* what;
        int cancelAt;
    } cases[] = {
        {"at the first report, while reading", 1},
        {"while parsing", creatingAt / 2 + 1},
        {"while creating", (creatingAt + static_cast<int>(whole.size())) / 2},
        {"at the last report", static_cast<int>(whole.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        std::vector<double> fractions;
        std::vector<std::string> labels;
        const auto [code, counts] = run(c.cancelAt, fractions, labels);
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(counts.cancelled);
        EXPECT_EQ(counts.created, 0);
        EXPECT_EQ(static_cast<int>(fractions.size()), c.cancelAt);
        EXPECT_TRUE(HasMessage("ImportCancelled"));
        EXPECT_EQ(live(doc), 1);
        EXPECT_EQ(doc->UndoRecordCount(), 1);
        EXPECT_EQ(doc->RedoRecordCount(), 1);
        EXPECT_FALSE(doc->UndoRecordingIsActive());
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(zh::ObjectNameUseCount(*doc, ON_wString(u"Surface.1")), 1);
        EXPECT_EQ(zh::ObjectNameUseCount(*doc, ON_wString(u"Surface.2")), 0);
    }
    // The step waiting before still redoes, then undoes with the first.
    ASSERT_TRUE(doc->Redo());
    EXPECT_EQ(live(doc), 2);
    ASSERT_TRUE(doc->Undo());
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(live(doc), 0);
}

TEST_F(EdfOperatorsTest, TheOperatorsDeclareTheirTypesAndRecordNoUndoStepForParameterChanges) {
    auto exporter = HevKrMakeRef<RynExportEDFOperator>();
    auto importer = HevKrMakeRef<RynImportEDFOperator>();
    EXPECT_EQ(Utf8(exporter->GetFeatureType()), "HevKrXExportEDF");
    EXPECT_EQ(Utf8(importer->GetFeatureType()), "HevKrXImportEDF");
    EXPECT_TRUE(exporter->SkipsLocalUndo());
    EXPECT_TRUE(importer->SkipsLocalUndo());
    EXPECT_TRUE(exporter->HasRequiredInputs());
    HevKrRefPtr<HevKrParList> list;
    exporter->CreateParameterList(list);
    ASSERT_TRUE(list);
    for (const char16_t* name : {u"Surfaces", u"Curves", u"Points", u"Meshes"}) {
        EXPECT_TRUE(list->GetBool(HevKrWString(name)));
    }
    // What is shown, by default; hidden objects only when asked for.
    EXPECT_TRUE(list->GetBool(HevKrWString(u"VisibleOnly")));
    EXPECT_FALSE(list->GetBool(HevKrWString(u"ConvertNurbs")));
    EXPECT_EQ(Utf8(list->GetWString(HevKrWString(u"FileName"))), "");
    EXPECT_EQ(Utf8(list->GetWString(HevKrWString(u"ExportedMeshes"))), "0");
}

}  // namespace
