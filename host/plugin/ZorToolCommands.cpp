/*
 * Offers the tool commands to the command starter as a table of makers, one per command name.
 * Registering builds no command: a maker, given a label and a dialog factory, builds a creator,
 * and the creator's Create builds the command object. The table is filled when the CommandStarter
 * startup service runs, so ZorInstallToolCommands has to be called before that step of the load.
 */
#include "host/plugin/ZorToolCommands.h"

#include <functional>
#include <memory>

#include "host/plugin/ZorStartupServices.h"
#include "host/plugin/ZorToolLauncher.h"
#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/dialogs/RynAnalysisManagerCmd.h"
#include "interaction/dialogs/RynBlendCmd.h"
#include "interaction/dialogs/RynBlendCrvCmd.h"
#include "interaction/dialogs/RynCPlanesCmd.h"
#include "interaction/dialogs/RynConnectCheckerCmd.h"
#include "interaction/dialogs/RynCurvatureCmd.h"
#include "interaction/dialogs/RynDeviationCmd.h"
#include "interaction/dialogs/RynExtrapolationCmd.h"
#include "interaction/dialogs/RynEDFCmd.h"
#include "interaction/dialogs/RynFlangeCmd.h"
#include "interaction/dialogs/RynFeatureManagerCmd.h"
#include "interaction/dialogs/RynFillCmd.h"
#include "interaction/dialogs/RynFilletCmd.h"
#include "interaction/dialogs/RynHighlightsCmd.h"
#include "interaction/dialogs/RynInflectionsCmd.h"
#include "interaction/dialogs/RynMaterialEditorCmd.h"
#include "interaction/dialogs/RynModelingCmdCmd.h"
#include "interaction/dialogs/RynProfileCmd.h"
#include "interaction/dialogs/RynReflectionsCmd.h"
#include "interaction/dialogs/RynSectionCmd.h"
#include "interaction/dialogs/RynSplitlinesCmd.h"
#include "interaction/dialogs/RynSymmetryCmd.h"
#include "interaction/dialogs/RynTopologyCmd.h"
#include "interaction/dialogs/RynTrimCmd.h"
#include "interaction/dialogs/RynTrimCrvCmd.h"
#include "interaction/dialogs/RynUntrimCmd.h"
#include "interaction/dialogs/RynOptionsCmd.h"
#include "interaction/dialogs/RynDisplayListsCmd.h"
#include "interaction/dialogs/RynViewsCmd.h"
#include "interaction/dialogs/RynRulerCmd.h"
#include "interaction/dialogs/RynJoinCmd.h"
#include "interaction/dialogs/RynDisassembleCmd.h"
#include "interaction/dialogs/RynCrvOffsetCmd.h"
#include "interaction/dialogs/RynProjectionCmd.h"
#include "interaction/dialogs/RynIntersectionCmd.h"
#include "interaction/dialogs/RynCreationCmd.h"
#include "interaction/dialogs/RynIntersectionPointCmd.h"
#include "interaction/dialogs/RynPlaneCreationCmd.h"
#include "interaction/dialogs/RynDistanceCmd.h"
#include "interaction/dialogs/RynBoundaryCmd.h"
#include "interaction/dialogs/RynOffsetCmd.h"
#include "interaction/dialogs/RynConvertCmd.h"
#include "interaction/dialogs/RynIsoCurveCmd.h"
#include "interaction/dialogs/RynFilletCurveCmd.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "interaction/dialogs/RynTransformationCmd.h"
#include "interaction/dialogs/RynMorphingCmd.h"

