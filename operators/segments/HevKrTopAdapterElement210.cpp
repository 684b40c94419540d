/*
 * Cuts a strip of faces at two corner points and hands back the kept part of the strip together
 * with the cut itself. Relimit works in one pass: it picks the face nearest the corners, projects
 * them to (u, v), builds a cut curve on that face, trims or splits the face there, and joins the
 * piece to the faces on the kept side. Later steps lean on the surface and the two (u, v) pairs,
 * which belong to one face at a time. The getters report what a run stored, and the free helpers
 * turn points and sections into face curves.
 */
#include "operators/segments/HevKrTopAdapter210Casts.h"
#include "operators/segments/HevKrTopAdapterElement210.h"

#include "kernel/blends/KrxBlendCrvOperator.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fillets/KrxCurveStripSurface.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrProjectionTopOperator.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/base/HevKrTopSectionOperator.h"
#include "operators/base/HevKrWireBodyUtilities.h"
#include "operators/profile/HevKrTopTrimBodyAtWire.h"
#include "operators/segments/HevKrExtractGeometry.h"
#include "operators/segments/HevKrTopUntrimOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopWire.h"

#include <cmath>
#include <limits>

using adapter210::AsBody;
using adapter210::AsFace;
using adapter210::IsFinitePoint;

namespace adapter_relimit {

using ObjectRef = HevKrTopAdapterElement::ObjectRef;
using BodyRef = HevKrRefPtr<HevKrTopBody>;
using FaceRef = HevKrRefPtr<HevKrTopFace>;

// Serves both as a parameter difference in (u, v) and as a distance between points, so changing it
// shifts the border and iso tests as well as the matching of curve ends.
constexpr double kParameterTolerance = 0.001;
// Sum of distances below which the second nearest face counts as touching
// both relimit points as well.
constexpr double kSecondFaceTouch = 0.002;



// Distance from the point to the trimmed face, -1 when it cannot be measured.
double FaceDistance(HevKrTopDistMinOperator& op) {
    // A failed query and a NaN or infinite distance both come back as -1; since real distances are
    // not negative, callers need just a test for d < 0.
    if (!op.Execute()) {
        return -1.0;
    }
    const double d = op.GetDistance();
    return std::isfinite(d) ? d : -1.0;
}

// (u, v) of the point's normal foot on the surface; the global nearest point
// when the projection finds none.
bool ProjectOnSurface(KrxNurbsDiPar* surface, const Krx3DPoint& point, double* uv) {
    // A point beyond the surface's border may have no normal foot, so the nearest point is the
    // second try. A negative distance from ClosestPoint means that this failed too.
    KrxNormalProjOnSurf projection(point, surface);
    if (projection.Project(uv)) {
        return true;
    }
    return surface->ClosestPoint(point, uv, false) >= 0.0;
}

// Running parameter of a (u, v) pair: u when the strip runs along u.
double Running(const double* uv, int runningDirection) { return runningDirection == 1 ? uv[0] : uv[1]; }
double Cross(const double* uv, int runningDirection) { return runningDirection == 1 ? uv[1] : uv[0]; }

Krx3DVector RunningDerivative(const KrxNurbsDiPar& surface, const double* uv, int runningDirection) {
    Krx3DVector su, sv;
    surface.EvaluateFirstTo(uv, su, sv);
    return runningDirection == 1 ? su : sv;
}

// The face curve of a curve that lies on the surface, given by its point
// at each fraction of its length: the samples placed on the surface and
// joined in the parameter plane. Null when a sample does not place.
template <class PointAt>
HevKrRefPtr<KrxNurbsPCurve> FaceCurveThrough(KrxNurbsDiPar& surface, const PointAt& pointAt) {
    // 97 samples make 96 equal steps, so k = 96 gives exactly 1.0 and both ends of the curve are
    // sampled. Between samples the result is a straight line in the parameter plane, so it follows
    // the source curve only as closely as this count allows.
    constexpr int kSamples = 97;
    std::vector<double> coordinates;
    coordinates.reserve(2 * kSamples);
    for (int k = 0; k < kSamples; ++k) {
        const Krx3DPoint p = pointAt(static_cast<double>(k) / (kSamples - 1));
        double uv[2] = {0.0, 0.0};
        if (!ProjectOnSurface(&surface, p, uv)) return HevKrRefPtr<KrxNurbsPCurve>();
        coordinates.push_back(uv[0]);
        coordinates.push_back(uv[1]);
    }
    std::vector<double> knots(kSamples);
    // An order 2 curve over 97 points needs 97 + 2 = 99 knots: 95 single inner ones and a double
    // one at each end. The double ends make the curve start and stop on the first and last
    // samples.
    std::vector<int> multiplicities(kSamples, 1);
    for (int k = 0; k < kSamples; ++k) knots[k] = static_cast<double>(k) / (kSamples - 1);
    multiplicities.front() = 2;
    multiplicities.back() = 2;
    const KrxKnotVector polygon(2, kSamples, std::move(knots), std::move(multiplicities), 0.0);
    return HevKrRefPtr<KrxNurbsPCurve>::Adopt(new KrxNurbsPCurve(coordinates.data(), polygon, surface));
}

// The face curve of a one-curve section body (reversed when the section
// runs the other way).
HevKrRefPtr<KrxNurbsPCurve> FaceCurveOfSection(const HevKrTopBody& section, KrxNurbsDiPar& surface, bool reversed) {
    HevKrRefPtr<KrxWire> wire;
    section.GetOrientedEdgeWire(wire);
    if (!wire || wire->GetCurveCount() != 1) return HevKrRefPtr<KrxNurbsPCurve>();
    double a = 0.0, b = 0.0;
    wire->GetCurveDomain(0, a, b);
    return FaceCurveThrough(surface, [&](double f) {
        Krx3DPoint p;
        // Reversal is done by sampling from the other end: on a domain from 2 to 6, f = 0.25
        // evaluates at 3 forwards and at 5 reversed.
        wire->EvaluateCurveAt(a + (b - a) * (reversed ? 1.0 - f : f), 0, p);
        return p;
    });
}

BodyRef FaceBody(const FaceRef& face) {
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(face.Get());
    if (!factory || !face) {
        return BodyRef();
    }
    return factory->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(face.Get()), 0);
}

