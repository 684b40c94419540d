// The projection patch (action 22) over the selected datums and the transfer
// of its deformation onto them (action 2 on the patch's net), through the
// control-point modelling operator with "OperatorType" set as the dialog
// sets it. The moved datums are checked at their Greville points against
// the kernel morphing applied here to the same points and against the
// Bernstein closed form of a moved patch control point.
#include "features/surface/RynModelingCmdOperator.h"

#include "framework/HevKrConfig.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "kernel/continuity/KrxMorphing.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/KrxNurbsDiParExtrapolate.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrNurbsParameters.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrONObjectHolder.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFaceImpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "features/surface/tests/ModelingTestGeometry.h"

namespace {

HevKrWString ProjW(const char16_t* text) { return HevKrWString(text); }

// A flat bicubic of 5 x 5 control points over [x0, x1] x [y0, y1] at
// height z, u along x.
HevKrRefPtr<KrxNurbsDiPar> ProjFlat(double x0, double x1, double y0, double y1, double z) {
    std::vector<double> values;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            values.insert(values.end(), {x0 + (x1 - x0) * i / 4.0, y0 + (y1 - y0) * j / 4.0, z});
        }
    }
    std::vector<double> k = {0.0, 0.5, 1.0};
    std::vector<int> m = {4, 1, 4};
    const KrxKnotVector knots(4, 3, k.data(), m.data());
    return HevKrMakeRef<KrxNurbsDiPar>(values, knots, knots, 3, false);
}

// The 2-D control points of every trim of the face, loop by loop.
std::vector<std::vector<double>> ProjTrimPolygons(const HevKrTopFace& face) {
    std::vector<std::vector<double>> out;
    HevKrTopFaceImpl* impl = face.GetFaceImpl();
    const ON_BrepFace* host = impl ? CastGeometryRef<ON_BrepFace>(impl->GetONObject()).object : nullptr;
    if (host == nullptr) return out;
    for (int li = 0; li < host->LoopCount(); ++li) {
        for (int ti = 0; ti < host->Loop(li)->TrimCount(); ++ti) {
            const ON_NurbsCurve* c = ON_NurbsCurve::Cast(host->Loop(li)->Trim(ti)->TrimCurveOf());
            out.emplace_back();
            for (int k = 0; c != nullptr && k < c->CVCount(); ++k) {
                ON_3dPoint p;
                c->GetCV(k, p);
                out.back().insert(out.back().end(), {p.x, p.y});
            }
        }
    }
    return out;
}

// The patch extended by a fifth of its ranges at all four sides, as the
// deformation is measured over it.
HevKrRefPtr<KrxNurbsDiPar> ProjExtended(const KrxNurbsDiPar& patch) {
    KrxNurbsDiPar copy(patch);
    const double u0 = patch.GetStartU(), u1 = patch.GetEndU(), ru = u1 - u0;
    const double v0 = patch.GetStartV(), v1 = patch.GetEndV(), rv = v1 - v0;
    KrxNurbsDiParExtrapolation extension(&copy, u0 - 0.2 * ru, u1 + 0.2 * ru, v0 - 0.2 * rv, v1 + 0.2 * rv, true, 1);
    extension.Compute();
    HevKrRefPtr<KrxNurbsDiPar> result;
    extension.GetResult(result);
    return result;
}

