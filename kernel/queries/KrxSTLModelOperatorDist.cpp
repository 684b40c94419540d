/*
 * Measures how far a point lies from a triangle mesh, by a local walk over neighbouring faces or
 * by an exact search over a tree of face boxes. An operator holds one of these two searches and
 * forwards to it; setting its mesh prepares the search, and a query then converts the point to
 * single precision, finds the foot and reports whether it lies within a face. The walk starts near
 * a vertex, carries marks and the last face hit from query to query, and so depends on the order
 * of the queries. The exact search prunes with squared distances against a bound that each query
 * sets anew. The trees are read from the mesh, so they must exist before an operator is given that
 * mesh.
 */
#include "kernel/queries/KrxSTLModelOperatorDist.h"

#include "kernel/queries/KrxSTLFaceAccess.h"
#include "kernel/queries/KrxSTLMeshSearch.h"
#include "kernel/queries/KrxSTLModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// One counter serves every first-generation operator, created on first use. The marks themselves
// sit in each operator's own walk state, which is why that state has to notice when the counter's
// round has changed.
KrxSTLQueryCounter& DistWalkCounter() {
    static KrxSTLQueryCounter counter;
    return counter;
}

bool DistValidVertex(const KrxSTLModel& model, std::int32_t v) { return v >= 0 && v < model.GetVertexCount(); }

bool DistFinite(const Krx3DFPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// The closest approach of the line a0 + r (a1 - a0) and the line
// b0 + v (b1 - b0): r and v as fractions of the two segment lengths; lines
// whose unit directions are parallel within 1e-6 give r = v = 0.
void DistLineApproach(const Krx3DFPoint& a0, const Krx3DFPoint& a1, const Krx3DFPoint& b0, const Krx3DFPoint& b1,
                      float& r, float& v) {
    const Krx3DFVector d1 = a1 - a0;
    const Krx3DFVector d2 = b1 - b0;
    const Krx3DFVector w = a0 - b0;
    const float a = d1.Dot(d1);
    const float b = d1.Dot(d2);
    const float c = d2.Dot(d2);
    // The angle is tested in double, where the product of two squared lengths keeps its precision;
    // 1e-6 on the cosine means directions within about 0.08 degrees. A segment without length
    // gives 0/0 here, the comparison fails, and the division below then yields a NaN r, which
    // KrxSTLEdgeAnalysis turns away with its range test.
    const double cosine = static_cast<double>(b) / std::sqrt(static_cast<double>(a) * static_cast<double>(c));
    if (std::fabs(std::fabs(cosine) - 1.0) < 1e-6) {
        r = 0.0f;
        v = 0.0f;
        return;
    }
    const float d = d1.Dot(w);
    const float e = d2.Dot(w);
    const float det = a * c - b * b;
    r = (b * e - c * d) / det;
    v = (a * e - b * d) / det;
}

// Projection of q onto one face with the bound d (the first generation's
// step): true when the plane foot is inside; otherwise the nearest edge
// candidate (snapped to an end vertex near the ends) with d := |q - c|.
bool DistProjectOntoFace(const KrxSTLModel& model, int f, const Krx3DFPoint& q, float& d, Krx3DFPoint& c, int& e,
                         float& s, int& w, float& m) {
    // The outputs are reset first, so a caller can read the refusals: s still negative and e still
    // -1 mean that the face gave no candidate, and then d and c keep what the caller passed in.
    m = -1.0f;
    e = -1;
    s = -1.0f;
    w = -1;
    Krx3DFPoint v[3];
    if (!KrxSTLFaceCorners(model, f, v)) {
        return false;
    }
    const KrxSTLFace& face = model.GetFaces()[static_cast<std::size_t>(f)];
    Krx3DFVector n;
    if (!KrxSTLUnitFaceNormal(model, f, n)) {
        return false;
    }
    const float signedHeight = n.Dot(q - v[0]);
    const Krx3DFPoint p = q - n * signedHeight;
    const float h = std::fabs(signedHeight);
    // The height over the plane is a lower bound for the distance to the face, so a plane no
    // nearer than d is dropped. Written as a negation so that a NaN height is dropped as well.
    if (!(h < d)) {
        return false;
    }
    float parameters[3];
    float distances[3];
    Krx3DFPoint candidates[3];
    if (KrxSTLEdgeAnalysis(v, p, parameters, distances, candidates)) {
        d = h;
        c = p;
        return true;
    }
    // The edges compete by the distance from the plane foot p, not from q; within one plane both
    // give the same order. The first of equal edges stays.
    for (int i = 0; i < 3; ++i) {
        if (distances[i] >= 0.0f && (e < 0 || distances[i] < s)) {
            e = i;
            s = distances[i];
        }
    }
    if (e < 0) {
        return false;
    }
    // A parameter of -2 means the corner opposite edge e, vertex (e + 2) % 3; otherwise it is a
    // fraction along the edge. On an edge of length 10 a fraction below 1e-4 lies within 0.001 of
    // the start and is moved onto that vertex, so w names a vertex and the foot is its exact
    // position.
    m = parameters[e];
    if (m == -2.0f) {
        w = face.vertices[static_cast<std::size_t>((e + 2) % 3)];
    } else {
        c = v[e] + (v[(e + 1) % 3] - v[e]) * m;
        if (m < 1e-4f) {
            w = face.vertices[static_cast<std::size_t>(e)];
        } else if (m > 0.9999f) {
            w = face.vertices[static_cast<std::size_t>((e + 1) % 3)];
        }
    }
    if (w >= 0) {
        c = model.GetVertices()[static_cast<std::size_t>(w)].position;
    }
    // Only the height was compared with the incoming d, so this full distance can be larger than
    // the value passed in. d is therefore not a running minimum, and a caller that wants one must
    // compare for itself.
    d = (q - c).Length();
    return false;
}

bool DistProjectOntoFace(const KrxSTLModel& model, int f, const Krx3DFPoint& q, float& d, Krx3DFPoint& c, int& e,
                         float& s, int& w) {
    float m = -1.0f;
    return DistProjectOntoFace(model, f, q, d, c, e, s, w, m);
}

// Takes vertex i as the nearest when nothing was taken or it is strictly
// nearer; marks it.
void DistOfferVertex(const KrxSTLModel& model, KrxSTLWalkState& state, int stamp, std::int32_t i,
                     const Krx3DFPoint& q, int& taken, float& best) {
    state.vertexMarks[static_cast<std::size_t>(i)] = stamp;
    const float d = (model.GetVertices()[static_cast<std::size_t>(i)].position - q).Length();
    if (taken < 0 || d < best) {
        taken = i;
        best = d;
    }
}

}  // namespace

