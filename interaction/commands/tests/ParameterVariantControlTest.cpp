// Parameter variants: the folder and its listing, creating, saving over,
// loading, renaming and deleting variant files, the choice of variants the
// command uses, and file-system refusals reported instead of raised.
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "framework/HevKrUserFile.h"
#include "framework/HevKrErrorMessage.h"
#include "host/services/HevKrParSettingsImpl.h"
#include "interaction/commands/HevKrParameterVariantControl.h"
#include "interaction/commands/tests/DialogTestSupport.h"
#include "model/features/HevKrParSettings.h"

namespace fs = std::filesystem;

namespace {

// Drives the parameter variant control as its dialog would and checks the result in three places:
// the files on disk, the control's own row lists, and the values of the dialog group it serves.
// The fixture points APPDATA at a temporary folder and replaces the clock, so paths and generated
// names are predictable. Edits go into the control's parameter list through Edit, whose dependency
// update is what makes the control act. The control then creates, loads, renames or deletes files
// and writes the chosen paths into the group's VariantFileList. Failures are read back from the
// shared error handler.
HevKrWString W(const char16_t* text) { return HevKrWString(text); }

std::string Narrow(const HevKrWString& text) { return ToUtf8StdString(text); }

// A temporary settings folder for the test ("APPDATA"), the host's settings
// files installed, and a fixed clock.
class VariantFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("APPDATA");
        m_hadAppData = old != nullptr;
        if (old != nullptr) {
            // Copied into a string because the pointer from getenv may not survive the setenv
            // below. The separate flag tells a variable that was unset from one that was empty, so
            // TearDown can restore either state.
            m_oldAppData = old;
        }
        m_root = fs::temp_directory_path() /
                 ("orvane-variants-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removes what an interrupted earlier run of this test may have left, since a stray
        // variant file would show up in the listing.
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        // Has to be set before a variant control is made, as the control creates and lists its
        // folder under this root on construction.
        setenv("APPDATA", m_root.c_str(), 1);
        HevKrInstallParSettings();
        // The clock reads the fixture's now at each call, so a test moves time forward just by
        // changing that member.
        HevKrParameterVariantControl::SetClock([this] { return now; });
        HevKrErrorMsgHandler::Instance()->ClearMessages();

        operatorList = DialogTest::MakeOperatorList();
        control = HevKrMakeRef<DialogTest::TestControl>(operatorList.Get());
        group = control->GetParameterList();
        group->storeSettings = true;
        // The radius goes into variant files, the overcrowning type does not.
        group->GetUIValue(W(u"Radius"))->SetDisplayHint(4);
    }
    void TearDown() override {
        // The installed clock captures this fixture, so it has to be dropped before the fixture is
        // destroyed.
        HevKrParameterVariantControl::SetClock({});
        HevKrParSettings::SetMaker({});
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        if (m_hadAppData) {
            setenv("APPDATA", m_oldAppData.c_str(), 1);
        } else {
            unsetenv("APPDATA");
        }
        fs::remove_all(m_root);
    }

    fs::path Folder(const char* name) const { return m_root / "ZorSettings" / name; }

    // The default name leads to the folder ZorMatchingVariants. Each call makes a new control over
    // the same group and folder, which lets a test check what a later control finds.
    HevKrRefPtr<HevKrParameterVariantControl> Make(const char* name = "RynMatching") {
        return HevKrMakeRef<HevKrParameterVariantControl>(control.Get(), group, name);
    }

    static std::vector<std::string> Names(const HevKrParameterVariantControl& v) {
        std::vector<std::string> out;
        for (const HevKrWString& n : v.GetParameterList()->GetUIValue(W(u"FileNameList"))->GetWStrings()) {
            out.push_back(Narrow(n));
        }
        return out;
    }
    static std::vector<int> Ints(const HevKrParameterVariantControl& v, const char16_t* name) {
        const std::vector<std::int32_t>& values = v.GetParameterList()->GetUIValue(W(name))->GetInts();
        return std::vector<int>(values.begin(), values.end());
    }
    // A change made in the variants dialog: the value, then the group's
    // dependency update as a widget edit publishes it.
    static void Edit(HevKrParameterVariantControl& v, const char16_t* name, const std::function<void(HevKrParUIValue&)>& set) {
        // ASSERT_TRUE returns from this helper only; after a failed lookup the calling test
        // carries on, with the failure recorded.
        const HevKrRefPtr<HevKrParUIValue> value = v.GetParameterList()->GetUIValue(W(name));
        ASSERT_TRUE(value);
        set(*value);
        v.GetParameterList()->UpdateDependencies(value->GetFirstId(), true);
    }
    // Buttons are bool values, and a press is a change of the value in either direction. Flipping
    // it makes repeated presses work without a reset in between.
    static void Press(HevKrParameterVariantControl& v, const char16_t* name) {
        Edit(v, name, [](HevKrParUIValue& value) { value.SetBool(!value.GetBool()); });
    }
    // Row numbers start at 0; -1 means that no row is selected.
    static void Select(HevKrParameterVariantControl& v, int row) {
        Edit(v, u"ExplicitObject", [row](HevKrParUIValue& value) { value.SetInt(row); });
    }

