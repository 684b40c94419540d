// The flange dialog's preparation: once the dialog has its inputs, the
// range of the flange curve that projects onto the support, start and end
// kept consistent with it and with bound position tools, the position tools
// put back on the curve where the range moved them, the tool frames and the
// suggested approximation settings.
#include <cmath>

#include "features/surface/RynFlangeOperator.h"
#include "framework/HevKrConfig.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrParValueAccess.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

namespace {

// The origin of a position tool tied to a model object.
bool FlangePrepareBoundOrigin(const HevKrParList* list, const char16_t* name, Krx3DPoint& origin) {
    HevKrParValueAccess access(list, HevKrWString(name));
    if (!access.IsValid() || access.GetValue()->IsUnbound()) {
        return false;
    }
    access.GetOrigin(origin);
    return true;
}

// Every edge of the curve one span: through the surfaces of a surface
// support (one per edge, each a single patch), else through the edges' own
// kernel curves.
bool FlangePrepareSingleSpans(const HevKrRefPtr<HevKrTopObject>& curve, const HevKrRefPtr<HevKrTopObject>& support) {
    const HevKrRefPtr<HevKrTopBody> curveBody(curve);
    if (!curveBody) {
        return false;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    curveBody->GetEdges(edges);
    const HevKrRefPtr<HevKrTopBody> supportBody(support);
    if (supportBody && supportBody->GetDimensionKind() == 2) {
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
        supportBody->GetSurfaces(surfaces);
        if (surfaces.size() != edges.size()) {
            return false;
        }
        for (const HevKrRefPtr<KrxNurbsDiPar>& surface : surfaces) {
            if (!surface || surface->GetKnotVectorU().GetNumberOfKnots() != 2 ||
                surface->GetKnotVectorV().GetNumberOfKnots() != 2) {
                return false;
            }
        }
        return true;
    }
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        HevKrRefPtr<KrxCurve> kernel;
        if (edge) {
            edge->GetKernelCurve(kernel, true, false, 0, 0.001);
        }
        KrxKnotVector* knots = kernel ? kernel->GetKnotVector() : nullptr;
        if (knots == nullptr || knots->GetNumberOfKnots() != 2) {
            return false;
        }
    }
    return true;
}

}  // namespace

