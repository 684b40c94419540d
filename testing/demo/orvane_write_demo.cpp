// orvane_write_demo [--post-on-floor | --strip-on-floor | --box-corner | --box-corner-rounded | --leaning-box | --leaning-back-box | --nearly-upright-back-box | --l-back-panel | --l-split | --hood-side |
// --construction | --adapter-plates | --blend-plates | --blend-plates-c0 | --blend-supports | --roof-drop |
// --roof-wall | --fill-holes |
// --flange-match | --flange-match-g0 | --analysis-patches | --flat-middle | --profile-sweep |
// --profile-sweep-unmatched | --rib | --flange | --adapter | --patches | --construction-features |
// --kernel-periphery | --periphery-ui | --labels | --hood-side-facing | --bump-plate | --sphere-octants |
// --post-halves-on-floor | --crossing-pipes | --crossing-pipes-seam-below | --cylinder-on-plane |
// --pipe-through-plane]
// <path>: writes a model that zorhost opens: the fillet
// model (post-on-floor.zh3dm, which scripts/run.sh opens) with
// --post-on-floor, a floor and a narrow strip no fillet ball can reach
// (strip-on-floor.zh3dm) with --strip-on-floor, a box's corner
// (box-corner.zh3dm) with --box-corner, the same with its upright edge
// rounded (box-corner-rounded.zh3dm) with --box-corner-rounded, a box leaning on a plate
// (leaning-box.zh3dm) with --leaning-box, the same box leaning back
// (leaning-back-box.zh3dm) with --leaning-back-box, leaning back 3 degrees only
// (nearly-upright-back-box.zh3dm) with --nearly-upright-back-box, the demo's L with a back panel
// (l-back-panel.zh3dm) with --l-back-panel, the same as a floor with its
// back panel and a wall of its own (l-split.zh3dm) with --l-split, a hood and
// a side crossing it, turned away (hood-side.zh3dm) with --hood-side, two plates and an adapter
// (adapter-plates.zh3dm) with --adapter-plates, two plates 30 degrees apart
// and the blend between them (blend-plates.zh3dm) with --blend-plates, the
// same with position only at the first plate with --blend-plates-c0, the
// two plates alone (blend-supports.zh3dm) with --blend-supports, a roof with
// a drop beyond its edge (roof-drop.zh3dm) with --roof-drop, the roof with a
// wall leaving its edge at a crease (roof-wall.zh3dm) with --roof-wall, two
// square holes framed by planes at 175 and at 90 degrees (fill-holes.zh3dm)
// with --fill-holes, a panel
// with its flange and a reference face with a patch matched to it with G2
// (flange-match.zh3dm) with --flange-match, the same with the patch matched
// in position only with --flange-match-g0, surfaces whose analyses are
// known in closed form (analysis-patches.zh3dm) with --analysis-patches, a
// bicubic with an exactly flat middle (flat-middle.zh3dm) with --flat-middle,
// profile sweeps along a spine between guides and a patch matched to its four
// neighbours (profile-sweep.zh3dm) with --profile-sweep, the same with the
// patch not matched with --profile-sweep-unmatched, a rib tapering along
// its length, two walls and a top (rib.zh3dm), with --rib, a plate and two
// lines for the flange and the blend curve (flange.zh3dm) with --flange, two
// planes with two fillet features and an adapter feature over them
// (adapter.zh3dm) with --adapter, two neighbouring bicubic patches, a panel
// with a round hole and curves for control-point modelling (patches.zh3dm)
// with --patches, the inputs of the profile, trim and extrapolation
// features (construction.zh3dm) with --construction, one stored feature of
// each other construction operator with its inputs, never built
// (construction-features.zh3dm) with --construction-features, a scanned
// mesh with a hole and a curve above it (kernel-periphery.zh3dm) with
// --kernel-periphery, the fillet model with a half surface ending on y = 0
// (periphery-ui.zh3dm) with --periphery-ui, the small models the views'
// labels are judged on (labels.zh3dm) with --labels, the hood with a side
// that faces it (hood-side-facing.zh3dm) with --hood-side-facing, a plate with a bump
// (bump-plate.zh3dm) with --bump-plate, the upper hemisphere as four octants meeting at
// the pole (sphere-octants.zh3dm) with --sphere-octants, two crossing pipes with the main
// pipe's seam through the fillet (crossing-pipes.zh3dm) with
// --crossing-pipes and away from it with --crossing-pipes-seam-below, shapes with a closed form for the
// tolerance macros (tolerance-projection.zh3dm, tolerance-offset.zh3dm) with
// --tolerance-projection and --tolerance-offset, a post on a floor each of
// two joined faces (post-halves-on-floor.zh3dm) with --post-halves-on-floor,
// a pipe through a plane at its axis height, its seam turned to 200 degrees
// (pipe-through-plane.zh3dm) with --pipe-through-plane,
// else the demo model (demo.zh3dm). Exit code 0 written, 1 not written, 2 bad arguments.
#include <cstdio>
#include <cstring>
#include <string>

#include "testing/demo/OrvaneAdapterModel.h"
#include "testing/demo/OrvaneAnalysisPatches.h"
#include "testing/demo/OrvaneConstructionFeaturesModel.h"
#include "testing/demo/OrvaneConstructionModel.h"
#include "testing/demo/OrvaneDemoModel.h"
#include "testing/demo/OrvaneFillHoles.h"
#include "testing/demo/OrvaneKernelPeripheryModel.h"
#include "testing/demo/OrvaneLabelModel.h"
#include "testing/demo/OrvaneParametricInputs.h"
#include "testing/demo/OrvanePeripheryUiModel.h"
#include "testing/demo/OrvanePipesModel.h"
#include "testing/demo/OrvaneProfileSweep.h"
#include "testing/demo/OrvaneRoofModels.h"
#include "testing/demo/OrvaneSplitPostModel.h"
#include "testing/demo/OrvaneToleranceModel.h"

