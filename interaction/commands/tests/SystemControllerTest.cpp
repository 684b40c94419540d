// The system controller headless: the save question before a quit or an
// open (asked of a scripted user), the host scripts it queues (the stand-in's
// script record: "!" at once, the script on the next idle call), the load
// state through the end-of-open event, the test-part folder rule, and the
// unsafe cases: paths that would run host commands, translations holding
// other conversions, and no one to ask.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrTranslator.h"
#include "interaction/commands/HevKrOnIdle.h"
#include "interaction/commands/HevKrSystemController.h"
#include "interaction/commands/HevKrUserInteraction.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/parameters/HevKrParUI.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/zh_input.h"

namespace {

namespace fs = std::filesystem;

// Lets UTF-8 paths and messages be compared with the UTF-16 text that the host records.
std::u16string U16(const std::string& utf8) {
    return Utf8ToWString(utf8).ToStdWString();
}

// The null check matters because building a std::string from a null pointer is undefined, even for
// length 0. An option without data therefore reads as "".
std::string OptionText(const HevKrRefPtr<HevKrParUIValue>& value) {
    const HevKrString& text = value->GetString();
    return std::string(text.GetData() != nullptr ? text.GetData() : "", static_cast<size_t>(text.GetLength()));
}

// Answers each question with the scripted answer and keeps what was asked.
struct SysCtrlUser : HevKrUIDlgUserInteractionInterface {
    // The tests use 2 for Cancel, 3 for Yes and 4 for No; the default 0 is none of these and
    // stands for a question left unanswered.
    int answer = 0;
    std::vector<std::u16string> questions;
    std::vector<int> kinds;
    int AskQuestion(const HevKrWString& question, const HevKrWString&, int kind) override {
        questions.push_back(question.ToStdWString());
        kinds.push_back(kind);
        return answer;
    }
};

// A directory chooser answering a scripted folder.
struct SysCtrlFolders {
    // An empty answer plays the user cancelling the chooser. The struct belongs to the fixture, so
    // the recorded titles outlive the dialogs that add to them.
    std::string answer;
    std::vector<std::string> titles;
};
// Keeps nothing itself: it reads the answer and stores the title through the pointer, which must
// stay valid as long as the dialog. The title is read when the folder is chosen, so one set after
// construction is still seen.
struct SysCtrlFolderDialog : HevKrFileDialogInterface {
    explicit SysCtrlFolderDialog(SysCtrlFolders* f) : folders(f) {}
    HevKrWString ChooseFile() override { return HevKrWString(); }
    std::string ChooseFolder() override {
        folders->titles.push_back(title);
        return folders->answer;
    }
    SysCtrlFolders* folders;
};
// Gives every dialog the same SysCtrlFolders, so a test can script the answer beforehand and count
// the questions afterwards, however many dialogs were made.
struct SysCtrlFolderFactory : HevKrFileDialogFactory {
    explicit SysCtrlFolderFactory(SysCtrlFolders* f) : folders(f) {}
    HevKrFileDialogInterface* Create(HevKrEditPresenterInterface*) override { return new SysCtrlFolderDialog(folders); }
    SysCtrlFolders* folders;
};

// Translates the one text it was given.
struct SysCtrlTranslator : HevKrTranslator {
    std::string source;
    std::string translation;
    void Translate(HevKrString& out, const char*, const char* text, const char*, int) override {
        // The whole source text has to match; anything else comes back untranslated, so other
        // messages stay readable to the checks.
        out = std::string(text) == source ? translation.c_str() : text;
    }
};

// Besides counting the quit events, it notes how many host scripts existed when the event arrived,
// which proves the order of publishing and queueing.
struct SysCtrlQuitListener : HevKrEventSubscriber {
    int quits = 0;
    // Stays at -1 until a quit is heard, so "no event" differs from "event before the first
    // script", which gives 0.
    int scriptsAtQuit = -1;
    void OnQuit(HevKrSystemController::WantQuitSystem&, HevKrEventSender&, int) {
        ++quits;
        scriptsAtQuit = static_cast<int>(zh::ScriptRecord().size());
    }
};

// The controller is a singleton whose pending file and values survive a test, as do the host's
// records. SetUp therefore drains and clears them before installing the scripted user and folder
// chooser, and TearDown puts the previous user back.
class SystemController : public ::testing::Test {
protected:
    void SetUp() override {
        zh::App::NewDocument();
        zh::HeadlessQueue().Clear();
        // An empty path drops a file still awaited from earlier. The idle call then flushes queued
        // scripts, and the record is cleared last because both steps may add to it.
        controller.LoadFile("");
        HevKrOnIdle::Instance().ProcessIdle();
        zh::ClearScriptRecord();
        zh::ClearQuitRequests();
        zh::App::ClearPrintedTexts();
        auto owned = std::make_unique<SysCtrlUser>();
        // The raw pointer is kept because Install takes the ownership; it may be used just as long
        // as this user stays installed.
        user = owned.get();
        previousUser = HevKrUIDlgUserInteractionInterface::Install(std::move(owned));
        SetFileDialogFactory(new SysCtrlFolderFactory(&folders));
        // Process id and test name keep parallel runs apart. The folder is removed before it is
        // created, since a process id can come round again and leave old files in the way.
        folder = fs::temp_directory_path() / ("sysctrl-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        TestFilesOption()->SetString(HevKrString(""));
    }
    void TearDown() override {
        HevKrUIDlgUserInteractionInterface::Install(std::move(previousUser));
        SetFileDialogFactory(nullptr);
        // The translation test installs a translator that lives on its own stack, so the pointer
        // must not stay set beyond the test.
        SetTranslator(nullptr);
        TestFilesOption()->SetString(HevKrString(""));
        controller.LoadFile("");
        HevKrOnIdle::Instance().ProcessIdle();
        zh::ClearScriptRecord();
        zh::ClearQuitRequests();
        zh::App::NewDocument();
        // With the error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    static HevKrRefPtr<HevKrParUIValue> TestFilesOption() {
        return HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"TestFilesDirectory"));
    }
    // Returns the recorded scripts in order and checks on the way that each ran with document
    // serial 0 and echo mode 0, so every test that compares scripts covers these two as well.
    static std::vector<std::u16string> Scripts() {
        std::vector<std::u16string> scripts;
        for (const zh::ScriptRun& run : zh::ScriptRecord()) {
            EXPECT_EQ(run.documentSerial, 0u);
            EXPECT_EQ(run.echoMode, 0);
            scripts.push_back(run.script);
        }
        return scripts;
    }
    // Looks for a part of a message, so the tests do not depend on the full wording.
    static bool Printed(const std::string& part) {
        for (const std::u16string& text : zh::App::PrintedTexts()) {
            if (text.find(U16(part)) != std::u16string::npos) return true;
        }
        return false;
    }
    static bool LoadSuccess() {
        return HevKrSystemController::Instance().GetValue(HevKrWString(u"LoadPartSuccess"))->GetBool();
    }
    // The open document saved under the path (nothing written), then changed.
    static void ModifiedDocumentAt(const std::string& path) {
        // The path is given first and the flag set last, so that saving cannot leave the document
        // unmodified. An empty path skips the save and yields a document that was never saved,
        // which gets a different question.
        if (!path.empty()) zh::App::SaveDocument(U16(path));
        RhinoApp().ActiveDoc()->SetModifiedFlag(true);
    }
    // A document file the host can open.
    std::string WriteDocument(const fs::path& path) {
        fs::create_directories(path.parent_path());
        zh::App::NewDocument();
        EXPECT_TRUE(zh::App::SaveDocumentFile(U16(path.u8string())));
        // A new document replaces the one just written, so a test that later finds the path on the
        // active document knows that it was really opened.
        zh::App::NewDocument();
        return path.u8string();
    }

