/*
 * Fills a document with a cylinder mesh and a cubic curve above it, stopping with false and a
 * reason at the first refused object. The writer passes the builder to WriteDocumentModel as a
 * callback.
 */
#include "testing/demo/OrvaneKernelPeripheryModel.h"

#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "testing/demo/OrvaneDemoModel.h"

namespace orvane_demo {

namespace {

bool PeripheryFail(std::string* error, const char* what)
{
    if (error) *error = what;
    return false;
}

}  // namespace

bool BuildKernelPeripheryDocument(CRhinoDoc& doc, std::string* error)
{
    std::unique_ptr<ON_Mesh> scan = ScanCylinder::Make(KernelPeripheryScanShape());
    ON_3dmObjectAttributes attributes;
    attributes.SetName(ON_wString(u"Scan"), true);
    if (!doc.AddMeshObject(*scan, &attributes)) return PeripheryFail(error, "the scan was refused");

    ON_NurbsCurve guide(3, false, 4, 4);
    // Order 4 with 4 control points takes 4 + 4 - 2 = 6 knots. Triple end knots leave one Bezier
    // span on [0, 1], so at 0.5 x is (-30 + 3 * 15 + 3 * 15 - 30) / 8 = 3.75.
    const double knots[6] = {0.0, 0.0, 0.0, 1.0, 1.0, 1.0};
    for (int k = 0; k < 6; ++k) guide.SetKnot(k, knots[k]);
    const ON_3dPoint cv[4] = {{-30.0, -45.0, 80.0}, {15.0, -15.0, 80.0}, {15.0, 15.0, 80.0}, {-30.0, 45.0, 80.0}};
    for (int i = 0; i < 4; ++i) guide.SetCV(i, cv[i]);
    attributes.SetName(ON_wString(u"Guide"), true);
    if (!doc.AddCurveObject(guide, &attributes)) return PeripheryFail(error, "the guide was refused");
    FrameDocumentViews(doc);
    return true;
}

bool WriteKernelPeripheryModel(const std::string& utf8_path, std::string* error)
{
    return WriteDocumentModel(utf8_path, BuildKernelPeripheryDocument, error);
}

}  // namespace orvane_demo