class ModelingProjectionTest : public StandInDocumentTest {
protected:
    void SetUp() override {
        StandInDocumentTest::SetUp();
        op = HevKrMakeRef<RynModelingCmdOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        ASSERT_TRUE(list);
        op->SetParameterList(list);
    }
    HevKrParList* List() { return op->GetParameterList(); }
    HevKrFeatureInput* Datums() {
        HevKrRefPtr<HevKrParBase> found;
        List()->FindChild(ProjW(u"SelectedDatums"), found);
        return dynamic_cast<HevKrFeatureInput*>(found.Get());
    }
    HevKrRefPtr<HevKrParList> Element(const char16_t* array, int index) {
        HevKrRefPtr<HevKrParBase> found;
        List()->FindChild(ProjW(array), found);
        HevKrRefPtr<HevKrParList> element;
        if (auto* a = dynamic_cast<HevKrParArray*>(found.Get())) a->GetElement(index, element);
        return element;
    }
    CRhinoObject* AddSurface(const KrxNurbsDiPar& surface) {
        GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(&surface);
        if (host.object == nullptr) return nullptr;
        ON_Brep brep;
        brep.NewFace(*host.object);
        return Doc()->AddBrepObject(brep);
    }
    CRhinoObject* AddCurve(const KrxNurbsMonoForm& curve) {
        std::unique_ptr<ON_NurbsCurve> host(KernelCurveToONNurbsCurve(&curve));
        return host ? Doc()->AddCurveObject(*host) : nullptr;
    }
    void Select(const CRhinoObject* object) {
        ASSERT_NE(object, nullptr);
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        Datums()->AddBRepAccess(item.Get());
    }
    void Run(int code, int mode = 0) {
        List()->SetInt(ProjW(u"OperatorType"), code);
        EXPECT_EQ(op->RunDatumAction(mode), 0);
        EXPECT_EQ(List()->GetInt(ProjW(u"OperatorType")), 2);
    }
    HevKrRefPtr<HevKrTopObject> DatumObject(int item) {
        HevKrRefPtr<HevKrTopObject> top;
        HevKrRefPtr<HevKrBRepAccess> access = Datums()->GetBRepAccess(item);
        if (access && access->GetFeatureInfo() != nullptr) access->GetFeatureInfo()->MakeTopObject(top);
        return top;
    }
    HevKrRefPtr<KrxNurbsDiPar> DatumSurface(int item) {
        HevKrRefPtr<HevKrTopObject> object = DatumObject(item);
        HevKrRefPtr<HevKrTopFace> face = modeling_test::OnlyFace(object);
        HevKrRefPtr<KrxNurbsDiPar> surface;
        if (face) face->GetSurface(surface, true);
        return surface;
    }
    // Three flat surfaces facing Z at heights 0, 1 and 2, the last trimmed
    // by a round hole: together the box [0, 20] x [-2, 10] x [0, 2].
    void SelectThreeFlats() {
        flats = {ProjFlat(0, 10, 0, 8, 0), ProjFlat(12, 20, 2, 10, 1), ProjFlat(4, 16, -2, 4, 2)};
        Select(AddSurface(*flats[0]));
        Select(AddSurface(*flats[1]));
        OrvaneTestBreps::Loop hole;
        hole.outer = false;
        hole.trims = {OrvaneTestBreps::Circle2d(0.5, 0.5, 0.25, true)};
        OrvaneTestBreps::Description d;
        d.name = "holed";
        d.faces.push_back({modeling_test::Describe(*flats[2]), {OrvaneTestBreps::DomainLoop(0, 0, 1, 1), hole}});
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
        Select(Doc()->AddBrepObject(*twins.brep));
    }

    HevKrRefPtr<RynModelingCmdOperator> op;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> flats;
};