void RynFlangeOperator::PrepareTools(const HevKrRefPtr<HevKrTopObject>& flangeCurve,
                                     const HevKrRefPtr<HevKrTopObject>& support,
                                     const HevKrRefPtr<HevKrTopObject>& target, int& order,
                                     std::vector<KrxToolData>& tools, bool& singleSpan, bool& parametrisation) {
    singleSpan = false;
    HevKrParList* list = GetParameterList();
    if (list == nullptr || !CreateTopOperator() || !m_flange) {
        return;
    }
    // A curve support gives no surface to stand on (it may turn the
    // direction frame).
    const HevKrRefPtr<HevKrTopObject> surface = GetSupportObject(support);
    m_flange->SetInputs(flangeCurve, surface, target, HevKrRefPtr<HevKrJournal>());

    double first = 0.0;
    double last = 1.0;
    m_flange->GetProjectableRange(first, last);
    list->SetDouble(HevKrWString(u"FirstProjectableParameter"), first);
    list->SetDouble(HevKrWString(u"LastProjectableParameter"), last);

    double s = list->GetDouble(HevKrWString(u"StartParameter"));
    double e = list->GetDouble(HevKrWString(u"EndParameter"));
    double t = s;
    double o = e;
    Krx3DPoint origin;
    if (FlangePrepareBoundOrigin(list, u"FlangePos1Tool", origin)) {
        t = ProjectOnCurve(origin, s);
    }
    if (FlangePrepareBoundOrigin(list, u"FlangePos2Tool", origin)) {
        o = ProjectOnCurve(origin, e);
    }
    bool resetStart = false;
    bool resetEnd = false;
    if (t > o - kStationGap) {
        // Crossing (or touching) tools: their positions are not taken over,
        // both go back onto the curve at the stored ends.
        resetStart = true;
        resetEnd = true;
    } else {
        if (std::fabs(s - t) > kStationGap) {
            list->SetDouble(HevKrWString(u"StartParameter"), t);
            s = t;
        }
        if (std::fabs(e - o) > kStationGap) {
            list->SetDouble(HevKrWString(u"EndParameter"), o);
            e = o;
        }
    }
    if (s < first) {
        list->SetDouble(HevKrWString(u"StartParameter"), first);
        s = first;
        resetStart = true;
    }
    if (e > last) {
        list->SetDouble(HevKrWString(u"EndParameter"), last);
        e = last;
        resetEnd = true;
    }
    const struct {
        bool reset;
        const char16_t* tool;
        double parameter;
    } ends[] = {{resetStart, u"FlangePos1Tool", s}, {resetEnd, u"FlangePos2Tool", e}};
    for (const auto& end : ends) {
        if (!end.reset) {
            continue;
        }
        HevKrParValueAccess access(list, HevKrWString(end.tool));
        if (!access.IsValid()) {
            continue;
        }
        if (!access.GetValue()->IsUnbound()) {
            access.GetValue()->SetUnbound(true);
        }
        // The tool goes where its end now is on the flange curve; without a
        // point there it keeps its place rather than jump to the origin.
        Krx3DPoint point;
        if (m_flange->EvaluateCurvePoint(end.parameter, point)) {
            access.SetPoint(point);
        }
    }

    RemoveToolsOutsideRange();
    ConfigureTopOperator();
    std::vector<double> stations;
    std::vector<double> lengths;
    std::vector<double> angles;
    // A law that cannot be built (start and end too close) is handed over
    // empty; the failure has been posted.
    BuildToolLaw(stations, lengths, angles);
    HevKrRefPtr<HevKrConfig> config = GetConfig();
    if (!config) {
        config = HevKrMakeRef<HevKrConfig>(1, 1);
    }
    m_flange->SetConfiguration(config);
    m_flange->SetLaws(stations, lengths, angles);

    Krx3DPoint startPoint;
    Krx3DVector startNormal;
    Krx3DVector startTangent;
    Krx3DPoint endPoint;
    Krx3DVector endNormal;
    Krx3DVector endTangent;
    Krx3DPoint middlePoint;
    Krx3DVector middleDirection;
    int orientation = 1;
    order = 4;
    parametrisation = false;
    m_flange->ComputeToolFrames(startPoint, startNormal, startTangent, endPoint, endNormal, endTangent, middlePoint,
                                middleDirection, order, orientation, parametrisation);
    tools.emplace_back(startPoint, Krx3DDirection(startNormal), Krx3DDirection(startTangent), 1.0);
    tools.emplace_back(endPoint, Krx3DDirection(endNormal), Krx3DDirection(endTangent), 1.0);
    tools.emplace_back(middlePoint, Krx3DDirection(middleDirection), 1.0);

    UpdateToolPositions(nullptr);
    singleSpan = FlangePrepareSingleSpans(flangeCurve, surface);
}

void RynFlangeOperator::GetRangeEndPoints(Krx3DPoint& start, Krx3DPoint& end) {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr || !m_flange) {
        return;
    }
    const HevKrRefPtr<HevKrTopObject> curve = InputObject(u"FlangeCurve");
    if (!curve) {
        return;
    }
    if (HevKrTopFlangeOperator::AreDifferent(m_flange->flangeCurve.Get(), curve.Get())) {
        HandOverInputs();
    }
    Krx3DPoint point;
    if (m_flange->EvaluateCurvePoint(list->GetDouble(HevKrWString(u"StartParameter")), point)) {
        start = point;
    }
    if (m_flange->EvaluateCurvePoint(list->GetDouble(HevKrWString(u"EndParameter")), point)) {
        end = point;
    }
}
