/*
 * Builds the geometry and the operator calls that blend tests share. A surface description becomes
 * a twin pair of bodies, from which a side takes its support body, its rail and the edge chain
 * lying along that rail; two such sides make a pair. Points and normals for checking are evaluated
 * on the OCCT face of the twin, independently of the kernel body that the operator receives. A
 * setup record is translated into the operator's own codes and passed on through its setters
 * before the run, and the resulting body can be converted back into an OCCT shape.
 */
#include "operators/blend/tests/BlendTestSupport.h"

#include "framework/HevKrConfig.h"
#include "operators/base/tests/OperatorTestSupport.h"
#include "operators/base/tests/UtilityTestSupport.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFactory.h"

#include <BRep_Tool.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_Surface.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

namespace BlendTest {

namespace {

constexpr double kBlendSupportPi = 3.14159265358979323846;

// A one-face description over the whole domain of the surface.
OrvaneTestBreps::Description BlendSupportFace(const std::string& name, const OrvaneTestBreps::Surface& surface) {
    OrvaneTestBreps::Description d;
    d.name = name;
    OrvaneTestBreps::Face face;
    face.surface = surface;
    // The trimming loop runs between the first and last knots in both directions, so nothing of
    // the surface is cut away and its borders become the edges of the face.
    face.loops.push_back(OrvaneTestBreps::DomainLoop(surface.knotsU.front(), surface.knotsV.front(),
                                                     surface.knotsU.back(), surface.knotsV.back()));
    d.faces.push_back(face);
    return d;
}

// Builds the side: both forms, the support body, the edge nearest the rail's
// middle as the edge chain.
BlendSide BlendSupportSide(const std::string& name, const OrvaneTestBreps::Surface& surface,
                           const RailOnSurface& rail) {
    BlendSide side;
    // The twins and the rail have to be set before RailPoint is called further down, since it
    // evaluates the twin's face at the rail's parameters.
    side.twins = OrvaneTestBreps::Build(BlendSupportFace(name, surface));
    side.support = UtilityTest::BrepBody(*side.twins.brep);
    side.rail = rail;
    if (!side.support) {
        throw std::runtime_error("no support body for " + name);
    }
    const Point3 middle = RailPoint(side, 0.5);
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    side.support->GetEdges(edges);
    HevKrRefPtr<HevKrTopEdge> nearest;
    // Starting from the largest double lets the first edge found win; the strict comparison then
    // keeps the earlier of two edges at equal distance.
    double best = std::numeric_limits<double>::max();
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        if (!edge) {
            continue;
        }
        Krx3DPoint p;
        edge->GetMidPointAndTangent(p);
        // An edge is recognised by its midpoint alone, so a rail should run over a whole border of
        // the surface with its parameter middle at the edge's midpoint.
        const double d = std::hypot(p[0] - middle[0], p[1] - middle[1], p[2] - middle[2]);
        if (d < best) {
            best = d;
            nearest = edge;
        }
    }
    // The nearest edge is accepted just when its midpoint practically coincides with the rail's.
    // Otherwise the fixture stops with an exception, so that a test does not go on with a wrong
    // edge.
    if (!nearest || best > 1e-6) {
        throw std::runtime_error("no edge along the rail of " + name);
    }
    // The operator takes its edges as bodies, so the single edge is wrapped into one that serves
    // as the chain.
    side.edge = HevKrTopFactory::Instance()->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(nearest), 1);
    if (!side.edge) {
        throw std::runtime_error("no edge chain for " + name);
    }
    return side;
}