    // Becomes part of a new variant's name, as in Variant_1765800000, so two variants need
    // different values here.
    long long now = 1765800000;
    HevKrRefPtr<HevKrParList> operatorList;
    HevKrRefPtr<DialogTest::TestControl> control;
    HevKrRefPtr<HevKrParUI> group;

private:
    fs::path m_root;
    std::string m_oldAppData;
    bool m_hadAppData = false;
};

}  // namespace

TEST_F(VariantFixture, TheFolderIsMadeFromTheDialogNameAndStartsEmpty) {
    // Not even the parent settings folder exists yet, so making the first control has to create
    // both levels.
    ASSERT_FALSE(fs::exists(Folder("")));
    const struct {
        const char* name;
        // The folder name drops the leading "Ryn" and puts the rest between "Zor" and "Variants":
        // "RynMatching" leaves "Matching" and gives ZorMatchingVariants. "Ryn" and the empty name
        // both leave nothing and share ZorVariants.
        const char* folder;
    } cases[] = {{"RynMatching", "ZorMatchingVariants"}, {"Ryn", "ZorVariants"}, {"", "ZorVariants"}};
    for (const auto& c : cases) {
        const HevKrRefPtr<HevKrParameterVariantControl> v = Make(c.name);
        EXPECT_TRUE(fs::is_directory(Folder(c.folder))) << c.name;
        EXPECT_EQ(v->GetFolder(), Folder(c.folder));
        EXPECT_TRUE(Names(*v).empty());
        // An existing but empty folder still counts as a successful listing, which returns 1.
        EXPECT_EQ(v->LoadFileList(c.name), 1);
    }
}

TEST_F(VariantFixture, OnlyFilesEndingInLowerCaseSettingsAreListed) {
    fs::create_directories(Folder("ZorMatchingVariants"));
    for (const char* file : {"A.settings", "B.txt", "C.SETTINGS"}) {
        std::ofstream(Folder("ZorMatchingVariants") / file) << "Radius=\"1\"\r\n";
    }
    const HevKrRefPtr<HevKrParameterVariantControl> v = Make();
    // The row shows the file name without its extension. The show and delete lists run parallel to
    // the names, with one 0 for each new row.
    EXPECT_EQ(Names(*v), std::vector<std::string>{"A"});
    EXPECT_EQ(Ints(*v, u"ShowFileList"), std::vector<int>{0});
    EXPECT_EQ(Ints(*v, u"DeleteFileList"), std::vector<int>{0});
}

TEST_F(VariantFixture, CreatingTwiceInOneSecondMakesOneVariant) {
    const HevKrRefPtr<HevKrParameterVariantControl> v = Make();
    const bool listModification = v->GetParameterList()->GetBool(W(u"ListModification"));
    Press(*v, u"CreateNewFile");
    // The clock has not moved, so this press arrives at the name already taken and must add
    // neither a row nor a file.
    Press(*v, u"CreateNewFile");
    EXPECT_EQ(Names(*v), std::vector<std::string>{"Variant_1765800000"});
    EXPECT_TRUE(fs::is_regular_file(Folder("ZorMatchingVariants") / "Variant_1765800000.settings"));
    // ListModification flips when the list changes. Two presses with one real creation leave it
    // flipped once; had the second press flipped it too, it would be back at its first value.
    EXPECT_NE(v->GetParameterList()->GetBool(W(u"ListModification")), listModification);
    now += 1;
    Press(*v, u"CreateNewFile");
    EXPECT_EQ(Names(*v), (std::vector<std::string>{"Variant_1765800000", "Variant_1765800001"}));
    EXPECT_EQ(Ints(*v, u"ShowFileList"), (std::vector<int>{0, 0}));
    // A later control lists what the earlier one made.
    const HevKrRefPtr<HevKrParameterVariantControl> again = Make();
    const std::vector<std::string> listed = Names(*again);
    // Compared as sets because a directory listing has no guaranteed order.
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()),
              (std::set<std::string>{"Variant_1765800000", "Variant_1765800001"}));
}

