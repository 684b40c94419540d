/*
 * Builds a model of one stored feature per tile of kConstructionFeatureTiles and saves it through
 * the host. For each tile in turn, a definition is created, FillInputs draws the geometry through
 * Tile and writes the parameters, the manager takes the definition, and FinishUnbuilt stores it as
 * out of date. Geometry is written in tile coordinates and moved to the tile's corner on its way
 * into the document, while points set as parameters must be moved explicitly with KrxAt. The first
 * failure stops the run with a message, and what was added before it stays in the document.
 */
#include "testing/demo/OrvaneConstructionFeaturesModel.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "features/other/tests/ConstructionShapes.h"
#include "host/plugin/RynCreators.h"
#include "model/document/HevKrDocumentIO.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/document/HevKrHostUtilities.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/base/opennurbs_xform.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/demo/OrvaneDemoModel.h"

namespace orvane_demo {

namespace construction_features_model {

using L = ConstructionFeaturesLayout;
using construction_shapes::Cylinder;
using construction_shapes::Parallelogram;
using construction_shapes::PlaneThroughOrigin;
using construction_shapes::Sphere;
using construction_shapes::Torus;


// Returns false in every case, so a caller can report and leave in one statement; a null error
// just drops the message.
bool Fail(std::string* error, const std::string& what)
{
    if (error) *error = what;
    return false;
}

// Adds objects named after the feature whose tile they lie in, moved from
// the tile's coordinates to the tile.
class Tile {
public:
    // Holds references to the document and the tile, so both must outlive this object. The layer
    // index goes into the shared attributes once and applies to every object added.
    Tile(CRhinoDoc& doc, int layer, const ConstructionFeatureTile& tile) : m_doc(doc), m_tile(tile)
    {
        m_attrs.m_layer_index = layer;
    }

    // Only x and y are shifted, as the tiles lie side by side in the plane z = 0. In the
    // FilletCurve tile, whose corner is (160, 0), the point (40, 0, 0) becomes (200, 0, 0).
    ON_3dPoint At(double x, double y, double z) const { return ON_3dPoint(m_tile.x + x, m_tile.y + y, z); }
    Krx3DPoint KrxAt(double x, double y, double z) const { return Krx3DPoint(m_tile.x + x, m_tile.y + y, z); }

    const CRhinoObject* Line(const char* what, const ON_3dPoint& a, const ON_3dPoint& b)
    {
        // Name must run before the add call, because m_attrs is reused and would otherwise still
        // carry the previous object's name.
        Name(what);
        return Keep(m_doc.AddCurveObject(ON_LineCurve(At(a.x, a.y, a.z), At(b.x, b.y, b.z)), &m_attrs));
    }
    const CRhinoObject* Point(const char* what, const ON_3dPoint& p)
    {
        Name(what);
        return Keep(m_doc.AddPointObject(At(p.x, p.y, p.z), &m_attrs));
    }
    const CRhinoObject* Surface(const char* what, ON_NurbsSurface surface)
    {
        // The surface was taken by value, so the shift touches this copy and the caller's surface
        // stays in tile coordinates.
        surface.Transform(ON_Xform::TranslationTransformation(ON_3dVector(m_tile.x, m_tile.y, 0.0)));
        ON_Brep brep;
        // A face that cannot be made goes through Keep as null, so it counts as a failure just
        // like an object the document refuses.
        if (!brep.NewFace(surface)) return Keep(nullptr);
        Name(what);
        return Keep(m_doc.AddBrepObject(brep, &m_attrs));
    }
    // False once any add has failed; FillInputs can therefore draw all its objects and ask only
    // once at the end.
    bool Ok() const { return m_ok; }

private:
    void Name(const char* what)
    {
        // Widening char by char is right for ASCII only, which the tile names and the literals
        // passed here are; the result reads like "Join.Left".
        const std::string name = std::string(m_tile.name) + "." + what;
        m_attrs.SetName(ON_wString(std::u16string(name.begin(), name.end()).c_str()), true);
    }
    const CRhinoObject* Keep(const CRhinoObject* object)
    {
        // The flag only ever goes from true to false: a later success does not clear an earlier
        // failure.
        m_ok = m_ok && object != nullptr;
        return object;
    }

