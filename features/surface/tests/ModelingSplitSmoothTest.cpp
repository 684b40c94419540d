// The one-shot tools of the control-point modelling operator on host objects
// in a stand-in document, run through "OperatorType" as the dialog sets it:
// the split (25), trim (26) and iso-curve (36) tools, and the smoothing,
// untrim and Bezier conversion tools (3). Cut surfaces are checked point by
// point against the original with the kernel's global closest point, the
// cut line against the iso-curve the test evaluates itself, areas with
// BRepGProp on the border's conversion of the result faces.
#include "features/surface/tests/ModelingMatchingTestSupport.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxSmoothSurf.h"
#include "model/document/HevKrGeoFeature.h"
#include "model/features/HevKrNurbsParameters.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrTopFaceImpl.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS_Shape.hxx>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

#include "features/surface/tests/ModelingTestGeometry.h"

namespace ModelingSplitSmooth {

using namespace ModelingMatchingTest;

HevKrWString W(const char16_t* text) { return HevKrWString(text); }

// A wavy bicubic of n x n control points over [0, 10]^2, parameters
// [0, 1]^2 (one span for n = 4).
HevKrRefPtr<KrxNurbsDiPar> Wavy(int n, double x0 = 0.0) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(Knots(4, n), Knots(4, n), 3, false);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = x0 + 10.0 * i / (n - 1), y = 10.0 * j / (n - 1);
            s->SetControlPoint(i, j, Krx3DPoint(x, y, 0.8 * std::sin(0.5 * x + 0.3 * j) + 0.05 * x * y));
        }
    return s;
}

// A gently curved bicubic of n x n control points over [0, 10]^2 that one
// cubic span follows within a few hundredths.
HevKrRefPtr<KrxNurbsDiPar> Gentle(int n) {
    auto s = HevKrMakeRef<KrxNurbsDiPar>(Knots(4, n), Knots(4, n), 3, false);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = 10.0 * i / (n - 1), y = 10.0 * j / (n - 1);
            s->SetControlPoint(i, j, Krx3DPoint(x, y, 0.3 * std::sin(0.25 * x) + 0.01 * x * y + 0.02 * j * j));
        }
    return s;
}

Krx3DPoint At(const KrxNurbsDiPar& s, double u, double v, Krx3DVector* normal = nullptr) {
    const double uv[2] = {u, v};
    double p[3], su[3], sv[3];
    s.EvaluateRaw(uv, false, false, p, su, sv);
    if (normal != nullptr) {
        *normal = Krx3DVector(su[0], su[1], su[2]).Cross(Krx3DVector(sv[0], sv[1], sv[2]));
        *normal = *normal * (1.0 / normal->Length());
    }
    return Krx3DPoint(p[0], p[1], p[2]);
}

// The distance of p from the surface by the kernel's global closest point;
// the foot's parameters in uv when asked.
double DistanceTo(const KrxNurbsDiPar& s, const Krx3DPoint& p, double* uvOut = nullptr) {
    KrxNormalProjOnSurf projector(const_cast<KrxNurbsDiPar*>(&s));
    double uv[2] = {0.0, 0.0};
    projector.ProjectPoint(p, uv);
    if (projector.GetFootKind() == kFootNotFound) return std::numeric_limits<double>::infinity();
    if (uvOut != nullptr) {
        uvOut[0] = uv[0];
        uvOut[1] = uv[1];
    }
    return modeling_test::Distance(At(s, uv[0], uv[1]), p);
}

// The stand-in face behind a topology face.
const ON_BrepFace* HostFace(const HevKrTopFace& face) {
    HevKrTopFaceImpl* impl = face.GetFaceImpl();
    if (impl == nullptr) return nullptr;
    return CastGeometryRef<ON_BrepFace>(impl->GetONObject()).object;
}

// The area of a body's faces by BRepGProp on the border's conversion of the
// stand-in B-rep the body's first face belongs to; -1 without one.
double BodyArea(const HevKrRefPtr<HevKrTopObject>& object) {
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    if (body != nullptr) body->GetFaces(faces);
    if (faces.empty()) return -1.0;
    const ON_BrepFace* host = HostFace(*faces.front());
    if (host == nullptr || host->Brep() == nullptr) return -1.0;
    TopoDS_Shape shape;
    if (!zh::ToShape(*host->Brep(), 1e-6, shape)) return -1.0;
    GProp_GProps props;
    BRepGProp::SurfaceProperties(shape, props, 1e-9);
    return props.Mass();
}