int main(int argc, char** argv)
{
    struct Model {
        const char* flag;
        bool (*write)(const std::string&, std::string*);
    };
    const Model models[] = {{"--post-on-floor", orvane_demo::WritePostOnFloorModel},
                            {"--strip-on-floor", orvane_demo::WriteStripOnFloorModel},
                            {"--box-corner", orvane_demo::WriteBoxCornerModel},
                            {"--box-corner-rounded", orvane_demo::WriteBoxCornerRoundedModel},
                            {"--leaning-box", orvane_demo::WriteLeaningBoxModel},
                            {"--leaning-back-box", orvane_demo::WriteLeaningBackBoxModel},
                            {"--nearly-upright-back-box", orvane_demo::WriteNearlyUprightBackBoxModel},
                            {"--l-back-panel", orvane_demo::WriteLBackPanelModel},
                            {"--l-split", orvane_demo::WriteLSplitModel},
                            {"--hood-side", orvane_demo::WriteHoodSideModel},
                            {"--cylinder-on-plane", orvane_demo::WriteCylinderOnPlaneModel},
                            {"--adapter-plates", orvane_demo::WriteAdapterPlatesModel},
                            {"--blend-plates", orvane_demo::WriteBlendPlatesModel},
                            {"--blend-plates-c0", orvane_demo::WriteBlendPlatesPositionOnlyModel},
                            {"--blend-supports", orvane_demo::WriteBlendSupportsModel},
                            {"--roof-drop", orvane_demo::WriteRoofDropModel},
                            {"--roof-wall", orvane_demo::WriteRoofWallModel},
                            {"--fill-holes", orvane_demo::WriteFillHolesModel},
                            {"--flange-match", orvane_demo::WriteFlangeMatchModel},
                            {"--flange-match-g0", orvane_demo::WriteFlangeMatchPositionOnlyModel},
                            {"--analysis-patches", orvane_demo::WriteAnalysisPatchesModel},
                            {"--flat-middle", orvane_demo::WriteFlatMiddleModel},
                            {"--profile-sweep", orvane_demo::WriteProfileSweepModel},
                            {"--profile-sweep-unmatched", orvane_demo::WriteProfileSweepUnmatchedModel},
                            {"--rib", orvane_demo::WriteRibModel},
                            {"--flange", orvane_demo::WriteFlangeModel},
                            {"--adapter", orvane_demo::WriteAdapterModel},
                            {"--patches", orvane_demo::WritePatchesModel},
                            {"--construction", orvane_demo::WriteConstructionModel},
                            {"--construction-features", orvane_demo::WriteConstructionFeaturesModel},
                            {"--kernel-periphery", orvane_demo::WriteKernelPeripheryModel},
                            {"--periphery-ui", orvane_demo::WritePeripheryUiModel},
                            {"--labels", orvane_demo::WriteLabelModel},
                            {"--hood-side-facing", orvane_demo::WriteHoodAndSideModel},
                            {"--bump-plate", orvane_demo::WriteBumpPlateModel},
                            {"--sphere-octants", orvane_demo::WriteSphereOctantsModel},
                            {"--parametric-inputs", orvane_demo::WriteParametricInputsModel},
                            {"--tolerance-projection", orvane_demo::WriteToleranceProjectionModel},
                            {"--tolerance-offset", orvane_demo::WriteToleranceOffsetModel},
                            {"--post-halves-on-floor", orvane_demo::WriteSplitPostModel},
                            {"--crossing-pipes", orvane_demo::WriteCrossingPipesModel},
                            {"--crossing-pipes-seam-below", orvane_demo::WriteCrossingPipesSeamBelowModel},
                            {"--pipe-through-plane", orvane_demo::WritePipeThroughPlaneModel}};
    bool (*write)(const std::string&, std::string*) = orvane_demo::WriteDemoModel;
    int first = 1;
    for (const Model& m : models) {
        if (argc > 1 && std::strcmp(argv[1], m.flag) == 0) {
            write = m.write;
            first = 2;
        }
    }
    if (argc != first + 1 || argv[first][0] == '\0' || argv[first][0] == '-') {
        std::fprintf(stderr,
                     "usage: orvane_write_demo [--post-on-floor | --strip-on-floor | --box-corner | --box-corner-rounded | --leaning-box | --leaning-back-box | --nearly-upright-back-box | --l-back-panel | --l-split | --hood-side | "
                     "--adapter-plates | --blend-plates | --blend-plates-c0 | --blend-supports | --roof-drop | --roof-wall | --fill-holes | "
                     "--flange-match | "
                     "--flange-match-g0 | --analysis-patches | --flat-middle | --profile-sweep | --profile-sweep-unmatched | --rib | "
                     "--flange | --adapter | --patches | --construction | --construction-features | --kernel-periphery | --periphery-ui | --labels | --hood-side-facing | --bump-plate | --sphere-octants | "
                     "--parametric-inputs | --tolerance-projection | --tolerance-offset | --post-halves-on-floor | --crossing-pipes | "
                     "--crossing-pipes-seam-below | --cylinder-on-plane | --pipe-through-plane] "
                     "<path.zh3dm>\n");
        return 2;
    }
    const char* path = argv[first];
    std::string error;
    const bool written = write(path, &error);
    if (!written) {
        std::fprintf(stderr, "orvane_write_demo: %s: %s\n", path, error.c_str());
        return 1;
    }
    return 0;
}