    CRhinoDoc& m_doc;
    const ConstructionFeatureTile& m_tile;
    ON_3dmObjectAttributes m_attrs;
    bool m_ok = true;
};

// Replaces the input's whole list with the given objects, in the order given. Nothing happens when
// the list has no input of that name.
void Reference(HevKrParList& list, const char16_t* name, std::initializer_list<const CRhinoObject*> objects)
{
    HevKrFeatureInput::InfoList infos;
    for (const CRhinoObject* o : objects) infos.push_back(HevKrFeatureInfo::FromObject(o));
    if (HevKrFeatureInput* input = HevKrFindFeatureInput(&list, name)) input->SetFeatureInfos(infos);
}

// The object picked at the point, as the pick leaves the input.
void Pick(HevKrParList& list, const char16_t* name, const CRhinoObject* object, const Krx3DPoint& at)
{
    HevKrFeatureInput* input = HevKrFindFeatureInput(&list, name);
    if (input == nullptr || object == nullptr) return;
    input->SetFeatureInfos({HevKrFeatureInfo::FromObject(object)});
    // The point is set after the infos and with index 0, the only entry just stored. It is in
    // world coordinates, so callers pass it through KrxAt.
    input->SetItemPickPoint(at, 0);
}

// Writes a plane as nine numbers in the fixed order normal, x axis, origin; the origin is in world
// coordinates.
void Frame(HevKrParList& list, const char16_t* name, const Krx3DVector& n, const Krx3DVector& x, const Krx3DPoint& o)
{
    HevKrParValueAccess access(&list, HevKrWString(name));
    const double numbers[9] = {n[0], n[1], n[2], x[0], x[1], x[2], o[0], o[1], o[2]};
    if (access.IsValid()) access.GetValue()->SetDoubles(9, numbers);
}

// The clamped bicubic of the spans over [0, width] x [0, depth], its control
// points at the Greville abscissae on the wave lifted by z.
ON_NurbsSurface WavyBicubic(int spansU, int spansV, double x0, double width, double y0, double depth, double z)
{
    // A clamped cubic has spans + 3 control points in each direction, so 3 x 4 spans give 6 x 7.
    const int nu = spansU + 3, nv = spansV + 3;
    ON_NurbsSurface s(3, false, 4, 4, nu, nv);
    // openNURBS keeps order + count - 2 knots, without the extra one at each end, so a clamped end
    // has three equal knots rather than four. Three spans give 0, 0, 0, 1/3, 2/3, 1, 1, 1: eight
    // knots, matching 4 + 6 - 2.
    auto knots = [](int spans, std::vector<double>& out) {
        out.clear();
        for (int k = 0; k < 2; ++k) out.push_back(0.0);
        for (int k = 0; k <= spans; ++k) out.push_back(static_cast<double>(k) / spans);
        for (int k = 0; k < 2; ++k) out.push_back(1.0);
    };
    std::vector<double> ku, kv;
    knots(spansU, ku);
    knots(spansV, kv);
    for (int k = 0; k < static_cast<int>(ku.size()); ++k) s.SetKnot(0, k, ku[static_cast<std::size_t>(k)]);
    for (int k = 0; k < static_cast<int>(kv.size()); ++k) s.SetKnot(1, k, kv[static_cast<std::size_t>(k)]);
    for (int i = 0; i < nu; ++i) {
        // The Greville abscissa is the mean of three successive knots. With three spans it is 0
        // for i = 0, 1/9 for i = 1 and 1 for i = 5, so the outer control points lie on the
        // rectangle's border. This spacing makes x and y exactly linear in the parameters.
        const double gu = (ku[static_cast<std::size_t>(i)] + ku[static_cast<std::size_t>(i) + 1] +
                           ku[static_cast<std::size_t>(i) + 2]) / 3.0;
        for (int j = 0; j < nv; ++j) {
            const double gv = (kv[static_cast<std::size_t>(j)] + kv[static_cast<std::size_t>(j) + 1] +
                               kv[static_cast<std::size_t>(j) + 2]) / 3.0;
            const double x = x0 + width * gu, y = y0 + depth * gv;
            // The wave is taken in tile coordinates, before Tile::Surface shifts the sheet, so the
            // shape does not depend on where the tile lies. It gives control point heights, which
            // the surface follows without passing through all of them.
            s.SetCV(i, j, ON_3dPoint(x, y, z + ConstructionWave(x, y)));
        }
    }
    return s;
}

// Leaves a definition as a command leaves a new feature, then marks it out
// of date: it was never built, so the first update after an open builds it.
void FinishUnbuilt(HevKrFeatureDefinition& definition)
{
    definition.SetStatus(0);
    definition.SetCreateFeatureMode(4);
    definition.WriteCreateFeatureMode();
    definition.StoreParameterSet();
    definition.UpdateResultAttributes();
    // Must stay the last call: it replaces the status 0 under which the parameters were stored,
    // and is the state the definition is left in.
    definition.SetStatus(1);
}

// The inputs of each tile's feature, set on its parameter list.
bool FillInputs(CRhinoDoc& doc, int layer, const ConstructionFeatureTile& t, HevKrParList& list)
{
    // The branches below are chosen by the tile's name, so a new or renamed entry in the table
    // needs a matching branch here, or the build stops at that tile.
    Tile tile(doc, layer, t);
    const std::string name = t.name;
    auto W = [](const char16_t* text) { return HevKrWString(text); };
    if (name == "Transformation") {
        // Quadratic in u and linear in v, hence orders 3 and 2 with knots 0, 0, 1, 1 and 0, 1.
        // Raising the middle control points by 8 lifts the sheet itself to 4 at u = 0.5.
        ON_NurbsSurface s(3, false, 3, 2, 3, 2);
        for (int k = 0; k < 4; ++k) s.SetKnot(0, k, k < 2 ? 0.0 : 1.0);
        for (int k = 0; k < 2; ++k) s.SetKnot(1, k, static_cast<double>(k));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j) s.SetCV(i, j, ON_3dPoint(20.0 * i, 30.0 * j, i == 1 ? 8.0 : 0.0));
        Reference(list, u"Input", {tile.Surface("Sheet", s)});
        list.SetDouble(W(u"Distance"), L::kMove);
        list.SetBool(W(u"Scale"), true);
        list.SetDouble(W(u"ScaleFactor"), L::kScale);
    } else if (name == "FilletCurve") {
        const CRhinoObject* a = tile.Line("Line1", ON_3dPoint(0, 0, 0), ON_3dPoint(40, 0, 0));
        const CRhinoObject* b = tile.Line("Line2", ON_3dPoint(0, 0, 0), ON_3dPoint(0, 40, 0));
        Reference(list, u"Curve1", {a});
        Reference(list, u"Curve2", {b});
        list.SetInt(W(u"Continuity"), 1);
        list.SetDouble(W(u"Radius"), L::kFilletRadius);
        list.SetBool(W(u"TrimCrv2"), true);
        // The axis of the first line points along y and that of the second along x, each towards
        // the other line. A round of radius 10 on that side touches them at (10, 0) and (0, 10).
        HevKrParValueAccess(&list, W(u"Offset1")).SetAxis(tile.KrxAt(0, 0, 0), Krx3DVector(0, 1, 0));
        HevKrParValueAccess(&list, W(u"Offset2")).SetAxis(tile.KrxAt(0, 0, 0), Krx3DVector(1, 0, 0));
    } else if (name == "CurveOffset") {
        Reference(list, u"InputCurve", {tile.Line("Line", ON_3dPoint(0, 0, 0), ON_3dPoint(L::kOffsetLength, 0, 0))});
        list.SetDouble(W(u"OffsetValue1"), L::kOffsetFrom);
        list.SetDouble(W(u"OffsetValue2"), L::kOffsetTo);
        list.SetInt(W(u"LawType"), 0);
        HevKrParValueAccess(&list, W(u"InputDirection")).SetAxis(tile.KrxAt(0, 0, 0), Krx3DVector(0, 1, 0));
    } else if (name == "Projection") {
        // The line is only 15 to either side of the axis and the cylinder's radius is 20, so its
        // whole length projects onto the surface. Its ends land at z = sqrt(400 - 225), about
        // 13.2.
        Reference(list, u"InputCurve", {tile.Line("Line", ON_3dPoint(50, -15, 50), ON_3dPoint(50, 15, 50))});
        Reference(list, u"Support",
                  {tile.Surface("Cylinder", construction_shapes::HalfCylinder(L::kProjectionRadius, 100.0))});
        list.SetBool(W(u"Normal"), false);
        list.SetBool(W(u"Nearest"), false);
        list.SetInt(W(u"Order"), 8);
        HevKrParValueAccess(&list, W(u"Direction")).SetAxis(tile.KrxAt(0, 0, 0), Krx3DVector(0, 0, -1));
    } else if (name == "Intersection") {
        // A unit normal, about (0.5, 0, 0.866). The plane meets the cylinder wall at heights up to
        // 20 tan 30 degrees, about 11.5, well within the ends at -30 and 30, so the section is not
        // cut off by them.
        const ON_3dVector normal(std::sin(L::kPlaneAngle), 0.0, std::cos(L::kPlaneAngle));
        Reference(list, u"Surface1", {tile.Surface("Cylinder", Cylinder(L::kCylinderRadius, -30.0, 30.0))});
        Reference(list, u"Surface2", {tile.Surface("Plane", PlaneThroughOrigin(normal, 40.0))});
        list.SetInt(W(u"Order"), 7);
    } else if (name == "IntersectionPoint") {
        const CRhinoObject* line = tile.Line("Line", ON_3dPoint(-60, 5, 3), ON_3dPoint(60, 5, 3));
        const CRhinoObject* sphere = tile.Surface("Sphere", Sphere(L::kSphereRadius));
        // Checked here rather than left to tile.Ok() because the line is used directly just below.
        if (line == nullptr) return false;
        auto item = HevKrMakeRef<HevKrBRepAccess>();
        item->SetFeatureInfo(HevKrFeatureInfo::FromObject(line).Get());
        // The line crosses the sphere twice, at x = +-sqrt(1600 - 25 - 9), about +-39.6; the pick
        // at x = 50 lies nearer the positive crossing.
        item->SetPickPoint(tile.KrxAt(50, 5, 3), false, false, -1);
        if (HevKrFeatureInput* input = HevKrFindFeatureInput(&list, u"Curve")) input->SetBRepAccess(item.Get());
        Reference(list, u"Reference", {sphere});
    } else if (name == "IsoCurve") {
        Reference(list, u"Surface", {tile.Surface("Torus", Torus(L::kTorusMajor, L::kTorusMinor))});
        // The origin (55, 0, 0) lies on the torus's outer equator, 40 + 15 from the axis.
        Frame(list, u"Position", Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0),
              tile.KrxAt(L::kTorusMajor + L::kTorusMinor, 0, 0));
        list.SetInt(W(u"Direction"), 1);
    } else if (name == "SurfaceOffset") {
        Reference(list, u"Input",
                  {tile.Surface("Plate", Parallelogram(ON_3dPoint(0, 0, 0), ON_3dVector(100, 0, 0), ON_3dVector(0, 60, 0)))});
        list.SetDouble(W(u"Offset"), L::kSurfaceOffset);
    } else if (name == "Join") {
        const double a = L::kJoinSide;
        const CRhinoObject* left =
            tile.Surface("Left", Parallelogram(ON_3dPoint(0, 0, 0), ON_3dVector(a, 0, 0), ON_3dVector(0, a, 0)));
        const CRhinoObject* right = tile.Surface(
            "Right", Parallelogram(ON_3dPoint(a + L::kJoinGap, 0, 0), ON_3dVector(a, 0, 0), ON_3dVector(0, a, 0)));
        Reference(list, u"Surfaces", {left, right});
        // The tolerance has to exceed kJoinGap: the squares' facing edges lie at x = 30 and x =
        // 30.005, a gap of 0.005 against 0.02.
        list.SetDouble(W(u"ConnectTolerance"), 0.02);
    } else if (name == "CurveJoin") {
        const CRhinoObject* a = tile.Line("Line1", ON_3dPoint(0, 0, 0), ON_3dPoint(50, 0, 0));
        const CRhinoObject* b = tile.Line("Line2", ON_3dPoint(50, 0, 0), ON_3dPoint(50, 40, 0));
        Reference(list, u"Curves", {a, b});
    } else if (name == "Convert") {
        Reference(list, u"Input",
                  {tile.Surface("Sheet", WavyBicubic(L::kConvertSpansU, L::kConvertSpansV, 0, 60, 0, 80, 0.0))});
        list.SetInt(W(u"Type"), 2);
    } else if (name == "Morphing") {
        // Source and target share their x, y and wave, so they differ by exactly kMorphLift in z.
        // The number pairs are start and extent, not start and end: 20, 40, 20, 30 covers x from
        // 20 to 60 and y from 20 to 50.
        const CRhinoObject* source = tile.Surface("Source", WavyBicubic(2, 2, 0, 100, 0, 80, 0.0));
        const CRhinoObject* target = tile.Surface("Target", WavyBicubic(2, 2, 0, 100, 0, 80, L::kMorphLift));
        const CRhinoObject* geometry = tile.Surface("Geometry", WavyBicubic(2, 2, 20, 40, 20, 30, 3.0));
        Reference(list, u"Geometry", {geometry});
        Reference(list, u"AnaGeometry", {source});
        Reference(list, u"RefGeometry", {target});
        list.SetInt(W(u"MorphingDirection"), 3);
        list.SetBool(W(u"KeepRadii"), true);
    } else if (name == "Boundary") {
        const double a = L::kBoundarySide;
        Reference(list, u"BoundarySelection",
                  {tile.Surface("Square", Parallelogram(ON_3dPoint(0, 0, 0), ON_3dVector(a, 0, 0), ON_3dVector(0, a, 0)))});
        list.SetInt(W(u"Propagation"), 1);
    } else if (name == "PointCreation") {
        const CRhinoObject* line = tile.Line("Line", ON_3dPoint(0, 0, 0), ON_3dPoint(L::kPointLineLength, 0, 0));
        // The pick is 5 off the line, beside the point 15 from its start and 35 from its end.
        Pick(list, u"Input", line, tile.KrxAt(15, 5, 0));
        list.SetInt(W(u"Type"), 4);
    } else if (name == "LineCreation") {
        Pick(list, u"SelectionPoint1", tile.Point("Start", ON_3dPoint(10, 10, 0)), tile.KrxAt(10, 10, 0));
        Pick(list, u"SelectionPoint2", tile.Point("End", ON_3dPoint(40, 50, 0)), tile.KrxAt(40, 50, 0));
    } else if (name == "ArcCreation") {
        const double r = L::kCircleRadius;
        // The first and third points are the ends of a diameter, which puts the centre midway
        // between them at (40, 40, 0).
        Pick(list, u"CirclePoint1", tile.Point("Point1", ON_3dPoint(40 + r, 40, 0)), tile.KrxAt(40 + r, 40, 0));
        Pick(list, u"CirclePoint2", tile.Point("Point2", ON_3dPoint(40, 40 + r, 0)), tile.KrxAt(40, 40 + r, 0));
        Pick(list, u"CirclePoint3", tile.Point("Point3", ON_3dPoint(40 - r, 40, 0)), tile.KrxAt(40 - r, 40, 0));
        list.SetInt(W(u"CircleNumOfSegments"), 4);
    } else {
        return false;
    }
    return tile.Ok();
}

}  // namespace construction_features_model

