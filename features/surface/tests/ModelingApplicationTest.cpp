// Applying edited control nets (action 2) and creating datums from picked
// points (actions 17, 20, 29) through the control-point modelling operator,
// with "OperatorType" set as the dialog sets it. Edited nets are compared
// with the slot geometry control point for control point; a trimmed face's
// area is measured by OpenCASCADE on a twin built from the result's own
// surface and trims; created curves and patches are checked against the
// Bernstein basis and the picked points.
#include "features/surface/RynModelingCmdOperator.h"

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "kernel/continuity/KrxSimulatedCPS.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrGeoFeature.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrFeatureRep.h"
#include "model/features/tests/FeatureRepTestSupport.h"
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

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "features/surface/tests/ModelingTestGeometry.h"

namespace {

HevKrWString AppW(const char16_t* text) { return HevKrWString(text); }

// A bicubic of nu x nv control points over [0, 1]^2 with a wavy height.
HevKrRefPtr<KrxNurbsDiPar> AppPatch(int nu, int nv, double size = 10.0) {
    // Control points run with v fastest: point (i, j) starts at 3 * (i * nv + j) in the flat list,
    // the layout that the tests which edit raw point lists rely on. The wave shapes the control
    // points, not the surface itself, and leaves no mirror symmetry in the net.
    std::vector<double> values;
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const double x = size * i / (nu - 1), y = size * j / (nv - 1);
            values.insert(values.end(), {x, y, std::sin(0.3 * x + 0.2) * std::cos(0.25 * y) + 0.02 * x * y});
        }
    }
    // Builds a clamped cubic knot vector over [0, 1] for n control points. The multiplicities must
    // add up to n + 4: n = 6 gives 3 spans, knots 0, 1/3, 2/3, 1 with multiplicities 4, 1, 1, 4,
    // hence 10. n must be at least 4, because n = 3 would give zero spans and a division by zero.
    auto knots = [](int n) {
        std::vector<double> k;
        std::vector<int> m;
        const int spans = n - 3;
        for (int s = 0; s <= spans; ++s) {
            k.push_back(static_cast<double>(s) / spans);
            m.push_back(s == 0 || s == spans ? 4 : 1);
        }
        return KrxKnotVector(4, static_cast<int>(k.size()), k.data(), m.data());
    };
    return HevKrMakeRef<KrxNurbsDiPar>(values, knots(nu), knots(nv), 3, false);
}

// A 2-D trim curve of the stand-in as a description curve.
OrvaneTestBreps::Curve2d AppDescribeTrim(const ON_NurbsCurve& c) {
    // openNURBS stores a knot vector without the outermost knot at either end, so the first and
    // last knots are doubled here to get the full form. A cubic with 4 control points holds 6
    // knots there and 8 in the description.
    OrvaneTestBreps::Curve2d d;
    d.degree = c.Order() - 1;
    d.knots.push_back(c.Knot(0));
    for (int i = 0; i < c.KnotCount(); ++i) d.knots.push_back(c.Knot(i));
    d.knots.push_back(c.Knot(c.KnotCount() - 1));
    for (int i = 0; i < c.CVCount(); ++i) {
        const double* cv = c.CV(i);
        // openNURBS keeps rational control points multiplied by their weight, with the weight
        // after the last coordinate. Dividing gives the real pole; a stored (1, 1, 2) becomes the
        // pole (0.5, 0.5) with weight 2. A non-rational curve leaves the weight list empty.
        const double w = c.IsRational() ? cv[c.Dimension()] : 1.0;
        d.poles.push_back({cv[0] / w, cv[1] / w});
        if (c.IsRational()) d.weights.push_back(w);
    }
    return d;
}

// Wraps the surface and its loops in a one-face description and lets OpenCASCADE integrate over
// the twin. For surface properties the "mass" is the area. The loops are in the surface's
// parameters, so the same loops can be laid on an old and a new surface with equal domains and the
// areas compared.
double AppOcctArea(const OrvaneTestBreps::Surface& surface, const std::vector<OrvaneTestBreps::Loop>& loops) {
    OrvaneTestBreps::Description d;
    d.name = "area";
    d.faces.push_back({surface, loops});
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(d);
    GProp_GProps props;
    BRepGProp::SurfaceProperties(twins.faces.at(0), props, 1e-10);
    return props.Mass();
}

// The stand-in face behind a topology face.
const ON_BrepFace* AppHostFace(const HevKrTopFace& face) {
    // Gives null when the topology face has no implementation behind it, so callers assert on the
    // result. The pointer is only borrowed: the tests hold the topology face in a reference for as
    // long as they read loops and trims through it.
    HevKrTopFaceImpl* impl = face.GetFaceImpl();
    if (impl == nullptr) return nullptr;
    GeometryRef<ON_BrepFace> ref = CastGeometryRef<ON_BrepFace>(impl->GetONObject());
    return ref.object;
}

// Fixture for the path a dialog edit takes. Objects put into the document are selected as datums,
// Refresh turns the selection into slots and into elements of the parameter arrays, a test changes
// an element or the picked points, and Run performs the action. The outcome is then read from the
// operator's slots or from the list of selected datums.
class ModelingApplicationTest : public StandInDocumentTest {
protected:
    // Also called by hand inside test loops, so that each case starts with a new operator and
    // parameter list and no slot, pick or selected datum of the case before is counted. An ASSERT
    // failing in here ends only SetUp, not the loop that called it.
    void SetUp() override {
        StandInDocumentTest::SetUp();
        op = HevKrMakeRef<RynModelingCmdOperator>();
        HevKrRefPtr<HevKrParList> list;
        op->CreateParameterList(list);
        ASSERT_TRUE(list);
        op->SetParameterList(list);
        // No label of an earlier test in the way.
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
    }
    HevKrParList* List() { return op->GetParameterList(); }
    // Looks the child up on each call rather than caching it, so it follows the operator that the
    // latest SetUp made. The result is null if the child is absent or of another type, and the
    // helpers and tests here use it without a check.
    HevKrFeatureInput* Datums() {
        HevKrRefPtr<HevKrParBase> found;
        List()->FindChild(AppW(u"SelectedDatums"), found);
        return dynamic_cast<HevKrFeatureInput*>(found.Get());
    }
    HevKrParArray* Array(const char16_t* name) {
        HevKrRefPtr<HevKrParBase> found;
        List()->FindChild(AppW(name), found);
        return dynamic_cast<HevKrParArray*>(found.Get());
    }
    HevKrRefPtr<HevKrParList> Element(const char16_t* array, int index) {
        HevKrRefPtr<HevKrParList> element;
        Array(array)->GetElement(index, element);
        return element;
    }
    // Makes an untrimmed one-face brep of the surface and puts it into the document. The brep is a
    // local that ends with this call, while the returned object lives on in the document. Null
    // means the surface could not be converted.
    CRhinoObject* AddSurface(const KrxNurbsDiPar& surface) {
        GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(&surface);
        if (host.object == nullptr) return nullptr;
        ON_Brep brep;
        brep.NewFace(*host.object);
        return Doc()->AddBrepObject(brep);
    }
    // The conversion hands over a new curve, which the unique_ptr frees after the document has
    // taken it. A failed conversion gives null instead of an object.
    CRhinoObject* AddCurve(const KrxNurbsMonoForm& curve) {
        std::unique_ptr<ON_NurbsCurve> host(KernelCurveToONNurbsCurve(&curve));
        return host ? Doc()->AddCurveObject(*host) : nullptr;
    }
    // Appends to the selection, so the order of the calls decides the slot numbers: a face
    // selected first and a curve second become slots 0 and 1. Refresh has to follow before the
    // slots show the selection.
    void Select(const CRhinoObject* object) {
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
        Datums()->AddBRepAccess(item.Get());
    }
    // Sets the code anew for each run, because the action leaves "OperatorType" at 2 whatever code
    // it was given, and this is checked here. The action also returns 0 when it refuses its input,
    // so a test has to look at the slots or datums to learn whether anything happened.
    void Run(int code, int mode = 0) {
        List()->SetInt(AppW(u"OperatorType"), code);
        EXPECT_EQ(op->RunDatumAction(mode), 0);
        EXPECT_EQ(List()->GetInt(AppW(u"OperatorType")), 2);
    }
    // Stores the points as one flat list x, y, z, x, y, z in place of the earlier picks; three
    // points give nine numbers.
    void Pick(const std::vector<Krx3DPoint>& points) {
        std::vector<double> values;
        for (const Krx3DPoint& p : points) values.insert(values.end(), {p[0], p[1], p[2]});
        HevKrRefPtr<HevKrParValue> data;
        List()->FindValue(AppW(u"SelectedPointData"), data);
        ASSERT_TRUE(data);
        data->SetDoubles(values);
    }
    // The topology object of a selected datum.
    HevKrRefPtr<HevKrTopObject> DatumObject(int item) {
        HevKrRefPtr<HevKrTopObject> top;
        HevKrRefPtr<HevKrBRepAccess> access = Datums()->GetBRepAccess(item);
        if (access && access->GetFeatureInfo() != nullptr) access->GetFeatureInfo()->MakeTopObject(top);
        return top;
    }
    // Returns a curve only if the datum is a body whose edge wire holds exactly one curve. A
    // missing datum, another kind of object or a wire of several pieces gives null, which the
    // tests treat as a failure.
    HevKrRefPtr<KrxCurve> DatumCurve(int item) {
        HevKrRefPtr<HevKrTopObject> object = DatumObject(item);
        auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
        HevKrRefPtr<KrxWire> wire;
        HevKrRefPtr<KrxCurve> curve;
        if (body != nullptr) body->GetOrientedEdgeWire(wire);
        if (wire && wire->GetCurveCount() == 1) wire->GetCurve(curve, 0);
        return curve;
    }
    HevKrRefPtr<KrxNurbsDiPar> DatumSurface(int item) {
        HevKrRefPtr<HevKrTopFace> face = modeling_test::OnlyFace(DatumObject(item));
        HevKrRefPtr<KrxNurbsDiPar> surface;
        if (face) face->GetSurface(surface, true);
        return surface;
    }

