// The control-point modelling operator's datums and nets on host objects: a
// polysurface, single surfaces, a curve and a face edge in a stand-in
// document are read into face slots, get their control-net elements
// (simulated 4 x 4 nets in Bezier mode, full nets on write-back), and are
// collected for write-back. Geometry is compared by sampled points against
// the surfaces the objects were made from, and an edited net against the
// Bernstein basis evaluated here.
#include "features/surface/RynModelingCmdOperator.h"

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrGeoFeature.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/tests/FeatureRepTestSupport.h"
#include "model/features/HevKrNurbsParameters.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "platform/host/base/opennurbs_component_index.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A single-span patch of order 4 over [u0, u1] x [0, 1] with the net
// (x, y, z(x, y)); the bump makes the faces curved.
HevKrRefPtr<KrxNurbsDiPar> ModelingDatumPatch(double u0, double u1, double shiftZ = 0.0) {
    // The values run point by point with U as the outer index and V as the inner, three numbers
    // each, 4 x 4 x 3 = 48 in all. Only x depends on i and it ends on u1, so the patch over [0, 1]
    // and the one over [1, 2] have the same four boundary points at x = 1 when shiftZ agrees; that
    // shared border is what lets the tests join two patches again.
    std::vector<double> values;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The x and y values are evenly spaced over the domain, so the surface's x and y are
            // simply 10 u and 10 v. At u = 1.5, v = 0.5 the patch passes through x = 15, y = 5.
            const double x = u0 + (u1 - u0) * i / 3.0;
            const double y = j / 3.0;
            values.push_back(10.0 * x);
            values.push_back(10.0 * y);
            values.push_back(shiftZ + std::sin(1.3 * x + 0.4) * std::cos(2.1 * y) + 0.3 * x * y);
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(values, KrxKnotVector(4, u0, u1, 0.001), KrxKnotVector(4, 0.0, 1.0, 0.001), 3,
                                       false);
}

double ModelingDatumDistance(const Krx3DPoint& a, const Krx3DPoint& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Largest distance of a's points to b's at the same relative parameters
// over a 9 x 9 grid of both domains.
double ModelingDatumSampledDeviation(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b) {
    // The result is the worst of 81 samples, not a true maximum between them. Both surfaces must
    // also run the same way: one with U and V swapped or reversed would count as deviating even if
    // the shape is identical.
    double worst = 0.0;
    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j) {
            const double s = i / 8.0, t = j / 8.0;
            // The fractions s and t are mapped into each surface's own domain, so two surfaces
            // whose parameter ranges differ by a shift or a scale still compare as equal.
            const double ua[2] = {a.GetStartU() + s * (a.GetEndU() - a.GetStartU()),
                                  a.GetStartV() + t * (a.GetEndV() - a.GetStartV())};
            const double ub[2] = {b.GetStartU() + s * (b.GetEndU() - b.GetStartU()),
                                  b.GetStartV() + t * (b.GetEndV() - b.GetStartV())};
            Krx3DPoint pa, pb;
            a.EvaluatePointTo(ua, pa);
            b.EvaluatePointTo(ub, pb);
            worst = std::max(worst, ModelingDatumDistance(pa, pb));
        }
    }
    return worst;
}

double ModelingDatumBernstein(int n, int j, double t) {
    // The loop builds the binomial coefficient as a running product, without factorials. For n =
    // 5, j = 2 it goes 1, then 1 * 4 / 1 = 4, then 4 * 5 / 2 = 10. With j = 0 the loop does not
    // run and the coefficient stays 1.
    double c = 1.0;
    for (int k = 1; k <= j; ++k) c = c * (n - j + k) / k;
    return c * std::pow(t, j) * std::pow(1.0 - t, n - j);
}

class ModelingCmdDatumsTest : public StandInDocumentTest {
protected:
    // The base goes first so that the document exists before the operator does. Each call replaces
    // the operator and its list with fresh ones, which the symmetry test uses to start every case
    // without leftover parameters.
    void SetUp() override {
        StandInDocumentTest::SetUp();
        op = HevKrMakeRef<RynModelingCmdOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        ASSERT_TRUE(list);
        op->SetParameterList(list);
    }

    // Makes one object with one face per surface, in the order given, so face i comes from
    // surfaces[i]. Each face is added on its own with its own edges; neighbours touch in space but
    // share no edge in the object. Returns null if a surface cannot be converted, and then nothing
    // is added to the document.
    CRhinoObject* AddSurfaces(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) {
        ON_Brep brep;
        for (const auto& surface : surfaces) {
            GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(surface.Get());
            if (host.object == nullptr) {
                return nullptr;
            }
            brep.NewFace(*host.object);
        }
        return Doc()->AddBrepObject(brep);
    }

    CRhinoObject* AddCurve(const KrxNurbsMonoForm& curve) {
        // The converted curve belongs to this function and is freed on return; the document is
        // handed the curve by reference, not the pointer.
        std::unique_ptr<ON_NurbsCurve> host(KernelCurveToONNurbsCurve(&curve));
        return host ? Doc()->AddCurveObject(*host) : nullptr;
    }

    // Looks an input up by name at the top level of the list. The result is null if the name is
    // missing or the parameter has another type, so a misspelt name ends in a null pointer at the
    // caller.
    HevKrFeatureInput* Input(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> found;
        op->GetParameterList()->FindChild(HevKrWString(name), found);
        return dynamic_cast<HevKrFeatureInput*>(found.Get());
    }
    HevKrParArray* Array(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> found;
        op->GetParameterList()->FindChild(HevKrWString(name), found);
        return dynamic_cast<HevKrParArray*>(found.Get());
    }