// ---------------------------------------------------------------- shared pieces

bool KrxSTLProjectOntoFace(const KrxSTLModel& model, int f, const Krx3DFPoint& q, float& d, Krx3DFPoint& c, int& e,
                           float& s, int& w, float& m) {
    return DistProjectOntoFace(model, f, q, d, c, e, s, w, m);
}

// For each edge, the line from the opposite corner o through p is cut with the edge line: r is the
// place on the edge, t the place on the way from o to p. p counts as inside when each cut has r in
// 0..1 and t above 0. For corners (0,0), (1,0), (0,1) and p = (0.25,0.25), edge 0 gives r = 1/3
// and t = 4/3. For p = (0.25,-0.5) edge 0 still passes with r = 1/6, but the other two give r
// above 1, so p is outside and edge 0 supplies the candidate (0.25,0).
bool KrxSTLEdgeAnalysis(const Krx3DFPoint* v, const Krx3DFPoint& p, float* parameters, float* distances,
                        Krx3DFPoint* candidates) {
    bool all = true;
    for (int i = 0; i < 3; ++i) {
        const Krx3DFPoint& a = v[i];
        const Krx3DFPoint& b = v[(i + 1) % 3];
        const Krx3DFPoint& o = v[(i + 2) % 3];
        float r = 0.0f;
        float t = 0.0f;
        DistLineApproach(a, b, o, p, r, t);
        // The negated range also catches a NaN r from a segment without length. The -1 distance
        // marks the edge as having no candidate; candidates[i] is then left unset and must not be
        // read.
        if (!(r >= 0.0f && r <= 1.0f)) {
            parameters[i] = -1.0f;
            distances[i] = -1.0f;
            all = false;
            continue;
        }
        // p lies behind the corner o as seen from this edge, so o itself is the candidate. With
        // the corners above and p = (-1,-1), edge 1 gives r = 0.5 and t = -0.5, hence the corner
        // (0,0). Parallel lines, reported as r = t = 0, also end up here.
        if (t <= 0.0f) {
            parameters[i] = -2.0f;
            candidates[i] = o;
            all = false;
        } else {
            const Krx3DFVector edge = b - a;
            // r is where the line from o meets the edge, which is generally not the nearest point;
            // the perpendicular foot is computed separately and clamped to the edge's ends.
            const float foot = (p - a).Dot(edge) / edge.Dot(edge);
            if (foot >= 0.0f && foot <= 1.0f) {
                parameters[i] = foot;
                candidates[i] = a + edge * foot;
            } else if (foot < 0.0f) {
                parameters[i] = 0.0f;
                candidates[i] = a;
            } else if (foot > 1.0f) {
                parameters[i] = 1.0f;
                candidates[i] = b;
            } else {
                // An edge without length: no foot on it.
                parameters[i] = -1.0f;
                distances[i] = -1.0f;
                all = false;
                continue;
            }
        }
        distances[i] = (p - candidates[i]).Length();
    }
    return all;
}