// The area of the whole surface, by OpenCASCADE on its conversion.
double SurfaceArea(const HevKrRefPtr<KrxNurbsDiPar>& s) {
    BRepBuilderAPI_MakeFace face(Twin(s), 1e-7);
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face.Face(), props, 1e-9);
    return props.Mass();
}

int FaceCount(const HevKrRefPtr<HevKrTopObject>& object) {
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    return body != nullptr ? body->GetNumberOfFaces() : -1;
}

class ModelingSplitSmoothTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
    }
    HevKrFeatureInput* Datums() const {
        HevKrRefPtr<HevKrParBase> found;
        List()->FindChild(W(u"SelectedDatums"), found);
        return dynamic_cast<HevKrFeatureInput*>(found.Get());
    }
    HevKrParArray* Tools(const char16_t* name) const {
        HevKrRefPtr<HevKrParBase> found;
        List()->FindChild(W(name), found);
        return dynamic_cast<HevKrParArray*>(found.Get());
    }
    // Each object a datum, read with its slots and nets.
    void Read(std::initializer_list<CRhinoObject*> objects) {
        for (CRhinoObject* o : objects) Select(List(), u"SelectedDatums", o);
        op->SetControlPointMatching(false);
    }
    // A new tool element of the array.
    HevKrRefPtr<HevKrParList> AddTool(const char16_t* array) {
        HevKrParArray* tools = Tools(array);
        tools->AddElement(-1, -1, false);
        HevKrRefPtr<HevKrParList> element;
        tools->GetElement(tools->GetCount() - 1, element);
        return element;
    }
    static void Place(const HevKrRefPtr<HevKrParList>& tool, const Krx3DPoint& p) {
        HevKrRefPtr<HevKrParBase> found;
        tool->FindChild(W(u"SplitPosition"), found);
        HevKrRefPtr<HevKrParValue> value(dynamic_cast<HevKrParValue*>(found.Get()));
        ASSERT_TRUE(value);
        KrxMatPlane plane;
        plane.SetOrigin(p);
        HevKrParValueAccess(value).SetPlane(plane);
    }
    // One split tool per surface net; the first one placed above (u, v) of
    // the surface and its button pressed.
    HevKrRefPtr<HevKrParList> PressSplit(const KrxNurbsDiPar& s, double u, double v, const char16_t* button,
                                         int direction = 0) {
        HevKrRefPtr<HevKrParList> tool = AddTool(u"SplitToolArray");
        Krx3DVector n;
        const Krx3DPoint foot = At(s, u, v, &n);
        Place(tool, foot + n * 0.5);
        tool->SetInt(W(u"SplitUVDirection"), direction);
        op->ClearToolArrayChanges();
        tool->SetBool(W(button), true);
        return tool;
    }
    void Run(int code) {
        List()->SetInt(W(u"OperatorType"), code);
        static_cast<HevKrDatumOperator&>(*op).CheckBuildMode(2);
        EXPECT_EQ(List()->GetInt(W(u"OperatorType")), 2);
    }
    // The surface of the datum added last, read back from the document.
    HevKrRefPtr<KrxNurbsDiPar> LastDatumSurface() {
        op->SetControlPointMatching(false);
        const int last = op->GetDatumCount() - 1;
        return last >= 0 ? op->GetSlotSurface(op->GetFirstSlot(last)) : HevKrRefPtr<KrxNurbsDiPar>();
    }
    // The texts of the temporary display.
    static std::vector<HevKrTmpDataText*> Texts() {
        std::vector<HevKrTmpDataText*> out;
        HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
        for (int i = 0; i < container->GetElementCount(); ++i) {
            HevKrRefPtr<HevKrTmpDataElement> element;
            container->GetElement(i, element);
            if (auto* text = dynamic_cast<HevKrTmpDataText*>(element.Get())) out.push_back(text);
        }
        return out;
    }
};

// The largest distance of the part's points from the original and whether
// the original's points on [a, b] in the cut direction lie on the part.
void ExpectPartOf(const KrxNurbsDiPar& part, const KrxNurbsDiPar& original, int k, double a, double b) {
    for (int i = 0; i <= 12; ++i)
        for (int j = 0; j <= 12; ++j) {
            const double s = i / 12.0, r = j / 12.0;
            double pu = part.GetStartU() + s * (part.GetEndU() - part.GetStartU());
            double pv = part.GetStartV() + r * (part.GetEndV() - part.GetStartV());
            EXPECT_LT(DistanceTo(original, At(part, pu, pv)), 1e-9);
            const double t = a + s * (b - a);
            const Krx3DPoint q = k == 0 ? At(original, t, r) : At(original, r, t);
            EXPECT_LT(DistanceTo(part, q), 1e-9) << s << " " << r;
        }
}

