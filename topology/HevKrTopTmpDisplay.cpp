#include "topology/HevKrTopTmpDisplay.h"

#include "framework/HevKrColor.h"
#include "framework/HevKrString.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx3DFloat.h"
#include "kernel/primitives/Krx3DLine.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "topology/HevKrCurve.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopObject.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr int kTwentySamples = 20;
constexpr int kTenSamples = 10;
constexpr int kPlainLabel = -1;
constexpr double kEndTextSize = 5.0;
constexpr int kEndTextKind = 4;
constexpr double kPlaneSize = 50.0;

// A sample drawn as a plain point (label -1) or as the label number.
void ShowSample(const Krx3DPoint& point, int colour, int label) {
    if (label == kPlainLabel) {
        point.ShowTmp(colour);
    } else {
        point.ShowTmpInteger(label, colour);
    }
}

// Twenty samples over [start, end], both ends included.
template <class Evaluate>
void ShowTwentySamples(double start, double end, int colour, int label, Evaluate evaluate) {
    for (int i = 0; i < kTwentySamples; ++i) {
        const double t = start + static_cast<double>(i) / (kTwentySamples - 1) * (end - start);
        ShowSample(evaluate(t), colour, label);
    }
}

// Ten samples from start in nine equal steps, each drawn as its number.
template <class Evaluate>
void ShowTenNumberedSamples(double start, double end, int colour, Evaluate evaluate) {
    const double step = (end - start) / (kTenSamples - 1);
    double t = start;
    for (int i = 0; i < kTenSamples; ++i) {
        evaluate(t).ShowTmpInteger(i, colour);
        t += step;
    }
}

Krx3DPoint EdgePoint(HevKrTopEdge& edge, double t) {
    Krx3DPoint point;
    edge.Evaluate(t, point);
    return point;
}

Krx3DPoint CurvePoint(const HevKrCurve& curve, double t) {
    HevKrDoubleList values;
    curve.EvaluatePoint(t, values);
    if (values.size() < 3) {
        values.resize(3, 0.0);
    }
    return Krx3DPoint(values[0], values[1], values[2]);
}

// A kernel curve writes GetDimension() doubles per form; a 2-D curve is
// drawn in the plane z = 0.
Krx3DPoint KernelCurvePoint(const KrxCurve& curve, double t) {
    int forms = 1;
    if (const auto* family = dynamic_cast<const KrxNurbsMonoForm*>(&curve)) {
        forms = std::max(1, family->GetNumberOfForms());
    }
    const std::size_t size =
        static_cast<std::size_t>(std::max(3, curve.GetDimension()) * forms) + 3;
    std::vector<double> values(size, 0.0);
    curve.Evaluate(t, values.data());
    if (curve.GetDimension() < 3) {
        values[2] = 0.0;
    }
    return Krx3DPoint(values[0], values[1], values[2]);
}

// The kernel's display operations change nothing in the curve but are not
// declared const.
void DisplayKernelCurve(const KrxCurve& curve, int colour) {
    const_cast<KrxCurve&>(curve).DisplayTmp(colour, -1, -1, 3, false, false, -1, false);
}

void ShowKernelCurve(const KrxCurve& curve, int colour, bool withSamples, int label) {
    DisplayKernelCurve(curve, colour);
    if (withSamples) {
        ShowTwentySamples(curve.GetStartParameter(), curve.GetEndParameter(), colour, label,
                          [&](double t) { return KernelCurvePoint(curve, t); });
    }
}

void ShowKernelCurveNumbered(const KrxCurve& curve, int colour) {
    DisplayKernelCurve(curve, colour);
    ShowTenNumberedSamples(curve.GetStartParameter(), curve.GetEndParameter(), colour,
                           [&](double t) { return KernelCurvePoint(curve, t); });
}

void ShowMonoForm(const KrxNurbsMonoForm& curve, int colour, bool withSamples, int label) {
    DisplayKernelCurve(curve, colour);
    // The samples of a family of several forms would mix its forms.
    if (withSamples && curve.GetNumberOfForms() == 1) {
        ShowTwentySamples(curve.GetStartParameter(), curve.GetEndParameter(), colour, label,
                          [&](double t) { return KernelCurvePoint(curve, t); });
    }
}