    // A reference to the singleton, not a controller per test.
    HevKrSystemController& controller = HevKrSystemController::Instance();
    SysCtrlUser* user = nullptr;
    std::unique_ptr<HevKrUIDlgUserInteractionInterface> previousUser;
    SysCtrlFolders folders;
    fs::path folder;
};

TEST_F(SystemController, TheParameterTreeHoldsItsActionsInOrder) {
    const HevKrRefPtr<HevKrParUI> list = controller.GetParameterList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetName(), HevKrWString(u"UiController"));
    // In these tests the values of kind 0 are written as booleans and those of kind 40 as strings.
    const struct {
        const char16_t* name;
        int kind;
    } values[] = {{u"QuitProgram", 0}, {u"LoadFileFromDialog", 0}, {u"LoadFile", 40}, {u"LoadTestPart", 40},
                  {u"LoadPartSuccess", 0}};
    for (const auto& v : values) {
        // The lookup takes the bare name, also for values that sit below the IO list.
        const HevKrRefPtr<HevKrParValue> value = controller.GetValue(HevKrWString(v.name));
        ASSERT_TRUE(value) << std::string(HevKrString(HevKrWString(v.name)).GetData());
        EXPECT_EQ(value->GetKind(), v.kind);
    }
    ASSERT_EQ(list->GetChildCount(), 2);
    EXPECT_EQ(list->GetChildAt(0)->GetName(), HevKrWString(u"QuitProgram"));
    EXPECT_EQ(list->GetChildAt(1)->GetName(), HevKrWString(u"IO"));
    HevKrRefPtr<HevKrParList> io;
    list->FindChildList(HevKrWString(u"IO"), io);
    ASSERT_TRUE(io);
    // QuitProgram sits directly in the list and the other four under IO, which together makes the
    // five values looked up above.
    EXPECT_EQ(io->GetChildCount(), 4);
}

