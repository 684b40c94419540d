#include "operators/profile/HevKrTopTriTangentFilletOperatorImpl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/fitting/KrxDiParFitting.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

namespace {

// ---- the supports: the faces of one input with their oriented normals

struct SupportFace {
    HevKrRefPtr<HevKrTopFace> face;
    HevKrRefPtr<KrxNurbsDiPar> surface;
    // +1 or -1: turns the surface normal to the side the ball lies on.
    double orientation = 1.0;
    // Whether the face is cut by trims inside its surface (then a foot must
    // also pass the face's point test).
    bool trimmed = false;
};

struct Support {
    std::vector<SupportFace> faces;
};

// A foot point of a ball centre on a support.
struct Foot {
    bool valid = false;
    int face = -1;
    double uv[2] = {0.0, 0.0};
    Krx3DPoint point;
    // Unit normal towards the ball side.
    Krx3DVector normal;
    // Signed distance of the centre along that normal.
    double height = 0.0;
};

bool Finite(const Krx3DPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// Builds the support of one input: every face with a kernel surface. False
// for anything that is not a surface body.
bool MakeSupport(HevKrTopObject* object, int side, double tolerance, Support& support) {
    auto* body = dynamic_cast<HevKrTopBody*>(object);
    if (body == nullptr || (side != 1 && side != -1) || body->GetDimensionKind() != 2) {
        return false;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
        if (!face) {
            continue;
        }
        SupportFace entry;
        entry.face = face;
        const bool exact = face->GetSurface(entry.surface, true);
        if (!entry.surface) {
            continue;
        }
        const double uv[2] = {0.5 * (entry.surface->GetStartU() + entry.surface->GetEndU()),
                              0.5 * (entry.surface->GetStartV() + entry.surface->GetEndV())};
        Krx3DVector kernelNormal;
        entry.surface->EvaluateNormal(uv, kernelNormal);
        // The face's own normal decides the sense (a reversed face turns
        // its surface's normal); the kernel surface only answers the foot.
        Krx3DPoint hostPoint;
        Krx3DVector hostNormal;
        face->EvaluatePointAndNormal(uv[0], uv[1], hostPoint, hostNormal);
        const double sense = exact && hostNormal.Dot(kernelNormal) < 0.0 ? -1.0 : 1.0;
        entry.orientation = sense * static_cast<double>(side);
        entry.trimmed = exact && !face->IsUntrimmed(false, tolerance);
        support.faces.push_back(std::move(entry));
    }
    return !support.faces.empty();
}

// The foot of the centre on one face: the kernel's closest point (from the
// previous foot when one is known, else over the whole surface). Valid only
// for a true normal foot on the face.
Foot FootOnFace(SupportFace& entry, int index, const Krx3DPoint& centre, const Foot* previous, double tolerance) {
    Foot foot;
    foot.face = index;
    const bool useStart = previous != nullptr && previous->valid && previous->face == index;
    if (useStart) {
        foot.uv[0] = previous->uv[0];
        foot.uv[1] = previous->uv[1];
    }
    const double distance = entry.surface->ClosestPoint(centre, foot.uv, useStart);
    if (!(distance >= 0.0) || !std::isfinite(distance)) {
        return foot;
    }
    entry.surface->EvaluatePointTo(foot.uv, foot.point);
    Krx3DVector normal;
    entry.surface->EvaluateNormal(foot.uv, normal);
    const double length = normal.Length();
    if (!(length > 1e-12) || !Finite(foot.point)) {
        return foot;
    }
    foot.normal = normal * (entry.orientation / length);
    const Krx3DVector offset = centre - foot.point;
    foot.height = offset.Dot(foot.normal);
    // A foot held on the surface's border is no normal foot: the centre
    // lies beyond the face.
    const Krx3DVector across = offset - foot.normal * foot.height;
    if (across.Length() > 1e-6 * (1.0 + std::fabs(foot.height))) {
        return foot;
    }
    if (entry.trimmed && !entry.face->IsPointOnFace(foot.uv[0], foot.uv[1], false, true, tolerance)) {
        return foot;
    }
    foot.valid = true;
    return foot;
}

// The foot of the centre on a support: the previous face first, else the
// nearest valid foot over all faces.
Foot FootOnSupport(Support& support, const Krx3DPoint& centre, const Foot* previous, double tolerance) {
    if (previous != nullptr && previous->valid && previous->face >= 0 &&
        previous->face < static_cast<int>(support.faces.size())) {
        Foot foot = FootOnFace(support.faces[previous->face], previous->face, centre, previous, tolerance);
        if (foot.valid) {
            return foot;
        }
    }
    Foot best;
    for (int i = 0; i < static_cast<int>(support.faces.size()); ++i) {
        Foot foot = FootOnFace(support.faces[i], i, centre, nullptr, tolerance);
        if (foot.valid && (!best.valid || std::fabs(foot.height) < std::fabs(best.height))) {
            best = foot;
        }
    }
    return best;
}

// ---- the ball system: F(c, r) = (h_i(c) - r), i = 1..3, over x = (c, r)

using Vec4 = std::array<double, 4>;

double Det3(const double a[3][3]) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

// Solves the 3 x 3 system by Cramer's rule; false when it is singular
// relative to its size.
bool Solve3(const double m[3][3], const double b[3], double x[3]) {
    const double det = Det3(m);
    double scale = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) scale = std::max(scale, std::fabs(m[i][j]));
    if (!(std::fabs(det) > 1e-12 * scale * scale * scale) || !std::isfinite(det)) {
        return false;
    }
    for (int k = 0; k < 3; ++k) {
        double a[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) a[i][j] = j == k ? b[i] : m[i][j];
        x[k] = Det3(a) / det;
    }
    return true;
}

class BallSystem {
public:
    BallSystem(Support* supports, double tolerance) : m_supports(supports), m_tolerance(tolerance) {}

