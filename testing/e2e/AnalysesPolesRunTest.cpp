// Reflection lines and the connection check on a sphere whose patches share
// their poles, headless as a designer runs them: sphere-octants.zh3dm (the
// upper hemisphere of radius 40 as four rational octants meeting at the
// pole, joined) opened, then testing/macros/analyses-poles.zhm played. The
// closed forms say what must show:
// - every drawn point of the reflection lines lies on the sphere and mirrors
//   the eye onto one of the light lines (the sphere's normal is the radius),
//   or lies where the line is cut because the mirrored ray turns parallel to
//   the light plane;
//   the closed-form reflection points on latitude circles up to the pole
//   each lie on a drawn line, so the lines run up to the pole and on into
//   the neighbouring octants;
// - the connection check finds the sphere smooth: the largest gap, angle and
//   curvature difference lie within their tolerances (nothing fails at the
//   pole), and no level result but the passing one holds a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "features/other/RynConnectCheckerOperator.h"
#include "features/other/RynReflectionsOperator.h"
#include "framework/HevKrParList.h"
#include "platform/host/ui/zh_input.h"
#include "testing/e2e/E2eAnalysesRun.h"
#include "testing/e2e/E2eReflectionPoints.h"
#include "topology/HevKrTopEdge.h"

namespace {

using orvane_e2e::E2eReport;

HevKrAnalysisOperator* PolesStored(const char16_t* type)
{
    for (const auto& a : HevKrAnalysisManager::Instance().GetAnalyses()) {
        if (a && a->GetTypeName() == HevKrWString(type)) return dynamic_cast<HevKrAnalysisOperator*>(a->GetOperator().Get());
    }
    return nullptr;
}

std::vector<std::vector<Krx3DPoint>> PolesPolylines(const HevKrAnalysisOperator& op)
{
    std::vector<std::vector<Krx3DPoint>> out;
    for (const HevKrAnalysisOperator::ResultRef& result : op.GetResults()) {
        auto* curve = dynamic_cast<HevKrAnalysisResultCurve*>(result.Get());
        if (!curve) continue;
        for (const HevKrRefPtr<HevKrTopObject>& object : curve->GetTopObjectList()) {
            auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            if (body) body->GetEdgesWithSenses(edges, 0);
            std::vector<Krx3DPoint> points;
            for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
                std::vector<double> xyz;
                edge->GetPolylinePoints(xyz);
                for (std::size_t i = 0; i + 2 < xyz.size(); i += 3) points.emplace_back(xyz[i], xyz[i + 1], xyz[i + 2]);
            }
            if (!points.empty()) out.push_back(points);
        }
    }
    return out;
}

double PolesSegmentDistance(const Krx3DPoint& p, const Krx3DPoint& a, const Krx3DPoint& b)
{
    const Krx3DVector ab = b - a, ap = p - a;
    const double l2 = ab.Dot(ab);
    const double t = l2 > 0.0 ? std::clamp(ap.Dot(ab) / l2, 0.0, 1.0) : 0.0;
    return (p - (a + ab * t)).Length();
}