    HevKrRefPtr<RynModelingCmdOperator> op;
};

// Compares sizes, orders and coordinates for exact equality, without tolerance, so it proves that
// a net was carried over and not recomputed. The sizes are asserted first, which keeps the loops
// from reading points that one net lacks. Knots are not compared.
void AppExpectSameNet(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b) {
    ASSERT_EQ(a.GetNumberOfControlPointsU(), b.GetNumberOfControlPointsU());
    ASSERT_EQ(a.GetNumberOfControlPointsV(), b.GetNumberOfControlPointsV());
    EXPECT_EQ(a.GetOrderU(), b.GetOrderU());
    EXPECT_EQ(a.GetOrderV(), b.GetOrderV());
    for (int i = 0; i < a.GetNumberOfControlPointsU(); ++i) {
        for (int j = 0; j < a.GetNumberOfControlPointsV(); ++j) {
            Krx3DPoint p, q;
            a.GetControlPoint(i, j, p);
            b.GetControlPoint(i, j, q);
            EXPECT_EQ(p[0], q[0]) << i << ',' << j;
            EXPECT_EQ(p[1], q[1]) << i << ',' << j;
            EXPECT_EQ(p[2], q[2]) << i << ',' << j;
        }
    }
}

// The element's net with some points moved by their own offsets.
HevKrRefPtr<KrxNurbsDiPar> AppEditElement(const HevKrRefPtr<HevKrParList>& element,
                                          const std::vector<std::pair<std::pair<int, int>, Krx3DVector>>& moves) {
    // Reads the element's net, moves the points and writes the net back, the way a drag in the
    // dialog would. The offsets are added to what the element holds at that moment, so repeated
    // calls add up. An element without a net gives back null and nothing is written.
    HevKrRefPtr<KrxNurbsDiPar> net;
    HevKrParNurbsDiParAccess access(element);
    if (!access.GetSurface(net)) return net;
    for (const auto& move : moves) {
        Krx3DPoint p;
        net->GetControlPoint(move.first.first, move.first.second, p);
        net->SetControlPoint(move.first.first, move.first.second,
                             Krx3DPoint(p[0] + move.second[0], p[1] + move.second[1], p[2] + move.second[2]));
    }
    access.SetSurface(net, false);
    return net;
}

TEST_F(ModelingApplicationTest, AnUntrimmedFaceBecomesThePlainFaceOfTheEditedNet) {
    auto patch = AppPatch(6, 5);
    std::vector<double> polygon = {0, 0, 9, 3, 1, 9, 6, -1, 9, 9, 0, 9, 12, 2, 9};
    KrxNurbsMonoForm curve(polygon, KrxKnotVector(4, 2, std::vector<double>{0.0, 1.0}.data(),
                                                  std::vector<int>{4, 4}.data()),
                           3, 1, false);
    CRhinoObject* face = AddSurface(*patch);
    CRhinoObject* wire = AddCurve(curve);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(wire, nullptr);
    Select(face);
    Select(wire);
    op->Refresh(false);
    // The slot count covers the curve as well: slot 0 is the face and slot 1 the wire, in the
    // order of selection.
    ASSERT_EQ(op->GetFaceSlotCount(), 2);

    HevKrRefPtr<KrxNurbsDiPar> edited =
        AppEditElement(Element(u"ControlPtNurbsSurfaces", 0),
                       {{{2, 3}, Krx3DVector(0.5, -0.25, 2.0)}, {{4, 1}, Krx3DVector(0.0, 0.0, -1.5)}});
    ASSERT_TRUE(edited);
    HevKrRefPtr<KrxCurve> editedCurve;
    {
        // The arrays for surfaces and curves count separately. The wire is the second slot but the
        // first entry among the curves, hence index 0 here and slot 1 when the result is read.
        HevKrParCurveAccess access(Element(u"ControlPtNurbsCurves", 0));
        ASSERT_TRUE(access.GetCurve(editedCurve));
        auto* nurbs = dynamic_cast<KrxNurbsMonoForm*>(editedCurve.Get());
        ASSERT_NE(nurbs, nullptr);
        Krx3DPoint p;
        nurbs->GetControlPoint(0, 3, p);
        nurbs->SetControlPoint(0, 3, Krx3DPoint(p[0], p[1] + 4.0, p[2]));
        ASSERT_TRUE(access.SetCurve(editedCurve, true));
    }
    Run(2);

    // The slot holds the edited net itself, as a plain untrimmed face.
    ASSERT_TRUE(op->GetSlotSurface(0));
    AppExpectSameNet(*op->GetSlotSurface(0), *edited);
    HevKrRefPtr<HevKrTopFace> result = modeling_test::OnlyFace(op->GetSlotBody(0));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->IsUntrimmed(true, 0.001));
    HevKrRefPtr<KrxNurbsDiPar> onFace;
    ASSERT_TRUE(result->GetSurface(onFace, true));
    AppExpectSameNet(*onFace, *edited);
    // The curve slot holds the edited polygon.
    auto* slotCurve = dynamic_cast<KrxNurbsMonoForm*>(op->GetSlotCurve(1).Get());
    ASSERT_NE(slotCurve, nullptr);
    auto* expected = dynamic_cast<KrxNurbsMonoForm*>(editedCurve.Get());
    ASSERT_EQ(slotCurve->GetNumberOfControlPoints(), expected->GetNumberOfControlPoints());
    for (int i = 0; i < slotCurve->GetNumberOfControlPoints(); ++i) {
        Krx3DPoint p, q;
        slotCurve->GetControlPoint(0, i, p);
        expected->GetControlPoint(0, i, q);
        EXPECT_EQ(modeling_test::Distance(p, q), 0.0) << i;
    }
    // Both are written back, the face as the edited surface.
    HevKrDatumOperator::DatumList modified;
    op->CollectModifiedDatums(modified);
    // One entry per edited slot, in slot order, so entry 0 is the face. Had only one of the two
    // edits been applied, the count would fall short.
    ASSERT_EQ(modified.size(), 2u);
    HevKrRefPtr<HevKrTopFace> written = modeling_test::OnlyFace(modified[0]->m_topology);
    ASSERT_TRUE(written);
    HevKrRefPtr<KrxNurbsDiPar> writtenSurface;
    ASSERT_TRUE(written->GetSurface(writtenSurface, true));
    AppExpectSameNet(*writtenSurface, *edited);
}

