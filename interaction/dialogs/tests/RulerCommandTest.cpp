// The 3D ruler started as the host starts it, without a window: the start at
// the centre of the visible surfaces (the box worked out here from the
// placed rectangles), "SelectPosition" through the ruler's own menu, the
// pick that moves it, and "Hide", which writes the type into the ruler's
// settings file and ends the command as cancelled without an analysis.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "features/other/RynRulerOperator.h"
#include "host/services/HevKrParSettingsImpl.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/tests/CommandFixture.h"
#include "interaction/controllers/RynUIRulerCtrl.h"
#include "interaction/dialogs/RynRulerCmd.h"
#include "interaction/tools/HevKrUI3DRulerTool.h"
#include "interaction/tools/HevKrUIContextMenu.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrMessageFile.h"
#include "model/features/HevKrParSettings.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "testing/OrvaneMessageLines.h"

namespace {

namespace fs = std::filesystem;

// Runs the 3D ruler command through the command starter and checks it from outside: Start makes
// the command, Choose drives the tool's context menu, and small helpers read the outcome from the
// dialog's group, the selection request and the settings file. The fixture points APPDATA at a
// temporary folder of its own, so a file written by one ruler is found by SettingsText and by the
// next ruler of the same test. The command starter and the analysis manager are process-wide, so
// the tests that loop end one ruler and run the idle queue before they start the next.
HevKrWString RtW(const char16_t* text) { return HevKrWString(text); }

// The ruler with a record of how it ended.
class RecordedRulerCmd : public RynRulerCmd {
public:
    // Notes the flag before the base class acts on it. A list instead of one flag makes a second
    // End visible as a second entry, which is why the hide test compares with exactly {true}.
    void End(bool cancelled) override {
        ends.push_back(cancelled);
        RynRulerCmd::End(cancelled);
    }
    std::vector<bool> ends;
};

class RulerCommandTest : public CommandTest::CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        m_savedFolder = GetNlsFolder();
        SetNlsFolder(orvane_test::NlsFolder() / "english");
        // The process id and the test name keep parallel runs and neighbouring tests apart. A
        // process id can come round again, so leftovers under the same name are removed before the
        // folder is created; the test that expects no settings file depends on an empty start.
        m_dir = fs::temp_directory_path() /
                ("ruler_cmd_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        const char* before = std::getenv("APPDATA");
        // An unset variable and an empty one both end up as "" in m_savedAppData; this flag tells
        // them apart, so that TearDown unsets the one and puts the other back.
        m_hadAppData = before != nullptr;
        m_savedAppData = before != nullptr ? before : "";
        // Set before the settings are installed and before any command starts, so a lookup of
        // APPDATA from here on leads into m_dir.
        setenv("APPDATA", m_dir.c_str(), 1);
        HevKrInstallParSettings();
        HevKrAnalysisManager::Instance().Clear();
    }
    void TearDown() override {
        // Drops the test's reference before the base fixture is torn down, so that this fixture
        // does not keep the command alive beyond it.
        m_command.Reset();
        CommandFixture::TearDown();
        HevKrAnalysisManager::Instance().Clear();
        // The maker is static and would otherwise stay in force for later tests of the process.
        HevKrParSettings::SetMaker(nullptr);
        if (m_hadAppData) {
            setenv("APPDATA", m_savedAppData.c_str(), 1);
        } else {
            unsetenv("APPDATA");
        }
        SetNlsFolder(m_savedFolder);
        std::error_code ignored;
        // The overload with an error code does not throw on a file system error, so a failed
        // clean-up cannot break the test.
        fs::remove_all(m_dir, ignored);
    }

