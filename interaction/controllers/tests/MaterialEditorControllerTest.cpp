// The material editor controller over the material editor operator's own
// list, in a dialog assembled as its dialog definition assembles it, on the
// stand-in document and its material table: the names it reaches, the two
// picks, the list refill, the current row, assign, replace and delete as one
// host undo step each, the material file dialog and the file preview (its
// table against the file's bytes, names escaped, paths beyond ASCII), a name
// edited in the table put back, and the answers without a document.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "features/other/RynMaterialEditorOperator.h"
#include "features/other/RynDeviationOperator.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrUIDialogModel.h"
#include "interaction/commands/HevKrUiDlgHeadless.h"
#include "interaction/commands/HevKrViewController.h"
#include "interaction/controllers/RynUIMaterialEditorCtrl.h"
#include "interaction/controllers/tests/ControllerDialogTestSupport.h"
#include "interaction/controllers/tests/LookedUpNamesCheck.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrMaterialManager.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrSelectionRequest.h"
#include "model/parameters/HevKrParSelectionInfo.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/document/rhinoSdkFileUtilities.h"

namespace {

// Drives the material editor mostly as a user would: a test writes a value into the controller's
// group, posts the change, and then checks the document, the material manager and the group. SetUp
// builds the operator with its parameter list first, then the controller over that list, then the
// dialog that joins them. The material manager, the active document and the file dialog factory
// are shared by the whole process, so the fixture reloads or resets them around a test. List rows
// are positions in the manager's list, while objects store indices into the document's material
// table, and TableIndexAt translates between the two. The preview tests call the icon service
// directly on files written into the test's own folder.
HevKrWString MatW(const char16_t* text) { return HevKrWString(text); }
HevKrWString MatW(const std::u16string& text) { return HevKrWString(text.c_str(), static_cast<int>(text.size())); }
// Cuts each UTF-16 unit down to one char, which is right only for ASCII. That suits the value
// names shown in messages; paths go through WideOf instead.
std::string MatN(const char16_t* text) { return std::string(text, text + std::char_traits<char16_t>::length(text)); }

// Takes the bytes of the path as UTF-8 and converts them as a whole. The ü in "Müller" is two
// bytes but one UTF-16 unit, so widening byte by byte would turn it into two wrong letters.
std::u16string WideOf(const std::filesystem::path& path) {
    const std::string utf8 = path.string();
    return Utf8ToStdWString(HevKrString(utf8.c_str(), static_cast<int>(utf8.size())));
}

// A file dialog that answers a fixed path and keeps what it was set up with.
struct FileDialogRecord {
    // Counts the dialogs created, not the files chosen, so a cancelled dialog counts as well.
    int made = 0;
    // Handed back as the chosen path. Left empty, it plays the cancel.
    std::u16string answer;
    std::string title;
    std::vector<std::string> filters;
    // Stays -1 until a dialog has run, so the 0 a test expects cannot be the untouched start
    // value.
    int mode = -1;
    bool showPreview = false;
    bool previewIcons = false;
    bool hadPreviewService = false;
};

// Copies its settings into the record when ChooseFile runs, not on creation, because the caller
// fills in title, filters and flags after it has been given the dialog.
class RecordingFileDialog : public HevKrFileDialogInterface {
public:
    explicit RecordingFileDialog(FileDialogRecord& record) : m_record(record) {}
    HevKrWString ChooseFile() override {
        m_record.title = title;
        m_record.filters = nameFilters;
        m_record.mode = mode;
        m_record.showPreview = showPreview;
        m_record.previewIcons = previewIcons;
        // Keeps whether a preview service was set and not the pointer, since the record has no say
        // in how long the service lives.
        m_record.hadPreviewService = previewService != nullptr;
        return MatW(m_record.answer);
    }
    std::string ChooseFolder() override { return std::string(); }

private:
    // Held by reference, so the settings can still be read after the dialog itself is gone.
    FileDialogRecord& m_record;
};

class RecordingFileDialogFactory : public HevKrFileDialogFactory {
public:
    explicit RecordingFileDialogFactory(FileDialogRecord& record) : m_record(record) {}
    // Makes a new dialog for each call, so the count rises by one per opening. The factory keeps
    // no pointer to the dialog and leaves its lifetime to the caller.
    HevKrFileDialogInterface* Create(HevKrEditPresenterInterface*) override {
        ++m_record.made;
        return new RecordingFileDialog(m_record);
    }

private:
    // The record is a local of the test, while the factory stays installed until TearDown. Nothing
    // may open a file dialog once the test body has returned.
    FileDialogRecord& m_record;
};

// A complete material file with values that can be told apart in the preview table. It carries no
// name: the tests expect the material to be called after the file, so "Satin.rmtl" gives "Satin".
const char* kSatin =
    "<material>\n"
    "  <color type=\"diffuse\">0.4,0.2,1</color>\n"
    "  <shine>30</shine>\n"
    "  <transparency>0.25</transparency>\n"
    "  <reflectivity>0.5</reflectivity>\n"
    "  <thumbnail>AAEC/w==</thumbnail>\n"
    "</material>\n";

class MaterialEditorControllerTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        // Comes first because the material manager, reloaded further down, takes its names from
        // the active document.
        StandInDocumentTest::SetUp();
        // The process id and the test's name together keep tests that run at the same time out of
        // each other's folders.
        m_dir = std::filesystem::temp_directory_path() /
                ("orvane-material-ctrl-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, and create_directories accepts an existing folder with its
        // old files, so leftovers are cleared first.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        // The manager is a single instance for the process. Without the reload it could still hold
        // the list of the test before.
        HevKrMaterialManager::Instance().Reload();
        m_op = HevKrMakeRef<RynMaterialEditorOperator>();
        // Fills m_list through its argument. The controller below is built over this list, so the
        // operator has to create it first.
        m_op->CreateParameterList(m_list);
        ASSERT_TRUE(m_list);
        m_op->SetParameterList(m_list);
        m_dialog = HevKrMakeRef<HevKrUIDialogModel>(HevKrString("ZorMaterialEditor"), MatW(u"Materials"), false);
        m_control = HevKrMakeRef<RynUIMaterialEditorCtrl>(m_list.Get());
        m_control->SetMessageGroup(HevKrString("ZorMaterialEditorDlgWnd"));
        // Joins the dialog, the controller and the operator, so all three must exist by now. The
        // window comes back as a plain pointer that the fixture does not delete.
        m_window = controller_dialog_test::Assemble(*m_dialog, *m_control, m_op.Get());
        // Posted last, on the assembled dialog. From here on the tests count on a filled list and
        // a selected current row.
        controller_dialog_test::PostSetUp(Group());
    }
    void TearDown() override {
        // Disconnects while the fixture still holds the operator, the list and the controller that
        // the dialog is joined to.
        m_dialog->Disconnect();
        // The factory and the profile root are process-wide, so one test's setting would otherwise
        // reach the next.
        SetFileDialogFactory(nullptr);
        zh::SetProfileRoot("");
        // A test may have closed the document. A new one is opened so that the process is not left
        // without an active document.
        if (RhinoApp().ActiveDoc() == nullptr) {
            zh::App::NewDocument();
        }
        std::filesystem::remove_all(m_dir);
    }