TEST_F(SystemController, QuitOfAnUnmodifiedDocumentAsksNothingPublishesAndQueuesExit) {
    SysCtrlQuitListener listener;
    listener.Subscribe(&controller, HevKrSystemController::WantQuitSystem(), &SysCtrlQuitListener::OnQuit, 0);
    controller.Quit();
    EXPECT_TRUE(user->questions.empty());
    EXPECT_EQ(listener.quits, 1);
    // Published before the host side runs anything.
    EXPECT_EQ(listener.scriptsAtQuit, 0);
    // Quit itself queues just the cancel; the exit script and the host's quit request wait for the
    // idle call.
    EXPECT_EQ(Scripts(), (std::vector<std::u16string>{u"!\n"}));
    EXPECT_EQ(zh::QuitRequestCount(), 0);
    zh::App::RunIdle();
    EXPECT_EQ(Scripts(), (std::vector<std::u16string>{u"!\n", u"!_Exit"}));
    EXPECT_EQ(zh::QuitRequestCount(), 1);
    // The listener is a local object while the controller lives on, so it has to unsubscribe
    // before it goes out of scope.
    listener.UnsubscribeAll();
}

TEST_F(SystemController, WritingQuitProgramQuits) {
    controller.GetValue(HevKrWString(u"QuitProgram"))->SetBool(true);
    zh::App::RunIdle();
    EXPECT_EQ(zh::QuitRequestCount(), 1);
    // Writing false quits too: the write is the trigger, not the value. The count is not cleared
    // in between, so it reaches 2.
    controller.GetValue(HevKrWString(u"QuitProgram"))->SetBool(false);
    zh::App::RunIdle();
    EXPECT_EQ(zh::QuitRequestCount(), 2);
}

