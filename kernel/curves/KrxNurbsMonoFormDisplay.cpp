// Curve family in the temporary display, for developers looking at kernel
// curves while debugging: the sampled forms, the control polygons and the
// knots, or a curvature comb. Nothing in the family changes.
#include "kernel/curves/KrxNurbsMonoForm.h"

#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kWeightMinimum = 1e-8;

// Counts stored values, the weight included. A rational family with three stored values passes,
// which is why the parts that draw evaluated points also test g.
bool Displayable(int storageDimension) { return storageDimension == 3 || storageDimension == 4; }

}  // namespace

// Draws up to three independent parts: curves, control polygons and knots. A negative curve,
// control or knot colour leaves its part out.
void KrxNurbsMonoForm::DisplayTmp(int curveColour, int knotColour, int controlColour, int level, bool notify,
                                  bool markStyle, int controlPointColour, bool label) {
    if (!Displayable(m_dimension)) {
        return;
    }
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    const int F = m_formCount;
    const int g = GetDimension();

    if (curveColour >= 0 && IsEvaluable() && g >= 3) {
        // Sampling works on a copy of the knots, so the family's own vector stays as it is.
        KrxKnotVector knots(m_knots);
        std::vector<double> s;
        knots.GetSampleParameters(s, level, true, 0, 0);
        const int N = static_cast<int>(s.size());
        std::vector<double> all;
        std::vector<double> P;
        Krx3DPoint labelPoint;
        for (int i = 0; i < N; ++i) {
            EvaluateForms(s[static_cast<std::size_t>(i)], P);
            // Collects sample after sample, with the forms side by side in each, so every
            // parameter is evaluated just once for all forms.
            all.insert(all.end(), P.begin(), P.end());
            // The label sits on form 0 a quarter of the way through the samples: with N = 20 it is
            // taken at i = 5.
            if (i == N / 4 && P.size() >= 3) {
                labelPoint = Krx3DPoint(P[0], P[1], P[2]);
            }
        }
        if (label) {
            labelPoint.ShowTmpInteger(0, curveColour);
        }
        for (int f = 0; f < F; ++f) {
            std::vector<double> coordinates;
            coordinates.reserve(static_cast<std::size_t>(N) * 3);
            for (int i = 0; i < N; ++i) {
                // Picks form f out of sample i. With F = 2 and g = 3, form 1 of sample 4 starts at
                // (4 * 2 + 1) * 3 = 27. Only the first three coordinates are drawn.
                const double* p = all.data() + (static_cast<std::size_t>(i) * F + f) * g;
                coordinates.insert(coordinates.end(), p, p + 3);
            }
            auto polyline = HevKrMakeRef<HevKrTmpDataPolyLine>(coordinates, 0, 0, 1.0);
            polyline->color = curveColour;
            container->AddElement(polyline);
        }
    }

    // Needs no evaluable family, since it reads stored vectors only; polygons can therefore be
    // shown when the curves cannot.
    if (controlColour >= 0) {
        const int n = GetNumberOfControlPoints();
        std::vector<double> stored(static_cast<std::size_t>(m_dimension));
        for (int f = 0; f < F; ++f) {
            std::vector<double> coordinates;
            std::vector<Krx3DPoint> points;
            for (int i = 0; i < n; ++i) {
                // A control point without a stored vector is passed over, and the polygon joins
                // its neighbours directly.
                if (m_control.GetVectorPointer(i, f) == nullptr) {
                    continue;
                }
                GetControlPointRaw(f, i, stored.data());
                double x = stored[0];
                double y = stored[1];
                double z = stored[2];
                const double w = stored[static_cast<std::size_t>(m_dimension - 1)];
                // The last stored value is a weight only in a rational family; otherwise it is a
                // coordinate and must not divide. The absolute value lets negative weights divide
                // too, while a weight near zero leaves the stored coordinates undivided.
                if (m_rational && std::fabs(w) > kWeightMinimum) {
                    x /= w;
                    y /= w;
                    z /= w;
                }
                const Krx3DPoint point(x, y, z);
                coordinates.insert(coordinates.end(), {x, y, z});
                points.push_back(point);
                // Only inner control points carry their index; the first and last are drawn
                // without a number.
                if (i > 0 && i < n - 1) {
                    point.ShowTmpInteger(i, controlColour);
                }
            }
            // A form with no stored points adds neither a polyline nor marks.
            if (points.empty()) {
                continue;
            }
            auto polyline = HevKrMakeRef<HevKrTmpDataPolyLine>(coordinates, 0, 0, 1.0);
            polyline->color = controlColour;
            container->AddElement(polyline);
            for (const Krx3DPoint& point : points) {
                auto element = HevKrMakeRef<HevKrTmpDataPoint>(point);
                element->color = controlPointColour;
                if (markStyle) {
                    element->pointStyle = 4;
                }
                container->AddElement(element);
            }
        }
    }

    if (knotColour >= 0 && IsEvaluable() && g >= 3) {
        std::vector<double> P;
        const int m = m_knots.GetNumberOfKnots();
        for (int i = 0; i < m; ++i) {
            // One evaluation gives the points of all forms at this knot, packed g apart, and each
            // form gets its own mark.
            EvaluateForms(m_knots.GetKnot(i), P);
            for (int f = 0; f < F; ++f) {
                const double* p = P.data() + static_cast<std::size_t>(f) * g;
                auto element = HevKrMakeRef<HevKrTmpDataPoint>(Krx3DPoint(p[0], p[1], p[2]));
                element->color = knotColour;
                container->AddElement(element);
            }
        }
    }

    // Comes after all elements are added, so the container is notified once. With notify off, a
    // caller can add more before notifying it.
    if (notify) {
        container->NotifyModified();
    }
}