    void Start() {
        HevKrRefPtr<RecordedRulerCmd> made;
        // The lambda writes to a local by reference, so the creator has to be called before Start
        // returns; the check on made proves that it was. A failed ASSERT leaves only this helper,
        // hence the ASSERT_NO_FATAL_FAILURE around its calls in the tests.
        auto creator = std::make_unique<CommandTest::StubCreator>(u"RynRuler", [&made] {
            made = HevKrMakeRef<RecordedRulerCmd>();
            return HevKrRefPtr<HevKrCommand>(made.Get());
        });
        ASSERT_TRUE(HevKrCommandStarter::Instance().Start(std::move(creator)));
        ASSERT_TRUE(made);
        m_command = made;
    }
    RynRulerDlg* Dialog() const { return dynamic_cast<RynRulerDlg*>(m_command->GetDialog()); }
    HevKrParUI* Group() const { return Dialog()->GetGroup(); }
    HevKrUI3DRulerTool* Tool() const { return Dialog()->GetRulerTool(); }
    HevKrParUISelInfo* Position() const {
        return dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(RtW(u"SelectedPosition")).Get());
    }
    // The ruler's place is read from the group's parameter and not from the tool, so a move counts
    // only once it has reached the parameter. A failed read leaves p as it was constructed.
    Krx3DPoint Ruler() const {
        Krx3DPoint p;
        HevKrParValueAccess(Group(), RtW(u"RulerToolParameter")).GetPoint(p);
        return p;
    }
    static void ExpectNear(const Krx3DPoint& p, double x, double y, double z) {
        EXPECT_NEAR(p[0], x, 1e-9);
        EXPECT_NEAR(p[1], y, 1e-9);
        EXPECT_NEAR(p[2], z, 1e-9);
    }
    CRhinoObject* AddRectangle(double x0, double x1, double y0, double y1, double height, bool visible = true) {
        auto* plane = new ON_PlaneSurface(ON_Plane(ON_3dPoint(0, 0, height), ON_3dVector(1, 0, 0), ON_3dVector(0, 1, 0)));
        // The plane's axes are the world X and Y axes with the origin on the Z axis, so the
        // extents are world coordinates: (1, 7, -2, 2, 3) gives the corners (1, -2, 3) and (7, 2,
        // 3). The last argument sets the domain to the same interval.
        plane->SetExtents(0, ON_Interval(x0, x1), true);
        plane->SetExtents(1, ON_Interval(y0, y1), true);
        ON_Surface* surface = plane;
        std::unique_ptr<ON_Brep> brep(ON_Brep::Create(surface));
        ON_3dmObjectAttributes attributes;
        attributes.SetVisible(visible);
        return Doc()->AddBrepObject(*brep, &attributes);
    }
    // Chooses the entry of the ruler's context menu ("Model" and "View" are
    // the two choices of "CoorMode").
    void Choose(const std::string& entry) {
        // The menu is fetched first, then the id is looked up in the tool's context frame and
        // chosen in that menu. "View" and "Model" have no entries of their own: they share
        // "CoorMode", whose ids run on from firstId, so View is firstId + 0 and Model is firstId +
        // 1.
        HevKrRefPtr<HevKrUIContextMenu> menu;
        Tool()->GetContextMenu(menu, HevKrString());
        ASSERT_TRUE(menu);
        std::string name = entry;
        int offset = 0;
        if (entry == "View" || entry == "Model") {
            name = "CoorMode";
            offset = entry == "Model" ? 1 : 0;
        }
        // Stays at -1 when no entry has the name, which the check below turns into a failure
        // before anything is chosen.
        int id = -1;
        for (const auto& e : Tool()->GetContextFrame()->GetEntries()) {
            if (!e->separator && std::string(e->name.GetData()) == name) {
                id = e->firstId + offset;
            }
        }
        ASSERT_GE(id, 0) << entry;
        EXPECT_TRUE(menu->GetImplementation()->ChooseItem(id)) << entry;
    }
    // The ruler's settings file as text; empty when there is none.
    std::string SettingsText() const {
        // Searches by part of the file name at any depth, so the test does not fix the folder
        // layout below APPDATA. The first match is returned.
        for (const auto& entry : fs::recursive_directory_iterator(m_dir)) {
            if (entry.path().filename().string().find("RynRuler") != std::string::npos) {
                std::ifstream in(entry.path());
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }
        }
        return std::string();
    }

    HevKrRefPtr<RecordedRulerCmd> m_command;
    fs::path m_dir;
    fs::path m_savedFolder;
    bool m_hadAppData = false;
    std::string m_savedAppData;
};

