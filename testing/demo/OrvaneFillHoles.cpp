#include "testing/demo/OrvaneFillHoles.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "testing/demo/OrvaneDemoModel.h"

namespace orvane_demo {

namespace {

constexpr double kHolePi = 3.14159265358979323846;
constexpr double kHoleSide = 20.0;
constexpr double kNeighbourWidth = 10.0;

bool HoleFail(std::string* error, const char* what)
{
    if (error) *error = what;
    return false;
}

// The hole with its lower left corner at (x0, 0) and its four neighbours at
// the dihedral angle, as one body of four faces.
bool HoleAdd(CRhinoDoc& doc, ON_3dmObjectAttributes& attrs, double x0, double dihedralDegrees, const char16_t* name,
             std::string* error)
{
    const double lean = (180.0 - dihedralDegrees) * kHolePi / 180.0;
    const double c = std::cos(lean), s = std::sin(lean);
    const ON_3dPoint corners[4] = {{x0, 0, 0}, {x0 + kHoleSide, 0, 0}, {x0 + kHoleSide, kHoleSide, 0},
                                   {x0, kHoleSide, 0}};
    // Away from the hole, in the plane of each side's neighbour.
    const ON_3dVector away[4] = {{0, -c, s}, {c, 0, s}, {0, c, s}, {-c, 0, s}};
    ON_Brep brep;
    for (int k = 0; k < 4; ++k) {
        const ON_3dPoint& a = corners[k];
        const ON_3dVector along = corners[(k + 1) % 4] - a;
        ON_PlaneSurface plane(ON_Plane(a, along, away[k]));
        plane.SetExtents(0, ON_Interval(0.0, kHoleSide), true);
        plane.SetExtents(1, ON_Interval(0.0, kNeighbourWidth), true);
        if (!brep.NewFace(plane)) return HoleFail(error, "a neighbour face was refused");
    }
    attrs.SetName(ON_wString(name), true);
    if (!doc.AddBrepObject(brep, &attrs)) return HoleFail(error, "a hole's neighbours were refused");
    return true;
}

// The square with its lower left corner at (x0, 0) as line curves named
// prefix1, prefix2, ...; the sides listed in `split` in two pieces, split 8
// from their start.
bool PiecesAdd(CRhinoDoc& doc, ON_3dmObjectAttributes& attrs, double x0, const std::u16string& prefix,
               std::initializer_list<int> split, std::string* error)
{
    const ON_3dPoint corners[4] = {{x0, 0, 0}, {x0 + kHoleSide, 0, 0}, {x0 + kHoleSide, kHoleSide, 0},
                                   {x0, kHoleSide, 0}};
    constexpr double kSplitAt = 8.0;
    int count = 0;
    auto add = [&](const ON_3dPoint& a, const ON_3dPoint& b) {
        const std::u16string name = prefix + std::u16string(1, static_cast<char16_t>(u'1' + count++));
        attrs.SetName(ON_wString(name.c_str()), true);
        return doc.AddCurveObject(ON_LineCurve(a, b), &attrs) != nullptr;
    };
    for (int k = 0; k < 4; ++k) {
        const ON_3dPoint& a = corners[k];
        const ON_3dPoint& b = corners[(k + 1) % 4];
        bool ok = true;
        if (std::find(split.begin(), split.end(), k) != split.end()) {
            const ON_3dVector along = (b - a) * (kSplitAt / kHoleSide);
            ok = add(a, a + along) && add(a + along, b);
        } else {
            ok = add(a, b);
        }
        if (!ok) return HoleFail(error, "a curve of a square in pieces was refused");
    }
    return true;
}

}  // namespace

bool BuildFillHolesDocument(CRhinoDoc& doc, std::string* error)
{
    ON_Layer surfaces;
    surfaces.SetName(ON_wString(u"Surfaces"));
    surfaces.SetColor(ON_Color(40, 70, 160));
    const int layer = doc.LayerTable().AddLayer(surfaces);
    if (layer < 0) return HoleFail(error, "the layer was refused");
    ON_3dmObjectAttributes attrs;
    attrs.m_layer_index = layer;
    if (!HoleAdd(doc, attrs, 0.0, 175.0, u"Hole175", error)) return false;
    if (!HoleAdd(doc, attrs, 50.0, 90.0, u"Hole90", error)) return false;
    ON_Layer curves;
    curves.SetName(ON_wString(u"Curves"));
    curves.SetColor(ON_Color(0, 0, 0));
    attrs.m_layer_index = doc.LayerTable().AddLayer(curves);
    if (attrs.m_layer_index < 0) return HoleFail(error, "the curve layer was refused");
    // The square sides split 8 along: the split side of "Five" at y = 0, of
    // "Six" at y = 0 and (from its start at x = 170) at y = 20.
    if (!PiecesAdd(doc, attrs, 100.0, u"Five", {0}, error)) return false;
    if (!PiecesAdd(doc, attrs, 150.0, u"Six", {0, 2}, error)) return false;
    FrameDocumentViews(doc);
    return true;
}

bool WriteFillHolesModel(const std::string& utf8_path, std::string* error)
{
    return WriteDocumentModel(utf8_path, BuildFillHolesDocument, error);
}

}  // namespace orvane_demo