namespace {

// Makes the tool's command with the factory its host command handed on.
class ZorToolCreator : public HevKrCommandCreator {
public:
    using Make = std::function<HevKrRefPtr<HevKrCommand>(const std::shared_ptr<HevKrUiDlgFactory>&)>;
    // The name goes to the base class as a HevKrWString copy, while the factory and the make
    // function are taken by value and moved into the members.
    ZorToolCreator(const std::u16string& name, const HevKrWString& label,
                   std::shared_ptr<HevKrUiDlgFactory> factory, Make make)
        : HevKrCommandCreator(HevKrWString(name.c_str()), label), m_factory(std::move(factory)),
          m_make(std::move(make)) {}
    // Neither member is changed by a call, so calling Create again makes another command with the
    // same factory. Both makers below pass a real lambda as m_make, so it is not empty here.
    HevKrRefPtr<HevKrCommand> Create() override { return m_make(m_factory); }

private:
    // Shared ownership keeps the factory alive as long as this creator, even if another one is
    // installed for the command bodies in the meantime.
    std::shared_ptr<HevKrUiDlgFactory> m_factory;
    Make m_make;
};

// Command must be constructible from a shared pointer to the dialog factory; a class that is not
// fails to compile at its offer line below. RynRulerCmd is built without one and so has its own
// maker.
template <class Command>
ZorToolCreatorMaker MakerOf(const std::u16string& name) {
    // The name is captured by value: the parameter refers to a temporary string made from the
    // literal in the offer call, which is gone once that statement ends, while the maker can live
    // on. Label and factory come in only when the maker runs, so registering needs neither of
    // them.
    return [name](const HevKrWString& label, const std::shared_ptr<HevKrUiDlgFactory>& factory) {
        return std::unique_ptr<HevKrCommandCreator>(new ZorToolCreator(
            name, label, factory, [](const std::shared_ptr<HevKrUiDlgFactory>& f) {
                // The typed pointer from HevKrMakeRef is a temporary that lives until the return
                // value is built, so the command is still held while the base-class pointer takes
                // it over.
                return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<Command>(f).Get());
            }));
    };
}

// The ruler has no window, so its command takes no dialog factory.
ZorToolCreatorMaker RulerMaker() {
    // Nothing needs capturing, as the name is a literal in the body. The factory is still handed
    // to the creator, whose constructor asks for one, but the inner lambda ignores it.
    return [](const HevKrWString& label, const std::shared_ptr<HevKrUiDlgFactory>& factory) {
        return std::unique_ptr<HevKrCommandCreator>(
            new ZorToolCreator(u"Ruler", label, factory, [](const std::shared_ptr<HevKrUiDlgFactory>&) {
                return HevKrRefPtr<HevKrCommand>(HevKrMakeRef<RynRulerCmd>().Get());
            }));
    };
}

}  // namespace

