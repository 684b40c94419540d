/*
 * Places control nets and boundary curves from the closed formulas in the header, so that a check
 * can compute the same values without reading the model. The two nets go through one helper that
 * takes the formula as a function pointer, the saddle's sides through another that builds
 * quadratics. One attributes object serves the whole build: its layer is set once and its name is
 * replaced before each add.
 */
#include "testing/demo/OrvaneParametricInputs.h"

#include <cmath>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/demo/OrvaneDemoModel.h"

namespace orvane_demo {

namespace {

using PIL = ParametricInputsLayout;

bool ParametricFail(std::string* error, const char* what)
{
    if (error) *error = what;
    return false;
}

// The bicubic net of 6 x 6 points placed on the formula at i/5, j/5.
bool ParametricAddNet(CRhinoDoc& doc, void (*formula)(double, double, double[3]), ON_3dmObjectAttributes& attrs,
                      const char16_t* name, std::string* error)
{
    ON_NurbsSurface s;
    if (!s.Create(3, false, 4, 4, 6, 6)) return ParametricFail(error, "a net was refused");
    // Order 4 with 6 control points takes 4 + 6 - 2 = 8 knots. The inner ones at 1/3 and 2/3 split
    // each direction into three equal spans.
    const double knots[8] = {0.0, 0.0, 0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0, 1.0, 1.0};
    for (int k = 0; k < 8; ++k) {
        s.SetKnot(0, k, knots[k]);
        s.SetKnot(1, k, knots[k]);
    }
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            double p[3];
            // The formula gives control points, not surface points: the clamped face meets it at
            // the four corners but in general not in between. Compare against the net, or evaluate
            // the surface, when exact values matter.
            formula(i / 5.0, j / 5.0, p);
            s.SetCV(i, j, ON_3dPoint(p[0], p[1], p[2]));
        }
    }
    ON_Brep brep;
    // Validity is tested first, so an invalid surface never reaches the body.
    if (!s.IsValid() || !brep.NewFace(s)) return ParametricFail(error, "a face was refused");
    attrs.SetName(ON_wString(name), true);
    if (!doc.AddBrepObject(brep, &attrs)) return ParametricFail(error, "an object was refused");
    return true;
}

// The quadratic Bezier curve from a to b whose middle point is m.
bool ParametricAddQuadratic(CRhinoDoc& doc, const ON_3dPoint& a, const ON_3dPoint& m, const ON_3dPoint& b,
                            ON_3dmObjectAttributes& attrs, const char16_t* name, std::string* error)
{
    ON_NurbsCurve c;
    if (!c.Create(3, false, 3, 3)) return ParametricFail(error, "a curve was refused");
    const double knots[4] = {0.0, 0.0, 1.0, 1.0};
    for (int k = 0; k < 4; ++k) c.SetKnot(k, knots[k]);
    c.SetCV(0, a);
    c.SetCV(1, m);
    c.SetCV(2, b);
    attrs.SetName(ON_wString(name), true);
    if (!c.IsValid() || !doc.AddCurveObject(c, &attrs)) return ParametricFail(error, "a curve was refused");
    return true;
}

}  // namespace

bool BuildParametricInputsDocument(CRhinoDoc& doc, std::string* error)
{
    ON_Layer inputs;
    inputs.SetName(ON_wString(u"Inputs"));
    inputs.SetColor(ON_Color(60, 90, 150));
    // A negative index means refusal and must not reach the attributes; a valid one puts each
    // later object on this layer.
    const int layer = doc.LayerTable().AddLayer(inputs);
    if (layer < 0) return ParametricFail(error, "the layer was refused");
    ON_3dmObjectAttributes attrs;
    attrs.m_layer_index = layer;
    if (!ParametricAddNet(doc, ParametricHoodPoint, attrs, u"Hood", error)) return false;
    if (!ParametricAddNet(doc, ParametricSidePoint, attrs, u"Side", error)) return false;

    // The saddle's sides: a parabola's middle control point lies at twice its
    // middle height less the mean of its ends.
    const double cx = PIL::kSaddleCentre[0], cy = PIL::kSaddleCentre[1], h = PIL::kSaddleHalf;
    const auto at = [&](double X, double Y) { return ON_3dPoint(cx + X, cy + Y, ParametricSaddleZ(cx + X, cy + Y)); };
    // For the side at Y = -20 the ends have z = 0 and the middle (0 - 400) / 50 = -8, so the
    // control point gets z = -16; at 0.5 the curve weighs it by one half and is back at -8. X and
    // Y need no correction, since the middle is already the mean of the ends.
    const auto middle = [&](double X, double Y, const ON_3dPoint& a, const ON_3dPoint& b) {
        ON_3dPoint m = at(X, Y);
        m.z = 2.0 * m.z - 0.5 * (a.z + b.z);
        return m;
    };
    const ON_3dPoint c00 = at(-h, -h), c10 = at(h, -h), c11 = at(h, h), c01 = at(-h, h);
    // Each side starts from the very point the one before it ended on, and the last returns to
    // c00, so the four close into a loop without gaps. Keep this order if a side is changed.
    if (!ParametricAddQuadratic(doc, c00, middle(0, -h, c00, c10), c10, attrs, u"SaddleY0", error) ||
        !ParametricAddQuadratic(doc, c10, middle(h, 0, c10, c11), c11, attrs, u"SaddleX1", error) ||
        !ParametricAddQuadratic(doc, c11, middle(0, h, c11, c01), c01, attrs, u"SaddleY1", error) ||
        !ParametricAddQuadratic(doc, c01, middle(-h, 0, c01, c00), c00, attrs, u"SaddleX0", error)) {
        return false;
    }
    ON_LineCurve rail(ON_3dPoint(10.0, 30.0, PIL::kRailZ), ON_3dPoint(90.0, 30.0, PIL::kRailZ));
    attrs.SetName(ON_wString(u"Rail"), true);
    if (!doc.AddCurveObject(rail, &attrs)) return ParametricFail(error, "the rail was refused");
    FrameDocumentViews(doc);
    return true;
}

bool WriteParametricInputsModel(const std::string& utf8_path, std::string* error)
{
    return WriteDocumentModel(utf8_path, BuildParametricInputsDocument, error);
}

}  // namespace orvane_demo
