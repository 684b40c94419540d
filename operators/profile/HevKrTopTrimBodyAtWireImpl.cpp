#include "operators/profile/HevKrTopTrimBodyAtWireImpl.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/HevKrException.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/queries/KrxProjection.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/profile/HevKrHostCut.h"
#include "platform/host/algorithms/rhino_algorithms.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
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
const double kOffFace = 0.1;
const double kTwoPi = 6.283185307179586;

using CurvePtr = HevKrRefPtr<KrxCurve>;

CurvePtr CloneCurve(const KrxCurve* curve) {
    KrxCurve* copy = nullptr;
    curve->Clone(copy);
    return HevKrRefPtr<KrxCurve>::Adopt(copy);
}

// The part of the curve between a and b (either side open when not asked for).
// A bound at the curve's own end keeps that end: a curve cannot be split
// there, and a cut running along a whole curve must keep it.
CurvePtr CurvePart(const KrxCurve* curve, const double* a, const double* b) {
    CurvePtr part = CloneCurve(curve);
    if (!part) return part;
    if (a != nullptr && *a <= part->GetStartParameter() + kPieceParameter) a = nullptr;
    if (b != nullptr && *b >= part->GetEndParameter() - kPieceParameter) b = nullptr;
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
    if (t0 < first->GetEndParameter() - kPieceParameter) {
        CurvePtr c = CurvePart(first, &t0, nullptr);
        if (c) out.AddCurve(c);
    }
    for (int i = i0 + 1; i < i1; ++i) AppendWhole(wire, i, out);
    const KrxCurve* last = CurveAt(wire, i1);
    if (t1 > last->GetStartParameter() + kPieceParameter) {
        CurvePtr c = CurvePart(last, nullptr, &t1);
        if (c) out.AddCurve(c);
    }
    return true;
}

struct Crossing {
    int cutCurve;
    double cutParameter;
    int boundaryCurve;
    double boundaryParameter;
};

bool CutOrder(const Crossing& a, const Crossing& b) {
    return a.cutCurve != b.cutCurve ? a.cutCurve < b.cutCurve : a.cutParameter < b.cutParameter;
}

Krx3DPoint CurvePoint(const KrxCurve* c, double t) {
    double p[3] = {0, 0, 0};
    c->Evaluate(t, p);
    return Krx3DPoint(p[0], p[1], p[2]);
}

Krx3DPoint CurveMid(const KrxCurve* c) { return CurvePoint(c, 0.5 * (c->GetStartParameter() + c->GetEndParameter())); }

