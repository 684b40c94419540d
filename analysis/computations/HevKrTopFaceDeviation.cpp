/*
 * Both Execute methods sample the measured entity at even parameter steps, project each usable
 * sample onto the reference and pass the pair to Keep. Keep draws it and remembers the farthest
 * one in the members of the base class. The public display and tolerance fields are read during
 * Execute and so must be set before it. GetPoints and GetLargestDistance describe a measured pair
 * once Execute has returned true.
 */
#include "analysis/computations/HevKrTopFaceDeviation.h"

#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/HevKrTmpDataElement.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "topology/HevKrCurve.h"

#include <cmath>
#include <vector>

namespace {

// A null line stands for "no drawing"; Keep and HandOver both test for it, so the sampling loops
// need no display switch of their own.
HevKrRefPtr<HevKrTmpDataPolyLine> MakePolyLine(bool display, std::int32_t colour) {
    if (!display) {
        return {};
    }
    auto line = HevKrMakeRef<HevKrTmpDataPolyLine>(1, 0, 1.0);
    line->color = colour;
    return line;
}

void HandOver(HevKrRefPtr<HevKrTmpDataPolyLine>& line) {
    if (line) {
        HevKrTmpDataContainer::GetInstance()->AddElement(line);
    }
}

// An infinite coordinate would give an infinite distance that beats all real ones, so such samples
// are dropped before projection.
bool IsFinite(const Krx3DPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

}  // namespace

// The foot on the reference comes first, the point on the measured entity second. Both have the
// same type, so swapped arguments would compile unnoticed.
void HevKrTopDeviationBase::GetPoints(Krx3DPoint& foot, Krx3DPoint& point) const {
    foot = m_foot;
    point = m_point;
}

// Drawing comes before the comparison, so pairs within the tolerance are shown too. Starting from
// 0.01, the distances 0.004, 0.03 and 0.02 are all drawn, but only the second is kept. The
// comparison is strict: of equal distances the first stays.
bool HevKrTopDeviationBase::Keep(HevKrTmpDataPolyLine* line, const Krx3DPoint& point, const Krx3DPoint& foot) {
    if (line) {
        line->AddPoint(foot);
        line->AddPoint(point);
    }
    const double d = (point - foot).Length();
    if (d > m_largest) {
        m_largest = d;
        m_point = point;
        m_foot = foot;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- faces

HevKrTopFaceDeviation::HevKrTopFaceDeviation(int sampleCount, const HevKrRefPtr<HevKrTopFace>& reference,
                                             const HevKrRefPtr<HevKrTopFace>& measured, bool searchMargin)
    : HevKrTopDeviationBase(sampleCount, searchMargin), m_reference(reference), m_measured(measured) {}

HevKrTopFaceDeviation::~HevKrTopFaceDeviation() = default;

bool HevKrTopFaceDeviation::Execute() {
    const int n = m_sampleCount;
    // One sample or fewer is refused because the parameter steps divide by n - 1.
    if (!m_reference || !m_measured || n <= 1 || n > kMaxSamples) {
        return false;
    }
    // Starting at the tolerance instead of zero makes Keep ignore smaller gaps. If none is larger,
    // GetLargestDistance returns the tolerance itself, not a measured value.
    m_largest = Tolerance;
    m_measured->SetSurfaceMode(2);
    m_reference->SetSurfaceMode(2);
    Krx2DBox box;
    m_measured->GetParameterBox(box);
    double umin = 0.0, umax = 0.0, vmin = 0.0, vmax = 0.0;
    box.Get(umin, umax, vmin, vmax);

    HevKrRefPtr<KrxNurbsDiPar> surface;
    m_reference->GetSurface(surface, true);
    if (!surface) {
        return false;
    }
    KrxNormalProjOnSurf projection(surface.Get());
    if (m_searchMargin) {
        const KrxKnotVector& ku = surface->GetKnotVectorU();
        const KrxKnotVector& kv = surface->GetKnotVectorV();
        // The margin is 5 % of both parameter ranges together: with u from 0 to 1 and v from 0 to
        // 3 it is 0.05 x 4 = 0.2.
        projection.SetSearchMargin(0.05 * ((ku.GetLastKnot() - ku.GetFirstKnot()) +
                                           (kv.GetLastKnot() - kv.GetFirstKnot())));
    }
    projection.SetTolerance(1e-11);
    HevKrRefPtr<HevKrTmpDataPolyLine> line = MakePolyLine(DisplaySamples, DisplayColor);

    bool found = false;
    std::vector<double> point;
    for (int i = 0; i < n; ++i) {
        // The last sample takes the end value itself, so rounding cannot move it off the box. From
        // 0 to 3 with 16 samples the step is 0.2, and i = 5 gives 1.0.
        const double v = i == n - 1 ? vmax : vmin + (vmax - vmin) * i / (n - 1);
        for (int j = 0; j < n; ++j) {
            const double u = j == n - 1 ? umax : umin + (umax - umin) * j / (n - 1);
            if (!m_measured->EvaluatePoint(u, v, point, true) || point.size() < 3) {
                continue;
            }
            const Krx3DPoint P(point[0], point[1], point[2]);
            if (!IsFinite(P)) {
                continue;
            }
            // The parameters of the measured sample serve as the starting guess on the reference;
            // Project then replaces them by those of the foot, which are evaluated below.
            double uv[2] = {u, v};
            projection.SetPointAndStart(P, uv);
            // A sample without a projection is left out of both the drawing and the maximum; the
            // rest of the grid still counts.
            if (!projection.Project(uv)) {
                continue;
            }
            Krx3DPoint Q;
            surface->EvaluatePointTo(uv, Q);
            if (Keep(line.Get(), P, Q)) {
                found = true;
            }
        }
    }
    HandOver(line);
    return found;
}


// ---------------------------------------------------------------- edges

HevKrTopEdgeDeviation::HevKrTopEdgeDeviation(int sampleCount, const HevKrRefPtr<HevKrTopEdge>& reference,
                                             const HevKrRefPtr<HevKrTopEdge>& measured, bool searchMargin)
    : HevKrTopDeviationBase(sampleCount, searchMargin), m_reference(reference), m_measured(measured) {}

HevKrTopEdgeDeviation::~HevKrTopEdgeDeviation() = default;

bool HevKrTopEdgeDeviation::Execute() {
    const int n = m_sampleCount;
    if (!m_reference || !m_measured || n <= 1 || n > kMaxSamples) {
        return false;
    }
    m_largest = Tolerance;
    HevKrRefPtr<HevKrCurve> measured;
    m_measured->GetCurve(measured);
    if (!measured) {
        return false;
    }
    HevKrRefPtr<KrxKnotVector> knots;
    measured->GetKnotVector(knots, 0, true, false);
    // Two knots are needed to span the parameter range that is sampled.
    if (!knots || knots->GetNumberOfKnots() < 2) {
        return false;
    }
    const double a = knots->GetFirstKnot();
    const double b = knots->GetLastKnot();

    HevKrRefPtr<KrxCurve> reference;
    m_reference->GetPCurve(reference, true, true, false, 0, 0.001);
    if (!reference) {
        return false;
    }
    KrxNormalProjOnCrv projection(reference);
    if (m_searchMargin) {
        projection.SetSearchMargin(0.05 * (reference->GetEndParameter() - reference->GetStartParameter()));
    }
    projection.SetTolerance(1e-11);
    HevKrRefPtr<HevKrTmpDataPolyLine> line = MakePolyLine(DisplaySamples, DisplayColor);

    bool found = false;
    std::vector<double> point;
    for (int i = 0; i < n; ++i) {
        const double c = i == n - 1 ? b : a + i * (b - a) / (n - 1);
        // The result of EvaluatePoint is not tested here, so the vector is emptied first;
        // otherwise a failed evaluation would pass the size test with the coordinates of the
        // previous sample.
        point.clear();
        measured->EvaluatePoint(c, point);
        if (point.size() < 3) {
            continue;
        }
        const Krx3DPoint P(point[0], point[1], point[2]);
        if (!IsFinite(P)) {
            continue;
        }
        // Project overwrites t with the parameter of the foot, while c stays the sample's
        // parameter on the measured curve.
        double t = c;
        projection.SetPointAndStart(P, c);
        if (!projection.Project(t)) {
            continue;
        }
        double q[3] = {0.0, 0.0, 0.0};
        reference->Evaluate(t, q);
        const Krx3DPoint Q(q);
        if (Keep(line.Get(), P, Q)) {
            found = true;
        }
    }
    // The line is handed over even when no gap exceeded the tolerance, so the segments of a close
    // pair still appear.
    HandOver(line);
    return found;
}