[[noreturn]] void PolesRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = orvane_e2e::E2eAnalysesStart(plugIn, report, "orvane-e2e-poles-");
    if (!doc) orvane_e2e::E2eFinish(report);
    const size_t logStart = zh::InputLog().size();
    const bool clean = orvane_e2e::E2ePlay(
        "!_Open sphere-octants.zh3dm\n" + orvane_e2e::E2eReadFile(ORVANE_E2E_ANALYSES_POLES_MACRO), "poles.zhm",
        nullptr);
    report.Check(clean, "the run logged messages:\n" + orvane_e2e::E2eLogSince(logStart));

    const double R = 40.0;
    auto* reflections = dynamic_cast<RynReflectionsOperator*>(PolesStored(u"HevKrReflections"));
    report.Check(reflections != nullptr, "no reflection analysis kept after OK");
    if (reflections) {
        HevKrParList* list = reflections->GetParameterList();
        const OrvaneReflectionLaw::Light light = orvane_e2e::E2eReflectionLight(*list);
        const double tolerance = list->GetDouble(u"Tolerance");
        const std::vector<std::vector<Krx3DPoint>> drawn = PolesPolylines(*reflections);
        // The offset of the mirrored ray's hit, in line spacings, at the
        // sphere's point in the direction d; NaN behind the sphere.
        auto lineAt = [&](const OrvaneReflectionLaw::V3& d) {
            const OrvaneReflectionLaw::V3 n = d.Normalized();
            double offset = 0.0, ray = 0.0, across = 0.0;
            if (!OrvaneReflectionLaw::HitOffset(light, gp_Pnt(n.X() * R, n.Y() * R, n.Z() * R), n, offset, ray,
                                                across) ||
                !(ray > 0.0))
                return std::numeric_limits<double>::quiet_NaN();
            return offset / light.distance;
        };
        int points = 0, lawless = 0;
        std::string first;
        for (const std::vector<Krx3DPoint>& polyline : drawn) {
            for (const Krx3DPoint& q : polyline) {
                ++points;
                const double r = Krx3DVector(q[0], q[1], q[2]).Length();
                const OrvaneReflectionLaw::V3 n(q[0] / r, q[1] / r, q[2] / r);
                OrvaneReflectionLaw::V3 t1 =
                    n.Crossed(std::fabs(n.Z()) < 0.9 ? OrvaneReflectionLaw::V3(0, 0, 1) : OrvaneReflectionLaw::V3(1, 0, 0))
                        .Normalized();
                const OrvaneReflectionLaw::V3 t2 = n.Crossed(t1);
                const double h = 1e-4, line = lineAt(n);
                const double g1 = (lineAt(n + t1 * (h / R)) - lineAt(n - t1 * (h / R))) / (2 * h);
                const double g2 = (lineAt(n + t2 * (h / R)) - lineAt(n - t2 * (h / R))) / (2 * h);
                double off = std::fabs(line - std::round(line)) / std::hypot(g1, g2);
                if (std::isnan(line)) {
                    // Behind: lawful only where the tracer cuts the line, at
                    // the place the mirrored ray turns parallel to the light
                    // plane and the hit runs off to infinity.
                    const double step = 2.0 * tolerance / R;
                    for (const OrvaneReflectionLaw::V3& d : {t1, t2, t1 * -1.0, t2 * -1.0}) {
                        if (std::isfinite(lineAt(n + d * step))) off = 0.0;
                    }
                }
                if (!(std::fabs(r - R) <= tolerance) || !(off <= tolerance)) {
                    if (lawless == 0) {
                        first = std::to_string(q[0]) + ", " + std::to_string(q[1]) + ", " + std::to_string(q[2]) +
                                ": radius " + std::to_string(r) + ", " + std::to_string(off) + " off line " +
                                std::to_string(line);
                    }
                    ++lawless;
                }
            }
        }
        report.Check(points > 100, "the hemisphere shows " + std::to_string(points) + " reflection points");
        report.Check(lawless == 0, std::to_string(lawless) + " of " + std::to_string(points) +
                                       " drawn points lie off the sphere or off their light line, the first at " + first);
        // Closed-form reflection points on latitude circles from 80 degrees
        // to the pole.
        int expected = 0, missing = 0;
        double farthest = 0.0;
        for (int k = 1; k <= 40; ++k) {
            const double lat = M_PI / 2.0 - (M_PI / 18.0) * (k / 40.0) * (k / 40.0);
            auto at = [&](double lon) {
                return OrvaneReflectionLaw::V3(std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon),
                                               std::sin(lat));
            };
            const int n = 2880;
            double ga = lineAt(at(0.0));
            for (int i = 1; i <= n; ++i) {
                const double lb = 2.0 * M_PI * i / n, gb = lineAt(at(lb));
                for (int line = 0; line < light.number; ++line) {
                    if (!(std::isfinite(ga) && std::isfinite(gb) && (ga - line) * (gb - line) < 0.0)) continue;
                    double a = 2.0 * M_PI * (i - 1) / n, b = lb;
                    for (int it = 0; it < 50; ++it) {
                        const double m = 0.5 * (a + b);
                        ((lineAt(at(m)) - line) * (ga - line) > 0.0 ? a : b) = m;
                    }
                    const OrvaneReflectionLaw::V3 d = at(0.5 * (a + b));
                    const Krx3DPoint p(d.X() * R, d.Y() * R, d.Z() * R);
                    double nearest = std::numeric_limits<double>::infinity();
                    for (const std::vector<Krx3DPoint>& polyline : drawn) {
                        for (std::size_t j = 0; j + 1 < polyline.size(); ++j) {
                            nearest = std::min(nearest, PolesSegmentDistance(p, polyline[j], polyline[j + 1]));
                        }
                    }
                    ++expected;
                    missing += nearest > 0.05 ? 1 : 0;
                    farthest = std::max(farthest, nearest);
                }
                ga = gb;
            }
        }
        report.Check(expected > 40, "only " + std::to_string(expected) + " closed-form points near the pole");
        report.Check(missing == 0, std::to_string(missing) + " of " + std::to_string(expected) +
                                       " closed-form reflection points near the pole have no drawn line within "
                                       "0.05; the farthest is " + std::to_string(farthest) + " away");
    }

    HevKrAnalysisOperator* check = PolesStored(u"HevKrConnectChecker");
    report.Check(check != nullptr, "no connection check kept after OK");
    if (check) {
        HevKrParList* list = check->GetParameterList();
        const double gap = list->GetDouble(u"ResultDeviation"), angle = list->GetDouble(u"ResultNormalDeviation");
        const double curvature = list->GetDouble(u"ResultCurvatureDeviation");
        report.Check(std::isfinite(gap) && gap <= list->GetDouble(u"G0Tolerance"),
                     "the largest gap reads " + std::to_string(gap));
        report.Check(std::isfinite(angle) && angle <= 1e-6,
                     "the largest angle reads " + std::to_string(angle) + " rad on a smooth sphere");
        report.Check(!std::isfinite(curvature) || curvature <= list->GetDouble(u"G2Tolerance"),
                     "the largest curvature difference reads " + std::to_string(curvature) + " %");
        // Only the passing result holds runs: the level results are empty.
        std::size_t runs = 0, levelRuns = 0;
        bool first = true;
        for (const HevKrAnalysisOperator::ResultRef& result : check->GetResults()) {
            auto* curve = dynamic_cast<HevKrAnalysisResultCurve*>(result.Get());
            if (!curve) continue;
            (first ? runs : levelRuns) += curve->GetTopObjectList().size();
            first = false;
        }
        report.Check(runs >= 4, "the passing result holds " + std::to_string(runs) + " runs, not the four meridians");
        report.Check(levelRuns == 0, std::to_string(levelRuns) + " runs or teeth in the failing levels' results");
    }
    orvane_e2e::E2eFinish(report);
}

TEST(AnalysesPolesRun, ReflectionLinesRunThroughThePoleAndTheConnectionCheckFindsTheSphereSmooth)
{
    EXPECT_EXIT(PolesRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