TEST_F(ModelingProjectionTest, FlatSurfacesGetAPatchBesideTheirBoxAlongTheChosenAxis) {
    struct Case {
        const char* name;
        int type;
        int axis;
        double level;  // the patch's coordinate along the axis
    };
    // Box [0, 20] x [-2, 10] x [0, 2]: beyond the box by half its extent.
    const Case cases[] = {{"automatic: Z", 0, 3, 2.0 + 1.0},
                          {"X", 1, 1, 20.0 + 10.0},
                          {"Y", 2, 2, 10.0 + 6.0},
                          {"Z", 3, 3, 3.0}};
    const double lo[3] = {0.0, -2.0, 0.0}, hi[3] = {20.0, 10.0, 2.0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        SelectThreeFlats();
        List()->SetInt(ProjW(u"ProjectionType"), c.type);
        op->Refresh(false);
        Run(22);
        ASSERT_EQ(Datums()->GetBRepAccessCount(), 4);
        EXPECT_EQ(op->GetMorphingDirectionMode(), c.axis);
        HevKrRefPtr<KrxNurbsDiPar> patch = DatumSurface(3);
        ASSERT_TRUE(patch);
        EXPECT_EQ(patch->GetOrderU(), 4);
        EXPECT_EQ(patch->GetOrderV(), 4);
        ASSERT_EQ(patch->GetNumberOfControlPointsU(), 4);
        ASSERT_EQ(patch->GetNumberOfControlPointsV(), 4);
        const int a = c.axis - 1;
        const int p = (a + 1) % 3, q = (a + 2) % 3;
        // Every control point in the plane; the corners span the box in
        // the other two coordinates.
        double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                Krx3DPoint x;
                patch->GetControlPoint(i, j, x);
                EXPECT_NEAR(x[a], c.level, 1e-9);
                for (int k = 0; k < 3; ++k) {
                    low[k] = std::min(low[k], x[k]);
                    high[k] = std::max(high[k], x[k]);
                }
            }
        }
        for (int k : {p, q}) {
            EXPECT_NEAR(low[k], lo[k], 1e-9);
            EXPECT_NEAR(high[k], hi[k], 1e-9);
        }
        // A flat patch: the middle lies in the plane at the box's middle.
        const double mid[2] = {0.5 * (patch->GetStartU() + patch->GetEndU()),
                               0.5 * (patch->GetStartV() + patch->GetEndV())};
        Krx3DPoint centre;
        patch->EvaluatePointTo(mid, centre);
        EXPECT_NEAR(centre[p], 0.5 * (lo[p] + hi[p]), 1e-9);
        EXPECT_NEAR(centre[q], 0.5 * (lo[q] + hi[q]), 1e-9);
    }
}

TEST_F(ModelingProjectionTest, ASingleUntrimmedSurfaceLendsThePatchItsCorners) {
    // A bilinear quadrilateral, not a rectangle and not flat: the box's
    // corners are not its vertices.
    const Krx3DPoint v[4] = {Krx3DPoint(0, 0, 0), Krx3DPoint(10, 1, 0), Krx3DPoint(-1, 10, 1), Krx3DPoint(11, 9, 2)};
    std::vector<double> values;
    for (const Krx3DPoint& p : v) values.insert(values.end(), {p[0], p[1], p[2]});
    const KrxKnotVector linear(2, 0.0, 1.0, 0.001);
    KrxNurbsDiPar quad(values, linear, linear, 3, false);
    Select(AddSurface(quad));
    op->Refresh(false);
    Run(22);
    ASSERT_EQ(Datums()->GetBRepAccessCount(), 2);
    HevKrRefPtr<KrxNurbsDiPar> patch = DatumSurface(1);
    ASSERT_TRUE(patch);
    // The box corners (-1, 0), (-1, 10), (11, 10), (11, 0) at z = 3, each
    // replaced by its nearest vertex, land at the net's corners.
    const double u0 = patch->GetStartU(), u1 = patch->GetEndU(), v0 = patch->GetStartV(), v1 = patch->GetEndV();
    const struct {
        double uv[2];
        Krx3DPoint expected;
    } corners[4] = {{{u0, v0}, v[0]}, {{u1, v0}, v[2]}, {{u1, v1}, v[3]}, {{u0, v1}, v[1]}};
    for (const auto& c : corners) {
        Krx3DPoint x;
        patch->EvaluatePointTo(c.uv, x);
        EXPECT_LT(modeling_test::Distance(x, c.expected), 1e-9);
    }
}

