// The object display of the custom display modes: attribute restyling, the
// construction drawn for objects in focus, and the objects' attributes left
// as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/display/HevKrAnalysisDisplay.h"
#include "analysis/display/HevKrDisplayRHNImpl.h"
#include "analysis/display/tests/AnalysisDisplayFixture.h"
#include "model/document/HevKrDisplayManagerAttributes.h"
#include "model/document/HevKrObjectStatus.h"
#include "platform/host/display/rhinoSdkDisplayAttributes.h"
#include "platform/host/display/rhinoSdkDisplayAttrsMgr.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "platform/host/document/rhinoSdkMaterial.h"
#include "testing/breps/OrvaneTestBreps.h"

namespace {

using Calls = std::vector<zh::DrawCall>;

// Expected colours are read from the same settings object at run time, not written as literals, so
// the tests hold for whatever colours are in force.
ON_Color Global(int index) { return HevKrDisplayManagerAttributes::GetInstance().GetColor(index); }

// One untrimmed face of the given degree in both directions, with spansU knot spans in u and a
// single one in v. Patch(3, 1) is a Bezier patch with 4 x 4 poles; Patch(3, 3) has 6 x 4 poles and
// interior u knots at 1 and 2.
OrvaneTestBreps::Description Patch(int degree, int spansU) {
    using namespace OrvaneTestBreps;
    Surface s;
    s.degreeU = s.degreeV = degree;
    // A clamped B-spline has degree + spans poles. The knots must then number poles + degree + 1:
    // for degree 3 and 3 spans, 0 0 0 0 1 2 3 3 3 3 makes 10 = 6 + 3 + 1.
    s.countU = degree + spansU;
    s.countV = degree + 1;
    s.knotsU.assign(static_cast<size_t>(degree + 1), 0.0);
    for (int k = 1; k < spansU; ++k) {
        s.knotsU.push_back(k);
    }
    s.knotsU.insert(s.knotsU.end(), static_cast<size_t>(degree + 1), static_cast<double>(spansU));
    s.knotsV.assign(static_cast<size_t>(degree + 1), 0.0);
    s.knotsV.insert(s.knotsV.end(), static_cast<size_t>(degree + 1), 1.0);
    // The v index runs fastest, so each u row of poles is complete before the next begins. The
    // height alternates between 0 and 2, which keeps the patch from being flat, even at degree 1.
    for (int i = 0; i < s.countU; ++i) {
        for (int j = 0; j < s.countV; ++j) {
            s.poles.push_back({10.0 * i, 10.0 * j, ((i + j) % 2) * 2.0});
        }
    }
    Loop l;
    // The loop follows the border of the whole parameter rectangle, counterclockwise. Its u side
    // has to end at spansU, the last u knot, or the trims would cover only part of the surface.
    const double u1 = spansU;
    l.trims = {Line2d(0, 0, u1, 0), Line2d(u1, 0, u1, 1), Line2d(u1, 1, 0, 1), Line2d(0, 1, 0, 0)};
    Description d;
    d.faces.push_back(Face{s, {l}});
    return d;
}

// A non-rational curve of order 4. Each span beyond the first adds one control point: 1 span has 4
// points, 2 spans have 5. The y values alternate between 0 and 5, so the curve is not a straight
// line.
ON_NurbsCurve CubicWithSpans(int spans) {
    ON_NurbsCurve c(3, false, 4, 3 + spans);
    for (int i = 0; i < 3 + spans; ++i) {
        c.SetCV(i, ON_3dPoint(10.0 * i, (i % 2) * 5.0, 0));
    }
    // With the ends clamped and the interior knots simple, the number of spans is the number of
    // points minus 3, which is what the label test counts on.
    c.MakeClampedUniformKnotVector(1.0);
    return c;
}

// The top view is the active one, in the system's wireframe mode.
class CustomModeDisplay : public AnalysisDisplayFixture {
protected:
    CustomModeDisplay() : AnalysisDisplayFixture(1) {}