struct SplitCase {
    int code;
    int direction;
    int datumsAfter;
};

// The tool above S(0.3, 0.8): split, trim and iso-curve at u = 0.3 (v = 0.8
// with direction 1).
TEST_F(ModelingSplitSmoothTest, TheToolCutsAlongTheIsoCurveThroughItsFootPoint) {
    const SplitCase cases[] = {{25, 0, 2}, {26, 0, 1}, {36, 0, 2}, {25, 1, 2}, {36, 1, 2}};
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.code * 10 + c.direction);
        Datums()->RemoveAllBRepAccesses();
        const HevKrRefPtr<KrxNurbsDiPar> original = Wavy(4);
        Read({AddSurface(original)});
        ASSERT_EQ(op->GetFaceSlotCount(), 1);
        const HevKrRefPtr<KrxNurbsDiPar> before = op->GetSlotSurface(0);
        const double t = c.direction == 0 ? 0.3 : 0.8;
        PressSplit(*original, 0.3, 0.8, c.code == 36 ? u"SplitCreateCurve" : u"SplitAction", c.direction);
        Run(c.code);
        EXPECT_EQ(Tools(u"SplitToolArray")->GetCount(), 0) << "the tool is consumed";
        EXPECT_EQ(Datums()->GetBRepAccessCount(), c.datumsAfter);
        const HevKrRefPtr<KrxNurbsDiPar> kept = op->GetSlotSurface(0);
        ASSERT_TRUE(kept);
        if (c.code == 36) {
            EXPECT_EQ(kept.Get(), before.Get()) << "the surface stays";
            op->SetControlPointMatching(false);
            ASSERT_EQ(op->GetFaceSlotCount(), 2);
            const HevKrRefPtr<KrxCurve> curve = op->GetSlotCurve(1);
            ASSERT_TRUE(curve);
            for (int i = 0; i <= 20; ++i) {
                double e[4] = {0.0, 0.0, 0.0, 0.0};
                curve->Evaluate(curve->GetStartParameter() +
                                    i / 20.0 * (curve->GetEndParameter() - curve->GetStartParameter()),
                                e);
                const Krx3DPoint p(e[0], e[1], e[2]);
                double uv[2];
                EXPECT_LT(DistanceTo(*original, p, uv), 1e-9);
                EXPECT_NEAR(uv[c.direction], t, 1e-7);
            }
            continue;
        }
        // The slot keeps the side before t, exactly the original there.
        ExpectPartOf(*kept, *original, c.direction, 0.0, t);
        EXPECT_NEAR(c.direction == 0 ? kept->GetEndU() : kept->GetEndV(), t, 1e-12);
        // Its cut side is the iso-curve at t.
        for (int i = 0; i <= 20; ++i) {
            const double r = i / 20.0;
            const Krx3DPoint iso = c.direction == 0 ? At(*original, t, r) : At(*original, r, t);
            const Krx3DPoint side = c.direction == 0 ? At(*kept, t, r) : At(*kept, r, t);
            EXPECT_LT(modeling_test::Distance(iso, side), 1e-9);
        }
        if (c.code == 25) {
            const HevKrRefPtr<KrxNurbsDiPar> other = LastDatumSurface();
            ASSERT_TRUE(other);
            ExpectPartOf(*other, *original, c.direction, t, 1.0);
        }
    }
}