void KrxNurbsMonoForm::DisplayCurvatureTmp(int colour, double scale, const Krx3DVector& direction, int level) {
    if (!Displayable(m_dimension) || !IsEvaluable() || GetDimension() < 3) {
        return;
    }
    HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance();
    KrxKnotVector knots(m_knots);
    std::vector<double> s;
    knots.GetSampleParameters(s, level, true, 0, 0);
    // Starts below any absolute curvature, so the first sample sets largestPoint even on a
    // straight curve.
    double largest = -1.0;
    Krx3DPoint largestPoint;
    std::vector<double> P;
    std::vector<double> D1;
    std::vector<double> D2;
    for (double t : s) {
        EvaluateForms(t, P, D1, D2);
        // Tangent and base point use the first three values, which belong to form 0.
        Krx3DVector T(D1[0], D1[1], D1[2]);
        T.Normalize();
        // The teeth stand at right angles to both the tangent and the given direction. Direction
        // (0, 0, 1) and tangent (1, 0, 0) give N = (0, 1, 0), so the comb of a curve in the xy
        // plane stays in that plane.
        Krx3DVector N = direction.Cross(T);
        N.Normalize();
        const double c = CurvatureFromDerivativesND(D1, D2);
        const Krx3DPoint base(P[0], P[1], P[2]);
        // With scale 10 and curvature 0.2 the tooth is 2 long; a negative scale turns the comb to
        // the other side.
        const Krx3DPoint tip = base + N * (scale * c);
        auto line = HevKrMakeRef<HevKrTmpDataLine>(base, tip);
        line->color = colour;
        container->AddElement(line);
        if (std::fabs(c) > largest) {
            largest = std::fabs(c);
            largestPoint = tip;
        }
    }
    // The largest curvature is written at the tip of its tooth. Unlike DisplayTmp, this method
    // always notifies the container.
    largestPoint.ShowTmpNumber(largest, colour, 0, 4, nullptr, 5.0);
    container->NotifyModified();
}