    void SetUp() override {
        AnalysisDisplayFixture::SetUp();
        // Set after the base set-up, so each test starts in wireframe. A test that needs another
        // mode sets it on the viewport itself.
        view->ActiveViewport().SetDisplayModeId(HevKrDisplayManagerAttributes::GetWireframeModeId());
    }
    // One direct call with a pipeline of the view; the calls it recorded.
    Calls Display(HevKrDisplayRHNImpl& conduit, const CRhinoObject* object, CDisplayPipelineAttributes& attrs,
                  bool shaded = false) {
        // The pipeline is new for each call, so the returned list holds this call's drawing alone.
        // The attributes are passed by reference because many tests check what the conduit wrote
        // into them.
        CRhinoDisplayPipeline dp(view->ActiveViewport());
        conduit.DisplayObjectInCustomMode(object, &attrs, &dp, shaded);
        return zh::DrawCalls(dp);
    }
    // Counts draw calls, not the points in them, and the colour must match exactly: a polyline of
    // 20 points counts once.
    static int Count(const Calls& calls, zh::DrawCall::Kind kind, const ON_Color& color) {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const zh::DrawCall& c) {
            return c.kind == kind && c.color == color;
        }));
    }
    // Keeps the order of drawing and takes both kinds of text call, so a test that expects exactly
    // one text also fails on a stray text of the other kind.
    static std::vector<std::string> Texts(const Calls& calls) {
        std::vector<std::string> out;
        for (const zh::DrawCall& c : calls) {
            if (c.kind == zh::DrawCall::text_content || c.kind == zh::DrawCall::string_2d) {
                out.push_back(zh::Utf16ToUtf8(c.text.Str()));
            }
        }
        return out;
    }

};

TEST_F(CustomModeDisplay, ConnectionLabelsShowForABrepInFocusEvenWithSurfacesOff) {
    // The conduit is never handed to Frame(), yet its settings are expected to shape the frame, so
    // it has to stay alive until the last frame of the test is drawn.
    HevKrDisplayRHNImpl conduit(true);
    OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    CRhinoObject* brep = doc->AddBrepObject(*box.brep);
    ASSERT_NE(brep, nullptr);
    brep->Select(true);
    conduit.m_settings.surfaces = false;
    conduit.m_settings.connectChecker = true;
    // At level 0 a closed box yields a single position label, which is why exactly one text ending
    // in a length unit is expected below.
    conduit.m_settings.connectCheckerCont = 0;
    const Calls calls = Frame();
    bool hostDrew = false;
    for (const zh::DrawCall& c : calls) {
        // Matches on the object's pointer, so only a host drawing of this very brep counts. With
        // surfaces switched off there must be none, although the labels still appear.
        hostDrew = hostDrew || (c.kind == zh::DrawCall::object && c.object_ptr == brep);
    }
    EXPECT_FALSE(hostDrew);
    const std::vector<std::string> texts = Texts(calls);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(" mm"), std::string::npos);

    // Out of focus: no labels.
    brep->Select(false);
    EXPECT_TRUE(Texts(Frame()).empty());
}