void ShowEdge(HevKrTopEdge& edge, int colour, bool withSamples, int label) {
    edge.DisplayTmp(colour, -1, -1, 3);
    if (withSamples) {
        double start = 0.0;
        double end = 0.0;
        edge.GetDomain(start, end);
        ShowTwentySamples(start, end, colour, label, [&](double t) { return EdgePoint(edge, t); });
    }
}

void ShowEdgeNumbered(HevKrTopEdge& edge, int colour) {
    edge.DisplayTmp(colour, -1, -1, 3);
    double start = 0.0;
    double end = 0.0;
    edge.GetDomain(start, end);
    ShowTenNumberedSamples(start, end, colour, [&](double t) { return EdgePoint(edge, t); });
}

void ShowCurve(const HevKrCurve& curve, int colour, bool withSamples, int label) {
    curve.DisplayTmp(colour, 0);
    if (withSamples) {
        ShowTwentySamples(curve.GetStartParameter(), curve.GetEndParameter(), colour, label,
                          [&](double t) { return CurvePoint(curve, t); });
    }
}

void ShowCurveNumbered(const HevKrCurve& curve, int colour) {
    curve.DisplayTmp(colour, 0);
    ShowTenNumberedSamples(curve.GetStartParameter(), curve.GetEndParameter(), colour,
                           [&](double t) { return CurvePoint(curve, t); });
}

void ShowWireNumbered(KrxWire& wire, int colour) {
    wire.BuildFullParametrisation(false, false);
    const double step = wire.GetEndParameter() / (kTenSamples - 1);
    double w = 0.0;
    for (int i = 0; i < kTenSamples; ++i) {
        double p[3] = {0.0, 0.0, 0.0};
        if (wire.Evaluate(w, p)) {
            Krx3DPoint(p[0], p[1], p[2]).ShowTmpInteger(i, colour);
        }
        w += step;
    }
}

template <class Point>
void ShowPointList(const std::vector<Point>& points, int colour, bool numbered) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (numbered) {
            points[i].ShowTmpInteger(static_cast<int>(i), colour);
        } else {
            points[i].ShowTmp(colour);
        }
    }
}

}  // namespace

void ShowTmpBodies(const HevKrTopBodyList& bodies, const HevKrColor& colour, bool show, bool withEdges,
                   bool allEdges) {
    if (!show) {
        return;
    }
    const int packed = colour.ToPackedRgb();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const HevKrRefPtr<HevKrTopBody>& body = bodies[i];
        if (!body) {
            continue;
        }
        if (!withEdges) {
            body->DisplayTmp(packed, true, 5);
            continue;
        }
        HevKrTopEdgeList edges;
        if (allEdges) {
            body->GetEdgesWithSenses(edges, 0);
        } else {
            body->GetOuterLoopEdges(edges);
        }
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            ShowTmpEdge(edge, colour, show, withEdges, static_cast<int>(i));
        }
    }
}

void ShowTmpBody(const HevKrRefPtr<HevKrTopBody>& body, const HevKrColor& colour, bool show, bool byWires,
                 int label) {
    if (!show || !body) {
        return;
    }
    if (byWires) {
        const int count = body->GetNumberOfWires();
        for (int i = 0; i < count; ++i) {
            HevKrRefPtr<HevKrTopDomain> wire;
            body->GetWire(wire, i);
            if (wire) {
                // The wire number picks a palette colour, so each wire stands apart.
                wire->DisplayTmp(i, false);
            }
        }
    } else if (label < 0) {
        body->DisplayTmp(colour.ToPackedRgb(), true, 5);
    } else {
        HevKrTopEdgeList edges;
        body->GetEdgesWithSenses(edges, 0);
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            ShowTmpEdge(edge, colour, show, true, label);
        }
    }
}

void ShowTmpEdge(const HevKrRefPtr<HevKrTopEdge>& edge, const HevKrColor& colour, bool show, bool withSamples,
                 int label) {
    if (show && edge) {
        ShowEdge(*edge, colour.ToPackedRgb(), withSamples, label);
    }
}

