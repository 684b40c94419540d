/*
 * Adds one bicubic face named "Half" to the document that BuildPostOnFloorDocument fills, then
 * frames the views again.
 */
#include "testing/demo/OrvanePeripheryUiModel.h"

#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/demo/OrvaneDemoModel.h"

namespace orvane_demo {

bool BuildPeripheryUiDocument(CRhinoDoc& doc, std::string* error)
{
    // Runs first and passes the caller's error on, so its own message is what a failure here
    // reports.
    if (!BuildPostOnFloorDocument(doc, error)) return false;
    ON_NurbsSurface half(3, false, 4, 4, 4, 4);
    // Triple end knots with 4 points each way make a single Bezier patch on the unit square.
    const double knots[6] = {0.0, 0.0, 0.0, 1.0, 1.0, 1.0};
    for (int k = 0; k < 6; ++k) {
        half.SetKnot(0, k, knots[k]);
        half.SetKnot(1, k, knots[k]);
    }
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            double p[3];
            // Takes the integer indices of the control point, not parameters in [0, 1].
            PeripheryUiHalfPoint(i, j, p);
            half.SetCV(i, j, ON_3dPoint(p[0], p[1], p[2]));
        }
    }
    ON_Brep brep;
    if (!brep.NewFace(half)) {
        if (error) *error = "the half face was refused";
        return false;
    }
    ON_3dmObjectAttributes attributes;
    attributes.SetName(ON_wString(u"Half"), true);
    if (!doc.AddBrepObject(brep, &attributes)) {
        if (error) *error = "the half was refused";
        return false;
    }
    FrameDocumentViews(doc);
    return true;
}

bool WritePeripheryUiModel(const std::string& utf8_path, std::string* error)
{
    return WriteDocumentModel(utf8_path, BuildPeripheryUiDocument, error);
}

}  // namespace orvane_demo
