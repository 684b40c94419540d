// The run of testing/macros/analyses.zhm in the headless host: the three
// models written into a fresh folder, the plug-in loaded, the analysis model
// opened and the macro played, with a hook after every item. The analyses'
// tests read what they check from the hook: the running analysis command's
// parameters while its dialog is open, the analysis manager's stored
// analyses after OK, the documents before and after the save.
#pragma once

#include <Geom_BSplineSurface.hxx>
#include <QProcess>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrAnalysisCommand.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "model/document/HevKrAnalysisManager.h"
#include "model/features/HevKrAnalysisDefinition.h"
#include "model/document/HevKrFeatureInfo.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/ui/zh_macro.h"
#include "testing/OrvaneOcctTwins.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "testing/e2e/E2eRun.h"

namespace orvane_e2e {

// The models of the run, written by the model writer with its flags.
inline const std::vector<std::pair<const char*, const char*>>& E2eAnalysesModels()
{
    static const std::vector<std::pair<const char*, const char*>> models = {
        {"analysis-patches.zh3dm", "--analysis-patches"},
        {"post-on-floor.zh3dm", "--post-on-floor"},
        {"flat-middle.zh3dm", "--flat-middle"},
        {"hood-side-facing.zh3dm", "--hood-side-facing"},
        {"bump-plate.zh3dm", "--bump-plate"},
        {"sphere-octants.zh3dm", "--sphere-octants"},
    };
    return models;
}

// The child's start: the fresh folder <temp>/<name><pid> (the current
// folder from then on, so the macro's relative paths land there) with the
// three models, the plug-in loaded and analysis-patches.zh3dm opened. The
// designer works with parametric features, as zorhost's runs write it in
// the global options (the fillet of the run's fourth part is one object
// of the floor, the fillet and the post then).
inline CRhinoDoc* E2eAnalysesStart(ZorPlugIn& plugIn, E2eReport& report, const std::string& name)
{
    const std::filesystem::path work = E2eFreshFolder(name);
    for (const auto& model : E2eAnalysesModels()) {
        QProcess writer;
        writer.start(ORVANE_WRITE_DEMO, {model.second, QString::fromStdString((work / model.first).string())});
        const bool finished = writer.waitForFinished(120000);
        report.Check(finished && writer.exitCode() == 0,
                     std::string("the model writer failed on ") + model.first + ": " +
                         QString::fromUtf8(writer.readAllStandardError()).toStdString());
    }
    if (!report.text.empty()) return nullptr;
    std::filesystem::current_path(work);
    E2eLoadPlugIn(plugIn, report);
    const HevKrRefPtr<HevKrParUIValue> creationMode =
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"));
    report.Check(static_cast<bool>(creationMode), "no feature creation mode option");
    if (creationMode) creationMode->SetInt(2);
    return E2eOpenModel(work / "analysis-patches.zh3dm", work, report);
}

// Plays the macro; `after` sees each item's text (as the macro writes it)
// and the document active after it. Answers whether nothing was logged.
inline bool E2ePlayAnalyses(const std::function<void(const std::string& item, CRhinoDoc* doc)>& after)
{
    return E2ePlay(E2eReadFile(ORVANE_E2E_ANALYSES_MACRO), "analyses.zhm", [&](const zh::InputItem& item) {
        if (after) after(zh::WriteMacroItem(item), RhinoApp().ActiveDoc());
    });
}

// The running analysis command (the last started); null when none runs.
inline HevKrAnalysisCommand* E2eRunningAnalysis()
{
    HevKrAnalysisCommand* found = nullptr;
    for (const HevKrWString& name : HevKrCommandStarter::Instance().GetRunningNames()) {
        HevKrRefPtr<HevKrCommand> running = HevKrCommandStarter::Instance().FindCommand(name);
        if (auto* analysis = dynamic_cast<HevKrAnalysisCommand*>(running.Get())) found = analysis;
    }
    return found;
}

// The stored analysis of the name; null when the manager holds none.
inline HevKrAnalysisDefinition* E2eStoredAnalysis(const HevKrWString& name)
{
    for (const HevKrRefPtr<HevKrAnalysisDefinition>& definition : HevKrAnalysisManager::Instance().GetAnalyses()) {
        if (definition && definition->GetName() == name) return definition.Get();
    }
    return nullptr;
}

// The OpenCASCADE twin of the named one-face object's surface; null when
// the object has no surface.
inline Handle(Geom_BSplineSurface) E2eSurfaceTwinOf(const CRhinoDoc& doc, const char* name)
{
    const CRhinoObject* object = nullptr;
    for (const CRhinoObject* o : E2eLiveObjects(doc)) {
        if (o->Attributes().Name().ToUtf8() == name) object = o;
    }
    HevKrRefPtr<HevKrFeatureInfo> info = object ? HevKrFeatureInfo::FromObject(object) : HevKrRefPtr<HevKrFeatureInfo>();
    HevKrRefPtr<HevKrTopObject> top;
    if (!info || !info->MakeTopObject(top)) return Handle(Geom_BSplineSurface)();
    auto* body = dynamic_cast<HevKrTopBody*>(top.Get());
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (body) body->GetFaces(faces);
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (faces.size() != 1 || !faces.front() || !faces.front()->GetSurface(surface, true) || !surface) {
        return Handle(Geom_BSplineSurface)();
    }
    return OrvaneOcctTwins::SurfaceTwin(*surface);
}

}  // namespace orvane_e2e