    // Wraps the info in a new access item and appends it without looking for duplicates, so
    // selecting an object twice really gives the input two entries. The input may be one nested in
    // a matching as well as the top-level selection.
    static void Select(HevKrFeatureInput* input, const HevKrRefPtr<HevKrFeatureInfo>& info) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(info.Get());
        input->AddBRepAccess(item.Get());
    }
    void Select(const CRhinoObject* object) { Select(Input(u"SelectedDatums"), HevKrFeatureInfo::FromObject(object)); }

    // The order matters: the inputs are read into datums first, and the topology is then built
    // from them. The control-net arrays are not part of this; a test that needs them calls
    // RebuildControlPointArrays() afterwards.
    void Read() {
        op->ReadDatumInputs();
        op->BuildDatumTopology(true);
    }

    // Reads the surface stored in the parameter list, not the one in the operator's slot. The
    // index counts elements of the array, which differ from slot numbers as soon as a slot is
    // inactive or holds a curve. A missing element gives null.
    HevKrRefPtr<KrxNurbsDiPar> ElementSurface(int element) {
        HevKrRefPtr<HevKrParList> list;
        HevKrRefPtr<KrxNurbsDiPar> surface;
        if (Array(u"ControlPtNurbsSurfaces")->GetElement(element, list) && list) {
            HevKrParNurbsDiParAccess(list).GetSurface(surface);
        }
        return surface;
    }

    HevKrRefPtr<RynModelingCmdOperator> op;
};

// Four selections give three datums, since the repeated polysurface adds none. Slots are handed
// out in selection order, one per face or curve: 0 and 1 for the polysurface, 2 for the single
// face, 3 for the curve.
TEST_F(ModelingCmdDatumsTest, DatumsOwnOneSlotPerFaceOnceEach) {
    auto left = ModelingDatumPatch(0.0, 1.0);
    auto right = ModelingDatumPatch(1.0, 2.0);
    auto single = ModelingDatumPatch(0.0, 1.0, 5.0);
    CRhinoObject* poly = AddSurfaces({left, right});
    CRhinoObject* face = AddSurfaces({single});
    std::vector<double> values = {0, 0, 9, 3, 1, 9, 6, -1, 9, 9, 0, 9, 12, 2, 9};
    KrxNurbsMonoForm curve(values, KrxKnotVector(4, 2, std::vector<double>{0.0, 1.0}.data(),
                                                 std::vector<int>{4, 4}.data()),
                           3, 1, false);
    ASSERT_EQ(curve.GetNumberOfControlPoints(), 4);
    CRhinoObject* wire = AddCurve(curve);
    ASSERT_NE(poly, nullptr);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(wire, nullptr);
    // The polysurface is selected twice.
    Select(poly);
    Select(face);
    Select(poly);
    Select(wire);
    Read();

    ASSERT_EQ(op->GetDatumCount(), 3);
    ASSERT_EQ(op->GetFaceSlotCount(), 4);
    EXPECT_EQ(op->GetFirstSlot(0), 0);
    EXPECT_EQ(op->GetLastSlot(0), 1);
    EXPECT_EQ(op->GetFirstSlot(1), 2);
    EXPECT_EQ(op->GetLastSlot(1), 2);
    EXPECT_EQ(op->GetFirstSlot(2), 3);
    EXPECT_EQ(op->GetBaselineCount(), 4);
    for (int s = 0; s < 4; ++s) {
        EXPECT_TRUE(op->IsSlotActive(s)) << s;
    }
    // Each face slot holds its face's surface; the curve slot the curve.
    const KrxNurbsDiPar* expected[3] = {left.Get(), right.Get(), single.Get()};
    for (int s = 0; s < 3; ++s) {
        ASSERT_TRUE(op->GetSlotSurface(s)) << s;
        EXPECT_FALSE(op->GetSlotCurve(s));
        EXPECT_LT(ModelingDatumSampledDeviation(*op->GetSlotSurface(s), *expected[s]), 1e-9) << s;
    }
    ASSERT_TRUE(op->GetSlotCurve(3));
    EXPECT_FALSE(op->GetSlotSurface(3));
    for (double t : {0.0, 0.3, 1.0}) {
        double a[3], b[3];
        // The slot's curve may come back with a different parameter range, so t is mapped into
        // that range, while the source curve runs over [0, 1] and takes t directly.
        op->GetSlotCurve(3)->Evaluate(op->GetSlotCurve(3)->GetStartParameter() +
                                          t * (op->GetSlotCurve(3)->GetEndParameter() -
                                               op->GetSlotCurve(3)->GetStartParameter()),
                                      a);
        curve.Evaluate(t, b);
        EXPECT_LT(ModelingDatumDistance(Krx3DPoint(a[0], a[1], a[2]), Krx3DPoint(b[0], b[1], b[2])), 1e-9);
    }

    // Write-back: one record per datum; the polysurface's two slots are
    // joined back into one body of both faces.
    HevKrDatumOperator::DatumList modified;
    // The call is made on the base type, so it shows what a caller that knows only the base class
    // receives.
    static_cast<HevKrDatumOperator&>(*op).GetModifiedDatums(modified);
    ASSERT_EQ(modified.size(), 3u);
    EXPECT_TRUE(modified[0]->m_result->IsSameObject(HevKrFeatureInfo::FromObject(poly).Get()));
    EXPECT_TRUE(modified[1]->m_result->IsSameObject(HevKrFeatureInfo::FromObject(face).Get()));
    EXPECT_TRUE(modified[2]->m_result->IsSameObject(HevKrFeatureInfo::FromObject(wire).Get()));
    auto* joined = dynamic_cast<HevKrTopBody*>(modified[0]->m_topology.Get());
    ASSERT_NE(joined, nullptr);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    joined->GetFaces(faces);
    ASSERT_EQ(faces.size(), 2u);
    // Every face of the joined body is one of the two, point for point.
    for (const auto& f : faces) {
        HevKrRefPtr<KrxNurbsDiPar> surface;
        ASSERT_TRUE(f->GetSurface(surface, true));
        // No order of the faces in the joined body is assumed, so each face is measured against
        // both patches and the nearer one counts.
        const double d = std::min(ModelingDatumSampledDeviation(*surface, *left),
                                  ModelingDatumSampledDeviation(*surface, *right));
        EXPECT_LT(d, 1e-6);
    }
}