// Three objects go through the same conduit in turn, each with its own fresh attributes, so a
// colour written for one cannot pass for a result of the next.
TEST_F(CustomModeDisplay, FaceColoursOfABezierPatchAndOfASeveralFaceBrep) {
    HevKrDisplayRHNImpl conduit(true);
    conduit.m_settings.surfaces = true;
    OrvaneTestBreps::Twins patch = OrvaneTestBreps::Build(Patch(3, 1));
    CRhinoObject* one = doc->AddBrepObject(*patch.brep);
    CDisplayPipelineAttributes attrs;
    attrs.m_bShowIsocurves = true;
    Display(conduit, one, attrs);
    // A single face with one span in each direction takes colour 1 for its edges and for both
    // isocurve directions.
    EXPECT_EQ(attrs.m_EdgeColor, Global(1));
    EXPECT_EQ(attrs.m_IsoUColor, Global(1));
    EXPECT_EQ(attrs.m_IsoVColor, Global(1));
    EXPECT_EQ(attrs.m_nEdgeColorUsage, 2);
    EXPECT_EQ(attrs.m_nJoinEdgeColorUsage, 2);
    EXPECT_TRUE(attrs.m_bShowSurfaceEdges);
    EXPECT_TRUE(attrs.m_bIsoThicknessUsed);
    // This reads the document object's own attributes, not the pipeline's: the isocurve restyling
    // must leave the default wire density of 1 in place.
    EXPECT_EQ(one->Attributes().m_wire_density, 1);

    // A NURBS patch of several spans takes colour 5.
    OrvaneTestBreps::Twins spans = OrvaneTestBreps::Build(Patch(3, 3));
    CRhinoObject* nurbs = doc->AddBrepObject(*spans.brep);
    CDisplayPipelineAttributes nurbsAttrs;
    Display(conduit, nurbs, nurbsAttrs);
    EXPECT_EQ(nurbsAttrs.m_EdgeColor, Global(5));

    // Several faces: joins in colour 4, isocurves per face (planes: colour 1).
    OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    CRhinoObject* several = doc->AddBrepObject(*box.brep);
    CDisplayPipelineAttributes boxAttrs;
    Display(conduit, several, boxAttrs);
    EXPECT_EQ(boxAttrs.m_EdgeColor, Global(4));
    EXPECT_EQ(boxAttrs.m_JoinEdgeColor, Global(4));
    EXPECT_NE(boxAttrs.m_IsoUColor, Global(4));

    // In a frame the host draws the edges in the colour written.
    bool edgeInJoins = false;
    // All three objects are in the document and drawn in this frame, so the pointer test is needed
    // to tell the box's edges from those of the two patches.
    for (const zh::DrawCall& c : Frame()) {
        edgeInJoins = edgeInJoins || (c.object_ptr == several && c.kind == zh::DrawCall::polyline &&
                                      c.color == Global(4));
    }
    EXPECT_TRUE(edgeInJoins);
}

TEST_F(CustomModeDisplay, ASelectedObjectWithoutIndividualColoursKeepsItsColoursButShowsItsNet) {
    HevKrDisplayRHNImpl conduit(true);
    conduit.m_settings.surfaces = true;
    conduit.m_settings.individualColors = false;
    conduit.m_settings.selectedCVs = true;
    OrvaneTestBreps::Twins patch = OrvaneTestBreps::Build(Patch(3, 1));
    CRhinoObject* object = doc->AddBrepObject(*patch.brep);
    object->Select(true);
    CDisplayPipelineAttributes attrs;
    // Arbitrary colours set beforehand act as markers: if they are still there after the call, the
    // conduit did not recolour the selected object.
    attrs.m_EdgeColor = ON_Color(1, 2, 3);
    attrs.m_IsoUColor = ON_Color(4, 5, 6);
    const Calls calls = Display(conduit, object, attrs);
    EXPECT_EQ(attrs.m_EdgeColor, ON_Color(1, 2, 3));
    EXPECT_EQ(attrs.m_IsoUColor, ON_Color(4, 5, 6));
    // 4 x 4 control points, 4 rows and 4 columns in colour 6.
    EXPECT_EQ(Count(calls, zh::DrawCall::polyline, Global(6)), 8);
    bool points = false;
    for (const zh::DrawCall& c : calls) {
        if (c.kind == zh::DrawCall::point && c.color == Global(6)) {
            points = true;
            EXPECT_EQ(c.size, 3);
            EXPECT_EQ(c.style, 102);
        }
    }
    EXPECT_TRUE(points);
}