    // This is the dialog's group. The operator's own list is m_list, and both hold names such as
    // "MaterialTableModification", so a test has to choose the side it means to check.
    HevKrParUI* Group() const { return m_control->GetParameterList().Get(); }
    // Null when the name is missing and also when the value is of another class, since
    // dynamic_cast passes a null through.
    HevKrParUIValue* Value(const char16_t* name) const {
        return dynamic_cast<HevKrParUIValue*>(Group()->FindParameter(MatW(name)).Get());
    }
    HevKrParUISelInfo* Selection(const char16_t* name) const {
        return dynamic_cast<HevKrParUISelInfo*>(Group()->FindParameter(MatW(name)).Get());
    }
    // Setting a value and posting its change are two steps. Called without a new value, this plays
    // a change event that brings nothing, as the replace test does with an empty pick.
    void Change(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> parameter = Group()->FindParameter(MatW(name));
        // ASSERT leaves only this helper. The calling test goes on, with the failure recorded.
        ASSERT_TRUE(parameter) << MatN(name);
        controller_dialog_test::PostChange(Group(), parameter.Get());
    }
    // An action is triggered by the change of its bool and not by its state. Writing the opposite
    // of the present value makes each press a real change, whichever way the bool stood.
    void Flip(const char16_t* name) {
        Group()->SetBool(MatW(name), !Group()->GetBool(MatW(name)));
        Change(name);
    }
    // The row is not checked here, so tests can also post rows outside the list.
    void SelectRow(int row) {
        Group()->SetInt(MatW(u"ExplicitObject"), row);
        Change(u"ExplicitObject");
    }
    // Puts objects into a pick without posting the change. The test decides when the pick counts
    // as finished by calling Change afterwards.
    void Fill(const char16_t* name, const std::vector<const CRhinoObject*>& objects) {
        HevKrParUISelInfo* input = Selection(name);
        ASSERT_NE(input, nullptr) << MatN(name);
        std::vector<HevKrRefPtr<HevKrFeatureInfo>> infos;
        for (const CRhinoObject* object : objects) {
            infos.push_back(HevKrFeatureInfo::FromObject(object));
        }
        input->SetFeatureInfos(infos);
        input->RestoreBReps();
    }
    // Reads what the dialog shows, while DocumentNames reads what the manager holds. Comparing the
    // two reveals a list that was not refilled.
    std::vector<std::u16string> ShownNames() const {
        std::vector<std::u16string> out;
        for (const HevKrWString& name : Value(u"MaterialNameList")->GetWStrings()) {
            out.push_back(name.ToStdWString());
        }
        return out;
    }
    std::vector<std::u16string> DocumentNames() const {
        std::vector<std::u16string> out;
        for (const HevKrWString& name : HevKrMaterialManager::Instance().GetMaterialNames()) {
            out.push_back(name.ToStdWString());
        }
        return out;
    }
    // Gives the first row with exactly this name, so the lower one wins among equal names. An
    // absent name gives -1, the same value that means no selected row.
    int RowOf(const std::u16string& name) const {
        const std::vector<std::u16string> names = ShownNames();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) return static_cast<int>(i);
        }
        return -1;
    }
    // The table index of the material at the manager's position.
    static int TableIndexAt(int position) {
        // The position is used as an index without a check, so it must come from a row that was
        // found. A -1 would become a huge number in the cast.
        return HevKrMaterialManager::Instance().GetImpl().GetList()[static_cast<std::size_t>(position)];
    }
    // Goes through an object reference to reach the object as it now stands in the document,
    // because the tests hold pointers taken before an assignment, a deletion or an undo.
    const CRhinoObject* Live(const CRhinoObject* object) const {
        CRhinoObjRef ref(object);
        return ref.Object();
    }
    HevKrWString WriteFile(const std::string& name, const std::string& text) {
        // The name is read as UTF-8, which the names with umlauts need. A subfolder in the name
        // must exist already, as only m_dir is created by the fixture.
        const std::filesystem::path path = m_dir / std::filesystem::u8path(name);
        // Binary mode keeps line ends and control bytes as given. The temporary stream closes at
        // the end of the statement, so the file is complete before its path is handed out.
        std::ofstream(path, std::ios::binary) << text;
        return MatW(WideOf(path));
    }

    std::filesystem::path m_dir;
    HevKrRefPtr<RynMaterialEditorOperator> m_op;
    HevKrRefPtr<HevKrParList> m_list;
    HevKrRefPtr<HevKrUIDialogModel> m_dialog;
    HevKrRefPtr<RynUIMaterialEditorCtrl> m_control;
    HevKrUiDlgHeadless* m_window = nullptr;
};