// Minimises the squared distance |v0 + s e0 + t e1 - q|² over s >= 0, t >= 0, s + t <= 1 and
// returns the squared distance, not its root. When q is not a number the result is NaN, which
// fails the callers' test for d2 >= 0.
float KrxSTLClosestOnTriangle(const Krx3DFPoint& v0, const Krx3DFPoint& v1, const Krx3DFPoint& v2,
                              const Krx3DFPoint& q, Krx3DFPoint& closest) {
    const Krx3DFVector e0 = v1 - v0;
    const Krx3DFVector e1 = v2 - v0;
    const Krx3DFVector dq = v0 - q;
    const float a = e0.Dot(e0);
    const float b = e0.Dot(e1);
    const float c = e1.Dot(e1);
    const float d = e0.Dot(dq);
    const float e = e1.Dot(dq);
    const float det = a * c - b * b;
    // det is a * c times the squared sine of the angle at v0, so the limit is relative to the edge
    // lengths and means a sine of about 1e-6, whatever the size of the triangle. The negated tests
    // send NaN values this way too, instead of into the divisions below.
    if (!(det > 1e-12f * a * c) || !(a > 0.0f) || !(c > 0.0f)) {
        // No area: the nearest point of the three edges.
        const Krx3DFPoint* corners[3] = {&v0, &v1, &v2};
        float best = -1.0f;
        for (int i = 0; i < 3; ++i) {
            const Krx3DFPoint& p = *corners[i];
            const Krx3DFVector edge = *corners[(i + 1) % 3] - p;
            const float len2 = edge.Dot(edge);
            float t = len2 > 0.0f ? (q - p).Dot(edge) / len2 : 0.0f;
            t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
            const Krx3DFPoint x = p + edge * t;
            const float d2 = (x - q).SquaredLength();
            if (best < 0.0f || d2 < best) {
                best = d2;
                closest = x;
            }
        }
        return best;
    }
    // s and t are still scaled by det here, which lets the signs and the sum be tested without
    // dividing. They are divided only in the interior case; every other branch computes them anew
    // on an edge. For the corners (0,0,0), (1,0,0), (0,1,0) and q = (0.25,0.25,1), det is 1 and s
    // = t = 0.25, so the squared distance is 1.
    float s = b * e - c * d;
    float t = b * d - a * e;
    if (s + t <= det) {
        if (s < 0.0f) {
            if (t < 0.0f) {
                // Beyond the corner v0.
                if (d < 0.0f) {
                    // At an obtuse corner a point beyond v0 on both counts can still project onto
                    // the edge towards v1; a negative d says that the distance falls in that
                    // direction. Otherwise the edge towards v2 is tried, and v0 remains if neither
                    // helps.
                    t = 0.0f;
                    s = -d >= a ? 1.0f : -d / a;
                } else {
                    s = 0.0f;
                    t = e >= 0.0f ? 0.0f : (-e >= c ? 1.0f : -e / c);
                }
            } else {
                s = 0.0f;
                t = e >= 0.0f ? 0.0f : (-e >= c ? 1.0f : -e / c);
            }
        } else if (t < 0.0f) {
            t = 0.0f;
            s = d >= 0.0f ? 0.0f : (-d >= a ? 1.0f : -d / a);
        } else {
            s /= det;
            t /= det;
        }
    } else {
        // The squared length of the edge from v1 to v2, used to scale the position along it. It
        // cannot vanish for a triangle that passed the area test.
        const float denom = a - 2.0f * b + c;
        if (s < 0.0f) {
            const float tmp0 = b + d;
            const float tmp1 = c + e;
            // Beyond v2 either of two edges may hold the nearest point. tmp1 > tmp0 means that the
            // distance falls when leaving v2 towards v1, so that edge is used; otherwise the
            // answer lies on the edge between v0 and v2. The branch for t < 0 below does the same
            // around v1.
            if (tmp1 > tmp0) {
                const float numer = tmp1 - tmp0;
                s = numer >= denom ? 1.0f : numer / denom;
                t = 1.0f - s;
            } else {
                s = 0.0f;
                t = tmp1 <= 0.0f ? 1.0f : (e >= 0.0f ? 0.0f : -e / c);
            }
        } else if (t < 0.0f) {
            const float tmp0 = b + e;
            const float tmp1 = a + d;
            if (tmp1 > tmp0) {
                const float numer = tmp1 - tmp0;
                t = numer >= denom ? 1.0f : numer / denom;
                s = 1.0f - t;
            } else {
                t = 0.0f;
                s = tmp1 <= 0.0f ? 1.0f : (d >= 0.0f ? 0.0f : -d / a);
            }
        } else {
            // The point faces the edge between v1 and v2. For the corners (0,0,0), (1,0,0),
            // (0,1,0) and q = (2,2,0), numer is 1 and denom 2, so s = t = 0.5 and the squared
            // distance is 4.5.
            const float numer = c + e - b - d;
            if (numer <= 0.0f) {
                s = 0.0f;
            } else {
                s = numer >= denom ? 1.0f : numer / denom;
            }
            t = 1.0f - s;
        }
    }
    closest = v0 + e0 * s + e1 * t;
    return (closest - q).SquaredLength();
}

// New entries start at 0, the value for unmarked, while existing marks are kept. The walk indexes
// both arrays directly with vertex and face numbers, so they must match the mesh before it begins.
void KrxSTLWalkState::Resize(const KrxSTLModel& model) {
    vertexMarks.resize(static_cast<std::size_t>(model.GetVertexCount()), 0);
    faceMarks.resize(static_cast<std::size_t>(model.GetFaceCount()), 0);
}