// A rational quadratic quarter ring (angle 0 to 90 degrees about the z
// axis) in U, linear in V between the two (radius, height) pairs.
OrvaneTestBreps::Surface BlendSupportQuarterRing(double r0, double z0, double r1, double z1) {
    // The three poles in U are (r, 0), (r, r) and (0, r), the corner of the square around the
    // quarter circle being the middle one. Equal radii give a cylinder wall, equal heights a flat
    // ring, and anything else a cone.
    OrvaneTestBreps::Surface s;
    s.degreeU = 2;
    s.degreeV = 1;
    s.countU = 3;
    s.countV = 2;
    s.knotsU = {0, 0, 0, 1, 1, 1};
    s.knotsV = {0, 0, 1, 1};
    // The middle weight is the cosine of half the 90 degree angle, which makes the arc an exact
    // circle. At u = 0.5, x is r (0.25 + 0.5 w) / (0.5 + 0.5 w) = 0.7071 r, the cosine of 45
    // degrees.
    const double w = std::sqrt(0.5);
    const double weights[3] = {1.0, w, 1.0};
    for (int i = 0; i < 3; ++i) {
        // V runs fastest in the pole list: the pole (i, j) is at i * countV + j, and the weights
        // follow the same order.
        for (int j = 0; j < 2; ++j) {
            const double r = j == 0 ? r0 : r1;
            const double z = j == 0 ? z0 : z1;
            const double x = i == 2 ? 0.0 : r;
            const double y = i == 0 ? 0.0 : r;
            s.poles.push_back({x, y, z});
            s.weights.push_back(weights[i]);
        }
    }
    return s;
}

// A single-span bicubic patch over x in [x0, x0 + 40], y in [0, 60] with the
// heights of its net.
OrvaneTestBreps::Surface BlendSupportBicubic(double x0, const double (&z)[4][4]) {
    OrvaneTestBreps::Surface s;
    s.degreeU = s.degreeV = 3;
    s.countU = s.countV = 4;
    s.knotsU = s.knotsV = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Evenly spaced poles make x and y linear in the parameters, x = x0 + 40 u and y = 60
            // v, so just the height is curved. The first index of z goes with U and the second
            // with V.
            s.poles.push_back({x0 + 40.0 * i / 3.0, 60.0 * j / 3.0, z[i][j]});
        }
    }
    return s;
}

// Gives a null handle when the twin has no face; otherwise the first face counts, which is the
// only one BlendSupportFace describes.
Handle(Geom_Surface) BlendSupportSurface(const BlendSide& side) {
    if (side.twins.faces.empty()) {
        return Handle(Geom_Surface)();
    }
    return BRep_Tool::Surface(side.twins.faces.front());
}

}  // namespace

std::array<double, 2> RailOnSurface::At(double t) const {
    // t runs from 0 to 1 over the rail, and from may be larger than to, which reverses it. With
    // alongV set, fixed = 1 and the range 0 to 1, t = 0.25 gives (u, v) = (1, 0.25).
    const double s = from + t * (to - from);
    return alongV ? std::array<double, 2>{{fixed, s}} : std::array<double, 2>{{s, fixed}};
}

BlendPair TiltedPlates(double angleDegrees) {
    // The second plate's cross direction keeps the length 40 at any angle; for 90 degrees it is
    // (0, 0, 40) up to rounding. The rails are the border U = 1 of the first plate and the border
    // U = 0 of the second, the two that face each other.
    const double a = angleDegrees * kBlendSupportPi / 180.0;
    BlendPair pair;
    pair.name = "TiltedPlates";
    pair.side1 = BlendSupportSide("Plate1", OrvaneTestBreps::Bilinear({-40, 0, 0}, {40, 0, 0}, {0, 60, 0}),
                                  RailOnSurface{true, 1.0, 0.0, 1.0});
    pair.side2 = BlendSupportSide(
        "Plate2", OrvaneTestBreps::Bilinear({20, 0, 0}, {40.0 * std::cos(a), 0, 40.0 * std::sin(a)}, {0, 60, 0}),
        RailOnSurface{true, 0.0, 0.0, 1.0});
    return pair;
}

