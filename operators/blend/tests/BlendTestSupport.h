// Shared material of the blend tests: three support pairs, each built twice
// from one description (stand-in B-reps for the operator, OpenCASCADE faces
// for independent measures), the edge chains along their rails, a lateral
// boundary curve, and the set-up of a blend operator through its setters in
// the order the blend feature calls them.
//
// The pairs (rails are the edges the blend runs along; the supports' normals
// point to the side the blend lies on):
// - TiltedPlates: the plate z = 0, x in [-40, 0], y in [0, 60] (rail x = 0)
//   and a plate rising away from x = 20 at 30 degrees over 40, y in [0, 60]
//   (rail x = 20, z = 0): the near edges run parallel 20 apart.
// - PlateAndCylinder: a quarter of the cylinder of radius 30 about the z
//   axis, z in [20, 60] (rail: the arc at z = 20), and the plate z = 0 over
//   the quarter ring between radii 50 and 90 (rail: the arc of radius 50).
// - RoofAndDrop: a roof (100u, (40 + 6 sin pi u) v, 6 v sin pi u + 2 sin pi v
//   sin pi u), rail v = 1, and a drop (100u, 60 + 6 sin pi u + 10 v,
//   6 sin pi u - 12 - 30 v), rail v = 0; both bicubic 6 x 6 on uniform knots,
//   control point (i, j) at the closed form at (i / 5, j / 5). Both rails end
//   at x = 0 and x = 100.
// - CurledPatches: BicubicPatches with the second rail's poles on a half
//   circle of radius 5 in the plane x = 20.
// - BicubicPatches: two single-span bicubic patches with waving nets, x in
//   [-40, 0] and [20, 60], y in [0, 60] (rails x = 0 and x = 20).
#pragma once

#include "operators/base/HevKrTopBlendOperator.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopBody.h"

#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace BlendTest {

using Holder = HevKrRefPtr<HevKrTopObject>;
using Point3 = std::array<double, 3>;

// Where a rail lies on its support's surface: the boundary U = fixed (alongV)
// or V = fixed, parameters of the surface's domain.
struct RailOnSurface {
    bool alongV = true;
    double fixed = 0.0;
    double from = 0.0, to = 1.0;
    // The surface parameters at the fraction t in [0, 1] along the rail.
    std::array<double, 2> At(double t) const;
};

struct BlendSide {
    OrvaneTestBreps::Twins twins;       // stand-in brep and OpenCASCADE face
    HevKrRefPtr<HevKrTopBody> support;  // a body over a copy of the brep
    HevKrRefPtr<HevKrTopBody> edge;     // the edge chain: the support's edge along the rail
    RailOnSurface rail;
};

struct BlendPair {
    std::string name;
    BlendSide side1, side2;
};

// Bodies go through the bound topology factory: build pairs inside a test
// (after the factory is fresh).
BlendPair TiltedPlates(double angleDegrees = 30.0);
BlendPair PlateAndCylinder();
BlendPair BicubicPatches();
std::vector<BlendPair> ThreePairs();
BlendPair RoofAndDrop();
// Two plates in z = 0 whose rails spread: x = 0 (y 0 to 60) and the line from
// (20, 0, 0) to (30, 60, 0).
BlendPair FanPlates();
BlendPair CurledPatches();
// A bicubic patch on uniform knots with count x count control points, point
// (i, j) at the closed form at (i / (count - 1), j / (count - 1)).
OrvaneTestBreps::Surface SampledBicubic(const std::function<Point3(double, double)>& at, int count);

// The rail point at t in [0, 1] and the support's unit normal there, on the
// OpenCASCADE face (GeomLProp_SLProps).
Point3 RailPoint(const BlendSide& side, double t);
Point3 SupportNormal(const BlendSide& side, double t);

// The two rails of a pair as free curve bodies (the fill feature's case:
// curves without supports); each is the support's edge curve.
Holder RailCurveBody(const BlendSide& side);