int KrxSTLWalkState::NextStamp(KrxSTLQueryCounter& counter) {
    // The stamp is drawn before the rounds are compared, so that a round beginning with this very
    // call still clears the marks before the stamp is used. Within a round a new stamp makes the
    // old marks void without clearing the arrays.
    const int stamp = counter.Next();
    if (rounds != counter.rounds) {
        // Marks of an earlier round could equal the stamps of this one.
        std::fill(vertexMarks.begin(), vertexMarks.end(), 0);
        std::fill(faceMarks.begin(), faceMarks.end(), 0);
        rounds = counter.rounds;
    }
    return stamp;
}

// A local search: it picks a near vertex, projects onto the faces around it and then crosses edges
// towards the foot. It returns the distance, not squared, or -1 when no vertex could be taken.
// inside is true only when the foot is a plane foot within a face, and that face is remembered for
// the next query.
float KrxSTLWalkDistance(const KrxSTLModel& model, KrxSTLWalkState& state, int stamp, Krx3DFPoint& foot,
                         bool& inside, const Krx3DFPoint& q) {
    state.Resize(model);
    const KrxSTLVertexTree* tree = model.GetVertexTree();
    const auto& vertices = model.GetVertices();
    inside = true;
    float best = 1e6f;
    Krx3DFPoint f;
    int e = -1;
    float s = -1.0f;
    int w = -1;

    // The face of the last inside foot first.
    if (state.lastFace >= 0 && state.lastFace < model.GetFaceCount()) {
        // A hit ends the query at once without comparing another face, which suits points that
        // follow each other closely. A miss may leave best altered, but the first vertex offered
        // below replaces it whatever its value.
        if (DistProjectOntoFace(model, state.lastFace, q, best, f, e, s, w)) {
            foot = f;
            return best;
        }
    }
    state.lastFace = -1;

    // The nearest vertex: the leaf's candidates, improved by a walk over the
    // vertices of the faces around it; all vertices when the leaf offers none.
    int taken = -1;
    const KrxSTLVertexTreeNode* leaf = nullptr;
    bool offered = false;
    if (tree != nullptr && tree->FindLeaf(q, leaf)) {
        auto offer = [&](const std::vector<std::int32_t>& items) {
            for (const std::int32_t i : items) {
                if (DistValidVertex(model, i)) {
                    offered = true;
                    DistOfferVertex(model, state, stamp, i, q, taken, best);
                }
            }
        };
        if (!leaf->items.empty()) {
            offer(leaf->items);
        } else {
            for (const auto& child : leaf->children) {
                if (child) {
                    offer(child->items);
                }
            }
        }
    }
    if (offered && taken >= 0) {
        bool improved = true;
        // Each round looks at the faces around the vertex taken last. Marks keep a vertex from
        // being measured twice and best falls strictly, so the loop ends.
        while (improved) {
            improved = false;
            for (const std::int32_t g : vertices[static_cast<std::size_t>(taken)].faces) {
                if (g < 0 || g >= model.GetFaceCount()) {
                    continue;
                }
                for (const std::int32_t i : model.GetFaces()[static_cast<std::size_t>(g)].vertices) {
                    if (!DistValidVertex(model, i) || state.vertexMarks[static_cast<std::size_t>(i)] == stamp) {
                        continue;
                    }
                    state.vertexMarks[static_cast<std::size_t>(i)] = stamp;
                    const float d = (vertices[static_cast<std::size_t>(i)].position - q).Length();
                    if (d < best) {
                        best = d;
                        taken = i;
                        improved = true;
                    }
                }
                // The loop still runs over the faces of the former vertex, so it is left after an
                // improvement and started again around the new one.
                if (improved) {
                    break;
                }
            }
        }
    }
    if (!offered) {
        for (int i = 0; i < model.GetVertexCount(); ++i) {
            // Within 1e-6 of a vertex the remaining ones are not worth looking at; the scan stops
            // there even if a later vertex were nearer still.
            if (taken >= 0 && best <= 1e-6f) {
                break;
            }
            // A position that is not a number is no candidate.
            if (DistFinite(vertices[static_cast<std::size_t>(i)].position)) {
                DistOfferVertex(model, state, stamp, i, q, taken, best);
            }
        }
    }
    if (taken < 0) {
        inside = false;
        return -1.0f;
    }
    f = vertices[static_cast<std::size_t>(taken)].position;

    // The faces around the nearest vertex.
    float d = best;
    int bestFace = -1;
    int bestEdge = -1;
    bool done = false;
    for (const std::int32_t g : vertices[static_cast<std::size_t>(taken)].faces) {
        Krx3DFPoint c;
        if (DistProjectOntoFace(model, g, q, d, c, e, s, w)) {
            best = d;
            f = c;
            bestFace = g;
            done = true;
            break;
        }
        // A negative s means that the face offered no candidate; d and c then say nothing about
        // it.
        if (s >= 0.0f && (bestFace < 0 || d < best)) {
            best = d;
            f = c;
            bestFace = g;
            bestEdge = e;
        }
    }
    if (done) {
        state.lastFace = bestFace;
        foot = f;
        return best;
    }
    // No face beat the vertex, which is then the foot itself. This happens for a vertex without
    // faces, or when q stands straight above it: the plane height equals the vertex distance and
    // fails the strict bound.
    if (bestEdge < 0) {
        inside = false;
        foot = f;
        return best;
    }

    // The walk across the face edges towards the foot.
    int current = bestFace;
    int from = -1;
    e = bestEdge;
    int steps = 0;
    int crossFace = -1;
    int crossEdge = -1;
    // Captures by reference, so it reports the foot and distance as they stand at the moment of
    // the call.
    auto finish = [&](bool in) {
        inside = in;
        foot = f;
        return best;
    };
    for (;;) {
        if (e < 0) {
            break;
        }
        const int n = KrxSTLNeighbourFace(model, current, e);
        // An open edge, or from the third crossing on a step straight back, leaves the loop for
        // the extra tries below. An immediate return to the starting face is instead met by its
        // mark and ends the query.
        if (n < 0 || (steps >= 2 && n == from)) {
            break;
        }
        if (steps >= 50) {
            return finish(false);
        }
        crossFace = current;
        crossEdge = e;
        if (steps == 0) {
            state.faceMarks[static_cast<std::size_t>(bestFace)] = stamp;
        }
        if (state.faceMarks[static_cast<std::size_t>(n)] == stamp) {
            return finish(false);
        }
        state.faceMarks[static_cast<std::size_t>(n)] = stamp;
        // Writes straight into best and f, so each crossing replaces the former foot. If the plane
        // of n is no nearer than best, both stay as they are, e comes back as -1 and the next turn
        // leaves the loop.
        const bool in = DistProjectOntoFace(model, n, q, best, f, e, s, w);
        from = current;
        current = n;
        ++steps;
        if (in) {
            state.lastFace = n;
            return finish(true);
        }
    }

    // Extra tries across the two other edges of the face reached.
    const int n1 = KrxSTLNeighbourFace(model, current, e < 0 ? 0 : (e + 1) % 3);
    if (n1 >= 0) {
        current = n1;
        if (state.faceMarks[static_cast<std::size_t>(n1)] != stamp) {
            state.faceMarks[static_cast<std::size_t>(n1)] = stamp;
            if (DistProjectOntoFace(model, n1, q, best, f, e, s, w)) {
                state.lastFace = n1;
                return finish(true);
            }
        }
    }
    // With e from 0 to 2 this is the edge before e: 0 gives 2, 1 gives 0, 2 gives 1. An e of -1
    // gives edge 1, so the index stays within the triangle.
    const int n2 = KrxSTLNeighbourFace(model, current, (e + 2 + 3) % 3);
    if (n2 >= 0) {
        if (state.faceMarks[static_cast<std::size_t>(n2)] == stamp) {
            return finish(false);
        }
        state.faceMarks[static_cast<std::size_t>(n2)] = stamp;
        if (DistProjectOntoFace(model, n2, q, best, f, e, s, w)) {
            state.lastFace = n2;
            return finish(true);
        }
    }
    // Last resort: the foot on the line of the edge crossed last.
    const int lineFace = crossFace >= 0 ? crossFace : bestFace;
    const int lineEdge = crossFace >= 0 ? crossEdge : bestEdge;
    Krx3DFPoint v[3];
    if (KrxSTLFaceCorners(model, lineFace, v)) {
        const Krx3DFPoint& a = v[lineEdge];
        const Krx3DFVector edge = v[(lineEdge + 1) % 3] - a;
        const float len2 = edge.Dot(edge);
        if (len2 > 0.0f) {
            const Krx3DFPoint c = a + edge * ((q - a).Dot(edge) / len2);
            const float h = (q - c).Length();
            if (h < best) {
                best = h;
                f = c;
            }
        }
    }
    return finish(false);
}

