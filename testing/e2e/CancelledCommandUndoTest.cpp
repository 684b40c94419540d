// Undo and Redo after a cancelled fillet command and a cancelled
// intersection (a construction command), played headless on the demo model
// post-on-floor.zh3dm (objects "Floor" and "Post"): they move only
// between the models the designer had (the model before the command and,
// after a dialog Apply, the model as applied: the result with the inputs as
// the command showed them, the fillet's supports hidden as OK would leave
// them), each step changes something, and no step shows a result beside
// supports it hid. The models are compared by the live objects' run-time
// serials, ids, names and visibility. Each case is a child process (the
// plug-in loads once per process).
#include <gtest/gtest.h>

#include <unistd.h>

#include <QProcess>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "host/plugin/ZorPlugIn.h"
#include "host/plugin/ZorQtServices.h"
#include "host/plugin/ZorToolCommands.h"
#include "model/document/HevKrMessageFile.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"
#include "platform/host/ui/zh_input.h"
#include "testing/e2e/E2eRun.h"

namespace {

namespace fs = std::filesystem;

class UndoPlugIn : public ZorPlugIn {
public:
    int OnLoadPlugIn() override
    {
        ZorInstallQtServices();
        ZorInstallToolCommands();
        return ZorPlugIn::OnLoadPlugIn();
    }
};

// One live object as the designer sees it.
struct Seen {
    unsigned int serial = 0;
    std::string id;
    std::string name;
    bool shown = false;
    bool operator==(const Seen& o) const
    {
        return serial == o.serial && id == o.id && name == o.name && shown == o.shown;
    }
};

using Model = std::vector<Seen>;

Model Look()
{
    Model out;
    const CRhinoDoc* doc = RhinoApp().ActiveDoc();
    if (!doc) return out;
    for (const CRhinoObject* o : doc->ObjectTable()) {
        if (o->IsDeleted()) continue;
        char id[64];
        ON_UuidToString(o->ModelObjectId(), id);
        out.push_back(Seen{o->RuntimeSerialNumber(), id, o->Attributes().Name().ToUtf8(), !o->IsHidden()});
    }
    return out;
}

std::string Text(const Model& model)
{
    std::string out;
    for (const Seen& s : model) {
        out += " " + s.name + "#" + std::to_string(s.serial) + (s.shown ? "" : "(hidden)");
    }
    return out.empty() ? " (nothing)" : out;
}

using Report = orvane_e2e::E2eReport;
using orvane_e2e::E2eFinish;

// Plays the macro at top level as the host's macro runner does, calling the
// hook after each item.
void Play(const std::string& text, const std::function<void(const zh::InputItem&)>& after = nullptr)
{
    orvane_e2e::E2ePlay(text, "undo.zhm", after);
}

CRhinoDoc* Start(UndoPlugIn& plugIn, Report& report, int creationMode = 2)
{
    const fs::path work = fs::temp_directory_path() / ("orvane-undo-" + std::to_string(::getpid()));
    fs::remove_all(work);
    orvane_e2e::E2eRemoveAtFinish(work);
    fs::create_directories(work / "appdata");
    orvane_e2e::E2eKeepSettingsIn(work);
    fs::current_path(work);
    const fs::path model = work / "post-on-floor.zh3dm";
    QProcess writer;
    writer.start(ORVANE_WRITE_DEMO, {"--post-on-floor", QString::fromStdString(model.string())});
    report.Check(writer.waitForFinished(60000) && writer.exitCode() == 0, "the model writer failed");
    const zh::LoadedPlugIn& loaded = zh::LoadPlugIn(plugIn);
    report.Check(loaded.loaded, "the plug-in did not load: " + loaded.error);
    SetNlsFolder(HevKrWString((fs::path(ORVANE_E2E_RESOURCES) / "NlsFiles" / "english").u16string().c_str()));
    // The designer works with parametric features (the creation mode's
    // option 2), as the demo does.
    if (HevKrGlobalOptions::Instance()) {
        if (HevKrRefPtr<HevKrParUIValue> mode =
                HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"))) {
            mode->SetInt(creationMode);
        }
    }
    CRhinoDoc* doc = zh::App::OpenDocumentFile(model.u16string(), nullptr);
    report.Check(doc != nullptr, "the demo model did not open");
    return report.text.empty() ? doc : nullptr;
}

const char* const kPicks =
    "!ZorFillet\npick Floor face 0 at 40,0,0\nenter\npick Post face 0 at 20,0,30\nenter\nset Radius=5\n";
// The intersection curve of the floor and the post (picking the second
// surface ends the selection).
const char* const kIntersectionPicks = "!ZorIntersection\npick Floor\nenter\npick Post\n";

// The command started with its picks, built, optionally applied (and
// changed and previewed after), then cancelled by the given line; then Undo
// and Redo, each step checked against the models the designer had.
[[noreturn]] void CancelChild(const char* picks, bool apply, bool previewAfter, const std::string& cancel,
                              int creationMode)
{
    Report report;
    UndoPlugIn plugIn;
    CRhinoDoc* doc = Start(plugIn, report, creationMode);
    if (!doc) E2eFinish(report);
    const Model before = Look();
    const int stepsBefore = doc->UndoRecordCount();
    report.Check(before.size() == 2, "the demo model holds" + Text(before));

    std::string macro = picks;
    if (apply) macro += "dialog Apply\n";
    if (previewAfter) macro += "set Radius=7\ndialog Preview\n";
    macro += cancel + "\n";
    // The model as applied: what the document holds once the Apply is done,
    // as the designer sees it.
    Model applied;
    Model preview;
    Play(macro, [&](const zh::InputItem& item) {
        if (item.kind == zh::InputKind::Dialog && item.name == "Apply") applied = Look();
        if (item.kind == zh::InputKind::Dialog && item.name == "Preview") preview = Look();
    });
    if (apply) report.Check(applied.size() == 3, "the Apply left" + Text(applied));
    if (previewAfter) {
        report.Check(preview.size() == 3 && !(preview[2] == applied[2]),
                     "the preview after the Apply made no new result:" + Text(preview));
    }
    // Cancelled, the command leaves the model it found.
    const Model ended = Look();
    report.Check(ended == before, "the cancel left" + Text(ended) + " instead of" + Text(before));

    const int expected = apply ? 2 : 0;
    report.Check(doc->UndoRecordCount() == stepsBefore + expected,
                 "the cancelled command left " + std::to_string(doc->UndoRecordCount() - stepsBefore) +
                     " undo steps, not " + std::to_string(expected));
    // Undo three times and Redo three times: the states the designer may
    // meet, in order, with no step that changes nothing.
    const std::vector<std::pair<const char*, Model>> walk =
        apply ? std::vector<std::pair<const char*, Model>>{{"!_Undo", applied}, {"!_Undo", before},
                                                            {"!_Undo", before},  {"!_Redo", applied},
                                                            {"!_Redo", before},  {"!_Redo", before}}
              : std::vector<std::pair<const char*, Model>>{{"!_Undo", before}, {"!_Redo", before}};
    int n = 0;
    for (const auto& [step, want] : walk) {
        Play(std::string(step) + "\n");
        const Model now = Look();
        report.Check(now == want, "after step " + std::to_string(++n) + " (" + step + ") the model is" + Text(now) +
                                      ", not" + Text(want));
    }
    E2eFinish(report);
}

struct CancelCase {
    const char* label;
    const char* picks;
    bool apply;
    bool previewAfter;
    const char* cancel;
    int creationMode;
};

class CancelledCommandUndo : public ::testing::TestWithParam<CancelCase> {};

TEST_P(CancelledCommandUndo, MovesOnlyBetweenTheModelsTheDesignerHad)
{
    const CancelCase& c = GetParam();
    EXPECT_EXIT(CancelChild(c.picks, c.apply, c.previewAfter, c.cancel, c.creationMode),
                ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CancelledCommandUndo,
    ::testing::Values(CancelCase{"Cancel", kPicks, false, false, "dialog Cancel", 2},
                      CancelCase{"Bang", kPicks, false, false, "!", 2},
                      CancelCase{"ApplyCancel", kPicks, true, false, "dialog Cancel", 2},
                      CancelCase{"ApplyBang", kPicks, true, false, "!", 2},
                      CancelCase{"ApplyPreviewCancel", kPicks, true, true, "dialog Cancel", 2},
                      CancelCase{"PlainCancel", kPicks, false, false, "dialog Cancel", 0},
                      CancelCase{"PlainApplyCancel", kPicks, true, false, "dialog Cancel", 0},
                      CancelCase{"IntersectionApplyCancel", kIntersectionPicks, true, false, "dialog Cancel", 2},
                      CancelCase{"IntersectionApplyBang", kIntersectionPicks, true, false, "!", 2},
                      CancelCase{"PlainIntersectionApplyCancel", kIntersectionPicks, true, false, "dialog Cancel",
                                 0}),
                         [](const ::testing::TestParamInfo<CancelCase>& info) { return info.param.label; });

// OK after an Apply stays one undo step: Undo takes the whole command back,
// Redo brings the fillet it left.
[[noreturn]] void ApplyOkChild()
{
    Report report;
    UndoPlugIn plugIn;
    CRhinoDoc* doc = Start(plugIn, report);
    if (!doc) E2eFinish(report);
    const Model before = Look();
    const int stepsBefore = doc->UndoRecordCount();
    Play(std::string(kPicks) + "dialog Apply\ndialog OK\n");
    const Model after = Look();
    report.Check(after.size() == 3, "OK left" + Text(after));
    report.Check(doc->UndoRecordCount() == stepsBefore + 1,
                 "OK after an Apply left " + std::to_string(doc->UndoRecordCount() - stepsBefore) + " undo steps");
    Play("!_Undo\n");
    report.Check(Look() == before, "the undo left" + Text(Look()));
    Play("!_Redo\n");
    report.Check(Look() == after, "the redo left" + Text(Look()) + " instead of" + Text(after));
    E2eFinish(report);
}

TEST(CancelledCommandUndoOk, OkAfterAnApplyStaysOneStep)
{
    EXPECT_EXIT(ApplyOkChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