TEST_F(ModelingProjectionTest, CurvesGetACubicLineBetweenTheirFarthestEnds) {
    auto line = [](const Krx3DPoint& a, const Krx3DPoint& b) {
        return KrxNurbsMonoForm(std::vector<double>{a[0], a[1], a[2], b[0], b[1], b[2]},
                                KrxKnotVector(2, 0.0, 1.0, 0.001), 3, 1, false);
    };
    Select(AddCurve(line(Krx3DPoint(0, 0, 0), Krx3DPoint(10, 1, 0))));
    Select(AddCurve(line(Krx3DPoint(2, 5, 0), Krx3DPoint(11, 7, 0))));
    op->Refresh(false);
    Run(22);
    ASSERT_EQ(Datums()->GetBRepAccessCount(), 3);
    HevKrRefPtr<HevKrTopObject> object = DatumObject(2);
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    ASSERT_NE(body, nullptr);
    HevKrRefPtr<KrxWire> wire;
    body->GetOrientedEdgeWire(wire);
    ASSERT_TRUE(wire);
    HevKrRefPtr<KrxCurve> curve;
    wire->GetCurve(curve, 0);
    auto* cubic = dynamic_cast<KrxNurbsMonoForm*>(curve.Get());
    ASSERT_NE(cubic, nullptr);
    EXPECT_EQ(cubic->GetOrder(), 4);
    ASSERT_EQ(cubic->GetNumberOfControlPoints(), 4);
    // Evenly along the segment from (0, 0, 0) to (11, 7, 0).
    for (int i = 0; i < 4; ++i) {
        Krx3DPoint p;
        cubic->GetControlPoint(0, i, p);
        EXPECT_LT(modeling_test::Distance(p, Krx3DPoint(11.0 * i / 3.0, 7.0 * i / 3.0, 0.0)), 1e-9) << i;
    }
    // The ribbons stand out of the curves' plane by the selection's
    // diagonal.
    const Krx3DVector& offset = op->GetRibbonOffset();
    EXPECT_NEAR(std::fabs(offset[2]), std::sqrt(11.0 * 11.0 + 7.0 * 7.0), 1e-9);
    EXPECT_NEAR(offset[0], 0.0, 1e-9);
    EXPECT_NEAR(offset[1], 0.0, 1e-9);

    // Ends at most 1 apart build nothing.
    SetUp();
    Select(AddCurve(line(Krx3DPoint(0, 0, 0), Krx3DPoint(0.3, 0.2, 0))));
    Select(AddCurve(line(Krx3DPoint(0.5, 0, 0), Krx3DPoint(0.6, 0.4, 0))));
    op->Refresh(false);
    Run(22);
    EXPECT_EQ(Datums()->GetBRepAccessCount(), 2);
    // Nor does an empty selection.
    SetUp();
    Run(22);
    EXPECT_EQ(Datums()->GetBRepAccessCount(), 0);
}

