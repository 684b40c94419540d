#include "features/other/RynCrvOffsetOperator.h"

#include "features/other/RynOperatorInputs.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrException.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrString.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/KrxNormalProjOnCrv.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrMeasuredDeviation.h"
#include "operators/base/HevKrProjectionTopOperator.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrWireBodyUtilities.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopVertex.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <limits>
#include <memory>

namespace {

constexpr double kCoPositionGap = 0.001;
constexpr double kCoHalfPi = 1.5707963267948966;

HevKrWString CoW(const char16_t* text) { return HevKrWString(text); }

bool CoIsCurve(const HevKrRefPtr<HevKrTopBody>& body) { return body && body->GetDimensionKind() == 1; }

// The part of the curve between the feet of two points; empty when it
// cannot be made.
HevKrRefPtr<HevKrTopBody> CoCurvePiece(const HevKrRefPtr<HevKrTopBody>& curve, const Krx3DPoint& first,
                                     const Krx3DPoint& second, HevKrConfig* config) {
    HevKrRefPtr<HevKrTopBody> out;
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(curve.Get());
    if (!factory) return out;
    HevKrRefPtr<KrxWire> wire;
    curve->GetOrientedEdgeWire(wire);
    if (!wire) return out;
    // Cut at the first point and keep what follows, then cut that at the
    // second point and keep what precedes.
    HevKrRefPtr<KrxWire> rest;
    wire->SplitAt(first, rest, true);
    if (!rest) rest = wire;
    HevKrRefPtr<KrxWire> tail;
    rest->SplitAt(second, tail, true);
    return factory->CreateBodyFromWire(config, rest, true, 0.1, 0.001);
}

Krx3DPoint CoPointAt(const HevKrRefPtr<HevKrTopBody>& curve, double position, Krx3DVector* tangent = nullptr) {
    Krx3DPoint point;
    EvaluateAtRelativePositionOnWire(curve, position, point, tangent);
    return point;
}


// The messages of the offset's own refusals.
constexpr const char* kCoOffsetMessages = "ZorCrvOffsetDlgWnd";
// A width within this fraction of the curvature radius counts as reaching it:
// the offset there has shrunk to a point.
constexpr double kCoFoldMargin = 1e-6;
// Samples per flange face for the fold test.
constexpr int kCoFoldSamples = 64;

HevKrWString CoFigure(double value) { return Utf8ToWString(HevKrFormatC("%.4g", value)); }

// How many connected pieces the body's edges form: edges are one piece
// where their ends meet within the gap.
int CoConnectedPieces(const HevKrTopBody& body, double gap) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body.GetEdges(edges);
    std::vector<std::pair<Krx3DPoint, Krx3DPoint>> ends;
    for (const auto& edge : edges) {
        if (!edge) continue;
        double t0 = 0.0, t1 = 0.0;
        edge->GetDomain(t0, t1);
        Krx3DPoint a, b;
        edge->Evaluate(t0, a);
        edge->Evaluate(t1, b);
        ends.emplace_back(a, b);
    }
    const std::size_t n = ends.size();
    std::vector<std::size_t> parent(n);
    for (std::size_t i = 0; i < n; ++i) parent[i] = i;
    auto root = [&](std::size_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const auto& a = ends[i];
            const auto& b = ends[j];
            if (a.first.DistanceTo(b.first) <= gap || a.first.DistanceTo(b.second) <= gap ||
                a.second.DistanceTo(b.first) <= gap || a.second.DistanceTo(b.second) <= gap) {
                parent[root(i)] = root(j);
            }
        }
    }
    int pieces = 0;
    for (std::size_t i = 0; i < n; ++i) pieces += root(i) == i ? 1 : 0;
    return pieces;
}

bool CoIsPlanar(const HevKrTopBody& support) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    support.GetFaces(faces);
    for (const auto& face : faces) {
        if (!face || !face->IsPlanar()) return false;
    }
    return !faces.empty();
}

// The input's edges as kernel curves, with their lengths, in wire order.
struct CoInputCurves {
    std::vector<HevKrRefPtr<KrxCurve>> curves;
    std::vector<double> lengths;
    double total = 0.0;
};

CoInputCurves CoKernelCurves(const HevKrRefPtr<HevKrTopBody>& body) {
    CoInputCurves out;
    if (!body) return out;
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body->GetEdgesWithSenses(edges, 0);
    for (const auto& edge : edges) {
        if (!edge) continue;
        HevKrRefPtr<KrxCurve> curve;
        edge->GetKernelCurve(curve, true);
        const double length = edge->GetLength();
        if (!curve || !(length > 0.0)) continue;
        out.curves.push_back(curve);
        out.lengths.push_back(length);
        out.total += length;
    }
    return out;
}