// The labels give the order, which is degree + 1, and add the number of spans only when there is
// more than one. A cubic with one span reads "4", with two spans "4/2".
TEST_F(CustomModeDisplay, OrderAndSpanLabelsOfCurvesAndSurfaces) {
    HevKrDisplayRHNImpl conduit(true);
    conduit.m_settings.curves = true;
    conduit.m_settings.surfaces = true;
    conduit.m_settings.showUV = true;
    struct Case {
        int spans;
        std::string label;
    };
    for (const Case& c : {Case{1, "4"}, Case{2, "4/2"}}) {
        SCOPED_TRACE(c.label);
        CRhinoObject* curve = doc->AddCurveObject(CubicWithSpans(c.spans));
        curve->Select(true);
        CDisplayPipelineAttributes attrs;
        const std::vector<std::string> texts = Texts(Display(conduit, curve, attrs));
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], c.label);
        // Deselected so that the next object is the only one selected when its labels are drawn.
        curve->Select(false);
    }
    OrvaneTestBreps::Twins patch = OrvaneTestBreps::Build(Patch(3, 3));
    CRhinoObject* surface = doc->AddBrepObject(*patch.brep);
    surface->Select(true);
    CDisplayPipelineAttributes attrs;
    const std::vector<std::string> texts = Texts(Display(conduit, surface, attrs));
    // On a surface the order and the span count arrive as separate texts. Patch(3, 3) has order 4
    // both ways and 3 spans in u, so "U4", "/3" and "V4" must occur. The texts are searched for,
    // not compared as a list, so their order is left open.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "U4"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "/3"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "V4"), texts.end());
    // The patch has a single span in v, and a count of one is left out, as with curves.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "/1"), 0);
}

// Type 0 shows the normal arrow alone, type 1 the two parameter arrows alone and type 2 all three.
// Each arrow is recognised by its fixed colour and is a single polyline.
TEST_F(CustomModeDisplay, UVTypesChooseTheArrows) {
    struct Case {
        int types;
        bool uv;
        bool normal;
    };
    OrvaneTestBreps::Twins patch = OrvaneTestBreps::Build(Patch(1, 1));
    CRhinoObject* object = doc->AddBrepObject(*patch.brep);
    object->Select(true);
    for (const Case& c : {Case{0, false, true}, Case{1, true, false}, Case{2, true, true}}) {
        SCOPED_TRACE(c.types);
        // A new conduit for each case keeps the settings of one case out of the next.
        HevKrDisplayRHNImpl conduit(true);
        conduit.m_settings.surfaces = true;
        conduit.m_settings.showUV = true;
        conduit.m_settings.uvTypes = c.types;
        CDisplayPipelineAttributes attrs;
        const Calls calls = Display(conduit, object, attrs);
        EXPECT_EQ(Count(calls, zh::DrawCall::polyline, ON_Color(250, 250, 250)), c.uv ? 1 : 0);
        EXPECT_EQ(Count(calls, zh::DrawCall::polyline, ON_Color(150, 150, 150)), c.uv ? 1 : 0);
        EXPECT_EQ(Count(calls, zh::DrawCall::polyline, ON_Color(25, 25, 150)), c.normal ? 1 : 0);
    }
}

