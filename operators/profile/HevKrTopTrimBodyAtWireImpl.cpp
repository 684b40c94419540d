#include "operators/profile/HevKrTopTrimBodyAtWireImpl.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxCurveEvaluate3.h"
#include "kernel/curves/KrxCurveSpanBounds.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/queries/KrxCurveOnSurfaceBoxes.h"
#include "kernel/queries/KrxCurvePairNearest.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/queries/KrxIntegration.h"
#include "kernel/queries/KrxProjection.h"
#include "kernel/queries/KrxSurfaceNearest.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/profile/HevKrHostCut.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/zh_curve_spans.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrONApproxConversions.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopEdgeImpl.h"
#include "topology/HevKrTopFaceImpl.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopFactoryImpl.h"
#include "topology/HevKrTopWireImpl.h"

namespace {

const double kCrossingTolerance = 0.02;
const double kCrossingDistance = 0.001;
const double kAngleTolerance = 0.00872664626;
const double kPieceParameter = 0.001;
// How near the curve's points at a split and at a knot beside it lie for the
// knot to stand for the split.
const double kOnKnot = 1e-7;
// The tolerance the edges of a trimmed face hold to.
const double kEdgeTolerance = 1e-6;
// How far from an edge a cut that grazes it lies a step on either side, at
// least: nearer, it runs along the edge.
const double kLeavesEdge = 1e-5;
const double kOffFace = 0.1;
const double kTwoPi = 6.283185307179586;
// How far apart from a bound an area bounded from the trims must lie to be
// taken without the full measure.
const double kClearly = 4.0;

using CurvePtr = HevKrRefPtr<KrxCurve>;

// A copy the trim may split and reverse on its own. A curve on a surface
// shares its parameter curve with its copies: a part cut from one copy would
// cut the others too (the face's edge that two crossings fall on, the part
// after the second crossing taken from the edge the first part shortened),
// so its parameter curve is copied as well; the surface is only read.
CurvePtr CloneCurve(const KrxCurve* curve) {
    if (curve->GetKind() == KrxCurve::kPCurve) {
        const auto* onSurface = static_cast<const KrxNurbsPCurve*>(curve);
        if (onSurface->GetParameterCurvePtr() != nullptr) {
            return HevKrRefPtr<KrxCurve>::Adopt(
                new KrxNurbsPCurve(*onSurface->GetParameterCurvePtr(), onSurface->GetSurfacePtr()));
        }
    }
    KrxCurve* copy = nullptr;
    curve->Clone(copy);
    return HevKrRefPtr<KrxCurve>::Adopt(copy);
}

Krx3DPoint CurvePoint(const KrxCurve* c, double t);

// The NURBS form that carries the curve's parameter (its own, or a curve on
// a surface's parameter curve); null for any other curve.
KrxNurbsMonoForm* ParameterForm(KrxCurve* curve) {
    if (curve == nullptr) return nullptr;
    if (curve->GetKind() == KrxCurve::kMonoForm) return static_cast<KrxNurbsMonoForm*>(curve);
    if (curve->GetKind() == KrxCurve::kPCurve) return static_cast<KrxNurbsPCurve*>(curve)->GetParameterCurvePtr();
    return nullptr;
}

// How far the parameter must be stretched so that a split at each of the
// bounds stays clear of the curve's inner knots: a knot vector takes a new
// knot within its minimal spacing of an old one for the old one, and where
// the curve runs fast in its parameter (the arc of a half cylinder over a
// parameter range of a few tenths) the piece's end would move along the
// curve far beyond the crossing it was cut at. 1 where no bound lies that
// near a knot, or where the curve's points at the bound and at the knot
// lie within a hair of each other.
double StretchClearOfKnots(const KrxCurve& curve, const KrxNurbsMonoForm& form,
                           std::initializer_list<const double*> bounds) {
    const KrxKnotVector& knots = form.GetKnotVectorConst();
    const double spacing = knots.GetMinimalSpacing();
    double stretch = 1.0;
    for (const double* t : bounds) {
        if (t == nullptr) continue;
        // The end knots too: a bound a clear length from the curve's end but
        // within the spacing of its end knot in parameter.
        for (int k = 0; k < knots.GetNumberOfKnots(); ++k) {
            const double knot = knots.GetKnot(k), apart = std::fabs(*t - knot);
            if (!(apart < 2.0 * spacing) || CurvePoint(&curve, *t).DistanceTo(CurvePoint(&curve, knot)) <= kOnKnot) {
                continue;
            }
            stretch = std::max(stretch, 4.0 * spacing / apart);
        }
    }
    return stretch;
}

// Whether t lies at the curve's start (end): within a hair of it in the
// parameter and in space. A parameter near an end may still lie a clear
// length from it on a long curve (a crossing a hundredth from a face's
// corner on an edge of twenty): that part of the curve is kept, or the loop
// would jump across it.
bool AtCurveStart(const KrxCurve* c, double t) {
    return t <= c->GetStartParameter() + kPieceParameter &&
           CurvePoint(c, t).DistanceTo(CurvePoint(c, c->GetStartParameter())) <= kCrossingDistance;
}
bool AtCurveEnd(const KrxCurve* c, double t) {
    return t >= c->GetEndParameter() - kPieceParameter &&
           CurvePoint(c, t).DistanceTo(CurvePoint(c, c->GetEndParameter())) <= kCrossingDistance;
}

// The part of the curve between a and b (either side open when not asked for).
// A bound at the curve's own end keeps that end: a curve cannot be split
// there, and a cut running along a whole curve must keep it. The part ends
// where the curve is at its bounds: near an inner knot the split is made on
// the curve with its parameter stretched, and the part's parameter is put
// back to run from a to b.
CurvePtr CurvePart(const KrxCurve* curve, const double* a, const double* b) {
    CurvePtr part = CloneCurve(curve);
    if (!part) return part;
    if (a != nullptr && AtCurveStart(part.Get(), *a)) a = nullptr;
    if (b != nullptr && AtCurveEnd(part.Get(), *b)) b = nullptr;
    KrxNurbsMonoForm* form = ParameterForm(part.Get());
    const double stretch = form != nullptr ? StretchClearOfKnots(*part, *form, {a, b}) : 1.0;
    if (stretch > 1.0) {
        const double t0 = form->GetStartParameter(), t1 = form->GetEndParameter();
        const double from = a != nullptr ? *a : t0, to = b != nullptr ? *b : t1;
        form->SetDomain(t0, t0 + (t1 - t0) * stretch);
        const double sa = t0 + (from - t0) * stretch, sb = t0 + (to - t0) * stretch;
        CurvePtr stretched = CurvePart(part.Get(), a != nullptr ? &sa : nullptr, b != nullptr ? &sb : nullptr);
        KrxNurbsMonoForm* piece = ParameterForm(stretched.Get());
        if (piece != nullptr) piece->SetDomain(from, to);
        return stretched;
    }
    if (a != nullptr) {
        KrxCurve* rest = nullptr;
        if (part->Split(*a, true, rest) == 0) {
            if (rest) rest->Release();
            return nullptr;
        }
        if (rest) rest->Release();
    }
    if (b != nullptr) {
        KrxCurve* rest = nullptr;
        if (part->Split(*b, false, rest) == 0) {
            if (rest) rest->Release();
            return nullptr;
        }
        if (rest) rest->Release();
    }
    return part;
}

const KrxCurve* CurveAt(const KrxWire& wire, int i) { return wire.GetCurves()[static_cast<std::size_t>(i)]; }

void AppendWhole(const KrxWire& wire, int i, KrxWire& out) {
    CurvePtr c = CloneCurve(CurveAt(wire, i));
    if (c) out.AddCurve(c);
}

// Appends copies of the wire from (i0, t0) to (i1, t1); false when the end
// lies before the start.
bool ExtractPiece(const KrxWire& wire, int i0, double t0, int i1, double t1, KrxWire& out) {
    if (i1 < i0 || (i0 == i1 && t0 > t1)) return false;
    if (i0 < 0 || i1 >= wire.GetCurveCount()) return false;
    if (i0 == i1) {
        CurvePtr c = CurvePart(CurveAt(wire, i0), &t0, &t1);
        if (c) out.AddCurve(c);
        return true;
    }
    const KrxCurve* first = CurveAt(wire, i0);
    if (!AtCurveEnd(first, t0)) {
        CurvePtr c = CurvePart(first, &t0, nullptr);
        if (c) out.AddCurve(c);
    }
    for (int i = i0 + 1; i < i1; ++i) AppendWhole(wire, i, out);
    const KrxCurve* last = CurveAt(wire, i1);
    if (!AtCurveStart(last, t1)) {
        CurvePtr c = CurvePart(last, nullptr, &t1);
        if (c) out.AddCurve(c);
    }
    return true;
}

// Appends copies of a closed wire from (i0, t0) to (i1, t1), round through
// the wire's own start when the end lies before the start; false as
// ExtractPiece.
bool ExtractPieceRound(const KrxWire& wire, int i0, double t0, int i1, double t1, KrxWire& out) {
    if (!(i1 < i0 || (i0 == i1 && t0 > t1))) return ExtractPiece(wire, i0, t0, i1, t1, out);
    const int last = wire.GetCurveCount() - 1;
    if (i0 < 0 || i1 < 0 || i0 > last || i1 > last) return false;
    const KrxCurve* end = CurveAt(wire, last);
    const KrxCurve* start = CurveAt(wire, 0);
    if (!(i0 == last && AtCurveEnd(end, t0)) &&
        !ExtractPiece(wire, i0, t0, last, end->GetEndParameter(), out)) {
        return false;
    }
    if (!(i1 == 0 && AtCurveStart(start, t1)) &&
        !ExtractPiece(wire, 0, start->GetStartParameter(), i1, t1, out)) {
        return false;
    }
    return true;
}

using Crossing = HevKrTrimCrossing;

bool CutOrder(const Crossing& a, const Crossing& b) {
    return a.cutCurve != b.cutCurve ? a.cutCurve < b.cutCurve : a.cutParameter < b.cutParameter;
}

Krx3DPoint CurvePoint(const KrxCurve* c, double t) {
    double p[3] = {0, 0, 0};
    c->Evaluate(t, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

// The closest pair of points of two curves near (s, t), by Gauss-Newton steps
// on the squared distance, each parameter kept in its curve's domain: the
// two-curve search stops at its own tolerance, a crossing is where the
// curves meet. s and t are moved only where the gap shrinks; the gap left.
double RefinedGap(const KrxCurve* a, double& s, const KrxCurve* b, double& t) {
    const double sa = a->GetStartParameter(), ea = a->GetEndParameter();
    const double sb = b->GetStartParameter(), eb = b->GetEndParameter();
    double pa[3], da[3], pb[3], db[3];
    auto gapAt = [&](double x, double y) {
        a->Evaluate(x, pa, da);
        b->Evaluate(y, pb, db);
        return std::sqrt((pa[0] - pb[0]) * (pa[0] - pb[0]) + (pa[1] - pb[1]) * (pa[1] - pb[1]) +
                         (pa[2] - pb[2]) * (pa[2] - pb[2]));
    };
    double gap = gapAt(s, t);
    for (int step = 0; step < 16 && gap > 1e-12; ++step) {
        const double r[3] = {pa[0] - pb[0], pa[1] - pb[1], pa[2] - pb[2]};
        // Normal equations of r(s + x, t + y) = r + x da - y db.
        const double aa = da[0] * da[0] + da[1] * da[1] + da[2] * da[2];
        const double bb = db[0] * db[0] + db[1] * db[1] + db[2] * db[2];
        const double ab = -(da[0] * db[0] + da[1] * db[1] + da[2] * db[2]);
        const double ga = -(r[0] * da[0] + r[1] * da[1] + r[2] * da[2]);
        const double gb = r[0] * db[0] + r[1] * db[1] + r[2] * db[2];
        const double det = aa * bb - ab * ab;
        if (!(std::fabs(det) > 1e-14 * std::max(1.0, aa * bb))) break;
        const double x = (ga * bb - ab * gb) / det, y = (aa * gb - ab * ga) / det;
        const double ns = std::min(ea, std::max(sa, s + x)), nt = std::min(eb, std::max(sb, t + y));
        const double next = gapAt(ns, nt);
        if (!(next < gap)) {
            gapAt(s, t);
            break;
        }
        s = ns;
        t = nt;
        gap = next;
    }
    return gap;
}

// Whether the curves pass each other at s and t: both points inner points of
// their curves (not a cut that stops short, nor one passing a corner), the
// tangents at an angle of at least a tenth of a right angle (either sense).
bool CrossesAtAnAngle(const KrxCurve* a, double s, const KrxCurve* b, double t) {
    const auto inner = [](const KrxCurve* c, double x) {
        const double lo = c->GetStartParameter(), hi = c->GetEndParameter(), margin = 1e-9 * (hi - lo);
        return x > lo + margin && x < hi - margin;
    };
    if (!inner(a, s) || !inner(b, t)) return false;
    double p[3], da[3], db[3];
    a->Evaluate(s, p, da);
    b->Evaluate(t, p, db);
    const Krx3DVector u(da[0], da[1], da[2]), v(db[0], db[1], db[2]);
    const double lu = u.Length(), lv = v.Length();
    if (!(lu > 1e-12) || !(lv > 1e-12)) return false;
    return u.Cross(v).Length() / (lu * lv) >= std::sin(0.05 * M_PI);
}

// Whether the curve's end (its start, or its end where `atEnd`) meets the
// curve b at t inside b, leaving it at a clear angle.
bool CutEndMeetsAtAnAngle(const KrxCurve* a, bool atEnd, const KrxCurve* b, double t) {
    const double lo = b->GetStartParameter(), hi = b->GetEndParameter(), margin = 1e-9 * (hi - lo);
    if (!(t > lo + margin && t < hi - margin)) return false;
    double p[3], da[3], db[3];
    a->Evaluate(atEnd ? a->GetEndParameter() : a->GetStartParameter(), p, da);
    b->Evaluate(t, p, db);
    const Krx3DVector u(da[0], da[1], da[2]), v(db[0], db[1], db[2]);
    const double lu = u.Length(), lv = v.Length();
    if (!(lu > 1e-12) || !(lv > 1e-12)) return false;
    return u.Cross(v).Length() / (lu * lv) >= std::sin(0.05 * M_PI);
}

Krx3DPoint CurveMid(const KrxCurve* c) { return CurvePoint(c, 0.5 * (c->GetStartParameter() + c->GetEndParameter())); }

// The distance from the point to the nearest curve of the wire; HUGE_VAL
// where none is measured.
double DistanceToWire(const KrxWire& wire, const Krx3DPoint& point) {
    double best = HUGE_VAL;
    for (int i = 0; i < wire.GetCurveCount(); ++i) {
        KrxCurve* c = const_cast<KrxCurve*>(CurveAt(wire, i));
        double t = c->GetStartParameter();
        const double d = PointCurveDistance(c, point, t, false, 0.0);
        if (d >= 0.0) best = std::min(best, d);
    }
    return best;
}

std::vector<KrxSpaceBox> CurveSpanBoxes(const KrxCurve* c);

// A straight curve of the cut lying along a joint of the body's faces (an
// edge shared by two of them) within `reach` over its whole length runs
// along both faces' boundaries at once: neither face can tell from it which
// side of the joint it keeps, nor where the cut enters or leaves. Each such
// curve is moved off the joint by `shift` (within the trim tolerance) across
// it, towards where the cut goes on after it (else before it), with the ends
// of its neighbours; the trim is then the one of the cut so moved. False
// where no straight curve lies so; also where one does but cannot be moved
// (neighbours that are not polynomial curves, or a neighbour along a joint
// too), `out` left empty then.
bool MovedOffJoints(const KrxWire& wire, const HevKrTopBodyImpl& body, double reach, double shift,
                    HevKrRefPtr<KrxWire>& out) {
    out.Reset();
    const int n = wire.GetCurveCount();
    if (n == 0) return false;
    const auto polynomial = [](const KrxCurve* c) {
        return c != nullptr && c->GetKind() == KrxCurve::kMonoForm &&
               !static_cast<const KrxNurbsMonoForm*>(c)->IsRational() &&
               static_cast<const KrxNurbsMonoForm*>(c)->GetDimension() == 3 &&
               static_cast<const KrxNurbsMonoForm*>(c)->GetNumberOfControlPoints() >= 2;
    };
    // The joints (edges of two faces), each with one of its faces, found
    // once: the curves are asked of them at several points each, and a
    // search of every edge at each point grew with the square of a chain
    // of many faces.
    std::vector<std::pair<HevKrRefPtr<HevKrTopEdgeImpl>, HevKrRefPtr<HevKrTopFaceImpl>>> joints;
    {
        HevKrTopBodyImpl::EdgeList edges;
        body.GetEdgesWithSenses(edges);
        for (const auto& e : edges) {
            if (!e) continue;
            std::vector<HevKrRefPtr<HevKrTopFaceImpl>> sides;
            e->GetFacesWithSenses(0, sides);
            if (sides.size() >= 2 && sides[0] && sides[1] && sides[0].Get() != sides[1].Get()) {
                joints.emplace_back(e, sides[0]);
            }
        }
    }
    if (joints.empty()) return false;
    // The joint within reach of the point; one of its faces.
    const auto jointFace = [&](const Krx3DPoint& p) -> HevKrRefPtr<HevKrTopFaceImpl> {
        for (const auto& [edge, face] : joints) {
            if (edge->ClosestPointWithin(p, reach) >= 0.0) return face;
        }
        return HevKrRefPtr<HevKrTopFaceImpl>();
    };
    std::vector<Krx3DVector> moves(std::size_t(n), Krx3DVector(0, 0, 0));
    bool any = false;
    for (int i = 0; i < n; ++i) {
        const KrxCurve* c = CurveAt(wire, i);
        if (c == nullptr) continue;
        const double t0 = c->GetStartParameter(), t1 = c->GetEndParameter();
        const Krx3DPoint a = CurvePoint(c, t0), b = CurvePoint(c, t1);
        const double length = a.DistanceTo(b);
        // Only a straight curve (its control points on its chord) is moved,
        // whole; the others are left as they are, unmeasured.
        if (!(length > 4.0 * reach) || !polynomial(c)) continue;
        const KrxNurbsMonoForm* form = static_cast<const KrxNurbsMonoForm*>(c);
        const Krx3DVector chord = (b - a) * (1.0 / length);
        bool straight = true;
        for (int j = 0; j < form->GetNumberOfControlPoints() && straight; ++j) {
            Krx3DPoint q;
            form->GetControlPoint(0, j, q);
            const Krx3DVector aq = q - a;
            straight = !((aq - chord * aq.Dot(chord)).Length() > 1e-9 * (1.0 + length));
        }
        if (!straight) continue;
        // The middle first: a curve that crosses a joint (most do, ending
        // on it) is told at once, not after the end that lies on it.
        const HevKrRefPtr<HevKrTopFaceImpl> face = jointFace(CurvePoint(c, 0.5 * (t0 + t1)));
        bool along = bool(face);
        for (int k = 0; k <= 8 && along; ++k) {
            if (k != 4) along = bool(jointFace(CurvePoint(c, t0 + (t1 - t0) * k / 8.0)));
        }
        if (!along) continue;
        Krx3DPoint foot = CurvePoint(c, 0.5 * (t0 + t1));
        Krx3DVector du, dv;
        if (!(face->ClosestPointWithDerivatives(foot, du, dv) >= 0.0)) return false;
        Krx3DVector across = du.Cross(dv).Cross(chord);
        if (!(across.Length() > 0.0)) return false;
        across = across * (1.0 / across.Length());
        // Towards where the cut goes on.
        const bool closed = wire.IsClosed();
        const KrxCurve* next = i + 1 < n ? CurveAt(wire, i + 1) : closed ? CurveAt(wire, 0) : nullptr;
        const KrxCurve* prev = i > 0 ? CurveAt(wire, i - 1) : closed ? CurveAt(wire, n - 1) : nullptr;
        double side = next != nullptr ? (CurvePoint(next, next->GetEndParameter()) - b).Dot(across) : 0.0;
        if (!(std::fabs(side) > reach) && prev != nullptr) {
            side = (CurvePoint(prev, prev->GetStartParameter()) - a).Dot(across);
        }
        moves[std::size_t(i)] = across * (side < 0.0 ? -shift : shift);
        any = true;
    }
    if (!any) return false;
    HevKrRefPtr<KrxWire> moved;
    wire.Clone(moved);
    if (!moved || moved->GetCurveCount() != n) return false;
    for (int i = 0; i < n; ++i) {
        const Krx3DVector& m = moves[std::size_t(i)];
        if (!(m.Length() > 0.0)) continue;
        const int before = i > 0 ? i - 1 : wire.IsClosed() ? n - 1 : -1;
        const int after = i + 1 < n ? i + 1 : wire.IsClosed() ? 0 : -1;
        for (const int k : {before, after}) {
            if (k < 0 || k == i) continue;
            if (moves[std::size_t(k)].Length() > 0.0 || !polynomial(CurveAt(wire, k))) return false;
        }
        const auto shiftPoint = [&](int k, int j) {
            KrxNurbsMonoForm* form = static_cast<KrxNurbsMonoForm*>(moved->GetCurves()[std::size_t(k)]);
            Krx3DPoint q;
            form->GetControlPoint(0, j, q);
            form->SetControlPoint(0, j, q + m);
        };
        const KrxNurbsMonoForm* own = static_cast<const KrxNurbsMonoForm*>(CurveAt(wire, i));
        for (int j = 0; j < own->GetNumberOfControlPoints(); ++j) shiftPoint(i, j);
        if (before >= 0 && before != i) {
            shiftPoint(before, static_cast<const KrxNurbsMonoForm*>(CurveAt(wire, before))->GetNumberOfControlPoints() - 1);
        }
        if (after >= 0 && after != i) shiftPoint(after, 0);
    }
    out = moved;
    return true;
}

// Whether every curve of the wire stays farther than `clear` from every
// edge of the face's outer loop (the global nearest pair of each curve and
// each edge's space curve), and the ends of an open wire farther than
// `endClear`; false where a pair cannot be measured.
bool WireClearOfFaceLoop(const KrxWire& wire, HevKrTopFaceImpl& face, double clear, double endClear) {
    std::vector<HevKrRefPtr<HevKrTopEdgeImpl>> edges;
    face.GetOuterLoopEdges(edges);
    if (edges.empty() || wire.GetCurveCount() == 0) return false;
    const bool open = !wire.IsClosed();
    const KrxCurve* first = CurveAt(wire, 0);
    const KrxCurve* last = CurveAt(wire, wire.GetCurveCount() - 1);
    for (const auto& edge : edges) {
        HevKrRefPtr<KrxCurve> curve;
        if (!edge || !edge->GetKernelCurveWithOptions(curve, nullptr, nullptr, true, false, 1e-6) || !curve) {
            return false;
        }
        if (open && endClear > clear) {
            for (const Krx3DPoint& end : {CurvePoint(first, first->GetStartParameter()),
                                          CurvePoint(last, last->GetEndParameter())}) {
                double t = curve->GetStartParameter();
                const double d = PointCurveDistance(curve.Get(), end, t, false, 0.0);
                if (!(d > endClear)) return false;
            }
        }
        for (int i = 0; i < wire.GetCurveCount(); ++i) {
            const KrxCurve* c = CurveAt(wire, i);
            if (c == nullptr) return false;
            const KrxCurvePairNearestAnswer nearest =
                FindCurvePairNearest(*c, c->GetStartParameter(), c->GetEndParameter(), *curve,
                                     curve->GetStartParameter(), curve->GetEndParameter());
            if (!nearest.found || nearest.exhausted || !(nearest.distanceSq > clear * clear)) return false;
        }
    }
    return true;
}

// Whether the point lies within `reach` of a curve of the wire: the answer of
// DistanceToWire(wire, point) <= reach. A curve lies in its span boxes
// (`boxes`, one list per curve; an empty list bounds nothing), so one whose
// boxes all lie farther than the reach (and a hair for rounding) cannot come
// that near: its foot, a point of the curve, lies no nearer than its boxes.
bool WireComesWithin(const KrxWire& wire, const std::vector<std::vector<KrxSpaceBox>>& boxes, const Krx3DPoint& point,
                     double reach) {
    for (int i = 0; i < wire.GetCurveCount(); ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (k < boxes.size() && !boxes[k].empty()) {
            bool near = false;
            for (const KrxSpaceBox& box : boxes[k]) {
                double squared = 0.0, scale = 0.0;
                for (int c = 0; c < 3; ++c) {
                    const double out = std::max(box[std::size_t(c)] - point[c], point[c] - box[std::size_t(c + 3)]);
                    if (out > 0.0) squared += out * out;
                    scale = std::max(scale, std::max(std::fabs(box[std::size_t(c)]), std::fabs(box[std::size_t(c + 3)])));
                }
                const double within = reach + 1e-9 * (reach + scale + 1.0);
                if (!(squared > within * within)) {
                    near = true;
                    break;
                }
            }
            if (!near) continue;
        }
        KrxCurve* c = const_cast<KrxCurve*>(CurveAt(wire, i));
        double t = c->GetStartParameter();
        const double d = PointCurveDistance(c, point, t, false, 0.0);
        if (d >= 0.0 && d <= reach) return true;
    }
    return false;
}

// The point of the cut `delta` along it (either way, as signed) from t on
// its curve i, running on into the neighbouring curves; lengths are taken
// from the curves' speeds, which is close enough for a step of a fraction
// of a millimetre. An open cut's end is as far as it goes.
Krx3DPoint PointAlongCut(const KrxWire& cut, int i, double t, double delta) {
    const int n = cut.GetCurveCount();
    for (int guard = 0; guard <= n; ++guard) {
        const KrxCurve* c = CurveAt(cut, i);
        double p[3], d[3];
        c->Evaluate(t, p, d);
        const double speed = Krx3DVector(d[0], d[1], d[2]).Length();
        if (!(speed > 1e-12)) break;
        const double s = t + delta / speed;
        if (s > c->GetEndParameter()) {
            if (i + 1 >= n && !cut.IsClosed()) return CurvePoint(c, c->GetEndParameter());
            delta -= (c->GetEndParameter() - t) * speed;
            i = (i + 1) % n;
            t = CurveAt(cut, i)->GetStartParameter();
            continue;
        }
        if (s < c->GetStartParameter()) {
            if (i == 0 && !cut.IsClosed()) return CurvePoint(c, c->GetStartParameter());
            delta += (t - c->GetStartParameter()) * speed;
            i = (i + n - 1) % n;
            t = CurveAt(cut, i)->GetEndParameter();
            continue;
        }
        return CurvePoint(c, s);
    }
    return CurvePoint(CurveAt(cut, i), t);
}

// A closed cutting wire is opened away from the face: at the first curve
// lying wholly farther than 0.1 from it; then the curves before the first
// and after the last curve near the face are dropped. `keptFrom` and
// `keptCount` tell which of the wire's curves are left: its curves keptFrom,
// keptFrom + 1, ... (round the closed wire), in that order.
// `whole`, when given, measures the curves of the wire as it comes (the
// closed wire this one is a copy of): a curve whose control points' box
// lies farther than kOffFace from the face's box is far at every point
// without one being taken.
void OpenAwayFromFace(KrxWire& wire, HevKrTopFaceImpl* face, int& keptFrom, int& keptCount,
                      HevKrTrimCutMeasures* whole) {
    keptFrom = 0;
    keptCount = wire.GetCurveCount();
    // A curve whose ends and middle lie far from the face may still come
    // near it between them (a contact touching a panel beyond a line a
    // quarter of its length from its end): it is far only where a point
    // every sixteenth of its parameter is.
    //
    // Every foot lies on the face's surface, inside its control points' box:
    // a point farther than kOffFace from the box is far without a search
    // (a ring cut past the many faces of a floor lies mostly beside them).
    double lo[3] = {0.0, 0.0, 0.0}, hi[3] = {0.0, 0.0, 0.0};
    const ON_BrepFace* host = face->GetFace().Get();
    const ON_Surface* hostSurface = host != nullptr ? host->SurfaceOf() : nullptr;
    const bool boxed = hostSurface != nullptr && hostSurface->GetBBox(lo, hi, false);
    auto beyondBox = [&](const Krx3DPoint& p) {
        if (!boxed) return false;
        double squared = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double out = std::max(lo[k] - p[k], p[k] - hi[k]);
            if (out > 0.0) squared += out * out;
        }
        return squared > (kOffFace + 1e-9) * (kOffFace + 1e-9);
    };
    // The box of the curve at `index` of the wire as it came lies beyond
    // the face's box by more than kOffFace: so does every point of it.
    auto boxBeyond = [&](int index) {
        KrxSpaceBox box;
        if (!boxed || whole == nullptr || !whole->ControlBox(index, box)) return false;
        double squared = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double out = std::max(lo[k] - box[std::size_t(k + 3)], box[std::size_t(k)] - hi[k]);
            if (out > 0.0) squared += out * out;
        }
        return squared > (kOffFace + 1e-9) * (kOffFace + 1e-9);
    };
    auto far = [&](const KrxCurve* c, bool all, int index) {
        if (boxBeyond(index)) return true;
        const double t0 = c->GetStartParameter(), t1 = c->GetEndParameter();
        const auto isFar = [&](const Krx3DPoint& p) {
            if (beyondBox(p)) return true;
            const double d = face->ClosestPoint(p);
            return all ? d > kOffFace : !(d >= 0.0 && d < kOffFace);
        };
        for (const double t : {t0, 0.5 * (t0 + t1), t1}) {
            if (!isFar(CurvePoint(c, t))) return false;
        }
        for (int k = 1; k < 16; ++k) {
            if (k == 8) continue;
            if (!isFar(CurvePoint(c, t0 + (t1 - t0) * k / 16.0))) return false;
        }
        return true;
    };
    const int n = wire.GetCurveCount();
    for (int i = 0; i < n; ++i) {
        if (!far(CurveAt(wire, i), true, i)) continue;
        wire.RemoveCurve(i);
        // Opened at curve i: the wire runs from curve i + 1 round to i - 1.
        keptFrom = (i + 1) % n;
        keptCount = n - 1;
        int first = -1, last = -1;
        for (int k = 0; k < wire.GetCurveCount(); ++k) {
            if (!far(CurveAt(wire, k), false, (keptFrom + k) % n)) {
                if (first < 0) first = k;
                last = k;
            }
        }
        if (first < 0) return;
        if (last + 1 <= wire.GetCurveCount() - 1) wire.RemoveCurves(last + 1, wire.GetCurveCount() - 1);
        if (first > 0) wire.RemoveCurves(0, first - 1);
        keptFrom = (keptFrom + first) % n;
        keptCount = last - first + 1;
        return;
    }
}

// The test point of the cutting wire's piece from (ia, sa) to (ib, sb).
bool PieceTestPoint(const KrxWire& wire, int ia, double sa, int ib, double sb, Krx3DPoint& out) {
    if (ib - ia >= 2) {
        out = CurveMid(CurveAt(wire, (ia + ib) / 2));
        return true;
    }
    if (ib - ia == 1) {
        const KrxCurve* a = CurveAt(wire, ia);
        const KrxCurve* b = CurveAt(wire, ib);
        const bool aKeeps = !AtCurveEnd(a, sa);
        const bool bKeeps = !AtCurveStart(b, sb);
        if (aKeeps && bKeeps) {
            out = CurvePoint(a, a->GetEndParameter());
        } else if (aKeeps) {
            out = CurvePoint(a, 0.5 * (sa + a->GetEndParameter()));
        } else if (bKeeps) {
            out = CurvePoint(b, 0.5 * (b->GetStartParameter() + sb));
        } else {
            return false;
        }
        return true;
    }
    if (ia == ib) {
        out = CurvePoint(CurveAt(wire, ia), 0.5 * (sa + sb));
        return true;
    }
    return false;
}

double LineAngle(const Krx3DVector& a, const Krx3DVector& b) {
    const double la = a.Length(), lb = b.Length();
    if (!(la > 0.0) || !(lb > 0.0)) return kTwoPi;
    double c = std::fabs(a.Dot(b)) / (la * lb);
    c = std::min(1.0, c);
    return std::acos(c);
}

double MaxCurvature(const KrxNurbsMonoForm& c) {
    const double s = c.GetStartParameter(), e = c.GetEndParameter();
    double k = 0.0;
    for (double t : {s, e, 0.5 * (s + e)}) {
        double p[3], d1[3], d2[3];
        c.Evaluate(t, p, d1, d2);
        const Krx3DVector a(d1[0], d1[1], d1[2]), b(d2[0], d2[1], d2[2]);
        const double speed = a.Length();
        if (speed > 0.0) k = std::max(k, a.Cross(b).Length() / (speed * speed * speed));
    }
    return k;
}

// The loop curve in the surface's parameters. A 3-D curve that ends on the
// surface's edge within the crossing distance (a fillet's contact crossing
// its support) projects a hair outside the domain there (9e-5 of the
// parameter on a bicubic support), and a face with such a trim is no valid
// brep: the host join refuses it. An overshoot below kDomainSnap of the
// domain's width is pulled back onto the domain's side (control points
// moved into the box keep the curve in it); a larger one, or a failed
// projection, leaves the curve as it is.
const double kDomainSnap = 1e-4;

// The control point j of a curve in surface parameters as stored (weighted
// when rational) and its weight; false when it is no point of the
// parameter plane with a positive weight.
bool ParameterPoint(const KrxNurbsMonoForm& uv, int j, bool rational, std::vector<double>& v, double& w) {
    uv.GetControlPoint(0, j, v);
    if (v.size() < (rational ? 3u : 2u)) return false;
    w = rational ? v[2] : 1.0;
    return w > 0.0;
}

// The normal projection of a 3-D curve onto a flat bilinear surface (a plane
// of order 2 x 2 whose four control points make a parallelogram, not
// rational) in the surface's parameters, exactly: there the surface is an
// affine map of its parameters, the foot of a point is a linear function of
// the point, and the image of the curve is the curve whose control points are
// the feet of the source's (its weights kept), on the same knots. Null for
// any other surface or curve, where the projection fits the image instead.
HevKrRefPtr<KrxNurbsMonoForm> FlatParameters(const KrxNurbsDiPar& surface, const KrxNurbsMonoForm& curve) {
    HevKrRefPtr<KrxNurbsMonoForm> none;
    if (surface.IsRational() || surface.GetDimension() != 3 || surface.GetOrderU() != 2 || surface.GetOrderV() != 2 ||
        surface.GetNumberOfControlPointsU() != 2 || surface.GetNumberOfControlPointsV() != 2 ||
        curve.GetDimension() != 3 || curve.GetNumberOfForms() != 1 || curve.GetNumberOfControlPoints() < 1) {
        return none;
    }
    Krx3DPoint c00, c10, c01, c11;
    surface.GetControlPoint(0, 0, c00);
    surface.GetControlPoint(1, 0, c10);
    surface.GetControlPoint(0, 1, c01);
    surface.GetControlPoint(1, 1, c11);
    const Krx3DVector a = c10 - c00, b = c01 - c00, twist = (c11 - c10) - b;
    const double size = a.Length() + b.Length();
    // A twist of rounding size only: the surface is flat to far below any
    // tolerance the trim works to.
    if (!(size > 0.0) || !(twist.Length() <= 1e-13 * (size + Krx3DVector(c00[0], c00[1], c00[2]).Length()))) return none;
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface.GetDomain(u0, u1, v0, v1);
    const double aa = a.Dot(a), ab = a.Dot(b), bb = b.Dot(b), det = aa * bb - ab * ab;
    if (!(det > 1e-24 * aa * bb) || !(u1 > u0) || !(v1 > v0)) return none;
    const bool rational = curve.IsRational();
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(curve.GetNumberOfControlPoints() * (rational ? 3 : 2)));
    std::vector<double> q;
    for (int j = 0; j < curve.GetNumberOfControlPoints(); ++j) {
        curve.GetControlPoint(0, j, q);
        if (q.size() < (rational ? 4u : 3u)) return none;
        const double w = rational ? q[3] : 1.0;
        if (!(w > 0.0)) return none;
        const Krx3DVector d(q[0] / w - c00[0], q[1] / w - c00[1], q[2] / w - c00[2]);
        const double da = d.Dot(a), db = d.Dot(b);
        const double s = (bb * da - ab * db) / det, t = (aa * db - ab * da) / det;
        const double u = u0 + s * (u1 - u0), v = v0 + t * (v1 - v0);
        if (!std::isfinite(u) || !std::isfinite(v)) return none;
        values.push_back(u * w);
        values.push_back(v * w);
        if (rational) values.push_back(w);
    }
    return HevKrRefPtr<KrxNurbsMonoForm>::Adopt(
        new KrxNurbsMonoForm(values, curve.GetKnotVectorConst(), rational ? 3 : 2, 1, rational));
}