TEST_F(ModelingApplicationTest, ATrimmedFaceKeepsItsTrimsAndItsAreaFollowsTheNewSurface) {
    // A bicubic face with a round hole and a cut corner.
    auto patch = AppPatch(5, 5);
    // The hole spans 0.2 to 0.6 in both parameters and stays clear of the cut corner, whose edge
    // runs along u + v = 1.6. The two loops therefore do not touch and the face has a well-defined
    // area.
    OrvaneTestBreps::Loop hole;
    hole.outer = false;
    hole.trims = {OrvaneTestBreps::Circle2d(0.4, 0.4, 0.2, true)};
    const std::vector<OrvaneTestBreps::Loop> loops = {
        modeling_test::PolygonLoop({{0.0, 0.0}, {1.0, 0.0}, {1.0, 0.6}, {0.6, 1.0}, {0.0, 1.0}}), hole};
    const OrvaneTestBreps::Description description = modeling_test::TrimmedFace(*patch, loops);
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(description);
    CRhinoObject* object = Doc()->AddBrepObject(*twins.brep);
    ASSERT_NE(object, nullptr);
    Select(object);
    op->Refresh(false);
    ASSERT_EQ(op->GetFaceSlotCount(), 1);
    HevKrRefPtr<HevKrTopFace> before = modeling_test::OnlyFace(op->GetSlotBody(0));
    ASSERT_TRUE(before);
    ASSERT_FALSE(before->IsUntrimmed(true, 0.001));
    const ON_BrepFace* beforeHost = AppHostFace(*before);
    ASSERT_NE(beforeHost, nullptr);
    // The trims' 2-D polygons before the edit, loop by loop.
    std::vector<std::vector<std::vector<ON_3dPoint>>> trimPoints;
    // The polygons have to be copied out before the action runs, because the slot's body is read
    // afresh afterwards and compared with them. The nesting is loop, trim, control point.
    for (int li = 0; li < beforeHost->LoopCount(); ++li) {
        trimPoints.emplace_back();
        for (int ti = 0; ti < beforeHost->Loop(li)->TrimCount(); ++ti) {
            const ON_NurbsCurve* c = ON_NurbsCurve::Cast(beforeHost->Loop(li)->Trim(ti)->TrimCurveOf());
            ASSERT_NE(c, nullptr);
            trimPoints.back().emplace_back();
            for (int k = 0; k < c->CVCount(); ++k) {
                ON_3dPoint p;
                c->GetCV(k, p);
                trimPoints.back().back().push_back(p);
            }
        }
    }

    // Lift the middle of the net by 4.
    HevKrRefPtr<KrxNurbsDiPar> edited = AppEditElement(
        Element(u"ControlPtNurbsSurfaces", 0),
        {{{1, 1}, Krx3DVector(0, 0, 4)}, {{2, 2}, Krx3DVector(0, 0, 4)}, {{3, 2}, Krx3DVector(0, 0, 4)}});
    ASSERT_TRUE(edited);
    Run(2);

    AppExpectSameNet(*op->GetSlotSurface(0), *edited);
    HevKrRefPtr<HevKrTopFace> after = modeling_test::OnlyFace(op->GetSlotBody(0));
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->IsUntrimmed(true, 0.001));
    HevKrRefPtr<KrxNurbsDiPar> onFace;
    ASSERT_TRUE(after->GetSurface(onFace, true));
    AppExpectSameNet(*onFace, *edited);
    const ON_BrepFace* afterHost = AppHostFace(*after);
    ASSERT_NE(afterHost, nullptr);
    ASSERT_EQ(afterHost->LoopCount(), static_cast<int>(trimPoints.size()));
    std::vector<OrvaneTestBreps::Loop> resultLoops;
    for (int li = 0; li < afterHost->LoopCount(); ++li) {
        const ON_BrepLoop* loop = afterHost->Loop(li);
        ASSERT_EQ(loop->TrimCount(), static_cast<int>(trimPoints[li].size()));
        OrvaneTestBreps::Loop described;
        // The outer flag must be taken from the result as well, since the twin built from these
        // loops has to tell the hole from the border for the area to come out right.
        described.outer = loop->m_type == ON_BrepLoop::outer;
        for (int ti = 0; ti < loop->TrimCount(); ++ti) {
            const ON_NurbsCurve* c = ON_NurbsCurve::Cast(loop->Trim(ti)->TrimCurveOf());
            ASSERT_NE(c, nullptr);
            ASSERT_EQ(c->CVCount(), static_cast<int>(trimPoints[li][ti].size()));
            for (int k = 0; k < c->CVCount(); ++k) {
                ON_3dPoint p;
                c->GetCV(k, p);
                EXPECT_NEAR(p.x, trimPoints[li][ti][k].x, 1e-12);
                EXPECT_NEAR(p.y, trimPoints[li][ti][k].y, 1e-12);
            }
            described.trims.push_back(AppDescribeTrim(*c));
        }
        resultLoops.push_back(described);
    }
    // The area of the result (its own surface and trims) is the area of
    // the new surface within the old trims, and not the old area.
    const double oldArea = AppOcctArea(modeling_test::Describe(*patch), loops);
    const double newArea = AppOcctArea(modeling_test::Describe(*edited), loops);
    const double resultArea = AppOcctArea(modeling_test::Describe(*onFace), resultLoops);
    EXPECT_NEAR(resultArea, newArea, 1e-7 * newArea);
    // Guards the comparison above: the lift has to change the area by more than 5 percent, far
    // beyond the 1e-7 relative tolerance, or a result still lying on the old surface could pass.
    EXPECT_GT(newArea - oldArea, 0.05 * oldArea);
}