    // Feet of the centre on all three supports (from the given feet).
    bool Feet(const Krx3DPoint& centre, const Foot* previous, Foot feet[3]) {
        for (int i = 0; i < 3; ++i) {
            feet[i] = FootOnSupport(m_supports[i], centre, previous != nullptr ? &previous[i] : nullptr, m_tolerance);
            if (!feet[i].valid) {
                return false;
            }
        }
        return true;
    }

    // Minimum-norm Newton iteration onto F = 0 from x; feet in/out. The
    // number of iterations used goes to `iterations`.
    bool Correct(Vec4& x, Foot feet[3], int& iterations) {
        const double scale = 1.0 + std::fabs(x[3]);
        for (iterations = 0; iterations < 16; ++iterations) {
            const Krx3DPoint centre(x[0], x[1], x[2]);
            Foot next[3];
            if (!Feet(centre, feet, next)) {
                return false;
            }
            std::copy(next, next + 3, feet);
            double f[3];
            double worst = 0.0;
            for (int i = 0; i < 3; ++i) {
                f[i] = feet[i].height - x[3];
                worst = std::max(worst, std::fabs(f[i]));
            }
            if (worst < 1e-10 * scale) {
                return true;
            }
            // J = [n_i^T, -1]; J J^T = n_i . n_j + 1.
            double m[3][3];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) m[i][j] = feet[i].normal.Dot(feet[j].normal) + 1.0;
            double y[3];
            if (!Solve3(m, f, y)) {
                return false;
            }
            for (int k = 0; k < 3; ++k) {
                x[k] -= y[0] * feet[0].normal[k] + y[1] * feet[1].normal[k] + y[2] * feet[2].normal[k];
            }
            x[3] += y[0] + y[1] + y[2];
            if (!std::isfinite(x[0] + x[1] + x[2] + x[3])) {
                return false;
            }
        }
        return false;
    }

    // Unit null vector of the Jacobian at the feet (the family's direction);
    // false where the family is not one-dimensional.
    static bool Tangent(const Foot feet[3], Vec4& t) {
        double jac[3][4];
        for (int i = 0; i < 3; ++i) {
            for (int k = 0; k < 3; ++k) jac[i][k] = feet[i].normal[k];
            jac[i][3] = -1.0;
        }
        double length = 0.0;
        for (int drop = 0; drop < 4; ++drop) {
            double minor[3][3];
            for (int i = 0; i < 3; ++i) {
                int c = 0;
                for (int k = 0; k < 4; ++k) {
                    if (k != drop) minor[i][c++] = jac[i][k];
                }
            }
            t[drop] = (drop % 2 == 0 ? 1.0 : -1.0) * Det3(minor);
            length += t[drop] * t[drop];
        }
        length = std::sqrt(length);
        if (!(length > 1e-8)) {
            return false;
        }
        for (double& v : t) v /= length;
        return true;
    }

private:
    Support* m_supports;
    double m_tolerance;
};