TEST_F(VariantFixture, AVariantKeepsTheExportedValuesAndLoadingClosesTheDialog) {
    const HevKrRefPtr<HevKrParameterVariantControl> v = Make();
    group->SetDouble(W(u"Radius"), 5.0);
    Press(*v, u"CreateNewFile");
    {
        std::ifstream in(Folder("ZorMatchingVariants") / "Variant_1765800000.settings");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The closing quote is left out of the search text, so "5" and a longer form such as "5.0"
        // both match.
        EXPECT_NE(text.find("Radius=\"5"), std::string::npos) << text;
        EXPECT_EQ(text.find("OvercrowningType"), std::string::npos) << text;
    }
    // Moves the radius away from the stored 5.0, so that finding 5.0 again proves the load read
    // the file.
    group->SetDouble(W(u"Radius"), 7.5);
    // Opening the dialog also turns UseVariants on in the served group; loading a variant further
    // down turns it off again and hides the dialog control.
    Edit(*v, u"ShowDialog", [](HevKrParUIValue& value) { value.SetBool(true); });
    EXPECT_TRUE(v->GetParameterList()->GetUIValue(W(u"DlgControl"))->IsVisible());
    EXPECT_TRUE(group->GetBool(W(u"UseVariants")));

    Select(*v, 0);
    Press(*v, u"LoadSelectedFile");
    EXPECT_DOUBLE_EQ(group->GetDouble(W(u"Radius")), 5.0);
    EXPECT_FALSE(v->GetParameterList()->GetBool(W(u"ShowDialog")));
    EXPECT_FALSE(v->GetParameterList()->GetUIValue(W(u"DlgControl"))->IsVisible());
    EXPECT_FALSE(group->GetBool(W(u"UseVariants")));

    // Saving over the selected variant replaces its values.
    group->SetDouble(W(u"Radius"), 9.25);
    // Row 0 is still selected although the load closed the dialog, so no new selection is needed.
    Press(*v, u"SaveAsSelectedFile");
    // Overwrites the radius in memory, so 9.25 can only come back from the file.
    group->SetDouble(W(u"Radius"), 1.0);
    Press(*v, u"LoadSelectedFile");
    EXPECT_DOUBLE_EQ(group->GetDouble(W(u"Radius")), 9.25);
}

TEST_F(VariantFixture, SaveAndLoadFollowTheSelection) {
    const HevKrRefPtr<HevKrParameterVariantControl> v = Make();
    HevKrParUI* g = v->GetParameterList();
    EXPECT_FALSE(g->GetUIValue(W(u"SaveAsSelectedFile"))->IsEnabled());
    EXPECT_FALSE(g->GetUIValue(W(u"LoadSelectedFile"))->IsEnabled());
    // The list is empty here, yet the buttons become enabled: they follow the selected number, not
    // whether a row stands behind it. Saving and loading therefore have to check for the file
    // themselves.
    Select(*v, 0);
    EXPECT_TRUE(g->GetUIValue(W(u"SaveAsSelectedFile"))->IsEnabled());
    EXPECT_TRUE(g->GetUIValue(W(u"LoadSelectedFile"))->IsEnabled());
    Select(*v, -1);
    EXPECT_FALSE(g->GetUIValue(W(u"LoadSelectedFile"))->IsEnabled());
    // Without a file behind the row, saving creates nothing and loading
    // changes nothing.
    Select(*v, 0);
    group->SetDouble(W(u"Radius"), 3.0);
    Press(*v, u"SaveAsSelectedFile");
    Press(*v, u"LoadSelectedFile");
    EXPECT_TRUE(fs::is_empty(Folder("ZorMatchingVariants")));
    EXPECT_DOUBLE_EQ(group->GetDouble(W(u"Radius")), 3.0);
}

