#include "testing/demo/OrvaneProfileSweep.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/profile/HevKrProfileTopOperator320.h"
#include "operators/surfaces/HevKr4SideMatchOperator.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "testing/OrvaneMatchGrid.h"
#include "testing/demo/OrvaneDemoModel.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"

namespace orvane_demo {

namespace {

using S = ProfileSweepLayout;

bool SweepFail(std::string* error, const std::string& what)
{
    if (error) *error = what;
    return false;
}

// The support: a bicubic Bezier sheet whose rows fan out along x and which
// falls away from its middle line y = 0.
HevKrRefPtr<KrxNurbsDiPar> SweepSupport()
{
    auto s = HevKrMakeRef<KrxNurbsDiPar>(DemoClampedKnots(4, 1, 1), DemoClampedKnots(4, 1, 1), 3, false);
    for (int i = 0; i < 4; ++i) {
        const double x = S::kSupportLength * i / 3.0;
        const double half = S::kSupportHalfWidth * (1.0 + S::kSupportFan * x / S::kSupportLength);
        for (int j = 0; j < 4; ++j) {
            const double y = half * (-1.0 + 2.0 * j / 3.0);
            const double c = x - 0.5 * S::kSupportLength;
            s->SetControlPoint(i, j, Krx3DPoint(x, y, -0.006 * y * y + 0.0005 * c * c));
        }
    }
    return s;
}

// The spine: a cubic of kSpineSpans intervals along x at y = 0 over the
// support, its inner knots double (tangent-continuous joints that cut the
// sweep into one segment per interval), gently waving in height.
HevKrRefPtr<KrxNurbsMonoForm> SweepSpine()
{
    const int count = 4 + 2 * (S::kSpineSpans - 1);
    std::vector<Krx3DPoint> points;
    for (int i = 0; i < count; ++i) {
        const double x = S::kSupportLength * i / (count - 1);
        points.emplace_back(x, 0.0, S::kSpineHeight + 1.0 * std::sin(0.8 * i));
    }
    return DemoCurveThrough(DemoClampedKnots(4, S::kSpineSpans, 2), points);
}

// The arch from a to b (in the plane x = a.x) rising kArchHeight above its
// chord at the middle: a cubic Bezier curve.
HevKrRefPtr<KrxNurbsMonoForm> SweepArch(const Krx3DPoint& a, const Krx3DPoint& b)
{
    const Krx3DVector up(0.0, 0.0, S::kArchHeight * 4.0 / 3.0);
    return DemoCurveThrough(DemoClampedKnots(4, 1, 1), {a, a + up, b + up, b});
}

Krx3DPoint SweepPointOf(const KrxCurve& curve, bool atEnd)
{
    double p[3] = {0.0, 0.0, 0.0};
    const auto* form = dynamic_cast<const KrxNurbsMonoForm*>(&curve);
    if (form) form->EvaluateFormRaw(atEnd ? form->GetEndParameter() : form->GetStartParameter(), false, 0, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// The spine as the profile feature receives a chain of curves: a wire of its
// intervals, one edge each (the sweep makes one segment per edge).
HevKrRefPtr<HevKrTopObject> SweepSpineWire(const KrxNurbsMonoForm& spine)
{
    std::vector<HevKrRefPtr<KrxCurve>> pieces;
    auto rest = HevKrMakeRef<KrxNurbsMonoForm>(spine);
    for (int k = S::kSpineSpans - 1; k >= 1; --k) {
        KrxNurbsMonoForm* tail = nullptr;
        if (rest->SplitRaw(static_cast<double>(k), false, &tail) == 0 || tail == nullptr) return nullptr;
        pieces.insert(pieces.begin(), HevKrRefPtr<KrxCurve>::Adopt(tail));
    }
    pieces.insert(pieces.begin(), HevKrRefPtr<KrxCurve>(rest));
    auto wire = HevKrMakeRef<KrxWire>(pieces);
    return HevKrRefPtr<HevKrTopObject>(GetBoundTopFactory(nullptr)->CreateBodyFromWire(nullptr, wire, false, 0.02, 0.001));
}

HevKrRefPtr<HevKrTopObject> SweepCurveBody(const HevKrRefPtr<KrxNurbsMonoForm>& curve)
{
    return HevKrRefPtr<HevKrTopObject>(
        GetBoundTopFactory(nullptr)->CreateBodyFromCurve(nullptr, HevKrRefPtr<KrxCurve>(curve), false));
}

HevKrRefPtr<HevKrTopBody> SweepSurfaceBody(const HevKrRefPtr<KrxNurbsDiPar>& surface)
{
    return GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, surface, 1);
}

const ON_Brep* SweepBrepOf(const HevKrTopObject* object)
{
    const auto* body = dynamic_cast<const HevKrTopBody*>(object);
    const HevKrTopBodyImpl* impl = body ? body->GetBodyImpl() : nullptr;
    return impl ? impl->GetBrep().object : nullptr;
}

struct SweepInputs {
    HevKrRefPtr<HevKrTopObject> spine, profile, guide, guideSupport, guide2;
    int guideContinuity = 0;
    bool guideScaling = false;
};

// A fresh profile operator filled as the profile feature fills it with its
// defaults (the profile where it stands, the frame along the spine's
// tangent with z as its weak direction, order 6, tolerance 0.005), run
// once and again when the run asks for it; the result's brep.
bool SweepRun(const SweepInputs& in, ON_Brep& out, std::string* error)
{
    HevKrRefPtr<HevKrProfileTopOperator> made;
    CreateProfileTopOperator(made, HevKrMakeRef<HevKrConfig>(1, 1).Get());
    HevKrRefPtr<HevKrProfileTopOperator320> op(made);
    if (!op) return SweepFail(error, "no profile operator");
    op->SetInputs(in.spine.Get(), nullptr, in.profile.Get(), nullptr, nullptr);
    op->SetGuides(in.guide.Get(), in.guideSupport.Get(), in.guide2.Get(), nullptr, false);
    op->SetProfileSupports(nullptr, nullptr);
    op->SetGuideContinuities(in.guideContinuity, 0);
    op->SetEndConditions(0, 0, false, false);
    op->SetGuideScaling(in.guideScaling, 1);
    op->SetPlanes(4, 1, 2, 2, 0, 1, false, KrxMatPlane(), KrxMatPlane(), 0.0, 0.0, 0, 0);
    op->SetSpineSmoothing(false, false, 0.0, true, false, 2, 0);
    op->SetOrders(6, 6, 0, 0, true, false);
    op->SetTolerances(0.005, 0.5, 0.00872664626, 0.000174532925, 0.5, true, false, false);
    op->SetParameterCorrection(true);
    op->SetTestOutput(false);
    HevKrRefPtr<HevKrTopObject> result;
    op->Run(result);
    if (op->rerunRequested) op->Run(result);
    const ON_Brep* brep = SweepBrepOf(result.Get());
    if (brep == nullptr) {
        return SweepFail(error, "the profile operator made no sweep (error " + std::to_string(op->errorCode) +
                                    ", warning " + std::to_string(op->warningCode) + ")");
    }
    out = *brep;
    return true;
}

bool SweepAddBrep(CRhinoDoc& doc, ON_Brep brep, const ON_3dVector& offset, ON_3dmObjectAttributes& attrs,
                  const ON_wString& name, std::string* error)
{
    if (!offset.IsZero()) brep.Transform(ON_Xform::TranslationTransformation(offset));
    attrs.SetName(name, true);
    if (!doc.AddBrepObject(brep, &attrs)) return SweepFail(error, "an object was refused");
    return true;
}

bool SweepSurfaceBrep(const HevKrRefPtr<KrxNurbsDiPar>& surface, ON_Brep& brep)
{
    HevKrRefPtr<HevKrTopBody> body = SweepSurfaceBody(surface);
    const ON_Brep* b = SweepBrepOf(body.Get());
    if (b == nullptr) return false;
    brep = *b;
    return true;
}

// The grid's middle matched to its four neighbours (their facing sides as
// reference edges) with the continuity on every side.
bool SweepMatchMiddle(const OrvaneMatchGrid::Grid& grid, ON_Brep& out, std::string* error)
{
    using Holder = HevKrRefPtr<HevKrTopObject>;
    Holder edges[4], bodies[4];
    for (int k = 0; k < 4; ++k) {
        const OrvaneMatchGrid::Neighbour& n = OrvaneMatchGrid::Neighbours()[k];
        const HevKrRefPtr<KrxNurbsDiPar>& neighbour = grid.patch[n.i][n.j];
        bodies[k] = Holder(SweepSurfaceBody(neighbour));
        HevKrRefPtr<KrxCurve> side = HevKrRefPtr<KrxCurve>::Adopt(neighbour->GetBoundaryCurve(n.facingSide));
        auto wire = HevKrMakeRef<KrxWire>(std::vector<HevKrRefPtr<KrxCurve>>{side});
        edges[k] = Holder(GetBoundTopFactory(nullptr)->CreateBodyFromWire(nullptr, wire, false, 0.02, 0.001));
        if (!bodies[k] || !edges[k]) return SweepFail(error, "a neighbour of the middle patch gives no body");
    }
    HevKrRefPtr<HevKr4SideMatchOperator> op =
        CreateFourSideMatchOperator(HevKrMakeRef<HevKrConfig>(1, 1), HevKrRefPtr<HevKrJournal>());
    if (!op) return SweepFail(error, "no four-sided matching operator");
    op->SetInputBody(Holder(SweepSurfaceBody(grid.patch[1][1])));
    op->SetSides(edges[0], bodies[0], edges[1], bodies[1], edges[2], bodies[2], edges[3], bodies[3]);
    const int c = S::kGridContinuity;
    op->SetContinuities(c, c, c, c);
    op->SetTolerances(0.001, 0.00872664626, 0.1, 0.1);
    if (!op->Execute()) return SweepFail(error, "the four-sided matching made no result");
    HevKrRefPtr<HevKrTopBody> result = op->GetResult();
    const ON_Brep* brep = SweepBrepOf(result.Get());
    if (brep == nullptr) return SweepFail(error, "the matched patch has no face");
    out = *brep;
    return true;
}

// Turns the perspective view to look along +y and down, frames the views,
// then moves the perspective camera closer by the factor along its line of
// sight (the same angle of view): the sweeps and the grid are long and flat,
// and the stripes must be read across their joints. Seen so, x runs to the
// right and y up the picture: the sweeps stand in its left half, the grid
// at the lower right, and the highlights' direction tool, drawn at the
// middle of the view and reaching up and to the right, covers none of them.
void SweepFrameViews(CRhinoDoc& doc, double closer)
{
    ON_SimpleArray<CRhinoView*> all;
    doc.GetViewList(all);
    for (int i = 0; i < all.Count(); ++i) {
        ON_Viewport vp = all[i]->ActiveViewport().VP();
        if (vp.IsParallelProjection()) continue;
        vp.SetCameraDirection(ON_3dVector(0.0, 1.0, -0.9));
        vp.SetCameraUp(ON_3dVector(0.0, 0.9, 1.0));
        all[i]->ActiveViewport().SetVP(vp);
    }
    FrameDocumentViews(doc);
    const ON_BoundingBox box = doc.TightBoundingBox();
    const ON_3dPoint c = box.Center();
    const double r = 0.5 * box.Diagonal().Length();
    ON_SimpleArray<CRhinoView*> views;
    doc.GetViewList(views);
    for (int i = 0; i < views.Count(); ++i) {
        ON_Viewport vp = views[i]->ActiveViewport().VP();
        if (vp.IsParallelProjection()) continue;
        double l, rt, b, t, n, f;
        vp.GetFrustum(&l, &rt, &b, &t, &n, &f);
        const double dist = closer * (vp.CameraLocation() - c).Length();
        const double nn = std::max(dist - 2.0 * r, dist * 1e-3);
        ON_3dVector dir = vp.CameraDirection();
        dir = dir * (1.0 / dir.Length());
        vp.SetCameraLocation(c - dir * dist);
        const double k = nn / n;
        vp.SetFrustum(l * k, rt * k, b * k, t * k, nn, dist + 2.0 * r);
        views[i]->ActiveViewport().SetVP(vp);
    }
}

}  // namespace

bool BuildProfileSweepDocument(CRhinoDoc& doc, bool matched, std::string* error)
{
    ON_Layer surfaces;
    surfaces.SetName(ON_wString(u"Surfaces"));
    surfaces.SetColor(ON_Color(40, 70, 160));
    const int layer = doc.LayerTable().AddLayer(surfaces);
    if (layer < 0) return SweepFail(error, "the layer was refused");
    ON_3dmObjectAttributes attrs;
    attrs.m_layer_index = layer;

    const HevKrRefPtr<KrxNurbsDiPar> support = SweepSupport();
    const HevKrRefPtr<KrxNurbsMonoForm> guide1 =
        HevKrRefPtr<KrxNurbsMonoForm>::Adopt(support->GetIsoCurve(S::kGuideV, false));
    const HevKrRefPtr<KrxNurbsMonoForm> guide2 =
        HevKrRefPtr<KrxNurbsMonoForm>::Adopt(support->GetIsoCurve(1.0 - S::kGuideV, false));
    if (!guide1 || !guide2) return SweepFail(error, "the support gives no guide curves");
    const HevKrRefPtr<KrxNurbsMonoForm> spine = SweepSpine();
    const HevKrRefPtr<KrxNurbsMonoForm> profile = SweepArch(SweepPointOf(*guide1, false), SweepPointOf(*guide2, false));

    ON_Brep supportBrep;
    if (!SweepSurfaceBrep(support, supportBrep)) return SweepFail(error, "the support gives no face");
    if (!SweepAddBrep(doc, supportBrep, ON_3dVector(0, 0, 0), attrs, ON_wString(u"Support"), error)) return false;
    if (!DemoAddCurve(doc, *guide1, attrs, u"Guide1", error) ||
        !DemoAddCurve(doc, *guide2, attrs, u"Guide2", error) || !DemoAddCurve(doc, *spine, attrs, u"Spine", error) ||
        !DemoAddCurve(doc, *profile, attrs, u"Profile", error)) {
        return false;
    }

    SweepInputs two;
    two.spine = SweepSpineWire(*spine);
    if (!two.spine) return SweepFail(error, "the spine cannot be cut into its intervals");
    two.profile = SweepCurveBody(profile);
    two.guide = SweepCurveBody(guide1);
    two.guide2 = SweepCurveBody(guide2);
    two.guideScaling = true;
    ON_Brep sweep;
    if (!SweepRun(two, sweep, error)) return false;
    if (!SweepAddBrep(doc, sweep, ON_3dVector(0, 0, 0), attrs, ON_wString(u"SweepTwoGuides"), error)) return false;

    SweepInputs one;
    one.spine = two.spine;
    one.profile = two.profile;
    one.guide = two.guide;
    if (!SweepRun(one, sweep, error)) return false;
    const ON_3dVector oneOffset(S::kOneGuideOffset[0], S::kOneGuideOffset[1], S::kOneGuideOffset[2]);
    if (!SweepAddBrep(doc, sweep, oneOffset, attrs, ON_wString(u"SweepOneGuide"), error)) return false;

    const OrvaneMatchGrid::Grid grid = OrvaneMatchGrid::MakeGrid(0.3, 3.0, 1.0, S::kGridBend);
    const ON_3dVector gridOffset(S::kGridOffset[0], S::kGridOffset[1], S::kGridOffset[2]);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            ON_Brep patch;
            if (i == 1 && j == 1 && matched) {
                if (!SweepMatchMiddle(grid, patch, error)) return false;
            } else if (!SweepSurfaceBrep(grid.patch[i][j], patch)) {
                return SweepFail(error, "a grid patch gives no face");
            }
            const std::u16string name = u"Grid" + std::u16string(1, static_cast<char16_t>(u'0' + i)) +
                                        std::u16string(1, static_cast<char16_t>(u'0' + j));
            // Turned so that its trough runs along x, as the highlights'
            // light lines do: the stripes run along the trough and cross
            // every side of the middle patch at 45 degrees.
            const double c = 0.5 * OrvaneMatchGrid::kSheetSize;
            patch.Transform(ON_Xform::RotationTransformation(0.25 * ON_PI, ON_3dVector(0, 0, 1), ON_3dPoint(c, c, 0)));
            if (!SweepAddBrep(doc, patch, gridOffset, attrs, ON_wString(name), error)) return false;
        }
    }
    SweepFrameViews(doc, 0.7);
    return true;
}

namespace {

bool SweepBuildMatched(CRhinoDoc& doc, std::string* error) { return BuildProfileSweepDocument(doc, true, error); }
bool SweepBuildUnmatched(CRhinoDoc& doc, std::string* error) { return BuildProfileSweepDocument(doc, false, error); }

}  // namespace

bool WriteProfileSweepModel(const std::string& utf8_path, std::string* error)
{
    return WriteDocumentModel(utf8_path, SweepBuildMatched, error);
}

bool WriteProfileSweepUnmatchedModel(const std::string& utf8_path, std::string* error)
{
    return WriteDocumentModel(utf8_path, SweepBuildUnmatched, error);
}

}  // namespace orvane_demo