// The curve's image in the surface's parameters (fitted at the curve's own
// parameters) with every control point pulled onto the domain's box, on the
// surface: the box holds the curve then. Kept only where the pulled image
// lies within `within` of the curve at eight samples a control point (at
// the curve's own parameters, which the image is fitted at); else the curve
// as it is.
CurvePtr PulledOntoDomain(KrxNurbsDiPar& surface, const CurvePtr& curve, const KrxNurbsMonoForm& image,
                          double within) {
    double lo[2], hi[2];
    surface.GetDomain(lo[0], hi[0], lo[1], hi[1]);
    auto uv = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(image));
    const bool rational = uv->IsRational();
    for (int j = 0; j < uv->GetNumberOfControlPoints(); ++j) {
        std::vector<double> v;
        double w = 1.0;
        if (!ParameterPoint(*uv, j, rational, v, w)) return curve;
        for (std::size_t k = 0; k < 2; ++k) v[k] = std::clamp(v[k] / w, lo[k], hi[k]) * w;
        uv->SetControlPoint(0, j, v);
    }
    const int samples = 8 * uv->GetNumberOfControlPoints();
    const double t0 = uv->GetStartParameter(), t1 = uv->GetEndParameter();
    for (int j = 0; j <= samples; ++j) {
        const double t = t0 + (t1 - t0) * j / samples;
        double q[4] = {0.0, 0.0, 0.0, 0.0}, p[3] = {0.0, 0.0, 0.0};
        uv->Evaluate(t, q);
        curve->Evaluate(t, p);
        Krx3DPoint on;
        surface.EvaluatePointTo(q, on);
        if (!(on.DistanceTo(Krx3DPoint(p[0], p[1], p[2])) <= within)) return curve;
    }
    return CurvePtr(HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsPCurve(*uv, &surface)));
}

// On a surface closed in the direction `closed` (0 u, 1 v; -1 none) a curve
// traced across the seam comes out a period beside the domain: it is moved
// back by the period first. With `flat`, a curve on a plane takes its exact
// image (FlatParameters) instead of the projection's fit: for a closed cut
// inside the face, a ring on a floor, whose image bounds a piece of its own.
// (Cuts across a face's boundary keep the fit: the pieces they leave meet
// other faces' cuts, and the three-edge corner built against such pieces was
// seen to bend more at its seams with the exact images.)
//
// With `pullWithin` above 0, a curve whose image runs out of the domain
// past a side (a cut ending at a corner of a fitted strip, arriving there
// from a hair past the strip's end) has its control points pulled onto the
// domain instead, where the image so pulled stays within that distance of
// the 3-D curve (PulledOntoDomain); else it is left as it is.
CurvePtr OnSurfaceParameters(KrxNurbsDiPar* surface, const CurvePtr& curve, int closed = -1, bool flat = false,
                             double pullWithin = 0.0) {
    if (!curve || curve->GetKind() != KrxCurve::kMonoForm) return curve;
    HevKrRefPtr<KrxNurbsMonoForm> uv;
    if (flat) uv = FlatParameters(*surface, *static_cast<const KrxNurbsMonoForm*>(curve.Get()));
    if (!uv) {
        HevKrRefPtr<KrxProjection> projection =
            HevKrRefPtr<KrxProjection>::Adopt(new KrxProjection(surface, curve.Get(), true));
        projection->SetModes(true, true, false);
        // A ring's image across a closed face (a parallel round a post or a
        // sphere) bends in the parameters as the face's rational form does
        // and takes several rounds of the projection's refinement: those
        // rounds fit from the knots the round before ended with. Other
        // curves keep the projection's own rounds.
        projection->SetRefitFromLastKnots(closed == 0 || closed == 1);
        if (!projection->Compute()) return curve;
        uv = projection->GetResult();
    }
    if (!uv || uv->GetDimension() != 2) return curve;
    double lo[2], hi[2];
    surface->GetDomain(lo[0], hi[0], lo[1], hi[1]);
    const bool rational = uv->IsRational();
    if (closed == 0 || closed == 1) {
        const std::size_t k = static_cast<std::size_t>(closed);
        const double period = hi[k] - lo[k], snap = kDomainSnap * period;
        double least = HUGE_VAL, most = -HUGE_VAL;
        for (int j = 0; j < uv->GetNumberOfControlPoints(); ++j) {
            std::vector<double> v;
            double w = 1.0;
            if (!ParameterPoint(*uv, j, rational, v, w)) return curve;
            least = std::min(least, v[k] / w);
            most = std::max(most, v[k] / w);
        }
        double shift = 0.0;
        if (least < lo[k] - snap && most + period <= hi[k] + snap) shift = period;
        if (most > hi[k] + snap && least - period >= lo[k] - snap) shift = -period;
        for (int j = 0; shift != 0.0 && j < uv->GetNumberOfControlPoints(); ++j) {
            std::vector<double> v;
            uv->GetControlPoint(0, j, v);
            const double w = rational ? v[2] : 1.0;
            v[k] += shift * w;
            uv->SetControlPoint(0, j, v);
        }
    }
    bool overshoots = false;
    for (int j = 0; j < uv->GetNumberOfControlPoints(); ++j) {
        std::vector<double> v;
        double w = 1.0;
        if (!ParameterPoint(*uv, j, rational, v, w)) return curve;
        bool moved = false;
        for (int k = 0; k < 2; ++k) {
            const double x = v[static_cast<std::size_t>(k)] / w;
            const double snap = kDomainSnap * (hi[k] - lo[k]);
            double y = x;
            if (x < lo[k]) y = lo[k];
            if (x > hi[k]) y = hi[k];
            if (y == x) continue;
            if (!(std::fabs(y - x) <= snap)) {
                overshoots = true;
                continue;
            }
            v[static_cast<std::size_t>(k)] = y * w;
            moved = true;
        }
        if (moved) uv->SetControlPoint(0, j, v);
    }
    // A control point farther out, where the curve itself keeps inside the
    // domain (a closed cut running a hair inside the face's edge, its
    // control polygon bulging over it), leaves the curve as it is: only a
    // curve that runs out of the domain is no trim of the face. One that
    // reaches the domain's side (a cut ending on the face's edge) is left
    // to the host's cut, as before.
    if (overshoots) {
        const int samples = 8 * uv->GetNumberOfControlPoints();
        const double t0 = uv->GetStartParameter(), t1 = uv->GetEndParameter();
        for (int j = 0; j <= samples; ++j) {
            double q[4] = {0.0, 0.0, 0.0, 0.0};
            uv->Evaluate(t0 + (t1 - t0) * j / samples, q);
            for (int k = 0; k < 2; ++k) {
                if (q[k] > lo[k] && q[k] < hi[k]) continue;
                return pullWithin > 0.0 ? PulledOntoDomain(*surface, curve, *uv, pullWithin) : curve;
            }
        }
    }
    return CurvePtr(HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsPCurve(*uv, surface)));
}

// The cut's curves that may come near the face, as a wire of their own with
// the index of each in the cut; null when every curve is to be searched. A
// NURBS curve lies in the box of its control points and the face in the box
// of its surface's: a curve whose box stays farther than the crossing
// tolerance from the face's can neither cross nor touch its boundary. On a
// body of many faces a long cut runs past most of them.
HevKrRefPtr<KrxWire> CurvesNearFace(const KrxWire& cut, const ON_BrepFace* face, std::vector<int>& index,
                                    HevKrTrimCutMeasures& measures) {
    index.clear();
    const int n = cut.GetCurveCount();
    const ON_Surface* s = face != nullptr ? face->SurfaceOf() : nullptr;
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    if (n < 8 || s == nullptr || s->Dimension() != 3 || s->HasNurbForm() <= 0 || !s->GetBBox(lo, hi)) return nullptr;
    const double margin = 2.0 * kCrossingTolerance;
    auto near = HevKrMakeRef<KrxWire>();
    for (int i = 0; i < n; ++i) {
        const KrxCurve* c = CurveAt(cut, i);
        bool keep = true;
        KrxSpaceBox box;
        if (measures.ControlBox(i, box)) {
            for (int k = 0; k < 3 && keep; ++k) {
                if (box[std::size_t(k)] > hi[k] + margin || box[std::size_t(k + 3)] < lo[k] - margin) keep = false;
            }
        }
        if (!keep) continue;
        near->AddCurve(CloneCurve(c));
        index.push_back(i);
    }
    if (static_cast<int>(index.size()) == n) return nullptr;
    return near;
}