// The settings of a blend as the blend feature derives them from its
// parameters; the defaults are the feature's own.
struct BlendSetup {
    // SetApproximationParameters
    int order = 4;
    int orderMode = 0;
    double tolerance = 0.01;
    double smoothing = 0.001;
    int parametrisation = 4;
    int knotQuality = 0;
    double segmentTolerance = 0.1;
    double curvatureSegmentationTolerance = 0.6;
    double newNormalTolerance = 0.00872664626;  // 0.5 degrees
    int parameterCorrection = 1;
    int optimiseBoundaryParameters = 0;
    int segmentation = 0;  // the feature's "Segmentation" value
    int bezier = 0;
    bool harmonise = false;
    // SetOvercrowning
    double overcrowningLength1 = 0.0, overcrowningLength2 = 0.0;
    int overcrowningType = 0;
    // SetBlendParameters
    int continuity1 = 1, continuity2 = 1;
    // "Edge1Boundary", "Edge2Boundary", "Edge1Boundary2", "Edge2Boundary2"
    // as read; the feature passes 0 when the boundary is marked useful,
    // else the value plus 1.
    int edge1Boundary = 1, edge2Boundary = 1, edge1Boundary2 = 1, edge2Boundary2 = 1;
    bool boundary1Useful = false, boundary2Useful = false;
    int tensionMode = 0;  // "TensionMode" as read
    int blendMode1 = 1, blendMode2 = 1;
    int g2Alignment = 0;
    bool chordalAdjustment = false;
    bool simplification = false;
    double minimumCrossRadius = 0.0;
    double couplingToleranceFactor = 1.2;
    int couplingMode = 2;
    double normalProblemTolerance = 0.0872664626;
    double initialAngleTolerance = 0.001745329252;
    int clcMode = 0;
    int addOrderForBoundary = 0;
    double clcOvercrowningLength = 0.0;
    // SetClosing, SetTrimSupports, SetInversions
    int closingMode = -1;
    double closingParameter1 = 1.0, closingParameter2 = 1.0;
    int trim1 = 1, trim2 = 1;
    bool invert1 = false, invert2 = false, edgeInvert = false;
    // SetTensionFactors / SetCurvatureFactors: A1, E1, A2, E2 (the tension
    // factors are the radii of curve-line-curve sections)
    std::array<double, 4> tension{{1.0, 1.0, 1.0, 1.0}};
    std::array<double, 4> curvature{{1.0, 1.0, 1.0, 1.0}};
    bool timeMeasurement = false;
    // SetResultOrientation
    int resultOrientation = 0;
    Holder orientationReference;
    // SetEdgeExtension
    bool extend1 = false, extend2 = false;
    double extendPercent1 = 10.0, extendPercent2 = 10.0;
    // SetBoundaryOffsets
    int offsetMode1 = 0, offsetMode2 = 0;
    double offsetValue1 = 0.0, offsetValue2 = 0.0;
    bool offsetWithTolerance = false;
    // SetCrossAngles ("ShowCurvatureTools" set, radians)
    bool showCurvatureTools = false;
    std::array<double, 4> angles{{0.0, 0.0, 0.0, 0.0}};  // A1, A2, E1, E2
};

// A new operator from CreateTopBlendOperator.
HevKrRefPtr<HevKrTopBlendOperator> MakeBlendOperator();

// Sets the operator up in the blend feature's order: SetInputs,
// SetApproximationParameters, SetOvercrowning, SetBlendParameters,
// SetClosing, SetTrimSupports, SetInversions, SetTensionFactors,
// SetCurvatureFactors, SetTimeMeasurement, SetResultOrientation,
// SetEdgeExtension, SetBoundaryOffsets, SetCrossAngles.
void SetUpBlend(HevKrTopBlendOperator& blend, const Holder& edge1, const Holder& edge2, const Holder& support1,
                const Holder& support2, const Holder& boundary1, const Holder& boundary2, const BlendSetup& setup);
void SetUpBlend(HevKrTopBlendOperator& blend, const BlendPair& pair, const BlendSetup& setup,
                const Holder& boundary1 = Holder(), const Holder& boundary2 = Holder());

// Run with the feature's build mode 0; the result body or nothing.
Holder RunBlend(HevKrTopBlendOperator& blend, int mode = 0);

// The border's OpenCASCADE form of a body's brep; false (with the reason)
// when the body holds no brep or the conversion fails.
bool BlendTwin(const HevKrTopObject* body, TopoDS_Shape& shape, std::string* why = nullptr, double tolerance = 1e-6);

}  // namespace BlendTest