TEST_F(ModelingApplicationTest, BadNetsAndUnknownCodesLeaveTheSlotsAlone) {
    auto patch = AppPatch(4, 4);
    Select(AddSurface(*patch));
    op->Refresh(false);
    ASSERT_EQ(op->GetFaceSlotCount(), 1);
    // Kept as a bare address to test identity: an applied net puts a new surface object into the
    // slot, so an equal address means that the slot was not touched at all, which is stricter than
    // equal coordinates.
    const KrxNurbsDiPar* original = op->GetSlotSurface(0).Get();
    HevKrRefPtr<HevKrParList> element = Element(u"ControlPtNurbsSurfaces", 0);

    // Codes no action is bound to change nothing, whatever the nets hold.
    AppEditElement(element, {{{1, 1}, Krx3DVector(0, 0, 3)}});
    // The element already holds a pending edit, so a code wrongly treated as action 2 would
    // replace the slot's surface, and one wrongly treated as a creation would add a second datum.
    for (int code : {0, 1, 5, 18, 21, 23, 99, -4, 100000}) {
        Run(code);
        EXPECT_EQ(op->GetSlotSurface(0).Get(), original) << code;
        EXPECT_EQ(Datums()->GetBRepAccessCount(), 1) << code;
    }
    // A point list one point short of the net's knots.
    HevKrRefPtr<HevKrParValue> points;
    element->FindValue(AppW(u"NurbsSrfCtrlPoints"), points);
    ASSERT_TRUE(points);
    std::vector<double> values = points->GetDoubles();
    // 4 x 4 points of three coordinates make 48 numbers. Cutting the list to 45 leaves 15 points,
    // one too few for the knots.
    ASSERT_EQ(values.size(), 48u);
    values.resize(45);
    points->SetDoubles(values);
    Run(2);
    EXPECT_EQ(op->GetSlotSurface(0).Get(), original);
    // A full point list whose stated size disagrees with the net.
    values.resize(48, 1.0);
    points->SetDoubles(values);
    HevKrRefPtr<HevKrParValue> count;
    element->FindValue(AppW(u"NurbsSrfNumberCtrlPoints"), count);
    ASSERT_TRUE(count);
    // 8 x 2 is 16 points, the same total as 4 x 4. A check of the total alone would let this
    // through; the size has to agree with the knots in each direction.
    count->SetInts(std::vector<std::int32_t>{8, 2});
    Run(2);
    EXPECT_EQ(op->GetSlotSurface(0).Get(), original);
    // A number that is not one.
    count->SetInts(std::vector<std::int32_t>{4, 4});
    // Index 7 is 3 * 2 + 1, the y coordinate of point (0, 2), as v runs fastest. The sizes are
    // right again by now, so only the bad number can be the reason for refusal. The same entry is
    // set to 2.5 below and read back as that point's y.
    values[7] = std::numeric_limits<double>::quiet_NaN();
    points->SetDoubles(values);
    Run(2);
    EXPECT_EQ(op->GetSlotSurface(0).Get(), original);
    // The same element made whole again is applied.
    values[7] = 2.5;
    points->SetDoubles(values);
    Run(2);
    // Shows that the refusals above left the element usable: once its values are whole, the next
    // run applies it without a new Refresh.
    ASSERT_NE(op->GetSlotSurface(0).Get(), original);
    Krx3DPoint p;
    op->GetSlotSurface(0)->GetControlPoint(0, 2, p);
    EXPECT_EQ(p[1], 2.5);
    // An element the slots do not know (the dialog's array grown beyond
    // them) is not applied anywhere.
    HevKrParArray* nets = Array(u"ControlPtNurbsSurfaces");
    // The array now has two elements while the operator has one slot. The flags are cleared first,
    // so the stray element is the one carrying a change; the assertion that it is modified rules
    // out that it is skipped merely for being unchanged.
    nets->AddElement(-1, -1, false);
    ASSERT_EQ(nets->GetCount(), 2);
    nets->ClearModified();
    auto stray = AppPatch(5, 4, 30.0);
    HevKrParNurbsDiParAccess(Element(u"ControlPtNurbsSurfaces", 1)).SetSurface(stray, false);
    ASSERT_TRUE(Element(u"ControlPtNurbsSurfaces", 1)->IsModified());
    const KrxNurbsDiPar* applied = op->GetSlotSurface(0).Get();
    Run(2);
    EXPECT_EQ(op->GetFaceSlotCount(), 1);
    EXPECT_EQ(op->GetSlotSurface(0).Get(), applied);
}

