/*
 * Builds a fixed scene of named curves and faces on one layer and can save it to a file.
 * BuildConstructionDocument adds the objects in a fixed order through small helpers that report
 * success as a bool and put the reason for a failure in an optional string. One attribute object,
 * holding the layer index, is passed through the helpers, and each gives it a new name just before
 * adding its object. The first failure ends the build, and objects added before it stay in the
 * document.
 */
#include "testing/demo/OrvaneConstructionModel.h"

#include <cmath>
#include <memory>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/demo/OrvaneDemoModel.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopBodyImpl.h"

namespace orvane_demo {

namespace {

using CL = ConstructionLayout;

// The result is false whatever the input, so a caller can record the reason and leave in one
// return statement. A null error drops the text.
bool ConstructionFail(std::string* error, const std::string& what)
{
    if (error) *error = what;
    return false;
}

// Seven control points along x over three spans with double inner knots:
// tangent-continuous joints, a gentle wave in height.
std::vector<Krx3DPoint> Spine3Points(double dy)
{
    std::vector<Krx3DPoint> points;
    // The count has to fit the knots made by DemoClampedKnots(4, 3, 2): order 4 plus two inner
    // knots of multiplicity 2 gives 8 points. With i from 0 to 7, x runs from 0 to 120 in steps of
    // 120 / 7. A change of order, spans or multiplicity there needs a new count here.
    const int count = 4 + 2 * 2;
    for (int i = 0; i < count; ++i) {
        const double x = CL::kSpine3Length * i / (count - 1);
        points.emplace_back(x, CL::kSpine3Y + dy, 6.0 * std::sin(0.7 * i));
    }
    return points;
}

bool AddCircle(CRhinoDoc& doc, const ON_Circle& circle, ON_3dmObjectAttributes& attrs, const char16_t* name,
               std::string* error)
{
    ON_NurbsCurve nurbs;
    if (!ON_ArcCurve(circle).GetNurbForm(nurbs)) return ConstructionFail(error, "a circle has no NURBS form");
    attrs.SetName(ON_wString(name), true);
    if (!doc.AddCurveObject(nurbs, &attrs)) return ConstructionFail(error, "a circle was refused");
    return true;
}

bool AddSurface(CRhinoDoc& doc, const HevKrRefPtr<KrxNurbsDiPar>& surface, ON_3dmObjectAttributes& attrs,
                const char16_t* name, std::string* error)
{
    // The brep pointer below is read through this body and is not owned here, so the body is held
    // in a local until the document has been given the brep.
    HevKrRefPtr<HevKrTopBody> body = GetBoundTopFactory(nullptr)->CreateBodyFromSurface(nullptr, surface, 1);
    const HevKrTopBodyImpl* impl = body ? body->GetBodyImpl() : nullptr;
    const ON_Brep* brep = impl ? impl->GetBrep().object : nullptr;
    if (brep == nullptr) return ConstructionFail(error, "a surface gives no face");
    attrs.SetName(ON_wString(name), true);
    if (!doc.AddBrepObject(*brep, &attrs)) return ConstructionFail(error, "a surface was refused");
    return true;
}

// Control point (i, j) of the patch whose boundaries the fill sides are.
Krx3DPoint FillPatchPoint(int i, int j)
{
    const bool inner = (i == 1 || i == 2) && (j == 1 || j == 2);
    // The product is divided by 2.25 = 1.5 * 1.5 to make it 1 or -1 at the corners: (0, 0) and (3,
    // 3) lie at z = 4, (3, 0) and (0, 3) at z = -4. Point (1, 0) gets 4 * 0.75 / 2.25, about 1.33,
    // so the boundary is not planar.
    return Krx3DPoint(100.0 * i / 3.0, CL::kFillY + 100.0 * j / 3.0,
                      inner ? CL::kFillRise : CL::kFillCornerRise * (i - 1.5) * (j - 1.5) / 2.25);
}

bool AddFillSides(CRhinoDoc& doc, ON_3dmObjectAttributes& attrs, std::string* error)
{
    // Each side walks from its start corner (ci, cj) by (di, dj) per point.
    struct Side {
        int ci, cj, di, dj;
        const char16_t* name;
    };
    // Side 2, for example, visits (3, 0), (3, 1), (3, 2), (3, 3), and side 3 starts at (3, 3)
    // again. Neighbouring sides compute their common corner from the same indices, so their ends
    // match exactly, without a tolerance.
    const Side sides[] = {{0, 0, 1, 0, u"FillSide1"}, {3, 0, 0, 1, u"FillSide2"},
                          {3, 3, -1, 0, u"FillSide3"}, {0, 3, 0, -1, u"FillSide4"}};
    for (const Side& side : sides) {
        std::vector<Krx3DPoint> points;
        for (int k = 0; k < 4; ++k) points.push_back(FillPatchPoint(side.ci + k * side.di, side.cj + k * side.dj));
        if (!DemoAddCurve(doc, *DemoCurveThrough(DemoClampedKnots(4, 1, 1), points), attrs, side.name, error))
            return false;
    }
    return true;
}

bool AddCrossingCurves(CRhinoDoc& doc, ON_3dmObjectAttributes& attrs, std::string* error)
{
    const double x = CL::kCrossX, y = CL::kFillY;
    // Both curves have the same knots and the same x values, so at equal parameters they have
    // equal x. At the middle parameter the heights in y are (0 + 3 * 20 + 3 * 80 + 100) / 8 = 50
    // for the first and (100 + 3 * 75 + 3 * 25 + 0) / 8 = 50 for the second, which puts the
    // crossing at (x + 50, y + 50).
    const HevKrRefPtr<KrxNurbsMonoForm> a = DemoCurveThrough(
        DemoClampedKnots(4, 1, 1), {Krx3DPoint(x, y, 0), Krx3DPoint(x + 33, y + 20, 0), Krx3DPoint(x + 67, y + 80, 0),
                                    Krx3DPoint(x + 100, y + 100, 0)});
    const HevKrRefPtr<KrxNurbsMonoForm> b = DemoCurveThrough(
        DemoClampedKnots(4, 1, 1), {Krx3DPoint(x, y + 100, 0), Krx3DPoint(x + 33, y + 75, 0),
                                    Krx3DPoint(x + 67, y + 25, 0), Krx3DPoint(x + 100, y, 0)});
    return DemoAddCurve(doc, *a, attrs, u"CrossA", error) && DemoAddCurve(doc, *b, attrs, u"CrossB", error);
}

bool AddHolePlate(CRhinoDoc& doc, ON_3dmObjectAttributes& attrs, std::string* error)
{
    // Order 2 with the knots at the world coordinates: the parameters are
    // the world x and y, as the hole's trim needs.
    const double x0 = CL::kHolePlateX, x1 = x0 + CL::kPlateSize, y1 = CL::kPlateSize;
    // Order 2 with two control points takes two knots in each direction in this host form, which
    // leaves out the outermost ones.
    ON_NurbsSurface surface(3, false, 2, 2, 2, 2);
    surface.SetKnot(0, 0, x0);
    surface.SetKnot(0, 1, x1);
    surface.SetKnot(1, 0, 0.0);
    surface.SetKnot(1, 1, y1);
    surface.SetCV(0, 0, ON_3dPoint(x0, 0, 0));
    surface.SetCV(1, 0, ON_3dPoint(x1, 0, 0));
    surface.SetCV(0, 1, ON_3dPoint(x0, y1, 0));
    surface.SetCV(1, 1, ON_3dPoint(x1, y1, 0));
    ON_Brep brep;
    ON_BrepFace* face = brep.NewFace(surface);
    if (!face) return ConstructionFail(error, "the holed plate's face was refused");
    // The helper makes the hole's 3-D edge and its 2-D trim from one and the same circle, here
    // about (350, 50) with radius 20. The two agree only while the surface maps (u, v) to (u, v,
    // 0), so knots and corner points must change together.
    if (!DemoAddCircularHole(brep, *face, 0.5 * (x0 + x1), 0.5 * y1, CL::kHoleRadius, error)) return false;
    attrs.SetName(ON_wString(u"HolePlate"), true);
    if (!doc.AddBrepObject(brep, &attrs)) return ConstructionFail(error, "the holed plate was refused");
    return true;
}

}  // namespace

bool BuildConstructionDocument(CRhinoDoc& doc, std::string* error)
{
    ON_Layer surfaces;
    surfaces.SetName(ON_wString(u"Surfaces"));
    surfaces.SetColor(ON_Color(40, 70, 160));
    const int layer = doc.LayerTable().AddLayer(surfaces);
    if (layer < 0) return ConstructionFail(error, "the layer was refused");
    ON_3dmObjectAttributes attrs;
    attrs.m_layer_index = layer;

    const HevKrRefPtr<KrxNurbsMonoForm> straight = DemoCurveThrough(
        DemoClampedKnots(2, 1, 1), {Krx3DPoint(0, CL::kStraightY, 0), Krx3DPoint(CL::kStraightLength, CL::kStraightY, 0)});
    if (!DemoAddCurve(doc, *straight, attrs, u"SpineStraight", error)) return false;
    const ON_Circle spineCircle(ON_3dPoint(CL::kCircleCentre[0], CL::kCircleCentre[1], CL::kCircleCentre[2]),
                                CL::kCircleRadius);
    if (!AddCircle(doc, spineCircle, attrs, u"SpineCircle", error)) return false;

    const HevKrRefPtr<KrxNurbsMonoForm> spine3 = DemoCurveThrough(DemoClampedKnots(4, 3, 2), Spine3Points(0.0));
    if (!DemoAddCurve(doc, *spine3, attrs, u"Spine3", error)) return false;
    double start[3], tangent[3];
    spine3->Evaluate(spine3->GetStartParameter(), start, tangent);
    const ON_3dVector t(tangent[0], tangent[1], tangent[2]);
    // The profile's plane holds +y (the spine's start tangent lies in the
    // plane y = const), so that its point at +y meets the guide.
    const ON_3dVector yAxis(0, 1, 0);
    // For a tangent (a, 0, b) this gives (b, 0, -a), and crossing that with +y gives back (a, 0,
    // b), so the circle's plane has the tangent as its normal.
    ON_3dVector xAxis = ON_CrossProduct(yAxis, t);
    xAxis.Unitize();
    const ON_Circle profile(ON_Plane(ON_3dPoint(start[0], start[1], start[2]), xAxis, yAxis), CL::kProfileRadius);
    if (!AddCircle(doc, profile, attrs, u"ProfileCircle", error)) return false;
    // The same knots and x and z values as the spine, moved by the profile radius: the guide
    // starts at (0, -125, 0), which is the circle's point at +y from its centre (0, -130, 0).
    const HevKrRefPtr<KrxNurbsMonoForm> guide =
        DemoCurveThrough(DemoClampedKnots(4, 3, 2), Spine3Points(CL::kProfileRadius));
    if (!DemoAddCurve(doc, *guide, attrs, u"Guide", error)) return false;

    auto plate = HevKrMakeRef<KrxNurbsDiPar>(DemoClampedKnots(2, 1, 1), DemoClampedKnots(2, 1, 1), 3, false);
    plate->SetControlPoint(0, 0, Krx3DPoint(0, 0, 0));
    plate->SetControlPoint(1, 0, Krx3DPoint(CL::kPlateSize, 0, 0));
    plate->SetControlPoint(0, 1, Krx3DPoint(0, CL::kPlateSize, 0));
    plate->SetControlPoint(1, 1, Krx3DPoint(CL::kPlateSize, CL::kPlateSize, 0));
    if (!AddSurface(doc, plate, attrs, u"Plate", error)) return false;
    // The line runs 10 units past the plate at both ends, so it crosses both edges instead of
    // ending on them.
    const HevKrRefPtr<KrxNurbsMonoForm> cutter = DemoCurveThrough(
        DemoClampedKnots(2, 1, 1), {Krx3DPoint(CL::kCutterX, -10, 0), Krx3DPoint(CL::kCutterX, CL::kPlateSize + 10, 0)});
    if (!DemoAddCurve(doc, *cutter, attrs, u"Cutter", error)) return false;

    auto bicubic = HevKrMakeRef<KrxNurbsDiPar>(DemoClampedKnots(4, 1, 1), DemoClampedKnots(4, 1, 1), 3, false);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const bool inner = (i == 1 || i == 2) && (j == 1 || j == 2);
            // At the patch's middle the four inner points have a joint weight of 9 / 16 and the
            // outer heights cancel, so the hump reaches 25 * 9 / 16, about 14.06, not 25.
            bicubic->SetControlPoint(i, j, Krx3DPoint(CL::kBicubicX + 100.0 * i / 3.0, 100.0 * j / 3.0,
                                                      inner ? 25.0 : 4.0 * (i - 1.5) * (j - 1.5) / 2.25));
        }
    }
    if (!AddSurface(doc, bicubic, attrs, u"Bicubic", error)) return false;

    if (!AddFillSides(doc, attrs, error) || !AddCrossingCurves(doc, attrs, error)) return false;
    if (!AddHolePlate(doc, attrs, error)) return false;
    std::vector<Krx3DPoint> cut;
    for (const auto& p : CL::kCutCurve) cut.emplace_back(p[0], p[1], 0.0);
    if (!DemoAddCurve(doc, *DemoCurveThrough(DemoClampedKnots(4, 1, 1), cut), attrs, u"CutCurve", error)) return false;

    // Framing uses the bounding box of what the document holds at this moment, so it has to follow
    // the last added object.
    FrameDocumentViews(doc);
    return true;
}

bool WriteConstructionModel(const std::string& utf8_path, std::string* error)
{
    // The build function is passed as a plain function pointer, so its signature must stay as it
    // is. The file is saved only after the build has succeeded, and an empty path is refused
    // before a document is opened.
    return WriteDocumentModel(utf8_path, BuildConstructionDocument, error);
}

}  // namespace orvane_demo