// ---------------------------------------------------------------- first generation

const KrxSTLQueryCounter& KrxSTLModelOperatorDistVer1::GetQueryCounter() { return DistWalkCounter(); }

void KrxSTLModelOperatorDistVer1::Prepare(KrxSTLModel* model) {
    // A remembered face number has no meaning in another mesh, so it is dropped before the new
    // mesh is set.
    m_state.lastFace = -1;
    m_model = model;
    ResizeMarks();
}

void KrxSTLModelOperatorDistVer1::Reset() {
    m_model = nullptr;
    m_state.lastFace = -1;
}

void KrxSTLModelOperatorDistVer1::ResizeMarks() {
    if (m_model != nullptr) {
        m_state.Resize(*m_model);
    }
}

double KrxSTLModelOperatorDistVer1::Distance(Krx3DPoint& foot, bool& inside, const Krx3DPoint& point) {
    // Without a mesh there is no foot: -1, never a distance of 0 that
    // would read as a point on the mesh.
    if (m_model == nullptr || m_model->GetVertexTree() == nullptr) {
        return -1.0;
    }
    const Krx3DFPoint q(static_cast<float>(point[0]), static_cast<float>(point[1]), static_cast<float>(point[2]));
    // On failure foot is left untouched; it is written only after the walk has returned a
    // distance.
    m_state.Resize(*m_model);
    const int stamp = m_state.NextStamp(DistWalkCounter());
    Krx3DFPoint f;
    const float d = KrxSTLWalkDistance(*m_model, m_state, stamp, f, inside, q);
    if (d < 0.0f) {
        return -1.0;
    }
    foot = Krx3DPoint(f[0], f[1], f[2]);
    return d;
}