// The question and what each answer does, before a quit.
TEST_F(SystemController, SaveQuestionAnswersBeforeQuit) {
    const std::string writable = (folder / "door.zh3dm").u8string();
    // The folder "missing" is never created, so saving to this path fails.
    const std::string unwritable = (folder / "missing" / "door.zh3dm").u8string();
    const struct {
        const char* label;
        std::string path;  // empty: never saved
        int answer;
        const char16_t* question;
        bool quits;
        bool modifiedAfter;
    } rows[] = {
        {"Cancel", writable, 2, u"Save changes to door.zh3dm?", false, true},
        {"Yes, saved", writable, 3, u"Save changes to door.zh3dm?", true, false},
        {"Yes, saving fails", unwritable, 3, u"Save changes to door.zh3dm?", false, true},
        {"No", writable, 4, u"Save changes to door.zh3dm?", true, false},
        {"never saved, Cancel", "", 2, u"Save the new document?", false, true},
        {"never saved, Yes without a file name", "", 3, u"Save the new document?", false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // Each row gets its own document, since the row before may have saved it, dropped its
        // changes or left it modified.
        zh::App::NewDocument();
        ModifiedDocumentAt(row.path);
        zh::ClearScriptRecord();
        zh::ClearQuitRequests();
        user->questions.clear();
        user->kinds.clear();
        user->answer = row.answer;
        controller.Quit();
        ASSERT_EQ(user->questions.size(), 1u);
        EXPECT_EQ(user->questions[0], std::u16string(row.question));
        EXPECT_EQ(user->kinds[0], 2);
        zh::App::RunIdle();
        EXPECT_EQ(zh::QuitRequestCount(), row.quits ? 1 : 0);
        // A quit that goes ahead leaves the cancel and the exit script. One that is held back
        // leaves none, so even the cancel waits until the question is settled.
        EXPECT_EQ(Scripts().size(), row.quits ? 2u : 0u);
        // Quitting clears the flag itself; what counts is whether the
        // changes were dropped or saved before.
        if (!row.quits) {
            EXPECT_EQ(RhinoApp().ActiveDoc()->IsModified(), row.modifiedAfter);
        }
    }
    // ModifiedDocumentAt writes no file, so the one found here was saved by the controller in the
    // "Yes, saved" row.
    EXPECT_TRUE(fs::exists(writable));
    EXPECT_FALSE(fs::exists(unwritable));
}

TEST_F(SystemController, NoAnswerToTheQuestionChangesNothing) {
    ModifiedDocumentAt((folder / "door.zh3dm").u8string());
    // An answer outside Cancel, Yes and No must not pass for consent: the document stays modified,
    // nothing quits, and the command line says so.
    user->answer = 0;
    controller.Quit();
    zh::App::RunIdle();
    EXPECT_EQ(zh::QuitRequestCount(), 0);
    EXPECT_TRUE(RhinoApp().ActiveDoc()->IsModified());
    EXPECT_TRUE(Printed("not answered"));
}

TEST_F(SystemController, WithoutAnyoneToAskAModifiedDocumentIsNeitherDiscardedNorReplaced) {
    // With no user installed there is nobody to take the decision, so both the quit and the open
    // have to stop. From here on the test leaves the fixture's user pointer alone.
    HevKrUIDlgUserInteractionInterface::Install(nullptr);
    ModifiedDocumentAt((folder / "door.zh3dm").u8string());
    SysCtrlQuitListener listener;
    listener.Subscribe(&controller, HevKrSystemController::WantQuitSystem(), &SysCtrlQuitListener::OnQuit, 0);
    controller.Quit();
    controller.LoadFile((folder / "other.zh3dm").u8string());
    zh::App::RunIdle();
    // The quit event is not published either, so subscribers do not prepare for a quit that never
    // comes.
    EXPECT_EQ(listener.quits, 0);
    EXPECT_TRUE(Scripts().empty());
    EXPECT_EQ(zh::QuitRequestCount(), 0);
    EXPECT_TRUE(RhinoApp().ActiveDoc()->IsModified());
    EXPECT_TRUE(Printed("nobody can be asked"));
    // An unmodified document needs nobody: the quit goes ahead.
    RhinoApp().ActiveDoc()->SetModifiedFlag(false);
    controller.Quit();
    zh::App::RunIdle();
    EXPECT_EQ(listener.quits, 1);
    EXPECT_EQ(zh::QuitRequestCount(), 1);
    listener.UnsubscribeAll();
}

TEST_F(SystemController, ATranslationIsTextNotAFormat) {
    SysCtrlTranslator translator;
    translator.source = "Save changes to %s?";
    // Just the first "%s" takes the file name. The "%n" before it and the "%s" and "%d" after it
    // must come out as plain characters; a printf-style call would look for arguments that do not
    // exist. The bytes C3 84 are the UTF-8 form of U+00C4.
    translator.translation = "%n \xC3\x84nderungen an %s speichern? 100% %s %d";
    SetTranslator(&translator);
    // The question names the last part of the path. A backslash counts as a separator here, and
    // the second call does the same with slashes.
    EXPECT_EQ(HevKrSystemController::SaveQuestionFor(HevKrWString(u"C:\\models\\door.3dm")).ToStdWString(),
              u"%n \u00C4nderungen an door.3dm speichern? 100% %s %d");
    // Without "%s" the text stands as it is.
    translator.translation = "%n%n%n";
    EXPECT_EQ(HevKrSystemController::SaveQuestionFor(HevKrWString(u"/models/door.zh3dm")).ToStdWString(), u"%n%n%n");
}

TEST_F(SystemController, LoadFileWithAnEmptyPathOpensNothing) {
    // Leaves a file awaited, so that the empty path below has something to drop.
    controller.LoadFile("abc");
    HevKrOnIdle::Instance().ProcessIdle();
    zh::ClearScriptRecord();
    // Set to true beforehand, so the false found later must come from the call with the empty
    // path.
    controller.GetValue(HevKrWString(u"LoadPartSuccess"))->SetBool(true);
    controller.LoadFile("");
    zh::App::RunIdle();
    EXPECT_EQ(controller.GetPendingFile(), "");
    EXPECT_FALSE(LoadSuccess());
    EXPECT_TRUE(Scripts().empty());
}

TEST_F(SystemController, WritingLoadFileLoadsItAndEmptiesTheValue) {
    const HevKrRefPtr<HevKrParValue> value = controller.GetValue(HevKrWString(u"LoadFile"));
    value->SetString(HevKrString("abc"));
    // The value is already empty when SetString returns, because the load starts within the write;
    // the path moves on to the pending file.
    EXPECT_EQ(value->GetString().GetLength(), 0);
    EXPECT_EQ(controller.GetPendingFile(), "abc");
    EXPECT_FALSE(LoadSuccess());
    EXPECT_EQ(Scripts(), (std::vector<std::u16string>{u"!\n"}));
    zh::App::RunIdle();
    // The path goes between double quotes, which keeps one with spaces together as a single
    // argument.
    EXPECT_EQ(Scripts(), (std::vector<std::u16string>{u"!\n", u"_-Open \"abc\" _Enter"}));
    // The host could not open it: still awaited.
    EXPECT_EQ(controller.GetPendingFile(), "abc");
    EXPECT_FALSE(LoadSuccess());
}

TEST_F(SystemController, TheOpenedDocumentEndsTheLoad) {
    // The host's open callbacks reach the document events once started.
    HevKrDocumentEventWatcher::Instance().Start();
    const std::string path = WriteDocument(folder / "door.zh3dm");
    controller.GetValue(HevKrWString(u"LoadFile"))->SetString(HevKrString(path.c_str()));
    // The idle call runs the open script, and the host's end-of-open event then sets
    // LoadPartSuccess and clears the pending file.
    zh::App::RunIdle();
    EXPECT_EQ(RhinoApp().ActiveDoc()->GetPathName().ToUtf8(), path);
    EXPECT_TRUE(LoadSuccess());
    EXPECT_EQ(controller.GetPendingFile(), "");
    // Another document opening later changes nothing.
    controller.GetValue(HevKrWString(u"LoadPartSuccess"))->SetBool(false);
    // No file is awaited any more, so this open, though it has the same path, must not count as a
    // finished load.
    zh::App::OpenDocumentFile(U16(path));
    EXPECT_FALSE(LoadSuccess());
}

TEST_F(SystemController, ModifiedDocumentIsAskedAboutBeforeAnOpen) {
    ModifiedDocumentAt("");
    // Cancel keeps the document, and no script is queued.
    user->answer = 2;
    controller.LoadFile("abc");
    EXPECT_EQ(user->questions, (std::vector<std::u16string>{u"Save the new document?"}));
    zh::App::RunIdle();
    EXPECT_TRUE(Scripts().empty());
    EXPECT_FALSE(LoadSuccess());
    // No gives up the changes, so this time the same call goes through to the open script.
    user->answer = 4;
    controller.LoadFile("abc");
    zh::App::RunIdle();
    EXPECT_EQ(Scripts(), (std::vector<std::u16string>{u"!\n", u"_-Open \"abc\" _Enter"}));
}

TEST_F(SystemController, OpenFromTheDialogAndEveryScriptCancelFirst) {
    controller.GetValue(HevKrWString(u"LoadFileFromDialog"))->SetBool(true);
    // The single byte E9 is not valid UTF-8, yet it arrives as U+00E9: RunScript takes such a byte
    // as the character with that code.
    controller.GetImplementation().RunScript("_Undo \xE9");
    // Each request brings its own cancel at once, while the scripts themselves follow on the idle
    // call in the order they were asked for.
    EXPECT_EQ(Scripts(), (std::vector<std::u16string>{u"!\n", u"!\n"}));
    zh::App::RunIdle();
    EXPECT_EQ(Scripts(), (std::vector<std::u16string>{u"!\n", u"!\n", u"_Open", u"_Undo \u00E9"}));
    controller.GetValue(HevKrWString(u"LoadFileFromDialog"))->SetBool(false);
}

// A path that would close the quotes of the open script is refused whole.
TEST_F(SystemController, APathThatWouldRunHostCommandsIsRefused) {
    ModifiedDocumentAt("");
    // With No as the answer, a question would let the changes go. The document still being
    // modified at the end shows that the refusal comes before any question.
    user->answer = 4;
    // The first path would give _-Open "...door.zh3dm" _Exit, with _Exit outside the quotes as a
    // command of its own. The other two would end the input line and put _Exit on the next one.
    const std::string paths[] = {(folder / "door.zh3dm\" _Exit").u8string(), "door\n_Exit", "door\r_Exit"};
    for (const std::string& path : paths) {
        controller.LoadFile(path);
        // The entry points that skip the save question, this one and LoadTestPart, must refuse the
        // path as well.
        controller.LoadFileDiscardingChanges(path);
        controller.GetValue(HevKrWString(u"LoadTestPart"))->SetString(HevKrString(path.c_str()));
    }
    // A NUL would end the script early: the command line would refuse it
    // after the controller had said the file opens.
    const std::string withNul("door\0_Exit", 10);
    controller.LoadFile(withNul);
    controller.LoadFileDiscardingChanges(withNul);
    // Asked directly, the implementation refuses the path too and reports it through its result.
    EXPECT_FALSE(controller.GetImplementation().OpenFile(withNul));
    zh::App::RunIdle();
    EXPECT_TRUE(user->questions.empty());
    EXPECT_TRUE(Scripts().empty());
    EXPECT_EQ(zh::QuitRequestCount(), 0);
    EXPECT_TRUE(RhinoApp().ActiveDoc()->IsModified());
    EXPECT_TRUE(Printed("double quote, a line break or a NUL character"));
}

TEST_F(SystemController, TestPartOpensFromThePartsFolderWithoutAsking) {
    fs::create_directories(folder / "parts");
    TestFilesOption()->SetString(HevKrString(folder.u8string().c_str()));
    // The document is modified on purpose: a test part discards the changes without a question,
    // and the flag is already cleared before the idle call.
    ModifiedDocumentAt("");
    controller.GetValue(HevKrWString(u"LoadTestPart"))->SetString(HevKrString("door.zh3dm"));
    EXPECT_EQ(controller.GetValue(HevKrWString(u"LoadTestPart"))->GetString().GetLength(), 0);
    EXPECT_TRUE(user->questions.empty());
    EXPECT_TRUE(folders.titles.empty());
    EXPECT_FALSE(RhinoApp().ActiveDoc()->IsModified());
    // The path is built from the option's folder, the subfolder "parts" and the given name.
    const std::string expected = (folder / "parts" / "door.zh3dm").u8string();
    EXPECT_EQ(controller.GetPendingFile(), expected);
    zh::App::RunIdle();
    EXPECT_EQ(Scripts(), (std::vector<std::u16string>{u"!\n", U16("_-Open \"" + expected + "\" _Enter")}));
}

TEST_F(SystemController, TestPartFolderWithoutPartsAsksForAnother) {
    const fs::path other = folder / "other";
    fs::create_directories(other / "parts");
    fs::create_directories(folder / "empty");
    // The option names a folder that does not exist, so each row reaches the chooser. What differs
    // is the answer: none, a folder without "parts", and one that has it.
    const struct {
        const char* label;
        std::string chosen;
        bool opens;
    } rows[] = {{"cancelled", "", false}, {"chosen without parts", (folder / "empty").u8string(), false},
                {"chosen with parts", other.u8string(), true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // Set again for each row, because a successful choice overwrites the option.
        TestFilesOption()->SetString(HevKrString((folder / "none").u8string().c_str()));
        zh::ClearScriptRecord();
        folders.titles.clear();
        folders.answer = row.chosen;
        controller.LoadTestPart("door.zh3dm");
        // A single title means that an unsuitable folder is not followed by a second question; the
        // load is given up instead.
        ASSERT_EQ(folders.titles, (std::vector<std::string>{"Open directory with test files"}));
        // The chosen folder is stored just when it contains "parts"; otherwise the option keeps
        // its old value.
        EXPECT_EQ(OptionText(TestFilesOption()), row.opens ? other.u8string() : (folder / "none").u8string());
        zh::App::RunIdle();
        if (row.opens) {
            // The last script is the open; the cancel comes before it.
            EXPECT_EQ(Scripts().back(), U16("_-Open \"" + (other / "parts" / "door.zh3dm").u8string() + "\" _Enter"));
        } else {
            EXPECT_TRUE(Scripts().empty());
        }
    }
}

// A status query that fails for another reason than absence is said on the
// command line and treated as a missing folder: the chooser is asked.
TEST_F(SystemController, AFailingStatusQueryIsReportedNotThrown) {
    // A link that points to itself cannot be resolved, so the status query ends in an error other
    // than "not found".
    fs::create_directory_symlink(folder / "loop", folder / "loop");
    TestFilesOption()->SetString(HevKrString((folder / "loop").u8string().c_str()));
    // The chooser answers with the same link, so the second check fails as well and no script may
    // follow.
    folders.answer = (folder / "loop").u8string();
    controller.GetValue(HevKrWString(u"LoadTestPart"))->SetString(HevKrString("door.zh3dm"));
    EXPECT_EQ(folders.titles.size(), 1u);
    EXPECT_TRUE(Printed("cannot be read"));
    zh::App::RunIdle();
    EXPECT_TRUE(Scripts().empty());
}

TEST_F(SystemController, WithoutAFileDialogNoFolderIsChosen) {
    SetFileDialogFactory(nullptr);
    TestFilesOption()->SetString(HevKrString((folder / "none").u8string().c_str()));
    // Without a factory the call returns false and prints a message, so a missing dialog is
    // handled like a folder that was not chosen.
    EXPECT_FALSE(controller.ChooseTestFilesDirectory());
    EXPECT_TRUE(Printed("file dialog is not available"));
}

}  // namespace