TEST_F(RulerCommandTest, TheRulerStartsWithoutAWindowAtTheCentreOfTheVisibleSurfaces) {
    // [1, 7] x [-2, 2] at z = 3 and [-5, -1] x [0, 8] at z = -1: the box is
    // [-5, 7] x [-2, 8] x [-1, 3]. A hidden surface and a curve do not count.
    AddRectangle(1, 7, -2, 2, 3);
    AddRectangle(-5, -1, 0, 8, -1);
    AddRectangle(200, 300, 200, 300, 200, false);
    AddLine(ON_3dPoint(-90, -90, -90), ON_3dPoint(-80, -70, -60));
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->GetPresenter(), nullptr) << "no window";
    ASSERT_NE(Dialog()->GetRulerController(), nullptr);
    EXPECT_EQ(Dialog()->GetController()->GetMessageGroup().ToStdString(), "HevKrEditRulerTool");
    ASSERT_NE(Tool(), nullptr);
    EXPECT_EQ(std::string(Tool()->GetName().GetData()), "RulerTool");
    // The middle of the box: (-5 + 7) / 2 = 1, (-2 + 8) / 2 = 3, (-1 + 3) / 2 = 1. Counting the
    // hidden surface would move x to (-5 + 300) / 2 = 147.5, and counting the curve would move it
    // to (-90 + 7) / 2 = -41.5.
    ExpectNear(Ruler(), 1, 3, 1);
    EXPECT_NE(dynamic_cast<RynRulerOperator*>(m_command->GetBuildOperator()), nullptr);
}

TEST_F(RulerCommandTest, SelectPositionNegatesTheRequestAndStartsThePickThatMovesTheRuler) {
    CRhinoObject* a = AddRectangle(0, 10, 0, 10, 0);
    CRhinoObject* b = AddRectangle(20, 30, 0, 10, 0);
    ASSERT_NO_FATAL_FAILURE(Start());
    // The two rectangles span [0, 30] x [0, 10] at z = 0, which puts the start at (15, 5, 0).
    // Neither pick point used below lies there, so a move cannot go unnoticed.
    ExpectNear(Ruler(), 15, 5, 0);
    HevKrParUISelReq* request = Dialog()->GetController()->GetSelectionRequest();
    ASSERT_NE(request, nullptr);
    ASSERT_NO_FATAL_FAILURE(Choose("SelectPosition"));
    EXPECT_EQ(request->GetCurrentInput(), Position());
    // The flag is false here with the pick running and also in the last test, where no pick was
    // started; the request's current input is what shows a running pick.
    EXPECT_FALSE(Group()->GetBool(RtW(u"SelectRulerOrigin")));
    // Two items: the ruler stays, the selection ends.
    for (const auto& [object, at] : {std::pair<CRhinoObject*, Krx3DPoint>{a, Krx3DPoint(1, 2, 0)},
                                     std::pair<CRhinoObject*, Krx3DPoint>{b, Krx3DPoint(25, 2, 0)}}) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        Position()->AddBRepAccess(item.Get());
        // The point belongs to the item just added, which is the last one: index 0 in the first
        // round, 1 in the second.
        Position()->SetItemPickPoint(at, Position()->GetBRepAccessCount() - 1);
    }
    // The temporary reference holds the group for the length of the call, while the handlers run.
    HevKrRefPtr<HevKrParUI>(Group())->PostUIChange(Position(), 0, 0, 0, false);
    ExpectNear(Ruler(), 15, 5, 0);
    EXPECT_EQ(request->GetCurrentInput(), nullptr);
    // Again, one item: the ruler goes to the picked point.
    Position()->RemoveAllBRepAccesses();
    ASSERT_NO_FATAL_FAILURE(Choose("SelectPosition"));
    EXPECT_EQ(request->GetCurrentInput(), Position());
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(HevKrFeatureInfo::FromObject(a).Get());
    Position()->AddBRepAccess(item.Get());
    Position()->SetItemPickPoint(Krx3DPoint(3, 4, 0), 0);
    HevKrRefPtr<HevKrParUI>(Group())->PostUIChange(Position(), 0, 0, 0, false);
    ExpectNear(Ruler(), 3, 4, 0);
    // A pick that was used is taken out of the parameter again, so the next one starts from an
    // empty selection.
    EXPECT_EQ(Position()->GetBRepAccessCount(), 0);
    EXPECT_EQ(request->GetCurrentInput(), nullptr);
}