TEST_F(MaterialEditorControllerTest, EveryNameTheControllerUsesExistsWithItsKind) {
    HevKrRefPtr<HevKrParList> fresh;
    // A second list made just for this test. Each name is looked for where the operator creates it
    // and where the controller reaches it, so a rename on one side fails with its own message.
    m_op->CreateParameterList(fresh);
    for (const char16_t* name : RynUIMaterialEditorCtrl::GetLinkedNames()) {
        EXPECT_TRUE(fresh->FindParameter(MatW(name))) << "the operator has no " << MatN(name);
        EXPECT_TRUE(Group()->FindParameter(MatW(name))) << "the group has no " << MatN(name);
    }
    ExpectLookedUpNamesIn(*Group(), RynUIMaterialEditorCtrl::GetLookedUpNames());
    EXPECT_EQ(Group()->GetName(), MatW(u"RynMaterialEditor"));
    EXPECT_TRUE(Group()->storeSettings);
    EXPECT_EQ(m_op->GetFeatureType(), MatW(u"ZorMaterialEditor"));
    EXPECT_EQ(m_op->Execute(3), 0);
    // Only the two picks are written with the document.
    for (const char16_t* name : RynUIMaterialEditorCtrl::GetLinkedNames()) {
        // Copied into a string so that == compares the letters. Two char16_t pointers would be
        // compared by address.
        const std::u16string n(name);
        const bool stored = n == u"SelectMaterialReference" || n == u"SelectMaterialReplaceReference";
        EXPECT_EQ(fresh->FindParameter(MatW(name))->GetPersistMode(), stored ? 1 : 0) << MatN(name);
    }
}

TEST_F(MaterialEditorControllerTest, ThePicksTakeSurfacesAndMeshesTheReplaceOneObject) {
    const struct {
        const char16_t* name;
        const char16_t* prompt;
        // With a minimum of 1, a maximum of 0 cannot be a literal bound. It belongs to the assign
        // pick, which other tests fill with two objects at once.
        int maximum;
    } inputs[] = {{u"SelectMaterialReference", u"SelectMaterialReference", 0},
                  {u"SelectMaterialReplaceReference", u"SelectMaterialReplaceReference", 1}};
    // From -1, an index of 0 is enough for the first input. The second must then lie above the
    // first, whatever other inputs are registered between them.
    int previous = -1;
    for (const auto& expected : inputs) {
        SCOPED_TRACE(MatN(expected.name));
        HevKrParUISelInfo* input = Selection(expected.name);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->GetPrompt(), MatW(expected.prompt));
        EXPECT_EQ(input->GetMinimumCount(), 1);
        EXPECT_EQ(input->GetMaximumCount(), expected.maximum);
        for (int type : {HevKrSelectSurface, HevKrSelectPatch, HevKrSelectSubD, HevKrSelectMesh}) {
            EXPECT_TRUE(input->IsAllowedType(type)) << type;
        }
        for (int type : {HevKrSelectCurve, HevKrSelectPoint, HevKrSelectEdge}) {
            EXPECT_FALSE(input->IsAllowedType(type)) << type;
        }
        EXPECT_TRUE(input->IsItemMarkingOff());
        EXPECT_FALSE(input->GetSelectionFlag());
        EXPECT_TRUE(input->GetShortcutFlag());
        const int index = m_control->GetSelectionRequest()->IndexOfInput(input);
        EXPECT_GT(index, previous) << "registered in the order of the table";
        previous = index;
    }
}

// Opening fills the list from the document, selects the current material
// and enables OK and the row actions; with no materials at all the list is
// empty, "ExplicitObject" -1 and only adding stays enabled.
TEST_F(MaterialEditorControllerTest, OpeningListsTheDocumentsMaterialsWithTheCurrentSelected) {
    // Compared element by element, so the order counts too: row n of the dialog has to be position
    // n in the manager.
    EXPECT_EQ(ShownNames(), DocumentNames());
    // Two empty lists would also be equal, so the comparison above needs this to mean anything.
    ASSERT_FALSE(ShownNames().empty());
    EXPECT_EQ(Group()->GetInt(MatW(u"ExplicitObject")), 0);
    EXPECT_EQ(HevKrMaterialManager::Instance().GetCurrentIndex(), 0);
    EXPECT_TRUE(Group()->okEnabledWanted);
    for (const char16_t* action : {u"AssignMaterial", u"ReplaceMaterial", u"DeleteMaterial", u"AddExtMaterial"}) {
        EXPECT_TRUE(Value(action)->IsEnabled()) << MatN(action);
    }
    // The toggle flips on every refill, whichever way.
    const bool toggle = Group()->GetBool(MatW(u"MaterialTableModification"));
    m_control->RefreshMaterials();
    EXPECT_EQ(Group()->GetBool(MatW(u"MaterialTableModification")), !toggle);
    m_control->RefreshMaterials();
    EXPECT_EQ(Group()->GetBool(MatW(u"MaterialTableModification")), toggle);
    // The operator's own re-read flips its toggle too: twice is no change.
    const bool own = m_list->GetBool(MatW(u"MaterialTableModification"));
    m_op->RefreshMaterialTable();
    m_op->RefreshMaterialTable();
    EXPECT_EQ(m_list->GetBool(MatW(u"MaterialTableModification")), own);
}