TEST_F(CustomModeDisplay, SpanLinesAtInteriorKnots) {
    HevKrDisplayRHNImpl conduit(true);
    conduit.m_settings.surfaces = true;
    conduit.m_settings.showSpans = true;
    OrvaneTestBreps::Twins patch = OrvaneTestBreps::Build(Patch(3, 3));
    CRhinoObject* object = doc->AddBrepObject(*patch.brep);
    // In focus through the working mark: no selection colour overrides.
    ASSERT_TRUE(SetObjectWorkingObjectFlag(object, 1));
    CDisplayPipelineAttributes attrs;
    const Calls calls = Display(conduit, object, attrs);
    // Two interior knots of u, none of v; each line of 20 points lies on
    // the surface at its knot.
    int lines = 0;
    const ON_Surface* surface = patch.brep->Face(0)->SurfaceOf();
    for (const zh::DrawCall& c : calls) {
        // Other polylines may be drawn for the same patch. Colour 3 together with exactly 20
        // points picks out the span lines.
        if (c.kind != zh::DrawCall::polyline || c.color != Global(3) || c.points.size() != 20u) {
            continue;
        }
        ++lines;
        // The counter was raised just before, so the first line is checked against knot 1 and the
        // second against knot 2. The check therefore also fixes the drawing order: ascending
        // knots.
        const double knot = lines;  // knots 1 and 2, in order
        for (const ON_3dPoint& p : c.points) {
            double u = 0, v = 0;
            // Each drawn point is projected back onto the surface. The u found must be the knot,
            // and the surface point there must coincide with the drawn one, so a line that is
            // merely near the surface fails.
            ASSERT_TRUE(surface->GetClosestPoint(p, &u, &v));
            EXPECT_NEAR(u, knot, 1e-6);
            EXPECT_LT(surface->PointAt(u, v).DistanceTo(p), 1e-9);
        }
    }
    EXPECT_EQ(lines, 2);
}

TEST_F(CustomModeDisplay, CurvatureCombOfACurveInFocus) {
    HevKrDisplayRHNImpl conduit(true);
    conduit.m_settings.curves = true;
    conduit.m_settings.curvatures = true;
    // Despite its name this is a parabola: order 3 with three control points. Its curvature
    // varies, so the teeth differ in length. At the start the derivatives are (10, 20, 0) and (0,
    // -40, 0), giving 400 / 500^1.5 = 0.0358 and a tooth of about 7155; at the top it is 400 /
    // 10^3 = 0.4 and a tooth of 80000.
    ON_NurbsCurve arc(3, false, 3, 3);
    arc.SetCV(0, ON_3dPoint(0, 0, 0));
    arc.SetCV(1, ON_3dPoint(5, 10, 0));
    arc.SetCV(2, ON_3dPoint(10, 0, 0));
    arc.MakeClampedUniformKnotVector(1.0);
    CRhinoObject* object = doc->AddCurveObject(arc);
    object->Select(true);
    CDisplayPipelineAttributes attrs;
    const Calls calls = Display(conduit, object, attrs);
    EXPECT_GE(Count(calls, zh::DrawCall::polyline, ON_Color(0, 255, 0)), 1);
    int teeth = 0;
    for (const zh::DrawCall& c : calls) {
        if (c.kind != zh::DrawCall::line || c.color != ON_Color(255, 0, 0)) {
            continue;
        }
        ++teeth;
        // Tooth length = curvature x 200000, the curvature from the curve's
        // derivatives at the base point.
        double t = 0;
        // The first point of a tooth is its foot on the curve. The parameter is recovered from
        // that point, so the expected curvature does not depend on how the conduit spaced its
        // samples.
        ASSERT_TRUE(arc.GetClosestPoint(c.points[0], &t));
        ON_3dPoint p;
        ON_3dVector d1, d2;
        ASSERT_TRUE(arc.Ev2Der(t, p, d1, d2));
        const double k = ON_CrossProduct(d1, d2).Length() / std::pow(d1.Length(), 3);
        // The tolerance is relative, one millionth of the length, because the teeth are so long:
        // 0.08 for a tooth of 80000.
        EXPECT_NEAR(c.points[0].DistanceTo(c.points[1]), k * 200000.0, 1e-6 * k * 200000.0);
    }
    // 40 samples give 41 teeth.
    EXPECT_EQ(teeth, 41);
}