HevKrTriTangentBall MakeBall(const Vec4& x, const Foot feet[3]) {
    HevKrTriTangentBall ball;
    ball.centre = Krx3DPoint(x[0], x[1], x[2]);
    ball.radius = x[3];
    for (int i = 0; i < 3; ++i) ball.feet[i] = feet[i].point;
    return ball;
}

// Size of the model: the diagonal of the points sampled on the supports.
double ModelSize(const Support* supports) {
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    for (int s = 0; s < 3; ++s) {
        for (const SupportFace& entry : supports[s].faces) {
            for (int i = 0; i <= 4; ++i) {
                for (int j = 0; j <= 4; ++j) {
                    const double uv[2] = {
                        entry.surface->GetStartU() + (entry.surface->GetEndU() - entry.surface->GetStartU()) * i / 4.0,
                        entry.surface->GetStartV() + (entry.surface->GetEndV() - entry.surface->GetStartV()) * j / 4.0};
                    Krx3DPoint p;
                    entry.surface->EvaluatePointTo(uv, p);
                    for (int k = 0; k < 3; ++k) {
                        lo[k] = std::min(lo[k], p[k]);
                        hi[k] = std::max(hi[k], p[k]);
                    }
                }
            }
        }
    }
    const double d = std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                               (hi[2] - lo[2]) * (hi[2] - lo[2]));
    return std::isfinite(d) && d > 0.0 ? d : 1.0;
}

// The start ball: over a grid on the faces of the first input, the ball on
// the face's normal that touches the second input, then corrected onto all
// three; the grid runs from the middle of each face outwards.
bool FindStartBall(BallSystem& system, Support* supports, double tolerance, Vec4& x, Foot feet[3]) {
    constexpr int kGrid = 9;
    std::vector<std::pair<int, int>> order;
    for (int i = 0; i < kGrid; ++i)
        for (int j = 0; j < kGrid; ++j) order.emplace_back(i, j);
    std::stable_sort(order.begin(), order.end(), [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
        const int c = kGrid / 2;
        return std::abs(a.first - c) + std::abs(a.second - c) < std::abs(b.first - c) + std::abs(b.second - c);
    });
    for (int faceIndex = 0; faceIndex < static_cast<int>(supports[0].faces.size()); ++faceIndex) {
        SupportFace& entry = supports[0].faces[faceIndex];
        for (const auto& cell : order) {
            const double uv[2] = {
                entry.surface->GetStartU() +
                    (entry.surface->GetEndU() - entry.surface->GetStartU()) * (cell.first + 0.5) / kGrid,
                entry.surface->GetStartV() +
                    (entry.surface->GetEndV() - entry.surface->GetStartV()) * (cell.second + 0.5) / kGrid};
            if (entry.trimmed && !entry.face->IsPointOnFace(uv[0], uv[1], false, true, tolerance)) {
                continue;
            }
            Krx3DPoint p;
            Krx3DVector n;
            entry.surface->EvaluatePointTo(uv, p);
            entry.surface->EvaluateNormal(uv, n);
            if (!(n.Length() > 1e-12)) {
                continue;
            }
            n = n * (entry.orientation / n.Length());
            // g(r) = h2(p + r n) - r by secant steps from r = 0.
            Foot foot2;
            const auto g = [&](double r, bool& ok) {
                foot2 = FootOnSupport(supports[1], p + n * r, foot2.valid ? &foot2 : nullptr, tolerance);
                ok = foot2.valid;
                return foot2.height - r;
            };
            bool ok = false;
            double r0 = 0.0, g0 = g(r0, ok);
            if (!ok) {
                continue;
            }
            double r1 = std::max(1.0, std::fabs(g0)), g1 = g(r1, ok);
            for (int k = 0; ok && k < 30 && std::fabs(g1) > 1e-10 * (1.0 + std::fabs(r1)); ++k) {
                const double slope = (g1 - g0) / (r1 - r0);
                if (!(std::fabs(slope) > 1e-12)) {
                    ok = false;
                    break;
                }
                r0 = r1;
                g0 = g1;
                r1 = r1 - g1 / slope;
                g1 = g(r1, ok);
            }
            if (!ok || !(r1 > tolerance)) {
                continue;
            }
            const Krx3DPoint c = p + n * r1;
            Vec4 trial = {c[0], c[1], c[2], r1};
            Foot trialFeet[3];
            int iterations = 0;
            if (system.Correct(trial, trialFeet, iterations) && trial[3] > tolerance) {
                Vec4 t;
                if (!BallSystem::Tangent(trialFeet, t)) {
                    continue;
                }
                x = trial;
                std::copy(trialFeet, trialFeet + 3, feet);
                return true;
            }
        }
    }
    return false;
}