TEST_F(ModelingProjectionTest, DraggingAPatchPointMovesTheDatumsUnderItAndKeepsTheTrim) {
    SelectThreeFlats();
    op->Refresh(false);
    Run(22);
    op->Refresh(false);
    ASSERT_EQ(op->GetFaceSlotCount(), 4);
    const std::vector<std::vector<double>> trims = ProjTrimPolygons(*modeling_test::OnlyFace(op->GetSlotBody(2)));
    ASSERT_EQ(trims.size(), 5u);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> before;
    for (int k = 0; k < 3; ++k) before.push_back(op->GetSlotSurface(k));
    op->SetMorphTarget(3);
    ASSERT_EQ(op->GetEditedSlot(), 3);

    // Patch control point (1, 2) up by 10.
    HevKrRefPtr<HevKrParList> element = Element(u"ControlPtNurbsSurfaces", 3);
    ASSERT_TRUE(element);
    HevKrRefPtr<KrxNurbsDiPar> patch, dragged;
    HevKrParNurbsDiParAccess(element).GetSurface(patch);
    ASSERT_TRUE(patch);
    dragged = HevKrMakeRef<KrxNurbsDiPar>(*patch);
    Krx3DPoint p;
    dragged->GetControlPoint(1, 2, p);
    dragged->SetControlPoint(1, 2, Krx3DPoint(p[0], p[1], p[2] + 10.0));
    HevKrParNurbsDiParAccess(element).SetSurface(dragged, false);
    Run(2);

    // The morphing as the test builds it: along Z from the patch before to
    // the patch after, both extended in V.
    HevKrRefPtr<KrxNurbsDiPar> source = ProjExtended(*patch), target = ProjExtended(*dragged);
    ASSERT_TRUE(source);
    ASSERT_TRUE(target);
    HevKrRefPtr<KrxMorphing> morphing;
    CreateMorphing(morphing, HevKrMakeRef<HevKrConfig>());
    ASSERT_TRUE(morphing);
    morphing->SetDirection(3);
    morphing->SetSurfaces(source.Get(), 1, target.Get(), 1);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const KrxNurbsDiPar& old = *before[k];
        ASSERT_TRUE(op->GetSlotSurface(k));
        const KrxNurbsDiPar& moved = *op->GetSlotSurface(k);
        ASSERT_NE(&moved, &old);
        double largest = 0.0;
        for (int i = 0; i < old.GetNumberOfControlPointsU(); ++i) {
            for (int j = 0; j < old.GetNumberOfControlPointsV(); ++j) {
                const double uv[2] = {old.GetKnotVectorU().GetGrevilleAbscissa(i),
                                      old.GetKnotVectorV().GetGrevilleAbscissa(j)};
                Krx3DPoint x, y, morphed;
                old.EvaluatePointTo(uv, x);
                moved.EvaluatePointTo(uv, y);
                morphing->MorphPoint(x, morphed, 0);
                EXPECT_LT(modeling_test::Distance(y, morphed), 1e-9);
                // The patch runs along y in U and along x in V over the box
                // [0, 20] x [-2, 10]: the point moves up by the dragged
                // point's Bernstein weight.
                const double s = (x[1] + 2.0) / 12.0, t = x[0] / 20.0;
                const double lift = 10.0 * modeling_test::Bernstein(3, 1, s) * modeling_test::Bernstein(3, 2, t);
                EXPECT_NEAR(y[0], x[0], 1e-6);
                EXPECT_NEAR(y[1], x[1], 1e-6);
                EXPECT_NEAR(y[2] - x[2], lift, 1e-6);
                largest = std::max(largest, y[2] - x[2]);
            }
        }
        EXPECT_GT(largest, 1.0);
        // Its net shows the moved surface.
        HevKrRefPtr<KrxNurbsDiPar> shown;
        HevKrParNurbsDiParAccess(Element(u"ControlPtNurbsSurfaces", k)).GetSurface(shown);
        ASSERT_TRUE(shown);
        Krx3DPoint a, b;
        shown->GetControlPoint(2, 2, a);
        moved.GetControlPoint(2, 2, b);
        EXPECT_EQ(modeling_test::Distance(a, b), 0.0);
    }
    // The untrimmed datums stay plain faces, the holed one keeps its hole.
    for (int k = 0; k < 2; ++k) EXPECT_TRUE(modeling_test::OnlyFace(op->GetSlotBody(k))->IsUntrimmed(true, 0.001));
    HevKrRefPtr<HevKrTopFace> holed = modeling_test::OnlyFace(op->GetSlotBody(2));
    ASSERT_TRUE(holed);
    EXPECT_FALSE(holed->IsUntrimmed(true, 0.001));
    EXPECT_EQ(ProjTrimPolygons(*holed), trims);
    HevKrRefPtr<KrxNurbsDiPar> onFace;
    ASSERT_TRUE(holed->GetSurface(onFace, true));
    Krx3DPoint a, b;
    onFace->GetControlPoint(1, 3, a);
    op->GetSlotSurface(2)->GetControlPoint(1, 3, b);
    EXPECT_EQ(modeling_test::Distance(a, b), 0.0);

    // The change is used up: the next step without a drag moves nothing.
    std::vector<const KrxNurbsDiPar*> applied;
    for (int k = 0; k < 3; ++k) applied.push_back(op->GetSlotSurface(k).Get());
    Run(2);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(op->GetSlotSurface(k).Get(), applied[k]) << k;
}