// Drawing is no edit: in every display mode, with the isocurves of the mode
// on or off, frames and direct calls leave every object's attributes (its
// wire density above all, which other modes draw with) as they were, the
// document unmodified and the undo list as it was.
TEST_F(CustomModeDisplay, DrawingLeavesEveryObjectsAttributesUnchanged) {
    HevKrDisplayRHNImpl conduit(true);
    conduit.m_settings.surfaces = true;
    conduit.m_settings.curves = true;
    std::vector<CRhinoObject*> objects;
    OrvaneTestBreps::Twins bilinear = OrvaneTestBreps::Build(Patch(1, 1));
    OrvaneTestBreps::Twins cubic = OrvaneTestBreps::Build(Patch(3, 3));
    OrvaneTestBreps::Twins box = OrvaneTestBreps::Make(OrvaneTestBreps::Kind::Box);
    // Densities a user may have set: the default, none, several, zero.
    for (const int density : {1, -1, 4, 0}) {
        for (const ON_Brep* brep : {bilinear.brep.get(), cubic.brep.get(), box.brep.get()}) {
            ON_3dmObjectAttributes oa;
            oa.m_wire_density = density;
            objects.push_back(doc->AddBrepObject(*brep, &oa));
            ASSERT_NE(objects.back(), nullptr);
        }
    }
    objects.push_back(doc->AddCurveObject(CubicWithSpans(3)));
    // Object 1 is the cubic patch with density 1. Selecting it brings in the drawing for objects
    // in focus as well; the others stay unselected.
    objects[1]->Select(true);
    std::vector<ON_3dmObjectAttributes> before;
    // The copies are taken after the selection, so the comparison further down covers only what
    // drawing does.
    for (const CRhinoObject* object : objects) {
        before.push_back(object->Attributes());
    }
    // Adding the objects is a real edit. The flag is cleared and the undo count read only now, so
    // that neither counts against the drawing.
    doc->SetModifiedFlag(false);
    const int undoBefore = doc->UndoRecordCount();
    // Called after the baseline is taken, so an edit made by setting up the modes would show up in
    // the checks too.
    HevKrDisplayManagerAttributes::GetInstance().SetUpDisplayModes();
    const struct {
        const char* name;
        ON_UUID mode;
    } modes[] = {{"system wireframe", HevKrDisplayManagerAttributes::GetWireframeModeId()},
                 {"system shaded", HevKrDisplayManagerAttributes::GetShadedModeId()},
                 {"host wireframe", CRhinoDisplayAttrsMgr::WireframeModeId()},
                 {"host shaded", CRhinoDisplayAttrsMgr::ShadedModeId()}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.name);
        view->ActiveViewport().SetDisplayModeId(m.mode);
        // Cleared after the mode switch, so that a redraw request found at the end of this pass
        // can only stem from the frames and direct calls.
        zh::App::ClearRedrawRequests();
        // The second frame starts from whatever the first one left behind, which a single frame
        // could not show.
        for (int frame = 0; frame < 2; ++frame) {
            Frame();
        }
        for (const bool isocurves : {true, false}) {
            for (const int thickness : {1, 0}) {
                for (CRhinoObject* object : objects) {
                    CDisplayPipelineAttributes attrs;
                    attrs.m_bShowIsocurves = isocurves;
                    attrs.m_nEdgeThickness = attrs.m_nJoinEdgeThickness = thickness;
                    Display(conduit, object, attrs);
                    // The copy already carries the restyling of the call before. The second call
                    // thus covers attributes that have been processed once, and the path without a
                    // pipeline.
                    CDisplayPipelineAttributes alone = attrs;
                    conduit.DisplayObjectInCustomMode(object, &alone, nullptr, false);
                }
            }
        }
        for (size_t k = 0; k < objects.size(); ++k) {
            // The index tells which object failed: for the first 12, k / 3 is the position in the
            // density list and k % 3 the brep. Object 7 is the cubic patch with density 4.
            EXPECT_TRUE(objects[k]->Attributes() == before[k]) << "object " << k;
        }
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(doc->UndoRecordCount(), undoBefore);
        EXPECT_TRUE(zh::App::RedrawRequests().empty());
    }
}