// Traces the family from the start one way (sign of the tangent); the balls
// are appended in trace order. False when the family is not a curve there.
bool TraceOneWay(BallSystem& system, const Vec4& start, const Foot startFeet[3], double direction, double size,
                 double tolerance, std::vector<HevKrTriTangentBall>& out) {
    Vec4 x = start;
    Foot feet[3];
    std::copy(startFeet, startFeet + 3, feet);
    Vec4 t;
    if (!BallSystem::Tangent(feet, t)) {
        return false;
    }
    for (double& v : t) v *= direction;
    const double maxStep = size / 40.0;
    const double minStep = tolerance * 0.05;
    double step = std::min(maxStep, std::max(0.25 * x[3], 10.0 * minStep));
    for (int count = 0; count < 4000; ++count) {
        Vec4 y;
        for (int k = 0; k < 4; ++k) y[k] = x[k] + step * t[k];
        Foot yFeet[3];
        std::copy(feet, feet + 3, yFeet);
        int iterations = 0;
        bool ok = system.Correct(y, yFeet, iterations) && y[3] > tolerance;
        Vec4 ty;
        if (ok) {
            ok = BallSystem::Tangent(yFeet, ty);
        }
        if (ok) {
            double dot = 0.0, moved = 0.0;
            for (int k = 0; k < 4; ++k) {
                dot += ty[k] * t[k];
                moved += (y[k] - x[k]) * (y[k] - x[k]);
            }
            if (dot < 0.0) {
                for (double& v : ty) v = -v;
                dot = -dot;
            }
            // Too far a turn or a corrector that slid along the family:
            // a shorter step.
            if ((dot < std::cos(0.08) || iterations > 6 || std::sqrt(moved) > 1.5 * step) && step > minStep) {
                step *= 0.5;
                continue;
            }
            x = y;
            t = ty;
            std::copy(yFeet, yFeet + 3, feet);
            out.push_back(MakeBall(x, feet));
            step = std::min(maxStep, step * 1.5);
            continue;
        }
        // The step left the faces (or the ball vanished): home in on the
        // border by halving, then stop there.
        if (step > minStep) {
            step *= 0.5;
            continue;
        }
        return true;
    }
    return true;
}

// The section of a ball: the arc of its characteristic circle from the foot
// on the first input over the foot on the third to the foot on the second,
// as the kernel's order-6 polygon (six control points).
bool SectionPolygon(const HevKrTriTangentBall& ball, double* out) {
    double p[3], q[3], r[3];
    for (int k = 0; k < 3; ++k) {
        p[k] = ball.feet[0][k];
        q[k] = ball.feet[2][k];
        r[k] = ball.feet[1][k];
    }
    KrxCircle arc(p, q, r, false);
    if (!arc.IsValid()) {
        return false;
    }
    return arc.GetOrder6ControlPoints(out, out + 3, out + 6, out + 9, out + 12, out + 15);
}

double PolylineLength(const std::vector<HevKrTriTangentBall>& balls, int foot) {
    double length = 0.0;
    for (std::size_t i = 1; i < balls.size(); ++i) length += balls[i].feet[foot].DistanceTo(balls[i - 1].feet[foot]);
    return length;
}

}  // namespace

HevKrTopTriTangentFilletOperatorImpl::HevKrTopTriTangentFilletOperatorImpl(HevKrConfig* config) : m_config(config) {}

HevKrTopTriTangentFilletOperatorImpl::~HevKrTopTriTangentFilletOperatorImpl() = default;