// Whether the cut runs through the face: a point of one of its curves (7
// inner points each) lies on the face within the tolerance and farther than
// the tolerance from the face's boundary. A cut along the face's edge or past
// it does not; one that enters the face does, even where it stops inside.
// Curves whose control boxes stay clear of the face's surface box are passed
// over.
bool CutRunsThroughFace(const KrxWire& cut, HevKrTopFaceImpl* face, double tolerance) {
    if (face == nullptr) return false;
    const ON_BrepFace* hostFace = face->GetFace().Get();
    const ON_Surface* s = hostFace != nullptr ? hostFace->SurfaceOf() : nullptr;
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    const bool boxed = s != nullptr && s->Dimension() == 3 && s->GetBBox(lo, hi);
    for (int i = 0; i < cut.GetCurveCount(); ++i) {
        const KrxCurve* c = CurveAt(cut, i);
        if (c == nullptr) continue;
        if (boxed && c->GetKind() == KrxCurve::kMonoForm) {
            const KrxNurbsMonoForm* form = static_cast<const KrxNurbsMonoForm*>(c);
            const bool rational = form->IsRational();
            bool clear = form->GetDimension() == 3 && form->GetNumberOfControlPoints() > 0;
            double cmin[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, cmax[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
            for (int j = 0; clear && j < form->GetNumberOfControlPoints(); ++j) {
                std::vector<double> v;
                form->GetControlPoint(0, j, v);
                const double w = rational && v.size() > 3 ? v[3] : 1.0;
                if (v.size() < 3 || !(w > 0.0)) {
                    clear = false;
                    break;
                }
                for (int k = 0; k < 3; ++k) {
                    cmin[k] = std::min(cmin[k], v[std::size_t(k)] / w);
                    cmax[k] = std::max(cmax[k], v[std::size_t(k)] / w);
                }
            }
            bool apart = false;
            for (int k = 0; clear && k < 3; ++k) {
                apart = apart || cmin[k] > hi[k] + tolerance || cmax[k] < lo[k] - tolerance;
            }
            if (clear && apart) continue;
        }
        const double t0 = c->GetStartParameter(), t1 = c->GetEndParameter();
        for (int k = 1; k < 8; ++k) {
            const Krx3DPoint p = CurvePoint(c, t0 + (t1 - t0) * k / 8.0);
            const double d = face->ClosestPoint(p);
            if (!(d >= 0.0 && d <= tolerance)) continue;
            HevKrRefPtr<HevKrTopEdgeImpl> edge;
            const double fromBoundary = face->ClosestEdge(p, edge);
            if (fromBoundary > tolerance) return true;
        }
    }
    return false;
}

// Whether the whole cut lies on the face's boundary: every one of its curves,
// sampled densely (ends included), within the tolerance of the face's edges.
// Such a cut adds no edge to the face; the host cut, given the face alone,
// finds nothing to cut either. The samples of a curve are taken coarse to fine
// (its middle first): a cut that leaves the boundary is told at once.
bool CutLiesOnBoundary(const KrxWire& cut, HevKrTopFaceImpl* face, double tolerance) {
    if (face == nullptr || cut.GetCurveCount() == 0) return false;
    constexpr int kSamples = 32;
    for (int i = 0; i < cut.GetCurveCount(); ++i) {
        const KrxCurve* c = CurveAt(cut, i);
        if (c == nullptr) return false;
        const double t0 = c->GetStartParameter(), t1 = c->GetEndParameter();
        for (int step = kSamples; step >= 1; step /= 2) {
            for (int k = 0; k <= kSamples; k += step) {
                if (step < kSamples && k % (2 * step) == 0) continue;
                HevKrRefPtr<HevKrTopEdgeImpl> edge;
                const double d = face->ClosestEdge(CurvePoint(c, t0 + (t1 - t0) * k / kSamples), edge);
                if (!(d >= 0.0 && d <= tolerance)) return false;
            }
        }
    }
    return true;
}

// ---- holes and closed cuts, in the face's parameter plane

// Samples per trim of a hole and per curve of a cut.
const int kLoopSamples = 32;

// A hole of the face: its loop index and samples in the surface's parameters
// and in space.
struct HoleSamples {
    int loop = -1;
    std::vector<ON_2dPoint> uv;
    std::vector<Krx3DPoint> xyz;
};

// The face's holes sampled along their trims; false when a loop is of a kind
// the face-level trim does not take over (curves or points on the surface).
bool SampleHoles(const ON_BrepFace& face, std::vector<HoleSamples>& holes) {
    holes.clear();
    const ON_Surface* s = face.SurfaceOf();
    const ON_BrepLoop* outer = face.OuterLoop();
    if (s == nullptr || outer == nullptr) return false;
    for (int li = 0; li < face.LoopCount(); ++li) {
        const ON_BrepLoop* loop = face.Loop(li);
        if (loop == nullptr) return false;
        if (loop == outer) continue;
        if (loop->m_type != ON_BrepLoop::inner) return false;
        HoleSamples hole;
        hole.loop = li;
        for (int k = 0; k < loop->TrimCount(); ++k) {
            const ON_BrepTrim* trim = loop->Trim(k);
            if (trim == nullptr) return false;
            const ON_Interval d = trim->Domain();
            for (int j = 0; j < kLoopSamples; ++j) {
                const ON_3dPoint uv = trim->PointAt(d.ParameterAt(double(j) / kLoopSamples));
                const ON_3dPoint p = s->PointAt(uv.x, uv.y);
                if (!uv.IsValid() || !p.IsValid()) return false;
                hole.uv.emplace_back(uv.x, uv.y);
                hole.xyz.emplace_back(p.x, p.y, p.z);
            }
        }
        if (hole.uv.empty()) return false;
        holes.push_back(std::move(hole));
    }
    return true;
}

// The loop of curves on the surface as a closed polygon in its parameters,
// with the 3-D points beside; false when a curve is not on the surface.
bool SampleParameterLoop(const KrxWire& loop, std::vector<ON_2dPoint>& uv, std::vector<Krx3DPoint>* xyz) {
    uv.clear();
    if (xyz != nullptr) xyz->clear();
    for (int i = 0; i < loop.GetCurveCount(); ++i) {
        const KrxCurve* c = CurveAt(loop, i);
        if (c == nullptr || c->GetKind() != KrxCurve::kPCurve) return false;
        const KrxNurbsPCurve* pc = static_cast<const KrxNurbsPCurve*>(c);
        const double t0 = c->GetStartParameter(), t1 = c->GetEndParameter();
        for (int j = 0; j < kLoopSamples; ++j) {
            const double t = t0 + (t1 - t0) * j / kLoopSamples;
            double q[2] = {0.0, 0.0};
            pc->EvaluateParameterCurve(t, false, q);
            if (!std::isfinite(q[0]) || !std::isfinite(q[1])) return false;
            uv.emplace_back(q[0], q[1]);
            if (xyz != nullptr) xyz->push_back(CurvePoint(c, t));
        }
    }
    return uv.size() >= 3;
}

double SignedArea(const std::vector<ON_2dPoint>& polygon) {
    double a = 0.0;
    for (std::size_t i = 0, n = polygon.size(); i < n; ++i) {
        const ON_2dPoint& p = polygon[i];
        const ON_2dPoint& q = polygon[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return 0.5 * a;
}

bool InsidePolygon(const std::vector<ON_2dPoint>& polygon, const ON_2dPoint& p) {
    bool inside = false;
    for (std::size_t i = 0, n = polygon.size(), j = n - 1; i < n; j = i++) {
        const ON_2dPoint& a = polygon[i];
        const ON_2dPoint& b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

double SegmentDistance(const Krx3DPoint& p, const Krx3DPoint& a, const Krx3DPoint& b) {
    const Krx3DVector ab = b - a, ap = p - a;
    const double l2 = ab.Dot(ab);
    const double s = l2 > 0.0 ? std::min(1.0, std::max(0.0, ap.Dot(ab) / l2)) : 0.0;
    return p.DistanceTo(a + ab * s);
}

// Which holes lie inside the piece's outer loop (its parameter polygon).
// False when a hole lies partly inside and partly outside (the cut crosses
// it) or comes within `gap` of the cut: the face-level trim leaves such a
// face to the host.
bool SortHoles(const std::vector<HoleSamples>& holes, const std::vector<ON_2dPoint>& outer,
               const std::vector<Krx3DPoint>& cut, double gap, std::vector<int>& inside, std::vector<int>& outside) {
    inside.clear();
    outside.clear();
    // The cut's segments in runs, each run's box widened by the gap and a
    // hair more (the rounding of the measure below): a hole point beyond
    // the widened box lies farther than the gap from every segment of the
    // run, whose segments then need no measure. Each hole point meets the
    // few runs beside it instead of every segment of a long cut.
    const std::size_t kRun = 8;
    struct Run {
        std::size_t first = 0, last = 0;  // segments first..last-1
        double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    };
    std::vector<Run> runs;
    double scale = 0.0;
    for (const Krx3DPoint& p : cut) {
        for (int k = 0; k < 3; ++k) scale = std::max(scale, std::fabs(p[k]));
    }
    for (const HoleSamples& hole : holes) {
        for (const Krx3DPoint& p : hole.xyz) {
            for (int k = 0; k < 3; ++k) scale = std::max(scale, std::fabs(p[k]));
        }
    }
    const double widen = gap + 1e-9 * (gap + scale);
    for (std::size_t i = 0; i + 1 < cut.size(); i += kRun) {
        Run run;
        run.first = i;
        run.last = std::min(i + kRun, cut.size() - 1);
        for (std::size_t j = run.first; j <= run.last; ++j) {
            for (int k = 0; k < 3; ++k) {
                run.lo[k] = std::min(run.lo[k], cut[j][k]);
                run.hi[k] = std::max(run.hi[k], cut[j][k]);
            }
        }
        for (int k = 0; k < 3; ++k) {
            run.lo[k] -= widen;
            run.hi[k] += widen;
        }
        runs.push_back(run);
    }
    for (const HoleSamples& hole : holes) {
        int in = 0;
        for (const ON_2dPoint& q : hole.uv) in += InsidePolygon(outer, q) ? 1 : 0;
        if (in != 0 && in != static_cast<int>(hole.uv.size())) return false;
        for (const Krx3DPoint& p : hole.xyz) {
            for (const Run& run : runs) {
                // Not a number falls through to the measure, as before.
                bool beyond = false;
                for (int k = 0; k < 3 && !beyond; ++k) beyond = p[k] < run.lo[k] || p[k] > run.hi[k];
                if (beyond) continue;
                for (std::size_t i = run.first; i < run.last; ++i) {
                    if (SegmentDistance(p, cut[i], cut[i + 1]) < gap) return false;
                }
            }
        }
        (in != 0 ? inside : outside).push_back(hole.loop);
    }
    return true;
}

// Where a closed cut lies against the face: 1 wholly on it (every curve's
// ends and middle within the tolerance of the trimmed face), 0 wholly off it
// (all farther than kOffFace, or beside the face beyond the tolerance), -1
// partly. A point on the face's boundary (a cut touching it from outside at
// a curve's end) tells neither. A point beside the face has its foot on the
// face's boundary and lies off the face's normal there: a closed cut that
// crosses no edge of the face and passes outside one by a little more than
// the tolerance (a contact ring just beyond a panel's line, one of its
// joints nearest the line) is off that face, not partly over it, so the
// face is left whole instead of sending the cut to the host, whose cut
// would pull the joint and the line together.
int ClosedCutOnFace(const KrxWire& cut, HevKrTopFaceImpl* face, double tolerance, const KrxWire* boundary) {
    // Points within the tolerance of the face but beside it (their foot on
    // the face's boundary, off the face's normal there): a closed cut inside
    // the neighbour, one of its edges along the joint a hair beyond it, comes
    // that near the face and is off it where its other points are.
    int on = 0, off = 0, beside = 0;
    // The boundary's span boxes, taken when first needed: a point on the
    // face is measured against the boundary curves whose boxes come near it
    // only (a ring on a floor lies far from most of the floor's edges).
    std::vector<std::vector<KrxSpaceBox>> boundaryBoxes;
    const auto onBoundary = [&](const Krx3DPoint& p) {
        if (boundaryBoxes.empty()) {
            for (int k = 0; k < boundary->GetCurveCount(); ++k) boundaryBoxes.push_back(CurveSpanBoxes(CurveAt(*boundary, k)));
        }
        return WireComesWithin(*boundary, boundaryBoxes, p, 2.0 * kEdgeTolerance);
    };
    for (int i = 0; i < cut.GetCurveCount(); ++i) {
        const KrxCurve* c = CurveAt(cut, i);
        for (const Krx3DPoint& p : {CurvePoint(c, c->GetStartParameter()), CurveMid(c)}) {
            const double d = face->ClosestPoint(p);
            if (d >= 0.0 && d <= kEdgeTolerance && boundary != nullptr && onBoundary(p)) {
                continue;
            }
            if (d >= 0.0 && d <= tolerance) {
                bool besideFace = false;
                if (d > kEdgeTolerance && boundary != nullptr && std::fabs(DistanceToWire(*boundary, p) - d) <= 1e-3 * d) {
                    Krx3DPoint foot = p;
                    Krx3DVector du, dv;
                    besideFace = face->ClosestPointWithDerivatives(foot, du, dv) >= 0.0 &&
                                 LineAngle(du.Cross(dv), p - foot) >= kAngleTolerance;
                }
                ++(besideFace ? beside : on);
            } else if (d < 0.0 || d > kOffFace) {
                ++off;
            } else if (boundary != nullptr && std::fabs(DistanceToWire(*boundary, p) - d) <= 1e-3 * d) {
                Krx3DPoint foot = p;
                Krx3DVector du, dv;
                if (!(face->ClosestPointWithDerivatives(foot, du, dv) >= 0.0)) return -1;
                if (!(LineAngle(du.Cross(dv), p - foot) >= kAngleTolerance)) return -1;
                ++off;
            } else {
                return -1;
            }
        }
    }
    if (on > 0 && off > 0) return -1;
    if (on == 0 && off == 0 && beside > 0) return 1;
    return on > 0 ? 1 : 0;
}

// Where a closed cut touches the face's boundary without crossing it (the
// graze taken at x): the cut's point nearest to the boundary curve within
// `reach` of x along the cut's curve, and that curve's foot of it; the gap
// between the two.
double TouchOfCut(const KrxWire& cut, const KrxWire& boundary, const Crossing& x, double reach, Crossing& touch) {
    const KrxCurve* along = CurveAt(cut, x.cutCurve);
    KrxCurve* edge = const_cast<KrxCurve*>(CurveAt(boundary, x.boundaryCurve));
    double p[3], d[3];
    along->Evaluate(x.cutParameter, p, d);
    const double speed = Krx3DVector(d[0], d[1], d[2]).Length();
    if (!(speed > 1e-12)) return HUGE_VAL;
    double lo = std::max(along->GetStartParameter(), x.cutParameter - reach / speed);
    double hi = std::min(along->GetEndParameter(), x.cutParameter + reach / speed);
    const auto gapAt = [&](double s, double* foot) {
        double t = x.boundaryParameter;
        const double g = PointCurveDistance(edge, CurvePoint(along, s), t, false, 0.0);
        if (foot != nullptr) *foot = t;
        return g < 0.0 ? HUGE_VAL : g;
    };
    // The gap along a cut tangent to the edge rises on both sides of the
    // touch: a golden-section search finds it.
    const double ratio = 0.5 * (std::sqrt(5.0) - 1.0);
    double a = hi - ratio * (hi - lo), b = lo + ratio * (hi - lo);
    double ga = gapAt(a, nullptr), gb = gapAt(b, nullptr);
    for (int k = 0; k < 60 && (hi - lo) * speed > 1e-9; ++k) {
        if (ga < gb) {
            hi = b;
            b = a;
            gb = ga;
            a = hi - ratio * (hi - lo);
            ga = gapAt(a, nullptr);
        } else {
            lo = a;
            a = b;
            ga = gb;
            b = lo + ratio * (hi - lo);
            gb = gapAt(b, nullptr);
        }
    }
    touch = x;
    touch.cutParameter = 0.5 * (lo + hi);
    return gapAt(touch.cutParameter, &touch.boundaryParameter);
}

// The vertices of the brep within `reach` of the point made one: a loop
// passing a point twice (a hole's loop merged with the outer loop where
// they touch) goes through one vertex there, not two apart by nothing,
// which a reader takes for a loop crossing itself.
void OneVertexAt(ON_Brep& brep, const ON_3dPoint& at, double reach) {
    int keep = -1;
    bool merged = false;
    for (int vi = 0; vi < brep.VertexCount(); ++vi) {
        ON_BrepVertex* v = brep.Vertex(vi);
        if (v == nullptr || v->m_vertex_index < 0 || v->Point().DistanceTo(at) > reach) continue;
        if (keep < 0) {
            keep = vi;
            continue;
        }
        ON_BrepVertex* kept = brep.Vertex(keep);
        for (int k = 0; k < v->m_ei.Count(); ++k) {
            ON_BrepEdge* e = brep.Edge(v->m_ei[k]);
            if (e == nullptr) continue;
            for (int& end : e->m_vi) {
                if (end == vi) end = keep;
            }
            for (int j = 0; j < e->m_ti.Count(); ++j) {
                ON_BrepTrim* t = brep.Trim(e->m_ti[j]);
                if (t == nullptr) continue;
                for (int& end : t->m_vi) {
                    if (end == vi) end = keep;
                }
            }
            kept->m_ei.Append(v->m_ei[k]);
        }
        v->m_ei.Empty();
        v->m_vertex_index = -1;
        merged = true;
    }
    if (merged) brep.Compact();
}

// The crossings of a closed cut all fall on one point of the cut (a cut
// meeting the boundary only where the face closes on itself: one use of the
// seam or both).
bool SeamCrossing(const KrxWire& cut, const KrxWire& boundary, const std::vector<Crossing>& crossings) {
    const Krx3DPoint p = CurvePoint(CurveAt(cut, crossings[0].cutCurve), crossings[0].cutParameter);
    for (const Crossing& c : crossings) {
        if (CurvePoint(CurveAt(cut, c.cutCurve), c.cutParameter).DistanceTo(p) > kCrossingDistance) return false;
        if (CurvePoint(CurveAt(boundary, c.boundaryCurve), c.boundaryParameter).DistanceTo(p) > kCrossingDistance)
            return false;
    }
    return true;
}

// ---- a closed cut around a closed face, across its seam

// A part of the trim's 2-D curve from a to b as a curve on the surface; null
// when it cannot be made.
CurvePtr TrimPiece(const ON_BrepTrim& trim, double a, double b, KrxNurbsDiPar* surface) {
    ON_NurbsCurve nurbs;
    const ON_Interval part(a, b);
    if (!part.IsIncreasing() || trim.GetNurbForm(nurbs, 0.0, &part) <= 0) return nullptr;
    HevKrRefPtr<KrxNurbsMonoForm> form;
    ONCurveToKernelCurve(&nurbs, form, true, nullptr, 0, 0.001, 0, true);
    if (!form || form->GetDimension() != 2) return nullptr;
    return CurvePtr(HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsPCurve(*form, surface)));
}

bool PCurveEnd(const KrxCurve* c, bool atEnd, ON_2dPoint& uv) {
    if (c == nullptr || c->GetKind() != KrxCurve::kPCurve) return false;
    double q[2] = {0.0, 0.0};
    static_cast<const KrxNurbsPCurve*>(c)->EvaluateParameterCurve(atEnd ? c->GetEndParameter() : c->GetStartParameter(),
                                                                  atEnd, q);
    uv = ON_2dPoint(q[0], q[1]);
    return std::isfinite(q[0]) && std::isfinite(q[1]);
}

// The loop of the piece a closed cut leaves on a face closed across a seam,
// the cut meeting the boundary only on the seam, at `point`: the cut, opened
// there and brought into the surface's parameters, runs from one side of
// the seam to the other; the loop goes on along the boundary from where the
// cut ends back to where it starts, so that the piece lies left of the cut
// (as for a cut between two boundary crossings). Null when the face or the
// cut is not of that kind.
HevKrRefPtr<KrxWire> SeamRingLoop(const ON_BrepFace& face, const KrxWire& cut, const Crossing& at,
                                  KrxNurbsDiPar* surface) {
    HevKrRefPtr<KrxWire> none;
    const ON_BrepLoop* outer = face.OuterLoop();
    const ON_Surface* s = face.SurfaceOf();
    if (outer == nullptr || s == nullptr || face.LoopCount() != 1) return none;
    double lo[2], hi[2];
    surface->GetDomain(lo[0], hi[0], lo[1], hi[1]);
    for (int k = 0; k < 2; ++k) {
        if (std::fabs(s->Domain(k)[0] - lo[k]) > 1e-9 * (hi[k] - lo[k]) ||
            std::fabs(s->Domain(k)[1] - hi[k]) > 1e-9 * (hi[k] - lo[k]))
            return none;
    }
    // The two uses of the seam, and the direction the face closes in.
    std::vector<int> seams;
    for (int i = 0; i < outer->TrimCount(); ++i) {
        const ON_BrepTrim* trim = outer->Trim(i);
        if (trim == nullptr) return none;
        if (trim->m_type == ON_BrepTrim::seam) seams.push_back(i);
    }
    if (seams.size() != 2) return none;
    const ON_3dPoint a0 = outer->Trim(seams[0])->PointAtStart(), a1 = outer->Trim(seams[0])->PointAtEnd();
    const int dir = std::fabs(a0.x - a1.x) < std::fabs(a0.y - a1.y) ? 0 : 1;  // the constant parameter's index
    if (!s->IsClosed(dir)) return none;
    const double period = hi[dir] - lo[dir];

    // The cut opened at the point.
    const int n = cut.GetCurveCount();
    auto opened = HevKrMakeRef<KrxWire>();
    const KrxCurve* first = CurveAt(cut, at.cutCurve);
    const double t = at.cutParameter;
    // At the curve's start (end) when within a hair of it in space, however
    // far the parameter has run: on a curve whose parameter runs fast a
    // crossing a hair from the start in parameter may lie a clear length
    // from it, and one whose parameter runs slowly may lie a hair from it in
    // space far from it in parameter. The ends are then put on the seam
    // below, the cut's own gap being that hair.
    const double t0 = first->GetStartParameter(), t1 = first->GetEndParameter();
    const Krx3DPoint p = CurvePoint(first, t);
    const bool atStart = t - t0 <= t1 - t && p.DistanceTo(CurvePoint(first, t0)) <= kCrossingDistance;
    const bool atEnd = !atStart && t1 - t <= t - t0 && p.DistanceTo(CurvePoint(first, t1)) <= kCrossingDistance;
    if (atStart || atEnd) {
        const int start = atStart ? at.cutCurve : (at.cutCurve + 1) % n;
        for (int i = 0; i < n; ++i) AppendWhole(cut, (start + i) % n, *opened);
    } else {
        CurvePtr after = CurvePart(first, &t, nullptr), before = CurvePart(first, nullptr, &t);
        if (!after || !before) return none;
        opened->AddCurve(after);
        for (int i = 1; i < n; ++i) AppendWhole(cut, (at.cutCurve + i) % n, *opened);
        opened->AddCurve(before);
    }

    // In the surface's parameters. A projection takes the side of the seam
    // for its first point as it comes and traces on from there: the first
    // curve is projected from its other end, and a single curve is halved
    // first; then each end is put on the side of the seam its curve runs on.
    if (opened->GetCurveCount() == 1) {
        const KrxCurve* only = CurveAt(*opened, 0);
        const double mid = 0.5 * (only->GetStartParameter() + only->GetEndParameter());
        CurvePtr a = CurvePart(only, nullptr, &mid), b = CurvePart(only, &mid, nullptr);
        if (!a || !b) return none;
        opened = HevKrMakeRef<KrxWire>();
        opened->AddCurve(a);
        opened->AddCurve(b);
    }
    // How far the cut falls short of closing on itself: its pieces may end
    // a little way from the seam (the contact's joint at a floor line a
    // hair beside it), the ring then closing within that gap.
    const KrxCurve* head = CurveAt(*opened, 0);
    const KrxCurve* tail = CurveAt(*opened, opened->GetCurveCount() - 1);
    const double closing =
        CurvePoint(head, head->GetStartParameter()).DistanceTo(CurvePoint(tail, tail->GetEndParameter()));
    // Each curve in the surface's parameters. One whose knot spans differ
    // widely in length (a span of a thousandth at an end of a curve of
    // twenty-six) may not fit in one piece: it is then taken span by span.
    auto project = [&](const KrxCurve* curve, bool head, KrxWire& out) {
        auto one = [&](CurvePtr c, bool reverse) {
            if (!c) return c;
            if (reverse) c->Reverse();
            c = OnSurfaceParameters(surface, c, dir);
            if (c && reverse) c->Reverse();
            return c && c->GetKind() == KrxCurve::kPCurve ? c : CurvePtr();
        };
        if (CurvePtr c = one(CloneCurve(curve), head)) {
            out.AddCurve(c);
            return true;
        }
        CurvePtr copy = CloneCurve(curve);
        const KrxNurbsMonoForm* form = copy ? ParameterForm(copy.Get()) : nullptr;
        if (form == nullptr) return false;
        const double s0 = curve->GetStartParameter(), s1 = curve->GetEndParameter(), hair = 1e-9 * (s1 - s0);
        const KrxKnotVector& knots = form->GetKnotVectorConst();
        std::vector<double> breaks{s0};
        for (int k = 0; k < knots.GetNumberOfKnots(); ++k) {
            const double x = knots.GetKnot(k);
            if (x > breaks.back() + hair && x < s1 - hair) breaks.push_back(x);
        }
        breaks.push_back(s1);
        if (breaks.size() < 3) return false;
        for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
            CurvePtr c = one(CurvePart(curve, k == 0 ? nullptr : &breaks[k], k + 2 == breaks.size() ? nullptr : &breaks[k + 1]),
                             head && k == 0);
            if (!c) return false;
            out.AddCurve(c);
        }
        return true;
    };
    auto loop = HevKrMakeRef<KrxWire>();
    for (int i = 0; i < opened->GetCurveCount(); ++i) {
        if (!project(CurveAt(*opened, i), i == 0, *loop)) return none;
    }
    const int m = loop->GetCurveCount();
    if (m == 0) return none;
    for (int end = 0; end < 2; ++end) {
        KrxNurbsPCurve* pc = static_cast<KrxNurbsPCurve*>(const_cast<KrxCurve*>(CurveAt(*loop, end == 0 ? 0 : m - 1)));
        KrxNurbsMonoForm* uv = pc->GetParameterCurvePtr();
        if (uv == nullptr || uv->GetNumberOfControlPoints() < 2) return none;
        const int last = uv->GetNumberOfControlPoints() - 1;
        const int j = end == 0 ? 0 : last, inner = end == 0 ? 1 : last - 1;
        std::vector<double> p, q;
        uv->GetControlPoint(0, j, p);
        uv->GetControlPoint(0, inner, q);
        const bool rational = uv->IsRational();
        const double wp = rational ? p[2] : 1.0, wq = rational ? q[2] : 1.0;
        if (!(wp > 0.0) || !(wq > 0.0)) return none;
        const double x = p[std::size_t(dir)] / wp, y = q[std::size_t(dir)] / wq;
        // The end lies on the seam; it moves across only when its curve
        // runs on the other side.
        const double target = std::fabs(y - lo[dir]) < std::fabs(y - hi[dir]) ? lo[dir] : hi[dir];
        if (std::fabs(x - target) > 0.5 * period) {
            if (std::fabs(std::fabs(x - target) - period) > 1e-4 * period) return none;
            p[std::size_t(dir)] = target * wp;
            uv->SetControlPoint(0, j, p);
        } else if (std::fabs(x - target) > 1e-6 * period && closing <= kCrossingTolerance) {
            // An end off the seam, the cut not closed there: it is put on
            // the seam when that moves it no farther than the cut's own gap
            // (the join merges the two anyway), so that the loop closes.
            double at[2], moved[2];
            at[dir] = x;
            moved[dir] = target;
            at[1 - dir] = moved[1 - dir] = p[std::size_t(1 - dir)] / wp;
            std::vector<double> sa, sm;
            surface->EvaluatePoint(at, sa);
            surface->EvaluatePoint(moved, sm);
            if (sa.size() < 3 || sm.size() < 3) return none;
            const double shift = Krx3DPoint(sa[0], sa[1], sa[2]).DistanceTo(Krx3DPoint(sm[0], sm[1], sm[2]));
            if (!(shift <= closing + kCrossingDistance)) return none;
            p[std::size_t(dir)] = target * wp;
            uv->SetControlPoint(0, j, p);
        }
    }
    ON_2dPoint begin, finish;
    if (!PCurveEnd(CurveAt(*loop, 0), false, begin) || !PCurveEnd(CurveAt(*loop, m - 1), true, finish)) return none;
    const double sideBegin = dir == 0 ? begin.x : begin.y, sideFinish = dir == 0 ? finish.x : finish.y;
    if (std::fabs(std::fabs(sideBegin - sideFinish) - period) > 1e-6 * period) return none;

    // The boundary from the cut's end to its start.
    auto seamAt = [&](const ON_2dPoint& q, int& trimIndex, double& parameter) {
        for (int i : seams) {
            const ON_BrepTrim* trim = outer->Trim(i);
            const double side = dir == 0 ? trim->PointAtStart().x : trim->PointAtStart().y;
            if (std::fabs(side - (dir == 0 ? q.x : q.y)) > 1e-6 * period) continue;
            if (!trim->GetClosestPoint(ON_3dPoint(q.x, q.y, 0.0), &parameter)) return false;
            trimIndex = i;
            return true;
        }
        return false;
    };
    int jEnd = -1, jStart = -1;
    double sEnd = 0.0, sStart = 0.0;
    if (!seamAt(finish, jEnd, sEnd) || !seamAt(begin, jStart, sStart) || jEnd == jStart) return none;
    const int count = outer->TrimCount();
    const ON_BrepTrim* endTrim = outer->Trim(jEnd);
    if (sEnd < endTrim->Domain()[1] - kPieceParameter) {
        CurvePtr c = TrimPiece(*endTrim, sEnd, endTrim->Domain()[1], surface);
        if (!c) return none;
        loop->AddCurve(c);
    }
    for (int i = (jEnd + 1) % count; i != jStart; i = (i + 1) % count) {
        const ON_BrepTrim* trim = outer->Trim(i);
        CurvePtr c = TrimPiece(*trim, trim->Domain()[0], trim->Domain()[1], surface);
        if (!c) return none;
        loop->AddCurve(c);
    }
    const ON_BrepTrim* startTrim = outer->Trim(jStart);
    if (sStart > startTrim->Domain()[0] + kPieceParameter) {
        CurvePtr c = TrimPiece(*startTrim, startTrim->Domain()[0], sStart, surface);
        if (!c) return none;
        loop->AddCurve(c);
    }
    return loop;
}

// The area of the face measured roughly (to a thousandth of itself, at a
// fraction of the full measure's cost); negative when it cannot be measured.
double RoughArea(HevKrTopFaceImpl* face) {
    GeometryRef<ON_BrepFace> host = face != nullptr ? face->GetFace() : GeometryRef<ON_BrepFace>();
    ON_MassProperties mp;
    if (!host || !host->AreaMassProperties(mp, true, false, false, false, 1e-3, 1e-3)) return -1.0;
    const double area = mp.Area();
    return std::isfinite(area) ? area : -1.0;
}

// [a, b] cut at the knots of the surface's direction `dir` inside it.
std::vector<double> SpanBreaks(const ON_Surface& surface, int dir, double a, double b) {
    std::vector<double> breaks{a};
    const int n = surface.SpanCount(dir);
    if (n > 0) {
        std::vector<double> knots(static_cast<std::size_t>(n + 1));
        if (surface.GetSpanVector(dir, knots.data())) {
            for (double k : knots) {
                if (k > a && k < b) breaks.push_back(k);
            }
        }
    }
    breaks.push_back(b);
    return breaks;
}

// The breaks with every stretch between them cut into `parts`.
std::vector<double> CutSpans(const std::vector<double>& breaks, int parts) {
    std::vector<double> out;
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
        for (int j = 0; j < parts; ++j) out.push_back(breaks[i] + (breaks[i + 1] - breaks[i]) * j / parts);
    }
    out.push_back(breaks.back());
    return out;
}

// Where the area element is sampled across [a, b] in the surface's direction
// `dir`: the ends and quarters of every span the interval meets, so that
// spans alike (the quarters of a rational circle) cannot hide the element's
// swing inside them; with many spans, their ends and middles.
std::vector<double> ElementSamples(const ON_Surface& surface, int dir, double a, double b) {
    const std::vector<double> breaks = SpanBreaks(surface, dir, a, b);
    return CutSpans(breaks, breaks.size() > 17 ? 2 : 4);
}

// Bounds of the face's area from its own trims, at a small part of the rough
// measure's cost. The loops bound a region of the surface's parameters whose
// area Green's theorem gives from the trims alone (the integral of u dv,
// with Gauss points on each half of every trim span; the halves against the
// whole span bound the quadrature's error). The surface's area element
// |Su x Sv| sampled on a grid over the loops' box gives the range it takes
// there, widened by its own width for what the grid misses: a constant
// element (a plane) keeps exact bounds. False when the face has no loop to
// measure or an evaluation fails.
// The region of a face's surface parameters its loops bound: its area with the
// bound of the quadrature's error, its box, and the surface.
struct TrimRegion {
    const ON_Surface* surface = nullptr;
    double area = 0.0, error = 0.0;
    double uMin = 0.0, uMax = 0.0, vMin = 0.0, vMax = 0.0;
};

bool TrimUvRegion(const HevKrTopFaceImpl& face, TrimRegion& region) {
    const GeometryRef<ON_BrepFace>& host = face.GetFace();
    if (!host) return false;
    const ON_Brep* brep = host->Brep();
    const ON_Surface* surface = host->SurfaceOf();
    if (brep == nullptr || surface == nullptr || host->LoopCount() < 1) return false;
    // 5-point Gauss-Legendre on [-1, 1].
    constexpr int kPoints = 5;
    const double* kNode = nullptr;
    const double* kWeight = nullptr;
    if (!GaussLegendreRule(kPoints, kNode, kWeight)) return false;
    const ON_Interval du = surface->Domain(0);
    // u is taken from the middle of the domain so that the long trims of a
    // thin region do not cancel large terms.
    const double uMid = du.Mid();
    double uMin = 1e300, uMax = -1e300, vMin = 1e300, vMax = -1e300;
    double sum = 0.0, error = 0.0, magnitude = 0.0;
    bool any = false;
    for (int li = 0; li < host->LoopCount(); ++li) {
        const ON_BrepLoop* loop = host->Loop(li);
        if (loop == nullptr) return false;
        if (loop->m_type != ON_BrepLoop::outer && loop->m_type != ON_BrepLoop::inner) continue;
        for (int k = 0; k < loop->TrimCount(); ++k) {
            const ON_BrepTrim* trim = loop->Trim(k);
            if (trim == nullptr || !trim->ProxyCurve()) return false;
            std::vector<double> ts;
            const int spans = trim->SpanCount();
            if (spans > 0) {
                ts.resize(static_cast<std::size_t>(spans + 1));
                if (!trim->GetSpanVector(ts.data())) ts.clear();
            }
            if (ts.size() < 2) ts = {trim->Domain()[0], trim->Domain()[1]};
            // Each span is read at 15 points (its whole and its halves): its
            // polynomial is made once for them.
            const zh::CurveSpans points(*trim);
            bool ok = true;
            auto gauss = [&](double a, double b) {
                const double h = 0.5 * (b - a), m = 0.5 * (a + b);
                double part = 0.0;
                for (int i = 0; i < kPoints; ++i) {
                    ON_3dPoint uv;
                    ON_3dVector d, d2;
                    if (!points.Ev2Der(m + h * kNode[i], uv, d, d2)) {
                        ok = false;
                        return 0.0;
                    }
                    uMin = std::min(uMin, uv.x);
                    uMax = std::max(uMax, uv.x);
                    vMin = std::min(vMin, uv.y);
                    vMax = std::max(vMax, uv.y);
                    const double term = (uv.x - uMid) * d.y;
                    magnitude += kWeight[i] * h * std::fabs(term);
                    part += kWeight[i] * term;
                }
                return part * h;
            };
            for (std::size_t i = 0; i + 1 < ts.size(); ++i) {
                const double a = ts[i], b = ts[i + 1], m = 0.5 * (a + b);
                if (!(b > a)) continue;
                const double whole = gauss(a, b);
                const double halves = gauss(a, m) + gauss(m, b);
                if (!ok) return false;
                sum += halves;
                error += std::fabs(halves - whole);
                any = true;
            }
        }
    }
    if (!any || !std::isfinite(sum) || !(uMax >= uMin) || !(vMax >= vMin)) return false;
    // Rounding of the sum, far below any quadrature error that matters.
    error += 1e-12 * magnitude;
    region = TrimRegion{surface, std::fabs(sum), error, uMin, uMax, vMin, vMax};
    return true;
}

// The range of the surface's area element |Su x Sv| over the region's box,
// sampled on a grid and widened by its own width for what the grid misses (a
// constant element, a plane's, keeps its value). With `floor`, also a floor
// under the element from the same grid, as ElementFloor takes it: the least
// value less twice the largest step between neighbours (0 where that leaves
// nothing), finer than the range's low end where the element swings widely
// but changes little from one sample to the next. False where an evaluation
// fails.
bool ElementRange(const TrimRegion& region, double& gMin, double& gMax, double* floor = nullptr) {
    const ON_Surface* surface = region.surface;
    const ON_Interval du = surface->Domain(0), dv = surface->Domain(1);
    gMin = 1e300;
    gMax = 0.0;
    const std::vector<double> us =
        ElementSamples(*surface, 0, std::max(region.uMin, du[0]), std::min(region.uMax, du[1]));
    const std::vector<double> vs =
        ElementSamples(*surface, 1, std::max(region.vMin, dv[0]), std::min(region.vMax, dv[1]));
    const std::size_t nv = vs.size();
    std::vector<double> last(nv, 0.0);
    double step = 0.0;
    for (std::size_t i = 0; i < us.size(); ++i) {
        for (std::size_t j = 0; j < nv; ++j) {
            ON_3dPoint p;
            ON_3dVector su, sv;
            if (!surface->Ev1Der(us[i], vs[j], p, su, sv)) return false;
            const double g = ON_CrossProduct(su, sv).Length();
            if (!std::isfinite(g)) return false;
            gMin = std::min(gMin, g);
            gMax = std::max(gMax, g);
            if (i > 0) step = std::max(step, std::fabs(g - last[j]));
            if (j > 0) step = std::max(step, std::fabs(g - last[j - 1]));
            // last[j - 1] now holds this row's value at j - 1.
            last[j] = g;
        }
    }
    if (floor != nullptr) *floor = std::max(0.0, gMin - 2.0 * step) * (1.0 - 1e-6);
    const double spread = gMax - gMin;
    gMin = std::max(0.0, gMin - spread) * (1.0 - 1e-6);
    gMax = (gMax + spread) * (1.0 + 1e-6);
    return std::isfinite(gMax);
}

// With `floorLow`, also the area at the floor ElementRange takes from its grid.
bool TrimAreaBounds(const HevKrTopFaceImpl& face, double& low, double& high, double* floorLow = nullptr) {
    low = 0.0;
    high = 0.0;
    TrimRegion region;
    double gMin = 0.0, gMax = 0.0, floor = 0.0;
    if (!TrimUvRegion(face, region) || !ElementRange(region, gMin, gMax, floorLow != nullptr ? &floor : nullptr)) {
        return false;
    }
    low = std::max(0.0, region.area - region.error) * gMin;
    high = (region.area + region.error) * gMax;
    if (floorLow != nullptr) *floorLow = std::max(0.0, region.area - region.error) * floor;
    return std::isfinite(high);
}

// Whether two surfaces are one: the same domain and the same points across it.
bool SameSurface(const ON_Surface& a, const ON_Surface& b) {
    if (&a == &b) return true;
    for (int dir = 0; dir < 2; ++dir) {
        if (a.Domain(dir)[0] != b.Domain(dir)[0] || a.Domain(dir)[1] != b.Domain(dir)[1]) return false;
    }
    for (double x : {0.13, 0.5, 0.87}) {
        for (double y : {0.21, 0.5, 0.79}) {
            const double u = a.Domain(0).ParameterAt(x), v = a.Domain(1).ParameterAt(y);
            const ON_3dPoint p = a.PointAt(u, v), q = b.PointAt(u, v);
            if (!(p.DistanceTo(q) <= 1e-12 * (1.0 + std::fabs(p.x) + std::fabs(p.y) + std::fabs(p.z)))) return false;
        }
    }
    return true;
}

// Where the area element is sampled for its floor across [a, b] in the
// surface's direction `dir`: every span the interval meets cut into `parts`
// (fewer where there are many spans, at least 2), so that the step between
// neighbours follows the element's swing inside a span (the quarters of a
// rational circle).
std::vector<double> FloorSamples(const ON_Surface& surface, int dir, double a, double b, int parts) {
    const std::vector<double> breaks = SpanBreaks(surface, dir, a, b);
    const int spans = static_cast<int>(breaks.size()) - 1;
    return CutSpans(breaks, std::max(2, std::min(parts, 64 / spans)));
}

// A floor under the surface's area element over the region's box: its least
// value on a grid of FloorSamples less twice the largest step between
// neighbours on the grid (what the element can fall between them); the grid is
// made finer (8, 16, 32 parts a span) while that leaves nothing of a positive
// least value. 0 where no floor is found.
double ElementFloor(const TrimRegion& region) {
    const ON_Surface* surface = region.surface;
    const ON_Interval du = surface->Domain(0), dv = surface->Domain(1);
    const double u0 = std::max(region.uMin, du[0]), u1 = std::min(region.uMax, du[1]);
    const double v0 = std::max(region.vMin, dv[0]), v1 = std::min(region.vMax, dv[1]);
    // A finer grid holds the coarser one's points at its even places (the
    // same parameters, bit for bit): their elements are taken over.
    std::vector<double> lastUs, lastVs, lastG;
    for (int parts = 8; parts <= 32; parts *= 2) {
        const std::vector<double> us = FloorSamples(*surface, 0, u0, u1, parts);
        const std::vector<double> vs = FloorSamples(*surface, 1, v0, v1, parts);
        const std::size_t nv = vs.size();
        std::vector<double> g(us.size() * nv);
        double least = 1e300, step = 0.0;
        for (std::size_t i = 0; i < us.size(); ++i) {
            const bool rowKnown = i % 2 == 0 && i / 2 < lastUs.size() && lastUs[i / 2] == us[i];
            for (std::size_t j = 0; j < nv; ++j) {
                double e = 0.0;
                if (rowKnown && j % 2 == 0 && j / 2 < lastVs.size() && lastVs[j / 2] == vs[j]) {
                    e = lastG[(i / 2) * lastVs.size() + j / 2];
                } else {
                    ON_3dPoint p;
                    ON_3dVector su, sv;
                    if (!surface->Ev1Der(us[i], vs[j], p, su, sv)) return 0.0;
                    e = ON_CrossProduct(su, sv).Length();
                    if (!std::isfinite(e)) return 0.0;
                }
                g[i * nv + j] = e;
                least = std::min(least, e);
                if (i > 0) step = std::max(step, std::fabs(e - g[(i - 1) * nv + j]));
                if (j > 0) step = std::max(step, std::fabs(e - g[i * nv + j - 1]));
            }
        }
        if (least - 2.0 * step > 0.0) return least - 2.0 * step;
        if (!(least > 0.0)) return 0.0;
        lastUs = us;
        lastVs = vs;
        lastG.swap(g);
    }
    return 0.0;
}

// Whether the pieces, all on the face's own surface, leave out more of the face
// than `dropped` by their parameter regions alone: the region the face's loops
// bound less the pieces' regions, at a floor under the area element over the
// face's box. False where that cannot be told this way (then the areas are
// measured).
bool ClearlyLeavesOut(const std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& pieces, const HevKrTopFaceImpl& face,
                      double dropped) {
    TrimRegion whole;
    if (!TrimUvRegion(face, whole)) return false;
    double held = 0.0, error = whole.error;
    for (const auto& piece : pieces) {
        if (!piece) continue;
        HevKrTopBodyImpl::FaceList faces;
        piece->GetFaces(faces);
        for (const auto& f : faces) {
            TrimRegion r;
            if (!f || !TrimUvRegion(*f, r) || !SameSurface(*r.surface, *whole.surface)) return false;
            held += r.area;
            error += r.error;
        }
    }
    const double missing = whole.area - held - error;
    if (!(missing > 0.0)) return false;
    return missing * ElementFloor(whole) > dropped;
}

// Whether a point of the face lies `reach` or farther from all its trims:
// the face then holds the disc of that radius about the point.
bool ReachesFromItsTrims(HevKrTopFaceImpl& face, double reach) {
    GeometryRef<ON_BrepFace> host = face.GetFace();
    if (!host) return false;
    Krx2DBox box;
    face.GetParameterBox(box, true);
    if (box.IsEmpty()) return false;
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    box.Get(u0, u1, v0, v1);
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 3; ++j) {
            const double u = u0 + (u1 - u0) * i / 4.0, v = v0 + (v1 - v0) * j / 4.0;
            if (!face.IsPointOnFace(u, v, true, false, 0.0)) continue;
            const ON_3dPoint p = host->PointAt(u, v);
            HevKrRefPtr<HevKrTopEdgeImpl> edge;
            const double d = face.ClosestEdge(Krx3DPoint(p.x, p.y, p.z), edge);
            if (d >= reach && d < 1e58) return true;
        }
    }
    return false;
}

// Whether the body's faces together reach the area `least`, by the
// measures alone. A face with a point ten times the bound's side away from
// its trims holds far more (a disc of that radius); otherwise only an area
// near the bound by the rough measure is measured again in full, so the
// answer is the full measure's.
bool MeasuredAreaReaches(const HevKrTopBodyImpl& body, double least) {
    HevKrTopBodyImpl::FaceList faces;
    body.GetFaces(faces);
    for (const auto& f : faces) {
        if (f && least > 0.0 && ReachesFromItsTrims(*f, 10.0 * std::sqrt(least))) return true;
    }
    double rough = 0.0;
    bool measured = true;
    for (const auto& f : faces) {
        const double a = f ? RoughArea(f.Get()) : -1.0;
        if (a < 0.0) measured = false;
        rough += std::max(0.0, a);
    }
    if (measured && rough >= 2.0 * least) return true;
    if (measured && rough < 0.5 * least) return false;
    double area = 0.0;
    for (const auto& f : faces) area += f ? f->GetArea() : 0.0;
    return area >= least;
}

// The same answer, where the bounds from the trims lie clearly apart from
// `least` without measuring: the measures build each piece's point-in-face
// region and integrate over it, which costs more than the rest of the cut.
// Adds the area bounds of a body's faces to `low` and `high`; false when a
// face has none.
// With `floorLow`, also adds the faces' areas at the floors under their
// elements from the same samples (TrimAreaBounds).
bool AddBodyAreaBounds(const HevKrTopBodyImpl& body, double& low, double& high, double* floorLow = nullptr) {
    HevKrTopBodyImpl::FaceList faces;
    body.GetFaces(faces);
    for (const auto& f : faces) {
        double l = 0.0, h = 0.0, fl = 0.0;
        if (!f || !TrimAreaBounds(*f, l, h, floorLow != nullptr ? &fl : nullptr)) return false;
        low += l;
        high += h;
        if (floorLow != nullptr) *floorLow += fl;
    }
    return true;
}

bool AreaReaches(const HevKrTopBodyImpl& body, double least) {
    if (least > 0.0) {
        HevKrTopBodyImpl::FaceList faces;
        body.GetFaces(faces);
        // The full measure builds the piece's point-in-face region, which
        // costs more than the rest of the cut: where the area element
        // swings widely across a piece (a fillet strip bending along an
        // S-shaped edge) the range's low end falls to nothing, and the floor
        // from the same samples settles a piece clearly larger.
        double low = 0.0, high = 0.0, floorLow = 0.0;
        const bool bounded = !faces.empty() && AddBodyAreaBounds(body, low, high, &floorLow);
        if (bounded && std::max(low, floorLow) >= kClearly * least) return true;
        if (bounded && high * kClearly <= least) return false;
    }
    return MeasuredAreaReaches(body, least);
}

// A trim's span breaks (its ends where it has no spans).
std::vector<double> TrimSpanBreaks(const ON_BrepTrim& trim) {
    std::vector<double> ts;
    const int spans = trim.SpanCount();
    if (spans > 0) {
        ts.resize(static_cast<std::size_t>(spans + 1));
        if (!trim.GetSpanVector(ts.data())) ts.clear();
    }
    if (ts.size() < 2) ts = {trim.Domain()[0], trim.Domain()[1]};
    return ts;
}

// Whether two surfaces are one and the same NURBS surface, bit for bit: the
// copy of a face's surface a piece cut from it carries.
bool IdenticalNurbsSurface(const ON_Surface& a, const ON_Surface& b) {
    if (&a == &b) return true;
    const ON_NurbsSurface* x = ON_NurbsSurface::Cast(&a);
    const ON_NurbsSurface* y = ON_NurbsSurface::Cast(&b);
    if (x == nullptr || y == nullptr) return false;
    if (x->Dimension() != y->Dimension() || x->IsRational() != y->IsRational()) return false;
    for (int dir = 0; dir < 2; ++dir) {
        if (x->Order(dir) != y->Order(dir) || x->CVCount(dir) != y->CVCount(dir)) return false;
        for (int k = 0; k < x->KnotCount(dir); ++k)
            if (x->Knot(dir, k) != y->Knot(dir, k)) return false;
    }
    const int size = x->CVSize();
    for (int i = 0; i < x->CVCount(0); ++i) {
        for (int j = 0; j < x->CVCount(1); ++j) {
            const double* p = x->CV(i, j);
            const double* q = y->CV(i, j);
            if (p == nullptr || q == nullptr) return false;
            for (int k = 0; k < size; ++k)
                if (p[k] != q[k]) return false;
        }
    }
    return true;
}

// Whether two trims run along one and the same parameter curve, bit for bit
// (same NURBS data, same part of it, same direction and parameters): their
// boundary integrals are equal whatever the surface.
bool IdenticalTrimCurve(const ON_BrepTrim& a, const ON_BrepTrim& b) {
    if (a.Domain()[0] != b.Domain()[0] || a.Domain()[1] != b.Domain()[1]) return false;
    if (a.ProxyCurveIsReversed() != b.ProxyCurveIsReversed()) return false;
    if (a.ProxyCurveDomain()[0] != b.ProxyCurveDomain()[0] || a.ProxyCurveDomain()[1] != b.ProxyCurveDomain()[1])
        return false;
    if (a.ProxyCurve() == b.ProxyCurve()) return a.ProxyCurve() != nullptr;
    const ON_NurbsCurve* x = ON_NurbsCurve::Cast(a.ProxyCurve());
    const ON_NurbsCurve* y = ON_NurbsCurve::Cast(b.ProxyCurve());
    if (x == nullptr || y == nullptr) return false;
    if (x->Dimension() != y->Dimension() || x->IsRational() != y->IsRational() || x->Order() != y->Order() ||
        x->CVCount() != y->CVCount())
        return false;
    for (int k = 0; k < x->KnotCount(); ++k)
        if (x->Knot(k) != y->Knot(k)) return false;
    const int size = x->CVSize();
    for (int i = 0; i < x->CVCount(); ++i) {
        const double* p = x->CV(i);
        const double* q = y->CV(i);
        if (p == nullptr || q == nullptr) return false;
        for (int k = 0; k < size; ++k)
            if (p[k] != q[k]) return false;
    }
    return true;
}

// The loops' region of a face in its surface's parameters, signed: positive
// when its outer loop runs counter-clockwise. The integral of u dv over the
// trims with Gauss points on every span; 0 where an evaluation fails.
double SignedUvArea(const ON_BrepFace& face) {
    const double* node = nullptr;
    const double* weight = nullptr;
    if (!GaussLegendreRule(5, node, weight)) return 0.0;
    double sum = 0.0;
    for (int li = 0; li < face.LoopCount(); ++li) {
        const ON_BrepLoop* loop = face.Loop(li);
        if (loop == nullptr) return 0.0;
        if (loop->m_type != ON_BrepLoop::outer && loop->m_type != ON_BrepLoop::inner) continue;
        for (int k = 0; k < loop->TrimCount(); ++k) {
            const ON_BrepTrim* trim = loop->Trim(k);
            if (trim == nullptr || !trim->ProxyCurve()) return 0.0;
            const std::vector<double> ts = TrimSpanBreaks(*trim);
            for (std::size_t i = 0; i + 1 < ts.size(); ++i) {
                const double h = 0.5 * (ts[i + 1] - ts[i]), m = 0.5 * (ts[i + 1] + ts[i]);
                for (int g = 0; g < 5; ++g) {
                    ON_3dPoint uv;
                    ON_3dVector d;
                    if (!trim->Ev1Der(m + h * node[g], uv, d)) return 0.0;
                    sum += weight[g] * h * uv.x * d.y;
                }
            }
        }
    }
    return std::isfinite(sum) ? sum : 0.0;
}

// The area of the faces `whole` less that of the pieces' faces, where every
// piece face lies on the surface of one of them, told from the boundaries
// alone: on one surface, with F(u, v) the integral of the area element
// |Su x Sv| from u = c to u, the area inside the loops is the integral of
// F dv over their trims (Green's theorem), for any c. A trim the face and a
// piece share (the same parameter curve bit for bit on the same surface)
// gives the same integral to both and drops out; what is left is the cut and
// the parts of the face's border it took away or changed, a closed chain, so
// that c may lie amid it and F stays small on a thin sliver. Untouched faces
// cost nothing. The difference within `error` of `difference`; false where
// it cannot be told this way (a piece on another surface, a loop of no
// orientation, a failed evaluation or quadrature), and then the areas are
// measured.
class AreaDifference {
public:
    bool Set(const std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& pieces, const std::vector<HevKrTopFaceImpl*>& whole) {
        for (HevKrTopFaceImpl* face : whole) {
            if (face == nullptr || !Add(face->GetFace().Get(), 1.0, true)) return false;
        }
        for (const auto& piece : pieces) {
            if (!piece) continue;
            HevKrTopBodyImpl::FaceList faces;
            piece->GetFaces(faces);
            for (const auto& f : faces) {
                if (!f || !Add(f->GetFace().Get(), -1.0, false)) return false;
            }
        }
        for (Group& group : m_groups) Cancel(group);
        return true;
    }

    // A bound of the difference's size from the trims left and the largest
    // area element over their box, without integrating over the surface.
    bool Bound(double& bound) {
        bound = 0.0;
        const double* node = nullptr;
        const double* weight = nullptr;
        if (!GaussLegendreRule(5, node, weight)) return false;
        for (Group& group : m_groups) {
            if (group.trims.empty() && group.pairs.empty()) continue;
            if (!Frame(group)) return false;
            bound += PairBound(group);
            double sum = 0.0;
            for (const Signed& s : group.trims) {
                const std::vector<double> ts = TrimSpanBreaks(*s.trim);
                for (std::size_t i = 0; i + 1 < ts.size(); ++i) {
                    // |u - c| |v'| on both halves and on the whole span: the
                    // halves, widened by how far they are from the whole.
                    auto gauss = [&](double a, double b, bool& ok) {
                        const double h = 0.5 * (b - a), m = 0.5 * (a + b);
                        double part = 0.0;
                        for (int g = 0; g < 5; ++g) {
                            ON_3dPoint uv;
                            ON_3dVector d;
                            if (!s.trim->Ev1Der(m + h * node[g], uv, d)) ok = false;
                            part += weight[g] * h * std::fabs(uv.x - group.c) * std::fabs(d.y);
                        }
                        return part;
                    };
                    bool ok = true;
                    const double a = ts[i], b = ts[i + 1], m = 0.5 * (a + b);
                    const double one = gauss(a, b, ok), halves = gauss(a, m, ok) + gauss(m, b, ok);
                    if (!ok) return false;
                    sum += halves + 2.0 * std::fabs(halves - one);
                }
            }
            bound += 2.0 * group.gMax * sum;
        }
        return std::isfinite(bound);
    }

    // The difference by quadrature of F dv over the trims left, each
    // integral to within `tolerance` over all of them.
    bool Measure(double tolerance, double& difference, double& error) {
        difference = 0.0;
        error = 0.0;
        std::size_t count = 0;
        for (const Group& group : m_groups) count += group.trims.size() + group.pairs.size();
        if (count == 0) return true;
        const double each = tolerance / static_cast<double>(count);
        for (Group& group : m_groups) {
            if (group.trims.empty() && group.pairs.empty()) continue;
            if (!Frame(group)) return false;
            error += PairBound(group);
            const ON_Surface& surface = *group.surface;
            const std::vector<double> uk = SpanBreaks(surface, 0, surface.Domain(0)[0], surface.Domain(0)[1]);
            int budget = 20000;
            auto element = [&](double u, double v, double& g) {
                ON_3dPoint p;
                ON_3dVector su, sv;
                if (!surface.Ev1Der(u, v, p, su, sv)) return false;
                g = ON_CrossProduct(su, sv).Length();
                return std::isfinite(g);
            };
            // F(u, v) from c to u, cut at the surface's u knots.
            auto F = [&](double u, double v, double& out) {
                out = 0.0;
                const double lo = std::min(u, group.c), hi = std::max(u, group.c);
                double sum = 0.0, err = 0.0;
                for (std::size_t i = 0; i + 1 < uk.size() || (uk.size() < 2 && i == 0); ++i) {
                    const double a = uk.size() < 2 ? lo : std::max(uk[i], lo);
                    const double b = uk.size() < 2 ? hi : std::min(uk[i + 1], hi);
                    if (!(b > a)) continue;
                    double part = 0.0, e = 0.0;
                    if (!Adaptive([&](double x, double& y) { return element(x, v, y); }, a, b,
                                  1e-3 * each / std::max(1.0, group.vSpan), budget, part, e))
                        return false;
                    sum += part;
                    err += e;
                }
                out = u >= group.c ? sum : -sum;
                return true;
            };
            for (const Signed& s : group.trims) {
                const std::vector<double> ts = TrimSpanBreaks(*s.trim);
                for (std::size_t i = 0; i + 1 < ts.size(); ++i) {
                    auto boundary = [&](double t, double& y) {
                        ON_3dPoint uv;
                        ON_3dVector d;
                        if (!s.trim->Ev1Der(t, uv, d)) return false;
                        y = 0.0;
                        if (d.y == 0.0 || uv.x == group.c) return true;
                        double f = 0.0;
                        if (!F(uv.x, uv.y, f)) return false;
                        y = f * d.y;
                        return true;
                    };
                    double part = 0.0, e = 0.0;
                    const double span = ts[ts.size() - 1] - ts[0];
                    const double share = span > 0.0 ? each * (ts[i + 1] - ts[i]) / span : each;
                    if (!Adaptive(boundary, ts[i], ts[i + 1], share, budget, part, e)) return false;
                    difference += s.sign * part;
                    error += e;
                }
            }
        }
        return std::isfinite(difference) && std::isfinite(error);
    }

private:
    struct Signed {
        const ON_BrepTrim* trim;
        double sign;
    };
    struct Pair {
        double width, length;
        const ON_BrepTrim* a;
        const ON_BrepTrim* b;
    };
    struct Group {
        const ON_Surface* surface;
        std::vector<Signed> trims;
        std::vector<Pair> pairs;
        bool framed = false;
        double c = 0.0, gMax = 0.0, vSpan = 1.0, uHalf = 0.0;
    };

    bool Add(const ON_BrepFace* face, double sign, bool mayOpen) {
        if (face == nullptr || face->SurfaceOf() == nullptr || face->LoopCount() < 1) return false;
        const ON_Surface* surface = face->SurfaceOf();
        Group* group = nullptr;
        for (Group& g : m_groups) {
            if (IdenticalNurbsSurface(*g.surface, *surface)) {
                group = &g;
                break;
            }
        }
        if (group == nullptr) {
            // A piece on a surface none of the faces has.
            if (!mayOpen || ON_NurbsSurface::Cast(surface) == nullptr) return false;
            m_groups.push_back({surface, {}, {}});
            group = &m_groups.back();
        }
        // The measure takes the size of each face's integral: a face whose
        // loops run clockwise counts with its sign turned.
        const double oriented = SignedUvArea(*face);
        if (!(std::fabs(oriented) > 0.0)) return false;
        const double s = oriented > 0.0 ? sign : -sign;
        for (int li = 0; li < face->LoopCount(); ++li) {
            const ON_BrepLoop* loop = face->Loop(li);
            if (loop == nullptr) return false;
            if (loop->m_type != ON_BrepLoop::outer && loop->m_type != ON_BrepLoop::inner) continue;
            for (int k = 0; k < loop->TrimCount(); ++k) {
                const ON_BrepTrim* trim = loop->Trim(k);
                if (trim == nullptr || !trim->ProxyCurve()) return false;
                group->trims.push_back({trim, s});
            }
        }
        return true;
    }

    // Drops the pairs of one trim counted for and against.
    static void Cancel(Group& group) {
        std::vector<Signed>& t = group.trims;
        std::vector<bool> gone(t.size(), false);
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (gone[i]) continue;
            for (std::size_t j = i + 1; j < t.size(); ++j) {
                if (gone[j] || t[i].sign == t[j].sign) continue;
                if (IdenticalTrimCurve(*t[i].trim, *t[j].trim)) {
                    gone[i] = gone[j] = true;
                    break;
                }
            }
        }
        // A trim the cut refitted along the same border (another curve over
        // the same parameters, apart from it by a hair): the pair's
        // integrals differ by the region between them, bounded by the
        // largest element times its width times their length.
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (gone[i]) continue;
            for (std::size_t j = i + 1; j < t.size(); ++j) {
                if (gone[j] || t[i].sign == t[j].sign) continue;
                double width = 0.0, length = 0.0;
                if (NearTrims(*t[i].trim, *t[j].trim, width, length)) {
                    gone[i] = gone[j] = true;
                    group.pairs.push_back({width, length, t[i].trim, t[j].trim});
                    break;
                }
            }
        }
        std::vector<Signed> kept;
        for (std::size_t i = 0; i < t.size(); ++i)
            if (!gone[i]) kept.push_back(t[i]);
        t.swap(kept);
    }

    // Whether two trims over the same parameters lie within a hair of each
    // other: `width` the largest distance between their points at one
    // parameter (sampled densely on every span of both, times a margin for
    // what lies between samples), `length` the larger of their lengths.
    static bool NearTrims(const ON_BrepTrim& a, const ON_BrepTrim& b, double& width, double& length) {
        const ON_Interval da = a.Domain(), db = b.Domain();
        const double scale = 1.0 + std::fabs(da[0]) + std::fabs(da[1]);
        if (std::fabs(da[0] - db[0]) > 1e-12 * scale || std::fabs(da[1] - db[1]) > 1e-12 * scale) return false;
        std::vector<double> ts = TrimSpanBreaks(a);
        const std::vector<double> tb = TrimSpanBreaks(b);
        ts.insert(ts.end(), tb.begin(), tb.end());
        std::sort(ts.begin(), ts.end());
        ts.erase(std::unique(ts.begin(), ts.end()), ts.end());
        if (ts.size() > 200) return false;
        ON_3dPoint pa0 = a.PointAtStart(), pb0 = b.PointAtStart();
        double box = 0.0;
        width = 0.0;
        double la = 0.0, lb = 0.0;
        ON_3dPoint lastA = pa0, lastB = pb0;
        const int kSamples = 16;
        for (std::size_t i = 0; i + 1 < ts.size(); ++i) {
            for (int k = (i == 0 ? 0 : 1); k <= kSamples; ++k) {
                const double t = ts[i] + (ts[i + 1] - ts[i]) * k / kSamples;
                const ON_3dPoint p = a.PointAt(t), q = b.PointAt(t);
                if (!p.IsValid() || !q.IsValid()) return false;
                width = std::max(width, p.DistanceTo(q));
                box = std::max(box, std::max(std::fabs(p.x - pa0.x), std::fabs(p.y - pa0.y)));
                la += p.DistanceTo(lastA);
                lb += q.DistanceTo(lastB);
                lastA = p;
                lastB = q;
            }
        }
        length = std::max(la, lb);
        // Apart by more than a millionth of their extent: not one border.
        if (!(width <= 1e-9 * std::max(box, 1e-300)) && !(width <= 1e-12)) return false;
        width *= 4.0;
        return std::isfinite(width) && std::isfinite(length);
    }

    // What the near pairs of a group can add to the difference: the region
    // between the two curves of a pair at the largest element, and the gaps
    // between their ends closed at F's largest size.
    static double PairBound(const Group& group) {
        double sum = 0.0;
        for (const Pair& p : group.pairs) {
            const double ends = p.a->PointAtStart().DistanceTo(p.b->PointAtStart()) +
                                p.a->PointAtEnd().DistanceTo(p.b->PointAtEnd());
            sum += group.gMax * (p.width * p.length + 2.0 * ends * (group.uHalf + p.width));
        }
        return sum;
    }

    // c amid the trims left, and the largest area element over their box.
    static bool Frame(Group& group) {
        if (group.framed) return true;
        double uMin = 1e300, uMax = -1e300, vMin = 1e300, vMax = -1e300;
        std::vector<const ON_BrepTrim*> all;
        for (const Signed& s : group.trims) all.push_back(s.trim);
        for (const Pair& p : group.pairs) {
            all.push_back(p.a);
            all.push_back(p.b);
        }
        for (const ON_BrepTrim* trim : all) {
            const ON_BoundingBox box = trim->BoundingBox();
            if (!box.IsValid()) return false;
            uMin = std::min(uMin, box.m_min.x);
            uMax = std::max(uMax, box.m_max.x);
            vMin = std::min(vMin, box.m_min.y);
            vMax = std::max(vMax, box.m_max.y);
        }
        group.uHalf = 0.5 * (uMax - uMin);
        const ON_Interval du = group.surface->Domain(0);
        group.c = std::min(std::max(0.5 * (uMin + uMax), du[0]), du[1]);
        TrimRegion region{group.surface, 0.0, 0.0, uMin, uMax, vMin, vMax};
        double gMin = 0.0;
        if (!ElementRange(region, gMin, group.gMax)) return false;
        group.vSpan = std::max(vMax - vMin, 1e-300);
        group.framed = true;
        return true;
    }

    // Adaptive 10-point Gauss-Legendre on [a, b] until the halves agree with
    // the whole within `tolerance`; `error` sums how far they were apart.
    template <class Integrand>
    static bool Adaptive(const Integrand& f, double a, double b, double tolerance, int& budget, double& out,
                         double& error) {
        const double* node = nullptr;
        const double* weight = nullptr;
        if (!GaussLegendreRule(10, node, weight)) return false;
        auto gauss = [&](double x0, double x1, double& r) {
            const double h = 0.5 * (x1 - x0), m = 0.5 * (x0 + x1);
            r = 0.0;
            for (int i = 0; i < 10; ++i) {
                double y = 0.0;
                if (!f(m + h * node[i], y)) return false;
                r += weight[i] * y;
            }
            r *= h;
            return std::isfinite(r);
        };
        out = 0.0;
        error = 0.0;
        if (!(b > a)) return true;
        struct Part {
            double a, b, whole, tolerance;
            int depth;
        };
        double whole = 0.0;
        if (!gauss(a, b, whole)) return false;
        std::vector<Part> stack{{a, b, whole, tolerance, 0}};
        while (!stack.empty()) {
            const Part p = stack.back();
            stack.pop_back();
            const double m = 0.5 * (p.a + p.b);
            double l = 0.0, r = 0.0;
            if (!gauss(p.a, m, l) || !gauss(m, p.b, r)) return false;
            const double gap = std::fabs(l + r - p.whole);
            if (gap <= p.tolerance) {
                out += l + r;
                error += gap;
                continue;
            }
            if (p.depth >= 30 || --budget < 0) return false;
            stack.push_back({p.a, m, l, 0.5 * p.tolerance, p.depth + 1});
            stack.push_back({m, p.b, r, 0.5 * p.tolerance, p.depth + 1});
        }
        return true;
    }

    std::vector<Group> m_groups;
};