// A variant file whose name is not UTF-8 (a file from another system) is
// listed, and the path handed on names that very file.
TEST_F(VariantFixture, AFileNameThatIsNotUtf8IsListedAndNamesItsFile) {
    const fs::path folder = Folder("ZorMatchingVariants");
    fs::create_directories(folder);
    // The bytes E4 and FF do not form valid UTF-8 here. The name must survive the way to wide text
    // and back byte for byte, or the resulting path would point to no file.
    const fs::path file = folder / "L\xe4nge\xff.settings";
    std::ofstream(file) << "Radius=\"1\"\r\n";
    const HevKrRefPtr<HevKrParameterVariantControl> v = Make();
    const std::vector<HevKrWString> names = v->GetParameterList()->GetUIValue(W(u"FileNameList"))->GetWStrings();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(HevKrWideToPath(names[0].ToStdWString()), "L\xe4nge\xff");
    // Row 0 is both shown and selected, but its path must appear once in VariantFileList.
    Edit(*v, u"ShowFileList", [](HevKrParUIValue& value) { value.SetInts(std::vector<std::int32_t>{1}); });
    Select(*v, 0);
    const std::vector<HevKrWString> paths = group->GetUIValue(W(u"VariantFileList"))->GetWStrings();
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(fs::path(HevKrWideToPath(paths[0].ToStdWString())), file);
}

TEST_F(VariantFixture, TheSelectedRowAndTheShownRowsAreTheVariantsInUse) {
    const HevKrRefPtr<HevKrParameterVariantControl> v = Make();
    // The clock advances with each press, so the four variants get four different names.
    for (int i = 0; i < 4; ++i, ++now) {
        Press(*v, u"CreateNewFile");
    }
    ASSERT_EQ(Names(*v).size(), 4u);
    // Rows 0 and 1 are shown and row 2 is selected, which gives three paths in row order; row 3 is
    // neither and stays out.
    Edit(*v, u"ShowFileList", [](HevKrParUIValue& value) { value.SetInts(std::vector<std::int32_t>{1, 1, 0, 0}); });
    Select(*v, 2);
    std::vector<std::string> paths;
    for (const HevKrWString& p : group->GetUIValue(W(u"VariantFileList"))->GetWStrings()) {
        paths.push_back(Narrow(p));
    }
    const std::vector<std::string> names = Names(*v);
    ASSERT_EQ(paths.size(), 3u);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(fs::path(paths[r]), Folder("ZorMatchingVariants") / (names[r] + ".settings"));
        EXPECT_TRUE(fs::exists(paths[r]));
    }
    EXPECT_TRUE(group->GetBool(W(u"UseVariants")));
}

TEST_F(VariantFixture, DeletingKeepsTheRowsWhoseFileIsGone) {
    const HevKrRefPtr<HevKrParameterVariantControl> v = Make();
    for (int i = 0; i < 3; ++i, ++now) {
        Press(*v, u"CreateNewFile");
    }
    const std::vector<std::string> names = Names(*v);
    fs::remove(Folder("ZorMatchingVariants") / (names[1] + ".settings"));
    Edit(*v, u"ShowFileList", [](HevKrParUIValue& value) { value.SetInts(std::vector<std::int32_t>{0, 1, 1}); });
    // Rows 0 and 1 are marked, but row 1 has lost its file. Only row 0 can be deleted and leaves
    // the lists, so the show flags 0,1,1 become 1,1 and the delete flags 1,1,0 become 1,0: row 1
    // keeps its mark, and each flag stays with its name.
    Edit(*v, u"DeleteFileList", [](HevKrParUIValue& value) { value.SetInts(std::vector<std::int32_t>{1, 1, 0}); });
    Press(*v, u"DeleteMarkedFiles");
    EXPECT_EQ(Names(*v), (std::vector<std::string>{names[1], names[2]}));
    EXPECT_EQ(Ints(*v, u"ShowFileList"), (std::vector<int>{1, 1}));
    EXPECT_EQ(Ints(*v, u"DeleteFileList"), (std::vector<int>{1, 0}));
    EXPECT_FALSE(fs::exists(Folder("ZorMatchingVariants") / (names[0] + ".settings")));
    EXPECT_TRUE(fs::exists(Folder("ZorMatchingVariants") / (names[2] + ".settings")));
}