// Answers the names that were accepted, in the order offered. If Blend were refused, the list
// would go from Highlights straight to BlendCrv.
std::vector<std::u16string> ZorRegisterToolCommands() {
    std::vector<std::u16string> offered;
    // Captures the list by reference, which is sound because the lambda does not leave this
    // function.
    const auto offer = [&offered](const std::u16string& name, ZorToolCreatorMaker maker) {
        if (RegisterToolCreator(name, std::move(maker))) {
            offered.push_back(name);
        }
    };
    // The name stands twice on each line: the first is the key it is registered under, the second
    // the name its creator carries. Change both together, since the compiler does not compare
    // them. Nor does it check the class against the name: any command class that takes a factory
    // would compile here.
    offer(u"Fillet", MakerOf<RynFilletCmd>(u"Fillet"));
    offer(u"EdgeFillet", MakerOf<RynEdgeFilletCmd>(u"EdgeFillet"));
    offer(u"Highlights", MakerOf<RynHighlightsCmd>(u"Highlights"));
    offer(u"Blend", MakerOf<RynBlendCmd>(u"Blend"));
    offer(u"BlendCrv", MakerOf<RynBlendCrvCmd>(u"BlendCrv"));
    offer(u"Flange", MakerOf<RynFlangeCmd>(u"Flange"));
    offer(u"Modeling", MakerOf<RynModelingCmdCmd>(u"Modeling"));
    offer(u"Matching", MakerOf<RynMatchingCmd>(u"Matching"));
    offer(u"Section", MakerOf<RynSectionCmd>(u"Section"));
    offer(u"DynSection", MakerOf<RynDynSectionCmd>(u"DynSection"));
    offer(u"Deviation", MakerOf<RynDeviationCmd>(u"Deviation"));
    offer(u"Curvature", MakerOf<RynCurvatureCmd>(u"Curvature"));
    offer(u"ConnectChecker", MakerOf<RynConnectCheckerCmd>(u"ConnectChecker"));
    offer(u"Topology", MakerOf<RynTopologyCmd>(u"Topology"));
    offer(u"Splitlines", MakerOf<RynSplitlinesCmd>(u"Splitlines"));
    offer(u"Inflections", MakerOf<RynInflectionsCmd>(u"Inflections"));
    offer(u"Trim", MakerOf<RynTrimCmd>(u"Trim"));
    offer(u"Reflections", MakerOf<RynReflectionsCmd>(u"Reflections"));
    offer(u"Extrapolation", MakerOf<RynExtrapolationCmd>(u"Extrapolation"));
    offer(u"Profile", MakerOf<RynProfileCmd>(u"Profile"));
    offer(u"ImportEDF", MakerOf<RynImportEDFCmd>(u"ImportEDF"));
    offer(u"ExportEDF", MakerOf<RynExportEDFCmd>(u"ExportEDF"));
    offer(u"Fill", MakerOf<RynFillCmd>(u"Fill"));
    offer(u"TrimCrv", MakerOf<RynTrimCrvCmd>(u"TrimCrv"));
    offer(u"Untrim", MakerOf<RynUntrimCmd>(u"Untrim"));
    offer(u"AnalysisManager", MakerOf<RynAnalysisManagerCmd>(u"AnalysisManager"));
    offer(u"Symmetry", MakerOf<RynSymmetryCmd>(u"Symmetry"));
    offer(u"Options", MakerOf<RynOptionsCmd>(u"Options"));
    offer(u"DisplayLists", MakerOf<RynDisplayListsCmd>(u"DisplayLists"));
    offer(u"Views", MakerOf<RynViewsCmd>(u"Views"));
    offer(u"MaterialEditor", MakerOf<RynMaterialEditorCmd>(u"MaterialEditor"));
    offer(u"CPlanes", MakerOf<RynCPlanesCmd>(u"CPlanes"));
    offer(u"FeatureManager", MakerOf<RynFeatureManagerCmd>(u"FeatureManager"));
    // The second copy of this name is the literal inside RulerMaker, so a rename has to be made
    // there too.
    offer(u"Ruler", RulerMaker());
    offer(u"Join", MakerOf<RynJoinCmd>(u"Join"));
    // The class name does not always mirror the command name: CurveJoin makes a RynJoinCurveCmd,
    // apart from the RynJoinCmd of Join.
    offer(u"CurveJoin", MakerOf<RynJoinCurveCmd>(u"CurveJoin"));
    offer(u"Disassemble", MakerOf<RynDisassembleCmd>(u"Disassemble"));
    offer(u"CrvOffset", MakerOf<RynCrvOffsetCmd>(u"CrvOffset"));
    offer(u"Projection", MakerOf<RynProjectionCmd>(u"Projection"));
    offer(u"Intersection", MakerOf<RynIntersectionCmd>(u"Intersection"));
    offer(u"SurfaceCreation", MakerOf<RynSurfaceCreationCmd>(u"SurfaceCreation"));
    offer(u"CurveCreation", MakerOf<RynCurveCreationCmd>(u"CurveCreation"));
    offer(u"CurveCreationCv", MakerOf<RynCurveCreationCvCmd>(u"CurveCreationCv"));
    offer(u"ArcCreation", MakerOf<RynArcCreationCmd>(u"ArcCreation"));
    offer(u"LineCreation", MakerOf<RynLineCreationCmd>(u"LineCreation"));
    offer(u"PointCreation", MakerOf<RynPointCreationCmd>(u"PointCreation"));
    offer(u"IntersectionPoint", MakerOf<RynIntersectionPointCmd>(u"IntersectionPoint"));
    offer(u"PlaneCreation", MakerOf<RynPlaneCreationCmd>(u"PlaneCreation"));
    offer(u"Distance", MakerOf<RynDistanceCmd>(u"Distance"));
    offer(u"Boundary", MakerOf<RynBoundaryCmd>(u"Boundary"));
    offer(u"Transformation", MakerOf<RynTransformationCmd>(u"Transformation"));
    offer(u"Morphing", MakerOf<RynMorphingCmd>(u"Morphing"));
    offer(u"Offset", MakerOf<RynOffsetCmd>(u"Offset"));
    offer(u"Convert", MakerOf<RynConvertCmd>(u"Convert"));
    offer(u"IsoCurve", MakerOf<RynIsoCurveCmd>(u"IsoCurve"));
    offer(u"FilletCurve", MakerOf<RynFilletCurveCmd>(u"FilletCurve"));
    return offered;
}

// Only stores the function under the service's name, replacing one installed there before; no tool
// is registered until RunStartupService is called with that name.
void ZorInstallToolCommands() {
    SetStartupService(ZorService::CommandStarter, [] {
        // The list of accepted names is dropped here, so a refused tool does not change the
        // answer: the step reports true once the registration has run through.
        ZorRegisterToolCommands();
        return true;
    });
}