// Whether the pieces hold the whole faces, their areas short of the faces'
// by no more than `slack` (which lies in [slackLow, slackHigh]), told from
// the difference of the areas: 1 they do, 0 they do not, -1 it cannot be
// told that way near enough.
int HoldsByDifference(const std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& pieces,
                      const std::vector<HevKrTopFaceImpl*>& whole, double slackLow, double slackHigh) {
    AreaDifference difference;
    if (!(slackLow > 0.0) || !difference.Set(pieces, whole)) return -1;
    double bound = 0.0;
    if (!difference.Bound(bound)) return -1;
    if (bound <= 0.5 * slackLow) return 1;
    // Coarse first, near the slack only where the difference lies near it.
    for (double tolerance : {std::max(0.01 * bound, 0.05 * slackLow), 0.01 * slackLow}) {
        double d = 0.0, error = 0.0;
        if (!difference.Measure(tolerance, d, error)) return -1;
        const double margin = 2.0 * error + tolerance;
        if (d + margin <= 0.95 * slackLow) return 1;
        if (d - margin >= 1.05 * slackHigh) return 0;
    }
    return -1;
}

// True when the pieces together hold the whole of the faces: nothing was
// cut off. Pieces clearly short of the faces by their rough areas are not
// measured in full.
bool HoldsWholeFaces(const std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& pieces,
                     const std::vector<HevKrTopFaceImpl*>& whole, double tolerance) {
    if (whole.empty()) return false;
    // One face cut on its own surface: the pieces' parameter regions short of
    // the face's by more than the full measure below lets pass.
    if (whole.size() == 1 && whole[0] != nullptr) {
        double low = 0.0, high = 0.0;
        if (TrimAreaBounds(*whole[0], low, high) &&
            ClearlyLeavesOut(pieces, *whole[0], std::max(1e-6 * high, tolerance * tolerance)))
            return false;
    }
    // Pieces short of the faces by their bounds from the trims.
    double wholeLow = 0.0, wholeHigh = 0.0;
    bool wholeBounded = true;
    {
        double high = 0.0, low = 0.0;
        bool bounded = true;
        for (HevKrTopFaceImpl* face : whole) {
            double l = 0.0, h = 0.0;
            bounded = bounded && face != nullptr && TrimAreaBounds(*face, l, h);
            wholeLow += l;
            wholeHigh += h;
        }
        wholeBounded = bounded;
        for (const auto& piece : pieces) {
            if (!piece || !bounded) continue;
            bounded = AddBodyAreaBounds(*piece, low, high);
        }
        if (bounded && wholeLow > 0.0 && high < 0.99 * wholeLow - 2.0 * tolerance * tolerance) return false;
    }
    // The difference of the areas from the boundaries the cut changed, within
    // what the slack below needs.
    if (wholeBounded && wholeLow > 0.0) {
        const double least = tolerance * tolerance;
        const int told = HoldsByDifference(pieces, whole, std::max(1e-6 * wholeLow, least),
                                           std::max(1e-6 * wholeHigh, least));
        if (told >= 0) return told == 1;
    }
    double rough = 0.0;
    bool measured = true;
    for (const auto& piece : pieces) {
        if (!piece) continue;
        HevKrTopBodyImpl::FaceList faces;
        piece->GetFaces(faces);
        for (const auto& f : faces) {
            const double a = f ? RoughArea(f.Get()) : 0.0;
            if (a < 0.0) measured = false;
            rough += std::max(0.0, a);
        }
    }
    double roughWhole = 0.0;
    for (HevKrTopFaceImpl* face : whole) {
        const double a = RoughArea(face);
        if (a < 0.0) measured = false;
        roughWhole += std::max(0.0, a);
    }
    if (measured && roughWhole > 0.0 && rough < 0.99 * roughWhole - 2.0 * tolerance * tolerance) return false;
    double area = 0.0;
    for (const auto& piece : pieces) {
        if (!piece) continue;
        HevKrTopBodyImpl::FaceList faces;
        piece->GetFaces(faces);
        for (const auto& f : faces) area += f ? f->GetArea() : 0.0;
    }
    double total = 0.0;
    for (HevKrTopFaceImpl* face : whole) total += face->GetArea();
    return area >= total - std::max(1e-6 * total, tolerance * tolerance);
}

bool HoldsWholeFace(const std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& pieces, HevKrTopFaceImpl* face,
                    double tolerance) {
    return HoldsWholeFaces(pieces, {face}, tolerance);
}


// The boxes in space of a curve, one per span: a curve on a surface's from
// its parameter boxes, a curve family's from its Bezier points; empty when it
// has none to give (then every pair it is in is searched).
std::vector<KrxSpaceBox> CurveSpanBoxes(const KrxCurve* c) {
    std::vector<KrxSpaceBox> boxes;
    if (c != nullptr && c->GetKind() == KrxCurve::kPCurve) {
        CurveOnSurfaceBoxes(*static_cast<const KrxNurbsPCurve*>(c), boxes);
        return boxes;
    }
    if (c == nullptr || c->GetKind() != KrxCurve::kMonoForm || c->GetDimension() != 3) return boxes;
    const KrxNurbsMonoForm& form = *static_cast<const KrxNurbsMonoForm*>(c);
    if (form.GetNumberOfForms() != 1) return boxes;
    const std::shared_ptr<const KrxCurveSpanBounds> spans = KrxCurveSpanBounds::BuildForFamily(form);
    if (!spans) return boxes;
    const double t0 = c->GetStartParameter(), t1 = c->GetEndParameter();
    for (int s = 0; s < spans->GetSpanCount(); ++s) {
        const KrxCurveSpanBounds::Span& span = spans->GetSpan(s);
        if (span.b < std::min(t0, t1) || span.a > std::max(t0, t1)) continue;
        if (!span.bounded) return {};
        boxes.push_back({span.lo[0], span.lo[1], span.lo[2], span.hi[0], span.hi[1], span.hi[2]});
    }
    return boxes;
}

// ---- Bezier hulls: whether a part of a curve keeps clear of another ----
//
// A curve's Bezier pieces (a curve family's span Bezier points; for a curve
// on a surface, the surface's Bezier patches restricted to its 2-D pieces'
// parameter boxes) hold the curve in the convex hull of their points, the
// weights being positive. Two pieces lie farther apart than a reach where
// their boxes do, or where a plane parts their points by more than it (the
// plane across the line between the pieces' chords, or between their
// boxes' centres). Pieces that come nearer are halved in place (de Casteljau)
// until they part, or until the depth or the work bound is reached: then
// nothing is proved, and the caller searches.