TEST_F(MaterialEditorControllerTest, ARowMakesItsMaterialCurrentARowOutsideChangesNothing) {
    const int count = static_cast<int>(ShownNames().size());
    // Row 2 has to exist, and it differs from the row 0 that is current after opening.
    ASSERT_GE(count, 3);
    SelectRow(2);
    EXPECT_EQ(HevKrMaterialManager::Instance().GetCurrentIndex(), 2);
    // The count itself is the first row past the end and -1 is no row; the other two lie further
    // out. Material 2 has to stay current through all four.
    for (int outside : {count, count + 5, -1, -40}) {
        SCOPED_TRACE(outside);
        SelectRow(outside);
        EXPECT_EQ(HevKrMaterialManager::Instance().GetCurrentIndex(), 2);
    }
    // The operator says by its answer whether it took the position: count is one too many, count -
    // 1 is the last valid one.
    EXPECT_FALSE(m_op->SetCurrentMaterial(count));
    EXPECT_TRUE(m_op->SetCurrentMaterial(count - 1));
    EXPECT_EQ(m_op->GetCurrentMaterialIndex(), count - 1);
    EXPECT_EQ(ShownNames(), DocumentNames()) << "selecting a row refills nothing";
}

// The button starts the pick only while the input is empty; the finished
// pick assigns, as one undo record, and empties the input. Undo gives every
// object back its material source and index.
TEST_F(MaterialEditorControllerTest, AssignIsOneUndoStepAndEmptiesThePick) {
    ::setenv("APPDATA", m_dir.string().c_str(), 1);
    // The view is reached through the global instance, so a local one is installed for this test.
    // It has to be taken out again before it goes out of scope.
    HevKrViewController view;
    HevKrViewController::SetInstance(&view);
    // Set to false first, so that the true found after the assignment can only come from the
    // assignment.
    view.GetParameterList()->GetValue(MatW(u"IndividualMaterials"))->SetBool(false);

    const CRhinoObject* box = AddBox();
    const CRhinoObject* mesh = AddMesh();
    // A third object that stays out of the pick, to show that an assignment reaches the picked
    // objects and no others.
    ON_3dmObjectAttributes layerSourced = Attributes();
    const CRhinoObject* other = AddBox(&layerSourced);
    // Taken from the box alone and later compared with the mesh as well. That works because both
    // are added without attributes of their own.
    const ON::object_material_source sourceBefore = box->Attributes().MaterialSource();
    const int indexBefore = box->Attributes().m_material_index;

    HevKrParUISelInfo* input = Selection(u"SelectMaterialReference");
    Flip(u"AssignMaterial");
    EXPECT_EQ(m_control->GetSelectionRequest()->GetCurrentInput(), input) << "the pick starts";

    const int chrome = RowOf(u"Chrome");
    ASSERT_GE(chrome, 0);
    // The material has to be current before the pick's change is posted, because that change
    // assigns whichever one is current at the time.
    SelectRow(chrome);
    const int records = Doc()->UndoRecordCount();
    Fill(u"SelectMaterialReference", {box, mesh});
    Change(u"SelectMaterialReference");
    // Two objects change but one record is added, so a single undo takes back both.
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1);
    EXPECT_EQ(Doc()->UndoRecordName(), ON_wString(u"Assign Material"));
    for (const CRhinoObject* o : {Live(box), Live(mesh)}) {
        EXPECT_EQ(o->Attributes().m_material_index, TableIndexAt(chrome));
        // The index counts only when the source says that the object brings its own material, so
        // both have to be set.
        EXPECT_EQ(o->Attributes().MaterialSource(), ON::material_from_object);
    }
    EXPECT_EQ(Live(other)->Attributes().m_material_index, layerSourced.m_material_index);
    EXPECT_EQ(input->GetBRepAccessCount(), 0) << "the next assignment starts empty";
    EXPECT_TRUE(view.GetParameterList()->GetValue(MatW(u"IndividualMaterials"))->GetBool());

    // With objects already held the button starts no new pick.
    HevKrParUISelInfo* replace = Selection(u"SelectMaterialReplaceReference");
    // Makes the other pick current first. If the button started the assign pick after all, the
    // current input would move away from this one.
    m_control->GetSelectionRequest()->RequestCurrent(replace);
    ASSERT_EQ(m_control->GetSelectionRequest()->GetCurrentInput(), replace);
    Fill(u"SelectMaterialReference", {other});
    Flip(u"AssignMaterial");
    EXPECT_EQ(m_control->GetSelectionRequest()->GetCurrentInput(), replace);
    // Emptied by hand: no change was posted for this last pick, so nothing was assigned from it
    // and nothing cleared it.
    input->RemoveAllBRepAccesses();

    ASSERT_TRUE(Doc()->Undo());
    for (const CRhinoObject* o : {Live(box), Live(mesh)}) {
        EXPECT_EQ(o->Attributes().MaterialSource(), sourceBefore);
        EXPECT_EQ(o->Attributes().m_material_index, indexBefore);
    }
    HevKrViewController::SetInstance(nullptr);
    ::unsetenv("APPDATA");
}