TEST_F(ModelingSplitSmoothTest, AssemblingTheOnlySlotOfADatumGivesOneBodyOfTwoFaces) {
    const HevKrRefPtr<KrxNurbsDiPar> original = Wavy(5);
    Read({AddSurface(original)});
    PressSplit(*original, 0.3, 0.8, u"SplitAssemble");
    Run(25);
    EXPECT_EQ(Tools(u"SplitToolArray")->GetCount(), 0);
    EXPECT_EQ(Datums()->GetBRepAccessCount(), 1) << "no datum added";
    ASSERT_EQ(FaceCount(op->GetSlotBody(0)), 2);
    // The two faces cover the original.
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> parts;
    static_cast<HevKrTopBody*>(op->GetSlotBody(0).Get())->GetSurfaces(parts);
    ASSERT_EQ(parts.size(), 2u);
    for (int i = 0; i <= 15; ++i)
        for (int j = 0; j <= 15; ++j) {
            const Krx3DPoint p = At(*original, i / 15.0, j / 15.0);
            EXPECT_LT(std::min(DistanceTo(*parts[0], p), DistanceTo(*parts[1], p)), 1e-9);
        }
    // Written back as that one body.
    HevKrDatumOperator::DatumList out;
    op->GetModifiedDatums(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(FaceCount(out[0]->m_topology), 2);
}

// A datum of two faces gains a third slot after its own, the next datum's
// slot and net move up, and the datum is written back joined.
TEST_F(ModelingSplitSmoothTest, ASplitFaceOfAPolysurfaceBecomesOneMoreSlotOfItsDatum) {
    const HevKrRefPtr<KrxNurbsDiPar> a = Wavy(4), b = Wavy(4, 10.0), other = Wavy(4, 40.0);
    ON_Brep brep;
    for (const auto& s : {a, b}) {
        GeometryRef<ON_NurbsSurface> host = DiParToONNurbsSurface(s.Get());
        ASSERT_NE(host.object, nullptr);
        brep.NewFace(*host.object);
    }
    CRhinoObject* two = Doc()->AddBrepObject(brep);
    Read({two, AddSurface(other)});
    ASSERT_EQ(op->GetFaceSlotCount(), 3);
    const HevKrRefPtr<KrxNurbsDiPar> third = op->GetSlotSurface(2);
    PressSplit(*a, 0.3, 0.5, u"SplitAction");
    Run(25);
    EXPECT_EQ(Datums()->GetBRepAccessCount(), 2) << "no datum added";
    ASSERT_EQ(op->GetFaceSlotCount(), 4);
    EXPECT_EQ(op->GetFirstSlot(0), 0);
    EXPECT_EQ(op->GetLastSlot(0), 2);
    EXPECT_EQ(op->GetFirstSlot(1), 3);
    EXPECT_EQ(op->GetLastSlot(1), 3);
    EXPECT_EQ(op->GetSlotSurface(3).Get(), third.Get());
    const std::vector<int>& elements = op->GetSurfaceElementSlots();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[2], 3) << "the second datum's net follows its slot";
    ASSERT_TRUE(op->GetSlotSurface(2));
    ExpectPartOf(*op->GetSlotSurface(2), *a, 0, 0.3, 1.0);
    HevKrDatumOperator::DatumList out;
    op->GetModifiedDatums(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(FaceCount(out[0]->m_topology), 3);
    EXPECT_EQ(FaceCount(out[1]->m_topology), 1);
}

struct TrimCase {
    int code;
    double cutU;
    bool cuts;
    int datumsAfter;
};

// A trimmed face goes through the trim operator: both sides kept (25) or
// one (26); a cut line that misses the face makes the trim fail and leaves
// the slot, the tool still consumed.
TEST_F(ModelingSplitSmoothTest, ATrimmedSlotIsCutByTheTrimOperator) {
    const TrimCase cases[] = {{25, 0.3, true, 2}, {26, 0.3, true, 1}, {25, 0.8, false, 1}};
    const HevKrRefPtr<KrxNurbsDiPar> patch = Wavy(5);
    const OrvaneTestBreps::Loop outer = modeling_test::PolygonLoop({{0.0, 0.0}, {0.6, 0.0}, {0.6, 0.7}, {0.4, 1.0}, {0.0, 1.0}});
    const OrvaneTestBreps::Description description = modeling_test::TrimmedFace(*patch, {outer});
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.code * 10 + c.cutU);
        Datums()->RemoveAllBRepAccesses();
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(description);
        Read({Doc()->AddBrepObject(*twins.brep)});
        ASSERT_EQ(op->GetFaceSlotCount(), 1);
        const HevKrRefPtr<HevKrTopObject> before = op->GetSlotBody(0);
        ASSERT_FALSE(modeling_test::OnlyFace(before)->IsUntrimmed(true, 0.001));
        const double area = BodyArea(before);
        ASSERT_GT(area, 0.0);
        PressSplit(*patch, c.cutU, 0.4, u"SplitAction");
        Run(c.code);
        EXPECT_EQ(Tools(u"SplitToolArray")->GetCount(), 0);
        EXPECT_EQ(Datums()->GetBRepAccessCount(), c.datumsAfter);
        if (!c.cuts) {
            EXPECT_EQ(op->GetSlotBody(0).Get(), before.Get());
            continue;
        }
        ASSERT_NE(op->GetSlotBody(0).Get(), before.Get());
        const double kept = BodyArea(op->GetSlotBody(0));
        EXPECT_GT(kept, 0.0);
        EXPECT_LT(kept, area - 1.0);
        if (c.code == 25) {
            op->SetControlPointMatching(false);
            const double rest = BodyArea(op->GetSlotBody(op->GetFirstSlot(1)));
            EXPECT_NEAR(kept + rest, area, 1e-3 * area);
        }
    }
}