bool BuildConstructionFeaturesDocument(CRhinoDoc& doc, std::string* error)
{
    using construction_features_model::Fail;
    ON_Layer layer;
    layer.SetName(ON_wString(u"Construction"));
    layer.SetColor(ON_Color(40, 70, 160));
    const int index = doc.LayerTable().AddLayer(layer);
    if (index < 0) return Fail(error, "the layer was refused");
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    // A creator already on the manager is kept. This comes before the loop because the creator
    // makes the operators whose parameter lists are filled there.
    if (!manager.GetFeatureCreator()) manager.SetFeatureCreator(HevKrMakeRef<RynFeatureCreator>());
    for (const ConstructionFeatureTile& t : kConstructionFeatureTiles) {
        const std::u16string featureName = std::u16string(t.name, t.name + std::strlen(t.name)) + u".1";
        HevKrRefPtr<HevKrFeatureDefinition> definition(manager.CreateFeatureDefinition(
            HevKrRefPtr<HevKrFeatureInfo>(), HevKrWString(featureName.c_str()), HevKrWString(t.type)));
        // Tested from the outside in, so that neither the operator nor its list is reached through
        // a null pointer.
        if (!definition || !definition->GetOperator() || !definition->GetOperator()->GetParameterList())
            return Fail(error, std::string("no operator for ") + t.name);
        // The inputs go in before the manager takes the feature, so a tile whose inputs fail never
        // has its feature added, though objects already drawn for it remain.
        if (!construction_features_model::FillInputs(doc, index, t, *definition->GetOperator()->GetParameterList()))
            return Fail(error, std::string("the inputs of ") + t.name + " were refused");
        if (!manager.AddFeature(definition.Get())) return Fail(error, std::string("the feature ") + t.name + " was refused");
        construction_features_model::FinishUnbuilt(*definition);
    }
    FrameViews(doc);
    return true;
}