BlendPair PlateAndCylinder() {
    BlendPair pair;
    pair.name = "PlateAndCylinder";
    // The ring runs from radius 90 (V = 0) in to 50 (V = 1): normal +z.
    pair.side1 = BlendSupportSide("Plate", BlendSupportQuarterRing(90.0, 0.0, 50.0, 0.0),
                                  RailOnSurface{false, 1.0, 0.0, 1.0});
    // The wall from z = 20 (V = 0) up: normal pointing away from the axis.
    pair.side2 = BlendSupportSide("Cylinder", BlendSupportQuarterRing(30.0, 20.0, 30.0, 60.0),
                                  RailOnSurface{false, 0.0, 0.0, 1.0});
    return pair;
}

BlendPair BicubicPatches() {
    // The rail of the first patch is its last row of heights, {0, 3, -1, 2}, at x = 0; that of the
    // second patch is its first row, {1, -2, 2, 0}, at x = 20. The gap is 20 wide in x, but its
    // height difference changes along the rails.
    const double z1[4][4] = {{3, -2, 4, 1}, {-1, 5, 0, 2}, {2, 1, 6, -2}, {0, 3, -1, 2}};
    const double z2[4][4] = {{1, -2, 2, 0}, {4, 0, 5, 3}, {-2, 6, 1, 4}, {2, -1, 3, 5}};
    BlendPair pair;
    pair.name = "BicubicPatches";
    pair.side1 = BlendSupportSide("Patch1", BlendSupportBicubic(-40.0, z1), RailOnSurface{true, 1.0, 0.0, 1.0});
    pair.side2 = BlendSupportSide("Patch2", BlendSupportBicubic(20.0, z2), RailOnSurface{true, 0.0, 0.0, 1.0});
    return pair;
}

OrvaneTestBreps::Surface SampledBicubic(const std::function<Point3(double, double)>& at, int count) {
    // The sampled values are used as poles, not as points to be interpolated. The surface meets
    // the function at the four corners and elsewhere just follows its shape, so expected values
    // should come from the built surface and not from the function.
    OrvaneTestBreps::Surface s;
    s.degreeU = s.degreeV = 3;
    s.countU = s.countV = count;
    // A clamped cubic with count poles has count - 3 spans, so count must be at least 4. For 6
    // poles the knots are 0, 0, 0, 0, 1/3, 2/3, 1, 1, 1, 1, ten in all, which is 6 + 3 + 1.
    const int spans = count - 3;
    s.knotsU = {0, 0, 0};
    for (int k = 0; k <= spans; ++k) {
        s.knotsU.push_back(static_cast<double>(k) / spans);
    }
    s.knotsU.insert(s.knotsU.end(), {1, 1, 1});
    s.knotsV = s.knotsU;
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            s.poles.push_back(at(static_cast<double>(i) / (count - 1), static_cast<double>(j) / (count - 1)));
        }
    }
    return s;
}

BlendPair FanPlates() {
    BlendPair pair;
    pair.name = "FanPlates";
    pair.side1 = BlendSupportSide("Plate1", OrvaneTestBreps::Bilinear({-40, 0, 0}, {40, 0, 0}, {0, 60, 0}),
                                  RailOnSurface{true, 1.0, 0.0, 1.0});
    // The second plate's V direction leans by 10 in x over 60 in y, so the two rails lie in one
    // plane but are not parallel.
    pair.side2 = BlendSupportSide("Plate2", OrvaneTestBreps::Bilinear({20, 0, 0}, {40, 0, 0}, {10, 60, 0}),
                                  RailOnSurface{true, 0.0, 0.0, 1.0});
    return pair;
}