void HevKrTopTriTangentFilletOperatorImpl::SetInputs(HevKrTopObject* first, int firstSide, HevKrTopObject* second,
                                                     int secondSide, HevKrTopObject* third, int thirdSide) {
    m_inputs[0] = first;
    m_inputs[1] = second;
    m_inputs[2] = third;
    m_sides[0] = firstSide;
    m_sides[1] = secondSide;
    m_sides[2] = thirdSide;
}

void HevKrTopTriTangentFilletOperatorImpl::SetJournal(HevKrJournal* journal) { m_journal = journal; }

void HevKrTopTriTangentFilletOperatorImpl::SetOptions(bool flag1, int value1, bool flag3, bool flag2, int value2,
                                                      bool flag4, double value) {
    m_optionFlags[0] = flag1;
    m_optionFlags[2] = flag3;
    m_optionFlags[1] = flag2;
    m_optionFlags[3] = flag4;
    m_optionInts[0] = value1;
    m_optionInts[1] = value2;
    m_optionValue = value;
}

void HevKrTopTriTangentFilletOperatorImpl::SetModes(int first, int second) {
    m_modes[0] = first;
    m_modes[1] = second;
}

void HevKrTopTriTangentFilletOperatorImpl::SetDistanceTolerance(double tolerance) {
    if (tolerance > 0.0 && std::isfinite(tolerance)) {
        m_firstTolerance = tolerance;
    }
}

void HevKrTopTriTangentFilletOperatorImpl::ClearResults() {
    m_result.Reset();
    m_firstSideResult.Reset();
    m_secondSideResult.Reset();
    m_firstPoint = Krx3DPoint();
    m_secondPoint = Krx3DPoint();
    m_firstVector = Krx3DVector();
    m_secondVector = Krx3DVector();
    m_balls.clear();
    m_status = -1;
}