TEST_F(ModelingApplicationTest, PickedPointsBecomeCurvesOfTheirCount) {
    // The code 29 takes the picks as control points and 20 runs a curve through them. With either,
    // 16 points are still accepted or within the limit and 17 are refused; a single point makes no
    // curve.
    struct Case {
        const char* name;
        int code;
        int count;
        bool created;
    };
    const Case cases[] = {{"two points as control points", 29, 2, true},
                          {"five points as control points", 29, 5, true},
                          {"sixteen points as control points", 29, 16, true},
                          {"five points interpolated", 20, 5, true},
                          {"eight points interpolated", 20, 8, true},
                          {"one point", 29, 1, false},
                          {"seventeen points", 29, 17, false},
                          {"seventeen points interpolated", 20, 17, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::vector<Krx3DPoint> points;
        for (int i = 0; i < c.count; ++i) {
            const double t = static_cast<double>(i);
            // x grows by 3 from point to point, so the points are distinct and the curve does not
            // double back, while the sine and the square keep it out of a plane.
            points.emplace_back(3.0 * t, 2.0 * std::sin(0.7 * t), 0.1 * t * t);
        }
        Pick(points);
        Run(c.code);
        // The run reports 0 for a refused pick too, so the number of datums is what tells a
        // created curve from none.
        ASSERT_EQ(Datums()->GetBRepAccessCount(), c.created ? 1 : 0);
        if (!c.created) continue;
        HevKrRefPtr<KrxCurve> curve = DatumCurve(0);
        ASSERT_TRUE(curve);
        auto* nurbs = dynamic_cast<KrxNurbsMonoForm*>(curve.Get());
        ASSERT_NE(nurbs, nullptr);
        const double t0 = curve->GetStartParameter(), t1 = curve->GetEndParameter();
        if (c.code == 29) {
            // One Bezier span of order n on the points: Bernstein sums.
            EXPECT_EQ(nurbs->GetOrder(), c.count);
            ASSERT_EQ(nurbs->GetNumberOfControlPoints(), c.count);
            // The samples are fractions of the curve's own range, mapped by t0 + s * (t1 - t0), so
            // the check does not depend on which parameter range the new curve was given. Five
            // points give order 5, that is degree 4, and the basis function for point i is
            // Bernstein(4, i, s).
            for (double s : {0.0, 0.2, 0.5, 0.77, 1.0}) {
                double x[3];
                curve->Evaluate(t0 + s * (t1 - t0), x);
                double expected[3] = {0.0, 0.0, 0.0};
                for (int i = 0; i < c.count; ++i) {
                    const double b = modeling_test::Bernstein(c.count - 1, i, s);
                    for (int k = 0; k < 3; ++k) expected[k] += b * points[i][k];
                }
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(x[k], expected[k], 1e-9) << s;
            }
            if (c.count == 2) {
                // A straight segment: every point on the chord.
                for (double s : {0.25, 0.5, 0.9}) {
                    double x[3];
                    curve->Evaluate(t0 + s * (t1 - t0), x);
                    const Krx3DPoint on(x[0], x[1], x[2]);
                    // The distances to both ends add up to the chord length only for a point on
                    // the segment between them. Unlike the sums above, this does not depend on how
                    // the line is parametrised.
                    EXPECT_NEAR(modeling_test::Distance(on, points[0]) + modeling_test::Distance(on, points[1]),
                                modeling_test::Distance(points[0], points[1]), 1e-9);
                }
            }
        } else {
            // Order min(n, 6) through the points: n = 5 interpolates them.
            EXPECT_EQ(nurbs->GetOrder(), std::min(c.count, 6));
            double worst = 0.0;
            for (const Krx3DPoint& p : points) {
                // The curve's parameters at the picks are not known, so each pick is projected
                // onto the curve and the largest gap is kept.
                double t = 0.0;
                curve->ClosestParameter(p, t);
                double x[3];
                curve->Evaluate(t, x);
                worst = std::max(worst, modeling_test::Distance(p, Krx3DPoint(x[0], x[1], x[2])));
            }
            EXPECT_LT(worst, c.count <= 6 ? 1e-6 : 1.0);
            double x0[3], x1[3];
            curve->Evaluate(t0, x0);
            curve->Evaluate(t1, x1);
            if (c.count <= 6) {
                EXPECT_LT(modeling_test::Distance(Krx3DPoint(x0[0], x0[1], x0[2]), points.front()), 1e-6);
                EXPECT_LT(modeling_test::Distance(Krx3DPoint(x1[0], x1[1], x1[2]), points.back()), 1e-6);
            }
        }
    }
    // A coordinate that is not a number creates nothing.
    SetUp();
    // The bad coordinate sits in the middle pick, between two good ones, and both ways of making a
    // curve are tried on it.
    Pick({Krx3DPoint(0, 0, 0), Krx3DPoint(std::numeric_limits<double>::quiet_NaN(), 1, 0), Krx3DPoint(4, 0, 0)});
    Run(29);
    Run(20);
    EXPECT_EQ(Datums()->GetBRepAccessCount(), 0);
}

TEST_F(ModelingApplicationTest, FourPickedPointsGoRoundThePatch) {
    // A square picked round (cyclic) gives a flat patch whose normal never
    // turns; picked across (zigzag) the corners still follow the picks round
    // the net, so the patch is twisted and its normal turns over.
    const Krx3DPoint a(0, 0, 0), b(10, 0, 0), c(10, 10, 0), d(0, 10, 0);
    struct Case {
        const char* name;
        std::vector<Krx3DPoint> picks;
        bool twisted;
    };
    const Case cases[] = {{"cyclic", {a, b, c, d}, false}, {"zigzag", {a, b, d, c}, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        Pick(k.picks);
        Run(17);
        ASSERT_EQ(Datums()->GetBRepAccessCount(), 1);
        HevKrRefPtr<KrxNurbsDiPar> patch = DatumSurface(0);
        ASSERT_TRUE(patch);
        // The net is bicubic although the shape is bilinear: the 4 x 4 points only represent the
        // patch in a higher order, which is why the closed bilinear form below must fit to 1e-9.
        EXPECT_EQ(patch->GetOrderU(), 4);
        EXPECT_EQ(patch->GetOrderV(), 4);
        EXPECT_EQ(patch->GetNumberOfControlPointsU(), 4);
        EXPECT_EQ(patch->GetNumberOfControlPointsV(), 4);
        // The picks at (0, 0), (1, 0), (1, 1), (0, 1) of the domain.
        const double u0 = patch->GetStartU(), u1 = patch->GetEndU(), v0 = patch->GetStartV(), v1 = patch->GetEndV();
        // The corners are listed round the domain and not row by row, so that corner j belongs to
        // pick j.
        const double corners[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        for (int j = 0; j < 4; ++j) {
            Krx3DPoint p;
            patch->EvaluatePointTo(corners[j], p);
            EXPECT_LT(modeling_test::Distance(p, k.picks[j]), 1e-9) << j;
        }
        // The bilinear patch through the picks, against the closed form.
        double up = 0.0, down = 0.0;
        for (int i = 0; i <= 8; ++i) {
            for (int j = 0; j <= 8; ++j) {
                const double s = i / 8.0, t = j / 8.0;
                const double uv[2] = {u0 + s * (u1 - u0), v0 + t * (v1 - v0)};
                Krx3DPoint p;
                patch->EvaluatePointTo(uv, p);
                for (int m = 0; m < 3; ++m) {
                    // Bilinear blend of the picks. For the zigzag order at s = 0.5, t = 0.25 the
                    // weights are 0.375, 0.375, 0.125, 0.125, which gives the point (5, 2.5, 0).
                    const double e = (1 - s) * (1 - t) * k.picks[0][m] + s * (1 - t) * k.picks[1][m] +
                                     s * t * k.picks[2][m] + (1 - s) * t * k.picks[3][m];
                    EXPECT_NEAR(p[m], e, 1e-9);
                }
                // The position has been checked by now at each of the 81 samples; only the normal
                // is left out at the centre and along the two borders s = 0 and s = 1.
                if ((i == 4 && j == 4) || i == 0 || i == 8) continue;
                Krx3DVector su, sv;
                patch->EvaluateFirstTo(uv, su, sv);
                // The z part of the cross product, which is the whole normal as the picks lie in z
                // = 0. On a unit domain the cyclic patch gives 100 everywhere, while the zigzag
                // one gives 100 * (1 - 2t): 75 at t = 0.25, and -75 at t = 0.75.
                const double nz = su[0] * sv[1] - su[1] * sv[0];
                up = std::max(up, nz);
                down = std::min(down, nz);
            }
        }
        if (k.twisted) {
            EXPECT_GT(up, 1.0);
            EXPECT_LT(down, -1.0);
        } else {
            EXPECT_GT(up, 1.0);
            // Exact zero is right here: down starts at 0.0 and only a negative value could lower
            // it, so it stays untouched when the normal never turns.
            EXPECT_EQ(down, 0.0);
        }
    }
    // Three or five points, or seventeen, make no patch.
    for (int n : {3, 5, 17}) {
        SetUp();
        std::vector<Krx3DPoint> picks;
        // Points on a parabola are distinct and no three lie on a line, so the count is the only
        // thing wrong with them.
        for (int i = 0; i < n; ++i) picks.emplace_back(i, i * i, 0);
        Pick(picks);
        Run(17);
        EXPECT_EQ(Datums()->GetBRepAccessCount(), 0) << n;
    }
}

TEST_F(ModelingApplicationTest, SmallNetsAreNeverSymmetricAndPolygonsMirrorEndToEnd) {
    // The expected code names the mirror plane: 0 for x = const, 2 for z = const, 5 for x + y =
    // const and -1 for none. Mirroring in x + y = 10 maps (x, y) to (10 - y, 10 - x), so (1, 2)
    // goes to (8, 9) and (3, 3) to (7, 7), the pairs in the third polygon.
    struct Case {
        const char* name;
        std::vector<double> polygon;
        bool symmetric;
        int code;
    };
    // Polygons (one point per row): a mirror can only pair points along the
    // polygon, its plane the bisector of the first and the last point.
    const Case cases[] = {
        {"three points mirrored about x = 0", {-4, 0, 0, 0, 3, 0, 4, 0, 0}, false, -1},
        {"five points mirrored about x = 0", {-4, 0, 0, -2, 1, 0, 0, 3, 1, 2, 1, 0, 4, 0, 0}, true, 0},
        {"four points mirrored about the plane x + y = 10", {1, 2, 1, 3, 3, 2, 7, 7, 2, 8, 9, 1}, true, 5},
        {"four points not mirrored", {1, 1, 1, 3, 2, 1, 4, 4, 1, 6, 5, 1}, false, -1},
        {"four points mirrored about z = 0", {0, 0, -3, 1, 2, -1, 1, 2, 1, 0, 0, 3}, true, 2},
        {"five points, one off", {-4, 0, 0, -2, 1, 0, 0, 3, 1, 2, 1.01, 0, 4, 0, 0}, false, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const int n = static_cast<int>(c.polygon.size() / 3);
        // Order n on n points gives a single span with no inner knots, so the points alone decide
        // about the symmetry.
        KrxNurbsMonoForm curve(c.polygon, KrxKnotVector(n, 0.0, 1.0, 0.001), 3, 1, false);
        Select(AddCurve(curve));
        op->Refresh(false);
        ASSERT_EQ(op->GetFaceSlotCount(), 1);
        // Starts at a value that none of the cases expects, which shows that the code is written
        // in each case, including the -1 when no plane is found.
        int code = 7;
        EXPECT_EQ(op->DetectSymmetryPlane(0, code), c.symmetric);
        EXPECT_EQ(code, c.code);
    }
    // Nets of at most 3 x 3 points, however symmetric.
    for (int nu : {2, 3}) {
        for (int nv : {2, 3}) {
            SetUp();
            std::vector<double> values;
            for (int i = 0; i < nu; ++i) {
                for (int j = 0; j < nv; ++j) {
                    // Spreads the rows evenly from -3 to 3, for three rows -3, 0, 3. The net is
                    // thus a true mirror image in y = 0, and the refusal can only come from its
                    // size.
                    const double y = nv == 1 ? 0.0 : -3.0 + 6.0 * j / (nv - 1);
                    values.insert(values.end(), {2.0 * i, y, 0.5 * i * i});
                }
            }
            KrxNurbsDiPar net(values, KrxKnotVector(nu, 0.0, 1.0, 0.001), KrxKnotVector(nv, 0.0, 1.0, 0.001), 3,
                              false);
            Select(AddSurface(net));
            op->Refresh(false);
            int code = 7;
            EXPECT_FALSE(op->DetectSymmetryPlane(0, code)) << nu << 'x' << nv;
            EXPECT_EQ(code, -1);
            EXPECT_FALSE(List()->GetBool(AppW(u"MeshSymmetry")));
        }
    }
}

// The " mm" labels of the temporary display, with their positions.
std::vector<std::pair<double, Krx3DPoint>> AppDeviationLabels() {
    // The labels are found by their text, since the container may hold other display elements.
    // Entries that are no text or do not end in " mm" are passed over, and without a container the
    // list is empty.
    std::vector<std::pair<double, Krx3DPoint>> out;
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    for (int i = 0; container != nullptr && i < container->GetElementCount(); ++i) {
        HevKrRefPtr<HevKrTmpDataElement> element;
        container->GetElement(i, element);
        auto* text = dynamic_cast<HevKrTmpDataText*>(element.Get());
        if (text == nullptr) continue;
        // Copied into a std::string at once: the converted HevKrString is a temporary that ends
        // with this statement, and a pointer into it would dangle.
        const std::string s = HevKrString(text->GetWideText()).GetData();
        if (s.size() > 3 && s.compare(s.size() - 3, 3, " mm") == 0) {
            // stod reads the leading number and stops at the blank, so "1.250 mm" gives 1.25. The
            // length test above ensures that something stands before the unit.
            out.emplace_back(std::stod(s), text->GetPosition());
        }
    }
    return out;
}

TEST_F(ModelingApplicationTest, TheDeviationFromTheBaselineIsShownAtItsFarthestPoint) {
    auto patch = AppPatch(4, 4);
    Select(AddSurface(*patch));
    op->Refresh(false);
    // The round without display comes first and still applies its lift of 2. The second round adds
    // 1 to the same point, so the label must show the deviation of both edits together, measured
    // from the surface as first selected.
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        List()->SetBool(AppW(u"DisplayDeviation"), shown);
        HevKrRefPtr<KrxNurbsDiPar> edited =
            AppEditElement(Element(u"ControlPtNurbsSurfaces", 0), {{{1, 2}, Krx3DVector(0, 0, shown ? 1.0 : 2.0)}});
        ASSERT_TRUE(edited);
        Run(2);
        const auto labels = AppDeviationLabels();
        if (!shown) {
            EXPECT_TRUE(labels.empty());
            continue;
        }
        ASSERT_EQ(labels.size(), 1u);
        // The label sits on the edited surface; its value is that point's
        // distance from the baseline surface (three decimals), near the
        // largest distance found by a dense search.
        const double value = labels[0].first;
        const Krx3DPoint& at = labels[0].second;
        double uv[2] = {0.5, 0.5};
        EXPECT_LT(op->GetSlotSurface(0)->ClosestPoint(at, uv, false), 1e-6);
        // Rebuilt from the same formula, because the slot has been edited twice by now and no
        // longer holds the starting surface.
        auto baseline = AppPatch(4, 4);
        // Rounding to three decimals can shift the value by 0.0005; the rest of the tolerance is
        // for the projection.
        EXPECT_NEAR(baseline->ClosestPoint(at, uv, false), value, 6e-4);
        // A grid of 41 x 41 samples. The 4 x 4 net has one span on [0, 1], so i / 40 is a
        // parameter directly. Point (1, 2) weighs at most 4/9 * 4/9, about 0.2, so the total lift
        // of 3 raises the surface by no more than about 0.59.
        double largest = 0.0;
        for (int i = 0; i <= 40; ++i) {
            for (int j = 0; j <= 40; ++j) {
                const double st[2] = {i / 40.0, j / 40.0};
                Krx3DPoint q;
                op->GetSlotSurface(0)->EvaluatePointTo(st, q);
                largest = std::max(largest, baseline->ClosestPoint(q, uv, false));
            }
        }
        EXPECT_LE(value, largest + 1e-3);
        // The label's point need not be the exact maximum; it may fall up to a fifth below the
        // densely sampled one, but not above it by more than rounding.
        EXPECT_GE(value, 0.8 * largest);
    }
}

// Each drag step shows its own label: the one of the step before is gone.
TEST_F(ModelingApplicationTest, ADragStepReplacesTheLabelOfTheStepBefore) {
    auto patch = AppPatch(4, 4);
    Select(AddSurface(*patch));
    op->Refresh(false);
    List()->SetBool(AppW(u"DisplayDeviation"), true);
    // Each lift is added to the net left by the step before, so the point stands 1, 3 and then 6
    // above its start. Each step therefore has a deviation to show, and a label left over would
    // make the count 2.
    for (double lift : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(lift);
        ASSERT_TRUE(AppEditElement(Element(u"ControlPtNurbsSurfaces", 0), {{{1, 2}, Krx3DVector(0, 0, lift)}}));
        Run(2);
        EXPECT_EQ(AppDeviationLabels().size(), 1u);
    }
}

TEST_F(ModelingApplicationTest, TheDeviationOfAnEditedCurveIsShownOnIt) {
    std::vector<double> polygon = {0, 0, 0, 4, 3, 0, 8, -2, 1, 12, 0, 0};
    KrxNurbsMonoForm curve(polygon, KrxKnotVector(4, 0.0, 1.0, 0.001), 3, 1, false);
    Select(AddCurve(curve));
    List()->SetBool(AppW(u"DisplayDeviation"), true);
    op->Refresh(false);
    HevKrParCurveAccess access(Element(u"ControlPtNurbsCurves", 0));
    HevKrRefPtr<KrxCurve> shown;
    ASSERT_TRUE(access.GetCurve(shown));
    auto* nurbs = dynamic_cast<KrxNurbsMonoForm*>(shown.Get());
    ASSERT_NE(nurbs, nullptr);
    Krx3DPoint p;
    nurbs->GetControlPoint(0, 1, p);
    nurbs->SetControlPoint(0, 1, Krx3DPoint(p[0], p[1], p[2] + 3.0));
    ASSERT_TRUE(access.SetCurve(shown, true));
    Run(2);
    const auto labels = AppDeviationLabels();
    ASSERT_EQ(labels.size(), 1u);
    // On the edited curve, at its distance from the curve as it was.
    const Krx3DPoint& at = labels[0].second;
    // Distance from the label to a curve by projection. It serves both for the edited curve in the
    // slot, where it must vanish, and for the local starting curve, which the edit does not reach
    // because the document was given a converted copy.
    auto distanceTo = [&](KrxCurve& c) {
        double t = 0.0;
        c.ClosestParameter(at, t);
        double x[3];
        c.Evaluate(t, x);
        return modeling_test::Distance(at, Krx3DPoint(x[0], x[1], x[2]));
    };
    EXPECT_LT(distanceTo(*op->GetSlotCurve(0)), 1e-6);
    EXPECT_NEAR(distanceTo(curve), labels[0].first, 6e-4);
    // Point 1 weighs at most 4/9 in a cubic, so a lift of 3 moves the curve by up to about 1.33. A
    // value above 0.5 shows that the label reports the bulge and not some point near an end.
    EXPECT_GT(labels[0].first, 0.5);
}

// Bezier modelling: the element holds a substitute net that stands for the
// slot's full surface or curve.
class ModelingApplicationBezierTest : public ModelingApplicationTest {
protected:
    // The Bezier switch has to be set before Refresh, which fills the elements; after it they
    // would hold the full net. The slot's surface is then copied, because a later run replaces it
    // and the tests need the state before the edit.
    void StartBezier(const KrxNurbsDiPar& surface) {
        Select(AddSurface(surface));
        List()->SetBool(AppW(u"NurbsBezierModelling"), true);
        op->Refresh(false);
        ASSERT_EQ(op->GetFaceSlotCount(), 1);
        slot = HevKrMakeRef<KrxNurbsDiPar>(*op->GetSlotSurface(0));
    }
    HevKrRefPtr<KrxNurbsDiPar> Substitute() {
        HevKrRefPtr<KrxNurbsDiPar> net;
        HevKrParNurbsDiParAccess(Element(u"ControlPtNurbsSurfaces", 0)).GetSurface(net);
        return net;
    }
    void Store(const HevKrRefPtr<KrxNurbsDiPar>& net) {
        HevKrParNurbsDiParAccess(Element(u"ControlPtNurbsSurfaces", 0)).SetSurface(net, false);
    }
    // Reads the orders the element remembers for its substitute. They are kept apart from the net
    // itself, so a test can see when a change of order has been taken in.
    void StoredOrders(int& u, int& v) {
        HevKrParNurbsDiParAccess(Element(u"ControlPtNurbsSurfaces", 0)).GetSimulatedOrders(u, v);
    }
    HevKrRefPtr<KrxNurbsDiPar> slot;  // the slot's surface before the edit
};

// Largest |a(u, v) - b(u, v) - shift(u', v')| over random parameters (u', v'
// the parameters normalised to [0, 1]).
template <class Shift>
double AppLargestMiss(const KrxNurbsDiPar& a, const KrxNurbsDiPar& b, Shift shift, int count = 400) {
    // The seed is fixed, so a failure repeats with the same samples.
    std::mt19937 rng(62);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double worst = 0.0;
    for (int k = 0; k < count; ++k) {
        const double s = unit(rng), t = unit(rng);
        // The parameters are scaled to the domain of the first surface and used for both, so the
        // two must share one domain. The shift gets the unscaled s and t, in which the Bernstein
        // functions are defined.
        const double uv[2] = {a.GetStartU() + s * (a.GetEndU() - a.GetStartU()),
                              a.GetStartV() + t * (a.GetEndV() - a.GetStartV())};
        Krx3DPoint pa, pb;
        a.EvaluatePointTo(uv, pa);
        b.EvaluatePointTo(uv, pb);
        const Krx3DVector w = shift(s, t);
        worst = std::max(worst, modeling_test::Distance(Krx3DPoint(pa[0] - w[0], pa[1] - w[1], pa[2] - w[2]), pb));
    }
    return worst;
}

TEST_F(ModelingApplicationBezierTest, AnEditOfTheSubstituteMovesTheFullSurfaceByItsBasis) {
    StartBezier(*AppPatch(6, 5));
    HevKrRefPtr<KrxNurbsDiPar> substitute = Substitute();
    ASSERT_TRUE(substitute);
    ASSERT_EQ(substitute->GetNumberOfControlPointsU(), 4);
    ASSERT_EQ(substitute->GetNumberOfControlPointsV(), 4);

    // Every substitute point moved by w: the surface moves by w.
    const Krx3DVector w(0.3, -1.2, 2.5);
    auto moved = HevKrMakeRef<KrxNurbsDiPar>(*substitute);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            Krx3DPoint p;
            moved->GetControlPoint(i, j, p);
            moved->SetControlPoint(i, j, Krx3DPoint(p[0] + w[0], p[1] + w[1], p[2] + w[2]));
        }
    }
    Store(moved);
    Run(2);
    const KrxNurbsDiPar& translated = *op->GetSlotSurface(0);
    // The edit may move control points only: the sizes, orders and U knots of the full surface
    // must remain those of the slot, and not turn into those of the 4 x 4 substitute.
    EXPECT_EQ(translated.GetNumberOfControlPointsU(), slot->GetNumberOfControlPointsU());
    EXPECT_EQ(translated.GetNumberOfControlPointsV(), slot->GetNumberOfControlPointsV());
    EXPECT_EQ(translated.GetOrderU(), slot->GetOrderU());
    EXPECT_EQ(translated.GetOrderV(), slot->GetOrderV());
    for (int i = 0; i < slot->GetKnotVectorU().GetNumberOfKnots(); ++i) {
        EXPECT_EQ(translated.GetKnotVectorU().GetKnot(i), slot->GetKnotVectorU().GetKnot(i));
    }
    // The Bernstein products of the substitute add up to 1 at each parameter, so moving all 16
    // points by w must move each surface point by exactly w, whatever the full surface's own knots
    // are.
    EXPECT_LT(AppLargestMiss(translated, *slot, [&](double, double) { return w; }), 1e-9);

    // Then one corner of the (new) substitute moved by d: the surface moves
    // by d times the cubic corner functions.
    auto start = HevKrMakeRef<KrxNurbsDiPar>(translated);
    substitute = Substitute();
    const Krx3DVector d(1.0, 0.5, -2.0);
    Krx3DPoint corner;
    substitute->GetControlPoint(0, 0, corner);
    substitute->SetControlPoint(0, 0, Krx3DPoint(corner[0] + d[0], corner[1] + d[1], corner[2] + d[2]));
    Store(substitute);
    Run(2);
    EXPECT_LT(AppLargestMiss(*op->GetSlotSurface(0), *start,
                             [&](double s, double t) {
                                 // The corner function is (1 - s)^3 * (1 - t)^3. At the middle it
                                 // is 0.125 * 0.125 = 0.015625, so the z offset of -2 lowers the
                                 // surface there by 0.03125; at s = 1 or t = 1 it does not move.
                                 const double b = modeling_test::Bernstein(3, 0, s) * modeling_test::Bernstein(3, 0, t);
                                 return Krx3DVector(b * d[0], b * d[1], b * d[2]);
                             }),
              1e-9);

    // The substitute of the surface as it now is, written back unchanged:
    // the surface keeps its bytes.
    auto kept = HevKrMakeRef<KrxNurbsDiPar>(*op->GetSlotSurface(0));
    // Derives a fresh substitute from the surface as it stands. Writing it back unchanged is a
    // zero edit, and the exact comparison below allows not even rounding noise in the full net.
    op->RebuildControlPointArrays();
    Store(Substitute());
    Run(2);
    AppExpectSameNet(*op->GetSlotSurface(0), *kept);
}

TEST_F(ModelingApplicationBezierTest, NewSubstituteOrdersAreStoredFirstAndAppliedFromTheNextStep) {
    StartBezier(*AppPatch(6, 5));
    int u = 0, v = 0;
    StoredOrders(u, v);
    ASSERT_EQ(u, 4);
    ASSERT_EQ(v, 4);
    // The dialog shows a 3 x 3 substitute now.
    KrxSimulatedCPS cps;
    HevKrRefPtr<KrxNurbsDiPar> smaller;
    ASSERT_TRUE(cps.SetupSurface(*slot, 3, 3, smaller));
    Store(smaller);
    Run(2);
    StoredOrders(u, v);
    EXPECT_EQ(u, 3);
    EXPECT_EQ(v, 3);
    // The run that brings other orders only records them. The slot must still equal its starting
    // surface exactly, since the difference between a 4 x 4 and a 3 x 3 substitute is not an edit
    // by the user.
    AppExpectSameNet(*op->GetSlotSurface(0), *slot);
    // The next edit of the 3 x 3 net is carried over.
    const Krx3DVector w(0.0, 0.0, 1.5);
    auto moved = HevKrMakeRef<KrxNurbsDiPar>(*smaller);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            Krx3DPoint p;
            moved->GetControlPoint(i, j, p);
            moved->SetControlPoint(i, j, Krx3DPoint(p[0] + w[0], p[1] + w[1], p[2] + w[2]));
        }
    }
    Store(moved);
    Run(2);
    // The miss is taken against the surface before both runs, so it also shows that the first run
    // added nothing of its own.
    EXPECT_LT(AppLargestMiss(*op->GetSlotSurface(0), *slot, [&](double, double) { return w; }), 1e-9);
}