// ---------------------------------------------------------------- second generation

void KrxSTLModelOperatorDistVer2::Prepare(KrxSTLModel* model) {
    m_model = model;
    // The tree is fetched once, here. A mesh whose face tree is built later keeps answering -1
    // until the operator is prepared again. The boxes computed below are likewise a snapshot of
    // the corners, and the pruning relies on them still matching the mesh.
    m_faceTree = model != nullptr ? model->GetFaceTree() : nullptr;
    m_faceBoxes.clear();
    m_runFaces.clear();
    m_runs.clear();
    m_nodeRuns.clear();
    if (m_faceTree == nullptr || m_faceTree->GetRoot() == nullptr) {
        return;
    }
    constexpr int kRun = 16;
    std::vector<const KrxSTLFaceTreeNode*> stack{m_faceTree->GetRoot()};
    while (!stack.empty()) {
        const KrxSTLFaceTreeNode* node = stack.back();
        stack.pop_back();
        if (node->children) {
            for (const auto& child : *node->children) {
                if (child) {
                    stack.push_back(child.get());
                }
            }
        }
        // The node's faces ordered along a space-filling curve over the
        // node's box, so that a run holds faces that lie close together.
        std::vector<std::pair<std::uint32_t, std::int32_t>> keyed;
        keyed.reserve(node->faces.size());
        float lo[3], hi[3];
        node->box.GetCorners(lo, hi);
        for (const std::int32_t f : node->faces) {
            Krx3DFPoint v[3];
            std::uint32_t key = 0;
            if (KrxSTLFaceCorners(*model, f, v)) {
                std::uint32_t cell[3];
                for (int i = 0; i < 3; ++i) {
                    const float c = (v[0][i] + v[1][i] + v[2][i]) / 3.0f;
                    const float t = hi[i] > lo[i] ? (c - lo[i]) / (hi[i] - lo[i]) : 0.0f;
                    // Ten bits per axis, clamped to 0..1023: t = 0.5 gives cell 511. An axis
                    // without extent, or a value that is not a number, goes to cell 0.
                    cell[i] = t > 0.0f ? (t < 1.0f ? static_cast<std::uint32_t>(t * 1023.0f) : 1023u) : 0u;
                }
                // Interleaves the bits of the three cells from the highest down, giving a 30-bit
                // key. Cell (1,0,0) becomes 4, (0,1,0) becomes 2 and (2,0,0) becomes 32, so nearby
                // cells tend to get nearby keys.
                for (int bit = 9; bit >= 0; --bit) {
                    for (int i = 0; i < 3; ++i) {
                        key = (key << 1) | ((cell[i] >> bit) & 1u);
                    }
                }
            }
            keyed.emplace_back(key, f);
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        // A node is finished before the next begins, so its runs are contiguous in m_runs and a
        // start and a count describe them. A node with 40 faces gets runs of 16, 16 and 8.
        NodeRuns runs{m_runs.size(), 0};
        for (std::size_t k = 0; k < keyed.size(); k += kRun) {
            Run run{{0, 0, 0, 0, 0, 0}, m_runFaces.size(), 0};
            bool any = false;
            for (std::size_t j = k; j < keyed.size() && j < k + kRun; ++j) {
                const std::int32_t f = keyed[j].second;
                Krx3DFPoint v[3];
                float b[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
                bool usable = KrxSTLFaceCorners(*model, f, v);
                for (int i = 0; i < 3 && usable; ++i) {
                    // fmin and fmax ignore a NaN operand, so a box with one bad corner could still
                    // look finite and prune wrongly. That is why each coordinate is tested as
                    // well.
                    b[i] = std::fmin(v[0][i], std::fmin(v[1][i], v[2][i]));
                    b[i + 3] = std::fmax(v[0][i], std::fmax(v[1][i], v[2][i]));
                    usable = std::isfinite(v[0][i]) && std::isfinite(v[1][i]) && std::isfinite(v[2][i]);
                }
                if (!usable) {
                    // No bound for a face that is not a triangle of finite
                    // corners: its box and its run's box never prune.
                    const float inf = std::numeric_limits<float>::infinity();
                    b[0] = b[1] = b[2] = -inf;
                    b[3] = b[4] = b[5] = inf;
                }
                for (int i = 0; i < 3; ++i) {
                    run.box[i] = any ? std::fmin(run.box[i], b[i]) : b[i];
                    run.box[i + 3] = any ? std::fmax(run.box[i + 3], b[i + 3]) : b[i + 3];
                }
                any = true;
                m_runFaces.push_back(f);
                // Six floats per entry, minima then maxima, kept in step with m_runFaces: the box
                // of entry k starts at 6 * k. Both must be appended together.
                m_faceBoxes.insert(m_faceBoxes.end(), b, b + 6);
                ++run.count;
            }
            m_runs.push_back(run);
            ++runs.count;
        }
        m_nodeRuns[node] = runs;
    }
}

namespace {

// Squared distance from q to a box, 0 inside it. For the unit box and q = (3, 0.5, -2) the gaps
// are 2, 0 and 2, giving 8. It stays squared so that it compares directly with the face distances.
float DistBoxGap(const float* b, const Krx3DFPoint& q) {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float lo = b[i] - q[i];
        const float hi = q[i] - b[i + 3];
        const float gap = lo > 0.0f ? lo : (hi > 0.0f ? hi : 0.0f);
        sum += gap * gap;
    }
    return sum;
}

}  // namespace

void KrxSTLModelOperatorDistVer2::ScanNode(const KrxSTLFaceTreeNode* node, const Krx3DFPoint& q, bool& found,
                                           float& best, Krx3DFPoint& closest, int& face) const {
    const auto runs = m_nodeRuns.find(node);
    if (runs == m_nodeRuns.end()) {
        // Not prepared for this node: every face measured.
        for (const std::int32_t g : node->faces) {
            Krx3DFPoint c;
            const float d2 = ClosestOnFace(g, q, c);
            if (d2 >= 0.0f && (!found || d2 < best)) {
                found = true;
                best = d2;
                closest = c;
                face = g;
            }
        }
        return;
    }
    for (int r = 0; r < runs->second.count; ++r) {
        const Run& run = m_runs[runs->second.first + static_cast<std::size_t>(r)];
        // A box is a lower bound of the distance of everything in it.
        const float runLower = DistBoxGap(run.box, q);
        // A box exactly at m_bound is still opened, because the face that set the bound has to be
        // found again by the real search. Against best equality is enough to skip, since only a
        // strictly nearer face replaces it.
        if (runLower > m_bound || (found && runLower >= best)) {
            continue;
        }
        for (int k = 0; k < run.count; ++k) {
            const std::size_t at = run.first + static_cast<std::size_t>(k);
            const float lower = DistBoxGap(&m_faceBoxes[at * 6], q);
            if (lower > m_bound || (found && lower >= best)) {
                continue;
            }
            const std::int32_t g = m_runFaces[at];
            Krx3DFPoint c;
            const float d2 = ClosestOnFace(g, q, c);
            // A face that cannot be measured (not a number) is passed over.
            if (d2 >= 0.0f && (!found || d2 < best)) {
                found = true;
                best = d2;
                closest = c;
                face = g;
            }
        }
    }
}

float KrxSTLModelOperatorDistVer2::ClosestOnFace(int face, const Krx3DFPoint& q, Krx3DFPoint& closest) const {
    Krx3DFPoint v[3];
    if (m_model == nullptr || !KrxSTLFaceCorners(*m_model, face, v)) {
        return -1.0f;
    }
    return KrxSTLClosestOnTriangle(v[0], v[1], v[2], q, closest);
}

// Tells whether the plane foot of q falls within the face. With near set it must also lie within
// 0.001 of the closest point already found, so a foot clamped to an edge or corner is not reported
// as inside.
bool KrxSTLModelOperatorDistVer2::IsInside(int face, const Krx3DFPoint& q, const Krx3DFPoint& closest,
                                           bool near) const {
    Krx3DFPoint v[3];
    if (m_model == nullptr || !KrxSTLFaceCorners(*m_model, face, v)) {
        return false;
    }
    Krx3DFVector n;
    if (!KrxSTLUnitFaceNormal(*m_model, face, n)) {
        return false;
    }
    const Krx3DFPoint p = q - n * n.Dot(q - v[0]);
    float parameters[3];
    float distances[3];
    Krx3DFPoint candidates[3];
    if (!KrxSTLEdgeAnalysis(v, p, parameters, distances, candidates)) {
        return false;
    }
    return !near || static_cast<double>((p - closest).Length()) < 0.001;
}

void KrxSTLModelOperatorDistVer2::SearchNode(const KrxSTLFaceTreeNode* node, const Krx3DFPoint& q, bool& found,
                                             float& best, Krx3DFPoint& closest, int& face) const {
    // The node's own faces come before its children, since inner nodes are searched for faces too;
    // a small best from here prunes the children.
    ScanNode(node, q, found, best, closest, face);
    if (!node->children) {
        return;
    }
    // The children by box distance, nearest first (stable for equal ones).
    KrxSTLNodeDistance order[8];
    int count = 0;
    for (const auto& child : *node->children) {
        if (!child) {
            continue;
        }
        const KrxSTLNodeDistance entry{child.get(), child->box.SquaredDistanceTo(q)};
        int at = count;
        while (at > 0 && order[at - 1].distance > entry.distance) {
            order[at] = order[at - 1];
            --at;
        }
        order[at] = entry;
        ++count;
    }
    for (int i = 0; i < count; ++i) {
        if ((found && !(order[i].distance < best)) || order[i].distance > m_bound) {
            // The children are sorted, so once one is too far the rest are as well. best is read
            // anew on each turn and may have shrunk in the sibling searched before.
            break;
        }
        SearchNode(order[i].node, q, found, best, closest, face);
    }
}

double KrxSTLModelOperatorDistVer2::Distance(Krx3DPoint& foot, bool& inside, const Krx3DPoint& point) {
    if (m_model == nullptr || m_faceTree == nullptr || m_faceTree->GetRoot() == nullptr) {
        return -1.0;
    }
    const Krx3DFPoint q(static_cast<float>(point[0]), static_cast<float>(point[1]), static_cast<float>(point[2]));
    // The bound: the nearest face of the leaf reached by following the
    // nearest child from the root. The search below then visits what the
    // best-first search visits, less what lies beyond the bound.
    m_bound = std::numeric_limits<float>::infinity();
    const KrxSTLFaceTreeNode* node = m_faceTree->GetRoot();
    while (node->children) {
        const KrxSTLFaceTreeNode* next = nullptr;
        float nearest = 0.0f;
        for (const auto& child : *node->children) {
            if (child) {
                const float d = child->box.SquaredDistanceTo(q);
                if (next == nullptr || d < nearest) {
                    next = child.get();
                    nearest = d;
                }
            }
        }
        node = next;
    }
    {
        bool seeded = false;
        float seed = 0.0f;
        Krx3DFPoint c;
        int f = -1;
        // Only the distance of this scan is kept. The search below starts without a found face, so
        // among equally near faces its own visiting order decides which one answers. If the leaf
        // yields nothing, the bound stays infinite.
        ScanNode(node, q, seeded, seed, c, f);
        if (seeded) {
            m_bound = seed;
        }
    }
    bool found = false;
    float best = 0.0f;
    Krx3DFPoint c;
    int face = -1;
    SearchNode(m_faceTree->GetRoot(), q, found, best, c, face);
    if (!found) {
        return -1.0;
    }
    inside = IsInside(face, q, c, true);
    foot = Krx3DPoint(c[0], c[1], c[2]);
    // The search works on squared distances; this is the one place where the root is taken.
    return std::sqrt(best);
}

// ---------------------------------------------------------------- operator

KrxSTLModelOperatorDist::KrxSTLModelOperatorDist()
    : m_version(HevKrRefPtr<KrxSTLModelOperatorDistVerBase>::Adopt(new KrxSTLModelOperatorDistVer2())) {}

// The version is shared, not duplicated. It holds the prepared mesh and per-query state, so two
// operators given the same one would affect each other. Until SetModel is called there is no mesh
// and Distance returns NaN.
KrxSTLModelOperatorDist::KrxSTLModelOperatorDist(const HevKrRefPtr<KrxSTLModelOperatorDistVerBase>& version)
    : m_version(version) {}

KrxSTLModelOperatorDist::KrxSTLModelOperatorDist(KrxSTLModelOperatorDist&& other) noexcept
    : HevKrBaseUnknown(), m_mesh(std::move(other.m_mesh)), m_version(std::move(other.m_version)) {
    // The source is emptied explicitly and answers NaN until it gets both a mesh and a version
    // again. The base is built afresh, not taken from the source.
    other.m_mesh.Reset();
    other.m_version.Reset();
}

KrxSTLModelOperatorDist& KrxSTLModelOperatorDist::operator=(KrxSTLModelOperatorDist&& other) noexcept {
    if (this != &other) {
        m_mesh = std::move(other.m_mesh);
        m_version = std::move(other.m_version);
        other.m_mesh.Reset();
        other.m_version.Reset();
    }
    return *this;
}

KrxSTLModelOperatorDist::~KrxSTLModelOperatorDist() = default;

// The mesh's face tree should be built before this call, since the second generation picks it up
// while preparing. A null mesh is passed on too, so the version lets go of the former one.
void KrxSTLModelOperatorDist::SetModel(KrxSTLModel* mesh) {
    m_mesh = mesh;
    if (m_version) {
        m_version->Prepare(mesh);
    }
}

double KrxSTLModelOperatorDist::Distance(Krx3DPoint& foot, bool& inside, const Krx3DPoint& point) {
    if (!m_mesh || !m_version) {
        // NaN says that the operator has nothing to measure with, while -1 from a version says
        // that its search gave no foot. Both fail a test for d >= 0, which is how callers can tell
        // an answer.
        return std::numeric_limits<double>::quiet_NaN();
    }
    return m_version->Distance(foot, inside, point);
}

double KrxSTLModelOperatorDist::Distance(Krx3DPoint& foot, unsigned char& flag, const Krx3DPoint& point) {
    bool inside = false;
    const double d = Distance(foot, inside, point);
    // flag is written only for a real distance; after NaN or -1 it keeps the caller's value.
    if (d >= 0.0) {
        flag = inside ? 1 : 0;
    }
    return d;
}