// Counts the undo records opened and closed.
class UndoRecordWatcher : public CRhinoEventWatcher {
public:
    // A comparison adds 0 or 1, so an event raises at most one of the two counters and other undo
    // events raise neither.
    void UndoEvent(undo_event type, unsigned int) override {
        opened += type == begin_recording;
        closed += type == end_recording;
    }
    int opened = 0;
    int closed = 0;
};

// The record is opened and closed; as it holds no change the host keeps no
// undo step for it.
TEST_F(MaterialEditorControllerTest, AssigningNoObjectStillOpensAndClosesTheRecordAndChangesNothing) {
    // Gives a wrong assignment something to change, which the index check at the end would show.
    const CRhinoObject* box = AddBox();
    const int index = box->Attributes().m_material_index;
    const int records = Doc()->UndoRecordCount();
    UndoRecordWatcher watcher;
    // Watches only the one call below, so records from adding the box are not counted. It is
    // unregistered before the counts are read and before the local watcher ends.
    watcher.Register();
    watcher.Enable(true);
    // Calls the operator directly with a pick that was never filled, so no change event takes
    // part.
    m_op->AssignToSelection();
    watcher.UnRegister();
    EXPECT_EQ(watcher.opened, 1);
    EXPECT_EQ(watcher.closed, 1);
    EXPECT_EQ(Doc()->UndoRecordCount(), records);
    EXPECT_EQ(Live(box)->Attributes().m_material_index, index);
}

// Replace gives the current material to exactly the objects whose material
// is the picked object's; an empty change of the pick does nothing.
TEST_F(MaterialEditorControllerTest, ReplaceChangesExactlyTheUsersOfThePickedMaterial) {
    // Three materials with separate parts: clay is the one replaced, chrome takes its place, and
    // glass has to stay as it is.
    const int clay = RowOf(u"Clay");
    const int chrome = RowOf(u"Chrome");
    const int glass = RowOf(u"Glass Red");
    ASSERT_TRUE(clay >= 0 && chrome >= 0 && glass >= 0);
    const CRhinoObject* a = AddBox();
    const CRhinoObject* b = AddMesh();
    const CRhinoObject* c = AddBox();
    SelectRow(clay);
    // The normal assign path prepares the objects, so a and b share clay and c gets glass. Each
    // assignment empties the pick for the next.
    Fill(u"SelectMaterialReference", {a, b});
    Change(u"SelectMaterialReference");
    SelectRow(glass);
    Fill(u"SelectMaterialReference", {c});
    Change(u"SelectMaterialReference");

    // Chrome has to be current before the replace pick is finished: the picked object tells the
    // old material, the current row the new one.
    SelectRow(chrome);
    const int records = Doc()->UndoRecordCount();
    Change(u"SelectMaterialReplaceReference");
    EXPECT_EQ(Doc()->UndoRecordCount(), records) << "an empty pick replaces nothing";
    Flip(u"ReplaceMaterial");
    EXPECT_EQ(m_control->GetSelectionRequest()->GetCurrentInput(), Selection(u"SelectMaterialReplaceReference"));
    // Only b is picked, yet a uses the same clay and has to change with it, while c keeps its
    // glass.
    Fill(u"SelectMaterialReplaceReference", {b});
    Change(u"SelectMaterialReplaceReference");
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1);
    EXPECT_EQ(Doc()->UndoRecordName(), ON_wString(u"Replace Material"));
    EXPECT_EQ(Live(a)->Attributes().m_material_index, TableIndexAt(chrome));
    EXPECT_EQ(Live(b)->Attributes().m_material_index, TableIndexAt(chrome));
    EXPECT_EQ(Live(c)->Attributes().m_material_index, TableIndexAt(glass));
    EXPECT_EQ(Selection(u"SelectMaterialReplaceReference")->GetBRepAccessCount(), 0);
}

// Delete removes the current material in one record, its users fall back to
// the defaults of their kind, and the first remaining material is current.
TEST_F(MaterialEditorControllerTest, DeleteFallsBackToTheDefaultsAndTheFirstBecomesCurrent) {
    ASSERT_TRUE(m_op->AddExternalMaterial(WriteFile("Satin.rmtl", kSatin)));
    // The file was added through the operator and not through the dialog's button, so the shown
    // list is refilled before its row is looked up.
    m_control->RefreshMaterials();
    const int satin = RowOf(u"Satin");
    ASSERT_GE(satin, 0);
    // One object of each kind, because the fallback differs: the box goes back to the surface
    // default and the mesh to the mesh default.
    const CRhinoObject* box = AddBox();
    const CRhinoObject* mesh = AddMesh();
    SelectRow(satin);
    Fill(u"SelectMaterialReference", {box, mesh});
    Change(u"SelectMaterialReference");
    // This count and the next are taken after the assignment, so they measure the deletion alone:
    // one row less and one record more, although two objects change with it.
    const std::size_t count = ShownNames().size();
    const int records = Doc()->UndoRecordCount();
    Flip(u"DeleteMaterial");
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1);
    EXPECT_EQ(Doc()->UndoRecordName(), ON_wString(u"Remove Material"));
    EXPECT_EQ(ShownNames().size(), count - 1);
    EXPECT_EQ(RowOf(u"Satin"), -1);
    EXPECT_EQ(ShownNames(), DocumentNames());
    HevKrMaterialManagerImpl& impl = HevKrMaterialManager::Instance().GetImpl();
    EXPECT_EQ(Live(box)->Attributes().m_material_index, impl.GetSurfaceDefault());
    EXPECT_EQ(Live(mesh)->Attributes().m_material_index, impl.GetMeshDefault());
    EXPECT_EQ(HevKrMaterialManager::Instance().GetCurrentIndex(), 0);
    EXPECT_EQ(Group()->GetInt(MatW(u"ExplicitObject")), 0);
}