// Positions that give no cut: outside the surface (far and in the search
// margin), not finite; and a run without a pressed tool.
TEST_F(ModelingSplitSmoothTest, APositionOutsideTheSurfaceCutsNothing) {
    const HevKrRefPtr<KrxNurbsDiPar> original = Wavy(4);
    Read({AddSurface(original)});
    const HevKrRefPtr<HevKrTopObject> body = op->GetSlotBody(0);
    const HevKrRefPtr<KrxNurbsDiPar> surface = op->GetSlotSurface(0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // On the surface's extension half a percent of its width beyond the u
    // start: its foot lies in the projection's search margin.
    const double uv[2] = {0.0, 0.5};
    double e[3], su[3], sv[3];
    original->EvaluateRaw(uv, false, false, e, su, sv);
    const Krx3DPoint margin(e[0] - 0.005 * su[0], e[1] - 0.005 * su[1], e[2] - 0.005 * su[2]);
    const Krx3DPoint positions[] = {Krx3DPoint(-50.0, 5.0, 0.0), margin, Krx3DPoint(nan, 5.0, 0.0)};
    for (int code : {25, 26, 36}) {
        for (const Krx3DPoint& p : positions) {
            SCOPED_TRACE(code);
            HevKrRefPtr<HevKrParList> tool = AddTool(u"SplitToolArray");
            Place(tool, p);
            op->ClearToolArrayChanges();
            tool->SetBool(W(code == 36 ? u"SplitCreateCurve" : u"SplitAction"), true);
            Run(code);
            EXPECT_EQ(Tools(u"SplitToolArray")->GetCount(), 0);
            EXPECT_EQ(op->GetSlotBody(0).Get(), body.Get());
            EXPECT_EQ(op->GetSlotSurface(0).Get(), surface.Get());
            EXPECT_EQ(Datums()->GetBRepAccessCount(), 1);
        }
    }
    // Nothing pressed: the tools stay for the next try.
    AddTool(u"SplitToolArray");
    op->ClearToolArrayChanges();
    Run(25);
    EXPECT_EQ(Tools(u"SplitToolArray")->GetCount(), 1);
    EXPECT_EQ(op->GetSlotBody(0).Get(), body.Get());
}

// ---- smoothing, untrim, conversion

TEST_F(ModelingSplitSmoothTest, OnlyThePressedToolsSlotIsSmoothedAndItsDeviationShown) {
    const HevKrRefPtr<KrxNurbsDiPar> original = Wavy(7, 20.0);
    Read({AddSurface(Wavy(7)), AddSurface(original), AddSurface(Wavy(7, 40.0))});
    ASSERT_EQ(op->GetFaceSlotCount(), 3);
    for (int i = 0; i < 3; ++i) AddTool(u"SmoothToolArray");
    HevKrParArray* tools = Tools(u"SmoothToolArray");
    // As the dialog leaves new tools: their marks cleared.
    op->ClearToolArrayChanges();
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> before;
    for (int s = 0; s < 3; ++s) before.push_back(op->GetSlotSurface(s));
    HevKrRefPtr<HevKrParList> second;
    tools->GetElement(1, second);
    second->SetBool(W(u"SmoothSingleAction"), true);
    Run(3);
    EXPECT_EQ(tools->GetCount(), 3) << "several tools stay";
    EXPECT_EQ(op->GetSlotSurface(0).Get(), before[0].Get());
    EXPECT_EQ(op->GetSlotSurface(2).Get(), before[2].Get());
    const HevKrRefPtr<KrxNurbsDiPar> smoothed = op->GetSlotSurface(1);
    ASSERT_NE(smoothed.Get(), before[1].Get());
    // The net shows the new surface.
    HevKrRefPtr<HevKrParBase> found;
    List()->FindChild(W(u"ControlPtNurbsSurfaces"), found);
    HevKrRefPtr<HevKrParList> net;
    ASSERT_TRUE(static_cast<HevKrParArray*>(found.Get())->GetElement(1, net));
    HevKrRefPtr<KrxNurbsDiPar> shown;
    HevKrParNurbsDiParAccess(net).GetSurface(shown);
    ASSERT_TRUE(shown);
    Krx3DPoint p, q;
    shown->GetControlPoint(2, 3, p);
    smoothed->GetControlPoint(2, 3, q);
    EXPECT_LT(modeling_test::Distance(p, q), 1e-12);

    // One label, "%6.3f" of the largest deviation, at its point.
    const std::vector<HevKrTmpDataText*> texts = Texts();
    ASSERT_EQ(texts.size(), 1u);
    const std::string label = HevKrString(texts[0]->GetWideText()).GetData();
    const double number = std::atof(label.c_str());
    char expected[32];
    std::snprintf(expected, sizeof expected, "%6.3f", number);
    EXPECT_EQ(label, std::string(expected));
    // The test's own sampling: the largest distance of the old surface from
    // the new one.
    double largest = 0.0;
    Krx3DPoint worst;
    for (int i = 0; i <= 60; ++i)
        for (int j = 0; j <= 60; ++j) {
            const Krx3DPoint a = At(*original, i / 60.0, j / 60.0);
            const double d = DistanceTo(*smoothed, a);
            if (d > largest) {
                largest = d;
                worst = a;
            }
        }
    EXPECT_GT(largest, 1e-4) << "the surface was faired";
    EXPECT_NEAR(number, largest, 1e-3);
    EXPECT_LT(modeling_test::Distance(texts[0]->GetPosition(), worst), 1.0);
}

struct SingleCase {
    const char16_t* action;
    int spans;
    bool changes;
};

// One tool runs without its button and is consumed; a Bezier surface is not
// converted, an unknown action does nothing, a multi-span surface becomes one
// span within the converter's tolerance.
TEST_F(ModelingSplitSmoothTest, ASingleToolRunsAtOnceAndIsConsumed) {
    const SingleCase cases[] = {{u"ConvertTool", 1, false}, {u"NoSuchTool", 4, false}, {u"ConvertTool", 2, true},
                                {u"SmoothTool", 4, true}};
    for (const SingleCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.spans) + (c.changes ? " changes" : " stays"));
        Datums()->RemoveAllBRepAccesses();
        const HevKrRefPtr<KrxNurbsDiPar> original = c.spans == 1 ? Wavy(4) : Gentle(c.spans + 3);
        Read({AddSurface(original)});
        const HevKrRefPtr<KrxNurbsDiPar> before = op->GetSlotSurface(0);
        HevKrRefPtr<HevKrParList> tool = AddTool(u"SmoothToolArray");
        tool->SetWString(W(u"SmoothSingleName"), W(c.action));
        op->ClearToolArrayChanges();
        Run(3);
        EXPECT_EQ(Tools(u"SmoothToolArray")->GetCount(), 0);
        const HevKrRefPtr<KrxNurbsDiPar> after = op->GetSlotSurface(0);
        if (!c.changes) {
            EXPECT_EQ(after.Get(), before.Get());
            continue;
        }
        ASSERT_NE(after.Get(), before.Get());
        if (std::u16string(c.action) == u"ConvertTool") {
            EXPECT_EQ(after->GetKnotVectorU().GetNumberOfKnots(), 2);
            EXPECT_EQ(after->GetKnotVectorV().GetNumberOfKnots(), 2);
            for (int i = 0; i <= 20; ++i)
                for (int j = 0; j <= 20; ++j) {
                    EXPECT_LT(DistanceTo(*after, At(*original, i / 20.0, j / 20.0)), 0.1 + 1e-6);
                }
        }
        EXPECT_TRUE(modeling_test::OnlyFace(op->GetSlotBody(0))->IsUntrimmed(true, 0.001));
    }
}