// Answers -1 unless the body has exactly one face; the triangle test in Relimit therefore also
// asks for a count above zero.
int OuterLoopEdgeCount(const BodyRef& body) {
    std::vector<FaceRef> faces;
    body->GetFaces(faces);
    if (faces.size() != 1) {
        return -1;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    faces[0]->GetOuterLoopEdges(edges);
    return static_cast<int>(edges.size());
}

}  // namespace adapter_relimit

using namespace adapter_relimit;

HevKrTopAdapterElement210::HevKrTopAdapterElement210(HevKrConfig* config) : HevKrTopAdapterElement(config) {}

HevKrTopAdapterElement210::~HevKrTopAdapterElement210() = default;

void CreateTopAdapterElement(HevKrRefPtr<HevKrTopAdapterElement>& out, HevKrConfig* config) {
    out = HevKrRefPtr<HevKrTopAdapterElement>::Adopt(new HevKrTopAdapterElement210(config));
}

// These values are written together in the bookkeeping step of Relimit, so they describe one cut
// only after a run that got that far. side is -1 when the kept part lies toward the upper end of
// the running parameter and 1 otherwise; direction is 1 for a strip running along u.
void HevKrTopAdapterElement210::GetCutFaceSurface(HevKrRefPtr<KrxNurbsDiPar>& surface, int& side, int& direction,
                                                  int& iso, int& keep) const {
    surface = m_cutSurface;
    side = m_sideWord;
    direction = m_directionWord;
    iso = m_cutFaceDataIsoNumber;
    keep = m_cutFaceDataFurther;
}

void HevKrTopAdapterElement210::GetCutEndPoints(Krx3DPoint& first, Krx3DPoint& second) const {
    first = m_cutPoint1;
    second = m_cutPoint2;
}