// Distance from the input curve, with the foot's arc-length position along
// the whole input (edge by edge). With `beyondEnds` off, a point whose foot
// is an end of the input has no answer: it lies on an extension of the
// offset past the input's ends (towards the support's edges), which no
// length law describes.
HevKrDistanceReference CoDistanceToInput(const CoInputCurves& input, bool beyondEnds = true) {
    const HevKrDistanceReference chain = HevKrDistanceToCurves(input.curves, input.lengths);
    return [chain, beyondEnds](const Krx3DPoint& point, double* position) {
        if (!chain) return -1.0;
        double at = 0.0;
        const double best = chain(point, &at);
        if (!beyondEnds && best >= 0.0 && (at <= 1e-12 || at >= 1.0 - 1e-12)) return -1.0;
        if (position != nullptr && best >= 0.0) *position = at;
        return best;
    };
}

// The length the flange is asked for at a relative position of the input:
// the law between its two positions, blended as the flange blends it
// (linear, quadratic held at one end, or cubic held at both).
HevKrDeviationLaw CoLengthLaw(const std::vector<double>& positions, const std::vector<double>& lengths,
                              int flangeLawType, bool lawFlag) {
    if (positions.size() < 2 || lengths.size() < 2) return HevKrDeviationLaw();
    const double s = positions.front();
    const double e = positions.back();
    const double l0 = std::fabs(lengths.front());
    const double l1 = std::fabs(lengths.back());
    return [s, e, l0, l1, flangeLawType, lawFlag](double p) {
        const double w = e > s ? std::min(1.0, std::max(0.0, (p - s) / (e - s))) : 0.0;
        double b = w;
        if (flangeLawType == 3) {
            b = lawFlag ? 1.0 - (1.0 - w) * (1.0 - w) : w * w;
        } else if (flangeLawType >= 4) {
            b = w * w * (3.0 - 2.0 * w);
        }
        return l0 + (l1 - l0) * b;
    };
}

// How far the flange's width goes towards the input's centre of curvature:
// per sample of each flange face, the base point B (v start) and the free
// point F (v end) give the width |F - B| and its direction, and the input's
// curvature vector k at B's foot gives the curvature towards that side
// (k . (F - B) / |F - B|: in the plane, or the geodesic one on a support).
// The offset folds where the asked length reaches the radius of that
// curvature.
struct CoFold {
    double smallestRadius = std::numeric_limits<double>::infinity();
    double largestRatio = 0.0;
    double widthThere = 0.0;
};