// The table lets a name be edited in place, but no material is renamed:
// the document's names come back at once.
TEST_F(MaterialEditorControllerTest, ANameEditedInTheTableIsPutBack) {
    const std::vector<std::u16string> before = ShownNames();
    // Row 1 is edited below, so at least two names are needed.
    ASSERT_GE(before.size(), 2u);
    const bool toggle = Group()->GetBool(MatW(u"MaterialTableModification"));
    std::vector<HevKrWString> edited = Value(u"MaterialNameList")->GetWStrings();
    edited[1] = MatW(u"Renamed");
    Group()->SetInt(MatW(u"WorkingObject"), 1);
    // The edited list is what the group holds at first. Only the posted change brings the
    // document's names back, so the check fails if that change is ignored.
    Value(u"MaterialNameList")->SetWStrings(edited);
    Change(u"MaterialNameList");
    EXPECT_EQ(ShownNames(), before);
    EXPECT_EQ(ShownNames(), DocumentNames());
    EXPECT_EQ(Group()->GetBool(MatW(u"MaterialTableModification")), !toggle) << "the dialog reloads";
}

// The file dialog as set up for material files; a chosen file (in a folder
// with a non-ASCII name) adds its material and makes it current, a cancel
// changes nothing.
TEST_F(MaterialEditorControllerTest, AddingAMaterialFileMakesItCurrentACancelChangesNothing) {
    FileDialogRecord record;
    SetFileDialogFactory(new RecordingFileDialogFactory(record));
    std::filesystem::create_directories(m_dir / std::filesystem::u8path("Müller"));
    // Folder and file name both hold letters beyond ASCII, so the file is found only if the path
    // keeps them all the way to the operator.
    const HevKrWString path = WriteFile("Müller/Satin Blü.rmtl", kSatin);

    const std::vector<std::u16string> before = ShownNames();
    // The empty answer is the cancel. The dialog is still made and set up, so its settings can be
    // checked while nothing is added.
    record.answer = u"";
    Flip(u"AddExtMaterial");
    EXPECT_EQ(record.made, 1);
    EXPECT_EQ(record.title, "Open material file");
    EXPECT_EQ(record.filters, std::vector<std::string>{"Rhino Material Files (*.rmtl)"});
    EXPECT_EQ(record.mode, 0);
    EXPECT_TRUE(record.showPreview);
    EXPECT_TRUE(record.previewIcons);
    EXPECT_TRUE(record.hadPreviewService);
    EXPECT_EQ(ShownNames(), before);

    record.answer = path.ToStdWString();
    Flip(u"AddExtMaterial");
    EXPECT_EQ(record.made, 2);
    ASSERT_EQ(ShownNames().size(), before.size() + 1);
    EXPECT_EQ(ShownNames().back(), u"Satin Blü");
    // The new material goes to the end. With n names before, the rows ran from 0 to n - 1, so the
    // new row is n, the old count.
    EXPECT_EQ(HevKrMaterialManager::Instance().GetCurrentIndex(), static_cast<int>(before.size()));
    EXPECT_EQ(Group()->GetInt(MatW(u"ExplicitObject")), static_cast<int>(before.size()));
}

// A file that is empty, cut short or no material adds nothing: the list the
// dialog shows stays as it was, and so do the current material and the
// selected row (the last material does not become current).
TEST_F(MaterialEditorControllerTest, AnUnreadableMaterialFileAddsNothing) {
    FileDialogRecord record;
    SetFileDialogFactory(new RecordingFileDialogFactory(record));
    SelectRow(0);
    const std::vector<std::u16string> before = ShownNames();
    // With two or more materials the last one is not row 0, so a failed add that still moved on to
    // the last material would show in the index.
    ASSERT_GE(before.size(), 2u);
    const int tableCount = Doc()->MaterialTable().MaterialCount();
    // The first file has no bytes at all, the second stops after 30 characters, within the word
    // "diffuse", and the third is text with control bytes.
    for (const auto& [file, text] : {std::pair<const char*, std::string>{"empty.rmtl", ""},
                                     {"truncated.rmtl", std::string(kSatin).substr(0, 30)},
                                     {"garbage.rmtl", "not a material\n\x01\x02\xff\n"}}) {
        SCOPED_TRACE(file);
        record.answer = WriteFile(file, text).ToStdWString();
        Flip(u"AddExtMaterial");
        EXPECT_EQ(ShownNames(), before);
        // Counts the document's table directly, because a material left there but missing from the
        // list would go unseen in the check above.
        EXPECT_EQ(Doc()->MaterialTable().MaterialCount(), tableCount);
        EXPECT_EQ(HevKrMaterialManager::Instance().GetCurrentIndex(), 0);
        EXPECT_EQ(Group()->GetInt(MatW(u"ExplicitObject")), 0);
        // Offers the same content to the operator itself, whose answer cannot be seen through the
        // button.
        EXPECT_FALSE(m_op->AddExternalMaterial(WriteFile(file, text)));
        EXPECT_EQ(HevKrMaterialManager::Instance().GetCurrentIndex(), 0);
    }
}