TEST_F(VariantFixture, RenamingMovesTheSelectedRowsFile) {
    const HevKrRefPtr<HevKrParameterVariantControl> v = Make();
    Press(*v, u"CreateNewFile");
    // The rename applies to the selected row, so the selection has to come before the edit of the
    // names.
    Select(*v, 0);
    Edit(*v, u"FileNameList", [](HevKrParUIValue& value) {
        value.SetWStrings(std::vector<HevKrWString>{HevKrWString(u"L\u00e4nge 5")});
    });
    EXPECT_TRUE(fs::exists(Folder("ZorMatchingVariants") / fs::u8path("L\u00e4nge 5.settings")));
    EXPECT_FALSE(fs::exists(Folder("ZorMatchingVariants") / "Variant_1765800000.settings"));
    // The stored names are the control's record of what the files are called, kept apart from the
    // editable list. They take the new name once the file has moved.
    ASSERT_EQ(v->GetStoredNames().size(), 1u);
    EXPECT_EQ(Narrow(v->GetStoredNames()[0]), "L\u00e4nge 5");
    EXPECT_EQ(HevKrErrorMsgHandler::Instance()->GetMessageCount(), 0);
}

TEST_F(VariantFixture, ARefusedFileOperationIsReportedAndChangesNothing) {
    const HevKrRefPtr<HevKrParameterVariantControl> v = Make();
    Press(*v, u"CreateNewFile");
    // The file went away behind the control's back: the rename is refused.
    fs::remove(Folder("ZorMatchingVariants") / "Variant_1765800000.settings");
    Select(*v, 0);
    Edit(*v, u"FileNameList", [](HevKrParUIValue& value) {
        value.SetWStrings(std::vector<HevKrWString>{HevKrWString(u"Renamed")});
    });
    EXPECT_EQ(HevKrErrorMsgHandler::Instance()->GetHighestKind(), HevKrMessageError);
    ASSERT_EQ(v->GetStoredNames().size(), 1u);
    // The stored name stays at the old one when the rename fails, so the record does not name a
    // file that was never made.
    EXPECT_EQ(Narrow(v->GetStoredNames()[0]), "Variant_1765800000");
    EXPECT_FALSE(fs::exists(Folder("ZorMatchingVariants") / "Renamed.settings"));
}

// A typed name becomes a file name in the variants folder and nothing else:
// an empty name, a path, a folder, a name too long for the file system and
// the name of another variant are refused with a message; the row shows its
// old name again and every file stays as it was.
TEST_F(VariantFixture, ABadTypedNameIsRefusedAndLosesNoFile) {
    const HevKrRefPtr<HevKrParameterVariantControl> v = Make();
    Press(*v, u"CreateNewFile");
    now += 1;
    Press(*v, u"CreateNewFile");
    const fs::path folder = Folder("ZorMatchingVariants");
    ASSERT_EQ(Names(*v), (std::vector<std::string>{"Variant_1765800000", "Variant_1765800001"}));
    const auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string first = read(folder / "Variant_1765800000.settings");
    const std::string second = read(folder / "Variant_1765800001.settings");
    ASSERT_FALSE(first.empty());
    // Outside the folder, where "../" would lead.
    const fs::path outside = folder.parent_path() / "Outside.settings";
    // Its content shows whether a rename to "../Outside" climbed out of the folder and replaced
    // this file.
    std::ofstream(outside) << "kept";

    // 300 characters exceed the 255-byte limit that common file systems set for one name.
    const std::u16string tooLong(300, u'x');
    const char16_t* names[] = {u"", u"a/b", u"..", u".", u"../Outside", u"a\\b", tooLong.c_str(),
                               u"Variant_1765800001"};
    for (const char16_t* typed : names) {
        // Cut to 20 characters to keep the 300-character name out of the failure output.
        SCOPED_TRACE(Narrow(W(typed)).substr(0, 20));
        // Cleared for each name, so the error found below belongs to this one and not to an
        // earlier pass.
        HevKrErrorMsgHandler::Instance()->ClearMessages();
        Select(*v, 0);
        Edit(*v, u"FileNameList", [typed](HevKrParUIValue& value) {
            // The edit hands over the whole list, as the dialog does; only the entry of row 0
            // differs from the stored names.
            value.SetWStrings(std::vector<HevKrWString>{W(typed), W(u"Variant_1765800001")});
        });
        EXPECT_EQ(HevKrErrorMsgHandler::Instance()->GetHighestKind(), HevKrMessageError);
        EXPECT_EQ(Names(*v), (std::vector<std::string>{"Variant_1765800000", "Variant_1765800001"}));
        ASSERT_EQ(v->GetStoredNames().size(), 2u);
        EXPECT_EQ(Narrow(v->GetStoredNames()[0]), "Variant_1765800000");
        EXPECT_EQ(read(folder / "Variant_1765800000.settings"), first);
        EXPECT_EQ(read(folder / "Variant_1765800001.settings"), second);
        EXPECT_EQ(read(outside), "kept");
        std::size_t files = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            // Adds 1 for each regular file. A total of 2 shows that no refused name left an extra
            // file behind.
            files += entry.is_regular_file();
        }
        EXPECT_EQ(files, 2u);
    }
    // The same name again is no rename and no error; a good name still goes.
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    Edit(*v, u"FileNameList", [](HevKrParUIValue& value) {
        value.SetWStrings(std::vector<HevKrWString>{W(u"Variant_1765800000"), W(u"Variant_1765800001")});
    });
    EXPECT_EQ(HevKrErrorMsgHandler::Instance()->GetMessageCount(), 0);
    // Row 0 is still selected from the last pass of the loop, so this renames the first variant.
    Edit(*v, u"FileNameList", [](HevKrParUIValue& value) {
        value.SetWStrings(std::vector<HevKrWString>{W(u"Good"), W(u"Variant_1765800001")});
    });
    EXPECT_EQ(HevKrErrorMsgHandler::Instance()->GetMessageCount(), 0);
    // The content has moved along with the name.
    EXPECT_EQ(read(folder / "Good.settings"), first);
}