CoFold CoFoldOfFlange(HevKrTopBody& flange, const CoInputCurves& input, const HevKrDistanceReference& fromInput,
                      const HevKrDeviationLaw& law) {
    CoFold fold;
    const bool constantLength = law && law(0.0) == law(1.0) && law(0.5) == law(0.0);
    std::vector<std::unique_ptr<KrxNormalProjOnCrv>> projectors;
    for (const auto& curve : input.curves) projectors.push_back(std::make_unique<KrxNormalProjOnCrv>(curve.Get()));
    // The curvature towards the flange's side at u of the surface, times the
    // width there; the radius and width go out. -1 where nothing is known.
    auto ratioAt = [&](const KrxNurbsDiPar& surface, double u, double& radius, double& width) {
        const double base[2] = {u, surface.GetKnotVectorV().GetFirstKnot()};
        const double free[2] = {u, surface.GetKnotVectorV().GetLastKnot()};
        Krx3DPoint b, f;
        surface.EvaluatePointTo(base, b);
        surface.EvaluatePointTo(free, f);
        const Krx3DVector across = f - b;
        width = across.Length();
        if (!(width > 0.0) || !std::isfinite(width)) return -1.0;
        double nearest = -1.0;
        std::size_t which = 0;
        double at = 0.0;
        for (std::size_t c = 0; c < input.curves.size(); ++c) {
            double t = 0.0;
            const double d = PointCurveDistance(*projectors[c], input.curves[c].Get(), b, t, false);
            if (d >= 0.0 && (nearest < 0.0 || d < nearest)) {
                nearest = d;
                which = c;
                at = t;
            }
        }
        if (nearest < 0.0) return -1.0;
        double d1[3] = {0, 0, 0}, d2[3] = {0, 0, 0}, p[3] = {0, 0, 0};
        input.curves[which]->Evaluate(at, p, d1, d2);
        const Krx3DVector first(d1), second(d2);
        const double speed2 = first.Dot(first);
        if (!(speed2 > 0.0)) return -1.0;
        // The curvature vector: the part of the second derivative across the
        // tangent, over the squared speed.
        const Krx3DVector k = (second - first * (second.Dot(first) / speed2)) * (1.0 / speed2);
        const double towards = k.Dot(across) / width;
        if (!(towards > 0.0) || !std::isfinite(towards)) return -1.0;
        radius = 1.0 / towards;
        // The asked length there rather than the fitted width, which may
        // fall short of it by the fit's tolerance right where it matters.
        double position = 0.0;
        if (law && (constantLength || fromInput(b, &position) >= 0.0)) width = law(position);
        return width * towards;
    };
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    flange.GetFaces(faces);
    for (const auto& face : faces) {
        HevKrRefPtr<KrxNurbsDiPar> surface;
        if (!face || !face->GetSurface(surface, true) || !surface) continue;
        const double u0 = surface->GetKnotVectorU().GetFirstKnot();
        const double u1 = surface->GetKnotVectorU().GetLastKnot();
        const double step = (u1 - u0) / kCoFoldSamples;
        int best = -1;
        double bestRatio = -1.0;
        for (int i = 0; i <= kCoFoldSamples; ++i) {
            double radius = 0.0, width = 0.0;
            const double ratio = ratioAt(*surface, u0 + step * i, radius, width);
            if (ratio < 0.0) continue;
            fold.smallestRadius = std::min(fold.smallestRadius, radius);
            if (ratio > bestRatio) {
                bestRatio = ratio;
                best = i;
            }
        }
        if (best < 0) continue;
        // The largest ratio between the neighbours of the best sample, by
        // golden section: a sharp apex falls between samples.
        double a = std::max(u0, u0 + step * (best - 1));
        double b = std::min(u1, u0 + step * (best + 1));
        const double g = 0.5 * (std::sqrt(5.0) - 1.0);
        auto value = [&](double u) {
            double r = 0.0, w = 0.0;
            const double ratio = ratioAt(*surface, u, r, w);
            if (ratio > fold.largestRatio) {
                fold.largestRatio = ratio;
                fold.widthThere = w;
            }
            if (ratio >= 0.0) fold.smallestRadius = std::min(fold.smallestRadius, r);
            return ratio;
        };
        value(u0 + step * best);
        double x1 = b - g * (b - a), x2 = a + g * (b - a);
        double f1 = value(x1), f2 = value(x2);
        for (int k = 0; k < 30 && b - a > 1e-12 * (u1 - u0); ++k) {
            if (f1 < f2) {
                a = x1;
                x1 = x2;
                f1 = f2;
                x2 = a + g * (b - a);
                f2 = value(x2);
            } else {
                b = x2;
                x2 = x1;
                f2 = f1;
                x1 = b - g * (b - a);
                f1 = value(x1);
            }
        }
    }
    return fold;
}

}  // namespace

RynCrvOffsetOperator::RynCrvOffsetOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynCrvOffsetOperator::~RynCrvOffsetOperator() {
    m_flange.Reset();
    m_offset.Reset();
}

HevKrWString RynCrvOffsetOperator::GetFeatureType() const { return CoW(u"RynXCrvOffset"); }

void RynCrvOffsetOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kTransient = 0;
    constexpr int kInput = 1;
    constexpr int kResult = 3;
    constexpr int kLength = 4;
    auto input = [&](const char16_t* name, bool mark) {
        f.AddFeatureInput(list, CoW(name), kInput, false, false, mark, true);
    };
    auto boolean = [&](const char16_t* name, int persist, bool mark, bool second = true) {
        f.AddBoolParameter(list, CoW(name), persist, false, 0, second, mark, true);
    };
    auto real = [&](const char16_t* name, double value, int persist, int unit, bool mark, bool second = true) {
        f.AddDoubleParameter(list, CoW(name), persist, value, unit, second, mark, true);
    };
    auto integer = [&](const char16_t* name, int value, bool mark) {
        f.AddIntParameter(list, CoW(name), kInput, value, 0, true, mark, true);
    };
    input(u"InputCurve", false);
    input(u"Support", false);
    input(u"ReferencePoint1", true);
    input(u"ReferencePoint2", true);
    real(u"OffsetValue1", 1.0, kInput, kLength, true);
    real(u"OffsetValue2", 1.0, kInput, kLength, true);
    real(u"StartParameter", 0.0, kInput, 0, true);
    real(u"EndParameter", 1.0, kInput, 0, true);
    f.AddBoundPointDirectionValueParameter(list, CoW(u"OffsetPos1Tool"), kInput, true);
    f.AddBoundPointDirectionValueParameter(list, CoW(u"OffsetPos2Tool"), kInput, true);
    boolean(u"OtherSide", kTransient, false);
    boolean(u"ToggleSide", kInput, false);
    boolean(u"Approximate", kInput, false);
    real(u"Deviation", 0.0, kResult, 0, false);
    real(u"SurfaceDeviation", 0.0, kResult, 0, true, false);
    integer(u"ParallelMode", 0, false);
    integer(u"ParallelCornerType", 0, false);
    boolean(u"UseTolerance", kInput, true, false);
    integer(u"ApproxOrder", 6, true);
    real(u"ApproxTolerance", 0.01, kInput, 0, true);
    real(u"MinimumWidth", 1.0, kInput, 0, true);
    boolean(u"Extrapolation", kInput, true);
    integer(u"LawType", 1, true);
    f.AddAxisParameter(list, CoW(u"InputDirection"), kInput, Krx3DPoint(0, 0, 0), Krx3DDirection(0, 0, 1));
    boolean(u"SurfaceNormal", kInput, false);
}

void RynCrvOffsetOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

bool RynCrvOffsetOperator::HasRequiredInputs() {
    if (ryn_inputs::InputCount(*this, u"InputCurve") == 0) return false;
    if (ryn_inputs::InputCount(*this, u"Support") > 0) return true;
    Krx3DPoint point;
    Krx3DVector direction(0, 0, 0);
    HevKrParValueAccess(GetParameterList(), CoW(u"InputDirection")).GetPointAndDirection(point, direction);
    return direction.Length() > 0.0;
}

void RynCrvOffsetOperator::MapLawType(int lawType, int& flangeLawType, bool& lawFlag) {
    lawFlag = false;
    if (lawType == 3 || lawType == 4) {
        flangeLawType = 3;
        lawFlag = lawType == 3;
    } else if (lawType == 2 || lawType == 5) {
        flangeLawType = 4;
    } else {
        flangeLawType = 2;
    }
}

// ------------------------------------------------------------ services

void RynCrvOffsetOperator::ComputeCurvePlaneNormal(Krx3DPoint& point, Krx3DVector& vector) {
    HevKrRefPtr<HevKrTopBody> curve = ryn_inputs::InputBody(*this, u"InputCurve");
    if (!CoIsCurve(curve)) return;
    Krx3DPoint start, end;
    curve->GetEndPoints(start, end);
    const Krx3DPoint middle = CoPointAt(curve, 0.5);
    if ((end - start).Length() < 0.001) end = CoPointAt(curve, 0.9);
    const KrxMatPlane plane(middle, start, end);
    point = middle;
    plane.GetNormal(vector);
}

bool RynCrvOffsetOperator::GetCurvePosition(const Krx3DPoint& point, double& position) {
    HevKrRefPtr<HevKrTopBody> curve = ryn_inputs::InputBody(*this, u"InputCurve");
    if (!CoIsCurve(curve)) return false;
    GetRelativePositionOnWire(point, curve, position);
    return true;
}