void ShowTmpCurve(const HevKrRefPtr<HevKrCurve>& curve, const HevKrColor& colour, bool show, bool withSamples,
                  int label) {
    if (show && curve) {
        ShowCurve(*curve, colour.ToPackedRgb(), withSamples, label);
    }
}

void ShowTmpKernelCurve(const HevKrRefPtr<KrxCurve>& curve, const HevKrColor& colour, bool show, bool withSamples,
                        int label) {
    if (show && curve) {
        ShowKernelCurve(*curve, colour.ToPackedRgb(), withSamples, label);
    }
}

void ShowTmpMonoForm(const KrxNurbsMonoForm& curve, const HevKrColor& colour, bool show, bool withSamples,
                     int label) {
    if (show) {
        ShowMonoForm(curve, colour.ToPackedRgb(), withSamples, label);
    }
}

void ShowTmpEdgeNumbered(const HevKrRefPtr<HevKrTopEdge>& edge, const HevKrColor& colour, bool show) {
    if (show && edge) {
        ShowEdgeNumbered(*edge, colour.ToPackedRgb());
    }
}

void ShowTmpCurveNumbered(const HevKrRefPtr<HevKrCurve>& curve, const HevKrColor& colour, bool show) {
    if (show && curve) {
        ShowCurveNumbered(*curve, colour.ToPackedRgb());
    }
}

void ShowTmpKernelCurveNumbered(const KrxCurve& curve, const HevKrColor& colour, bool show) {
    if (show) {
        ShowKernelCurveNumbered(curve, colour.ToPackedRgb());
    }
}

void ShowTmpKernelCurveNumbered(const HevKrRefPtr<KrxCurve>& curve, const HevKrColor& colour, bool show) {
    if (show && curve) {
        ShowKernelCurveNumbered(*curve, colour.ToPackedRgb());
    }
}

void ShowTmpWireNumbered(KrxWire& wire, const HevKrColor& colour, bool show) {
    if (show) {
        ShowWireNumbered(wire, colour.ToPackedRgb());
    }
}

void ShowTmpEdges(const HevKrTopEdgeList& edges, const HevKrColor& colour, bool show, bool withSamples) {
    for (std::size_t i = 0; i < edges.size(); ++i) {
        ShowTmpEdge(edges[i], colour, show, withSamples, static_cast<int>(i));
    }
}

void ShowTmpCurves(const HevKrCurveList& curves, const HevKrColor& colour, bool show, bool withSamples) {
    for (std::size_t i = 0; i < curves.size(); ++i) {
        ShowTmpCurve(curves[i], colour, show, withSamples, static_cast<int>(i));
    }
}

void ShowTmpKernelCurves(const KrxCurveList& curves, const HevKrColor& colour, bool show, bool withSamples) {
    for (std::size_t i = 0; i < curves.size(); ++i) {
        ShowTmpKernelCurve(curves[i], colour, show, withSamples, static_cast<int>(i));
    }
}

void ShowTmpMonoForms(const KrxMonoFormList& curves, const HevKrColor& colour, bool show, bool withSamples) {
    for (std::size_t i = 0; i < curves.size(); ++i) {
        ShowTmpMonoForm(curves[i], colour, show, withSamples, static_cast<int>(i));
    }
}

void ShowTmpEdgesNumbered(const HevKrTopEdgeList& edges, const HevKrColor& colour, bool show) {
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        ShowTmpEdgeNumbered(edge, colour, show);
    }
}

void ShowTmpCurvesNumbered(const HevKrCurveList& curves, const HevKrColor& colour, bool show) {
    for (const HevKrRefPtr<HevKrCurve>& curve : curves) {
        ShowTmpCurveNumbered(curve, colour, show);
    }
}

void ShowTmpKernelCurvesNumbered(const KrxCurveList& curves, const HevKrColor& colour, bool show) {
    for (const HevKrRefPtr<KrxCurve>& curve : curves) {
        ShowTmpKernelCurveNumbered(curve, colour, show);
    }
}

void ShowTmpKernelCurvesNumbered(const KrxMonoFormList& curves, const HevKrColor& colour, bool show) {
    for (const KrxNurbsMonoForm& curve : curves) {
        ShowTmpKernelCurveNumbered(curve, colour, show);
    }
}