// Returns false when no strip could be made, and then both bodies are null. On true, stripBody is
// set, yet cutBody and the side curves can still be empty when their own steps gave nothing, so
// callers have to test them.
bool HevKrTopAdapterElement210::Relimit(ObjectRef& cutBody, ObjectRef& stripBody, int& orderOut, bool* flippedOut) {
    m_triangular = false;
    m_builtEndCrossed = false;
    if (flippedOut != nullptr) {
        *flippedOut = false;
    }
    // Cleared before the first early return, so a refused call does not leave the caller with
    // bodies from an earlier one.
    cutBody.Reset();
    stripBody.Reset();
    if (m_dimensionKind == 1) {
        if (!m_filletFace) {
            return false;
        }
        cutBody = m_filletFace;
        stripBody = m_filletFace;
        return true;
    }
    // An element without a strip, or whose strip lists disagree, has nothing
    // to cut: refuse it before any index is used.
    const int faceCount = static_cast<int>(m_stripFaces.size());
    // The three strip lists are read with the same index below, so their sizes have to agree. The
    // finite test keeps NaN out of the distance comparisons, where a less-than test against it
    // would be false.
    if (!m_filletFace || faceCount == 0 || static_cast<int>(m_stripSigns.size()) != faceCount ||
        static_cast<int>(m_stripCrossDirections.size()) != faceCount || !IsFinitePoint(m_startCorner) ||
        !IsFinitePoint(m_endCorner)) {
        return false;
    }
    m_relimitedFillet.Reset();
    m_relimitedTrimEdge1.Reset();
    m_relimitedTrimEdge2.Reset();
    // Has to be empty here: the split further down takes a null m_trimmedPiece as the sign that no
    // trim delivered one.
    m_trimmedPiece.Reset();
    m_cutSurface.Reset();
    m_cutFaceIndex = -1;
    m_sideWord = 1;
    m_directionWord = 1;
    const Krx3DPoint P1 = m_startCorner;
    const Krx3DPoint P2 = m_endCorner;

    // Nearest face: smallest sum of both distances, the second smallest kept.
    int cut = -1;
    int second = -1;
    double best = std::numeric_limits<double>::max();
    double secondSum = -1.0;
    for (int j = 0; j < faceCount; ++j) {
        FaceRef face = AsFace(m_stripFaces[j]);
        if (!face) {
            continue;
        }
        HevKrTopDistMinOperator op(P1, face, nullptr);
        const double d1 = FaceDistance(op);
        op.SetPoint(P2);
        const double d2 = FaceDistance(op);
        // A face that cannot be measured is passed over; letting its -1 into the sum would make it
        // look nearest.
        if (d1 < 0.0 || d2 < 0.0) {
            continue;
        }
        // Sums of 5, 2 and 3 run like this: face 0 becomes the nearest, face 1 takes over and
        // pushes face 0 to second, then face 2 replaces it as second with 3. If the two smallest
        // sums are equal, the lower index stays the nearest.
        const double sum = d1 + d2;
        if (cut < 0 || sum < best) {
            if (cut >= 0) {
                second = cut;
                secondSum = best;
            }
            cut = j;
            best = sum;
        } else if (second < 0 || sum < secondSum) {
            second = j;
            secondSum = sum;
        }
    }
    if (cut < 0) {
        // No face of the chain could be measured: the cut face stays unknown
        // and the element is refused.
        return false;
    }

    const bool closed = m_stripFlag;
    const bool keepStart = m_orientation;
    if (closed) {
        // On a closed strip, parameters 0 and 1 name the same seam. With the cut on the last face
        // a value near 0 is rewritten as 1, for example 0.0004 as 1.0, so that it reads as the end
        // of the strip; with a single face this branch is the one taken.
        if (cut == faceCount - 1) {
            if (m_trimParameter1 < kParameterTolerance) m_trimParameter1 = 1.0;
            if (m_trimParameter2 < kParameterTolerance) m_trimParameter2 = 1.0;
        } else if (cut == 0) {
            if (m_trimParameter1 > 1.0 - kParameterTolerance) m_trimParameter1 = 0.0;
            if (m_trimParameter2 > 1.0 - kParameterTolerance) m_trimParameter2 = 1.0;
        }
    }

    // Face walk, at most one move.
    HevKrRefPtr<KrxNurbsDiPar> surface;
    double uv1[2] = {0.0, 0.0};
    double uv2[2] = {0.0, 0.0};
    // Loads one face's surface and both projected corners into the variables shared with the rest
    // of the method. They must change together: after a change of cut this has to run again, or
    // the (u, v) pairs would refer to another face's surface.
    auto project = [&](int index) -> bool {
        FaceRef face = AsFace(m_stripFaces[index]);
        surface.Reset();
        if (!face || !face->GetTrimmedSurface(surface, true) || !surface) {
            return false;
        }
        return ProjectOnSurface(surface.Get(), P1, uv1) && ProjectOnSurface(surface.Get(), P2, uv2);
    };
    if (!project(cut)) {
        return false;
    }
    {
        const int run = m_stripCrossDirections[cut];
        const double a = run == 1 ? surface->GetStartU() : surface->GetStartV();
        const double b = run == 1 ? surface->GetEndU() : surface->GetEndV();
        // Tells where the kept part lies on this face. Sign 1 means the running parameter grows
        // with the face index, -1 that it falls, so matched is true when the kept neighbour meets
        // the upper border b, and false when it meets a.
        const bool matched = (m_stripSigns[cut] == -1 && keepStart) || (m_stripSigns[cut] == 1 && !keepStart);
        const double r1 = Running(uv1, run);
        const double r2 = Running(uv2, run);
        const bool atStart = r1 <= a + kParameterTolerance && r2 <= a + kParameterTolerance;
        const bool atEnd = r1 >= b - kParameterTolerance && r2 >= b - kParameterTolerance;
        // Length of the line along the strip from the point to the border.
        auto isoLength = [&](const double* uv, double border) {
            return ApproximateIsoLength(surface.Get(), run == 0, Cross(uv, run), Running(uv, run), border);
        };
        int target = -1;
        // The border shared with the kept neighbour. A cut lying on it would leave a piece of no
        // width, so the cut moves over to that neighbour instead.
        const double border = matched ? b : a;
        const bool touchingSecond = second >= 0 && secondSum < kSecondFaceTouch && (matched ? atEnd : atStart);
        if (touchingSecond) {
            target = second;
        } else if (isoLength(uv1, border) < m_segmentTolerance && isoLength(uv2, border) < m_segmentTolerance) {
            // The step goes toward the kept faces. With cut = 0 and keepStart, next is -1: an open
            // strip stays on face 0, a closed one of five faces wraps to face 4 and sets both trim
            // parameters to 1.
            const int step = keepStart ? -1 : 1;
            const int next = cut + step;
            if (next >= 0 && next < faceCount) {
                target = next;
            } else if (closed) {
                target = next < 0 ? faceCount - 1 : 0;
                const double t = next < 0 ? 1.0 : 0.0;
                m_trimParameter1 = t;
                m_trimParameter2 = t;
            }
        }
        if (target >= 0 && target != cut) {
            const int previous = cut;
            cut = target;
            // A failed projection may already have replaced the surface and a (u, v) pair, so
            // going back to the previous face means projecting onto it again.
            if (!project(cut)) {
                cut = previous;
                if (!project(cut)) {
                    return false;
                }
            }
        }
    }

    FaceRef cutFace = AsFace(m_stripFaces[cut]);
    const int run = m_stripCrossDirections[cut];
    const bool matched = (m_stripSigns[cut] == -1 && keepStart) || (m_stripSigns[cut] == 1 && !keepStart);
    const double a = run == 1 ? surface->GetStartU() : surface->GetStartV();
    const double b = run == 1 ? surface->GetEndU() : surface->GetEndV();

    // Iso test.
    m_cutFaceIndex = cut;
    int iso = 1;
    bool onBorder = false;
    const double r1 = Running(uv1, run);
    const double r2 = Running(uv2, run);
    // Equal running parameters mean that the cut follows an iso-line. For 0.4000 and 0.4005 the
    // difference is within 0.001, so iso stays 1 and the cut goes to their mean, 0.40025.
    if (std::fabs(r1 - r2) > kParameterTolerance) {
        iso = 0;
    } else {
        onBorder = std::fabs(r1 - a) <= kParameterTolerance || std::fabs(r1 - b) <= kParameterTolerance;
    }
    // Also used for a slanting cut, where the iso-curve at the mean still gives the direction
    // across the strip, the edge to untrim from and the split parameter.
    const double cutParameter = 0.5 * (r1 + r2);
    // The iso-curve at the cut, across the strip.
    HevKrRefPtr<KrxNurbsMonoForm> isoCurve =
        HevKrRefPtr<KrxNurbsMonoForm>::Adopt(surface->GetIsoCurve(cutParameter, run == 1));
    if (!isoCurve) {
        // Without the iso-curve the cut cannot be oriented nor split: refuse.
        orderOut = 6;
        m_cutFaceIndex = -1;
        return false;
    }
    orderOut = isoCurve->GetOrder();
    Krx3DVector T1 = RunningDerivative(*surface, uv1, run);
    Krx3DVector T2 = RunningDerivative(*surface, uv2, run);

    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(cutFace.Get());
    if (!factory) {
        m_cutFaceIndex = -1;
        return false;
    }

    // Plane cut.
    int mode = m_planeMode;
    HevKrRefPtr<KrxNurbsPCurve> pcurve;
    if (mode >= 1 && mode <= 3) {
        KrxMatPlane plane = m_cuttingPlane;
        // Modes 1 and 2 move the plane to the first or second corner; mode 3 keeps the origin it
        // was stored with. The origin is read back afterwards because it also decides between
        // several section wires.
        if (mode == 1) plane.SetOrigin(P1);
        if (mode == 2) plane.SetOrigin(P2);
        Krx3DPoint origin;
        plane.GetOrigin(origin);
        ObjectRef faceObject(FaceBody(cutFace).Get());
        HevKrTopSectionOperator section(plane, faceObject, m_secondJournal.Get());
        ObjectRef sectionResult;
        if (section.Execute()) {
            section.GetResult(sectionResult);
        }
        BodyRef sectionBody = AsBody(sectionResult);
        if (sectionBody) {
            // Of several section wires the one that starts or ends nearest
            // the plane's origin is the cut; it is taken when it is a single
            // edge.
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            const int wires = sectionBody->GetNumberOfWires();
            if (wires > 1) {
                double nearest = std::numeric_limits<double>::max();
                for (int w = 0; w < wires; ++w) {
                    HevKrRefPtr<HevKrTopDomain> domain;
                    sectionBody->GetWire(domain, w);
                    HevKrRefPtr<HevKrTopWire> wire(dynamic_cast<HevKrTopWire*>(domain.Get()));
                    if (!wire) continue;
                    HevKrRefPtr<KrxWire> curves;
                    wire->GetKernelWire(curves, true, 0);
                    if (!curves || curves->GetCurveCount() < 1) continue;
                    Krx3DPoint s0, s1;
                    curves->GetStartPointAndTangent(s0, nullptr);
                    curves->GetEndPointAndTangent(s1, nullptr);
                    const double d = std::min(s0.DistanceTo(origin), s1.DistanceTo(origin));
                    if (d < nearest) {
                        nearest = d;
                        wire->GetEdges(edges);
                    }
                }
            } else {
                sectionBody->GetEdges(edges);
            }
            HevKrRefPtr<KrxCurve> onFace;
            // Several edges cannot be carried by the one parameter curve used from here on, so
            // such a section is dropped in favour of the straight cut.
            if (edges.size() == 1) {
                if (edges[0]->GetPCurveOnFaceHandle(onFace, cutFace.Get())) {
                    pcurve = HevKrRefPtr<KrxNurbsPCurve>(dynamic_cast<KrxNurbsPCurve*>(onFace.Get()));
                }
                if (!pcurve) {
                    // A section edge carries no curve on the face: place
                    // its points on the face's surface.
                    double t0 = 0.0, t1 = 0.0;
                    edges[0]->GetDomain(t0, t1);
                    pcurve = FaceCurveThrough(*surface, [&](double f) {
                        Krx3DPoint p;
                        edges[0]->Evaluate(t0 + (t1 - t0) * f, p);
                        return p;
                    });
                }
                // The section has its own shape, so it must not be replaced by the iso-curve even
                // if the corners share a running parameter.
                if (pcurve) iso = 0;
            }
        }
        if (!pcurve) {
            // Falling back to mode 0 matters beyond this block: it lets the straight cut take bent
            // ends, which modes 1 to 3 do not get.
            mode = 0;
        }
    }

    // Keep flag and straight cut.
    int keep = iso;
    // keep = 1 lets the iso-curve stand for the cut; 0 makes the parameter curve decide. An end
    // override bends the cut away from the iso-line, so both flags drop even for equal running
    // parameters.
    if (m_startOverride != 0 || m_endOverride != 0) {
        iso = 0;
        keep = 0;
    }
    if (!pcurve) {
        const double coordinates[4] = {uv1[0], uv1[1], uv2[0], uv2[1]};
        pcurve = HevKrRefPtr<KrxNurbsPCurve>::Adopt(
            new KrxNurbsPCurve(coordinates, KrxKnotVector(2, 0.0, 1.0, 0.001), *surface));
    }

    // Orientation of the cut along the iso-curve.
    Krx3DPoint S, E;
    Krx3DVector TS, TE;
    pcurve->GetEndPointsAndTangents(S, E, &TS, &TE);
    Krx3DVector D1 = m_startCornerDirection;
    Krx3DVector D2 = m_endCornerDirection;
    if (mode == 4) {
        // Turns each direction against the curve's tangent at its end, whichever way it was
        // stored; a right angle is turned as well. The signs passed to the blend below count on
        // this.
        if (D1.Dot(TS) >= 0.0) D1 = D1 * -1.0;
        if (D2.Dot(TE) >= 0.0) D2 = D2 * -1.0;
    }
    {
        Krx3DPoint A, B;
        isoCurve->GetEndControlPoints(A, B);
        const double d1 = std::min(S.DistanceTo(A), E.DistanceTo(B));
        const double d2 = S.DistanceTo(B);
        const double d3 = E.DistanceTo(A);
        // Reverses the cut when a crossed pairing of ends is closer than the best straight one. If
        // S lies on B and E on A, 10 apart, then d1 = 10 and d2 = d3 = 0, so the curve is turned;
        // on a tie it stays as it is.
        if (std::min(d2, d1) > d3 || d2 < d1) {
            pcurve->Reverse();
            if (mode == 4) {
                std::swap(D1, D2);
            } else {
                pcurve->GetEndPointsAndTangents(S, E, &TS, &TE);
                std::swap(T1, T2);
            }
        }
    }

    // Built or bent ends.
    if ((mode == 0 || mode == 4) && !onBorder) {
        // The neighbour contact query answers no contact tangent, so only a
        // fixed direction or cut mode 4 leads to a built or bent end here.
        bool placed = false;
        // Mode 4 tries two ways in turn: the ribbon cut through the face, then a projection of the
        // connecting curve. pcurve is replaced only on success, so the straight cut remains the
        // answer if both fail.
        if (mode == 4) {
            const int version = m_config ? m_config->GetFirst() : 1;
            KrxBlendCrvOperator blend(S, E, version);
            // The blend takes its end tangent pointing back into the blend:
            // the curve arrives at E along -D2, so D2 itself is that vector.
            blend.SetStartTangent(D1 * -1.0);
            blend.SetEndTangent(D2);
            blend.SetTensions(1.5, 1.5);
            HevKrRefPtr<KrxNurbsMonoForm> connection;
            if (blend.Compute()) {
                connection = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(blend.GetResult());
            }
            BodyRef support = FaceBody(cutFace);
            // The face curve of a space curve that lies on (or, for the
            // fallback, near) the cut face, kept only when it runs from S
            // to E.
            auto placeOnFace = [&](const BodyRef& curveBody) {
                HevKrRefPtr<HevKrProjectionTopOperator> projection;
                CreateProjectionTopOperator(projection, m_config.Get());
                if (!projection || !curveBody || !support) return false;
                projection->SetInput(curveBody.Get(), support.Get(), m_journal.Get());
                // Tracing asked for: the edge-by-edge way of the projection
                // hands out no body, which would leave this fallback dead.
                projection->SetProjectionMode(true, true, Krx3DDirection(), true, 0, 6, true);
                projection->SetDisplayTangentDeviation(false, false);
                ObjectRef projected;
                BodyRef projectedBody;
                if (projection->Run(projected)) projectedBody = AsBody(projected);
                if (!projectedBody || projectedBody->GetNumberOfEdges() != 1) return false;
                std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
                projectedBody->GetEdges(edges);
                Krx3DPoint ps, pe;
                edges[0]->GetEndPoints(ps, pe);
                HevKrRefPtr<KrxCurve> onFace;
                // The ends are compared with S and E in this order, so a projection that runs
                // backwards is refused rather than turned.
                if (ps.DistanceTo(S) >= kParameterTolerance || pe.DistanceTo(E) >= kParameterTolerance ||
                    !edges[0]->GetPCurveOnFaceHandle(onFace, cutFace.Get())) {
                    return false;
                }
                HevKrRefPtr<KrxNurbsPCurve> p(dynamic_cast<KrxNurbsPCurve*>(onFace.Get()));
                if (!p) return false;
                pcurve = p;
                return true;
            };
            if (connection && support) {
                // The ribbon along the connection, standing on the face's
                // normals at the cut ends, cuts the face in the built end.
                // (The end tangents lie along the connection itself, so a
                // ribbon across them would have no width there.)
                Krx3DVector NS, NE;
                surface->EvaluateNormal(uv1, NS);
                surface->EvaluateNormal(uv2, NE);
                HevKrRefPtr<KrxNurbsDiPar> ribbon = CreateNormalRibbon(*connection, NS, NE);
                BodyRef ribbonBody = ribbon ? factory->CreateBodyFromSurface(m_config.Get(), ribbon, 1) : BodyRef();
                if (ribbonBody) {
                    HevKrTopSectionOperator crossing(HevKrRefPtr<HevKrTopObject>(ribbonBody.Get()),
                                                     HevKrRefPtr<HevKrTopObject>(support.Get()),
                                                     m_secondJournal.Get());
                    HevKrRefPtr<HevKrTopObject> cut;
                    if (crossing.Execute()) crossing.GetResult(cut);
                    BodyRef cutBody = AsBody(ObjectRef(cut.Get()));
                    if (cutBody && cutBody->GetDimensionKind() == 1 && cutBody->GetNumberOfEdges() == 1) {
                        Krx3DPoint cs, ce;
                        cutBody->GetEndPoints(cs, ce);
                        const bool forward =
                            cs.DistanceTo(S) < kParameterTolerance && ce.DistanceTo(E) < kParameterTolerance;
                        // The section may run either way. A backward one is sampled in reverse,
                        // since pcurve has to run from S to E like the curve it replaces.
                        const bool backward =
                            ce.DistanceTo(S) < kParameterTolerance && cs.DistanceTo(E) < kParameterTolerance;
                        HevKrRefPtr<KrxNurbsPCurve> crossed;
                        if (forward || backward) crossed = FaceCurveOfSection(*cutBody, *surface, backward);
                        if (crossed) {
                            pcurve = crossed;
                            placed = true;
                            m_builtEndCrossed = true;
                        }
                    }
                }
            }
            if (connection && !placed) {
                BodyRef curveBody =
                    factory->CreateBodyFromCurve(m_config.Get(), HevKrRefPtr<KrxCurve>(connection.Get()), false);
                placed = placeOnFace(curveBody);
            }
        }
        if (placed) {
            keep = 0;
        } else {
            bool bent = false;
            const bool acrossU = run == 0;
            if (m_startOverride != 0) {
                AdjustPCurveEnd(true, acrossU, 4, pcurve.Get(), S, m_startOverrideDirection);
                bent = true;
            }
            if (m_endOverride != 0) {
                AdjustPCurveEnd(false, acrossU, 4, pcurve.Get(), E, m_endOverrideDirection);
                bent = true;
            }
            if (bent) keep = 0;
        }
    }

    // Trim the cut face along the cut.
    double midUV[2];
    {
        const double crossMid = run == 1 ? 0.5 * (surface->GetStartV() + surface->GetEndV())
                                         : 0.5 * (surface->GetStartU() + surface->GetEndU());
        // Picks the middle of the border opposite the one used in the face walk. For matched with
        // u running from 0 to 1 and v from 0 to 4, run = 1 gives midUV = (0, 2); the edge nearest
        // that point is the one that the cut replaces.
        const double runAt = matched ? a : b;
        midUV[0] = run == 1 ? runAt : crossMid;
        midUV[1] = run == 1 ? crossMid : runAt;
    }
    Krx3DPoint borderPoint;
    surface->EvaluatePointTo(midUV, borderPoint);
    HevKrRefPtr<HevKrTopEdge> nearestEdge;
    cutFace->ClosestEdge(borderPoint, nearestEdge);

    BodyRef isoBody = factory->CreateBodyFromCurve(m_config.Get(), HevKrRefPtr<KrxCurve>(isoCurve.Get()), false);
    BodyRef cutCurveBody =
        (keep != 1 && pcurve) ? factory->CreateBodyFromPCurve(m_config.Get(), pcurve, false) : isoBody;
    HevKrRefPtr<KrxNurbsDiPar> keptSurface = surface;
    const bool untrimmed = cutFace->IsUntrimmed(false, kParameterTolerance);
    // An untrimmed face with an iso-line cut skips this block: splitting its surface at the
    // parameter gives the piece directly.
    if (!(untrimmed && keep == 1) && cutCurveBody) {
        // The face on the cut face's surface, untrimmed across the cut so
        // that the trim below is not held back by the old trims there.
        FaceRef onSurface = factory->CreateFaceOnSurface(m_config.Get(), cutFace.Get(), surface, 1);
        FaceRef toTrim = onSurface ? onSurface : cutFace;
        std::vector<HevKrRefPtr<HevKrTopEdge>> isoEdges;
        if (isoBody) isoBody->GetEdges(isoEdges);
        HevKrRefPtr<HevKrTopUntrimOperator> untrim;
        CreateTopUntrimOperator(untrim, m_config.Get(), false);
        if (untrim && onSurface && !isoEdges.empty()) {
            const int sense = (matched ? -1 : 1) * (run == 0 ? -1 : 1);
            untrim->modeFlags = 0;
            untrim->SetFace(onSurface.Get());
            untrim->SetUntrimEdge(isoEdges.front().Get(), sense);
            untrim->journal = m_secondJournal;
            if (untrim->Execute() && untrim->result) toTrim = untrim->result;
        }
        BodyRef faceToTrim;
        if (toTrim->IsUntrimmed(false, kParameterTolerance) && keep == 1) {
            // Nothing to trim: the split below cuts the untrimmed surface.
            HevKrRefPtr<KrxNurbsDiPar> whole;
            if (toTrim->GetTrimmedSurface(whole, true) && whole) keptSurface = whole;
        } else {
            faceToTrim = FaceBody(toTrim);
        }
        if (faceToTrim) {
            Krx3DPoint sidePoint;
            Krx3DVector sideNormal;
            surface->EvaluatePointNormalTo(uv1, sidePoint, sideNormal);
            // The normal is turned once for an unmatched side and once for a strip along v; with
            // both, the two turns cancel and it is left as evaluated.
            if (!matched) sideNormal = sideNormal * -1.0;
            if (run == 0) sideNormal = sideNormal * -1.0;
            HevKrTopTrimBodyAtWire trim(faceToTrim, cutCurveBody, m_secondJournal.Get(), m_config.Get(), false,
                                        false, false);
            trim.SetSidePoint(sidePoint, sideNormal, 0);
            BodyRef trimmed;
            if (trim.Execute()) {
                trim.GetTrimmedBody(trimmed);
            }
            if (trimmed) {
                std::vector<FaceRef> faces;
                trimmed->GetFaces(faces);
                HevKrRefPtr<KrxNurbsDiPar> trimmedSurface;
                if (faces.size() == 1 && faces[0]->GetTrimmedSurface(trimmedSurface, true) && trimmedSurface) {
                    keptSurface = trimmedSurface;
                }
                m_trimmedPiece = ObjectRef(trimmed.Get());
            }
        }
    }
    if (!m_trimmedPiece) {
        // The copy is needed because keptSurface can be the same object as surface, which is
        // evaluated again below to find the middle of the cut.
        HevKrRefPtr<KrxNurbsDiPar> copy = HevKrMakeRef<KrxNurbsDiPar>(*keptSurface);
        // When Split answers false, flippedOut reports whether the cut is nearer the border on the
        // kept side. On a range from 0 to 1, matched with a cut at 0.8 compares 0.2 with 0.8 and
        // gives true.
        if (!copy->Split(cutParameter, matched, run == 1 ? 0 : 1, nullptr) && flippedOut != nullptr) {
            *flippedOut = matched ? std::fabs(b - cutParameter) < std::fabs(a - cutParameter)
                                  : std::fabs(b - cutParameter) > std::fabs(a - cutParameter);
        }
        keptSurface = copy;
        BodyRef piece = factory->CreateBodyFromSurface(m_config.Get(), copy, 1);
        if (piece) m_trimmedPiece = ObjectRef(piece.Get());
    }

    // Bookkeeping.
    m_cutSurface = keptSurface;
    m_sideWord = matched ? -1 : 1;
    m_directionWord = run;
    m_cutFaceDataIsoNumber = iso;
    m_cutFaceDataFurther = keep;
    m_cutFaceDataSign = m_sideWord;
    m_cutFaceDataCrossDirection = run;
    m_cutFaceDataFace = m_trimmedPiece;
    if (m_journal && m_trimmedPiece) {
        BodyRef piece = AsBody(m_trimmedPiece);
        std::vector<FaceRef> pieceFaces;
        if (piece) piece->GetFaces(pieceFaces);
        if (!pieceFaces.empty()) {
            m_journal->RecordOne(true, ObjectRef(cutFace.Get()), ObjectRef(pieceFaces[0].Get()), 0);
            // The outer edges of the cut face other than the one the cut
            // replaces go over to the piece's nearest edges: kept when the
            // edge still lies on the piece, otherwise cut back.
            std::vector<HevKrRefPtr<HevKrTopEdge>> outer;
            cutFace->GetOuterLoopEdges(outer);
            for (const HevKrRefPtr<HevKrTopEdge>& edge : outer) {
                // The replaced edge is left out here because it is recorded later against the cut
                // edge, once that is known.
                if (!edge || (nearestEdge && edge->HasSameImpl(nearestEdge.Get()))) continue;
                Krx3DPoint mid;
                edge->GetMidPointAndTangent(mid);
                HevKrRefPtr<HevKrTopEdge> onPiece;
                double best = std::numeric_limits<double>::max();
                for (const FaceRef& face : pieceFaces) {
                    HevKrRefPtr<HevKrTopEdge> candidate;
                    const double d = face->ClosestEdge(mid, candidate);
                    if (candidate && d >= 0.0 && d < best) {
                        best = d;
                        onPiece = candidate;
                    }
                }
                if (!onPiece) continue;
                const double away = piece->ClosestPoint(mid, nullptr, nullptr, 0.0);
                const bool kept = away >= 0.0 && away <= kParameterTolerance;
                m_journal->RecordOne(kept, ObjectRef(edge.Get()), ObjectRef(onPiece.Get()), 0);
            }
        }
    }

    // Reassembly of the kept part of the chain.
    ObjectList bodies;
    BodyRef piece = AsBody(m_trimmedPiece);
    auto addFace = [&](int index) {
        BodyRef body = FaceBody(AsFace(m_stripFaces[index]));
        if (body) bodies.push_back(ObjectRef(body.Get()));
    };
    const bool pieceIsTriangle = piece && OuterLoopEdgeCount(piece) > 0 && OuterLoopEdgeCount(piece) <= 3;
    // The bodies are listed in strip order. With five faces and cut = 2, keepStart collects faces
    // 0 and 1 and then the piece; otherwise the piece comes first, followed by faces 3 and 4.
    if (keepStart) {
        for (int j = 0; j < cut; ++j) addFace(j);
        // A piece with at most three edges matters only at the end of the strip, where no whole
        // face follows it on the kept side.
        if (cut == 0 && pieceIsTriangle) m_triangular = true;
        // On a closed strip the kept neighbour lies across the seam, so the last face is added
        // before the triangle; with one face there is no neighbour to add.
        if (closed && cut == 0 && m_triangular && faceCount > 1) addFace(faceCount - 1);
        if (piece) bodies.push_back(m_trimmedPiece);
    } else {
        if (piece) bodies.push_back(m_trimmedPiece);
        for (int j = cut + 1; j < faceCount; ++j) addFace(j);
        if (cut == faceCount - 1 && pieceIsTriangle) m_triangular = true;
        if (closed && cut == faceCount - 1 && m_triangular && faceCount > 1) addFace(0);
    }
    if (bodies.size() >= 2) {
        HevKrTopAssembleOperator assemble(bodies, m_journal.Get());
        assemble.SetTolerances(m_assembleTolerance, 0.001);
        ObjectRef joined;
        if (assemble.Execute()) assemble.GetResult(joined);
        m_relimitedFillet = joined;
    } else if (bodies.size() == 1) {
        m_relimitedFillet = bodies[0];
    }
    // Faces beyond the cut are recorded together as one entry without a successor. For five faces
    // and cut = 2 these are 3 and 4 with keepStart, else 0 and 1.
    if (!m_sameFillet && m_journal) {
        ObjectList removed;
        const int first = keepStart ? cut + 1 : 0;
        const int last = keepStart ? faceCount : cut;
        for (int j = first; j < last; ++j) removed.push_back(m_stripFaces[j]);
        if (!removed.empty()) m_journal->Record(true, removed, ObjectList(), 0);
    }
    if (!m_relimitedFillet) {
        return false;
    }
    // A triangular end is handed out alone as the piece, while m_relimitedFillet still holds the
    // whole joined strip for the side curves.
    stripBody = m_triangular ? m_trimmedPiece : m_relimitedFillet;

    // The cut body: the handed-out strip's edge nearest to a point of the cut.
    Krx3DPoint W;
    // W has to lie on the curve that made the cut, since the edge search below goes by distance to
    // it: pcurve for keep = 0, the iso-line otherwise.
    if (keep == 0 && pcurve) {
        pcurve->GetMidPoint(W);
    } else {
        // The middle of the iso-line cut between the two relimit points.
        const double cutUV[2] = {run == 1 ? cutParameter : 0.5 * (uv1[0] + uv2[0]),
                                 run == 1 ? 0.5 * (uv1[1] + uv2[1]) : cutParameter};
        surface->EvaluatePointTo(cutUV, W);
    }
    BodyRef handedOut = AsBody(stripBody);
    HevKrRefPtr<HevKrTopEdge> cutEdge;
    if (handedOut) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        std::vector<int> senses;
        handedOut->GetEdgesWithSenses(edges, 0, &senses);
        double nearest = std::numeric_limits<double>::max();
        for (auto& edge : edges) {
            Krx3DPoint mid;
            edge->GetMidPointAndTangent(mid);
            const double d = mid.DistanceTo(W);
            if (d < nearest) {
                nearest = d;
                cutEdge = edge;
            }
        }
    }
    BodyRef cutOut;
    bool usePCurve = !cutEdge;
    if (cutEdge && pcurve) {
        Krx3DPoint s, e;
        cutEdge->GetEndPoints(s, e);
        auto far = [&](const Krx3DPoint& p) {
            return p.DistanceTo(P1) > kParameterTolerance && p.DistanceTo(P2) > kParameterTolerance;
        };
        // The edge stands for the cut only when each of its ends is within 0.001 of a corner; a
        // single stray end is enough to build the cut from pcurve instead.
        usePCurve = far(s) || far(e);
    }
    if (usePCurve && pcurve) {
        cutOut = factory->CreateBodyFromPCurve(m_config.Get(), pcurve, false);
    } else if (cutEdge) {
        cutOut = factory->CreateBodyFromFaceRef(HevKrRefPtr<HevKrTopCell>(cutEdge.Get()), 0);
    }
    if (m_journal && nearestEdge && cutEdge) {
        // The face edge nearest the kept border gives way to the cut.
        m_journal->RecordOne(false, ObjectRef(nearestEdge.Get()), ObjectRef(cutEdge.Get()), 0);
    }
    if (cutOut) {
        cutBody = ObjectRef(cutOut.Get());
        Krx3DPoint c1, c2;
        cutOut->GetEndPoints(c1, c2);
        // Orders the ends by the corners, as the cut may have been reversed above; equal distances
        // keep the curve's own order. The side test in ClearCollapsedSide reads these points, so
        // they must be stored before it runs.
        if (c1.DistanceTo(P1) <= c1.DistanceTo(P2)) {
            m_cutPoint1 = c1;
            m_cutPoint2 = c2;
        } else {
            m_cutPoint1 = c2;
            m_cutPoint2 = c1;
        }
    }

    // Side curves of the relimited strip.
    BodyRef strip = AsBody(m_relimitedFillet);
    HevKrRefPtr<HevKrExtractGeometry> extraction;
    CreateExtractGeometry(extraction, m_config.Get());
    if (extraction && strip) {
        extraction->SetBody(strip.Get());
        extraction->SetReferenceFace(cutFace.Get(), m_stripSigns[cut], run);
        extraction->SetChainMode(1);
        extraction->SetJournal(m_journal.Get());
        extraction->SetTolerances(m_positionTolerance, m_normalTolerance, m_curvatureTolerance, m_assembleTolerance);
        BodyRef first, secondSide;
        // If the extraction fails, both curves stay empty and the stored trim edges become null,
        // but the element still counts as relimited.
        if (extraction->Run()) {
            extraction->GetSideCurves(first, secondSide);
        }
        // Just a one-face strip can be reduced to the triangle alone; with more faces the sides go
        // on along the others.
        if (m_triangular && faceCount == 1 && first && secondSide) {
            ClearCollapsedSide(first, secondSide);
        }
        m_relimitedTrimEdge1 = ObjectRef(first.Get());
        m_relimitedTrimEdge2 = ObjectRef(secondSide.Get());
    }
    return true;
}