BlendPair RoofAndDrop() {
    const double pi = kBlendSupportPi;
    BlendPair pair;
    pair.name = "RoofAndDrop";
    pair.side1 = BlendSupportSide("Roof",
                                  SampledBicubic(
                                      [pi](double u, double v) {
                                          // At v = 1 this gives (100 u, 40 + 6 s, 6 s), the rail.
                                          // The term with sin(pi v) vanishes at v = 0 and v = 1,
                                          // so it bows the inside of the roof without moving its
                                          // rail.
                                          const double s = std::sin(pi * u);
                                          return Point3{{100.0 * u, (40.0 + 6.0 * s) * v,
                                                         6.0 * v * s + 2.0 * std::sin(pi * v) * s}};
                                      },
                                      6),
                                  RailOnSurface{false, 1.0, 0.0, 1.0});
    pair.side2 = BlendSupportSide("Drop",
                                  SampledBicubic(
                                      [pi](double u, double v) {
                                          // At v = 0 this is (100 u, 60 + 6 s, 6 s - 12), the
                                          // roof's rail shifted by (0, 20, -12). The two curved
                                          // rails thus keep the same offset all along, while the
                                          // face falls away steeply, 30 down for 10 outwards.
                                          const double s = std::sin(pi * u);
                                          return Point3{{100.0 * u, 60.0 + 6.0 * s + 10.0 * v, 6.0 * s - 12.0 - 30.0 * v}};
                                      },
                                      6),
                                  RailOnSurface{false, 0.0, 0.0, 1.0});
    return pair;
}

BlendPair CurledPatches() {
    // The same heights as in BicubicPatches, so the first side is identical and the pairs differ
    // just in the rail row of the second.
    const double z1[4][4] = {{3, -2, 4, 1}, {-1, 5, 0, 2}, {2, 1, 6, -2}, {0, 3, -1, 2}};
    const double z2[4][4] = {{1, -2, 2, 0}, {4, 0, 5, 3}, {-2, 6, 1, 4}, {2, -1, 3, 5}};
    BlendPair pair;
    pair.name = "CurledPatches";
    pair.side1 = BlendSupportSide("Patch1", BlendSupportBicubic(-40.0, z1), RailOnSurface{true, 1.0, 0.0, 1.0});
    OrvaneTestBreps::Surface curled = BlendSupportBicubic(20.0, z2);
    // The rail's poles (column 0) wind about the line x = 20, z = 0 on the
    // circle of radius 5, a third of a turn from one pole to the next; the
    // rest of the net as it was.
    for (int j = 0; j < 4; ++j) {
        const double a = 2.0 * kBlendSupportPi * j / 3.0;
        // V runs fastest in the pole list, so the entries 0 to 3 are the poles at U = 0. For j = 1
        // the angle is 120 degrees and the pole about (17.5, 20, 4.33); j = 3 completes the turn
        // and has the x and z of j = 0 again. The y values 20 j match those the patch already had.
        curled.poles[j] = {{20.0 + 5.0 * std::cos(a), 20.0 * j, 5.0 * std::sin(a)}};
    }
    pair.side2 = BlendSupportSide("Curled", curled, RailOnSurface{true, 0.0, 0.0, 1.0});
    return pair;
}

std::vector<BlendPair> ThreePairs() {
    // The pairs are built anew on each call, so a test that changes one does not affect another.
    std::vector<BlendPair> pairs;
    pairs.push_back(TiltedPlates());
    pairs.push_back(PlateAndCylinder());
    pairs.push_back(BicubicPatches());
    return pairs;
}

Point3 RailPoint(const BlendSide& side, double t) {
    // The point comes from the OCCT twin, so the side needs its twins built and its rail set, but
    // not yet its support or edge.
    Handle(Geom_Surface) surface = BlendSupportSurface(side);
    const std::array<double, 2> uv = side.rail.At(t);
    const gp_Pnt p = surface->Value(uv[0], uv[1]);
    return {{p.X(), p.Y(), p.Z()}};
}

Point3 SupportNormal(const BlendSide& side, double t) {
    Handle(Geom_Surface) surface = BlendSupportSurface(side);
    const std::array<double, 2> uv = side.rail.At(t);
    // First derivatives are enough for a normal. Its direction is that of the U derivative crossed
    // with the V derivative, so swapping the parameters of a surface would flip it.
    GeomLProp_SLProps props(surface, uv[0], uv[1], 1, 1e-9);
    if (!props.IsNormalDefined()) {
        // A zero vector marks a point without a normal; it cannot be mistaken for a real result,
        // which has length one.
        return {{0.0, 0.0, 0.0}};
    }
    const gp_Dir n = props.Normal();
    return {{n.X(), n.Y(), n.Z()}};
}