constexpr int kHullOrder = 16;    // highest order a piece is taken at
constexpr int kHullPoints = 96;   // hull points a piece keeps for its planes
constexpr int kHullPieces = 96;   // pieces one proof may make: its work bound
constexpr int kHullPairs = 192;   // pairs waiting at once
constexpr int kHullDepth = 24;    // halvings of one piece
// The weight below which the evaluators stop dividing: a piece with a
// weight that low gets no hull.
constexpr double kHullWeightFloor = 1e-8;

struct HullPiece {
    double a = 0.0, b = 0.0;  // the curve's parameters over the piece
    int order = 0;
    int depth = 0;
    // Homogeneous Bezier points (x w, y w, z w, w); of a curve on a surface,
    // its 2-D curve's (u w, v w, 0, w).
    double bezier[kHullOrder * 4];
    double lo[3], hi[3];
    double pad = 0.0;  // rounding the points may carry
    int count = 0;     // hull points kept; 0: too many, the box alone bounds
    double points[kHullPoints * 3];
    double ends[6];  // the curve's points at a and b: the piece's chord
};

// Where a curve's pieces come from: a 3-D curve family's span bounds, or a
// curve on a surface's 2-D span bounds and the surface's Bezier patches.
class HullSource {
public:
    explicit HullSource(const KrxCurve& curve) : m_curve(curve) {
        if (curve.GetKind() == KrxCurve::kMonoForm && curve.GetDimension() == 3) {
            const auto& form = static_cast<const KrxNurbsMonoForm&>(curve);
            if (form.GetNumberOfForms() == 1 && form.GetOrder() <= kHullOrder) m_bounds = form.GetSpanBounds();
        } else if (curve.GetKind() == KrxCurve::kPCurve) {
            const auto& onSurface = static_cast<const KrxNurbsPCurve&>(curve);
            KrxNurbsMonoForm* uv = onSurface.GetParameterCurvePtr();
            m_surface = onSurface.GetSurfacePtr();
            if (uv != nullptr && m_surface != nullptr && uv->GetDimension() == 2 && uv->GetNumberOfForms() == 1 &&
                uv->GetOrder() <= kHullOrder) {
                m_tree = m_surface->GetSpanTree();
                if (m_tree != nullptr && m_tree->IsUsable() && m_tree->GetOrderU() <= kHullOrder &&
                    m_tree->GetOrderV() <= kHullOrder) {
                    m_bounds = uv->GetSpanBounds();
                }
            }
        }
    }

    // The pieces over [a, b], one per span met, appended to the pool; false
    // where a span has no Bezier form or a piece no hull.
    bool AddPieces(double a, double b, HullPiece* pool, int& used, int* out, int& count) const {
        if (!m_bounds || !(b >= a)) return false;
        const int order = m_bounds->GetDegree() + 1;
        for (int s = 0; s < m_bounds->GetSpanCount(); ++s) {
            const KrxCurveSpanBounds::Span& span = m_bounds->GetSpan(s);
            const double from = std::max(a, span.a), to = std::min(b, span.b);
            if (!(to > from) && !(a == b && from == to)) continue;
            const double* B = m_bounds->GetBezierPoints(s);
            if (B == nullptr || !span.bounded || !(span.b > span.a) || used >= kHullPieces || count >= kHullPieces) {
                return false;
            }
            HullPiece& piece = pool[used];
            piece.a = from;
            piece.b = to;
            piece.order = order;
            piece.depth = 0;
            const double l0 = (from - span.a) / (span.b - span.a), l1 = (to - span.a) / (span.b - span.a);
            if (l0 <= 0.0 && l1 >= 1.0) {
                std::copy(B, B + 4 * order, piece.bezier);
            } else {
                RestrictBezierPoints(B, 4, order, std::max(0.0, l0), std::min(1.0, l1), piece.bezier);
            }
            if (!Finish(piece)) return false;
            out[count++] = used++;
        }
        return count > 0;
    }

    // Halves the piece into two new ones; false where the pool is full or a
    // half has no hull.
    bool Halve(int index, HullPiece* pool, int& used, int& left, int& right) const {
        if (used + 2 > kHullPieces) return false;
        const HullPiece& piece = pool[index];
        HullPiece& l = pool[used];
        HullPiece& r = pool[used + 1];
        SplitBezierPoints(piece.bezier, piece.order, 0.5, l.bezier, r.bezier);
        const double m = 0.5 * (piece.a + piece.b);
        l.a = piece.a;
        l.b = m;
        r.a = m;
        r.b = piece.b;
        l.order = r.order = piece.order;
        l.depth = r.depth = piece.depth + 1;
        if (!Finish(l) || !Finish(r)) return false;
        left = used;
        right = used + 1;
        used += 2;
        return true;
    }

private:
    bool Finish(HullPiece& piece) const {
        for (int i = 0; i < piece.order; ++i) {
            const double w = piece.bezier[4 * i + 3];
            if (!(w >= kHullWeightFloor) || !std::isfinite(w)) return false;
        }
        return m_tree != nullptr ? FinishOnSurface(piece) : FinishInSpace(piece);
    }

    bool FinishInSpace(HullPiece& piece) const {
        double size = 0.0;
        for (int i = 0; i < piece.order; ++i) {
            const double* B = piece.bezier + 4 * i;
            double* X = piece.points + 3 * i;
            for (int c = 0; c < 3; ++c) {
                X[c] = B[c] / B[3];
                if (!std::isfinite(X[c])) return false;
                piece.lo[c] = i == 0 ? X[c] : std::min(piece.lo[c], X[c]);
                piece.hi[c] = i == 0 ? X[c] : std::max(piece.hi[c], X[c]);
                size = std::max(size, std::fabs(X[c]));
            }
        }
        piece.count = piece.order;
        std::copy(piece.points, piece.points + 3, piece.ends);
        std::copy(piece.points + 3 * (piece.order - 1), piece.points + 3 * piece.order, piece.ends + 3);
        // The span's Bezier points come from collocation: a few units of
        // rounding in the largest coordinate.
        piece.pad = 1e-9 * (1.0 + size);
        return true;
    }

    bool FinishOnSurface(HullPiece& piece) const {
        double box[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};  // u0, v0, u1, v1
        for (int i = 0; i < piece.order; ++i) {
            const double* B = piece.bezier + 4 * i;
            for (int c = 0; c < 2; ++c) {
                const double x = B[c] / B[3];
                if (!std::isfinite(x)) return false;
                box[c] = std::min(box[c], x);
                box[c + 2] = std::max(box[c + 2], x);
            }
        }
        // The 2-D Bezier points come from collocation too.
        for (int c = 0; c < 2; ++c) {
            const double pad = 1e-9 * (1.0 + std::fabs(box[c]) + std::fabs(box[c + 2]));
            box[c] -= pad;
            box[c + 2] += pad;
        }
        double du0 = 0.0, du1 = 0.0, dv0 = 0.0, dv1 = 0.0;
        m_surface->GetDomain(du0, du1, dv0, dv1);
        const double hairU = 1e-7 * (1.0 + std::fabs(du0) + std::fabs(du1));
        const double hairV = 1e-7 * (1.0 + std::fabs(dv0) + std::fabs(dv1));
        if (box[0] < du0 - hairU || box[2] > du1 + hairU || box[1] < dv0 - hairV || box[3] > dv1 + hairV) return false;
        const double u0 = std::max(box[0], du0), u1 = std::min(box[2], du1);
        const double v0 = std::max(box[1], dv0), v1 = std::min(box[3], dv1);
        const int kU = m_tree->GetOrderU(), kV = m_tree->GetOrderV();
        double rows[kHullOrder * kHullOrder * 4];
        double net[kHullOrder * kHullOrder * 4];
        bool any = false, kept = true;
        double size = 0.0;
        piece.count = 0;
        for (int c = 0; c < 3; ++c) {
            piece.lo[c] = HUGE_VAL;
            piece.hi[c] = -HUGE_VAL;
        }
        for (const KrxSurfaceSpanTree::Patch& patch : m_tree->GetPatches()) {
            if (patch.u1 < u0 || patch.u0 > u1 || patch.v1 < v0 || patch.v0 > v1) continue;
            if (!patch.bounded || !(patch.u1 > patch.u0) || !(patch.v1 > patch.v0)) return false;
            RestrictPatchNet(*m_tree, patch, std::max(u0, patch.u0), std::min(u1, patch.u1), std::max(v0, patch.v0),
                             std::min(v1, patch.v1), rows, net);
            kept = kept && piece.count + kU * kV <= kHullPoints;
            for (int k = 0; k < kU * kV; ++k) {
                const double* X = net + 4 * k;
                if (!(X[3] > 0.0) || !std::isfinite(X[3])) return false;
                double x[3];
                for (int c = 0; c < 3; ++c) {
                    x[c] = X[c] / X[3];
                    if (!std::isfinite(x[c])) return false;
                    piece.lo[c] = std::min(piece.lo[c], x[c]);
                    piece.hi[c] = std::max(piece.hi[c], x[c]);
                    size = std::max(size, std::fabs(x[c]));
                }
                if (kept) std::copy(x, x + 3, piece.points + 3 * piece.count++);
            }
            any = true;
        }
        if (!any) return false;
        if (!kept) piece.count = 0;
        const Krx3DPoint p0 = CurvePoint(&m_curve, piece.a), p1 = CurvePoint(&m_curve, piece.b);
        piece.ends[0] = p0.GetX();
        piece.ends[1] = p0.GetY();
        piece.ends[2] = p0.GetZ();
        piece.ends[3] = p1.GetX();
        piece.ends[4] = p1.GetY();
        piece.ends[5] = p1.GetZ();
        // The patches' nets are blossoms of the span nets: sums of products.
        piece.pad = 1e-9 * (1.0 + size);
        return true;
    }

    const KrxCurve& m_curve;
    std::shared_ptr<const KrxCurveSpanBounds> m_bounds;
    KrxNurbsDiPar* m_surface = nullptr;
    const KrxSurfaceSpanTree* m_tree = nullptr;
};

// The closest points of the segments [p0, p1] and [q0, q1]: d = q - p.
void SegmentGap(const double* p0, const double* p1, const double* q0, const double* q1, double* d) {
    double u[3], v[3], w[3];
    for (int c = 0; c < 3; ++c) {
        u[c] = p1[c] - p0[c];
        v[c] = q1[c] - q0[c];
        w[c] = p0[c] - q0[c];
    }
    const auto dot = [](const double* x, const double* y) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
    const double a = dot(u, u), b = dot(u, v), c = dot(v, v), e = dot(u, w), f = dot(v, w);
    const double det = a * c - b * b;
    double s = 0.0, t = 0.0;
    if (a <= 0.0 && c <= 0.0) {
        s = t = 0.0;
    } else if (a <= 0.0) {
        t = std::min(1.0, std::max(0.0, f / c));
    } else if (c <= 0.0) {
        s = std::min(1.0, std::max(0.0, -e / a));
    } else {
        s = det > 1e-14 * a * c ? std::min(1.0, std::max(0.0, (b * f - c * e) / det)) : 0.0;
        t = (b * s + f) / c;
        if (t < 0.0) {
            t = 0.0;
            s = std::min(1.0, std::max(0.0, -e / a));
        } else if (t > 1.0) {
            t = 1.0;
            s = std::min(1.0, std::max(0.0, (b - e) / a));
        }
    }
    for (int k = 0; k < 3; ++k) d[k] = (q0[k] + t * v[k]) - (p0[k] + s * u[k]);
}

// Whether the two pieces lie farther apart than reach: by their boxes, or by
// a plane parting their hull points.
bool HullsApart(const HullPiece& p, const HullPiece& q, double reach) {
    const double r = reach + p.pad + q.pad;
    double gap = 0.0;
    for (int c = 0; c < 3; ++c) {
        const double d = std::max(p.lo[c] - q.hi[c], q.lo[c] - p.hi[c]);
        if (d > 0.0) gap += d * d;
    }
    if (gap > r * r) return true;
    if (p.count == 0 || q.count == 0) return false;
    double axes[2][3];
    SegmentGap(p.ends, p.ends + 3, q.ends, q.ends + 3, axes[0]);
    for (int c = 0; c < 3; ++c) axes[1][c] = 0.5 * ((q.lo[c] + q.hi[c]) - (p.lo[c] + p.hi[c]));
    for (const double* n : axes) {
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (!(length > 0.0) || !std::isfinite(length)) continue;
        const double m[3] = {n[0] / length, n[1] / length, n[2] / length};
        double highP = -HUGE_VAL, lowQ = HUGE_VAL;
        for (int i = 0; i < p.count; ++i) {
            const double* X = p.points + 3 * i;
            highP = std::max(highP, X[0] * m[0] + X[1] * m[1] + X[2] * m[2]);
        }
        for (int i = 0; i < q.count; ++i) {
            const double* X = q.points + 3 * i;
            lowQ = std::min(lowQ, X[0] * m[0] + X[1] * m[1] + X[2] * m[2]);
        }
        if (lowQ - highP > r) return true;
    }
    return false;
}

std::vector<HullPiece>& HullPool() {
    static thread_local std::vector<HullPiece> pool(static_cast<std::size_t>(kHullPieces));
    return pool;
}

}  // namespace

void HevKrTrimCutMeasures::Reset(const KrxWire* wire) {
    m_wire = wire;
    m_controlState.clear();
    m_spanState.clear();
    m_control.clear();
    m_spans.clear();
}

void HevKrTrimCutMeasures::Grow(int i) {
    const std::size_t n = static_cast<std::size_t>(i) + 1;
    if (m_controlState.size() >= n) return;
    m_controlState.resize(n, 0);
    m_spanState.resize(n, 0);
    m_control.resize(n);
    m_spans.resize(n);
}

