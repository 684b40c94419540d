// What the blend's end-to-end runs share: the plates' layout, the start of a
// child (both models written, the plug-in loaded with parametric features and
// double-click editing, the bare blend kept, the supports opened) and the
// running blend command.
#pragma once

#include <unistd.h>

#include <QProcess>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "model/document/HevKrMessageFile.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/zh_input.h"
#include "testing/e2e/E2eRailStripes.h"
#include "testing/e2e/E2eRun.h"

namespace orvane_e2e {

// The plates: rail 1 is x = 0, z = 0 (Plate1's near edge), rail 2 x = 20,
// z = 0 (Plate2's), both along y over [0, 60].
inline constexpr double kBlnWidth = 60.0;
inline constexpr double kBlnGap = 20.0;
inline constexpr double kBlnMappingTolerance = 1e-3;
inline constexpr double kBlnSameBody = 1e-9;

inline std::filesystem::path BlnOutFolder()
{
    return std::filesystem::path(ORVANE_E2E_OUT_DIR) / "blend";
}

// Runs the model writer with the flag into the path.
inline bool BlnWrite(const char* flag, const std::filesystem::path& model, E2eReport& report)
{
    QProcess writer;
    writer.start(ORVANE_WRITE_DEMO, {flag, QString::fromStdString(model.string())});
    const bool finished = writer.waitForFinished(120000);
    report.Check(finished && writer.exitCode() == 0, std::string("the model writer failed on ") + flag + ": " +
                                                         QString::fromUtf8(writer.readAllStandardError()).toStdString());
    return finished && writer.exitCode() == 0;
}

// A child's start: a fresh folder as the current one, both models written
// there, the plug-in loaded with parametric features and double-click
// editing on; the blend model opened first and its blend kept (the body the
// bare operator made), then the supports opened. Answers the supports'
// document; null with the reason in the report.
inline CRhinoDoc* BlnStart(E2eToolsPlugIn& plugIn, E2eReport& report, std::unique_ptr<ON_Brep>* bareBlend)
{
    const std::filesystem::path work = std::filesystem::temp_directory_path() / ("orvane-e2e-blendrun-" + std::to_string(::getpid()));
    std::filesystem::remove_all(work);
    orvane_e2e::E2eRemoveAtFinish(work);
    std::filesystem::create_directories(work / "appdata");
    std::filesystem::create_directories(work / "shots");
    orvane_e2e::E2eKeepSettingsIn(work);
    ::unsetenv("ORVANE_LIGHT");
    std::filesystem::current_path(work);
    const std::filesystem::path supports = work / "blend-supports.zh3dm";
    const std::filesystem::path plates = work / "blend-plates.zh3dm";
    if (!BlnWrite("--blend-supports", supports, report) || !BlnWrite("--blend-plates", plates, report)) return nullptr;
    const zh::LoadedPlugIn& loaded = zh::LoadPlugIn(plugIn);
    report.Check(loaded.loaded, "the plug-in did not load: " + loaded.error);
    SetNlsFolder(HevKrWString((std::filesystem::path(ORVANE_E2E_RESOURCES) / "NlsFiles" / "english").u16string().c_str()));
    // The designer works with parametric features (the creation mode's
    // option, 2) and edits a feature by a double click on it.
    for (const char16_t* name : {u"HevKrFeatureCreationMode", u"CadSystemUiEnableEditFeatureDoubleClick"}) {
        const HevKrRefPtr<HevKrParUIValue> option =
            HevKrGlobalOptions::Instance() ? HevKrGlobalOptions::Instance()->GetOption(HevKrWString(name))
                                           : HevKrRefPtr<HevKrParUIValue>();
        report.Check(static_cast<bool>(option), "no option " + ON_wString(name).ToUtf8());
        if (!option) continue;
        if (name[0] == u'H') {
            option->SetInt(2);
        } else {
            option->SetBool(true);
        }
    }
    zh::DocumentFileReport opened;
    if (bareBlend) {
        CRhinoDoc* model = zh::App::OpenDocumentFile(plates.u16string(), &opened);
        const CRhinoObject* blend = model ? E2eNamedObject(*model, "Blend") : nullptr;
        const ON_Brep* brep = blend ? ON_Brep::Cast(blend->Geometry()) : nullptr;
        report.Check(brep != nullptr, "the blend model holds no blend");
        if (brep) bareBlend->reset(new ON_Brep(*brep));
    }
    CRhinoDoc* doc = zh::App::OpenDocumentFile(supports.u16string(), &opened);
    std::string messages;
    for (const std::string& m : opened.messages) messages += "\n  " + m;
    report.Check(doc != nullptr && opened.messages.empty(), "the supports did not open cleanly:" + messages);
    report.Check(!doc || E2eLiveObjects(*doc).size() == 2, "the supports' model does not hold two objects");
    zh::SetScreenshotFolder((work / "shots").string());
    return report.text.empty() ? doc : nullptr;
}

// The blend command an edit started, when one runs: the running command
// that makes blend features.
inline HevKrRefPtr<HevKrCommand> BlnRunningBlend()
{
    HevKrRefPtr<HevKrCommand> command;
    for (const HevKrWString& name : HevKrCommandStarter::Instance().GetRunningNames()) {
        HevKrRefPtr<HevKrCommand> running = HevKrCommandStarter::Instance().FindCommand(name);
        HevKrWString type;
        std::string key;
        if (running && running->GetFeatureTypeNames(type, key) && type == HevKrWString(u"HevKrXBlend")) command = running;
    }
    return command;
}

}  // namespace orvane_e2e