// Without a host document nothing is added and nothing becomes current.
TEST_F(MaterialEditorControllerTest, WithoutADocumentAddingAnswersFailureAndChangesNothing) {
    const HevKrWString path = WriteFile("Satin.rmtl", kSatin);
    // Row 1 and not the opening row 0, so that a fall back to 0 would be noticed.
    SelectRow(1);
    // Closing does not reload the manager in this test, so position 1 is still its current index
    // and has to survive the failed calls.
    zh::App::CloseDocument();
    ASSERT_EQ(RhinoApp().ActiveDoc(), nullptr);
    EXPECT_FALSE(m_op->AddExternalMaterial(path));
    EXPECT_EQ(HevKrMaterialManager::Instance().GetCurrentIndex(), 1);
    // Assign, replace and delete do nothing either.
    m_op->AssignToSelection();
    // With no document there is no object or undo record to look at. Each call has to return, and
    // the current index must not move.
    m_op->ReplaceBySelection();
    m_op->DeleteCurrentMaterial();
    EXPECT_EQ(HevKrMaterialManager::Instance().GetCurrentIndex(), 1);
    // The list is empty then, no row selected, only adding enabled.
    m_control->RefreshMaterials();
    EXPECT_TRUE(ShownNames().empty());
    EXPECT_EQ(Group()->GetInt(MatW(u"ExplicitObject")), -1);
    for (const char16_t* action : {u"AssignMaterial", u"ReplaceMaterial", u"DeleteMaterial"}) {
        EXPECT_FALSE(Value(action)->IsEnabled()) << MatN(action);
    }
    EXPECT_TRUE(Value(u"AddExtMaterial")->IsEnabled());
}

// A controller attached to another operator does nothing and reports
// nothing.
TEST_F(MaterialEditorControllerTest, AnotherOperatorMakesEveryActionANoOp) {
    // Any operator that is not the material editor's would do. The dialog stays assembled as
    // before, and only the operator behind the controller changes.
    auto other = HevKrMakeRef<RynDeviationOperator>();
    m_control->SetBuildOperator(HevKrRefPtr<HevKrBuildOperator>(other.Get()));
    FileDialogRecord record;
    SetFileDialogFactory(new RecordingFileDialogFactory(record));
    const int records = Doc()->UndoRecordCount();
    const std::vector<std::u16string> shown = ShownNames();
    // With the right operator these steps would open a dialog, delete a material and make row 3
    // current. Here even the dialog must not be created.
    Flip(u"AddExtMaterial");
    Flip(u"DeleteMaterial");
    Change(u"SelectMaterialReference");
    SelectRow(3);
    EXPECT_EQ(record.made, 0);
    EXPECT_EQ(Doc()->UndoRecordCount(), records);
    EXPECT_EQ(ShownNames(), shown);
    EXPECT_EQ(HevKrMaterialManager::Instance().GetCurrentIndex(), 0);
}

// A profile folder that cannot be looked into gives no folders instead of
// an error out of the file dialog's set-up.
TEST_F(MaterialEditorControllerTest, AnUnreadableProfileFolderGivesNoFolders) {
    // A plain file stands where a folder is expected, so listing the profile folder has to fail.
    const std::filesystem::path notAFolder = m_dir / "plain-file";
    std::ofstream(notAFolder) << "x";
    zh::SetProfileRoot(notAFolder.string());
    std::vector<HevKrWString> folders{MatW(u"before")};
    HevKrWString folder = MatW(u"before");
    // Directory calls of std::filesystem throw on failure unless they are given an error code.
    // Such an exception must not leave the operator.
    EXPECT_NO_THROW(m_op->GetSearchFolders(folders));
    EXPECT_NO_THROW(m_op->GetMaterialFolder(folder));
    FileDialogRecord record;
    SetFileDialogFactory(new RecordingFileDialogFactory(record));
    // The record's answer is empty, so this ends as a cancel. The missing folders must not keep
    // the dialog itself from opening.
    EXPECT_NO_THROW(Flip(u"AddExtMaterial"));
    EXPECT_EQ(record.made, 1);
}

// An assigned material belongs to the model: it comes back with the
// document file, and save, open, save gives the same bytes.
TEST_F(MaterialEditorControllerTest, AnAssignedMaterialSurvivesSaveAndReopen) {
    ASSERT_TRUE(m_op->AddExternalMaterial(WriteFile("Satin.rmtl", kSatin)));
    m_control->RefreshMaterials();
    const CRhinoObject* box = AddBox();
    // Pointers do not carry over to the reopened document, but the object's id does, and it is
    // used below to find the box again.
    const ON_UUID id = box->ModelObjectId();
    SelectRow(RowOf(u"Satin"));
    Fill(u"SelectMaterialReference", {box});
    Change(u"SelectMaterialReference");
    // The dialog lets go before another document is opened in place of the one it worked on.
    // TearDown disconnects a second time, so a repeated call has to be allowed.
    m_dialog->Disconnect();

    const std::filesystem::path first = m_dir / "first.zh3dm";
    const std::filesystem::path second = m_dir / "second.zh3dm";
    std::string error;
    ASSERT_TRUE(zh::App::SaveDocumentFile(WideOf(first), &error)) << error;
    CRhinoDoc* reopened = zh::App::OpenDocumentFile(WideOf(first));
    ASSERT_NE(reopened, nullptr);
    // The manager has to take in the reopened document's table before DocumentNames can speak for
    // that document.
    HevKrMaterialManager::Instance().Reload();
    const CRhinoObject* back = nullptr;
    for (const CRhinoObject* o : reopened->ObjectTable()) {
        if (o->ModelObjectId() == id) back = o;
    }
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Attributes().MaterialSource(), ON::material_from_object);
    const int index = back->Attributes().m_material_index;
    ASSERT_GE(index, 0);
    // Follows the stored index into the reopened table. An index that was kept but now led to
    // another entry would fail by its name.
    EXPECT_EQ(reopened->MaterialTable()[index].Name(), ON_wString(u"Satin"));
    const std::vector<std::u16string> names = DocumentNames();
    EXPECT_NE(std::find(names.begin(), names.end(), u"Satin"), names.end());
    ASSERT_TRUE(zh::App::SaveDocumentFile(WideOf(second), &error)) << error;
    // Reads the file whole and in binary mode, so that the comparison covers each byte and no line
    // end is translated.
    const auto bytes = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // The document is not edited between the two saves. Equal bytes also mean that a save writes
    // nothing that differs from one time to the next, such as the time or a fresh id.
    EXPECT_EQ(bytes(first), bytes(second));
}