// The untrim tool gives the whole surface back; the conversion keeps the
// trim.
TEST_F(ModelingSplitSmoothTest, UntrimGivesTheWholeSurfaceAndConversionKeepsTheTrim) {
    const HevKrRefPtr<KrxNurbsDiPar> patch = Gentle(6);
    const OrvaneTestBreps::Loop outer = modeling_test::PolygonLoop({{0.0, 0.0}, {1.0, 0.0}, {1.0, 0.6}, {0.6, 1.0}, {0.0, 1.0}});
    const OrvaneTestBreps::Description description = modeling_test::TrimmedFace(*patch, {outer});
    const double whole = SurfaceArea(patch);
    for (const char16_t* action : {u"UntrimTool", u"ConvertTool"}) {
        SCOPED_TRACE(std::string(HevKrString(W(action)).GetData()));
        Datums()->RemoveAllBRepAccesses();
        OrvaneTestBreps::Twins twins = OrvaneTestBreps::Build(description);
        Read({Doc()->AddBrepObject(*twins.brep)});
        const double trimmed = BodyArea(op->GetSlotBody(0));
        ASSERT_LT(trimmed, whole - 1.0);
        HevKrRefPtr<HevKrParList> tool = AddTool(u"SmoothToolArray");
        tool->SetWString(W(u"SmoothSingleName"), W(action));
        Run(3);
        HevKrRefPtr<HevKrTopFace> face = modeling_test::OnlyFace(op->GetSlotBody(0));
        ASSERT_TRUE(face);
        const double area = BodyArea(op->GetSlotBody(0));
        if (std::u16string(action) == u"UntrimTool") {
            EXPECT_TRUE(face->IsUntrimmed(true, 0.001));
            EXPECT_NEAR(area, whole, 1e-6 * whole);
        } else {
            EXPECT_FALSE(face->IsUntrimmed(true, 0.001));
            const HevKrRefPtr<KrxNurbsDiPar> converted = op->GetSlotSurface(0);
            EXPECT_EQ(converted->GetKnotVectorU().GetNumberOfKnots(), 2);
            EXPECT_EQ(converted->GetKnotVectorV().GetNumberOfKnots(), 2);
            // The same trims in parameter space on the converted surface: the
            // area OpenCASCADE gives a twin of exactly that.
            OrvaneTestBreps::Description same;
            same.name = "same trim";
            same.faces.push_back({modeling_test::Describe(*converted), {outer}});
            OrvaneTestBreps::Twins expected = OrvaneTestBreps::Build(same);
            GProp_GProps props;
            BRepGProp::SurfaceProperties(expected.faces.at(0), props, 1e-10);
            EXPECT_NEAR(area, props.Mass(), 1e-6 * area);
            EXPECT_NEAR(area, trimmed, 0.05 * trimmed) << "close to the original";
        }
    }
}