// A matching names two sides, the matched surface and its reference. The matched side is already a
// selected datum and reuses its slots; the reference becomes a datum of its own whose slot exists
// but is inactive. That gives 2 + 1 = 3 slots and two nets.
TEST_F(ModelingCmdDatumsTest, AMatchingsSidesShareTheDatumsSlotsAndStayInactive) {
    CRhinoObject* poly = AddSurfaces({ModelingDatumPatch(0.0, 1.0), ModelingDatumPatch(1.0, 2.0)});
    CRhinoObject* reference = AddSurfaces({ModelingDatumPatch(0.0, 1.0, 5.0)});
    ASSERT_NE(poly, nullptr);
    ASSERT_NE(reference, nullptr);
    Select(poly);
    HevKrParArray* matchings = Array(u"MatchingParArray");
    ASSERT_NE(matchings, nullptr);
    // The matching must be filled in before Read(), since its two inputs are read together with
    // the selection.
    matchings->AddElement(-1, -1, false);
    HevKrRefPtr<HevKrParList> matching;
    ASSERT_TRUE(matchings->GetElement(0, matching));
    HevKrRefPtr<HevKrParBase> a, b;
    matching->FindChild(HevKrWString(u"MatchSurfaceOnInput"), a);
    matching->FindChild(HevKrWString(u"MatchReferenceOnInput"), b);
    // Both casts are checked here because the calls below dereference their results without a
    // test.
    ASSERT_NE(dynamic_cast<HevKrFeatureInput*>(a.Get()), nullptr);
    ASSERT_NE(dynamic_cast<HevKrFeatureInput*>(b.Get()), nullptr);
    Select(dynamic_cast<HevKrFeatureInput*>(a.Get()), HevKrFeatureInfo::FromObject(poly));
    Select(dynamic_cast<HevKrFeatureInput*>(b.Get()), HevKrFeatureInfo::FromObject(reference));
    Read();

    // The matched polysurface is the selected datum: no second set of slots.
    ASSERT_EQ(op->GetDatumCount(), 2);
    EXPECT_EQ(op->GetFaceSlotCount(), 3);
    ASSERT_EQ(op->GetMatchedSlots().size(), 1u);
    // A matching is recorded by slot number. The whole polysurface was given as the matched side,
    // and its first slot, 0, stands for it; the reference's only slot is 2, after the
    // polysurface's two.
    EXPECT_EQ(op->GetMatchedSlots()[0], 0);
    EXPECT_EQ(op->GetReferenceSlots()[0], 2);
    EXPECT_TRUE(op->IsSlotActive(0));
    EXPECT_TRUE(op->IsSlotActive(1));
    EXPECT_FALSE(op->IsSlotActive(2));
    // Only the active slots get nets.
    op->RebuildControlPointArrays();
    EXPECT_EQ(op->GetSurfaceElementSlots(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Array(u"ControlPtNurbsSurfaces")->GetCount(), 2);
}

// The face and the edge come from the same object but count as two datums with one slot each. Only
// the face can be written back, so the list of modified datums has one record for two datums.
TEST_F(ModelingCmdDatumsTest, AFaceEdgeIsADatumOfItsOwnAndNeverWrittenBack) {
    auto surface = ModelingDatumPatch(0.0, 1.0);
    CRhinoObject* face = AddSurfaces({surface});
    ASSERT_NE(face, nullptr);
    const ON_Brep* brep = ON_Brep::Cast(face->Geometry());
    ASSERT_NE(brep, nullptr);
    ASSERT_GT(brep->EdgeCount(), 0);
    Select(face);
    Select(Input(u"SelectedDatums"), HevKrFeatureInfo::FromComponent(face, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, 0)));
    Read();

    ASSERT_EQ(op->GetDatumCount(), 2);
    ASSERT_EQ(op->GetFaceSlotCount(), 2);
    EXPECT_TRUE(op->GetSlotSurface(0));
    // The edge's slot is a curve lying on the face's boundary.
    ASSERT_TRUE(op->GetSlotCurve(1));
    const KrxCurve& edge = *op->GetSlotCurve(1);
    for (double t : {0.0, 0.5, 1.0}) {
        double p[3];
        edge.Evaluate(edge.GetStartParameter() + t * (edge.GetEndParameter() - edge.GetStartParameter()), p);
        // Which of the four borders edge 0 lies on is left open, so the point is compared with
        // samples of all of them and the nearest is kept.
        double best = 1e300;
        for (int k = 0; k <= 400; ++k) {
            const double s = k / 400.0;
            const double corners[4][2] = {{s, 0.0}, {s, 1.0}, {0.0, s}, {1.0, s}};
            for (const auto& uv : corners) {
                Krx3DPoint q;
                surface->EvaluatePointTo(uv, q);
                best = std::min(best, ModelingDatumDistance(q, Krx3DPoint(p[0], p[1], p[2])));
            }
        }
        // A border is about 10 long, so 400 steps lie about 0.025 apart and a point exactly on it
        // can miss the nearest sample by roughly half of that. The limit of 0.05 leaves room for
        // this, yet is far below the patch's size.
        EXPECT_LT(best, 0.05) << t;
    }
    HevKrDatumOperator::DatumList modified;
    op->CollectModifiedDatums(modified);
    ASSERT_EQ(modified.size(), 1u);
    EXPECT_TRUE(modified[0]->m_result->IsSameObject(HevKrFeatureInfo::FromObject(face).Get()));
    // The record refers to the object as a whole and not to a component of it, although a
    // component, edge 0, was selected too.
    EXPECT_EQ(modified[0]->m_result->GetComponentNumber(), -1);
}