TEST_F(ModelingProjectionTest, ANetOfOtherOrdersTransfersNothingAndBecomesTheNextReference) {
    SelectThreeFlats();
    op->Refresh(false);
    Run(22);
    op->Refresh(false);
    op->SetMorphTarget(3);
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> before;
    for (int k = 0; k < 3; ++k) before.push_back(op->GetSlotSurface(k));
    HevKrRefPtr<HevKrParList> element = Element(u"ControlPtNurbsSurfaces", 3);
    HevKrRefPtr<KrxNurbsDiPar> raised;
    HevKrParNurbsDiParAccess(element).GetSurface(raised);
    ASSERT_TRUE(raised);
    ASSERT_TRUE(raised->ElevateOrderU(1));
    Krx3DPoint p;
    raised->GetControlPoint(2, 1, p);
    raised->SetControlPoint(2, 1, Krx3DPoint(p[0], p[1], p[2] + 10.0));
    HevKrParNurbsDiParAccess(element).SetSurface(raised, false);
    Run(2);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(op->GetSlotSurface(k).Get(), before[k].Get()) << k;

    // The next (incremental) step compares with the raised net.
    auto dragged = HevKrMakeRef<KrxNurbsDiPar>(*raised);
    dragged->GetControlPoint(2, 2, p);
    dragged->SetControlPoint(2, 2, Krx3DPoint(p[0], p[1], p[2] + 10.0));
    HevKrParNurbsDiParAccess(element).SetSurface(dragged, false);
    Run(2, 1);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const KrxNurbsDiPar& old = *before[k];
        const KrxNurbsDiPar& moved = *op->GetSlotSurface(k);
        double largest = 0.0;
        for (int i = 0; i < old.GetNumberOfControlPointsU(); ++i) {
            for (int j = 0; j < old.GetNumberOfControlPointsV(); ++j) {
                const double uv[2] = {old.GetKnotVectorU().GetGrevilleAbscissa(i),
                                      old.GetKnotVectorV().GetGrevilleAbscissa(j)};
                Krx3DPoint x, y;
                old.EvaluatePointTo(uv, x);
                moved.EvaluatePointTo(uv, y);
                // Only the second move shows: order 5 along y, 4 along x.
                const double s = (x[1] + 2.0) / 12.0, t = x[0] / 20.0;
                EXPECT_NEAR(y[2] - x[2], 10.0 * modeling_test::Bernstein(4, 2, s) * modeling_test::Bernstein(3, 2, t), 1e-6);
                largest = std::max(largest, y[2] - x[2]);
            }
        }
        EXPECT_GT(largest, 1.0);
    }
}