bool RynCrvOffsetOperator::UpdateFromReferencePoints(double& offset1, double& offset2, bool copy) {
    HevKrParList* list = GetParameterList();
    HevKrRefPtr<HevKrTopBody> curve = ryn_inputs::InputBody(*this, u"InputCurve");
    HevKrRefPtr<HevKrTopBody> support = ryn_inputs::InputBody(*this, u"Support");
    HevKrRefPtr<HevKrTopBody> r1 = ryn_inputs::InputBody(*this, u"ReferencePoint1");
    HevKrRefPtr<HevKrTopBody> r2 = ryn_inputs::InputBody(*this, u"ReferencePoint2");
    if (list == nullptr || !CoIsCurve(curve) || (!r1 && !r2)) return false;
    Krx3DPoint t1, t2;
    HevKrParValueAccess(list, CoW(u"OffsetPos1Tool")).GetPoint(t1);
    HevKrParValueAccess(list, CoW(u"OffsetPos2Tool")).GetPoint(t2);
    if (!copy && (!r1 || !r2)) copy = true;

    auto vertexOf = [](const HevKrRefPtr<HevKrTopBody>& body, Krx3DPoint& point) {
        std::vector<HevKrRefPtr<HevKrTopCell>> vertices;
        if (body) body->GetVertices(vertices);
        if (vertices.size() != 1) return false;
        auto* vertex = dynamic_cast<HevKrTopVertex*>(vertices.front().Get());
        if (vertex == nullptr) return false;
        vertex->GetPoint(point);
        return true;
    };
    Krx3DPoint v1, v2, f1, f2;
    const bool has1 = vertexOf(r1, v1);
    const bool has2 = vertexOf(r2, v2);
    // The offset at one reference point; with both points set, its foot on
    // the curve becomes that end's tool position and parameter, otherwise
    // a copied offset holds at the other end too.
    auto measureEnd = [&](Krx3DPoint& vertex, Krx3DPoint& foot, bool otherSet, const char16_t* toolKey,
                          const char16_t* parameterKey, double& own, double& other) {
        if (m_offset) own = m_offset->MeasureOffset(curve, support, vertex, foot);
        if (otherSet) {
            HevKrParValueAccess(list, CoW(toolKey)).SetPoint(foot);
            double position = 0.0;
            GetRelativePositionOnWire(foot, curve, position);
            list->SetDouble(CoW(parameterKey), position);
        } else if (copy) {
            other = own;
        }
    };
    if (has1) measureEnd(v1, f1, bool(r2), u"OffsetPos1Tool", u"StartParameter", offset1, offset2);
    if (has2) measureEnd(v2, f2, bool(r1), u"OffsetPos2Tool", u"EndParameter", offset2, offset1);
    if (!support) {
        const Krx3DVector u = (t2 - t1).Length() > 0.001 ? t2 - t1 : Krx3DVector(1, 0, 0);
        const Krx3DPoint& p = has1 ? v1 : v2;
        const Krx3DPoint& f = has1 ? f1 : f2;
        const Krx3DVector w = (p - f).Length() > 0.001 ? p - f : Krx3DVector(0, 1, 0);
        const Krx3DVector direction = list->GetBool(CoW(u"SurfaceNormal")) ? w : u.Cross(w);
        HevKrParValueAccess access(list, CoW(u"InputDirection"));
        Krx3DPoint origin;
        Krx3DVector old;
        access.GetPointAndDirection(origin, old);
        access.SetAxis(origin, direction);
    }
    list->SetDouble(CoW(u"OffsetValue1"), offset1);
    list->SetDouble(CoW(u"OffsetValue2"), offset2);
    return has1 && has2 && r1 && r2;
}

bool RynCrvOffsetOperator::GetEndFrames(Krx3DPoint& startPoint, Krx3DVector& startDirection, Krx3DPoint& endPoint,
                                        Krx3DVector& endDirection) {
    HevKrParList* list = GetParameterList();
    HevKrRefPtr<HevKrTopBody> curve = ryn_inputs::InputBody(*this, u"InputCurve");
    if (list == nullptr || !CoIsCurve(curve)) return false;
    Krx3DPoint origin;
    Krx3DVector n(0, 0, 1);
    HevKrParValueAccess(list, CoW(u"InputDirection")).GetPointAndDirection(origin, n);
    HevKrRefPtr<HevKrTopBody> support = ryn_inputs::InputBody(*this, u"Support");
    const bool plane = !support;
    if (plane) {
        HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(curve.Get());
        if (factory) support = factory->CreateBodyFromPlane(KrxMatPlane(origin, n));
    }
    Krx3DVector t1, t2;
    const Krx3DPoint p1 = CoPointAt(curve, list->GetDouble(CoW(u"StartParameter")), &t1);
    const Krx3DPoint p2 = CoPointAt(curve, list->GetDouble(CoW(u"EndParameter")), &t2);
    Krx3DVector d1, d2;
    if (!plane) {
        Krx3DVector m1(0, 0, 1), m2(0, 0, 1);
        support->ClosestPoint(p1, nullptr, &m1, 0.0);
        support->ClosestPoint(p2, nullptr, &m2, 0.0);
        if (list->GetBool(CoW(u"SurfaceNormal"))) {
            d1 = m1;
            d2 = m2;
        } else {
            d1 = m1.Cross(t1);
            d2 = m2.Cross(t2);
        }
    } else {
        Krx3DVector c = p2 - p1;
        if (c.Dot(t1) < 0.0) c = c * -1.0;
        const Krx3DVector g = c.Cross(n);
        d1 = g.Cross(t1);
        d2 = g.Cross(t2);
    }
    d1.Normalize();
    d2.Normalize();
    startPoint = p1;
    startDirection = d1;
    endPoint = p2;
    endDirection = d2;
    return true;
}

// ------------------------------------------------------------ build steps