TEST_F(ModelingCmdDatumsTest, FacesThatDoNotJoinAgainLeaveTheirObjectAlone) {
    // Two faces 50 apart in one object: they cannot be joined back, and a
    // record without a body would delete the object when written back.
    CRhinoObject* apart = AddSurfaces({ModelingDatumPatch(0.0, 1.0), ModelingDatumPatch(0.0, 1.0, 50.0)});
    CRhinoObject* single = AddSurfaces({ModelingDatumPatch(0.0, 1.0, 5.0)});
    ASSERT_NE(apart, nullptr);
    Select(apart);
    Select(single);
    Read();
    // Reading is not affected by the gap: the object still gets its two slots, 2 + 1 = 3 in all.
    // Only collecting for write-back leaves it out.
    ASSERT_EQ(op->GetFaceSlotCount(), 3);
    HevKrDatumOperator::DatumList modified;
    op->CollectModifiedDatums(modified);
    ASSERT_EQ(modified.size(), 1u);
    EXPECT_TRUE(modified[0]->m_result->IsSameObject(HevKrFeatureInfo::FromObject(single).Get()));
    EXPECT_TRUE(modified[0]->m_topology);
}

// SetMorphTarget() opens the bracket on a datum index and EndMorphing() closes it. The three
// rounds cover no open bracket, an index with no datum behind it and a valid index; only the last
// one removes anything.
TEST_F(ModelingCmdDatumsTest, TheEditBracketKeepsOrDropsTheEditedDatum) {
    CRhinoObject* a = AddSurfaces({ModelingDatumPatch(0.0, 1.0)});
    CRhinoObject* b = AddSurfaces({ModelingDatumPatch(0.0, 1.0, 5.0)});
    Select(a);
    Select(b);
    Read();
    // Without a bracket the end only resets.
    op->EndMorphing();
    EXPECT_EQ(op->GetMorphIndex(), -1);
    EXPECT_EQ(Input(u"SelectedDatums")->GetBRepAccessCount(), 2);
    // Out of range: no datum is dropped.
    op->SetMorphTarget(7);
    EXPECT_EQ(op->GetMorphIndex(), 7);
    // The index is kept as given, but the edited slot comes out as 1, the last of the two slots,
    // so it always names a slot that exists here.
    EXPECT_EQ(op->GetEditedSlot(), 1);
    op->EndMorphing();
    EXPECT_EQ(op->GetEditedSlot(), -1);
    EXPECT_EQ(Input(u"SelectedDatums")->GetBRepAccessCount(), 2);
    // A datum under edit leaves the selection and its slots go.
    op->SetMorphTarget(0);
    op->EndMorphing();
    EXPECT_EQ(op->GetMorphIndex(), -1);
    // The assertion has to stop the test here, because the next check reads entry 0. The remaining
    // entry is the former second datum, which has moved up to index 0.
    ASSERT_EQ(Input(u"SelectedDatums")->GetBRepAccessCount(), 1);
    EXPECT_TRUE(Input(u"SelectedDatums")->GetBRepAccess(0)->GetFeatureInfo()->IsSameObject(
        HevKrFeatureInfo::FromObject(b).Get()));
    // The counts have already dropped without another Read(): ending the edit brings datums and
    // slots back in line with the shortened selection.
    EXPECT_EQ(op->GetDatumCount(), 1);
    EXPECT_EQ(op->GetFaceSlotCount(), 1);
    // The edited datum's object is deleted, the other one stays.
    EXPECT_TRUE(a->IsDeleted());
    EXPECT_FALSE(b->IsDeleted());
}

