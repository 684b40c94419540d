// Where the control-point modelling dialog remembers its values: the
// dialog's settings file keeps those of storage flag 2 (and 6), a saved
// variant those of flag 4 (and 6), written by the settings files the host
// services provide, and read back at the next set-up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "features/surface/RynModelingCmdOperator.h"
#include "host/services/HevKrParSettingsImpl.h"
#include "interaction/controllers/RynUIModelingCmdCtrl.h"
#include "interaction/controllers/tests/ControllerTestSupport.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrParSettings.h"
#include "model/parameters/HevKrParUI.h"

namespace {

// Checks which dialog values reach the settings file and a saved variant, and which return from
// the file. SetUp points APPDATA at a scratch directory and installs the settings maker, so that
// what the controller's parameter group writes can be read there as plain text. One test compares
// the sets of written names, the other carries values from one controller to the next. Environment
// and maker are shared by the whole process, so TearDown has to put both back.
class ModelingCmdControllerSettingsTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        // The process id keeps test processes running side by side apart, and the removal clears
        // what an earlier run with the same id left behind.
        m_dir = std::filesystem::temp_directory_path() / ("modeling_ctrl_settings_" + std::to_string(getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        const char* before = std::getenv("APPDATA");
        // Kept separately because an empty variable and an unset one must be restored differently.
        // The text is copied before setenv, which may invalidate the pointer from getenv.
        m_hadAppData = before != nullptr;
        m_savedAppData = before != nullptr ? before : "";
        setenv("APPDATA", m_dir.c_str(), 1);
        HevKrInstallParSettings();
        // A fatal failure inside the helper would otherwise end only the helper; this stops the
        // set-up too.
        ASSERT_NO_FATAL_FAILURE(controller_test::MakeModelingOperator(m_op, m_list));
    }
    void TearDown() override {
        m_control.Reset();
        HevKrParSettings::SetMaker(nullptr);
        if (m_hadAppData) {
            setenv("APPDATA", m_savedAppData.c_str(), 1);
        } else {
            unsetenv("APPDATA");
        }
        std::filesystem::remove_all(m_dir);
    }
    // The new controller is built before the assignment drops an old one, so both tests reset
    // m_control before calling this again.
    void Make(int mode) { m_control = HevKrMakeRef<RynUIModelingCmdCtrl>(m_list.Get(), mode); }
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    // Takes the text before the first equals sign: a line Direction=1 gives Direction. Lines
    // without the sign or starting with # are skipped, repeated names merge, and a file that
    // cannot be opened gives an empty set.
    static std::set<std::string> NamesIn(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::set<std::string> names;
        std::string line;
        while (std::getline(in, line)) {
            const std::size_t equals = line.find('=');
            if (equals != std::string::npos && line[0] != '#') {
                names.insert(line.substr(0, equals));
            }
        }
        return names;
    }

    std::filesystem::path m_dir;
    bool m_hadAppData = false;
    std::string m_savedAppData;
    HevKrRefPtr<RynModelingCmdOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<RynUIModelingCmdCtrl> m_control;
};

TEST_F(ModelingCmdControllerSettingsTest, SettingsFileAndVariantsKeepTheListedValues) {
    // Both modes must store the same names, so the expected sets do not depend on the mode.
    for (int mode : {RynUIModelingCmdCtrl::kModellingMode, RynUIModelingCmdCtrl::kMatchingMode}) {
        Make(mode);
        ASSERT_TRUE(HevKrParSettings::WriteOnce(Group())) << mode;
        const std::set<std::string> remembered = NamesIn(m_dir / "ZorSettings" / "RynModelingCmd.settings");
        const std::set<std::string> expectedRemembered = {
            // The control-net tools.
            "MeshModeAlongDlg", "MeshModeAlong", "MeshModeAcross", "MeshAlignMode", "MeshCoorModeDlg",
            "MeshCoorMode", "MeshCoorModelMode", "MeshOrderVisible", "ExtrapolVisible", "ExtrapolMode",
            "ExtrapolFaceMode", "PreHighlight", "FixAreaVisible", "MeshAttenuation", "MeshAttenuationVal",
            "MeshTranslationMode", "MeshStaticVal", "MeshStaticDirXYZN", "MeshMarkerSymbol", "ImplicitFixOnPlane",
            "MeshRotateMode", "CtrlPtSplitVisible", "OvercrowningLength", "OvercrowningValue", "OvercrowningType",
            "CurveSelection",
            // Creation from points and the deviation display.
            "CtrlPtCreateCommand", "CtrlPtCreateLength", "CtrlPtCreateAngle", "CtrlPtCreateRadius",
            "CtrlPtCreateContinuity", "CtrlPtCreateMaxOrder", "DisplayDeviation",
            // Matching.
            "Direction", "MatchAssociative", "MatchBiDirectional", "MatchCombDisplay", "MatchControlPoints",
            "GetMatchings", "MatchContinuitySet", "MatchRepeatSelection", "DynamicMatchingMode", "MatchEdgesSet",
            "MatchExactAlignmentSet", "MatchExactLengthSet", "MatchBlendOptionFixSet", "MatchInsideSet"};
        // Comparing whole sets reports a name too many as well as one missing; the order in the
        // file plays no part.
        EXPECT_EQ(remembered, expectedRemembered) << mode;

        HevKrRefPtr<HevKrParSettings> settings = HevKrParSettings::Open(Group());
        ASSERT_TRUE(settings);
        const std::filesystem::path variantPath = m_dir / "variant.settings";
        const std::string variant = variantPath.string();
        // Widens the path byte by byte into 16-bit units, which keeps it intact as long as it is
        // plain ASCII.
        ASSERT_TRUE(settings->WriteFlagged(HevKrWString(std::u16string(variant.begin(), variant.end()).c_str())));
        const std::set<std::string> saved = NamesIn(variantPath);
        // Seven of these nine names are in the settings file too; MatchExactOptionSet and
        // MatchBlendOptionSet are kept by the variant alone.
        const std::set<std::string> expectedSaved = {
            "Direction",           "MatchContinuitySet",  "MatchEdgesSet",          "MatchExactOptionSet",
            "MatchExactAlignmentSet", "MatchExactLengthSet", "MatchBlendOptionSet", "MatchBlendOptionFixSet",
            "MatchInsideSet"};
        EXPECT_EQ(saved, expectedSaved) << mode;
        // Without this clearing, the second mode could pass on files the first one wrote.
        m_control.Reset();
        std::filesystem::remove_all(m_dir / "ZorSettings");
        std::filesystem::remove(variantPath);
    }
}

// What the last use of the dialog left comes back: a remembered law does,
// a value without storage does not.
TEST_F(ModelingCmdControllerSettingsTest, RememberedValuesComeBackAtTheNextSetUp) {
    Make(RynUIModelingCmdCtrl::kModellingMode);
    Group()->SetInt(HevKrWString(u"MeshModeAlongDlg"), 4);
    Group()->SetDouble(HevKrWString(u"OvercrowningValue"), 250.0);
    Group()->SetInt(HevKrWString(u"MatchContinuitySet"), 3);
    // Not among the names the settings file keeps, so this 5 is expected to be lost.
    Group()->SetInt(HevKrWString(u"FixAreaMode"), 5);
    ASSERT_TRUE(HevKrParSettings::WriteOnce(Group()));
    m_control.Reset();
    // Written in one mode and read in the other: the remembered values are shared between them.
    Make(RynUIModelingCmdCtrl::kMatchingMode);
    // The new controller starts at 1, not at the 4 set before. The 4 found after ReadOnce can
    // therefore only come from the file.
    EXPECT_EQ(Group()->GetInt(HevKrWString(u"MeshModeAlongDlg")), 1);
    ASSERT_TRUE(HevKrParSettings::ReadOnce(Group()));
    EXPECT_EQ(Group()->GetInt(HevKrWString(u"MeshModeAlongDlg")), 4);
    EXPECT_DOUBLE_EQ(Group()->GetDouble(HevKrWString(u"OvercrowningValue")), 250.0);
    EXPECT_EQ(Group()->GetInt(HevKrWString(u"MatchContinuitySet")), 3);
    EXPECT_EQ(Group()->GetInt(HevKrWString(u"FixAreaMode")), 1);
}

}  // namespace