TEST_F(ModelingApplicationBezierTest, ASubstituteOfHigherOrderRaisesTheSurfacesOrdersInstead) {
    struct Case {
        const char* name;
        int raiseU, raiseV;
    };
    const Case cases[] = {{"U above", 1, 0}, {"U and V above", 2, 1}, {"V above only", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        StartBezier(*AppPatch(6, 5));
        // Raising the order adds points without changing the substitute's shape: one step in U
        // turns the 4 x 4 net into 5 x 4. One direction above the slot's order is enough to take
        // this path.
        auto raised = Substitute();
        ASSERT_TRUE(raised);
        if (c.raiseU > 0) {
            ASSERT_TRUE(raised->ElevateOrderU(c.raiseU));
        }
        if (c.raiseV > 0) {
            ASSERT_TRUE(raised->ElevateOrderV(c.raiseV));
        }
        // A move that would show if it were applied.
        Krx3DPoint p;
        raised->GetControlPoint(1, 1, p);
        // The lift of 5 is dropped by design: a run that raises the orders does not carry the edit
        // over, and the comparison with the slot would fail by far if it did.
        raised->SetControlPoint(1, 1, Krx3DPoint(p[0], p[1], p[2] + 5.0));
        Store(raised);
        Run(2);
        const KrxNurbsDiPar& result = *op->GetSlotSurface(0);
        EXPECT_EQ(result.GetOrderU(), 4 + c.raiseU);
        EXPECT_EQ(result.GetOrderV(), 4 + c.raiseV);
        // Only the representation changes.
        EXPECT_LT(AppLargestMiss(result, *slot, [](double, double) { return Krx3DVector(0, 0, 0); }, 100), 1e-8);
    }
}

TEST_F(ModelingApplicationBezierTest, ACurvesSubstituteCarriesItsEditOver) {
    std::vector<double> polygon;
    for (int i = 0; i < 7; ++i) polygon.insert(polygon.end(), {2.0 * i, std::sin(0.8 * i), 0.3 * i});
    std::vector<double> knots = {0.0, 0.25, 0.5, 0.75, 1.0};
    // The multiplicities add up to 11, which is 7 control points plus order 4. The curve has four
    // spans, so the 4-point substitute cannot simply be the curve itself.
    std::vector<int> multiplicities = {4, 1, 1, 1, 4};
    KrxNurbsMonoForm curve(polygon, KrxKnotVector(4, 5, knots.data(), multiplicities.data()), 3, 1, false);
    ASSERT_EQ(curve.GetNumberOfControlPoints(), 7);
    Select(AddCurve(curve));
    List()->SetBool(AppW(u"NurbsBezierModelling"), true);
    op->Refresh(false);
    ASSERT_TRUE(op->GetSlotCurve(0));
    // Copied before the edit, since the slot's curve is read again after the run and the two are
    // subtracted.
    auto before = HevKrMakeRef<KrxNurbsMonoForm>(*dynamic_cast<KrxNurbsMonoForm*>(op->GetSlotCurve(0).Get()));
    HevKrRefPtr<HevKrParList> element = Element(u"ControlPtNurbsCurves", 0);
    HevKrParCurveAccess access(element);
    EXPECT_EQ(access.GetSimulatedOrder(), 4);
    HevKrRefPtr<KrxCurve> shown;
    ASSERT_TRUE(access.GetCurve(shown));
    auto* substitute = dynamic_cast<KrxNurbsMonoForm*>(shown.Get());
    ASSERT_NE(substitute, nullptr);
    ASSERT_EQ(substitute->GetNumberOfControlPoints(), 4);
    const Krx3DVector w(-1.0, 2.0, 0.5);
    for (int i = 0; i < 4; ++i) {
        Krx3DPoint p;
        substitute->GetControlPoint(0, i, p);
        substitute->SetControlPoint(0, i, Krx3DPoint(p[0] + w[0], p[1] + w[1], p[2] + w[2]));
    }
    ASSERT_TRUE(access.SetCurve(shown, true));
    Run(2);
    auto* after = dynamic_cast<KrxNurbsMonoForm*>(op->GetSlotCurve(0).Get());
    ASSERT_NE(after, nullptr);
    ASSERT_EQ(after->GetNumberOfControlPoints(), 7);
    // The knots run from 0 to 1, so the samples are curve parameters as they stand. As with the
    // surface, equal moves of the four substitute points must shift the whole curve by w.
    for (double s : {0.0, 0.13, 0.5, 0.61, 1.0}) {
        double a[3], b[3];
        after->Evaluate(s, a);
        before->Evaluate(s, b);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k] - b[k], w[k], 1e-9) << s;
    }
}