// Selecting one face still gives its whole object slots, so the polysurface takes 0 and 1 and the
// curve takes 2. Only the selected face's slot and the curve's are active, and only these two get
// nets.
TEST_F(ModelingCmdDatumsTest, NetsFollowTheActiveSlots) {
    // Face 0 of a two-face object is picked alone (face 1 stays a reference
    // slot), then a curve.
    CRhinoObject* poly = AddSurfaces({ModelingDatumPatch(0.0, 1.0), ModelingDatumPatch(1.0, 2.0)});
    std::vector<double> values = {0, 0, 9, 3, 1, 9, 6, -1, 9, 9, 0, 9};
    KrxNurbsMonoForm curve(values, KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, false);
    CRhinoObject* wire = AddCurve(curve);
    ASSERT_NE(poly, nullptr);
    ASSERT_NE(wire, nullptr);
    Select(Input(u"SelectedDatums"),
           HevKrFeatureInfo::FromComponent(poly, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_face, 0)));
    Select(wire);
    Read();
    ASSERT_EQ(op->GetFaceSlotCount(), 3);
    EXPECT_TRUE(op->IsSlotActive(0));
    EXPECT_FALSE(op->IsSlotActive(1));
    EXPECT_TRUE(op->IsSlotActive(2));
    op->RebuildControlPointArrays();
    // These lists translate array elements to slots. Surface element 0 is slot 0 and curve element
    // 0 is slot 2; slot 1 is in neither list because it is inactive.
    EXPECT_EQ(op->GetSurfaceElementSlots(), std::vector<int>{0});
    EXPECT_EQ(op->GetCurveElementSlots(), std::vector<int>{2});
    EXPECT_EQ(Array(u"ControlPtNurbsSurfaces")->GetCount(), 1);
    EXPECT_EQ(Array(u"ControlPtNurbsCurves")->GetCount(), 1);
    // Element 0 is the face, element 1 the curve; 2 is none.
    HevKrRefPtr<HevKrTopObject> body;
    HevKrRefPtr<KrxNurbsDiPar> surface;
    HevKrRefPtr<KrxCurve> kernelCurve;
    // Tool targets are numbered over both arrays, surfaces first. With one surface net, element 1
    // is therefore curve element 1 - 1 = 0, which lies in slot 2.
    EXPECT_TRUE(op->GetToolTarget(0, body, surface, kernelCurve));
    EXPECT_TRUE(body && surface && !kernelCurve);
    EXPECT_TRUE(op->GetToolTarget(1, body, surface, kernelCurve));
    EXPECT_TRUE(body && !surface && kernelCurve);
    EXPECT_FALSE(op->GetToolTarget(2, body, surface, kernelCurve));
    // The three references still held the curve's results from the call before, so this shows that
    // a failed call clears them instead of leaving old values behind.
    EXPECT_TRUE(!body && !surface && !kernelCurve);
    // An inactive slot is never written.
    op->UpdateControlNet(1);
    EXPECT_EQ(Array(u"ControlPtNurbsSurfaces")->GetCount(), 1);
}

TEST_F(ModelingCmdDatumsTest, BezierModeShowsASimulatedNetAndWriteBackTheFullOne) {
    // A bicubic patch raised to order 6 in U and 5 in V: 6 x 5 control
    // points, but a cubic shape, so a 4 x 4 net can stand for it exactly.
    auto patch = ModelingDatumPatch(0.0, 1.0);
    // Raising the order changes the surface in place, so it is done on a copy; the original patch
    // stays as the shape to compare with.
    auto raised = HevKrMakeRef<KrxNurbsDiPar>(*patch);
    ASSERT_TRUE(raised->ElevateOrderU(2));
    ASSERT_TRUE(raised->ElevateOrderV(1));
    // A single span has as many control points as its order: 4 + 2 = 6 in U and 4 + 1 = 5 in V.
    ASSERT_EQ(raised->GetNumberOfControlPointsU(), 6);
    ASSERT_EQ(raised->GetNumberOfControlPointsV(), 5);
    CRhinoObject* object = AddSurfaces({raised});
    ASSERT_NE(object, nullptr);
    Select(object);
    // The mode is set before the datums are read and the nets rebuilt, so that both steps run
    // under it.
    op->GetParameterList()->SetBool(HevKrWString(u"NurbsBezierModelling"), true);
    Read();
    op->RebuildControlPointArrays();

    HevKrRefPtr<HevKrParList> element;
    ASSERT_TRUE(Array(u"ControlPtNurbsSurfaces")->GetElement(0, element));
    int orderU = 0, orderV = 0;
    HevKrParNurbsDiParAccess(element).GetSimulatedOrders(orderU, orderV);
    EXPECT_EQ(orderU, 4);
    EXPECT_EQ(orderV, 4);
    HevKrRefPtr<KrxNurbsDiPar> shown = ElementSurface(0);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->GetNumberOfControlPointsU(), 4);
    EXPECT_EQ(shown->GetNumberOfControlPointsV(), 4);
    EXPECT_LT(ModelingDatumSampledDeviation(*shown, *patch), 1e-6);

    // Write-back of the slot: the full net, the same surface.
    op->UpdateControlNet(0);
    HevKrRefPtr<KrxNurbsDiPar> full = ElementSurface(0);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->GetNumberOfControlPointsU(), 6);
    EXPECT_EQ(full->GetNumberOfControlPointsV(), 5);
    EXPECT_LT(ModelingDatumSampledDeviation(*full, *patch), 1e-6);

    // A moved control point moves the written-back surface by the product
    // of the Bernstein functions of the (single-span) net times the move.
    auto moved = HevKrMakeRef<KrxNurbsDiPar>(*op->GetSlotSurface(0));
    Krx3DPoint p;
    moved->GetControlPoint(2, 3, p);
    const Krx3DVector delta(0.5, -0.25, 2.0);
    moved->SetControlPoint(2, 3, Krx3DPoint(p[0] + delta[0], p[1] + delta[1], p[2] + delta[2]));
    op->SetSlotSurface(0, moved);
    op->UpdateControlNet(0);
    HevKrRefPtr<KrxNurbsDiPar> edited = ElementSurface(0);
    ASSERT_TRUE(edited);
    for (double u : {0.1, 0.4, 0.77}) {
        for (double v : {0.2, 0.5, 0.9}) {
            // The same u and v are used on both surfaces and in the Bernstein functions without
            // any mapping, which relies on the written net keeping the patch's [0, 1] domain.
            const double uv[2] = {u, v};
            Krx3DPoint before, after;
            patch->EvaluatePointTo(uv, before);
            edited->EvaluatePointTo(uv, after);
            // The degrees are the orders less one, 5 and 4, and the indices are those of the moved
            // point. At u = 0.4, v = 0.5 the weight is 0.3456 * 0.25 = 0.0864, so the move of 2 in
            // z lifts the surface by 0.1728.
            const double w = ModelingDatumBernstein(5, 2, u) * ModelingDatumBernstein(4, 3, v);
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(after[c] - before[c], w * delta[c], 1e-9) << u << ' ' << v;
            }
        }
    }
}