HevKrRefPtr<HevKrTopBody> RynCrvOffsetOperator::GetActiveInputCurve() {
    HevKrRefPtr<HevKrTopBody> curve = ryn_inputs::InputBody(*this, u"InputCurve");
    // Only a curve can be offset: a mesh, a surface or a point gives none.
    if (!CoIsCurve(curve)) return HevKrRefPtr<HevKrTopBody>();
    const HevKrParList* list = GetParameterList();
    const double s = list->GetDouble(CoW(u"StartParameter"));
    const double e = list->GetDouble(CoW(u"EndParameter"));
    m_pieceStart = 0.0;
    m_pieceEnd = 1.0;
    if (s > kCoPositionGap || e < 1.0 - kCoPositionGap) {
        HevKrRefPtr<HevKrTopBody> piece = CoCurvePiece(curve, CoPointAt(curve, s), CoPointAt(curve, e), GetConfig().Get());
        if (piece) {
            curve = piece;
            m_pieceStart = s;
            m_pieceEnd = e;
        }
    }
    return curve;
}

bool RynCrvOffsetOperator::BuildLaw(const HevKrRefPtr<HevKrTopBody>& curve, std::vector<double>& positions,
                                    std::vector<double>& lengths, bool copy) {
    positions.clear();
    lengths.clear();
    HevKrParList* list = GetParameterList();
    double length1 = list->GetDouble(CoW(u"OffsetValue1"));
    double length2 = list->GetDouble(CoW(u"OffsetValue2"));
    const bool moved = UpdateFromReferencePoints(length1, length2, copy);
    if (list->GetBool(CoW(u"ToggleSide"))) {
        length1 = -length1;
        length2 = -length2;
    }
    double s = list->GetDouble(CoW(u"StartParameter"));
    double e = list->GetDouble(CoW(u"EndParameter"));
    HevKrParValueAccess tool1(list, CoW(u"OffsetPos1Tool"));
    HevKrParValueAccess tool2(list, CoW(u"OffsetPos2Tool"));
    if (tool1.IsValid() && !tool1.GetValue()->IsUnbound()) {
        Krx3DPoint p;
        tool1.GetPoint(p);
        GetRelativePositionOnWire(p, curve, s);
    }
    if (tool2.IsValid() && !tool2.GetValue()->IsUnbound()) {
        Krx3DPoint p;
        tool2.GetPoint(p);
        GetRelativePositionOnWire(p, curve, e);
    }
    if (s < e - kCoPositionGap) {
        // Positions read from the whole curve are measured again on the
        // piece that is offset: the flange would otherwise cut the piece a
        // second time by the whole curve's fractions.
        const double span = m_pieceEnd - m_pieceStart;
        if (span > kCoPositionGap && (m_pieceStart > 0.0 || m_pieceEnd < 1.0)) {
            if (!tool1.IsValid() || tool1.GetValue()->IsUnbound()) s = (s - m_pieceStart) / span;
            if (!tool2.IsValid() || tool2.GetValue()->IsUnbound()) e = (e - m_pieceStart) / span;
        }
        positions = {s, e};
        lengths = {length1, length2};
        return moved;
    }
    PostErrorMessage("ToolSortingViolated", kMessageTable, 3);
    return false;
}