Holder RailCurveBody(const BlendSide& side) {
    // The rail sampled densely and fitted as a polyline would change its
    // shape; the edge's own kernel curve keeps it.
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    HevKrRefPtr<HevKrTopBody> edgeBody(side.edge);
    edgeBody->GetEdges(edges);
    // An empty holder tells the caller that no curve could be had. Just the first edge is used,
    // which is enough for the chains of one edge made by BlendSupportSide.
    if (edges.empty() || !edges.front()) {
        return Holder();
    }
    HevKrRefPtr<KrxCurve> curve;
    edges.front()->GetKernelCurve(curve, true);
    if (!curve) {
        return Holder();
    }
    return Holder(UtilityTest::WireBody({curve}));
}

HevKrRefPtr<HevKrTopBlendOperator> MakeBlendOperator() {
    HevKrRefPtr<HevKrTopBlendOperator> blend;
    // The new operator comes back through the reference argument; it has no inputs or parameters
    // yet, which SetUpBlend supplies.
    CreateTopBlendOperator(HevKrMakeRef<HevKrConfig>(3, 10), blend);
    return blend;
}

void SetUpBlend(HevKrTopBlendOperator& blend, const Holder& edge1, const Holder& edge2, const Holder& support1,
                const Holder& support2, const Holder& boundary1, const Holder& boundary2, const BlendSetup& s) {
    blend.SetInputs(edge1, edge2, support1, support2, boundary1, boundary2, HevKrRefPtr<HevKrJournal>());
    // "Segmentation" 0 -> 0, 1 -> 1, 2 -> 1, 3 -> 4, 4 -> 2, 5 -> 3; the
    // tolerance switch for 0, 1 and 5.
    const int segmentationModes[6] = {0, 1, 1, 4, 2, 3};
    // Values outside 0 to 5 bypass the table and reach the operator unchanged, which also keeps
    // the index within the array.
    const int segmentationMode =
        s.segmentation >= 0 && s.segmentation <= 5 ? segmentationModes[s.segmentation] : s.segmentation;
    const bool segmentationSwitch = s.segmentation == 0 || s.segmentation == 1 || s.segmentation == 5;
    blend.SetApproximationParameters(s.order, s.orderMode, s.tolerance, s.smoothing, s.parametrisation, s.knotQuality,
                                     s.segmentTolerance, s.curvatureSegmentationTolerance, s.newNormalTolerance,
                                     s.parameterCorrection, s.optimiseBoundaryParameters, segmentationMode, s.bezier,
                                     segmentationSwitch, s.harmonise, true);
    blend.SetOvercrowning(s.overcrowningLength1, s.overcrowningLength2, s.overcrowningType);
    // A boundary marked useful gives 0 for both edges. Otherwise the edge's index is shifted by
    // one, so -1 becomes 0 and the first index, 0, becomes 1.
    const int b1e1 = s.boundary1Useful ? 0 : s.edge1Boundary + 1;
    const int b1e2 = s.boundary1Useful ? 0 : s.edge2Boundary + 1;
    const int b2e1 = s.boundary2Useful ? 0 : s.edge1Boundary2 + 1;
    const int b2e2 = s.boundary2Useful ? 0 : s.edge2Boundary2 + 1;
    // Positive modes move up by one, 1 to 2 and 2 to 3, while zero and negative ones stay. The
    // operator's mode 1 therefore cannot be selected through a setup.
    const int tensionMode = s.tensionMode > 0 ? s.tensionMode + 1 : s.tensionMode;
    // Bit 0 belongs to side 1 and bit 1 to side 2, and a bit survives just where that side's blend
    // mode is 2 or 3. For example, g2Alignment 3 with blend modes 2 and 0 leaves 1.
    int g2 = s.g2Alignment;
    if (s.blendMode1 != 2 && s.blendMode1 != 3) {
        g2 &= ~1;
    }
    if (s.blendMode2 != 2 && s.blendMode2 != 3) {
        g2 &= ~2;
    }
    // The first edge's two boundary indices are passed twice, shifted by one as b1e1 and b2e1 and
    // later unshifted. The simplification flag is passed negated.
    blend.SetBlendParameters(s.continuity1, s.continuity2, b1e1, b1e2, b2e1, b2e2, false, false, KrxMatPlane(),
                             KrxMatPlane(), tensionMode, s.blendMode1, s.blendMode2, g2, s.chordalAdjustment,
                             !s.simplification, 0, 0, s.edge1Boundary, s.edge1Boundary2, s.minimumCrossRadius,
                             s.couplingToleranceFactor, s.couplingMode, s.normalProblemTolerance,
                             s.initialAngleTolerance, s.clcMode, s.addOrderForBoundary, s.clcOvercrowningLength);
    blend.SetClosing(s.closingMode, s.closingParameter1, s.closingParameter2);
    blend.SetTrimSupports(s.trim1, s.trim2);
    // The inversion flags become signs here, -1 for inverted and 1 for as it is.
    blend.SetInversions(s.invert1 ? -1 : 1, s.invert2 ? -1 : 1, s.edgeInvert ? -1 : 1);
    blend.SetTensionFactors(s.tension[0], s.tension[1], s.tension[2], s.tension[3]);
    blend.SetCurvatureFactors(s.curvature[0], s.curvature[1], s.curvature[2], s.curvature[3]);
    blend.SetTimeMeasurement(s.timeMeasurement);
    blend.SetResultOrientation(s.resultOrientation, s.orientationReference);
    blend.SetEdgeExtension(s.extend1, s.extend2, s.extendPercent1, s.extendPercent2);
    blend.SetBoundaryOffsets(s.offsetMode1, s.offsetValue1, s.offsetMode2, s.offsetValue2, s.offsetWithTolerance);
    // The angles count just when the curvature tools are shown, clcMode is 0 and at least one
    // angle differs from zero. The values themselves are handed over in any case, so the flag
    // alone tells whether they apply.
    const bool anglesActive = s.showCurvatureTools && s.clcMode == 0 &&
                              (s.angles[0] != 0.0 || s.angles[1] != 0.0 || s.angles[2] != 0.0 || s.angles[3] != 0.0);
    blend.SetCrossAngles(anglesActive, s.angles[0], s.angles[1], s.angles[2], s.angles[3]);
}