// A triangular piece has one side that is no side: the one running along the
// cut, or else the one that does not run along the strip.
void HevKrTopAdapterElement210::ClearCollapsedSide(HevKrRefPtr<HevKrTopBody>& first,
                                                   HevKrRefPtr<HevKrTopBody>& second) const {
    const Krx3DPoint& c1 = m_cutPoint1;
    const Krx3DPoint& c2 = m_cutPoint2;
    // A side may run either way against the cut, so both pairings are tried. The two gaps are
    // added before the test: 0.0006 at each end makes 0.0012 and is no match.
    auto matchesCut = [&](const HevKrRefPtr<HevKrTopBody>& side) {
        Krx3DPoint s, e;
        side->GetEndPoints(s, e);
        const double straight = s.DistanceTo(c1) + e.DistanceTo(c2);
        const double crossed = s.DistanceTo(c2) + e.DistanceTo(c1);
        return std::min(straight, crossed) < kParameterTolerance;
    };
    if (matchesCut(first)) {
        first.Reset();
        return;
    }
    if (matchesCut(second)) {
        second.Reset();
        return;
    }
    FaceRef face0 = AsFace(m_stripFaces[0]);
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (!face0 || !face0->GetTrimmedSurface(surface, true) || !surface) {
        return;
    }
    const int run = m_stripCrossDirections[0];
    // A side along the strip keeps its cross parameter, so its spread is near 0; one running
    // across has a large spread. A failed projection also answers 0 and so does not mark a side
    // for removal.
    auto crossSpread = [&](const HevKrRefPtr<HevKrTopBody>& side) {
        Krx3DPoint s, e;
        side->GetEndPoints(s, e);
        double uvs[2] = {0.0, 0.0};
        double uve[2] = {0.0, 0.0};
        if (!ProjectOnSurface(surface.Get(), s, uvs) || !ProjectOnSurface(surface.Get(), e, uve)) {
            return 0.0;
        }
        return std::fabs(Cross(uvs, run) - Cross(uve, run));
    };
    const double d1 = crossSpread(first);
    const double d2 = crossSpread(second);
    // With both spreads within 0.001 no side stands out and both stay. Spreads of 0.8 and 0.0002
    // clear the first, and so do equal ones above the tolerance.
    if (d1 > kParameterTolerance || d2 > kParameterTolerance) {
        if (d1 >= d2) {
            first.Reset();
        } else {
            second.Reset();
        }
    }
}