TEST_F(ModelingProjectionTest, AnEditAnywhereAlongAMultiSpanCurveIsCarriedOver) {
    // Curve b runs beside the edited curve a, 2 apart in their plane; a has
    // three spans and its fifth control point (in its last span) moves.
    auto polyline = [](double y, int n) {
        std::vector<double> values;
        for (int i = 0; i < n; ++i) values.insert(values.end(), {3.0 * i, y + 0.3 * std::sin(1.1 * i), 0.0});
        return values;
    };
    std::vector<double> k = {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};
    std::vector<int> m = {4, 1, 1, 4};
    const KrxKnotVector knots(4, 4, k.data(), m.data());
    KrxNurbsMonoForm a(polyline(0.0, 6), knots, 3, 1, false);
    KrxNurbsMonoForm b(polyline(2.0, 6), knots, 3, 1, false);
    Select(AddCurve(b));
    Select(AddCurve(a));
    op->Refresh(false);
    Run(22);  // the line that sets the ribbons' width
    ASSERT_EQ(Datums()->GetBRepAccessCount(), 3);
    ASSERT_GT(op->GetRibbonOffset().Length(), 1.0);
    Datums()->RemoveBRepAccessAt(2);
    op->Refresh(false);
    ASSERT_EQ(op->GetFaceSlotCount(), 2);
    auto beforeA = HevKrMakeRef<KrxNurbsMonoForm>(*dynamic_cast<KrxNurbsMonoForm*>(op->GetSlotCurve(1).Get()));
    auto beforeB = HevKrMakeRef<KrxNurbsMonoForm>(*dynamic_cast<KrxNurbsMonoForm*>(op->GetSlotCurve(0).Get()));
    op->SetMorphTarget(1);
    ASSERT_EQ(op->GetEditedSlot(), 1);

    HevKrRefPtr<HevKrParList> element = Element(u"ControlPtNurbsCurves", 1);
    ASSERT_TRUE(element);
    HevKrParCurveAccess access(element);
    HevKrRefPtr<KrxCurve> shown;
    ASSERT_TRUE(access.GetCurve(shown));
    auto* editedA = dynamic_cast<KrxNurbsMonoForm*>(shown.Get());
    ASSERT_NE(editedA, nullptr);
    Krx3DPoint p;
    editedA->GetControlPoint(0, 4, p);
    editedA->SetControlPoint(0, 4, Krx3DPoint(p[0], p[1] + 1.5, p[2]));
    ASSERT_TRUE(access.SetCurve(shown, true));
    Run(2);

    // The ribbons of the whole curve before and after, as the test builds
    // them, and the morphing between them.
    const Krx3DVector o = op->GetRibbonOffset();
    auto ribbon = [&](const KrxNurbsMonoForm& c) {
        std::vector<double> values;
        for (int i = 0; i < c.GetNumberOfControlPoints(); ++i) {
            Krx3DPoint q;
            c.GetControlPoint(0, i, q);
            for (int side = -1; side <= 1; ++side) {
                values.insert(values.end(), {q[0] + side * o[0], q[1] + side * o[1], q[2] + side * o[2]});
            }
        }
        return HevKrMakeRef<KrxNurbsDiPar>(values, c.GetKnotVectorConst(), KrxKnotVector(3, 0.0, 1.0, 0.001), 3,
                                           false);
    };
    auto source = ribbon(*beforeA), target = ribbon(*editedA);
    HevKrRefPtr<KrxMorphing> morphing;
    CreateMorphing(morphing, HevKrMakeRef<HevKrConfig>());
    morphing->SetSurfaces(source.Get(), 1, target.Get(), 1);
    auto* movedB = dynamic_cast<KrxNurbsMonoForm*>(op->GetSlotCurve(0).Get());
    ASSERT_NE(movedB, nullptr);
    ASSERT_NE(movedB, beforeB.Get());
    double largest = 0.0, firstSpan = 0.0;
    for (int i = 0; i < beforeB->GetNumberOfControlPoints(); ++i) {
        const double t = beforeB->GetKnotVectorConst().GetGrevilleAbscissa(i);
        double x[3], y[3];
        beforeB->Evaluate(t, x);
        movedB->Evaluate(t, y);
        Krx3DPoint morphed;
        morphing->MorphPoint(Krx3DPoint(x[0], x[1], x[2]), morphed, 0);
        EXPECT_LT(modeling_test::Distance(Krx3DPoint(y[0], y[1], y[2]), morphed), 1e-9) << i;
        const double d = modeling_test::Distance(Krx3DPoint(x[0], x[1], x[2]), Krx3DPoint(y[0], y[1], y[2]));
        largest = std::max(largest, d);
        if (t < 1.0 / 3.0 - 1e-9) firstSpan = std::max(firstSpan, d);
    }
    // The moved point lies in the last span: b follows there, and hardly
    // where a did not move.
    EXPECT_GT(largest, 0.5);
    EXPECT_LT(firstSpan, 0.2 * largest);
}

}  // namespace