bool HevKrTrimCutMeasures::ControlBox(int i, KrxSpaceBox& box) {
    if (m_wire == nullptr || i < 0 || i >= m_wire->GetCurveCount()) return false;
    Grow(i);
    const std::size_t k = static_cast<std::size_t>(i);
    if (m_controlState[k] == 0) {
        m_controlState[k] = 2;
        const KrxCurve* c = CurveAt(*m_wire, i);
        if (c != nullptr && c->GetKind() == KrxCurve::kMonoForm) {
            const KrxNurbsMonoForm* form = static_cast<const KrxNurbsMonoForm*>(c);
            const bool rational = form->IsRational();
            double cmin[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, cmax[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
            bool measured = form->GetDimension() == 3 && form->GetNumberOfControlPoints() > 0;
            std::vector<double> v;
            for (int j = 0; measured && j < form->GetNumberOfControlPoints(); ++j) {
                form->GetControlPoint(0, j, v);
                const double w = rational && v.size() > 3 ? v[3] : 1.0;
                if (v.size() < 3 || !(w > 0.0)) {
                    measured = false;
                    break;
                }
                for (int d = 0; d < 3; ++d) {
                    cmin[d] = std::min(cmin[d], v[std::size_t(d)] / w);
                    cmax[d] = std::max(cmax[d], v[std::size_t(d)] / w);
                }
            }
            if (measured) {
                m_control[k] = {cmin[0], cmin[1], cmin[2], cmax[0], cmax[1], cmax[2]};
                m_controlState[k] = 1;
            }
        }
    }
    if (m_controlState[k] != 1) return false;
    box = m_control[k];
    return true;
}

const std::vector<KrxSpaceBox>& HevKrTrimCutMeasures::SpanBoxes(int i) {
    static const std::vector<KrxSpaceBox> none;
    if (m_wire == nullptr || i < 0 || i >= m_wire->GetCurveCount()) return none;
    Grow(i);
    const std::size_t k = static_cast<std::size_t>(i);
    if (m_spanState[k] == 0) {
        m_spans[k] = CurveSpanBoxes(CurveAt(*m_wire, i));
        m_spanState[k] = 1;
    }
    return m_spans[k];
}

bool CurvePartPieceBoxes(const KrxCurve& curve, double a, double b, int halvings, std::vector<KrxSpaceBox>& boxes) {
    boxes.clear();
    HullPiece* pool = HullPool().data();
    const HullSource source(curve);
    int used = 0, count = 0;
    int start[kHullPieces];
    if (!source.AddPieces(a, b, pool, used, start, count)) return false;
    std::vector<int> pieces(start, start + count);
    for (int h = 0; h < halvings; ++h) {
        std::vector<int> next;
        for (const int index : pieces) {
            int l = -1, r = -1;
            // The pool holds the pieces of one level at a time.
            if (!source.Halve(index, pool, used, l, r)) return false;
            next.push_back(l);
            next.push_back(r);
        }
        // Moved to the pool's front, so that the next level finds room.
        for (std::size_t k = 0; k < next.size(); ++k) pool[k] = pool[static_cast<std::size_t>(next[k])];
        used = static_cast<int>(next.size());
        for (std::size_t k = 0; k < next.size(); ++k) next[k] = static_cast<int>(k);
        pieces.swap(next);
    }
    for (const int index : pieces) {
        const HullPiece& piece = pool[index];
        boxes.push_back({piece.lo[0] - piece.pad, piece.lo[1] - piece.pad, piece.lo[2] - piece.pad,
                         piece.hi[0] + piece.pad, piece.hi[1] + piece.pad, piece.hi[2] + piece.pad});
    }
    return true;
}

bool CurvePartKeepsClear(const KrxCurve& curve, double a, double b, const KrxCurve& other, double reach) {
    HullPiece* pool = HullPool().data();
    const HullSource near(curve), far(other);
    int used = 0, countP = 0, countQ = 0;
    int first[kHullPieces], second[kHullPieces];
    if (!near.AddPieces(a, b, pool, used, first, countP)) return false;
    if (!far.AddPieces(other.GetStartParameter(), other.GetEndParameter(), pool, used, second, countQ)) return false;
    std::pair<int, int> stack[kHullPairs];
    int waiting = 0;
    for (int i = 0; i < countP; ++i) {
        for (int j = 0; j < countQ; ++j) {
            if (HullsApart(pool[first[i]], pool[second[j]], reach)) continue;
            if (waiting >= kHullPairs) return false;
            stack[waiting++] = {first[i], second[j]};
        }
    }
    while (waiting > 0) {
        const auto [p, q] = stack[--waiting];
        const HullPiece& P = pool[p];
        const HullPiece& Q = pool[q];
        const auto diagonal = [](const HullPiece& x) {
            double s = 0.0;
            for (int c = 0; c < 3; ++c) s += (x.hi[c] - x.lo[c]) * (x.hi[c] - x.lo[c]);
            return s;
        };
        // The larger piece is halved.
        const bool halveP = Q.depth >= kHullDepth || (P.depth < kHullDepth && diagonal(P) >= diagonal(Q));
        if ((halveP ? P.depth : Q.depth) >= kHullDepth) return false;
        int l = -1, r = -1;
        if (!(halveP ? near : far).Halve(halveP ? p : q, pool, used, l, r)) return false;
        for (const int half : {l, r}) {
            const int x = halveP ? half : p, y = halveP ? q : half;
            if (HullsApart(pool[x], pool[y], reach)) continue;
            if (waiting >= kHullPairs) return false;
            stack[waiting++] = {x, y};
        }
    }
    return true;
}

namespace {

}  // namespace

namespace {

// Whether (i, t) is a vertex of the cut: an end of its curve i where the
// neighbouring curve meets it at a corner (their tangents apart by more than
// the angle tolerance), not a smooth joint nor an open cut's own end.
bool CutTurnsAt(const KrxWire& cut, int i, double t) {
    const int n = cut.GetCurveCount();
    const KrxCurve* c = CurveAt(cut, i);
    const bool atStart = AtCurveStart(c, t), atEnd = AtCurveEnd(c, t);
    if (!atStart && !atEnd) return false;
    const int j = atEnd ? (i + 1 < n ? i + 1 : (cut.IsClosed() ? 0 : -1)) : (i > 0 ? i - 1 : (cut.IsClosed() ? n - 1 : -1));
    if (j < 0 || j == i) return false;
    const KrxCurve* o = CurveAt(cut, j);
    double p[3], q[3], dc[3], dn[3];
    c->Evaluate(atEnd ? c->GetEndParameter() : c->GetStartParameter(), p, dc);
    o->Evaluate(atEnd ? o->GetStartParameter() : o->GetEndParameter(), q, dn);
    if (Krx3DPoint(p[0], p[1], p[2]).DistanceTo(Krx3DPoint(q[0], q[1], q[2])) > kCrossingDistance) return false;
    const Krx3DVector a(dc[0], dc[1], dc[2]), b(dn[0], dn[1], dn[2]);
    const double la = a.Length(), lb = b.Length();
    if (!(la > 1e-12) || !(lb > 1e-12)) return false;
    return a.Dot(b) < std::cos(kAngleTolerance) * la * lb;
}

// Whether the cut, between its points at (ia, ta) and (ib, tb) on two
// curves meeting at a vertex of the cut (a joint where it turns), leaves
// the edge by more than the crossing distance (within it the vertex is taken
// for a touch at the joint): two places it meets the edge that near each
// other are then two crossings (out through the edge and back, round a
// wire's vertex a hair past a panel's joint), not one found twice. On one
// curve, or across a smooth joint, two places that near are one crossing
// found twice (a fitted contact meeting a line it crosses).
bool CutLeavesEdgeBetween(const KrxWire& cut, int ia, double ta, int ib, double tb, const KrxCurve& edge) {
    const int n = cut.GetCurveCount();
    std::vector<Krx3DPoint> between;
    const auto sample = [&](const KrxCurve* c, double a, double b) {
        for (int k = 1; k < 8; ++k) between.push_back(CurvePoint(c, a + (b - a) * k / 8.0));
    };
    if (ia == ib) return false;
    // In the cut's order: a on the curve before the joint, b after it.
    const bool aFirst = ib == ia + 1 || (cut.IsClosed() && ia == n - 1 && ib == 0);
    const bool bFirst = ia == ib + 1 || (cut.IsClosed() && ib == n - 1 && ia == 0);
    if (!aFirst && !bFirst) return false;
    const int i0 = aFirst ? ia : ib, i1 = aFirst ? ib : ia;
    const double t0 = aFirst ? ta : tb, t1 = aFirst ? tb : ta;
    const KrxCurve* c0 = CurveAt(cut, i0);
    const KrxCurve* c1 = CurveAt(cut, i1);
    if (!CutTurnsAt(cut, i0, c0->GetEndParameter())) return false;
    sample(c0, t0, c0->GetEndParameter());
    between.push_back(CurvePoint(c1, c1->GetStartParameter()));
    sample(c1, c1->GetStartParameter(), t1);
    KrxCurve* e = const_cast<KrxCurve*>(&edge);
    for (const Krx3DPoint& p : between) {
        double u = e->GetStartParameter();
        const double d = PointCurveDistance(e, p, u, false, 0.0);
        if (d > kCrossingDistance) return true;
    }
    return false;
}

}  // namespace

std::vector<HevKrTrimCrossing> FindTrimCrossings(KrxWire& cut, KrxWire& boundary, const ON_BrepFace* face,
                                                 double trimTolerance, bool boxesInParameters,
                                                 HevKrTrimCutMeasures* measures) {
    HevKrTrimCutMeasures ownMeasures;
    HevKrTrimCutMeasures& cutMeasures = measures != nullptr ? *measures : ownMeasures;
    if (cutMeasures.Wire() != &cut) cutMeasures.Reset(&cut);
    KrxWireContacts contacts;
    std::vector<int> nearCurves;
    HevKrRefPtr<KrxWire> nearCut = CurvesNearFace(cut, face, nearCurves, cutMeasures);
    KrxWire& searched = nearCut ? *nearCut : cut;
    // A crossing needs the curves within the crossing tolerance. A curve on
    // the face's surface is bounded span by span through its parameter box,
    // which is as thin as the curve where it runs along a parameter line: a
    // parallel beside a ring-shaped cut parts from it at once, where the
    // boxes of the surface's whole spans (the pair search's) would hold the
    // whole band between them.
    std::vector<std::vector<KrxSpaceBox>> cutBoxes, boundaryBoxes;
    if (boxesInParameters) {
        // (A near curve's copy has the boxes of the cut's curve it copies.)
        for (int i = 0; i < searched.GetCurveCount(); ++i) {
            cutBoxes.push_back(cutMeasures.SpanBoxes(nearCut ? nearCurves[static_cast<std::size_t>(i)] : i));
        }
        for (int j = 0; j < boundary.GetCurveCount(); ++j) boundaryBoxes.push_back(CurveSpanBoxes(CurveAt(boundary, j)));
    }
    const double apart = 2.0 * kCrossingTolerance;
    const auto mayCross = [&](int i, int j) {
        if (!boxesInParameters) return true;
        const std::vector<KrxSpaceBox>& a = cutBoxes[static_cast<std::size_t>(i)];
        const std::vector<KrxSpaceBox>& b = boundaryBoxes[static_cast<std::size_t>(j)];
        if (a.empty() || b.empty()) return true;
        for (const KrxSpaceBox& x : a) {
            for (const KrxSpaceBox& y : b) {
                if (SpaceBoxDistance(x, y) <= apart) return true;
            }
        }
        return false;
    };
    // Whether boundary curve j may come within reach of a point: its span
    // boxes hold it, so a point farther than reach from all of them is
    // farther from the curve too, and the nearest-point search on it is not
    // made (where a curve has no boxes it is searched).
    const auto mayReach = [&](int j, const Krx3DPoint& p, double reach) {
        if (!boxesInParameters) return true;
        const std::vector<KrxSpaceBox>& b = boundaryBoxes[static_cast<std::size_t>(j)];
        if (b.empty()) return true;
        const KrxSpaceBox point = {p.GetX(), p.GetY(), p.GetZ(), p.GetX(), p.GetY(), p.GetZ()};
        for (const KrxSpaceBox& y : b) {
            if (SpaceBoxDistance(point, y) <= reach + 1e-9) return true;
        }
        return false;
    };
    WireWireDistance(&searched, &boundary, contacts, kCrossingTolerance, false, 0.0, 0.0, kAngleTolerance, mayCross);
    if (nearCut) {
        for (int& c : contacts.curves1) c = nearCurves[static_cast<std::size_t>(c)];
    }
    std::vector<HevKrTrimCrossing> crossings;
    for (std::size_t i = 0; i < contacts.measures.size(); ++i) {
        // The contact's measure is a squared distance where the search
        // found an inner minimum: the gap is measured between the points.
        double gap = CurvePoint(CurveAt(cut, contacts.curves1[i]), contacts.parameters1[i])
                         .DistanceTo(CurvePoint(CurveAt(boundary, contacts.curves2[i]), contacts.parameters2[i]));
        // The search answers within its own tolerance: a contact that
        // near is taken to where the curves meet, if they do, rather than
        // sending a cut that reaches the boundary to the host's cut.
        if (gap > kCrossingDistance && gap < kCrossingTolerance) {
            gap = RefinedGap(CurveAt(cut, contacts.curves1[i]), contacts.parameters1[i],
                             CurveAt(boundary, contacts.curves2[i]), contacts.parameters2[i]);
            // A cut fitted to lie on the support within the trim
            // tolerance passes its boundary that near where it crosses
            // it: a cut running on past the boundary at a clear angle
            // crosses; one that stops short, grazes the boundary or
            // passes a corner does not.
            if (gap > kCrossingDistance && gap <= std::min(trimTolerance, kCrossingTolerance) &&
                CrossesAtAnAngle(CurveAt(cut, contacts.curves1[i]), contacts.parameters1[i],
                                 CurveAt(boundary, contacts.curves2[i]), contacts.parameters2[i])) {
                gap = 0.0;
            }
        }
        if (gap > kCrossingDistance) continue;
        crossings.push_back({contacts.curves1[i], contacts.parameters1[i], contacts.curves2[i],
                             contacts.parameters2[i]});
    }
    // The search answers each pair of curves with one contact: where an end
    // of the cut's curve lies on the boundary curve it answers that end
    // without looking further (and of two curves of the cut meeting there it
    // keeps one), and where the curve meets the edge more than once it
    // answers one of the places, at an end or inside. A piece of the cut that
    // crosses an edge and comes back to it farther on (a contact run on past
    // a line's second crossing to its joint at a seam beyond, a piece turning
    // back beside an edge) would lose its other crossings. Beside each
    // contact the rest of its curve on either side, and at an end the curve
    // the cut goes on with there, is searched against the same edge, and
    // again beside each crossing found so. A part whose Bezier pieces keep
    // farther than the crossing distance from the edge cannot hold one (the
    // search takes only a point of the part that near) and is not searched.
    {
        const int curves = cut.GetCurveCount();
        // The curve the cut goes on with after (or before) curve ci; -1 past
        // an open cut's end.
        const auto goesOnWith = [&](int ci, bool after) {
            return after ? (ci + 1 < curves ? ci + 1 : (cut.IsClosed() ? 0 : -1))
                         : (ci > 0 ? ci - 1 : (cut.IsClosed() ? curves - 1 : -1));
        };
        struct Known {
            int curve;
            double t;  // where the curve meets the edge, or comes nearest it
            int edge;
            bool meets;  // within the crossing distance there
        };
        std::vector<Known> known;
        for (std::size_t i = 0; i < contacts.measures.size(); ++i) {
            const int ci = contacts.curves1[i];
            const KrxCurve* c = CurveAt(cut, ci);
            const bool atStart = AtCurveStart(c, contacts.parameters1[i]), atEnd = AtCurveEnd(c, contacts.parameters1[i]);
            if (atStart && atEnd) continue;
            const bool meets = CurvePoint(c, contacts.parameters1[i])
                                   .DistanceTo(CurvePoint(CurveAt(boundary, contacts.curves2[i]), contacts.parameters2[i])) <=
                               kCrossingDistance;
            known.push_back({ci, atStart ? c->GetStartParameter() : (atEnd ? c->GetEndParameter() : contacts.parameters1[i]),
                             contacts.curves2[i], meets});
            if (!atStart && !atEnd) {
                // A contact within the crossing tolerance of a joint of the
                // cut: the search merged the curve going on there into it,
                // and that curve may cross the same edge again beside the
                // joint (a wire's vertex a hair past a panel's joint). The
                // curve going on is searched whole.
                const Krx3DPoint at = CurvePoint(c, contacts.parameters1[i]);
                for (const bool toEnd : {false, true}) {
                    const int next = goesOnWith(ci, toEnd);
                    if (next < 0 || next == ci) continue;
                    const double end = toEnd ? c->GetEndParameter() : c->GetStartParameter();
                    if (CurvePoint(c, end).DistanceTo(at) > kCrossingTolerance) continue;
                    const KrxCurve* n = CurveAt(cut, next);
                    const double nt = toEnd ? n->GetStartParameter() : n->GetEndParameter();
                    if (CurvePoint(n, nt).DistanceTo(CurvePoint(c, end)) > kCrossingDistance) continue;
                    known.push_back({next, nt, contacts.curves2[i], false});
                }
                continue;
            }
            const int next = goesOnWith(ci, atEnd);
            if (next < 0 || next == ci) continue;
            const KrxCurve* n = CurveAt(cut, next);
            const double nt = atEnd ? n->GetStartParameter() : n->GetEndParameter();
            // The search merges contacts within the crossing tolerance of
            // each other: where the cut's curves meet with a gap (a contact
            // ring closing on itself only within a few thousandths) the
            // curve going on keeps none of its own, and a crossing farther
            // along it (a glancing one, the other end of a thin lens) would
            // be lost. The curve going on is searched beside its end.
            if (CurvePoint(n, nt).DistanceTo(CurvePoint(c, contacts.parameters1[i])) > kCrossingTolerance) continue;
            known.push_back({next, nt, contacts.curves2[i], meets});
        }
        // The search merges the contacts of the edges meeting at a corner of
        // the face that the cut passes within the crossing tolerance, and
        // keeps one of them: a cut passing a corner a little outside the
        // face and crossing the corner's other edge at a shallow angle
        // farther on (a contact running along a join of two panels) would
        // lose that crossing. The other edges within the crossing tolerance
        // of each place where the cut only comes near its edge are searched
        // beside it as well (where it meets its edge, the search has found
        // a crossing there).
        for (std::size_t n = known.size(), m = 0; m < n; ++m) {
            const Known k = known[m];
            if (k.meets) continue;
            const Krx3DPoint at = CurvePoint(CurveAt(cut, k.curve), k.t);
            for (int j = 0; j < boundary.GetCurveCount(); ++j) {
                if (j == k.edge || !mayReach(j, at, kCrossingTolerance)) continue;
                bool listed = false;
                for (const Known& o : known) listed = listed || (o.curve == k.curve && o.edge == j && o.t == k.t);
                if (listed) continue;
                KrxCurve* other = const_cast<KrxCurve*>(CurveAt(boundary, j));
                double u = other->GetStartParameter();
                const double d = PointCurveDistance(other, at, u, false, 0.0);
                if (d >= 0.0 && d <= kCrossingTolerance) known.push_back({k.curve, k.t, j, d <= kCrossingDistance});
            }
        }
        // The parameter length of the crossing tolerance at t; 0 where the
        // curve stands still.
        const auto clearAt = [](const KrxCurve* c, double t) {
            double p[3], d[3];
            c->Evaluate(t, p, d);
            const double speed = Krx3DVector(d[0], d[1], d[2]).Length();
            return speed > 1e-12 ? kCrossingTolerance / speed : 0.0;
        };
        for (const Known& k : known) {
            const KrxCurve* c = CurveAt(cut, k.curve);
            KrxCurve* edge = const_cast<KrxCurve*>(CurveAt(boundary, k.edge));
            const double t0 = c->GetStartParameter(), t1 = c->GetEndParameter();
            // The parts beside a place where the curve meets the edge.
            std::vector<std::pair<double, double>> parts;
            const auto beside = [&](double a, double b, double t) {
                const double clear = clearAt(c, t);
                if (!(clear > 0.0)) return;
                if (t - clear - a > clear) parts.emplace_back(a, t - clear);
                if (b - (t + clear) > clear) parts.emplace_back(t + clear, b);
            };
            // A place where the curve only comes near the edge (a contact
            // passing a corner a little outside the face) may lie within the
            // crossing tolerance of a crossing at a shallow angle: the whole
            // curve is searched then.
            if (k.meets) {
                beside(t0, t1, k.t);
            } else {
                parts.emplace_back(t0, t1);
            }
            // Each place found splits its part again, until no part is left
            // (a piece weaving across the edge meets it any number of times):
            // a part keeps clear of the edge, holds no place, or leaves the
            // two parts beside the place it holds, each shorter by the
            // crossing tolerance's length there. The places found lie that
            // far apart along the curve, and the parts searched are at most
            // one more than twice them.
            while (!parts.empty()) {
                const auto [a, b] = parts.back();
                parts.pop_back();
                if (CurvePartKeepsClear(*c, a, b, *edge, kCrossingDistance)) continue;
                double from = a, to = b;
                CurvePtr rest = CurvePart(c, &from, &to);
                if (!rest) continue;
                double si = 0.5 * (a + b), u = edge->GetStartParameter();
                const double squared = CurveCurveDistance(rest.Get(), edge, si, u, false, 0.0, 2, 0.0, 0.0, 5);
                // Taken as the search takes what it finds (the face trim tells a
                // glancing crossing from a graze): an inner point of the edge,
                // and of the part or an end of the curve that ends the part (the
                // piece running on to a joint of the cut on the edge crosses it
                // there).
                const auto taken = [&](double& s, double& v) {
                    if (RefinedGap(c, s, edge, v) > kCrossingDistance) return false;
                    const bool atStart = a <= t0 && AtCurveStart(c, s), atEnd = b >= t1 && AtCurveEnd(c, s);
                    if (atStart) s = t0;
                    if (atEnd) s = t1;
                    return (atStart || atEnd || (s > a && s < b)) && !AtCurveStart(edge, v) && !AtCurveEnd(edge, v);
                };
                bool found = squared >= 0.0 && squared <= kCrossingTolerance * kCrossingTolerance && taken(si, u);
                if (!found) {
                    // The minimum search may settle on the part's end beside a
                    // crossing at a glancing angle in the middle of a span
                    // (the gap grows slowly along it on either side). The part
                    // is sampled finely enough that a crossing at two degrees
                    // leaves a sample within the crossing tolerance, and each
                    // sample that near and nearer than its neighbours is
                    // refined from there.
                    const int samples = 512;
                    std::vector<double> ts(samples + 1), gaps(samples + 1), us(samples + 1);
                    for (int q = 0; q <= samples; ++q) {
                        ts[q] = a + (b - a) * q / samples;
                        us[q] = edge->GetStartParameter();
                        gaps[q] = PointCurveDistance(edge, CurvePoint(c, ts[q]), us[q], false, 0.0);
                    }
                    std::vector<int> minima;
                    for (int q = 1; q < samples; ++q) {
                        if (gaps[q] >= 0.0 && gaps[q] <= kCrossingTolerance && gaps[q] <= gaps[q - 1] && gaps[q] <= gaps[q + 1]) {
                            minima.push_back(q);
                        }
                    }
                    std::sort(minima.begin(), minima.end(), [&](int x, int y) { return gaps[x] < gaps[y]; });
                    for (std::size_t m = 0; m < minima.size() && m < 4 && !found; ++m) {
                        double s = ts[minima[m]], v = us[minima[m]];
                        if (taken(s, v)) {
                            si = s;
                            u = v;
                            found = true;
                        }
                    }
                }
                if (!found) continue;
                const Krx3DPoint q = CurvePoint(c, si);
                bool again = false;
                for (std::size_t m = 0; m < crossings.size() && !again; ++m) {
                    const HevKrTrimCrossing& x = crossings[m];
                    const double apart = CurvePoint(CurveAt(cut, x.cutCurve), x.cutParameter).DistanceTo(q);
                    again = apart <= kCrossingDistance ||
                            (x.boundaryCurve == k.edge && apart <= kCrossingTolerance &&
                             !CutLeavesEdgeBetween(cut, x.cutCurve, x.cutParameter, k.curve, si, *edge));
                }
                if (!again) crossings.push_back({k.curve, si, k.edge, u});
                beside(a, b, si);
            }
        }
    }
    // A cut made of the pieces of a contact on several faces is joined where
    // it passes from one face to the next: its joints lie on the faces'
    // edges. Where such a joint lies near a corner of this face, the
    // search's merged contact may keep the corner's other edge, a clear
    // length away, and lose the crossing. Each joint lying on the boundary
    // clear of its corners, the cut passing it at an angle, is a crossing;
    // one the search found is not taken twice.
    // Only points near the face's corners (where the merged contacts lie)
    // are looked at again: the boundary's own joints, found once.
    std::vector<Krx3DPoint> corners;
    for (int j = 0; j < boundary.GetCurveCount(); ++j) {
        const KrxCurve* edge = CurveAt(boundary, j);
        corners.push_back(CurvePoint(edge, edge->GetStartParameter()));
        corners.push_back(CurvePoint(edge, edge->GetEndParameter()));
    }
    const auto nearCorner = [&](const Krx3DPoint& p, double reach) {
        for (const Krx3DPoint& q : corners) {
            if (q.DistanceTo(p) <= reach) return true;
        }
        return false;
    };
    // The box of the corners: a joint starts a curve that lies in the box
    // of its control points, and where that box keeps farther than the
    // reach from the corners' box the joint is near no corner. A long cut
    // has few joints near one face (a short one is looked at joint by
    // joint, as the curves near the face are).
    KrxSpaceBox cornerBox = {HUGE_VAL, HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const Krx3DPoint& q : corners) {
        const double x[3] = {q.GetX(), q.GetY(), q.GetZ()};
        for (std::size_t c = 0; c < 3; ++c) {
            cornerBox[c] = std::min(cornerBox[c], x[c]);
            cornerBox[c + 3] = std::max(cornerBox[c + 3], x[c]);
        }
    }
    const auto jointClearOfCorners = [&](int i, double reach) {
        KrxSpaceBox box;
        if (corners.empty() || cut.GetCurveCount() < 8 || !cutMeasures.ControlBox(i, box)) return false;
        double size = 1.0;
        for (std::size_t c = 0; c < 6; ++c) size = std::max(size, std::fabs(box[c]));
        return SpaceBoxDistance(box, cornerBox) > reach + 1e-9 * size;
    };
    const int count = cut.GetCurveCount();
    for (int i = cut.IsClosed() ? 0 : 1; i < count; ++i) {
        if (jointClearOfCorners(i, 2.0 * kCrossingTolerance)) continue;
        const KrxCurve* after = CurveAt(cut, i);
        const KrxCurve* before = CurveAt(cut, i > 0 ? i - 1 : count - 1);
        const Krx3DPoint joint = CurvePoint(after, after->GetStartParameter());
        if (!nearCorner(joint, 2.0 * kCrossingTolerance)) continue;
        if (CurvePoint(before, before->GetEndParameter()).DistanceTo(joint) > kCrossingDistance) continue;
        bool found = false;
        for (const HevKrTrimCrossing& c : crossings) {
            found = found || CurvePoint(CurveAt(cut, c.cutCurve), c.cutParameter).DistanceTo(joint) <= kCrossingDistance;
        }
        if (found) continue;
        int nearest = -1;
        double best = kCrossingDistance, at = 0.0;
        for (int j = 0; j < boundary.GetCurveCount(); ++j) {
            if (!mayReach(j, joint, best)) continue;
            KrxCurve* edge = const_cast<KrxCurve*>(CurveAt(boundary, j));
            double t = edge->GetStartParameter();
            const double d = PointCurveDistance(edge, joint, t, false, 0.0);
            if (d >= 0.0 && d <= best) {
                best = d;
                nearest = j;
                at = t;
            }
        }
        if (nearest < 0) continue;
        // A joint at the face's corner passes it by: the cut crosses the
        // neighbouring faces' edges there, not this face's.
        const KrxCurve* edge = CurveAt(boundary, nearest);
        if (CurvePoint(edge, at).DistanceTo(CurvePoint(edge, edge->GetStartParameter())) <= kCrossingDistance ||
            CurvePoint(edge, at).DistanceTo(CurvePoint(edge, edge->GetEndParameter())) <= kCrossingDistance) {
            continue;
        }
        double p[3], dc[3], db[3];
        after->Evaluate(after->GetStartParameter(), p, dc);
        CurveAt(boundary, nearest)->Evaluate(at, p, db);
        const Krx3DVector u(dc[0], dc[1], dc[2]), v(db[0], db[1], db[2]);
        const double lu = u.Length(), lv = v.Length();
        if (!(lu > 1e-12) || !(lv > 1e-12) || u.Cross(v).Length() / (lu * lv) < std::sin(0.05 * M_PI)) continue;
        crossings.push_back({i, after->GetStartParameter(), nearest, at});
    }
    // The search merges contacts that lie within the crossing tolerance of
    // each other along the cut: a cut that passes a face's corner crosses
    // the boundary twice that near, and one of the two would be lost (or,
    // at a joint, both). Beside each contact and each joint of the cut near
    // a corner the cut is searched again, a fraction of the tolerance to
    // either side, for a crossing of its own.
    std::vector<std::pair<int, double>> seeds;
    for (std::size_t i = 0; i < contacts.measures.size(); ++i) {
        const int c = contacts.curves1[i];
        const double t = contacts.parameters1[i];
        if (nearCorner(CurvePoint(CurveAt(cut, c), t), 2.0 * kCrossingTolerance)) seeds.emplace_back(c, t);
    }
    for (int k = 0; k < (nearCut ? static_cast<int>(nearCurves.size()) : count); ++k) {
        const int i = nearCut ? nearCurves[static_cast<std::size_t>(k)] : k;
        const KrxCurve* c = CurveAt(cut, i);
        for (const double t : {c->GetStartParameter(), c->GetEndParameter()}) {
            if (nearCorner(CurvePoint(c, t), 2.0 * kCrossingTolerance)) seeds.emplace_back(i, t);
        }
    }
    // A contact at a curve's end is seeded twice, and the steps beyond a
    // curve's end all stop at it: a point of the cut already searched from
    // would find only what it found before, and is searched once.
    std::vector<std::pair<int, double>> searchedFrom;
    for (const auto& [i, t] : seeds) {
        const KrxCurve* c = CurveAt(cut, i);
        double p[3], d[3];
        c->Evaluate(t, p, d);
        const double speed = Krx3DVector(d[0], d[1], d[2]).Length();
        if (!(speed > 1e-12)) continue;
        for (const double step : {-1.0, -0.5, -0.25, 0.25, 0.5, 1.0}) {
            double s = std::min(c->GetEndParameter(), std::max(c->GetStartParameter(), t + step * kCrossingTolerance / speed));
            if (std::find(searchedFrom.begin(), searchedFrom.end(), std::make_pair(i, s)) != searchedFrom.end()) continue;
            searchedFrom.emplace_back(i, s);
            const Krx3DPoint from = CurvePoint(c, s);
            for (int j = 0; j < boundary.GetCurveCount(); ++j) {
                if (!mayReach(j, from, 2.0 * kCrossingTolerance)) continue;
                KrxCurve* edge = const_cast<KrxCurve*>(CurveAt(boundary, j));
                double u = edge->GetStartParameter();
                const double near = PointCurveDistance(edge, from, u, false, 0.0);
                if (!(near >= 0.0 && near <= 2.0 * kCrossingTolerance)) continue;
                double si = s;
                const double gap = RefinedGap(c, si, edge, u);
                if (gap > kCrossingDistance) continue;
                // An open cut's own end on the edge, the cut leaving it at an
                // angle, is where the cut reaches the boundary: a crossing, as
                // the search takes one. Its contact there may have been merged
                // into that of the edge beside it, at the face's corner, along
                // which the cut runs within the crossing tolerance (a contact
                // a hair inside a half pipe beside its join).
                const bool openEnd = !cut.IsClosed() && ((i == 0 && AtCurveStart(c, si)) || (i + 1 == count && AtCurveEnd(c, si)));
                if (!(openEnd ? CutEndMeetsAtAnAngle(c, AtCurveEnd(c, si), edge, u) : CrossesAtAnAngle(c, si, edge, u))) {
                    continue;
                }
                if (openEnd) si = AtCurveEnd(c, si) ? c->GetEndParameter() : c->GetStartParameter();
                // A crossing already taken on the same edge that near (one
                // the search took where the curves came within the crossing
                // distance, a little short of where they meet) is this one.
                const Krx3DPoint q = CurvePoint(c, si);
                bool found = false;
                for (const HevKrTrimCrossing& x : crossings) {
                    const double apart = CurvePoint(CurveAt(cut, x.cutCurve), x.cutParameter).DistanceTo(q);
                    found = found || apart <= kCrossingDistance ||
                            (x.boundaryCurve == j && apart <= kCrossingTolerance &&
                             !CutLeavesEdgeBetween(cut, x.cutCurve, x.cutParameter, i, si, *edge));
                }
                if (!found) crossings.push_back({i, si, j, u});
            }
        }
    }
    return crossings;
}

void TakeCrossingsNearJointsAtThem(const KrxWire& cut, const KrxWire& boundary,
                                   std::vector<HevKrTrimCrossing>& crossings, double reach) {
    const int n = cut.GetCurveCount();
    // Whether the end of curve i at t (its start or end) is a joint of the
    // cut: the neighbouring curve meets it there.
    const auto isJoint = [&](int i, bool atStart) {
        const KrxCurve* c = CurveAt(cut, i);
        const int next = atStart ? (i > 0 ? i - 1 : (cut.IsClosed() ? n - 1 : -1))
                                 : (i + 1 < n ? i + 1 : (cut.IsClosed() ? 0 : -1));
        // An open cut's own end is one too: the face beside may see the
        // cut run on there.
        if (next < 0) return true;
        if (next == i) return false;
        const KrxCurve* o = CurveAt(cut, next);
        const Krx3DPoint here = CurvePoint(c, atStart ? c->GetStartParameter() : c->GetEndParameter());
        return CurvePoint(o, atStart ? o->GetEndParameter() : o->GetStartParameter()).DistanceTo(here) <=
               kCrossingDistance;
    };
    const auto isOpenEnd = [&](int i, bool atStart) {
        return !cut.IsClosed() && (atStart ? i == 0 : i + 1 == n);
    };
    for (HevKrTrimCrossing& x : crossings) {
        const KrxCurve* c = CurveAt(cut, x.cutCurve);
        KrxCurve* edge = const_cast<KrxCurve*>(CurveAt(boundary, x.boundaryCurve));
        if (c == nullptr || edge == nullptr) continue;
        const Krx3DPoint at = CurvePoint(c, x.cutParameter);
        double best = HUGE_VAL, joint = x.cutParameter, foot = x.boundaryParameter;
        // One projector onto the edge for all the points measured against it:
        // it samples the edge once and answers each as a fresh search would.
        std::unique_ptr<KrxNormalProjOnCrv> onEdge;
        const auto toEdge = [&](const Krx3DPoint& p, double& u) {
            if (!onEdge) onEdge = std::make_unique<KrxNormalProjOnCrv>(edge);
            return PointCurveDistance(*onEdge, edge, p, u, false);
        };
        for (const bool atStart : {true, false}) {
            const double t = atStart ? c->GetStartParameter() : c->GetEndParameter();
            const Krx3DPoint q = CurvePoint(c, t);
            const double apart = q.DistanceTo(at);
            // At the joint already, or too far from it for the join to merge
            // them. (One within the crossing distance is moved too: the face
            // beside may have found the joint itself.)
            if (apart <= 1e-12 || apart > reach || apart >= best || !isJoint(x.cutCurve, atStart)) continue;
            // An open cut's own end a hair from the crossing is where the cut
            // meets the edge: the crossing is that end already.
            if (apart <= 1e-6 && isOpenEnd(x.cutCurve, atStart)) continue;
            // The joint lies on this edge within the crossing distance, clear
            // of its ends (a joint at a corner passes to the next edge) ...
            double u = x.boundaryParameter;
            const double d = toEdge(q, u);
            if (!(d >= 0.0 && d <= kCrossingDistance)) continue;
            const Krx3DPoint foot0 = CurvePoint(edge, u);
            if (foot0.DistanceTo(CurvePoint(edge, edge->GetStartParameter())) <= kCrossingDistance ||
                foot0.DistanceTo(CurvePoint(edge, edge->GetEndParameter())) <= kCrossingDistance) {
                continue;
            }
            // ... and the cut keeps that near the edge all the way from the
            // crossing to it: it runs along the edge there.
            bool along = true;
            for (int k = 1; k < 8 && along; ++k) {
                double v = u;
                const double e = toEdge(CurvePoint(c, x.cutParameter + (t - x.cutParameter) * k / 8.0), v);
                along = e >= 0.0 && e <= kCrossingDistance;
            }
            if (!along) continue;
            best = apart;
            joint = t;
            foot = u;
        }
        if (best == HUGE_VAL) continue;
        x.cutParameter = joint;
        x.boundaryParameter = foot;
    }
    // Two taken so at one joint are one crossing.
    std::vector<HevKrTrimCrossing> kept;
    for (const HevKrTrimCrossing& x : crossings) {
        const Krx3DPoint p = CurvePoint(CurveAt(cut, x.cutCurve), x.cutParameter);
        bool again = false;
        for (const HevKrTrimCrossing& y : kept) {
            again = again || (y.boundaryCurve == x.boundaryCurve &&
                              CurvePoint(CurveAt(cut, y.cutCurve), y.cutParameter).DistanceTo(p) <= kCrossingDistance);
        }
        if (!again) kept.push_back(x);
    }
    crossings.swap(kept);
}

bool TrimPieceAreaBounds(const HevKrTopFaceImpl& face, double& low, double& high) {
    return TrimAreaBounds(face, low, high);
}

bool TrimPieceAreaFloor(const HevKrTopBodyImpl& body, double& low) {
    low = 0.0;
    double l = 0.0, h = 0.0;
    return AddBodyAreaBounds(body, l, h, &low);
}

bool PieceAreaReaches(const HevKrTopBodyImpl& body, double least) { return AreaReaches(body, least); }

bool MeasuredPieceAreaReaches(const HevKrTopBodyImpl& body, double least) {
    return MeasuredAreaReaches(body, least);
}

bool PiecesHoldWholeFaces(const std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& pieces,
                          const std::vector<HevKrTopFaceImpl*>& whole, double tolerance) {
    return HoldsWholeFaces(pieces, whole, tolerance);
}

int CountOrientationBreaks(const HevKrTopBodyImpl* body) {
    if (body == nullptr) return 0;
    GeometryRef<ON_Brep> brep = body->GetBrep();
    if (!brep) return 0;
    int breaks = 0;
    for (int e = 0; e < brep->m_E.Count(); ++e) {
        const ON_BrepEdge& edge = brep->m_E[e];
        if (edge.m_ti.Count() != 2) continue;
        bool dir[2];
        bool valid = true;
        for (int k = 0; k < 2; ++k) {
            const int ti = edge.m_ti[k];
            if (ti < 0 || ti >= brep->m_T.Count()) {
                valid = false;
                break;
            }
            const ON_BrepTrim& trim = brep->m_T[ti];
            const int li = trim.m_li;
            const int fi = (li >= 0 && li < brep->m_L.Count()) ? brep->m_L[li].m_fi : -1;
            if (fi < 0 || fi >= brep->m_F.Count()) {
                valid = false;
                break;
            }
            dir[k] = trim.m_bRev3d != brep->m_F[fi].m_bRev;
        }
        // Consistently oriented neighbours run their shared edge in opposite
        // directions.
        if (valid && dir[0] == dir[1]) ++breaks;
    }
    return breaks;
}

HevKrTopTrimBodyAtWireImpl::HevKrTopTrimBodyAtWireImpl(HevKrTopBodyImpl* body, HevKrTopBodyImpl* wireBody,
                                                       HevKrJournalImpl* journal, bool useNormals,
                                                       bool directionMode)
    : m_body(body), m_wireBody(wireBody), m_journal(journal), m_useNormals(useNormals), m_directionMode(directionMode) {}

HevKrTopTrimBodyAtWireImpl::~HevKrTopTrimBodyAtWireImpl() = default;

void HevKrTopTrimBodyAtWireImpl::SetSidePoint(const Krx3DPoint& point, const Krx3DVector& direction, int value) {
    m_sidePoint = point;
    m_sideDirection = direction;
    m_sideValue = value;
    m_sidePointSet = true;
}

void HevKrTopTrimBodyAtWireImpl::SetTolerances(double trimTolerance, double joinTolerance) {
    m_trimTolerance = trimTolerance;
    m_joinTolerance = joinTolerance;
}

void HevKrTopTrimBodyAtWireImpl::GetResults(std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& out) const {
    if (&out == &m_results) return;
    out = m_results;
}

bool HevKrTopTrimBodyAtWireImpl::Run() {
    m_results.clear();
    m_cutter.Reset();
    m_sideNormalKnown = false;
    m_sideTangentKnown = false;
    m_closedFootOf = nullptr;
    m_closedFootWire.Reset();
    m_closedFeet.clear();
    m_closedCutMeasures.Reset(nullptr);
    m_openCutOf = nullptr;
    m_openCut[0].Reset();
    m_openCut[1].Reset();
    m_openCutMeasures[0].Reset(nullptr);
    m_openCutMeasures[1].Reset(nullptr);
    if (!m_body) return false;
    try {
        const int faceCount = m_body->GetNumberOfFaces();
        HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(m_body.Get(), false);
        if (!factory) return false;
        HevKrRefPtr<KrxWire> wire;
        if (m_wireBody) m_wireBody->GetOrientedEdgeWire(wire);
        if (wire && wire->GetCurveCount() == 0) wire.Reset();

        HevKrTopBodyImpl::FaceList faces;
        std::vector<int> senses;
        m_body->GetFaces(faces, &senses);
        auto orientationOf = [&](std::size_t i) { return i < senses.size() ? senses[i] : 1; };

        // 1. A single face.
        bool singleFaceTried = false;
        if (faceCount == 1 && !faces.empty()) {
            if (TrimFace(faces[0].Get(), orientationOf(0), wire.Get(), m_results) && !m_results.empty()) {
                // A cut of the face's own loop that keeps all of it (along
                // its edge, or a sliver dropped) has not cut it, and the host
                // would see no more than the face did.
                if (Separates(faces)) return true;
                m_results.clear();
                return false;
            }
            m_results.clear();
            singleFaceTried = faces.size() == 1;
            // A cut along the lone face's own edge (a corner's trim curve on
            // the strip's end, say) leaves the face whole whatever the face
            // trim made of its crossings there. The host cut merges what lies
            // within its tolerance of the face's edges, so it would find no
            // new edge either, only at many times the cost: a cut within half
            // that tolerance of the boundary is no cut.
            if (singleFaceTried && wire && CutLiesOnBoundary(*wire, faces[0].Get(), 0.5 * m_trimTolerance)) return false;
        }

        // 2. Every face of a consistently oriented body. A lone face that
        // the face trim could not cut above would fail here the same way
        // (same face, same cut): it goes to the host at once.
        if (!singleFaceTried && CountOrientationBreaks(m_body.Get()) == 0 && !faces.empty()) {
            // A straight stretch of the cut along a joint of the faces is
            // cut as moved off the joint by half the trim tolerance.
            HevKrRefPtr<KrxWire> offJoints;
            if (wire && faceCount > 1 &&
                MovedOffJoints(*wire, *m_body, 0.25 * m_trimTolerance, 0.5 * m_trimTolerance, offJoints)) {
                wire = offJoints;
            }
            bool failed = false;
            std::vector<std::pair<HevKrRefPtr<HevKrTopFaceImpl>, int>> untouched;
            // The untouched faces the cut came to only where a vertex of it
            // touches their boundary, by their index in the body.
            std::vector<int> touchedAtVertex;
            // The faces the cut made pieces of, by their index in the body.
            std::vector<int> cutFaces;
            for (std::size_t j = 0; j < faces.size() && !failed; ++j) {
                std::vector<HevKrRefPtr<HevKrTopBodyImpl>> local;
                if (!TrimFace(faces[j].Get(), orientationOf(j), wire.Get(), local)) {
                    failed = true;
                } else if (!local.empty() && !FaceCrossed() && HoldsWholeFace(local, faces[j].Get(), m_trimTolerance)) {
                    // The cut ran only along the face's own edge (a crease
                    // between two faces, say): the face alone cannot tell
                    // which side it lies on; the host cut, seeing the whole
                    // body, does.
                    failed = true;
                } else if (local.empty() && m_sliverDropped && FaceCrossed()) {
                    // The cut crosses the face and what it keeps of it is
                    // a sliver thinner than the tolerance (a corner a wire's
                    // vertex clips just past a joint, say): the face is cut,
                    // with nothing kept, and the shell closes over the
                    // sliver along the neighbours' edges, as within a face.
                    if (const ON_BrepFace* host = faces[j]->GetFace().Get()) cutFaces.push_back(host->m_face_index);
                } else if (local.empty() && wire &&
                           CutRunsThroughFace(*wire, faces[j].Get(), std::max(m_trimTolerance, m_joinTolerance))) {
                    // The cut enters the face and the face trim made no
                    // piece of it (a cut that stops inside the face, say):
                    // the face is not left whole as if the cut passed it by.
                    failed = true;
                } else if (local.empty()) {
                    untouched.emplace_back(faces[j], orientationOf(j));
                    const ON_BrepFace* host = faces[j]->GetFace().Get();
                    if (m_touchedAtVertexOnly && host != nullptr) touchedAtVertex.push_back(host->m_face_index);
                } else {
                    m_results.insert(m_results.end(), local.begin(), local.end());
                    if (const ON_BrepFace* host = faces[j]->GetFace().Get()) cutFaces.push_back(host->m_face_index);
                }
            }
            // Without a cut piece nothing was cut here.
            bool succeeded = !failed && !m_results.empty();
            if (succeeded && !untouched.empty()) {
                if (m_side == 0) {
                    for (auto& f : untouched) {
                        HevKrRefPtr<HevKrTopBodyImpl> b;
                        CreateBodyImplFromCell(factory.Get(), b, f.first.Get(), f.second);
                        if (b) m_results.push_back(b);
                    }
                } else {
                    bool attached = true;
                    while (attached && !untouched.empty()) {
                        attached = false;
                        for (std::size_t u = 0; u < untouched.size() && !attached; ++u) {
                            std::vector<HevKrRefPtr<HevKrTopEdgeImpl>> edges;
                            untouched[u].first->GetOuterLoopEdges(edges);
                            // A point of the face's edge joins a kept piece
                            // where it lies on that piece's edges. Beside the
                            // cut it tells nothing: the cut's own edge on the
                            // piece lies there whichever side was kept (a wire's
                            // vertex a hair short of the edge's middle), so
                            // such a point is passed over for one farther
                            // along the edge.
                            const auto joinsKept = [&](const Krx3DPoint& p) {
                                for (const auto& r : m_results) {
                                    HevKrTopBodyImpl::EdgeList near;
                                    const double d = r->GetClosestEdges(p, near, m_joinTolerance);
                                    if (d >= 0.0 && !near.empty() && d <= m_joinTolerance) return true;
                                }
                                return false;
                            };
                            for (const auto& e : edges) {
                                if (!e || attached) continue;
                                double t0 = 0.0, t1 = 0.0;
                                e->GetDomain(t0, t1);
                                // Points nearer the edge's ends too: a cut
                                // running beside the edge's middle stretch
                                // (a closed wire a hair inside the neighbour,
                                // along their joint) lies near every point of
                                // it but those.
                                for (const double f : {0.5, 0.25, 0.75, 0.125, 0.875, 0.0625, 0.9375, 0.03125,
                                                       0.96875}) {
                                    Krx3DPoint p;
                                    e->Evaluate(t0 + f * (t1 - t0), p);
                                    if (!joinsKept(p)) break;
                                    if (!wire || !(DistanceToWire(*wire, p) <= m_joinTolerance)) {
                                        attached = true;
                                        break;
                                    }
                                }
                            }
                            if (attached) {
                                HevKrRefPtr<HevKrTopBodyImpl> b;
                                CreateBodyImplFromCell(factory.Get(), b, untouched[u].first.Get(), untouched[u].second);
                                if (b) m_results.push_back(b);
                                untouched.erase(untouched.begin() + static_cast<long>(u));
                            }
                        }
                    }
                    // A face whose boundary the cut keeps clear of and that
                    // joins no kept piece lies wholly on the side the cut
                    // drops where it shares an edge with a face the cut made
                    // pieces of (or with a face so dropped): the neighbour
                    // keeps that edge whole or drops it whole, and kept, the
                    // face would have joined it above (a floor panel between
                    // the wall and the fillet's contact, cut off by a cut
                    // along the floor and one across it, lies under the
                    // fillet). A face nothing tells so is left to the host,
                    // as before.
                    if (wire) {
                        // The face trim takes for crossings the places the
                        // cut comes within the crossing distance of the
                        // boundary, and an open cut's ends within the trim
                        // tolerance of it: a cut keeping farther off does
                        // not cross the face (a closed wire's vertex a hair
                        // short of the face's edge, say).
                        const double clear = 2.0 * kCrossingDistance;
                        const double endClear = std::max(m_trimTolerance, m_joinTolerance);
                        std::vector<int> told = cutFaces;
                        std::vector<char> under(untouched.size(), 0);
                        // Whether the cut keeps clear of the face's boundary
                        // (a cut clipping the face's corner between two
                        // crossings a hair apart may have been taken for one
                        // passing it by); measured once a face.
                        std::vector<int> clearance(untouched.size(), -1);
                        const auto clearOfCut = [&](std::size_t u) {
                            const ON_BrepFace* own = untouched[u].first->GetFace().Get();
                            if (clearance[u] < 0 && own != nullptr &&
                                std::find(touchedAtVertex.begin(), touchedAtVertex.end(), own->m_face_index) !=
                                    touchedAtVertex.end()) {
                                // A vertex of the cut touching the boundary
                                // from outside (a wire's corner within the
                                // crossing distance of a panel's joint) does
                                // not cross the face either.
                                clearance[u] = 1;
                            }
                            if (clearance[u] < 0) {
                                clearance[u] = WireClearOfFaceLoop(*wire, *untouched[u].first, clear, endClear) ? 1 : 0;
                            }
                            return clearance[u] == 1;
                        };
                        bool grew = true;
                        while (grew) {
                            grew = false;
                            for (std::size_t u = 0; u < untouched.size(); ++u) {
                                const ON_BrepFace* own = untouched[u].first->GetFace().Get();
                                if (under[u] || own == nullptr || !clearOfCut(u)) continue;
                                std::vector<HevKrRefPtr<HevKrTopEdgeImpl>> edges;
                                untouched[u].first->GetOuterLoopEdges(edges);
                                for (const auto& e : edges) {
                                    if (!e) continue;
                                    std::vector<HevKrRefPtr<HevKrTopFaceImpl>> sides;
                                    e->GetFacesWithSenses(0, sides);
                                    bool besideTold = false;
                                    for (const auto& side : sides) {
                                        const ON_BrepFace* other = side ? side->GetFace().Get() : nullptr;
                                        if (other == nullptr || other->m_face_index == own->m_face_index) continue;
                                        besideTold = besideTold || std::find(told.begin(), told.end(),
                                                                                   other->m_face_index) != told.end();
                                    }
                                    if (!besideTold) continue;
                                    under[u] = 1;
                                    told.push_back(own->m_face_index);
                                    grew = true;
                                    break;
                                }
                            }
                        }
                        std::vector<std::pair<HevKrRefPtr<HevKrTopFaceImpl>, int>> undecided;
                        for (std::size_t u = 0; u < untouched.size(); ++u) {
                            if (!under[u]) undecided.push_back(untouched[u]);
                        }
                        untouched.swap(undecided);
                    }
                    succeeded = untouched.empty();
                }
            }
            if (succeeded) {
                if (m_assemble && m_results.size() >= 2) {
                    std::vector<HevKrRefPtr<HevKrTopObject>> bodies;
                    HevKrRefPtr<HevKrTopFactory> wrapFactory = HevKrTopFactory::Instance();
                    wrapFactory->GetOrCreateImpl(true);
                    for (const auto& r : m_results) bodies.emplace_back(wrapFactory->WrapBody(r.Get()));
                    HevKrTopAssembleOperator assemble(bodies, nullptr);
                    assemble.SetTolerances(m_joinTolerance, 0.001);
                    int count = 0;
                    HevKrRefPtr<HevKrTopObject> joined;
                    if (assemble.Execute()) assemble.GetResultInfo(joined, count);
                    if (count == 1 && joined) {
                        HevKrRefPtr<HevKrTopObjectImpl> impl = GetTopObjectImpl(joined.Get());
                        HevKrRefPtr<HevKrTopBodyImpl> body;
                        body = impl;
                        if (body) {
                            m_results.clear();
                            m_results.push_back(body);
                        }
                    }
                }
                return true;
            }
            m_results.clear();
        }

        // 3. The host trim. A cut that does not separate the body is no cut,
        // whatever the host hands back: a trim keeping the whole body, or a
        // split into fewer than two pieces. The callers then refuse with
        // their own message instead of taking the body for its trimmed part.
        if (!HostTrim()) {
            // A cut allowed to be pulled onto a lone face's domain, which
            // neither the face trim nor the host could make as given, is
            // tried once more on the face with its loop pulled in.
            if (!m_pullCutOntoDomain || !singleFaceTried || !wire) return false;
            m_results.clear();
            struct Pulling {
                bool& pulling;
                ~Pulling() { pulling = false; }
            } pulling{m_pullingCut};
            m_pullingCut = true;
            const bool cut = TrimFace(faces[0].Get(), orientationOf(0), wire.Get(), m_results);
            if (cut && !m_results.empty() && Separates(faces)) return true;
            m_results.clear();
            return false;
        }
        if (!Separates(faces)) {
            m_results.clear();
            return false;
        }
        return true;
    } catch (const HevKrException&) {
        m_results.clear();
        return false;
    }
}

bool HevKrTopTrimBodyAtWireImpl::TrimFace(HevKrTopFaceImpl* face, int orientation, const KrxWire* cuttingWire,
                                          std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& out) {
    out.clear();
    m_faceCrossed = false;
    m_sliverDropped = false;
    m_touchedAtVertexOnly = false;
    m_crossTests.clear();
    m_crossBoundary.Reset();
    if (face == nullptr || cuttingWire == nullptr) return false;
    // The holes go with the piece that holds them; a cut that crosses or
    // grazes one is left to the host.
    const ON_BrepFace* hostFace = face->GetFace().Get();
    std::vector<HoleSamples> holes;
    if (face->GetLoopCount() > 1 && (hostFace == nullptr || !SampleHoles(*hostFace, holes))) return false;
    const double holeGap = std::max(kCrossingTolerance, m_joinTolerance);
    HevKrRefPtr<KrxNurbsDiPar> surface;
    int status = 0;
    HevKrRefPtr<KrxWire> boundary;
    for (int pass = 0; pass < (m_side == 0 ? 2 : 1); ++pass) {
        // 1. The cutting wire's copy. A closed one is opened away from this
        // face; an open one is the same for every face (a long chain's cut
        // past many faces), taken from the run's two copies of it.
        HevKrRefPtr<KrxWire> cut;
        const bool openCut = !cuttingWire->IsClosed();
        if (openCut) {
            if (m_openCutOf != cuttingWire) {
                m_openCut[0].Reset();
                m_openCut[1].Reset();
                m_openCutMeasures[0].Reset(nullptr);
                m_openCutMeasures[1].Reset(nullptr);
                m_openCutOf = cuttingWire;
            }
            if (!m_openCut[0]) cuttingWire->Clone(m_openCut[0]);
            cut = m_openCut[0];
        } else {
            cuttingWire->Clone(cut);
        }
        if (!cut) return false;
        int keptFrom = 0, keptCount = cut->GetCurveCount();
        if (!openCut) {
            if (m_closedCutMeasures.Wire() != cuttingWire) m_closedCutMeasures.Reset(cuttingWire);
            OpenAwayFromFace(*cut, face, keptFrom, keptCount, &m_closedCutMeasures);
        }
        if (cut->GetCurveCount() == 0) continue;
        // Opening a closed cut drops curves; the whole cut is the one wire.
        const bool wholeCut = cut->GetCurveCount() == cuttingWire->GetCurveCount();

        // 2. The face boundary: the same in both passes (the searches and
        // the loop only read it), made once.
        if (!boundary) {
            std::vector<HevKrRefPtr<HevKrTopEdgeImpl>> edges;
            std::vector<int> edgeSenses;
            face->GetOuterLoopEdgesAndSenses(edges, edgeSenses, 0.01);
            boundary = HevKrMakeRef<KrxWire>();
            for (std::size_t i = 0; i < edges.size(); ++i) {
                if (!edges[i]) continue;
                HevKrRefPtr<KrxCurve> curve;
                if (!edges[i]->GetKernelCurveWithOptions(curve, face, nullptr, true, true, 0.001) || !curve) continue;
                CurvePtr copy = CloneCurve(curve.Get());
                if (!copy) continue;
                // An edge's space curve runs its own way; its curve on this
                // face is the face's trim and already runs along the loop.
                if (i < edgeSenses.size() && edgeSenses[i] == -1 && copy->GetKind() != KrxCurve::kPCurve) {
                    copy->Reverse();
                }
                boundary->AddCurve(copy);
            }
        }
        // 3. No boundary: not cut.
        if (boundary->GetCurveCount() == 0) break;

        // 4. The side sign.
        int z = 1;
        if (m_sidePointSet && !m_noSidePoint) {
            // The foot on the whole cut is searched once per run: a search
            // along every curve of a long cut for each of many faces costs
            // as much as the rest of the trim.
            //
            // A closed cut opened away from a face keeps a run of the whole
            // cut's curves. The nearest point of a run is the nearest of its
            // curves' own nearest points (each curve is searched on its own),
            // so each curve of the whole cut is searched once per run and
            // every face's run takes the nearest of its curves' answers, in
            // the run's order, as a search of the run would.
            Krx3DVector tangent;
            if (!openCut) {
                if (m_closedFootOf != cuttingWire) {
                    m_closedFootOf = cuttingWire;
                    m_closedFeet.clear();
                    m_closedFootWire.Reset();
                    cuttingWire->Clone(m_closedFootWire);
                    if (m_closedFootWire) {
                        for (int i = 0; i < m_closedFootWire->GetCurveCount(); ++i) {
                            ClosedFoot f;
                            f.found = m_closedFootWire->ProjectPoint(m_sidePoint.GetData(), f.t, f.index, i, i,
                                                                     &f.squared);
                            m_closedFeet.push_back(f);
                        }
                    }
                }
                const int n = static_cast<int>(m_closedFeet.size());
                const ClosedFoot* best = nullptr;
                for (int k = 0; k < keptCount && n == cuttingWire->GetCurveCount(); ++k) {
                    const ClosedFoot& f = m_closedFeet[std::size_t((keptFrom + k) % n)];
                    if (best == nullptr || f.squared < best->squared) best = &f;
                }
                if (best != nullptr && best->found) {
                    double p[3];
                    EvaluateCurve3(*CurveAt(*m_closedFootWire, best->index), best->t, p, tangent.GetData());
                }
            } else if (!wholeCut || !m_sideTangentKnown) {
                Krx3DPoint foot;
                cut->BuildFullParametrisation(false, true);
                cut->DistanceAndFoot(m_sidePoint, &foot, tangent);
                if (wholeCut) {
                    m_sideTangent = tangent;
                    m_sideTangentKnown = true;
                }
            } else {
                tangent = m_sideTangent;
            }
            // The body's normal at the side point is the same for every
            // face: it is found once per run.
            if (!m_sideNormalKnown) {
                m_sideNormal = Krx3DVector();
                if (m_sideNormalGiven) {
                    m_sideNormal = m_givenSideNormal;
                } else {
                    m_body->ClosestPoint(m_sidePoint, nullptr, &m_sideNormal);
                }
                m_sideNormalKnown = true;
            }
            const Krx3DVector& normal = m_sideNormal;
            const Krx3DVector a = normal.Cross(tangent);
            const Krx3DVector b = m_sideDirection.Cross(tangent);
            z = b.Dot(a) > 0.0 ? -1 : 1;
            if (orientation == -1) z = -z;
        }
        // 5. The direction of the cut.
        if ((m_side != 0 && z != m_side) || pass == 1) {
            if (openCut) {
                if (!m_openCut[1]) {
                    cuttingWire->Clone(m_openCut[1]);
                    if (!m_openCut[1]) return false;
                    m_openCut[1]->Reverse();
                }
                cut = m_openCut[1];
            } else {
                cut->Reverse();
            }
        }

        // 6. Closed flags. (The boundary is searched curve by curve, by
        // each curve's own parameter: it needs no length parametrisation.)
        cut->UpdateClosed(m_joinTolerance, kTwoPi);
        boundary->UpdateClosed(m_trimTolerance, kTwoPi);

        // 7. Crossings.
        // An open cut's copies stay the same for every face: what the search
        // measures of their curves is kept for the next face.
        HevKrTrimCutMeasures* measures = nullptr;
        for (int k = 0; k < 2; ++k) {
            if (openCut && m_openCut[k] && cut.Get() == m_openCut[k].Get()) measures = &m_openCutMeasures[k];
        }
        std::vector<Crossing> crossings = FindTrimCrossings(*cut, *boundary, hostFace, m_trimTolerance, true, measures);

        // 8. The new loop.
        auto loop = HevKrMakeRef<KrxWire>();
        int pieceOrientation = orientation;
        bool closedCut = false, seamRing = false, touching = false;
        Krx3DPoint touchPoint;
        double touchGap = 0.0;  // how far the touch on the cut lies from the boundary
        // Whether the point lies over the face itself: its foot on the face
        // with nothing between them but the face's normal. Stricter than
        // the join tolerance, for the sides of a cut crossing an edge at a
        // glancing angle, a hair off the face a step away.
        auto overFace = [&](const Krx3DPoint& p) {
            Krx3DPoint foot = p;
            Krx3DVector du, dv;
            const double d = face->ClosestPointWithDerivatives(foot, du, dv);
            if (d < 0.0) return false;
            if (d < 1e-9) return true;
            return LineAngle(du.Cross(dv), p - foot) < kAngleTolerance;
        };
        const double step = 2.0 * kCrossingTolerance;
        const auto passesThrough = [&](int curve, double t) {
            return overFace(PointAlongCut(*cut, curve, t, -step)) != overFace(PointAlongCut(*cut, curve, t, step));
        };
        // A crossing taken where the cut runs along an edge within the
        // crossing distance at a glancing angle (a line nearly tangent to a
        // contact) lies somewhere in that stretch, not where the two meet:
        // the cut meets the edge on either side of it, or not at all. Such a
        // crossing is replaced by the places the cut passes through the edge
        // near it, if any.
        {
            std::vector<Crossing> refined, atJoints;
            for (const Crossing& x : crossings) {
                const KrxCurve* edge = CurveAt(*boundary, x.boundaryCurve);
                const KrxCurve* along = CurveAt(*cut, x.cutCurve);
                double p[3], dc[3], db[3];
                along->Evaluate(x.cutParameter, p, dc);
                edge->Evaluate(x.boundaryParameter, p, db);
                const Krx3DVector u(dc[0], dc[1], dc[2]), v(db[0], db[1], db[2]);
                const double speed = u.Length();
                if (!(speed > 1e-12) || u.Cross(v).Length() >= std::sin(0.05 * M_PI) * speed * v.Length()) {
                    refined.push_back(x);
                    continue;
                }
                std::vector<Crossing> met;
                for (const double reach : {-1.0, -0.3, -0.1, -0.03, 0.0, 0.03, 0.1, 0.3, 1.0}) {
                    double si = std::min(along->GetEndParameter(),
                                         std::max(along->GetStartParameter(), x.cutParameter + reach / speed));
                    double ti = x.boundaryParameter;
                    if (RefinedGap(along, si, edge, ti) > kOnKnot) continue;
                    if (!passesThrough(x.cutCurve, si)) continue;
                    bool again = false;
                    for (const Crossing& m : met) again = again || std::fabs(m.cutParameter - si) * speed <= kCrossingDistance;
                    if (!again) met.push_back({x.cutCurve, si, x.boundaryCurve, ti});
                }
                // A crossing at a joint of the cut whose stretch along the
                // edge runs on past the joint into the next curve is searched
                // on its own curve only: what is met there far from it is
                // another crossing, not this one, which stays for the joint
                // rule below.
                if ((AtCurveStart(along, x.cutParameter) || AtCurveEnd(along, x.cutParameter)) && !met.empty()) {
                    const Krx3DPoint here = CurvePoint(along, x.cutParameter);
                    bool others = true;
                    for (const Crossing& m : met) {
                        const Krx3DPoint q = CurvePoint(along, m.cutParameter);
                        bool another = false;
                        for (const Crossing& y : crossings) {
                            if (&y == &x || y.boundaryCurve != x.boundaryCurve) continue;
                            another = another ||
                                      CurvePoint(CurveAt(*cut, y.cutCurve), y.cutParameter).DistanceTo(q) <= kCrossingDistance;
                        }
                        others = others && another && q.DistanceTo(here) > kCrossingTolerance;
                    }
                    if (others) {
                        refined.push_back(x);
                        continue;
                    }
                }
                // Two met within the tolerance of each other, the cut between
                // them thinner off the edge than the edges' own tolerance, are
                // a touch: the face keeps the sliver between them.
                if (met.size() == 2 &&
                    std::fabs(met[0].cutParameter - met[1].cutParameter) * speed <= m_trimTolerance &&
                    DistanceToWire(*boundary, CurvePoint(along, 0.5 * (met[0].cutParameter + met[1].cutParameter))) <
                        kEdgeTolerance) {
                    continue;
                }
                if (met.empty()) {
                    if (AtCurveStart(along, x.cutParameter) || AtCurveEnd(along, x.cutParameter)) {
                        atJoints.push_back(x);
                        continue;
                    }
                    refined.push_back(x);
                } else {
                    refined.insert(refined.end(), met.begin(), met.end());
                }
            }
            // A joint of the cut a hair from the edge that the cut does not
            // meet there (the search's answer at a curve's end), both sides
            // of it on one side of the edge close by (nearer than the other
            // crossings, those the refinement met included: the glancing
            // stretch's own crossing may lie a little way past the joint on
            // the next curve), is a near pass: no crossing.
            for (const Crossing& x : atJoints) {
                const KrxCurve* edge = CurveAt(*boundary, x.boundaryCurve);
                const KrxCurve* along = CurveAt(*cut, x.cutCurve);
                const Krx3DPoint at = CurvePoint(along, x.cutParameter);
                double nearest = step;
                for (const std::vector<Crossing>* list : {&crossings, &refined}) {
                    for (const Crossing& y : *list) {
                        const double apart = CurvePoint(CurveAt(*cut, y.cutCurve), y.cutParameter).DistanceTo(at);
                        if (apart > kCrossingDistance) nearest = std::min(nearest, 0.25 * apart);
                    }
                }
                double si = x.cutParameter, ti = x.boundaryParameter;
                const bool meets = RefinedGap(along, si, edge, ti) <= kOnKnot;
                if (!meets && overFace(PointAlongCut(*cut, x.cutCurve, x.cutParameter, -nearest)) ==
                                  overFace(PointAlongCut(*cut, x.cutCurve, x.cutParameter, nearest))) {
                    continue;
                }
                refined.push_back(x);
            }
            // Two crossings taken in one glancing stretch are both replaced
            // by the places the cut passes through the edge there: each such
            // place is one crossing, taken once.
            crossings.clear();
            for (const Crossing& x : refined) {
                const Krx3DPoint p = CurvePoint(CurveAt(*cut, x.cutCurve), x.cutParameter);
                bool again = false;
                for (const Crossing& y : crossings) {
                    again = again || (y.boundaryCurve == x.boundaryCurve &&
                                      CurvePoint(CurveAt(*cut, y.cutCurve), y.cutParameter).DistanceTo(p) <= kCrossingDistance);
                }
                if (!again) crossings.push_back(x);
            }
        }
        // A crossing a little way from a joint of the cut that lies on the
        // same edge (the contact's joint at the post's seam beside a floor
        // line) is taken at the joint: the join would merge the two points
        // anyway, and the face on the other side of the edge, crossing the
        // same cut there, takes the same point whichever of the two its own
        // search found.
        TakeCrossingsNearJointsAtThem(*cut, *boundary, crossings, std::max(kCrossingTolerance, m_joinTolerance));
        // How near the cut comes to the boundary where it grazes it (0
        // where it runs beyond it).
        double closest = HUGE_VAL;
        Crossing graze{-1, 0.0, -1, 0.0};
        // An odd count of crossings of a closed cut bounds no piece: one of
        // them may be a graze, not a crossing (a cut passing a face's corner
        // within the crossing distance, or touching an edge it runs along
        // within it). Such a one, at a corner of the boundary or tangent to
        // it, which the cut does not pass through (on the face or off it on
        // both sides a step away), is dropped. A closed face's seam is
        // crossed once by a ring round it: that crossing stays.
        // Whether a vertex of the cut touching the boundary was so dropped.
        bool vertexGraze = false;
        // (A closed cut opened away from a face keeps its ends off the
        // face: its crossings pair up as a closed cut's do.)
        if (crossings.size() % 2 == 1 && (cut->IsClosed() || !openCut)) {
            const auto grazes = [&](const Crossing& x) {
                const KrxCurve* edge = CurveAt(*boundary, x.boundaryCurve);
                const KrxCurve* along = CurveAt(*cut, x.cutCurve);
                const Krx3DPoint at = CurvePoint(edge, x.boundaryParameter);
                const bool atCorner =
                    at.DistanceTo(CurvePoint(edge, edge->GetStartParameter())) <= kCrossingDistance ||
                    at.DistanceTo(CurvePoint(edge, edge->GetEndParameter())) <= kCrossingDistance;
                double p[3], dc[3], db[3];
                along->Evaluate(x.cutParameter, p, dc);
                edge->Evaluate(x.boundaryParameter, p, db);
                const Krx3DVector u(dc[0], dc[1], dc[2]), v(db[0], db[1], db[2]);
                const bool tangent = !(u.Cross(v).Length() >= std::sin(0.05 * M_PI) * u.Length() * v.Length());
                // A vertex of the cut (a joint where it turns) touching the
                // edge within the crossing distance and turning back is a
                // touch as well (a wire's corner on a panel's joint).
                const bool atVertex = CutTurnsAt(*cut, x.cutCurve, x.cutParameter) &&
                                      CurvePoint(along, x.cutParameter).DistanceTo(at) <= kCrossingDistance;
                if (!atCorner && !tangent && !atVertex) return false;
                // One that keeps to the boundary a step away runs along an
                // edge: the face alone cannot tell that apart, and it stays.
                const Krx3DPoint before = PointAlongCut(*cut, x.cutCurve, x.cutParameter, -step);
                const Krx3DPoint after = PointAlongCut(*cut, x.cutCurve, x.cutParameter, step);
                if (DistanceToWire(*boundary, before) <= kLeavesEdge || DistanceToWire(*boundary, after) <= kLeavesEdge) {
                    return false;
                }
                return !passesThrough(x.cutCurve, x.cutParameter);
            };
            for (const Crossing& x : crossings) {
                if (!grazes(x)) continue;
                // The stretch the cut runs along the edge within the crossing
                // distance, searched on either side of where it was taken.
                const double before = closest;
                for (int k = -20; k <= 20; ++k) {
                    const Krx3DPoint at = PointAlongCut(*cut, x.cutCurve, x.cutParameter, 0.05 * step * k);
                    const double apart = DistanceToWire(*boundary, at);
                    closest = std::min(closest, overFace(at) ? apart : 0.0);
                }
                if (closest < before) graze = x;
            }
            for (const Crossing& x : crossings) {
                if (grazes(x) && CutTurnsAt(*cut, x.cutCurve, x.cutParameter)) vertexGraze = true;
            }
            crossings.erase(std::remove_if(crossings.begin(), crossings.end(), grazes), crossings.end());
            m_touchedAtVertexOnly = crossings.empty() && vertexGraze;
        }
        // A crossing is taken where the cut comes within the crossing
        // distance of the boundary, at a joint of the cut that near it too:
        // the loop then runs that hair off the face there.
        bool crossingOffEdge = vertexGraze;
        for (const Crossing& x : crossings) {
            const Krx3DPoint on = CurvePoint(CurveAt(*cut, x.cutCurve), x.cutParameter);
            if (on.DistanceTo(CurvePoint(CurveAt(*boundary, x.boundaryCurve), x.boundaryParameter)) > kEdgeTolerance) {
                crossingOffEdge = true;
            }
        }
        if (crossings.size() == 2) {
            std::sort(crossings.begin(), crossings.end(), CutOrder);
            // A closed cut whose own start lies on the face (a ring whose
            // pieces start at a seam of the other support) passes the face
            // between its crossings round through that start: the piece in
            // the cut's order lies off the face, and the loop takes the
            // piece from the second crossing round to the first.
            bool round = false;
            if (cut->IsClosed()) {
                const Crossing& a = crossings[0];
                const Crossing& b = crossings[1];
                const int last = cut->GetCurveCount() - 1;
                const KrxCurve* end = CurveAt(*cut, last);
                Krx3DPoint forward, back;
                const bool atEnd = b.cutCurve == last && b.cutParameter >= end->GetEndParameter() - kPieceParameter;
                const bool hasForward =
                    PieceTestPoint(*cut, a.cutCurve, a.cutParameter, b.cutCurve, b.cutParameter, forward);
                const double start = CurveAt(*cut, 0)->GetStartParameter();
                const bool hasBack = atEnd ? PieceTestPoint(*cut, 0, start, a.cutCurve, a.cutParameter, back)
                                           : PieceTestPoint(*cut, b.cutCurve, b.cutParameter, last,
                                                            end->GetEndParameter(), back);
                // Taken strictly: a piece running off the face a hair beyond
                // an edge it crosses at a glancing angle is off it.
                round = hasForward && hasBack && !overFace(forward) && overFace(back);
                if (round) std::swap(crossings[0], crossings[1]);
            }
            const Crossing& c0 = crossings[0];
            const Crossing& c1 = crossings[1];
            const int n = boundary->GetCurveCount();
            const bool c1First = c1.boundaryCurve < c0.boundaryCurve ||
                                 (c1.boundaryCurve == c0.boundaryCurve && c1.boundaryParameter < c0.boundaryParameter);
            auto afterR1 = [&]() {
                const KrxCurve* b1 = CurveAt(*boundary, c1.boundaryCurve);
                if (!AtCurveEnd(b1, c1.boundaryParameter)) {
                    CurvePtr c = CurvePart(b1, &c1.boundaryParameter, nullptr);
                    if (c) loop->AddCurve(c);
                }
            };
            if (c1First) {
                afterR1();
                for (int i = c1.boundaryCurve + 1; i < c0.boundaryCurve; ++i) AppendWhole(*boundary, i, *loop);
            } else {
                for (int i = 0; i < c0.boundaryCurve; ++i) AppendWhole(*boundary, i, *loop);
            }
            const KrxCurve* b0 = CurveAt(*boundary, c0.boundaryCurve);
            const bool sameAsLast = c1First && c1.boundaryCurve == c0.boundaryCurve;
            if (!sameAsLast && !AtCurveStart(b0, c0.boundaryParameter)) {
                CurvePtr c = CurvePart(b0, nullptr, &c0.boundaryParameter);
                if (c) loop->AddCurve(c);
            } else if (sameAsLast) {
                // The boundary runs from r1 to r0 on one curve: the part after
                // r1 was added; cut it back to r0.
                loop->RemoveCurve(loop->GetCurveCount() - 1);
                CurvePtr c = CurvePart(b0, &c1.boundaryParameter, &c0.boundaryParameter);
                if (c) loop->AddCurve(c);
            }
            const bool extracted =
                round ? ExtractPieceRound(*cut, c0.cutCurve, c0.cutParameter, c1.cutCurve, c1.cutParameter, *loop)
                      : ExtractPiece(*cut, c0.cutCurve, c0.cutParameter, c1.cutCurve, c1.cutParameter, *loop);
            if (!extracted) return false;
            // The cut passes across the face where, between its crossings,
            // it leaves the boundary: by the tolerance, or, where the
            // crossings lie nearer each other than that (a cut clipping a
            // face's corner), by a tenth of their distance apart. A cut
            // between crossings far apart that keeps to the boundary runs
            // along an edge.
            const Krx3DPoint p0 = CurvePoint(CurveAt(*cut, c0.cutCurve), c0.cutParameter);
            const Krx3DPoint p1 = CurvePoint(CurveAt(*cut, c1.cutCurve), c1.cutParameter);
            if (!round) {
                Krx3DPoint between;
                const double off = std::min(m_trimTolerance, 0.1 * p0.DistanceTo(p1));
                if (off > 0.0 &&
                    PieceTestPoint(*cut, c0.cutCurve, c0.cutParameter, c1.cutCurve, c1.cutParameter, between)) {
                    m_crossTests.emplace_back(between, off);
                    m_crossBoundary = boundary;
                }
            }
            // A cut that passes through the boundary at both crossings, onto
            // the face at one and off it at the other, crosses the face
            // however little it takes off (a contact fitted within its
            // tolerance bulging a hair over a line just beyond it, round
            // through the contact's own joint or not): the piece follows the
            // cut there, as its neighbour does.
            const double reach = std::min(step, 0.25 * p0.DistanceTo(p1));
            const auto through = [&](const Crossing& x) {
                return reach > 0.0 && overFace(PointAlongCut(*cut, x.cutCurve, x.cutParameter, -reach)) !=
                                          overFace(PointAlongCut(*cut, x.cutCurve, x.cutParameter, reach));
            };
            if (through(c0) && through(c1)) m_faceCrossed = true;
            if (!c1First) {
                afterR1();
                for (int i = c1.boundaryCurve + 1; i < n; ++i) AppendWhole(*boundary, i, *loop);
            }
        } else if (crossings.size() >= 4 && crossings.size() % 2 == 0) {
            std::sort(crossings.begin(), crossings.end(), CutOrder);
            const std::size_t count = crossings.size();
            auto inside = [&](const Crossing& a, const Crossing& b) {
                Krx3DPoint p;
                if (!PieceTestPoint(*cut, a.cutCurve, a.cutParameter, b.cutCurve, b.cutParameter, p)) return false;
                Krx3DPoint foot = p;
                Krx3DVector du, dv;
                const double d = face->ClosestPointWithDerivatives(foot, du, dv);
                if (d < 0.0) return false;
                if (d < m_joinTolerance) return true;
                return LineAngle(du.Cross(dv), p - foot) < kAngleTolerance;
            };
            const bool firstInside = inside(crossings[0], crossings[1]);
            const bool secondInside = inside(crossings[1], crossings[2]);
            if (cut->IsClosed() && !firstInside && secondInside)
                std::rotate(crossings.begin(), crossings.begin() + 1, crossings.end());
            const Crossing* c = crossings.data();
            // Each piece of the cut inside the face runs from an even
            // crossing to the next; the boundary leads on from the end of a
            // piece to the start of another (or its own). Following the two
            // in turn bounds the face's pieces on the kept side: one band
            // through every piece, or pieces of their own (a cut clipping a
            // face's corner beside its main crossing, a wire crossing a
            // panel three times).
            const int n = boundary->GetCurveCount();
            const auto along = [&](const Crossing& x) {
                const KrxCurve* b = CurveAt(*boundary, x.boundaryCurve);
                const double span = b->GetEndParameter() - b->GetStartParameter();
                return x.boundaryCurve + (span > 0.0 ? (x.boundaryParameter - b->GetStartParameter()) / span : 0.0);
            };
            const auto nextOnBoundary = [&](std::size_t from) {
                std::size_t best = count;
                double least = HUGE_VAL;
                for (std::size_t k = 0; k < count; ++k) {
                    if (k == from) continue;
                    double ahead = along(c[k]) - along(c[from]);
                    if (ahead <= 0.0) ahead += n;
                    if (ahead < least) {
                        least = ahead;
                        best = k;
                    }
                }
                return best;
            };
            // The loops as lists of pieces of the cut (each by its first
            // crossing), in the order the boundary joins them.
            std::vector<std::vector<std::size_t>> loops;
            bool paired = boundary->IsClosed();
            std::vector<bool> taken(count / 2, false);
            for (std::size_t first = 0; first < count && paired; first += 2) {
                if (taken[first / 2]) continue;
                std::vector<std::size_t> pieces;
                std::size_t at = first;
                while (paired && !taken[at / 2]) {
                    taken[at / 2] = true;
                    pieces.push_back(at);
                    const std::size_t next = nextOnBoundary(at + 1);
                    // The boundary leading from a piece's end to another's
                    // end: the crossings do not bound pieces on one side.
                    paired = next < count && next % 2 == 0;
                    at = next;
                }
                paired = paired && at == first;
                loops.push_back(pieces);
            }
            // Beyond two pieces the cut must enter and leave the face in
            // turn: every other piece between its crossings lies over it.
            for (std::size_t k = 0; k < count && paired && count > 4; k += 2) paired = inside(c[k], c[k + 1]);
            if (!paired && count > 4) return false;
            if (paired && holes.empty() && (loops.size() > 1 || count > 4)) {
                if (!surface) face->GetSurface(surface, true, false, false, false, false, status);
                if (!surface) return false;
                HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(m_body.Get(), false);
                for (const std::vector<std::size_t>& pieces : loops) {
                    if (pieces.size() == 1) {
                        // A piece between two crossings within the tolerance
                        // of each other whose cut keeps that near the
                        // boundary (the corner a cut clips by less than the
                        // tolerance) is a sliver: it is dropped, and the
                        // shell closes over it.
                        const std::size_t k = pieces.front();
                        const Krx3DPoint p0 = CurvePoint(CurveAt(*cut, c[k].cutCurve), c[k].cutParameter);
                        const Krx3DPoint p1 = CurvePoint(CurveAt(*cut, c[k + 1].cutCurve), c[k + 1].cutParameter);
                        // (A piece too short to take a point between its
                        // ends is one too.)
                        Krx3DPoint between;
                        if (p0.DistanceTo(p1) <= m_trimTolerance &&
                            (!PieceTestPoint(*cut, c[k].cutCurve, c[k].cutParameter, c[k + 1].cutCurve,
                                             c[k + 1].cutParameter, between) ||
                             DistanceToWire(*boundary, between) <= m_trimTolerance)) {
                            m_sliverDropped = true;
                            continue;
                        }
                    }
                    auto part = HevKrMakeRef<KrxWire>();
                    for (std::size_t q = 0; q < pieces.size(); ++q) {
                        const std::size_t k = pieces[q];
                        const std::size_t to = pieces[(q + 1) % pieces.size()];
                        if (!ExtractPiece(*cut, c[k].cutCurve, c[k].cutParameter, c[k + 1].cutCurve,
                                          c[k + 1].cutParameter, *part) ||
                            !ExtractPieceRound(*boundary, c[k + 1].boundaryCurve, c[k + 1].boundaryParameter,
                                               c[to].boundaryCurve, c[to].boundaryParameter, *part)) {
                            return false;
                        }
                    }
                    auto onSurface = HevKrMakeRef<KrxWire>();
                    for (int i = 0; i < part->GetCurveCount(); ++i) {
                        CurvePtr q = OnSurfaceParameters(surface.Get(), CloneCurve(CurveAt(*part, i)), -1, false,
                                                         crossingOffEdge ? 2.0 * kCrossingDistance : 0.0);
                        if (q) onSurface->AddCurve(q);
                    }
                    HevKrRefPtr<HevKrTopBodyImpl> piece;
                    CreateFaceBodyImplFromWire(factory.Get(), piece, nullptr, surface, onSurface, orientation);
                    if (!piece) return false;
                    GeometryRef<ON_Brep> pieceBrep = piece->GetBrep();
                    if (!pieceBrep || !pieceBrep->IsValid()) return false;
                    if (!AreaReaches(*piece, m_trimTolerance * m_trimTolerance)) {
                        m_sliverDropped = true;
                        continue;
                    }
                    out.push_back(piece);
                }
                m_faceCrossed = true;
                continue;
            }
            if (count > 4) return false;
            // The band: the two pieces of the cut, each followed by the
            // boundary on to the next piece's start. The boundary is a loop:
            // either of its stretches may run on round through its own start
            // (which of them does depends only on where the face's loop
            // begins, not on the cut).
            const auto alongBoundary = boundary->IsClosed() ? ExtractPieceRound : ExtractPiece;
            bool ok = ExtractPiece(*cut, c[0].cutCurve, c[0].cutParameter, c[1].cutCurve, c[1].cutParameter, *loop);
            ok = ok && alongBoundary(*boundary, c[1].boundaryCurve, c[1].boundaryParameter, c[2].boundaryCurve,
                                     c[2].boundaryParameter, *loop);
            ok = ok && ExtractPiece(*cut, c[2].cutCurve, c[2].cutParameter, c[3].cutCurve, c[3].cutParameter, *loop);
            ok = ok && alongBoundary(*boundary, c[3].boundaryCurve, c[3].boundaryParameter, c[0].boundaryCurve,
                                     c[0].boundaryParameter, *loop);
            if (!ok) return false;
            pieceOrientation = 1;
        } else if (crossings.size() % 2 == 1 && crossings.size() >= 3) {
            return false;
        } else if (cut->IsClosed() && !crossings.empty() && crossings.size() <= 2 && hostFace != nullptr &&
                   SeamCrossing(*cut, *boundary, crossings)) {
            // A ring around a closed face, across its seam.
            if (!surface) face->GetSurface(surface, true, false, false, false, false, status);
            if (!surface) return false;
            HevKrRefPtr<KrxWire> ring = SeamRingLoop(*hostFace, *cut, crossings[0], surface.Get());
            if (!ring) return false;
            loop = ring;
            seamRing = true;
        } else if (crossings.empty() && cut->IsClosed()) {
            // A closed cut inside the face: it bounds one piece and is a hole
            // of the other.
            const int where = ClosedCutOnFace(*cut, face, std::max(m_trimTolerance, m_joinTolerance), boundary.Get());
            if (where < 0) return false;
            if (where == 0) continue;
            // A hole whose loop touches the face's outer loop (grazes it
            // within the crossing distance, where a graze was dropped) would
            // make no valid face as a loop of its own: the join gives the
            // hole's edge the tolerance of the edge it meets (a fitted
            // contact off the cut by more than the hair between them) and
            // may move it across the outer loop. The two are one loop
            // through the point they touch at, the boundary running on to
            // it, round the cut and on from it, the hair between closed in
            // one vertex. A cut that keeps what it encloses touches nothing
            // of its own piece.
            if (where > 0 && closest < kCrossingDistance) {
                if (graze.cutCurve < 0) return false;
                if (!surface) face->GetSurface(surface, true, false, false, false, false, status);
                if (!surface) return false;
                auto onSurface = HevKrMakeRef<KrxWire>();
                for (int i = 0; i < cut->GetCurveCount(); ++i) {
                    CurvePtr q = OnSurfaceParameters(surface.Get(), CloneCurve(CurveAt(*cut, i)));
                    if (q) onSurface->AddCurve(q);
                }
                std::vector<ON_2dPoint> polygon;
                if (!SampleParameterLoop(*onSurface, polygon, nullptr)) return false;
                touching = SignedArea(polygon) < 0.0;
            }
            if (touching) {
                Crossing t;
                const double touchAt = TouchOfCut(*cut, *boundary, graze, step, t);
                if (!(touchAt < kCrossingDistance)) return false;
                touchGap = touchAt;
                const int last = cut->GetCurveCount() - 1;
                // A touch beside a joint of the cut is taken at the joint,
                // which lies as near the boundary: the cut is not split a
                // hair from its own curve's end.
                bool atJoint = false;
                if (AtCurveEnd(CurveAt(*cut, t.cutCurve), t.cutParameter)) {
                    t.cutCurve = t.cutCurve == last ? 0 : t.cutCurve + 1;
                    atJoint = true;
                } else {
                    atJoint = AtCurveStart(CurveAt(*cut, t.cutCurve), t.cutParameter);
                }
                // A fitted cut may pass a hair from the boundary for a
                // stretch on either side of its touch (a contact tangent to
                // a line): where a joint of the cut lies in that stretch,
                // within the crossing distance of the boundary all the way
                // from the touch, the touch is taken at the joint, else the
                // loop passes the joint's vertex, joined onto the boundary,
                // a hair from the touch's and bounds a sliver between them.
                double jointReach = touchAt < 2.0 * kEdgeTolerance ? 2.0 * kEdgeTolerance : kCrossingDistance;
                if (!atJoint) {
                    const KrxCurve* along = CurveAt(*cut, t.cutCurve);
                    KrxCurve* edge = const_cast<KrxCurve*>(CurveAt(*boundary, t.boundaryCurve));
                    const Krx3DPoint at = CurvePoint(along, t.cutParameter);
                    for (const bool toEnd : {false, true}) {
                        const double joint = toEnd ? along->GetEndParameter() : along->GetStartParameter();
                        if (atJoint || CurvePoint(along, joint).DistanceTo(at) > step) continue;
                        bool near = true;
                        for (int k = 0; k <= 8 && near; ++k) {
                            double foot = t.boundaryParameter;
                            const double s = t.cutParameter + (joint - t.cutParameter) * k / 8.0;
                            const double gap = PointCurveDistance(edge, CurvePoint(along, s), foot, false, 0.0);
                            near = gap >= 0.0 && gap < kCrossingDistance;
                        }
                        if (!near) continue;
                        atJoint = true;
                        jointReach = kCrossingDistance;
                        if (toEnd) t.cutCurve = t.cutCurve == last ? 0 : t.cutCurve + 1;
                    }
                }
                if (atJoint) {
                    t.cutParameter = CurveAt(*cut, t.cutCurve)->GetStartParameter();
                    KrxCurve* edge = const_cast<KrxCurve*>(CurveAt(*boundary, t.boundaryCurve));
                    const double gap = PointCurveDistance(edge, CurvePoint(CurveAt(*cut, t.cutCurve), t.cutParameter),
                                                          t.boundaryParameter, false, 0.0);
                    if (!(gap >= 0.0 && gap < jointReach)) return false;
                    touchGap = gap;
                }
                const KrxCurve* b = CurveAt(*boundary, t.boundaryCurve);
                for (int i = 0; i < t.boundaryCurve; ++i) AppendWhole(*boundary, i, *loop);
                if (!AtCurveStart(b, t.boundaryParameter)) {
                    CurvePtr c = CurvePart(b, nullptr, &t.boundaryParameter);
                    if (c) loop->AddCurve(c);
                }
                if (atJoint) {
                    for (int i = t.cutCurve; i <= last; ++i) AppendWhole(*cut, i, *loop);
                    for (int i = 0; i < t.cutCurve; ++i) AppendWhole(*cut, i, *loop);
                } else if (!ExtractPiece(*cut, t.cutCurve, t.cutParameter, last,
                                         CurveAt(*cut, last)->GetEndParameter(), *loop) ||
                           !ExtractPiece(*cut, 0, CurveAt(*cut, 0)->GetStartParameter(), t.cutCurve, t.cutParameter,
                                         *loop)) {
                    return false;
                }
                if (!AtCurveEnd(b, t.boundaryParameter)) {
                    CurvePtr c = CurvePart(b, &t.boundaryParameter, nullptr);
                    if (c) loop->AddCurve(c);
                }
                for (int i = t.boundaryCurve + 1; i < boundary->GetCurveCount(); ++i) AppendWhole(*boundary, i, *loop);
                touchPoint = CurvePoint(CurveAt(*cut, t.cutCurve), t.cutParameter);
                m_faceCrossed = true;
            } else {
                closedCut = true;
                for (int i = 0; i < cut->GetCurveCount(); ++i) AppendWhole(*cut, i, *loop);
            }
        } else {
            continue;  // not cut in this pass
        }

        // The face piece.
        if (!surface) face->GetSurface(surface, true, false, false, false, false, status);
        if (!surface || loop->GetCurveCount() == 0) continue;
        auto onSurface = HevKrMakeRef<KrxWire>();
        for (int i = 0; i < loop->GetCurveCount(); ++i) {
            // A vertex of the cut taken for a touch, or a crossing taken a
            // hair off the edge, may lie that hair past the face's edge: the
            // image is pulled onto the domain as far.
            const double pull = m_pullingCut ? m_trimTolerance : (crossingOffEdge ? 2.0 * kCrossingDistance : 0.0);
            CurvePtr c = OnSurfaceParameters(surface.Get(), CloneCurve(CurveAt(*loop, i)), -1, closedCut, pull);
            if (c) onSurface->AddCurve(c);
        }
        loop = onSurface;
        HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(m_body.Get(), false);
        HevKrRefPtr<HevKrTopBodyImpl> piece;
        if (closedCut || !holes.empty()) {
            std::vector<ON_2dPoint> polygon;
            std::vector<Krx3DPoint> cutPoints;
            if (!SampleParameterLoop(*loop, polygon, closedCut ? &cutPoints : nullptr)) return false;
            if (!closedCut) {
                for (int i = 0; i < cut->GetCurveCount(); ++i) {
                    const KrxCurve* c = CurveAt(*cut, i);
                    for (int j = 0; j <= kLoopSamples; ++j) {
                        cutPoints.push_back(CurvePoint(
                            c, c->GetStartParameter() + (c->GetEndParameter() - c->GetStartParameter()) * j / kLoopSamples));
                    }
                }
            } else {
                cutPoints.push_back(cutPoints.front());
            }
            std::vector<int> inside, outside;
            if (!SortHoles(holes, polygon, cutPoints, holeGap, inside, outside)) return false;
            if (!closedCut) {
                CreateFaceBodyImplFromWires(factory.Get(), piece, surface, loop, {}, hostFace, inside,
                                            pieceOrientation);
            } else {
                // The kept side lies left of the cut in the surface's
                // parameters, as where the cut crosses the boundary: a cut
                // running counter-clockwise keeps what it encloses.
                const double area = SignedArea(polygon);
                if (!(std::fabs(area) > 0.0)) return false;
                if (area > 0.0) {
                    CreateFaceBodyImplFromWires(factory.Get(), piece, surface, loop, {}, hostFace, inside,
                                                pieceOrientation);
                } else {
                    CreateFaceBodyImplFromWires(factory.Get(), piece, surface, HevKrRefPtr<KrxWire>(), {loop},
                                                hostFace, outside, pieceOrientation);
                }
            }
        } else {
            CreateFaceBodyImplFromWire(factory.Get(), piece, nullptr, surface, loop, pieceOrientation);
        }
        // A face with holes, a closed cut or a ring that cannot be built
        // here is not left whole: the host cuts it.
        if (!piece && (closedCut || seamRing || !holes.empty())) return false;
        if (!piece && touching) return false;
        if (!piece) continue;
        // A piece the host would refuse (a trim off the surface, an open
        // loop) fails the face-level trim: the host cut does it instead.
        GeometryRef<ON_Brep> pieceBrep = piece->GetBrep();
        if (touching && pieceBrep) {
            OneVertexAt(*pieceBrep.object, ON_3dPoint(touchPoint[0], touchPoint[1], touchPoint[2]),
                        std::max(4.0 * kEdgeTolerance, 2.0 * touchGap));
        }
        if (!pieceBrep || !pieceBrep->IsValid()) return false;
        // A cut along the face's own edge leaves a sliver beside it: the
        // sliver is no piece, as in the host cut.
        if (!AreaReaches(*piece, m_trimTolerance * m_trimTolerance)) {
            m_sliverDropped = true;
            continue;
        }
        out.push_back(piece);
    }
    return true;
}

bool HevKrTopTrimBodyAtWireImpl::FaceCrossed() const {
    if (m_faceCrossed) return true;
    if (!m_crossBoundary) return false;
    // A point lies farther than `off` from the boundary unless some curve of
    // it comes that near: the search stops at the first that does.
    for (const auto& [point, off] : m_crossTests) {
        bool near = false;
        for (int i = 0; i < m_crossBoundary->GetCurveCount() && !near; ++i) {
            KrxCurve* c = const_cast<KrxCurve*>(CurveAt(*m_crossBoundary, i));
            double t = c->GetStartParameter();
            const double d = PointCurveDistance(c, point, t, false, 0.0);
            near = d >= 0.0 && d <= off;
        }
        if (!near) return true;
    }
    return false;
}

Krx3DVector HevKrTopTrimBodyAtWireImpl::BodyNormalAt(const Krx3DPoint& point) const {
    HevKrTopBodyImpl::EdgeList edges;
    m_body->GetEdgesNearPoint(point, edges, 0.01);
    Krx3DVector sum(0.0, 0.0, 0.0);
    int added = 0;
    for (const auto& e : edges) {
        if (!e || e->GetTrimCount() < 2) continue;
        std::vector<HevKrRefPtr<HevKrTopFaceImpl>> faces;
        std::vector<int> senses;
        e->GetFacesWithSenses(0, faces, &senses);
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (!faces[i]) continue;
            double u = 0.0, v = 0.0;
            if (faces[i]->ClosestPoint(point, &u, &v) < 0.0) continue;
            Krx3DPoint p;
            Krx3DVector n;
            faces[i]->EvaluatePointAndNormal(u, v, p, n);
            if (i < senses.size() && senses[i] == -1) n = -n;
            sum += n;
            ++added;
        }
    }
    if (added > 0) return sum / static_cast<double>(added);
    Krx3DVector normal(0.0, 0.0, 0.0);
    m_body->ClosestPoint(point, nullptr, &normal);
    return normal;
}

bool HevKrTopTrimBodyAtWireImpl::Separates(const HevKrTopBodyImpl::FaceList& faces) const {
    if (m_results.empty()) return false;
    if (m_side == 0) return m_results.size() >= 2;
    std::vector<HevKrTopFaceImpl*> whole;
    for (const auto& f : faces) whole.push_back(f.Get());
    return !HoldsWholeFaces(m_results, whole, m_trimTolerance);
}

bool HevKrTopTrimBodyAtWireImpl::HostTrim() {
    GeometryRef<ON_Brep> brep = m_body->GetBrep();
    if (!brep || !m_wireBody) return false;
    HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(m_body.Get(), false);
    if (!factory) return false;
    const bool sidePoint = m_sidePointSet && !m_noSidePoint;

    // 1.-2. One ruled cutter per wire curve.
    double w = m_directionMode ? 1000.0 : m_width;
    bool havePrevious = false;
    Krx3DVector previous;
    double bestSide = 1e59;
    int reference = -1;
    Krx3DVector referenceTangent;
    struct Cutter {
        std::unique_ptr<ON_NurbsCurve> plus, minus;
        std::unique_ptr<ON_NurbsSurface> surface;
    };
    std::vector<Cutter> cutters;
    std::vector<int> cutterOfObject;
    // The wire body's curves: its host curves, or, for a body over wires,
    // the curves of its oriented edge wire.
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> curves;
    for (const GeometryRef<ON_Object>& object : m_wireBody->GetObjects()) {
        GeometryRef<ON_Curve> host = CastGeometryRef<ON_Curve>(object);
        HevKrRefPtr<KrxNurbsMonoForm> form;
        if (host) ONCurveToKernelCurve(host.Get(), form, true, nullptr, 0, 0.001, 0, false);
        curves.push_back(form);
    }
    if (curves.empty()) {
        HevKrRefPtr<KrxWire> wire;
        m_wireBody->GetOrientedEdgeWire(wire);
        for (int i = 0; wire && i < wire->GetCurveCount(); ++i) {
            const KrxCurve* curve = CurveAt(*wire, i);
            HevKrRefPtr<KrxNurbsMonoForm> form;
            if (curve->GetKind() == KrxCurve::kMonoForm) {
                form = HevKrRefPtr<KrxNurbsMonoForm>(static_cast<KrxNurbsMonoForm*>(CloneCurve(curve).Get()));
            } else {
                std::unique_ptr<ON_Curve> host(KernelCurveToONCurve(curve));
                if (host) ONCurveToKernelCurve(host.get(), form, true, nullptr, 0, 0.001, 0, false);
            }
            curves.push_back(form);
        }
    }
    for (std::size_t i = 0; i < curves.size(); ++i) {
        cutterOfObject.push_back(-1);
        HevKrRefPtr<KrxNurbsMonoForm> c0 = curves[i];
        if (!c0) continue;
        const double k = MaxCurvature(*c0);
        if (k > 0.1 && 10.0 * w > 1.0 / k) w = std::max(std::min(w, 0.25 / k), 0.1);
        KrxNurbsMonoForm plus(*c0), minus(*c0);
        const int count = c0->GetNumberOfControlPoints();
        std::vector<Krx3DVector> sweep(static_cast<std::size_t>(count));
        for (int j = 0; j < count; ++j) {
            double p[3];
            c0->Evaluate(c0->GetGrevilleAbscissa(j), p);
            const Krx3DPoint at(p[0], p[1], p[2]);
            sweep[static_cast<std::size_t>(j)] =
                (m_directionMode && !m_useNormals) ? m_sideDirection : BodyNormalAt(at);
        }
        // A point whose normal cannot be measured (its foot on a corner, say)
        // sweeps like its nearest measured neighbour: a zero sweep would
        // collapse the cutter there.
        int firstMeasured = -1;
        for (int j = 0; j < count && firstMeasured < 0; ++j)
            if (sweep[static_cast<std::size_t>(j)].Length() > 0.0) firstMeasured = j;
        if (firstMeasured < 0) continue;
        for (int j = 0; j < count; ++j) {
            Krx3DVector& n = sweep[static_cast<std::size_t>(j)];
            if (!(n.Length() > 0.0)) n = j < firstMeasured ? sweep[static_cast<std::size_t>(firstMeasured)]
                                                           : sweep[static_cast<std::size_t>(j - 1)];
        }
        for (int j = 0; j < count; ++j) {
            Krx3DVector n = sweep[static_cast<std::size_t>(j)];
            n.Normalize();
            if (havePrevious && n.Dot(previous) < 0.0) n = -n;
            previous = n;
            havePrevious = true;
            Krx3DPoint q;
            plus.GetControlPoint(0, j, q);
            plus.SetControlPoint(0, j, q + n * w);
            minus.GetControlPoint(0, j, q);
            minus.SetControlPoint(0, j, q - n * w);
        }
        Cutter cutter;
        cutter.plus.reset(KernelCurveToONNurbsCurve(&plus));
        cutter.minus.reset(KernelCurveToONNurbsCurve(&minus));
        if (cutter.plus && cutter.minus) {
            cutter.surface.reset(ON_NurbsSurface::CreateRuledSurface(*cutter.plus, *cutter.minus));
            if (cutter.surface) {
                cutterOfObject.back() = static_cast<int>(cutters.size());
                cutters.push_back(std::move(cutter));
            }
        }
        if (sidePoint) {
            double t = c0->GetStartParameter();
            const double d = PointCurveDistance(c0.Get(), m_sidePoint, t, false, 0.0);
            if (d >= 0.0 && d < bestSide) {
                bestSide = d;
                double p[3], d1[3];
                c0->Evaluate(t, p, d1);
                referenceTangent = Krx3DVector(d1[0], d1[1], d1[2]);
                reference = static_cast<int>(i);
            }
        }
    }
    if (cutters.empty()) return false;

    // 4. The cutter sign.
    int g = 1;
    const int referenceCutter = reference >= 0 ? cutterOfObject[static_cast<std::size_t>(reference)] : -1;
    if (sidePoint && referenceCutter >= 0) {
        const Krx3DVector v = m_sideDirection.Cross(referenceTangent);
        const ON_NurbsSurface& s = *cutters[static_cast<std::size_t>(referenceCutter)].surface;
        double u = 0.0, vv = 0.0;
        if (s.GetClosestPoint(ON_3dPoint(m_sidePoint[0], m_sidePoint[1], m_sidePoint[2]), &u, &vv)) {
            ON_3dPoint p;
            ON_3dVector n;
            if (s.EvNormal(u, vv, p, n)) g = v.Dot(Krx3DVector(n.x, n.y, n.z)) < 0.0 ? -1 : 1;
        }
    }
    const int h = m_side == -1 ? -g : g;

    // 5. Cutter breps, reversed across when H is -1, joined into one cutter.
    std::vector<std::unique_ptr<ON_Brep>> parts;
    for (Cutter& c : cutters) {
        std::unique_ptr<ON_NurbsSurface> surface;
        if (h == -1) {
            surface.reset(ON_NurbsSurface::CreateRuledSurface(*c.minus, *c.plus));
        } else {
            surface = std::move(c.surface);
        }
        if (!surface) continue;
        ON_Brep* b = nullptr;
        CreateSurfaceFaceBrep(b, surface.get(), 1);
        if (b != nullptr) parts.emplace_back(b);
    }
    if (parts.empty()) return false;
    ON_Brep* cutter = nullptr;
    if (parts.size() == 1) {
        cutter = parts.front().release();
    } else {
        ON_SimpleArray<ON_Brep*> array;
        for (auto& p : parts) array.Append(p.get());
        cutter = RhinoJoinBreps(array, m_joinTolerance);
    }
    if (cutter == nullptr) return false;

    // 6. The host cut.
    CreateBodyImplFromHolder(factory.Get(), m_cutter, GeometryRef<ON_Brep>::Owning(cutter));
    return CutBrepWithHost(factory.Get(), *brep.Get(), *cutter, m_side, m_trimTolerance, m_results);
}