bool HevKrTopTriTangentFilletOperatorImpl::Run() {
    ClearResults();
    const double tolerance = m_firstTolerance;
    // Two inputs that are one object leave a family of more than one
    // dimension (or none): no fillet.
    if (!m_inputs[0] || !m_inputs[1] || !m_inputs[2] || m_inputs[0].Get() == m_inputs[1].Get() ||
        m_inputs[0].Get() == m_inputs[2].Get() || m_inputs[1].Get() == m_inputs[2].Get()) {
        return false;
    }
    try {
        Support supports[3];
        for (int i = 0; i < 3; ++i) {
            if (!MakeSupport(m_inputs[i].Get(), m_sides[i], tolerance, supports[i])) {
                return false;
            }
        }
        BallSystem system(supports, tolerance);
        Vec4 start;
        Foot startFeet[3];
        if (!FindStartBall(system, supports, tolerance, start, startFeet)) {
            return false;
        }
        const double size = ModelSize(supports);
        std::vector<HevKrTriTangentBall> backward, forward;
        if (!TraceOneWay(system, start, startFeet, -1.0, size, tolerance, backward) ||
            !TraceOneWay(system, start, startFeet, 1.0, size, tolerance, forward)) {
            return false;
        }
        std::vector<HevKrTriTangentBall> balls(backward.rbegin(), backward.rend());
        balls.push_back(MakeBall(start, startFeet));
        balls.insert(balls.end(), forward.begin(), forward.end());
        if (balls.size() < 3 || PolylineLength(balls, 0) < tolerance || PolylineLength(balls, 1) < tolerance) {
            return false;
        }

        // Sections over the centres' chord length.
        constexpr int kForms = 6;
        const int samples = static_cast<int>(balls.size());
        std::vector<double> parameters(samples, 0.0), coordinates(samples * kForms * 3, 0.0);
        for (int i = 1; i < samples; ++i) {
            parameters[i] = parameters[i - 1] + balls[i].centre.DistanceTo(balls[i - 1].centre);
        }
        const double total = parameters.back();
        if (!(total > 0.0)) {
            return false;
        }
        for (int i = 0; i < samples; ++i) {
            parameters[i] /= total;
            if (!SectionPolygon(balls[i], coordinates.data() + i * kForms * 3)) {
                return false;
            }
        }
        parameters.back() = 1.0;
        HevKrRefPtr<KrxDiParFitting120> fitting;
        CreateDiParFitting(fitting, KrxKnotVector(4, 0.0, 1.0, 0.001), KrxKnotVector(kForms, 0.0, 1.0, 0.001), 3,
                           kForms, samples, parameters, coordinates, &m_config);
        if (!fitting) {
            return false;
        }
        const double fitTolerance = 0.25 * tolerance;
        HevKrRefPtr<KrxNurbsDiPar> surface;
        double deviation = -1.0;
        if (!fitting->FitSurface(fitTolerance, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0,
                                 m_angleTolerance, 0.1, 0.0, 1)) {
            return false;
        }
        fitting->GetResultSurface(surface, &deviation);
        if (!surface || !(deviation >= 0.0 && deviation <= tolerance)) {
            return false;
        }
        // The contact curves are the surface's borders v = start and v = end:
        // each within the tolerance of its feet.
        const double v0 = surface->GetStartV(), v1 = surface->GetEndV();
        const double u0 = surface->GetStartU(), u1 = surface->GetEndU();
        for (int i = 0; i < samples; ++i) {
            const double u = u0 + (u1 - u0) * parameters[i];
            const double a[2] = {u, v0}, b[2] = {u, v1};
            Krx3DPoint pa, pb;
            surface->EvaluatePointTo(a, pa);
            surface->EvaluatePointTo(b, pb);
            if (!(pa.DistanceTo(balls[i].feet[0]) <= tolerance) || !(pb.DistanceTo(balls[i].feet[1]) <= tolerance)) {
                return false;
            }
        }

        HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(m_inputs[0].Get());
        if (!factory) {
            return false;
        }
        HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromSurface(m_config.Get(), surface, 1);
        if (!body) {
            return false;
        }
        // The side results: the two contact curves with their starts.
        const auto side = [&](double v, HevKrRefPtr<HevKrTopObject>& curveBody, Krx3DPoint& point,
                              Krx3DVector& tangent) {
            HevKrRefPtr<KrxCurve> curve(HevKrRefPtr<KrxCurve>::Adopt(surface->GetIsoCurve(v, false)));
            if (curve) {
                curveBody = factory->CreateBodyFromCurve(m_config.Get(), curve, false);
            }
            const double uv[2] = {u0, v};
            Krx3DVector du, dv;
            surface->EvaluatePointTo(uv, point);
            surface->EvaluateFirstTo(uv, du, dv);
            tangent = du.Length() > 0.0 ? du * (1.0 / du.Length()) : du;
        };
        side(v0, m_firstSideResult, m_firstPoint, m_firstVector);
        side(v1, m_secondSideResult, m_secondPoint, m_secondVector);
        m_result = body.Get();
        m_balls = std::move(balls);
        m_status = 0;
        return true;
    } catch (const HevKrException&) {
        ClearResults();
        return false;
    }
}

void HevKrTopTriTangentFilletOperatorImpl::GetResult(HevKrRefPtr<HevKrTopObject>& out) const {
    if (m_result) {
        out = m_result;
    }
}

void HevKrTopTriTangentFilletOperatorImpl::GetSideResults(HevKrRefPtr<HevKrTopObject>* firstSide,
                                                          HevKrRefPtr<HevKrTopObject>* secondSide,
                                                          Krx3DPoint* firstPoint, Krx3DVector* firstVector,
                                                          Krx3DPoint* secondPoint, Krx3DVector* secondVector) const {
    if (firstSide != nullptr) *firstSide = m_firstSideResult;
    if (secondSide != nullptr) *secondSide = m_secondSideResult;
    if (firstPoint != nullptr) *firstPoint = m_firstPoint;
    if (firstVector != nullptr) *firstVector = m_firstVector;
    if (secondPoint != nullptr) *secondPoint = m_secondPoint;
    if (secondVector != nullptr) *secondVector = m_secondVector;
}

HevKrRefPtr<HevKrTriTangentFilletImplementation> MakeTopTriTangentFilletOperatorImpl(HevKrConfig* config) {
    return HevKrRefPtr<HevKrTriTangentFilletImplementation>::Adopt(new HevKrTopTriTangentFilletOperatorImpl(config));
}

void HevKrInstallTriTangentFilletImplementation() {
    InstallTriTangentFilletImplementationMaker(&MakeTopTriTangentFilletOperatorImpl);
}