bool WriteConstructionFeaturesModel(const std::string& utf8_path, std::string* error)
{
    using construction_features_model::Fail;
    if (utf8_path.empty()) return Fail(error, "no path given");
    std::u16string path;
    for (unsigned char c : utf8_path) {
        // Each byte becomes one UTF-16 unit, which is correct for ASCII only; a two-byte UTF-8
        // letter would turn into two wrong characters.
        if (c >= 0x80) return Fail(error, "the path must be ASCII");
        path.push_back(static_cast<char16_t>(c));
    }
    // An id that is already set is left alone; the demo's id only fills in for a nil one, ahead of
    // the build and the save.
    if (GetPlugInUuid() == ON_nil_uuid) SetPlugInUuid(kDemoPlugInUuid);
    CRhinoDoc* doc = zh::App::NewDocument();
    if (!doc) return Fail(error, "no document");
    if (!BuildConstructionFeaturesDocument(*doc, error)) return false;
    // Must be read before Register, after which it could no longer tell whether the hooks were
    // already in place.
    const bool registered_here = !HevKrDocumentHooks::IsRegistered();
    if (!HevKrDocumentHooks::Register()) return Fail(error, "the plug-in data hooks were refused");
    std::string why;
    const bool saved = zh::App::SaveDocumentFile(path, &why);
    // Runs before the result is looked at, so hooks registered here are removed whether or not the
    // save worked, and hooks that were there before stay.
    if (registered_here) HevKrDocumentHooks::Unregister();
    if (!saved) return Fail(error, why.empty() ? std::string("the file could not be written") : why);
    return true;
}

}  // namespace orvane_demo