// A closed cutting wire is opened away from the face: at the first curve
// lying wholly farther than 0.1 from it; then the curves before the first
// and after the last curve near the face are dropped.
void OpenAwayFromFace(KrxWire& wire, HevKrTopFaceImpl* face) {
    auto far = [&](const KrxCurve* c, bool all) {
        const double dm = face->ClosestPoint(CurveMid(c));
        const double ds = face->ClosestPoint(CurvePoint(c, c->GetStartParameter()));
        const double de = face->ClosestPoint(CurvePoint(c, c->GetEndParameter()));
        if (all) return dm > kOffFace && ds > kOffFace && de > kOffFace;
        return !(dm >= 0.0 && dm < kOffFace) && !(ds >= 0.0 && ds < kOffFace) && !(de >= 0.0 && de < kOffFace);
    };
    const int n = wire.GetCurveCount();
    for (int i = 0; i < n; ++i) {
        if (!far(CurveAt(wire, i), true)) continue;
        wire.RemoveCurve(i);
        int first = -1, last = -1;
        for (int k = 0; k < wire.GetCurveCount(); ++k) {
            if (!far(CurveAt(wire, k), false)) {
                if (first < 0) first = k;
                last = k;
            }
        }
        if (first < 0) return;
        if (last + 1 <= wire.GetCurveCount() - 1) wire.RemoveCurves(last + 1, wire.GetCurveCount() - 1);
        if (first > 0) wire.RemoveCurves(0, first - 1);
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
        const bool aKeeps = a->GetEndParameter() - sa > kPieceParameter;
        const bool bKeeps = sb - b->GetStartParameter() > kPieceParameter;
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

CurvePtr OnSurfaceParameters(KrxNurbsDiPar* surface, const CurvePtr& curve) {
    if (!curve || curve->GetKind() != KrxCurve::kMonoForm) return curve;
    HevKrRefPtr<KrxProjection> projection = HevKrRefPtr<KrxProjection>::Adopt(new KrxProjection(surface, curve.Get(), true));
    projection->SetModes(true, true, false);
    if (!projection->Compute()) return curve;
    HevKrRefPtr<KrxNurbsMonoForm> uv = projection->GetResult();
    if (!uv || uv->GetDimension() != 2) return curve;
    double lo[2], hi[2];
    surface->GetDomain(lo[0], hi[0], lo[1], hi[1]);
    const bool rational = uv->IsRational();
    for (int j = 0; j < uv->GetNumberOfControlPoints(); ++j) {
        std::vector<double> v;
        uv->GetControlPoint(0, j, v);
        if (v.size() < (rational ? 3u : 2u)) return curve;
        const double w = rational ? v[2] : 1.0;
        if (!(w > 0.0)) return curve;
        bool moved = false;
        for (int k = 0; k < 2; ++k) {
            const double x = v[static_cast<std::size_t>(k)] / w;
            const double snap = kDomainSnap * (hi[k] - lo[k]);
            double y = x;
            if (x < lo[k]) y = lo[k];
            if (x > hi[k]) y = hi[k];
            if (y == x) continue;
            if (!(std::fabs(y - x) <= snap)) return curve;
            v[static_cast<std::size_t>(k)] = y * w;
            moved = true;
        }
        if (moved) uv->SetControlPoint(0, j, v);
    }
    return CurvePtr(HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsPCurve(*uv, surface)));
}

// True when the pieces together hold the whole face: nothing was cut off.
bool HoldsWholeFace(const std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& pieces, HevKrTopFaceImpl* face,
                    double tolerance) {
    double area = 0.0;
    for (const auto& piece : pieces) {
        if (!piece) continue;
        HevKrTopBodyImpl::FaceList faces;
        piece->GetFaces(faces);
        for (const auto& f : faces) area += f ? f->GetArea() : 0.0;
    }
    const double whole = face->GetArea();
    return area >= whole - std::max(1e-6 * whole, tolerance * tolerance);
}

}  // namespace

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
        if (faceCount == 1 && !faces.empty()) {
            if (TrimFace(faces[0].Get(), orientationOf(0), wire.Get(), m_results) && !m_results.empty()) return true;
            m_results.clear();
        }

        // 2. Every face of a consistently oriented body.
        if (CountOrientationBreaks(m_body.Get()) == 0 && !faces.empty()) {
            bool failed = false;
            std::vector<std::pair<HevKrRefPtr<HevKrTopFaceImpl>, int>> untouched;
            for (std::size_t j = 0; j < faces.size() && !failed; ++j) {
                std::vector<HevKrRefPtr<HevKrTopBodyImpl>> local;
                if (!TrimFace(faces[j].Get(), orientationOf(j), wire.Get(), local)) {
                    failed = true;
                } else if (!local.empty() && HoldsWholeFace(local, faces[j].Get(), m_trimTolerance)) {
                    // The cut ran only along the face's own edge (a crease
                    // between two faces, say): the face alone cannot tell
                    // which side it lies on; the host cut, seeing the whole
                    // body, does.
                    failed = true;
                } else if (local.empty()) {
                    untouched.emplace_back(faces[j], orientationOf(j));
                } else {
                    m_results.insert(m_results.end(), local.begin(), local.end());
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
                            for (const auto& e : edges) {
                                if (!e || attached) continue;
                                double t0 = 0.0, t1 = 0.0;
                                e->GetDomain(t0, t1);
                                Krx3DPoint p;
                                e->Evaluate(0.5 * (t0 + t1), p);
                                for (const auto& r : m_results) {
                                    HevKrTopBodyImpl::EdgeList near;
                                    const double d = r->GetClosestEdges(p, near, m_joinTolerance);
                                    if (d >= 0.0 && !near.empty() && d <= m_joinTolerance) {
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

        // 3. The host trim.
        return HostTrim();
    } catch (const HevKrException&) {
        m_results.clear();
        return false;
    }
}

bool HevKrTopTrimBodyAtWireImpl::TrimFace(HevKrTopFaceImpl* face, int orientation, const KrxWire* cuttingWire,
                                          std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& out) {
    out.clear();
    if (face == nullptr || cuttingWire == nullptr) return false;
    if (face->GetLoopCount() > 1) return true;
    HevKrRefPtr<KrxNurbsDiPar> surface;
    int status = 0;
    for (int pass = 0; pass < (m_side == 0 ? 2 : 1); ++pass) {
        // 1. The cutting wire's copy.
        HevKrRefPtr<KrxWire> cut;
        cuttingWire->Clone(cut);
        if (!cut) return false;
        if (cut->IsClosed()) OpenAwayFromFace(*cut, face);
        if (cut->GetCurveCount() == 0) continue;

        // 2. The face boundary.
        std::vector<HevKrRefPtr<HevKrTopEdgeImpl>> edges;
        std::vector<int> edgeSenses;
        face->GetOuterLoopEdgesAndSenses(edges, edgeSenses, 0.01);
        auto boundary = HevKrMakeRef<KrxWire>();
        for (std::size_t i = 0; i < edges.size(); ++i) {
            if (!edges[i]) continue;
            HevKrRefPtr<KrxCurve> curve;
            if (!edges[i]->GetKernelCurveWithOptions(curve, face, nullptr, true, true, 0.001) || !curve) continue;
            CurvePtr copy = CloneCurve(curve.Get());
            if (!copy) continue;
            // An edge's space curve runs its own way; its curve on this face
            // is the face's trim and already runs along the loop.
            if (i < edgeSenses.size() && edgeSenses[i] == -1 && copy->GetKind() != KrxCurve::kPCurve) copy->Reverse();
            boundary->AddCurve(copy);
        }
        // 3. No boundary: not cut.
        if (boundary->GetCurveCount() == 0) break;

        // 4. The side sign.
        int z = 1;
        if (m_sidePointSet && !m_noSidePoint) {
            Krx3DPoint foot;
            Krx3DVector tangent;
            cut->BuildFullParametrisation(false, true);
            cut->DistanceAndFoot(m_sidePoint, &foot, tangent);
            Krx3DVector normal;
            m_body->ClosestPoint(m_sidePoint, nullptr, &normal);
            const Krx3DVector a = normal.Cross(tangent);
            const Krx3DVector b = m_sideDirection.Cross(tangent);
            z = b.Dot(a) > 0.0 ? -1 : 1;
            if (orientation == -1) z = -z;
        }
        // 5. The direction of the cut.
        if ((m_side != 0 && z != m_side) || pass == 1) cut->Reverse();

        // 6. Closed flags and parametrisations.
        cut->UpdateClosed(m_joinTolerance, kTwoPi);
        boundary->BuildFullParametrisation(false, true);
        boundary->UpdateClosed(m_trimTolerance, kTwoPi);

        // 7. Crossings.
        KrxWireContacts contacts;
        WireWireDistance(cut.Get(), boundary.Get(), contacts, kCrossingTolerance, false, 0.0, 0.0, kAngleTolerance);
        std::vector<Crossing> crossings;
        for (std::size_t i = 0; i < contacts.measures.size(); ++i) {
            // The contact's measure is a squared distance where the search
            // found an inner minimum: the gap is measured between the points.
            const double gap = CurvePoint(CurveAt(*cut, contacts.curves1[i]), contacts.parameters1[i])
                                   .DistanceTo(CurvePoint(CurveAt(*boundary, contacts.curves2[i]), contacts.parameters2[i]));
            if (gap > kCrossingDistance) continue;
            crossings.push_back({contacts.curves1[i], contacts.parameters1[i], contacts.curves2[i],
                                 contacts.parameters2[i]});
        }

        // 8. The new loop.
        auto loop = HevKrMakeRef<KrxWire>();
        int pieceOrientation = orientation;
        if (crossings.size() == 2) {
            std::sort(crossings.begin(), crossings.end(), CutOrder);
            const Crossing& c0 = crossings[0];
            const Crossing& c1 = crossings[1];
            const int n = boundary->GetCurveCount();
            const bool c1First = c1.boundaryCurve < c0.boundaryCurve ||
                                 (c1.boundaryCurve == c0.boundaryCurve && c1.boundaryParameter < c0.boundaryParameter);
            auto afterR1 = [&]() {
                const KrxCurve* b1 = CurveAt(*boundary, c1.boundaryCurve);
                if (c1.boundaryParameter < b1->GetEndParameter() - kPieceParameter) {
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
            if (!sameAsLast && c0.boundaryParameter > b0->GetStartParameter() + kPieceParameter) {
                CurvePtr c = CurvePart(b0, nullptr, &c0.boundaryParameter);
                if (c) loop->AddCurve(c);
            } else if (sameAsLast) {
                // The boundary runs from r1 to r0 on one curve: the part after
                // r1 was added; cut it back to r0.
                loop->RemoveCurve(loop->GetCurveCount() - 1);
                CurvePtr c = CurvePart(b0, &c1.boundaryParameter, &c0.boundaryParameter);
                if (c) loop->AddCurve(c);
            }
            if (!ExtractPiece(*cut, c0.cutCurve, c0.cutParameter, c1.cutCurve, c1.cutParameter, *loop)) return false;
            if (!c1First) {
                afterR1();
                for (int i = c1.boundaryCurve + 1; i < n; ++i) AppendWhole(*boundary, i, *loop);
            }
        } else if (crossings.size() == 4) {
            std::sort(crossings.begin(), crossings.end(), CutOrder);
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
            bool ok = ExtractPiece(*cut, c[0].cutCurve, c[0].cutParameter, c[1].cutCurve, c[1].cutParameter, *loop);
            ok = ok && ExtractPiece(*boundary, c[1].boundaryCurve, c[1].boundaryParameter, c[2].boundaryCurve,
                                    c[2].boundaryParameter, *loop);
            ok = ok && ExtractPiece(*cut, c[2].cutCurve, c[2].cutParameter, c[3].cutCurve, c[3].cutParameter, *loop);
            ok = ok && ExtractPiece(*boundary, c[3].boundaryCurve, c[3].boundaryParameter, c[0].boundaryCurve,
                                    c[0].boundaryParameter, *loop);
            if (!ok) return false;
            pieceOrientation = 1;
        } else if (crossings.size() == 3 || crossings.size() > 4) {
            return false;
        } else {
            continue;  // not cut in this pass
        }

        // The face piece.
        if (!surface) face->GetSurface(surface, true, false, false, false, false, status);
        if (!surface || loop->GetCurveCount() == 0) continue;
        auto onSurface = HevKrMakeRef<KrxWire>();
        for (int i = 0; i < loop->GetCurveCount(); ++i) {
            CurvePtr c = OnSurfaceParameters(surface.Get(), CloneCurve(CurveAt(*loop, i)));
            if (c) onSurface->AddCurve(c);
        }
        loop = onSurface;
        HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(m_body.Get(), false);
        HevKrRefPtr<HevKrTopBodyImpl> piece;
        CreateFaceBodyImplFromWire(factory.Get(), piece, nullptr, surface, loop, pieceOrientation);
        if (!piece) continue;
        // A piece the host would refuse (a trim off the surface, an open
        // loop) fails the face-level trim: the host cut does it instead.
        GeometryRef<ON_Brep> pieceBrep = piece->GetBrep();
        if (!pieceBrep || !pieceBrep->IsValid()) return false;
        // A cut along the face's own edge leaves a sliver beside it: the
        // sliver is no piece, as in the host cut.
        HevKrTopBodyImpl::FaceList pieceFaces;
        piece->GetFaces(pieceFaces);
        double area = 0.0;
        for (const auto& f : pieceFaces) area += f ? f->GetArea() : 0.0;
        if (!(area >= m_trimTolerance * m_trimTolerance)) continue;
        out.push_back(piece);
    }
    return true;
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