void ShowTmpWiresNumbered(const KrxWireList& wires, const HevKrColor& colour, bool show) {
    for (const HevKrRefPtr<KrxWire>& wire : wires) {
        if (wire) {
            ShowTmpWireNumbered(*wire, colour, show);
        }
    }
}

void ShowTmpMonoFormSets(const std::vector<KrxMonoFormList>& sets, const std::vector<HevKrColor>& colours,
                         bool show, bool withSamples) {
    const std::size_t count = std::min(sets.size(), colours.size());
    for (std::size_t k = 0; k < count; ++k) {
        ShowTmpMonoForms(sets[k], colours[k], show, withSamples);
    }
}

void ShowTmpMonoFormSetsNumbered(const std::vector<KrxMonoFormList>& sets, const HevKrColor& colour, bool show) {
    for (const KrxMonoFormList& set : sets) {
        ShowTmpKernelCurvesNumbered(set, colour, show);
    }
}

void ShowTmpEdgeEnds(const HevKrRefPtr<HevKrTopEdge>& edge, const HevKrColor& colour, bool show) {
    if (!show || !edge) {
        return;
    }
    const int packed = colour.ToPackedRgb();
    edge->DisplayTmp(packed, -1, -1, 3);
    Krx3DPoint start;
    Krx3DPoint end;
    edge->GetEndPoints(start, end);
    start.ShowTmpText(packed, HevKrString("start"), kEndTextSize, kEndTextKind);
    end.ShowTmpText(packed, HevKrString("end"), kEndTextSize, kEndTextKind);
}

void ShowTmpFace(const HevKrRefPtr<HevKrTopFace>& face, const HevKrColor& colour, bool show) {
    if (show && face) {
        face->DisplayTmp(colour.ToPackedRgb(), true);
    }
}

void ShowTmpPlanes(const std::vector<KrxMatPlane>& planes, const HevKrColor& colour, bool show) {
    if (!show) {
        return;
    }
    const int packed = colour.ToPackedRgb();
    for (const KrxMatPlane& plane : planes) {
        plane.ShowTmp(packed, kPlaneSize);
    }
}

void ShowTmpPoints(const std::vector<Krx3DPoint>& points, const HevKrColor& colour, bool show, bool numbered) {
    if (show) {
        ShowPointList(points, colour.ToPackedRgb(), numbered);
    }
}

void ShowTmpPointCoordinates(const std::vector<double>& coordinates, const HevKrColor& colour, bool show,
                             bool numbered) {
    if (!show || coordinates.empty() || coordinates.size() % 3 != 0) {
        return;
    }
    std::vector<Krx3DPoint> points;
    points.reserve(coordinates.size() / 3);
    for (std::size_t i = 0; i < coordinates.size(); i += 3) {
        points.emplace_back(coordinates[i], coordinates[i + 1], coordinates[i + 2]);
    }
    ShowPointList(points, colour.ToPackedRgb(), numbered);
}

void ShowTmpFloatPointCoordinates(const std::vector<float>& coordinates, const HevKrColor& colour, bool show,
                                  bool numbered) {
    if (!show || coordinates.empty() || coordinates.size() % 3 != 0) {
        return;
    }
    std::vector<Krx3DFPoint> points;
    points.reserve(coordinates.size() / 3);
    for (std::size_t i = 0; i < coordinates.size(); i += 3) {
        points.emplace_back(coordinates[i], coordinates[i + 1], coordinates[i + 2]);
    }
    ShowPointList(points, colour.ToPackedRgb(), numbered);
}

void ShowTmpVector(const Krx3DVector& vector, const Krx3DPoint& origin, double length, const HevKrColor& colour,
                   bool numbered, bool show) {
    if (!show) {
        return;
    }
    // A zero or non-finite vector has no direction to draw along.
    const double norm = vector.Length();
    if (!(norm > 0.0) || !std::isfinite(norm)) {
        return;
    }
    const int packed = colour.ToPackedRgb();
    const Krx3DPoint end = origin + vector * (length / norm);
    Krx3DLine(origin, end).ShowTmp(packed);
    if (numbered) {
        origin.ShowTmpInteger(1, packed);
        end.ShowTmpInteger(2, packed);
    }
}