// The feature execution writes the applied net back: a trimmed face's
// object, under its id, becomes the trimmed face on the edited surface; the
// cancel restores it.
class ModelingApplicationWriteBackTest : public RepTest::RepFixture {};

TEST_F(ModelingApplicationWriteBackTest, ATrimmedFaceGoesBackIntoItsObjectOnTheEditedSurface) {
    auto patch = AppPatch(5, 5);
    OrvaneTestBreps::Loop hole;
    hole.outer = false;
    hole.trims = {OrvaneTestBreps::Circle2d(0.5, 0.45, 0.2, true)};
    OrvaneTestBreps::Description description;
    description.name = "holed";
    description.faces.push_back({modeling_test::Describe(*patch), {OrvaneTestBreps::DomainLoop(0, 0, 1, 1), hole}});
    OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(description);
    CRhinoObject* object = Doc()->AddBrepObject(*twins.brep);
    ASSERT_NE(object, nullptr);
    // The id is the only handle that serves throughout: writing back may put another object in
    // place of this one, so the pointer is not used to find the result.
    const ON_UUID id = object->ModelObjectId();

    auto op = HevKrMakeRef<RynModelingCmdOperator>();
    HevKrRefPtr<HevKrParList> list;
    op->CreateParameterList(list);
    op->SetParameterList(list);
    HevKrRefPtr<HevKrParBase> found;
    list->FindChild(AppW(u"SelectedDatums"), found);
    auto item = HevKrMakeRef<HevKrBRepAccess>();
    item->SetFeatureInfo(HevKrFeatureInfo::FromObject(object).Get());
    dynamic_cast<HevKrFeatureInput*>(found.Get())->AddBRepAccess(item.Get());
    op->Refresh(false);
    list->FindChild(AppW(u"ControlPtNurbsSurfaces"), found);
    HevKrRefPtr<HevKrParList> element;
    ASSERT_TRUE(dynamic_cast<HevKrParArray*>(found.Get())->GetElement(0, element));
    HevKrRefPtr<KrxNurbsDiPar> edited =
        AppEditElement(element, {{{2, 2}, Krx3DVector(0, 0, 3)}, {{1, 3}, Krx3DVector(0.5, 0, 1)}});
    ASSERT_TRUE(edited);
    // Set directly instead of through the action, because here the feature's build runs the
    // operator.
    list->SetInt(AppW(u"OperatorType"), 2);

    auto rep = HevKrMakeRef<HevKrFeatureRep>(NewFeature(u"HevKrXModelingCmd").Get());
    rep->SetParameterList(list.Get());
    rep->SetOperator(op.Get());
    op->SetDatumState(1);
    EXPECT_EQ(rep->BuildResult(0, true, true, nullptr), 0);

    // Searches the table for the live object with the remembered id and skips deleted entries,
    // which may carry the same id. The topology object goes out through the parameter so that the
    // caller keeps it alive while using its face. Null means that no live object has the id.
    auto liveFace = [&](HevKrRefPtr<HevKrTopObject>& top) -> HevKrRefPtr<HevKrTopFace> {
        for (const CRhinoObject* o : Doc()->ObjectTable()) {
            if (o != nullptr && !o->IsDeleted() && o->ModelObjectId() == id) {
                HevKrFeatureInfo::FromObject(o)->MakeTopObject(top);
                return modeling_test::OnlyFace(top);
            }
        }
        return HevKrRefPtr<HevKrTopFace>();
    };
    HevKrRefPtr<HevKrTopObject> top;
    HevKrRefPtr<HevKrTopFace> written = liveFace(top);
    ASSERT_TRUE(written);
    EXPECT_FALSE(written->IsUntrimmed(true, 0.001));
    HevKrRefPtr<KrxNurbsDiPar> surface;
    ASSERT_TRUE(written->GetSurface(surface, true));
    AppExpectSameNet(*surface, *edited);
    const ON_BrepFace* host = AppHostFace(*written);
    ASSERT_NE(host, nullptr);
    // The border loop and the hole: the object was written back with its trims and not as the
    // plain edited surface.
    EXPECT_EQ(host->LoopCount(), 2);

    rep->Restore(nullptr, true);
    HevKrRefPtr<HevKrTopFace> restored = liveFace(top);
    ASSERT_TRUE(restored);
    ASSERT_TRUE(restored->GetSurface(surface, true));
    // After the restore the object under the same id must carry the starting net exactly, so the
    // cancel has to bring back stored geometry and not undo the offsets by arithmetic.
    AppExpectSameNet(*surface, *patch);
}

}  // namespace
