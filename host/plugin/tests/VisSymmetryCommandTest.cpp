// "VisSymmetry" on the command line: each option changes the view
// controller's setting at once, as a change from the user interface, Enter
// ends, and a cancel keeps what was already changed.
#include <gtest/gtest.h>

#include <string>

#include "framework/HevKrEventsPar.h"
#include "host/plugin/ZorCommandRegistration.h"
#include "host/plugin/ZorPlugIn.h"
#include "interaction/commands/HevKrViewController.h"
#include "model/document/HevKrHostUtilities.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/zh_input.h"
#include "PlugInTestSupport.h"

namespace {

// Runs the symmetry command with scripted options and reads the settings back from the view
// controller's parameter list. That list is shared by the process, so SetUp gives the three
// settings known values before each test. A listener on the same list counts the changes announced
// as coming from the user interface, which tells a user change from a plain write of the value.
HevKrRefPtr<HevKrParValue> VisSymmetrySetting(const char16_t* name) {
    return HevKrViewController::GetInstance().GetParameterList()->GetValue(HevKrWString(name));
}

// Counts the changes the controller's group hears as made by the user.
class VisSymmetryUserChanges : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(VisSymmetryUserChanges, HevKrEventSubscriber)
    VisSymmetryUserChanges() {
        // The list is given a pointer to this object, so the destructor has to remove it before
        // the object is gone.
        HevKrViewController::GetInstance().GetParameterList()->AddListener(
            this, HevKrParUIUpdateDepFromUI(), &VisSymmetryUserChanges::OnChange, 0);
    }
    ~VisSymmetryUserChanges() override { HevKrViewController::GetInstance().GetParameterList()->RemoveListener(this); }
    void OnChange(HevKrParUIUpdateDepFromUI&, HevKrEventSender&, int) { ++count; }
    int count = 0;
};

class VisSymmetryCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("ORVANE_LIGHT");
        SetPlugInUuid(kZorPlugInGuid);
        RegisterCommands();
        zh::App::NewDocument();
        zh::HeadlessQueue().Clear();
        // The common start: symmetry off, plane 2 and mode 1. The expected values in the tests are
        // changes from these.
        Set(false, 2, 1);
    }
    void TearDown() override { zh::HeadlessQueue().Clear(); }
    static void Set(bool enabled, int plane, int mode) {
        VisSymmetrySetting(u"Symmetry")->SetBool(enabled);
        VisSymmetrySetting(u"SymmetryPlaneType")->SetInt(plane);
        VisSymmetrySetting(u"SymmetryMode")->SetInt(mode);
    }
    static CRhinoCommand::result Run(const std::string& script) {
        zh::HeadlessQueue().AppendMacro(script);
        return zh::RunCommandByName(u"ZorVisSymmetry");
    }
    static bool Enabled() { return VisSymmetrySetting(u"Symmetry")->GetBool(); }
    static int Plane() { return VisSymmetrySetting(u"SymmetryPlaneType")->GetInt(); }
    static int Mode() { return VisSymmetrySetting(u"SymmetryMode")->GetInt(); }
};

TEST_F(VisSymmetryCommand, EachOptionChangesItsSettingAtOnceAsAUserChange) {
    // Created after SetUp has written the start values, so only changes made by the command are
    // counted.
    VisSymmetryUserChanges changes;
    // Each option acts once: the plane goes from 2 to 3, the mode from 1 to 0, and symmetry from
    // off to on. That makes three user changes, and "enter" adds none.
    EXPECT_EQ(Run("option type=Z\noption both\noption enabled\nenter\n"), CRhinoCommand::success);
    EXPECT_EQ(Plane(), 3);
    EXPECT_EQ(Mode(), 0);
    EXPECT_TRUE(Enabled());
    EXPECT_EQ(changes.count, 3);

    // Offered again with the values as they now are: "both" turns back on.
    EXPECT_EQ(Run("option both\noption type=Y\nenter\n"), CRhinoCommand::success);
    EXPECT_EQ(Mode(), 1);
    EXPECT_EQ(Plane(), 2);
    EXPECT_TRUE(Enabled());
}

TEST_F(VisSymmetryCommand, ACancelKeepsWhatWasAlreadyChangedAndEnterAloneChangesNothing) {
    // The plane goes from 2 to 1 before the cancel arrives and is not rolled back. The other two
    // settings keep their start values.
    EXPECT_EQ(Run("option type=X\n!\n"), CRhinoCommand::cancel);
    EXPECT_EQ(Plane(), 1);
    EXPECT_EQ(Mode(), 1);
    EXPECT_FALSE(Enabled());

    // Created after the first run, so its change of plane is not counted here.
    VisSymmetryUserChanges changes;
    EXPECT_EQ(Run("enter\n"), CRhinoCommand::success);
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(Plane(), 1);
}

TEST_F(VisSymmetryCommand, APlaneOutsideOneToThreeIsKeptUntilAPlaneIsChosen) {
    // The plane 7 matches none of the choices X, Y and Z, which stand for 1 to 3. Toggling another
    // option must not pull it into that range; only an explicit choice such as Y replaces it, here
    // with 2.
    Set(true, 7, 0);
    EXPECT_EQ(Run("option enabled\nenter\n"), CRhinoCommand::success);
    EXPECT_FALSE(Enabled());
    EXPECT_EQ(Plane(), 7);
    EXPECT_EQ(Run("option type=Y\nenter\n"), CRhinoCommand::success);
    EXPECT_EQ(Plane(), 2);
}

}  // namespace