TEST_F(CustomModeDisplay, ShadedMaterialFromTheObjectOrTheShadingColour) {
    HevKrDisplayRHNImpl conduit(true);
    conduit.m_settings.surfaces = true;
    OrvaneTestBreps::Twins patch = OrvaneTestBreps::Build(Patch(1, 1));
    ON_Material material;
    material.SetDiffuse(ON_Color(10, 20, 30));
    material.SetSpecular(ON_Color(40, 50, 60));
    material.SetShine(12.0);
    const int index = doc->MaterialTable().AddMaterial(material);
    ASSERT_GE(index, 0);
    ON_3dmObjectAttributes oa;
    // The index alone is not enough: the source must say that the material comes from the object.
    // The plain object below has neither, so it falls back to the shading colour.
    oa.SetMaterialSource(ON::material_from_object);
    oa.m_material_index = index;
    CRhinoObject* own = doc->AddBrepObject(*patch.brep, &oa);
    CRhinoObject* plain = doc->AddBrepObject(*patch.brep);
    ASSERT_TRUE(own && plain);

    CDisplayPipelineAttributes attrs;
    // No pipeline is passed here: the material is written into the attributes alone, so nothing
    // has to be drawn to check it. The last argument asks for shading.
    conduit.DisplayObjectInCustomMode(own, &attrs, nullptr, true);
    EXPECT_EQ(attrs.m_pMaterial->m_FrontMaterial.m_diffuse, ON_Color(10, 20, 30));
    EXPECT_EQ(attrs.m_pMaterial->m_FrontMaterial.m_specular, ON_Color(40, 50, 60));
    EXPECT_EQ(attrs.m_pMaterial->m_BackMaterial.m_diffuse, ON_Color(10, 20, 30));
    EXPECT_EQ(attrs.m_pMaterial->m_FrontMaterial.m_transparency, 0.0);

    // Without "IndividualMaterials", or for an object without its own
    // material: the shading colour (colour 2 with "IndividualColors").
    CDisplayPipelineAttributes other;
    conduit.DisplayObjectInCustomMode(plain, &other, nullptr, true);
    EXPECT_EQ(other.m_pMaterial->m_FrontMaterial.m_diffuse, Global(2));
    EXPECT_EQ(other.m_pMaterial->m_FrontMaterial.m_specular, ON_Color(255, 255, 255));
    // The setting was not touched before, so the first half of the test also shows that individual
    // materials are on by default. With it off, even the object with its own material gets the
    // shading colour.
    conduit.m_settings.individualMaterials = false;
    CDisplayPipelineAttributes off;
    conduit.DisplayObjectInCustomMode(own, &off, nullptr, true);
    EXPECT_EQ(off.m_pMaterial->m_FrontMaterial.m_diffuse, Global(2));

    // Not shaded: the material is left alone.
    CDisplayPipelineAttributes wire;
    // Read before the call, because the expected value is whatever the attributes start with, not
    // a fixed colour.
    const ON_Color before = wire.m_pMaterial->m_FrontMaterial.m_diffuse;
    conduit.DisplayObjectInCustomMode(own, &wire, nullptr, false);
    EXPECT_EQ(wire.m_pMaterial->m_FrontMaterial.m_diffuse, before);
}