// A net symmetric to the plane y = 0 (rows along V mirror onto themselves),
// optionally turned about z and moved.
HevKrRefPtr<KrxNurbsDiPar> ModelingDatumSymmetricNet(double angle, double dx, double dy) {
    // Point j and point 4 - j of a row have opposite y and the same z, as z depends on y only
    // through its square; j = 2 lies on the plane itself. For i = 1, j = 1 and 3 give y = -1.5 and
    // 1.5, both with z = 1.8 - 0.225 + 1 = 2.575.
    std::vector<double> values;
    const double ys[5] = {-4.0, -1.5, 0.0, 1.5, 4.0};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 5; ++j) {
            const double x = 3.0 * i, y = ys[j];
            const double z = 0.2 * x * x - 0.1 * y * y + 1.0;
            // The turn about z comes first and the shift second, so the mirror plane ends up
            // passing through (dx, dy) with the normal (-sin(angle), cos(angle), 0). The test
            // builds its plane from the same values.
            values.push_back(std::cos(angle) * x - std::sin(angle) * y + dx);
            values.push_back(std::sin(angle) * x + std::cos(angle) * y + dy);
            values.push_back(z);
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(values, KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(5, 0.0, 1.0, 0.001),
                                       3, false);
}

TEST_F(ModelingCmdDatumsTest, AMirrorSymmetricNetSetsItsPlaneCode) {
    struct Case {
        const char* name;
        double angle, dx, dy;
        int code;
    };
    // The last number is the plane code expected in the parameter list: 1 for the plane y = 0 and
    // 5 for a turned and shifted plane.
    const Case cases[] = {{"the plane y = 0", 0.0, 0.0, 0.0, 1}, {"an oblique plane", 0.5, 7.0, -3.0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh operator and list for each case; otherwise the symmetry flag and code of the
        // first case could make the second pass.
        SetUp();
        auto net = ModelingDatumSymmetricNet(c.angle, c.dx, c.dy);
        CRhinoObject* object = AddSurfaces({net});
        ASSERT_NE(object, nullptr);
        Select(object);
        Read();
        op->RebuildControlPointArrays();
        EXPECT_TRUE(op->GetParameterList()->GetBool(HevKrWString(u"MeshSymmetry")));
        EXPECT_EQ(op->GetParameterList()->GetInt(HevKrWString(u"MeshSymmetryPlaneXYZ")), c.code);
        // The start value is neither of the expected codes, so a call that returned true without
        // setting the code would fail the next check.
        int code = -1;
        ASSERT_TRUE(op->DetectSymmetryPlane(0, code));
        EXPECT_EQ(code, c.code);
        // Every control point has its mirror image across the plane the
        // net was built about among the control points.
        const double n[3] = {-std::sin(c.angle), std::cos(c.angle), 0.0};
        const KrxNurbsDiPar& s = *op->GetSlotSurface(0);
        for (int i = 0; i < s.GetNumberOfControlPointsU(); ++i) {
            for (int j = 0; j < s.GetNumberOfControlPointsV(); ++j) {
                Krx3DPoint p;
                s.GetControlPoint(i, j, p);
                // The signed distance of the point from the plane; stepping back twice that
                // distance along the normal gives the mirror image. For y = -1.5 in the first case
                // d is -1.5 and the image has y = -1.5 + 3 = 1.5.
                const double d = (p[0] - c.dx) * n[0] + (p[1] - c.dy) * n[1];
                const Krx3DPoint image(p[0] - 2 * d * n[0], p[1] - 2 * d * n[1], p[2]);
                // The image is searched for in the whole net instead of at a mirrored index, so
                // the check does not depend on which direction of the net runs across the plane.
                double best = 1e300;
                for (int k = 0; k < s.GetNumberOfControlPointsU(); ++k) {
                    for (int l = 0; l < s.GetNumberOfControlPointsV(); ++l) {
                        Krx3DPoint q;
                        s.GetControlPoint(k, l, q);
                        best = std::min(best, ModelingDatumDistance(q, image));
                    }
                }
                EXPECT_LT(best, 1e-9);
            }
        }
    }
    // One point off its place: no symmetry, nothing set.
    SetUp();
    auto broken = ModelingDatumSymmetricNet(0.0, 0.0, 0.0);
    Krx3DPoint p;
    broken->GetControlPoint(1, 1, p);
    // Point (1, 1) now has z = 2.585 while its partner (1, 3) keeps 2.575. A gap of 0.01 is thus
    // already too large to count as symmetric.
    broken->SetControlPoint(1, 1, Krx3DPoint(p[0], p[1], p[2] + 0.01));
    Select(AddSurfaces({broken}));
    Read();
    op->RebuildControlPointArrays();
    EXPECT_FALSE(op->GetParameterList()->GetBool(HevKrWString(u"MeshSymmetry")));
    EXPECT_FALSE(op->UpdateMeshSymmetry(0, true));
}

// Rebuilding the nets also places one smoothing tool per surface: its position moves to the
// surface point at the middle of both parameter ranges, and its direction is kept as set.
TEST_F(ModelingCmdDatumsTest, TheSmoothingToolMovesToTheMiddleOfTheSurface) {
    auto first = ModelingDatumPatch(0.0, 1.0);
    auto second = ModelingDatumPatch(1.0, 2.0, 3.0);
    Select(AddSurfaces({first}));
    Select(AddSurfaces({second}));
    Read();
    HevKrParArray* tools = Array(u"SmoothToolArray");
    ASSERT_NE(tools, nullptr);
    // One tool per surface has to be present before the rebuild; element e of this array goes with
    // the surface of element e.
    tools->AddElement(-1, -1, false);
    tools->AddElement(-1, -1, false);
    const Krx3DVector direction(0.0, 0.6, 0.8);
    for (int e = 0; e < 2; ++e) {
        HevKrRefPtr<HevKrParList> tool;
        ASSERT_TRUE(tools->GetElement(e, tool));
        // The starting position is far from both patches, so a tool that is not moved is noticed.
        // The direction has length 1 (0.36 + 0.64), so it would come back the same even if it were
        // normalised.
        HevKrParValueAccess(tool.Get(), HevKrWString(u"SmoothToolPos")).SetAxis(Krx3DPoint(100, 100, 100), direction);
    }
    op->RebuildControlPointArrays();
    const KrxNurbsDiPar* surfaces[2] = {first.Get(), second.Get()};
    for (int e = 0; e < 2; ++e) {
        HevKrRefPtr<HevKrParList> tool;
        ASSERT_TRUE(tools->GetElement(e, tool));
        HevKrParValueAccess access(tool.Get(), HevKrWString(u"SmoothToolPos"));
        std::vector<Krx3DPoint> points;
        ASSERT_GE(access.GetPoints(points), 2);
        // The middle is taken in parameter space, not from a bounding box. For the second patch u
        // is 0.5 * (1 + 2) = 1.5 and v is 0.5, which lies at x = 15, y = 5.
        const double middle[2] = {0.5 * (surfaces[e]->GetStartU() + surfaces[e]->GetEndU()),
                                  0.5 * (surfaces[e]->GetStartV() + surfaces[e]->GetEndV())};
        Krx3DPoint expected;
        surfaces[e]->EvaluatePointTo(middle, expected);
        // Point 0 of the axis is its position and point 1 its direction.
        EXPECT_LT(ModelingDatumDistance(points[0], expected), 1e-9) << e;
        EXPECT_NEAR(points[1][0], direction[0], 1e-12);
        EXPECT_NEAR(points[1][1], direction[1], 1e-12);
        EXPECT_NEAR(points[1][2], direction[2], 1e-12);
    }
}

// The operator is driven through references to its base classes here, and Read() is not called at
// all: the hooks themselves have to read the datums and build the nets.
TEST_F(ModelingCmdDatumsTest, TheDatumHooksRunThroughTheBase) {
    CRhinoObject* object = AddSurfaces({ModelingDatumPatch(0.0, 1.0)});
    Select(object);
    HevKrDatumOperator& base = *op;
    // An unknown code is consumed through the base's hook too.
    op->GetParameterList()->SetInt(HevKrWString(u"OperatorType"), 99);
    EXPECT_EQ(base.CheckBuildMode(0), 0);
    // The unknown code 99 is not left in the list; it has been replaced by 2.
    EXPECT_EQ(op->GetParameterList()->GetInt(HevKrWString(u"OperatorType")), 2);
    // Host objects changed: the datums are read again with their nets.
    base.OnDatumHook();
    EXPECT_EQ(op->GetFaceSlotCount(), 1);
    EXPECT_EQ(op->GetBaselineCount(), 1);
    EXPECT_EQ(Array(u"ControlPtNurbsSurfaces")->GetCount(), 1);
    HevKrDatumOperator::DatumList modified;
    base.GetModifiedDatums(modified);
    ASSERT_EQ(modified.size(), 1u);
    EXPECT_TRUE(modified[0]->m_result->IsSameObject(HevKrFeatureInfo::FromObject(object).Get()));

    // The build operator's reset after an undo reads a datum selected since,
    // with its baseline and net; the objects edited in place, which the
    // command records as its results, are the datums in their order.
    CRhinoObject* second = AddSurfaces({ModelingDatumPatch(2.0, 3.0)});
    // The new selection does not reach the operator at this point; the counts below grow to 2 only
    // because ResetState() reads the inputs again.
    Select(second);
    HevKrBuildOperator& build = *op;
    build.ResetState();
    EXPECT_EQ(op->GetFaceSlotCount(), 2);
    EXPECT_EQ(op->GetBaselineCount(), 2);
    EXPECT_EQ(Array(u"ControlPtNurbsSurfaces")->GetCount(), 2);
    HevKrBuildOperator::InfoList objects;
    build.GetModifiedObjects(objects);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_TRUE(objects[0]->IsSameObject(HevKrFeatureInfo::FromObject(object).Get()));
    EXPECT_TRUE(objects[1]->IsSameObject(HevKrFeatureInfo::FromObject(second).Get()));
}


// The feature execution writes the edited datums back: the polysurface's
// two slots, one of them edited, go back into its object as two faces; the
// face edge taken as a datum of the same object writes nothing; cancelling
// restores the object.
class ModelingCmdWriteBackTest : public RepTest::RepFixture {};

// This fixture has another base, so the operator, its list and the selection are set up by hand.
// The test then goes through the whole round: edit a slot, build the feature, look at the
// document, cancel and look again.
TEST_F(ModelingCmdWriteBackTest, AnEditedSlotIsWrittenBackIntoItsObjectWithTheOtherFaces) {
    auto left = ModelingDatumPatch(0.0, 1.0);
    auto right = ModelingDatumPatch(1.0, 2.0);
    ON_Brep brep;
    for (const auto& surface : {left, right}) {
        GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(surface.Get());
        ASSERT_NE(host.object, nullptr);
        brep.NewFace(*host.object);
    }
    CRhinoObject* poly = Doc()->AddBrepObject(brep);
    ASSERT_NE(poly, nullptr);
    // The id is kept because the pointer does not survive as a handle: writing back puts a new
    // object in the table under the same id, as the checks below confirm.
    const ON_UUID id = poly->ModelObjectId();

    auto op = HevKrMakeRef<RynModelingCmdOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    HevKrRefPtr<HevKrParBase> found;
    list->FindChild(HevKrWString(u"SelectedDatums"), found);
    auto* datums = dynamic_cast<HevKrFeatureInput*>(found.Get());
    ASSERT_NE(datums, nullptr);
    for (const HevKrRefPtr<HevKrFeatureInfo>& info :
         {HevKrFeatureInfo::FromObject(poly),
          HevKrFeatureInfo::FromComponent(poly, ON_COMPONENT_INDEX(ON_COMPONENT_INDEX::brep_edge, 0))}) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(info.Get());
        datums->AddBRepAccess(item.Get());
    }
    // Takes the place of the separate read and build calls. The polysurface gives two slots and
    // the edge a third.
    op->Refresh(false);
    ASSERT_EQ(op->GetFaceSlotCount(), 3);

    // A control point of the first face moves up by 2.
    auto moved = HevKrMakeRef<KrxNurbsDiPar>(*op->GetSlotSurface(0));
    Krx3DPoint p;
    // Point (1, 2) is an inner point of the 4 x 4 net, so it has no effect on the patch's borders.
    // The edge at x = 1 stays where it was and the edited face can still be joined to its
    // neighbour.
    moved->GetControlPoint(1, 2, p);
    moved->SetControlPoint(1, 2, Krx3DPoint(p[0], p[1], p[2] + 2.0));
    op->SetSlotSurface(0, moved);

    auto rep = HevKrMakeRef<HevKrFeatureRep>(NewFeature(u"HevKrXModelingCmd").Get());
    // The feature gets the same list and operator that were edited above; a new operator would
    // read the unedited surface from the document.
    rep->SetParameterList(list.Get());
    rep->SetOperator(op.Get());
    op->SetDatumState(1);
    EXPECT_EQ(rep->BuildResult(0, true, true, nullptr), 0);

    // The object under its id holds both faces: the edited one and the
    // other unchanged, point for point.
    const CRhinoObject* written = nullptr;
    int live = 0;
    for (const CRhinoObject* object : Doc()->ObjectTable()) {
        // Deleted objects can remain in the table, so they are skipped. One live object at the end
        // means that the old one was replaced and the edge datum added nothing.
        if (object != nullptr && !object->IsDeleted()) {
            ++live;
            if (object->ModelObjectId() == id) written = object;
        }
    }
    EXPECT_EQ(live, 1);
    ASSERT_NE(written, nullptr);
    EXPECT_NE(written, poly);
    HevKrRefPtr<HevKrTopObject> top;
    ASSERT_TRUE(HevKrFeatureInfo::FromObject(written)->MakeTopObject(top));
    auto* body = dynamic_cast<HevKrTopBody*>(top.Get());
    ASSERT_NE(body, nullptr);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    ASSERT_EQ(faces.size(), 2u);
    int editedFaces = 0, unchangedFaces = 0;
    for (const auto& face : faces) {
        HevKrRefPtr<KrxNurbsDiPar> surface;
        ASSERT_TRUE(face->GetSurface(surface, true));
        // Each patch must be matched by exactly one face. The edit lifts the surface by almost
        // 0.39 at the sample (3/8, 5/8), so an unedited first face would match neither patch and
        // the count of edited faces would stay 0.
        editedFaces += ModelingDatumSampledDeviation(*surface, *moved) < 1e-6 ? 1 : 0;
        unchangedFaces += ModelingDatumSampledDeviation(*surface, *right) < 1e-6 ? 1 : 0;
    }
    EXPECT_EQ(editedFaces, 1);
    EXPECT_EQ(unchangedFaces, 1);

    // The polysurface datum follows the written object.
    HevKrBuildOperator::InfoList infos;
    op->GetDatumInfos(infos);
    // Only a lower bound, since the edge is a datum as well; the polysurface was selected first
    // and so comes first.
    ASSERT_GE(infos.size(), 1u);
    EXPECT_TRUE(infos[0]->IsSameObject(HevKrFeatureInfo::FromObject(written).Get()));
    EXPECT_EQ(op->GetFirstSlot(0), 0);
    EXPECT_EQ(op->GetLastSlot(0), 1);

    // Cancelled: the object as it was.
    rep->Restore(nullptr, true);
    const CRhinoObject* restored = nullptr;
    for (const CRhinoObject* object : Doc()->ObjectTable()) {
        // The id alone is not enough to find the restored object, as a deleted one may carry the
        // same id.
        if (object != nullptr && !object->IsDeleted() && object->ModelObjectId() == id) restored = object;
    }
    ASSERT_NE(restored, nullptr);
    ASSERT_TRUE(HevKrFeatureInfo::FromObject(restored)->MakeTopObject(top));
    body = dynamic_cast<HevKrTopBody*>(top.Get());
    ASSERT_NE(body, nullptr);
    std::vector<HevKrRefPtr<HevKrTopFace>> restoredFaces;
    body->GetFaces(restoredFaces);
    ASSERT_EQ(restoredFaces.size(), 2u);
    for (const auto& face : restoredFaces) {
        HevKrRefPtr<KrxNurbsDiPar> surface;
        ASSERT_TRUE(face->GetSurface(surface, true));
        // The comparison is with the original first patch, not with the moved copy, so a face that
        // kept the edit would fail here.
        EXPECT_LT(std::min(ModelingDatumSampledDeviation(*surface, *left),
                           ModelingDatumSampledDeviation(*surface, *right)),
                  1e-6);
    }
}

}  // namespace