// ---------------------------------------------------------------- preview

std::u16string PreviewTable(const std::u16string& name, const char* transparency, const char* reflectivity,
                            const char* shine) {
    // Puts the value in as it is, without escaping, so the caller has to pass the name in its
    // escaped form.
    const auto row = [](const std::u16string& label, const std::u16string& value) {
        return u"<tr><td>" + label + u"</td><td>" + value + u"</td></tr>";
    };
    // Widens one char at a time, which is enough for the plain digits given here.
    const auto ascii = [](const char* text) { return std::u16string(text, text + std::strlen(text)); };
    // The spaces after "Shine" belong to the expected text, as the whole table is compared letter
    // by letter.
    return u"<table>" + row(u"Name", name) + row(u"Transparency", ascii(transparency)) +
           row(u"Reflectivity", ascii(reflectivity)) + row(u"Shine       ", ascii(shine)) + u"</table>";
}

TEST_F(MaterialEditorControllerTest, ThePreviewIsTheFilesThumbnailAndTable) {
    RynUIMaterialEditorCtrl::IconService service;
    HevKrFilePreview preview;
    service.GetPreview(WriteFile("Satin.rmtl", kSatin), preview);
    // Numbers are shown with six decimals, so the file's 0.25 becomes 0.250000 and its 30 becomes
    // 30.000000.
    EXPECT_EQ(preview.text.ToStdWString(), PreviewTable(u"Satin", "0.250000", "0.500000", "30.000000"));
    // "AAEC/w==" is the bytes 0, 1, 2, 255.
    EXPECT_EQ(preview.image, (std::vector<unsigned char>{0, 1, 2, 255}));
}

// The name goes into the HTML as text; a path with letters beyond ASCII
// opens its own file.
TEST_F(MaterialEditorControllerTest, ThePreviewEscapesTheNameAndOpensNonAsciiPaths) {
    RynUIMaterialEditorCtrl::IconService service;
    // The first two names hold the five characters that HTML needs escaped, and the last begins
    // with a letter of two bytes. The expected text is without the extension, and a name escaped
    // twice would not match it.
    const struct {
        const char* file;
        std::u16string shown;
    } cases[] = {
        {"<b>Bold & Co.rmtl", u"&lt;b&gt;Bold &amp; Co"},
        {"Grün \"x\" 'y'.rmtl", u"Grün &quot;x&quot; &#39;y&#39;"},
        {"Überzug.rmtl", u"Überzug"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        HevKrFilePreview preview;
        // The content is the same each time, so only the name row may differ between the cases.
        service.GetPreview(WriteFile(c.file, kSatin), preview);
        EXPECT_EQ(preview.text.ToStdWString(), PreviewTable(c.shown, "0.250000", "0.500000", "30.000000"));
        // The four bytes come from the file, so they show that it was really opened. A path that
        // led nowhere would give an empty image.
        EXPECT_EQ(preview.image.size(), 4u);
    }
}

// Only names ending in ".rmtl" as written get a preview; a file that is
// empty, cut short or no material shows the table empty, without image.
TEST_F(MaterialEditorControllerTest, OtherNamesGetNoPreviewUnreadableFilesAnEmptyTable) {
    RynUIMaterialEditorCtrl::IconService service;
    for (const char* file : {"Satin.RMTL", "Satin.Rmtl", "Satin.rmtl.txt", "Satin"}) {
        SCOPED_TRACE(file);
        HevKrFilePreview preview;
        // Starts with old text, so the length 0 below shows that the call clears the preview and
        // does not merely leave it alone.
        preview.text = MatW(u"old");
        service.GetPreview(WriteFile(file, kSatin), preview);
        EXPECT_TRUE(preview.image.empty());
        EXPECT_EQ(preview.text.GetLength(), 0);
    }

    // Thirty characters take in the first line and end within the word "diffuse" on the second, so
    // no element is closed.
    const std::string truncated = std::string(kSatin).substr(0, 30);
    for (const auto& [file, text] : {std::pair<const char*, std::string>{"empty.rmtl", ""},
                                     {"truncated.rmtl", truncated},
                                     {"garbage.rmtl", "not a material\n\x01\x02\xff\n"}}) {
        SCOPED_TRACE(file);
        HevKrFilePreview preview;
        service.GetPreview(WriteFile(file, text), preview);
        // The name is empty as well, although the path is known: it is shown only for a file that
        // could be read as a material.
        EXPECT_EQ(preview.text.ToStdWString(), PreviewTable(u"", "0.000000", "0.000000", "0.000000"));
        EXPECT_TRUE(preview.image.empty());
    }
    // A path with the right ending but no file behind it gets the same empty table as an
    // unreadable file, so the preview needs no case of its own for it.
    HevKrFilePreview missing;
    service.GetPreview(MatW(WideOf(m_dir / "missing.rmtl")), missing);
    EXPECT_EQ(missing.text.ToStdWString(), PreviewTable(u"", "0.000000", "0.000000", "0.000000"));
}

}  // namespace
