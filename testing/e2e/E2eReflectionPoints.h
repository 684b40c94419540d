// The law of reflection on a kept reflection analysis, as the end-to-end
// runs check it: the light read from the analysis's own list (its plane, the
// eye, the count and spacing of the lines), then every point of every traced
// line judged on the OpenCASCADE twin of the mirror surface (see
// testing/OrvaneReflectionLaw.h): on the surface, and its eye ray mirrored
// about the twin's normal meets the light plane on one of the lines (or,
// coming back from behind, where the tracer cuts the line).
#pragma once

#include <Geom_BSplineSurface.hxx>

#include <cmath>
#include <string>
#include <vector>

#include "features/other/RynReflectionsOperator.h"
#include "framework/HevKrParList.h"
#include "model/document/HevKrAnalysisResults.h"
#include "model/features/HevKrParValueAccess.h"
#include "testing/OrvaneReflectionLaw.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

namespace orvane_e2e {

// The light of the analysis's list.
inline OrvaneReflectionLaw::Light E2eReflectionLight(HevKrParList& list)
{
    HevKrParValueAccess plane(&list, HevKrWString(u"LightPlane"));
    plane.Refresh();
    return OrvaneReflectionLaw::Light{
        gp_Pnt(plane.GetCached(6), plane.GetCached(7), plane.GetCached(8)),
        OrvaneReflectionLaw::V3(plane.GetCached(0), plane.GetCached(1), plane.GetCached(2)),
        OrvaneReflectionLaw::V3(plane.GetCached(3), plane.GetCached(4), plane.GetCached(5)),
        gp_Pnt(list.GetDouble(u"EyeX"), list.GetDouble(u"EyeY"), list.GetDouble(u"EyeZ")),
        list.GetInt(u"Number"),
        list.GetDouble(u"Distance")};
}

// How many points the traced lines have, how many obey the law, and the
// first that does not.
struct E2eReflectionCount {
    int points = 0;
    int lawful = 0;
    std::string worst;
};

inline E2eReflectionCount E2eCountLawfulReflectionPoints(RynReflectionsOperator& op,
                                                         const Handle(Geom_BSplineSurface) & twin)
{
    E2eReflectionCount count;
    HevKrParList* list = op.GetParameterList();
    if (!list || twin.IsNull()) return count;
    const OrvaneReflectionLaw::Light light = E2eReflectionLight(*list);
    const double tolerance = list->GetDouble(u"Tolerance");
    for (const HevKrAnalysisOperator::ResultRef& result : op.GetResults()) {
        auto* curve = dynamic_cast<HevKrAnalysisResultCurve*>(result.Get());
        if (!curve) continue;
        for (const HevKrRefPtr<HevKrTopObject>& object : curve->GetTopObjectList()) {
            auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            if (body) body->GetEdgesWithSenses(edges, 0);
            for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
                std::vector<double> xyz;
                edge->GetPolylinePoints(xyz);
                for (std::size_t i = 0; i + 2 < xyz.size(); i += 3) {
                    const OrvaneReflectionLaw::PointCheck check = OrvaneReflectionLaw::CheckPoint(
                        twin, light, Krx3DPoint(xyz[i], xyz[i + 1], xyz[i + 2]), tolerance);
                    ++count.points;
                    const bool ok = check.onSurface && (check.hits ? check.line >= 0 &&
                                                                         check.surfaceDistance <= tolerance
                                                                   : check.atCut);
                    if (ok) {
                        ++count.lawful;
                    } else if (count.worst.empty()) {
                        count.worst = std::to_string(xyz[i]) + ", " + std::to_string(xyz[i + 1]) + ", " +
                                      std::to_string(xyz[i + 2]);
                    }
                }
            }
        }
    }
    return count;
}

}  // namespace orvane_e2e