// Curves: one of many control points is faired and its deviation shown; one
// of two control points is left as it is, without a label.
TEST_F(ModelingSplitSmoothTest, CurveSmoothingNeedsMoreThanTwoControlPoints) {
    for (int count : {2, 9}) {
        SCOPED_TRACE(count);
        Datums()->RemoveAllBRepAccesses();
        HevKrTmpDataContainer::GetInstance()->Clear(false, false);
        const int order = count == 2 ? 2 : 4;
        auto curve = HevKrMakeRef<KrxNurbsMonoForm>(std::vector<double>(3 * count, 0.0), Knots(order, count), 3, 1,
                                                    false);
        for (int i = 0; i < count; ++i) {
            curve->SetControlPoint(0, i, Krx3DPoint(10.0 * i / (count - 1), std::sin(1.7 * i) * (count > 2), 0.0));
        }
        std::unique_ptr<ON_NurbsCurve> host(KernelCurveToONNurbsCurve(curve.Get()));
        ASSERT_TRUE(host);
        Read({Doc()->AddCurveObject(*host)});
        ASSERT_EQ(op->GetFaceSlotCount(), 1);
        const HevKrRefPtr<KrxCurve> before = op->GetSlotCurve(0);
        ASSERT_TRUE(before);
        AddTool(u"SmoothToolArray");
        Run(3);
        EXPECT_EQ(Tools(u"SmoothToolArray")->GetCount(), 0);
        if (count == 2) {
            EXPECT_EQ(op->GetSlotCurve(0).Get(), before.Get());
            EXPECT_TRUE(Texts().empty());
        } else {
            EXPECT_NE(op->GetSlotCurve(0).Get(), before.Get());
            EXPECT_EQ(Texts().size(), 1u);
        }
    }
}

}  // namespace ModelingSplitSmooth

namespace ModelingSplitSmooth {

// A curve slot: a cubic written with four spans is converted to one span
// within the converter's tolerance, and a curve of one span already is left
// alone.
TEST_F(ModelingSplitSmoothTest, ACurveIsConvertedToOneSpan) {
    for (bool spans : {false, true}) {
        SCOPED_TRACE(spans);
        Datums()->RemoveAllBRepAccesses();
        auto curve = HevKrMakeRef<KrxNurbsMonoForm>(std::vector<double>(12, 0.0), Knots(4, 4), 3, 1, false);
        const Krx3DPoint points[4] = {Krx3DPoint(0, 0, 0), Krx3DPoint(3, 2, 1), Krx3DPoint(7, -1, 2),
                                      Krx3DPoint(10, 1, 0)};
        for (int i = 0; i < 4; ++i) curve->SetControlPoint(0, i, points[i]);
        if (spans) {
            for (double t : {0.25, 0.5, 0.75}) curve->InsertKnot(t, 1);
            ASSERT_EQ(curve->GetNumberOfControlPoints(), 7);
        }
        std::unique_ptr<ON_NurbsCurve> host(KernelCurveToONNurbsCurve(curve.Get()));
        ASSERT_TRUE(host);
        Read({Doc()->AddCurveObject(*host)});
        const HevKrRefPtr<KrxCurve> before = op->GetSlotCurve(0);
        ASSERT_TRUE(before);
        HevKrRefPtr<HevKrParList> tool = AddTool(u"SmoothToolArray");
        tool->SetWString(W(u"SmoothSingleName"), W(u"ConvertTool"));
        Run(3);
        EXPECT_EQ(Tools(u"SmoothToolArray")->GetCount(), 0);
        const HevKrRefPtr<KrxCurve> after = op->GetSlotCurve(0);
        ASSERT_TRUE(after);
        if (!spans) {
            EXPECT_EQ(after.Get(), before.Get());
            continue;
        }
        ASSERT_NE(after.Get(), before.Get());
        auto* nurbs = dynamic_cast<KrxNurbsMonoForm*>(after.Get());
        ASSERT_NE(nurbs, nullptr);
        EXPECT_TRUE(nurbs->IsSingleSpan());
        // Every point of the original within the tolerance of the new curve.
        for (int i = 0; i <= 40; ++i) {
            double e[4] = {0.0, 0.0, 0.0, 0.0};
            curve->Evaluate(i / 40.0, e);
            const Krx3DPoint p(e[0], e[1], e[2]);
            double best = 1e300;
            for (int j = 0; j <= 2000; ++j) {
                double f[4] = {0.0, 0.0, 0.0, 0.0};
                after->Evaluate(after->GetStartParameter() +
                                    j / 2000.0 * (after->GetEndParameter() - after->GetStartParameter()),
                                f);
                best = std::min(best, modeling_test::Distance(p, Krx3DPoint(f[0], f[1], f[2])));
            }
            EXPECT_LT(best, 0.1);
        }
    }
}

}  // namespace ModelingSplitSmooth

