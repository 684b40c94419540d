#include "testing/e2e/checks/E2eBlendChecks.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

namespace orvane_e2e {

const CRhinoObject* E2eBlendObject()
{
    HevKrFeatureDefinition* d = E2eOnlyDefinition();
    if (!d || !d->GetResult()) return nullptr;
    return d->GetResult()->GetObject();
}

int E2eCheckBlendDefinition(double tensionA1, E2eReport& report, const std::string& when)
{
    const auto& definitions = HevKrFeatureManager::Instance().GetDefinitions();
    report.Check(definitions.size() == 1, when + ": " + std::to_string(definitions.size()) + " definitions");
    HevKrFeatureDefinition* d = E2eOnlyDefinition();
    if (!d) return -100;
    report.Check(d->GetTypeName() == HevKrWString(u"HevKrXBlend"), when + ": not a HevKrXBlend");
    report.Check(d->GetStatus() == 0, when + ": status " + std::to_string(d->GetStatus()));
    report.Check(E2eBlendObject() != nullptr, when + ": the definition has no result object");
    HevKrParList* list = d->GetParameterList();
    report.Check(list != nullptr, when + ": no parameters");
    if (!list) return -100;
    for (const char16_t* name : {u"Edge1Continuity", u"Edge2Continuity"}) {
        const int stored = list->GetInt(HevKrWString(name));
        report.Check(stored == 2, when + ": " + ON_wString(name).ToUtf8() + " " + std::to_string(stored));
    }
    const double tension = list->GetDouble(HevKrWString(u"TensionFactorA1"));
    report.Check(tension == tensionA1, when + ": TensionFactorA1 " + std::to_string(tension));
    HevKrFeatureDefinition::InfoList inputs;
    d->GetInputInfos(inputs, false);
    std::set<std::string> named;
    for (const auto& info : inputs) {
        const CRhinoObject* o = info ? info->GetObject() : nullptr;
        if (!o) continue;
        const ON_COMPONENT_INDEX ci = info->GetComponentIndexValue();
        named.insert(o->Attributes().Name().ToUtf8() + " " + std::to_string(static_cast<int>(ci.m_type)) + " " +
                     std::to_string(ci.m_index));
    }
    // An edge is component type 2, a face type 3; a whole one-face object
    // (no component) names the same face.
    std::string all;
    for (const std::string& n : named) all += "[" + n + "]";
    const bool edges = named.count("Plate1 2 1") && named.count("Plate2 2 3");
    const bool faces = (named.count("Plate1 3 0") || named.count("Plate1 0 -1")) &&
                       (named.count("Plate2 3 0") || named.count("Plate2 0 -1"));
    report.Check(edges && faces, when + ": inputs " + all);
    return list->GetInt(HevKrWString(u"ResultTrimDone"));
}

std::string E2eSurfaceDifference(const ON_Brep& a, const ON_Brep& b, double tolerance)
{
    if (a.m_S.Count() != b.m_S.Count()) {
        return std::to_string(a.m_S.Count()) + " surfaces against " + std::to_string(b.m_S.Count());
    }
    for (int s = 0; s < a.m_S.Count(); ++s) {
        ON_NurbsSurface x, y;
        const std::string at = "surface " + std::to_string(s) + ": ";
        if (!a.m_S[s] || !b.m_S[s] || !a.m_S[s]->GetNurbForm(x) || !b.m_S[s]->GetNurbForm(y)) return at + "no NURBS form";
        for (int dir = 0; dir < 2; ++dir) {
            if (x.Order(dir) != y.Order(dir) || x.CVCount(dir) != y.CVCount(dir)) {
                return at + "orders " + std::to_string(x.Order(dir)) + "/" + std::to_string(y.Order(dir)) + ", " +
                       std::to_string(x.CVCount(dir)) + "/" + std::to_string(y.CVCount(dir)) + " control points";
            }
            for (int k = 0; k < x.KnotCount(dir); ++k) {
                if (std::fabs(x.Knot(dir, k) - y.Knot(dir, k)) > tolerance) {
                    return at + "knot " + std::to_string(k) + " differs by " +
                           std::to_string(std::fabs(x.Knot(dir, k) - y.Knot(dir, k)));
                }
            }
        }
        double worst = 0.0;
        for (int i = 0; i < x.CVCount(0); ++i) {
            for (int j = 0; j < x.CVCount(1); ++j) {
                ON_4dPoint p, q;
                x.GetCV(i, j, p);
                y.GetCV(i, j, q);
                worst = std::max({worst, std::fabs(p.x - q.x), std::fabs(p.y - q.y), std::fabs(p.z - q.z),
                                  std::fabs(p.w - q.w)});
            }
        }
        if (worst > tolerance) return at + "a control point differs by " + std::to_string(worst);
    }
    return std::string();
}

}  // namespace orvane_e2e