TEST_F(CustomModeDisplay, ControlNetsAreDottedThroughOnlyForInputFocusInGhostMode) {
    OrvaneTestBreps::Twins patch = OrvaneTestBreps::Build(Patch(3, 1));
    CRhinoObject* object = doc->AddBrepObject(*patch.brep);
    // Builds a fresh conduit for each call and returns how many net polylines are dotted. It reads
    // the object's focus state at the time of the call, so the caller sets the selection or the
    // working mark first.
    auto dotted = [&](bool ghost) {
        HevKrDisplayRHNImpl conduit(true);
        conduit.m_settings.surfaces = true;
        conduit.m_settings.selectedCVs = true;
        conduit.m_ghostMode = ghost ? 1 : 2;
        // A frame in the shaded custom mode makes the conduit's flag shaded.
        view->ActiveViewport().SetDisplayModeId(HevKrDisplayManagerAttributes::GetShadedModeId());
        Frame();
        // Confirms the precondition: the direct call below relies on the flag left by the frame,
        // and without it a count of 0 would say nothing about the ghost mode.
        EXPECT_TRUE(conduit.IsInShadedCustomMode());
        CRhinoDisplayPipeline dp(view->ActiveViewport());
        // The temporary attributes live until the end of this statement, long enough for the call.
        // Only the recorded drawing matters here, so they are then dropped.
        conduit.DisplayObjectInCustomMode(object, &*std::make_unique<CDisplayPipelineAttributes>(), &dp, true);
        int n = 0;
        for (const zh::DrawCall& c : zh::DrawCalls(dp)) {
            n += c.kind == zh::DrawCall::polyline && c.color == Global(6) && c.pattern == 0xCCCCCCCCu;
        }
        return n;
    };
    // The host's selection alone: the net, never dotted.
    object->Select(true);
    EXPECT_EQ(dotted(true), 0);
    object->Select(false);
    // The working mark: dotted in ghost mode 1 only.
    ASSERT_TRUE(SetObjectWorkingObjectFlag(object, 1));
    // All of the net is dotted, 4 rows and 4 columns, not just a part of it.
    EXPECT_EQ(dotted(true), 8);
    EXPECT_EQ(dotted(false), 0);
}

TEST_F(CustomModeDisplay, CurveEndsOfEverySegment) {
    HevKrDisplayRHNImpl conduit(true);
    conduit.m_settings.curves = true;
    conduit.m_settings.curvesEnds = true;
    ON_PolyCurve poly;
    // The polycurve takes ownership of the appended segments and deletes them, so they must come
    // from new and must not be deleted here.
    poly.Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    poly.Append(new ON_LineCurve(ON_3dPoint(1, 0, 0), ON_3dPoint(1, 2, 0)));
    CRhinoObject* object = doc->AddCurveObject(poly);
    CDisplayPipelineAttributes attrs;
    const Calls calls = Display(conduit, object, attrs);
    std::vector<ON_3dPoint> ends;
    for (const zh::DrawCall& c : calls) {
        if (c.kind == zh::DrawCall::point) {
            EXPECT_EQ(c.size, 2);
            EXPECT_EQ(c.style, 50);
            EXPECT_EQ(c.color, attrs.m_ObjectColor);
            // Points are gathered in drawing order across calls, so it does not matter whether the
            // ends come in one call or several.
            ends.insert(ends.end(), c.points.begin(), c.points.end());
        }
    }
    // Two segments give two ends each. The joint at (1, 0, 0) is therefore drawn twice, as entries
    // 1 and 2, and the outer ends of the chain are entries 0 and 3. The object is not selected, so
    // the ends show without focus.
    ASSERT_EQ(ends.size(), 4u);
    EXPECT_EQ(ends[0], ON_3dPoint(0, 0, 0));
    EXPECT_EQ(ends[3], ON_3dPoint(1, 2, 0));
    // "IndividualColors": the curve colour 0 became the object colour.
    EXPECT_EQ(attrs.m_ObjectColor, Global(0));
}

TEST_F(CustomModeDisplay, NothingWithoutObjectOrAttributes) {
    HevKrDisplayRHNImpl conduit(true);
    CDisplayPipelineAttributes attrs;
    const CDisplayPipelineAttributes before = attrs;
    conduit.DisplayObjectInCustomMode(nullptr, &attrs, nullptr, false);
    // Comparing the whole set of attributes shows that a call without an object returns before it
    // restyles anything.
    EXPECT_TRUE(attrs == before);
    CRhinoObject* curve = doc->AddCurveObject(ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    // There is no result to inspect here: the test passes if the call returns without touching the
    // null attributes.
    conduit.DisplayObjectInCustomMode(curve, nullptr, nullptr, false);
}

}  // namespace