int RynCrvOffsetOperator::Execute(int mode) {
    // The cell is emptied first: the answer below reads it, and a failed
    // build must not pass an earlier offset off as its own.
    SetResult(HevKrRefPtr<HevKrTopObject>());
    HevKrParList* list = GetParameterList();
    if (list == nullptr) return 3;
    if (mode == 1) {
        if (HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance()) display->Clear(true, false);
    }
    HevKrRefPtr<HevKrTopBody> curve = GetActiveInputCurve();
    if (!curve) return 3;
    // An offset follows one connected curve: an input of pieces that do not
    // meet (the branches of an intersection that leave a surface's edge)
    // would be offset as one curve across the gaps between them.
    const int pieces = CoConnectedPieces(*curve, list->GetDouble(CoW(u"ApproxTolerance")));
    if (pieces > 1) {
        PostErrorMessage("InputCurveInPieces", kCoOffsetMessages, {Utf8ToWString(std::to_string(pieces))}, 3);
        return 3;
    }

    m_offset.Reset();
    m_flange.Reset();
    CreateTopOffsetCrvOperator(m_offset, GetConfig().Get());
    CreateTopFlangeOperator(m_flange, GetConfig());

    const bool extrapolate = list->GetBool(CoW(u"Extrapolation"));
    const bool alongNormal = list->GetBool(CoW(u"SurfaceNormal"));
    HevKrRefPtr<HevKrTopBody> support = ryn_inputs::InputBody(*this, u"Support");
    // A support must be a surface; a curve, point or mesh is none.
    if (support && support->GetDimensionKind() != 2) return 3;

    std::vector<double> positions, lengths;
    if (BuildLaw(curve, positions, lengths, mode == 3)) {
        HevKrRefPtr<HevKrTopBody> moved = GetActiveInputCurve();
        if (moved) curve = moved;
    }
    // Lengths that are not finite numbers make no flange.
    for (double length : lengths) {
        if (!std::isfinite(length)) return 3;
    }

    const int lawType = list->GetInt(CoW(u"LawType"));
    const int order = list->GetInt(CoW(u"ApproxOrder"));
    const double tolerance = list->GetDouble(CoW(u"ApproxTolerance"));
    Krx3DPoint origin(0, 0, 0);
    Krx3DVector normal(0, 0, 1);
    // With a support the flange follows the support; without one it leaves
    // the curve along the direction of "InputDirection" through its point.
    if (!support) HevKrParValueAccess(list, CoW(u"InputDirection")).GetPointAndDirection(origin, normal);
    if (!m_flange || positions.empty()) return 3;

    m_flange->SetInputs(HevKrRefPtr<HevKrTopObject>(curve.Get()), HevKrRefPtr<HevKrTopObject>(support.Get()),
                        HevKrRefPtr<HevKrTopObject>(), GetJournal());
    const double angle = support && !alongNormal ? kCoHalfPi : 0.0;
    int flangeLawType = 2;
    bool lawFlag = false;
    MapLawType(lawType, flangeLawType, lawFlag);
    m_flange->SetConfiguration(GetConfig());
    m_flange->SetLaws(positions, lengths, {angle, angle});
    m_flange->SetApproximation(order, 0, 0.5 * tolerance, 0.001, 0, 0.1, 0.00872664626, 0.0872664626, 1, 0, 0, true);
    m_flange->SetFlangeParameters(tolerance, tolerance, flangeLawType, lawFlag, normal, origin, true, 1, 0, 0, 0, 0, 0,
                                  0, 1, false, 0.6, true);
    // The offset is the flange's free edge, so that edge must keep to the
    // law's lengths within the fit tolerance. The flange's normal smoothing
    // (on unless switched off) evens out the flange's direction by smoothing
    // the free row in one solve, unchecked against the tolerance: on a
    // circle it pushes the edge out by about 2.3 % of its radius between
    // the sections.
    m_flange->SetNormalSmoothingFactor(0.0);
    // The offset's own figures below are measured on its result.
    m_flange->measureEdges = false;
    HevKrRefPtr<HevKrTopObject> flange;
    m_flange->Run(flange);
    const CoInputCurves input = CoKernelCurves(curve);
    const HevKrDeviationLaw law = CoLengthLaw(positions, lengths, flangeLawType, lawFlag);
    const HevKrDistanceReference fromInput = CoDistanceToInput(input);
    bool edgesMeasured = true;
    double offsetDeviation = 0.0;
    // Along a support that is not flat the result goes onto it afterwards,
    // and its figure is the free edge's against the law plus the
    // projection's.
    const bool curvedSupport = support && !alongNormal && !CoIsPlanar(*support);
    if (auto* flangeBody = dynamic_cast<HevKrTopBody*>(flange.Get())) {
        // An offset that reaches the input's curvature radius on its side has
        // shrunk to a point there, and beyond it folds back over itself:
        // refused, with the radius it may not reach.
        const CoFold fold = CoFoldOfFlange(*flangeBody, input, fromInput, law);
        if (fold.largestRatio >= 1.0 - kCoFoldMargin) {
            PostErrorMessage("OffsetReachesCurvatureRadius", kCoOffsetMessages,
                             {CoFigure(fold.widthThere), CoFigure(fold.smallestRadius)}, 3);
            return 3;
        }
    }
    if (auto* flangeBody = dynamic_cast<HevKrTopBody*>(flange.Get())) {
        HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(curve.Get());
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        flangeBody->GetFaces(faces);
        TopObjectList pieces;
        for (const auto& face : faces) {
            HevKrRefPtr<KrxNurbsDiPar> surface;
            if (!factory || !face || !face->GetSurface(surface, true) || !surface) continue;
            HevKrRefPtr<KrxCurve> edge = HevKrRefPtr<KrxCurve>::Adopt(surface->GetBoundaryCurve(2));
            if (!edge) continue;
            // The free edge against the law, before it goes onto the support.
            if (curvedSupport) {
                const HevKrMeasuredDeviation m = HevKrMeasureCurveDeviation(*edge, fromInput, law);
                edgesMeasured = edgesMeasured && m.valid;
                offsetDeviation = std::max(offsetDeviation, m.deviation);
            }
            HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromCurve(GetConfig().Get(), edge, false);
            if (body) pieces.emplace_back(body.Get());
        }
        if (pieces.size() == 1) {
            SetResult(pieces.front());
        } else if (!pieces.empty()) {
            HevKrTopAssembleOperator assemble(pieces, GetJournal().Get());
            assemble.Execute();
            HevKrRefPtr<HevKrTopObject> joined;
            int count = 0;
            assemble.GetResultInfo(joined, count);
            SetResult(joined);
        }
    }

    // Whether the offset went onto a support that is not flat, and the
    // projection's measured deviation there.
    bool onCurvedSupport = false;
    double projectionDeviation = 0.0;
    if (GetResult() && support && !alongNormal) {
        HevKrRefPtr<HevKrProjectionTopOperator> projection;
        CreateProjectionTopOperator(projection, GetConfig().Get());
        if (projection) {
            projection->SetInput(GetResult().Get(), support.Get(), GetJournal().Get());
            projection->SetProjectionMode(true, true, Krx3DDirection(1, 0, 0), false, 0, order, true);
            projection->SetExtrapolation(extrapolate, 0.25);
            projection->SetDisplayTangentDeviation(false, false);
            // On a flat support the result is measured against the input
            // directly below; only on a curved one the projection's figure
            // is needed.
            projection->measureResult = curvedSupport;
            HevKrRefPtr<HevKrTopObject> projected;
            try {
                projection->Run(projected);
            } catch (const HevKrException&) {
                projected.Reset();
            }
            if (projected && projected->IsValid()) {
                SetResult(projected);
                onCurvedSupport = curvedSupport;
                projectionDeviation = projection->deviation;
            }
        }
    }
    if (!GetResult()) return 3;

    // The figures are measurements: the result's distance from the input
    // against the asked length, and its distance from the support (from the
    // asked length along its normal with "SurfaceNormal"). On a support that
    // is not flat the length is the flange's, in the support's tangent
    // planes, before the edge goes onto the support: there the figure is the
    // free edge's deviation plus the projection's measured one.
    auto* resultBody = dynamic_cast<HevKrTopBody*>(GetResult().Get());
    double deviation = offsetDeviation + projectionDeviation;
    bool measured = edgesMeasured && resultBody != nullptr;
    if (measured && !onCurvedSupport) {
        const HevKrMeasuredDeviation direct = HevKrMeasureBodyCurvesDeviation(
            *resultBody, extrapolate ? CoDistanceToInput(input, false) : fromInput, law);
        measured = direct.valid;
        deviation = direct.deviation;
    }
    double surfaceDeviation = 0.0;
    if (measured && support) {
        const HevKrMeasuredDeviation onSupport = HevKrMeasureBodyCurvesDeviation(
            // The support's surfaces untrimmed: the offset runs along the
            // surface and may leave a face's trimmed part (towards an edge
            // trimmed away, or with "Extrapolation").
            *resultBody, HevKrDistanceToFaceSurfaces(*support), alongNormal ? law : HevKrDeviationLaw());
        measured = onSupport.valid;
        surfaceDeviation = onSupport.deviation;
    }
    if (!measured) {
        SetResult(HevKrRefPtr<HevKrTopObject>());
        PostErrorMessage("OffsetNotMeasurable", kCoOffsetMessages, 3);
        return 3;
    }
    if (!(deviation <= tolerance) || !(surfaceDeviation <= tolerance)) {
        SetResult(HevKrRefPtr<HevKrTopObject>());
        // An input curve that is off its support cannot be offset along
        // it within the tolerance: that is the reason, with its own figure,
        // not the offset's.
        if (support) {
            const HevKrMeasuredDeviation off =
                HevKrMeasureBodyCurvesDeviation(*curve, HevKrDistanceToFaceSurfaces(*support));
            if (off.valid && off.deviation > tolerance) {
                PostErrorMessage("InputCurveOffSupport", kCoOffsetMessages,
                                 {CoFigure(off.deviation), CoFigure(tolerance)}, 3);
                return 3;
            }
        }
        PostErrorMessage("OffsetOutsideTolerance", kCoOffsetMessages,
                         {CoFigure(std::max(deviation, surfaceDeviation)), CoFigure(tolerance)}, 3);
        return 3;
    }
    list->SetDouble(CoW(u"Deviation"), deviation);
    list->SetDouble(CoW(u"SurfaceDeviation"), surfaceDeviation);
    return 0;
}