// Takes edges and supports from the pair and leaves all translation to the overload above, so both
// ways of setting up give the same codes.
void SetUpBlend(HevKrTopBlendOperator& blend, const BlendPair& pair, const BlendSetup& setup, const Holder& boundary1,
                const Holder& boundary2) {
    SetUpBlend(blend, Holder(pair.side1.edge), Holder(pair.side2.edge), Holder(pair.side1.support),
               Holder(pair.side2.support), boundary1, boundary2, setup);
}

Holder RunBlend(HevKrTopBlendOperator& blend, int mode) {
    // The operator fills the holder passed to it, and the caller gets whatever is in it after the
    // run.
    Holder out;
    blend.Run(out, mode);
    return out;
}

bool BlendTwin(const HevKrTopObject* body, TopoDS_Shape& shape, std::string* why, double tolerance) {
    // The reason is optional, so it is written just when the caller gave a string; a failing
    // conversion below reports through the same pointer. The return value has to be checked before
    // the shape is used.
    const ON_Brep* brep = OperatorTest::BrepOf(body);
    if (brep == nullptr) {
        if (why != nullptr) {
            *why = "no brep";
        }
        return false;
    }
    return zh::ToShape(*brep, tolerance, shape, nullptr, why);
}

}  // namespace BlendTest