// A folder the user may not write into: a new variant is not listed and the
// user is told; renaming is refused the same way. (Root writes anyway, so
// the refusal itself is seen only as another user.)
TEST_F(VariantFixture, AReadOnlyFolderListsNoNewVariantAndSaysSo) {
    const HevKrRefPtr<HevKrParameterVariantControl> v = Make();
    Press(*v, u"CreateNewFile");
    const fs::path folder = Folder("ZorMatchingVariants");
    // Read and execute permission still allow listing and opening files, while creating or
    // renaming entries needs write permission on the folder.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    // Asks the system instead of checking the user: for root, access reports the folder as
    // writable, and the checks on the refusal are skipped.
    const bool refused = ::access(folder.c_str(), W_OK) != 0;
    HevKrErrorMsgHandler::Instance()->ClearMessages();
    now += 1;
    Press(*v, u"CreateNewFile");
    Select(*v, 0);
    Edit(*v, u"FileNameList", [](HevKrParUIValue& value) {
        // Starts from the current names and changes the first alone, because the list holds one or
        // two rows depending on whether the creation went through.
        std::vector<HevKrWString> names = value.GetWStrings();
        names[0] = W(u"Renamed");
        value.SetWStrings(names);
    });
    if (refused) {
        EXPECT_EQ(Names(*v), std::vector<std::string>{"Variant_1765800000"});
        EXPECT_EQ(HevKrErrorMsgHandler::Instance()->GetHighestKind(), HevKrMessageError);
        // At least one message for the refused creation and one for the refused rename.
        EXPECT_GE(HevKrErrorMsgHandler::Instance()->GetMessageCount(), 2);
        EXPECT_TRUE(fs::exists(folder / "Variant_1765800000.settings"));
        EXPECT_FALSE(fs::exists(folder / "Renamed.settings"));
    }
    // Write permission has to come back before TearDown, which could not delete the folder's files
    // without it.
    fs::permissions(folder, fs::perms::owner_all);
    // Whatever happened, the list names exactly the files in the folder.
    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        files.insert(entry.path().stem().u8string());
    }
    const std::vector<std::string> listed = Names(*v);
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), files);
}

TEST_F(VariantFixture, TheControlsGroupIsNeverStoredAndTakesNoMoreValues) {
    const HevKrRefPtr<HevKrParameterVariantControl> v = Make();
    HevKrParUI* g = v->GetParameterList();
    EXPECT_FALSE(g->storeSettings);
    EXPECT_EQ(g->GetChildCount(), 12);
    // The group is closed once the control has built its 12 children; a further value is turned
    // away with false.
    EXPECT_FALSE(g->AddParameter(DialogTest::MakeValue(u"Extra", 0)));
    // A new control starts with no row selected.
    EXPECT_EQ(g->GetInt(W(u"ExplicitObject")), -1);
    EXPECT_FALSE(g->GetUIValue(W(u"DlgControl"))->IsVisible());
    EXPECT_TRUE(v->IsA(HevKrParameterVariantControl::StaticTypeDescriptor()));
    EXPECT_TRUE(v->IsA(HevKrEventSubscriber::StaticTypeDescriptor()));
}