namespace ModelingSplitSmooth {

// A strip, straight across (two control points in U) and wavy along V: the
// kernel's fairing has no inner row to move and reports failure. The slot
// keeps its surface and its body, its net is not rewritten and no deviation
// is shown; the tool is consumed all the same.
TEST_F(ModelingSplitSmoothTest, ASmoothingTheKernelRefusesLeavesTheSlotAsItWas) {
    auto strip = HevKrMakeRef<KrxNurbsDiPar>(Knots(2, 2), Knots(4, 6), 3, false);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 6; ++j) {
            strip->SetControlPoint(i, j, Krx3DPoint(10.0 * i, 2.0 * j, 0.7 * std::sin(1.3 * j)));
        }
    {
        // The refusal itself, as the tool asks for it.
        KrxNurbsDiPar copy(*strip, true);
        KrxSmoothSurf smoother;
        const int status = smoother.Smooth(strip.Get(), &copy, 0.1, 0, 6, 3, 10);
        ASSERT_NE(status, KrxSmoothSurf::kWithinTolerance);
        ASSERT_NE(status, KrxSmoothSurf::kAboveTolerance);
    }
    Read({AddSurface(strip)});
    ASSERT_EQ(op->GetFaceSlotCount(), 1);
    const HevKrRefPtr<KrxNurbsDiPar> before = op->GetSlotSurface(0);
    const HevKrRefPtr<HevKrTopObject> body = op->GetSlotBody(0);
    ASSERT_TRUE(before);
    HevKrRefPtr<HevKrParBase> found;
    List()->FindChild(W(u"ControlPtNurbsSurfaces"), found);
    HevKrRefPtr<HevKrParList> net;
    ASSERT_TRUE(static_cast<HevKrParArray*>(found.Get())->GetElement(0, net));
    HevKrRefPtr<KrxNurbsDiPar> shownBefore;
    HevKrParNurbsDiParAccess(net).GetSurface(shownBefore);
    ASSERT_TRUE(shownBefore);

    HevKrRefPtr<HevKrParList> tool = AddTool(u"SmoothToolArray");
    tool->SetWString(W(u"SmoothSingleName"), W(u"SmoothTool"));
    Run(3);
    EXPECT_EQ(Tools(u"SmoothToolArray")->GetCount(), 0);
    EXPECT_EQ(op->GetSlotSurface(0).Get(), before.Get());
    EXPECT_EQ(op->GetSlotBody(0).Get(), body.Get());
    EXPECT_TRUE(Texts().empty());
    HevKrRefPtr<KrxNurbsDiPar> shownAfter;
    HevKrParNurbsDiParAccess(net).GetSurface(shownAfter);
    ASSERT_TRUE(shownAfter);
    ASSERT_EQ(shownAfter->GetNumberOfControlPointsU(), 2);
    ASSERT_EQ(shownAfter->GetNumberOfControlPointsV(), 6);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 6; ++j) {
            Krx3DPoint p, q;
            shownAfter->GetControlPoint(i, j, p);
            strip->GetControlPoint(i, j, q);
            EXPECT_LT(modeling_test::Distance(p, q), 1e-12);
        }
}

}  // namespace ModelingSplitSmooth