TEST_F(RulerCommandTest, HideStoresTheTypeEndsAsCancelledAndTheNextRulerStartsInIt) {
    AddRectangle(0, 2, 0, 2, 0);
    struct Case {
        const char* mode;
        const char* stored;
        int nextMode;
    };
    // The rounds share one settings file. The View round starts from the "1" left by the Model
    // round and has to replace it with "0", so a store that wrote just once would fail here.
    for (const Case& c : {Case{"Model", "Ruler3DType=\"1\"", 1}, Case{"View", "Ruler3DType=\"0\"", 0}}) {
        SCOPED_TRACE(c.mode);
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_NO_FATAL_FAILURE(Choose(c.mode));
        ASSERT_NO_FATAL_FAILURE(Choose("Hide"));
        // The end is checked only after the idle queue has run, since a hide chosen in the menu
        // may still have work queued.
        zh::App::RunIdle();
        EXPECT_EQ(m_command->ends, std::vector<bool>{true});
        EXPECT_TRUE(HevKrCommandStarter::Instance().IsNotRunning(RtW(u"RynRuler")));
        EXPECT_EQ(HevKrAnalysisManager::Instance().GetAnalysisCount(), 0);
        EXPECT_EQ(HevKrFeatureManager::Instance().GetFeatureCount(), 0);
        const std::string text = SettingsText();
        // The file's bool form: "1" true, "0" false.
        EXPECT_NE(text.find(std::string(c.stored) + "\r\n"), std::string::npos) << text;
        // The type left by the hide is the one the next ruler starts in.
        ASSERT_NO_FATAL_FAILURE(Start());
        // Start has put a new command into m_command, so this is the new ruler's tool; the checks
        // on ends had to come before it.
        EXPECT_EQ(Tool()->GetCoorMode(), c.nextMode);
        HevKrCommandStarter::Instance().EndCommand(RtW(u"RynRuler"), true);
        zh::App::RunIdle();
    }
}

TEST_F(RulerCommandTest, TheTitleIsTheCommandTextOfTheRulerTableInEnglishAndGerman) {
    for (const char* language : {"english", "german"}) {
        SCOPED_TRACE(language);
        // Set before the start, so the command and the lookups below read the same language.
        // TearDown puts the saved folder back after the German round.
        SetNlsFolder(orvane_test::NlsFolder() / language);
        ASSERT_NO_FATAL_FAILURE(Start());
        HevKrWString title;
        ASSERT_TRUE(GetNlsText("HevKrEditRulerTool", "Command", title));
        EXPECT_GT(title.GetLength(), 0);
        EXPECT_EQ(m_command->GetTitle(), title);
        for (const char* key : {"SelectPosition", "CoorMode", "View", "Model", "Hide", "SelectRulerPosition"}) {
            HevKrWString text;
            EXPECT_TRUE(GetNlsText("HevKrEditRulerTool", key, text)) << key;
        }
        // Frees the name for the start of the next language.
        HevKrCommandStarter::Instance().EndCommand(RtW(u"RynRuler"), true);
        zh::App::RunIdle();
    }
}

}  // namespace

namespace {

TEST_F(RulerCommandTest, AnotherEventAtThePositionHandlerAndAnEndWithoutHideStoreNothing) {
    AddRectangle(0, 2, 0, 2, 0);
    ASSERT_NO_FATAL_FAILURE(Start());
    HevKrParUISelReq* request = Dialog()->GetController()->GetSelectionRequest();
    HevKrEventSender sender;
    HevKrUI3DRulerHideEvent other;
    // Calls the handler directly with a hide event, which is not the event it acts on: it must
    // neither start a pick nor touch the flag.
    Dialog()->OnRulerPosition(other, sender, 0);
    EXPECT_EQ(request->GetCurrentInput(), nullptr);
    EXPECT_FALSE(Group()->GetBool(RtW(u"SelectRulerOrigin")));
    // Ended from outside (another command, the document closed): no type
    // is stored and the command is gone.
    ASSERT_NO_FATAL_FAILURE(Choose("Model"));
    // Model was chosen just before, so there is a type that could have been stored; only the way
    // of ending differs from the hide test.
    HevKrCommandStarter::Instance().EndCommand(RtW(u"RynRuler"), true);
    zh::App::RunIdle();
    EXPECT_TRUE(HevKrCommandStarter::Instance().IsNotRunning(RtW(u"RynRuler")));
    // Empty text means that no file with the ruler's name exists in the fresh folder, which is
    // stricter than an unchanged value.
    EXPECT_EQ(SettingsText(), std::string());
    EXPECT_EQ(HevKrAnalysisManager::Instance().GetAnalysisCount(), 0);
}

}  // namespace
