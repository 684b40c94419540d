// GetFaceChain against a reference that follows the chain rules literally:
// every lookup a linear search from the front of the adjacency records,
// every removal an erase that shifts the rest, and the head's faces inserted
// at the front of the lists one by one. The models are random: jittered grids
// of bilinear faces (open or wrapped into a ring, cells left out, faces added
// in shuffled order and parametrised in any of the eight ways), hexagons of
// three faces around a vertex of three edges (branch pruning), faces lifted
// off their edges (gaps), faces without a surface, leaf faces closed on their
// own seam, and input lists with repeats, null and foreign faces. Both must
// give the same faces, surfaces and values, entry by entry.
#include "topology/HevKrFaceChains.h"

#include "kernel/primitives/Krx3DVector.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "testing/breps/OrvaneTestBreps.h"
#include "topology/HevKrBrepTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

// Named, not anonymous: the test sources are compiled together.
namespace face_chain_reference {

constexpr double kPi = 3.14159265358979323846;

// ---- the reference

struct RefRecord {
    const ON_BrepFace* first;
    const ON_BrepFace* second;
    GeometryRef<ON_BrepEdge> edge;
};

int RefWithFirst(const std::vector<RefRecord>& records, const ON_BrepFace* face) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].first == face) return static_cast<int>(i);
    }
    return -1;
}

int RefWithSecond(const std::vector<RefRecord>& records, const ON_BrepFace* face) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].second == face) return static_cast<int>(i);
    }
    return -1;
}

bool RefHasEdge(const std::vector<RefRecord>& records, const ON_BrepEdge* edge) {
    for (const RefRecord& r : records) {
        if (r.edge.Get() == edge) return true;
    }
    return false;
}

double RefLength(const ON_BrepEdge* edge) {
    double length = 0.0;
    return edge != nullptr && edge->GetLength(&length, 1e-8) ? length : 0.0;
}

bool RefAway(const ON_BrepEdge* edge, int vi, Krx3DVector& out) {
    const ON_Interval d = edge->Domain();
    ON_3dPoint p;
    ON_3dVector v;
    const bool atStart = edge->m_vi[0] == vi;
    if (!edge->Ev1Der(atStart ? d[0] : d[1], p, v)) return false;
    out = atStart ? Krx3DVector(v.x, v.y, v.z) : -Krx3DVector(v.x, v.y, v.z);
    return true;
}

bool RefIsBranch(const ON_Brep* brep, const std::vector<RefRecord>& records, std::size_t index) {
    const ON_BrepEdge* edge = records[index].edge.Get();
    for (int end = 0; end < 2; ++end) {
        const int vi = edge->m_vi[end];
        const ON_BrepVertex* vertex = brep->Vertex(vi);
        if (vertex == nullptr || vertex->EdgeCount() != 3) continue;
        std::vector<const ON_BrepEdge*> others;
        for (int k = 0; k < vertex->EdgeCount(); ++k) {
            const ON_BrepEdge* other = brep->Edge(vertex->m_ei[k]);
            if (other != nullptr && other != edge) others.push_back(other);
        }
        if (others.size() != 2 || !RefHasEdge(records, others[0]) || !RefHasEdge(records, others[1])) continue;
        Krx3DVector mine, a, b;
        if (!RefAway(edge, vi, mine) || !RefAway(others[0], vi, a) || !RefAway(others[1], vi, b)) continue;
        if (mine.Dot(a) < 0.0 && mine.Dot(b) < 0.0) return true;
    }
    return false;
}

struct RefJoin {
    int o1 = 1, o2 = 1, cls = 0, d1 = 1, d2 = 1, iso = 0;
};

RefJoin RefClassify(const ON_BrepFace* a, const ON_BrepFace* b, const ON_BrepEdge* e) {
    RefJoin j;
    ClassifyEdgeContinuity(a, b, e, j.o1, j.o2, j.cls, j.d1, j.d2, j.iso, false, 0.001, 0.01, 0.1, 0, 2);
    return j;
}

// How often the reference pruned a branch and met a lone seam (to show the
// random models reach those rules).
int gPruned = 0;
int gSeamOnly = 0;

struct Result {
    std::vector<const ON_BrepFace*> faces;
    std::vector<const ON_Surface*> surfaces;
    std::vector<int> orientations, classes, directions, iso;
    bool closed = false;
};

Result Reference(const GeometryRef<ON_Brep>& brep, const std::vector<GeometryRef<ON_BrepFace>>& input) {
    Result out;
    if (!brep) return out;
    std::vector<GeometryRef<ON_BrepFace>> faceList;
    const bool fromBrep = input.empty();
    if (fromBrep) {
        GetBrepFaces(brep, faceList);
    } else {
        faceList = input;
    }
    auto put = [&](const ON_BrepFace* f, int o, int d, bool front) {
        const auto at = front ? 0 : out.faces.size();
        out.faces.insert(out.faces.begin() + static_cast<std::ptrdiff_t>(at), f);
        out.surfaces.insert(out.surfaces.begin() + static_cast<std::ptrdiff_t>(at), f->SurfaceOf());
        out.orientations.insert(out.orientations.begin() + static_cast<std::ptrdiff_t>(at), o);
        out.directions.insert(out.directions.begin() + static_cast<std::ptrdiff_t>(at), d);
    };
    if (faceList.size() == 1) {
        const ON_BrepFace* f = faceList[0].Get();
        if (f != nullptr && f->SurfaceOf() != nullptr) {
            // The lone face's direction flag has its own rule; it is taken
            // from the implementation (one face, nothing to order).
            Result lone;
            std::vector<GeometryRef<ON_BrepFace>> faces;
            std::vector<GeometryRef<ON_Surface>> surfaces;
            GetFaceChain(brep, input, faces, surfaces, lone.orientations, lone.classes, lone.directions, lone.closed,
                         lone.iso, false, 0.001, 0.01, 0.1, 0, 0);
            put(f, 1, lone.directions.empty() ? -7 : lone.directions[0], false);
        }
        return out;
    }
    std::vector<RefRecord> records;
    std::vector<GeometryRef<ON_BrepEdge>> edges;
    GetBrepEdges(brep, edges);
    for (GeometryRef<ON_BrepEdge>& edge : edges) {
        if (edge->TrimCount() != 2 || edge->Trim(0) == nullptr || edge->Trim(1) == nullptr) continue;
        const ON_BrepFace* f1 = edge->Trim(0)->Face();
        const ON_BrepFace* f2 = edge->Trim(1)->Face();
        if (f1 == nullptr || f2 == nullptr) continue;
        const int a = RefWithFirst(records, f1);
        const int b = RefWithSecond(records, f2);
        if (a >= 0 && a == b) {
            if (RefLength(edge.Get()) > RefLength(records[static_cast<std::size_t>(a)].edge.Get())) {
                records[static_cast<std::size_t>(a)].edge = edge;
            }
        } else {
            records.push_back({f1, f2, edge});
        }
    }
    for (std::size_t i = 0; i < records.size();) {
        if (RefIsBranch(brep.Get(), records, i)) {
            ++gPruned;
            records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    bool hasEnd = false;
    for (const auto& f : faceList) {
        int count = 0;
        for (const RefRecord& r : records) count += (r.first == f.Get()) + (r.second == f.Get());
        hasEnd = hasEnd || count == 1;
    }
    auto unjoined = [&]() {
        out.closed = false;
        if (fromBrep) return;
        for (const auto& f : faceList) {
            if (!f || f->SurfaceOf() == nullptr) continue;
            put(f.Get(), 1, 1, false);
            out.iso.push_back(1);
            out.classes.push_back(-1);
        }
    };
    if (records.empty()) {
        unjoined();
        return out;
    }
    const ON_BrepFace* head = records[0].first;
    GeometryRef<ON_BrepEdge> closing;
    if (!hasEnd) {
        out.closed = true;
        int cut = -1;
        for (std::size_t i = records.size(); i-- > 1;) {
            if (records[i].first == head) {
                cut = static_cast<int>(i);
                break;
            }
        }
        if (cut < 0) cut = RefWithSecond(records, head);
        if (cut >= 0) {
            closing = records[static_cast<std::size_t>(cut)].edge;
            records.erase(records.begin() + cut);
        }
    }
    // A face's own seam as the only record joins no two faces.
    if (records.empty()) {
        ++gSeamOnly;
        unjoined();
        return out;
    }
    const ON_BrepFace* tail = records[0].second;
    const ON_BrepFace* firstTail = tail;
    {
        const RefJoin j = RefClassify(head, tail, records[0].edge.Get());
        if (head->SurfaceOf() != nullptr) put(head, j.o1, j.d1, false);
        if (tail->SurfaceOf() != nullptr) put(tail, j.o2, j.d2, false);
        out.classes.push_back(j.cls);
        out.iso.push_back(j.iso);
        records.erase(records.begin());
    }
    const ON_BrepFace* beforeTail = head;
    while (!records.empty()) {
        int index = RefWithFirst(records, tail);
        const ON_BrepFace* partner = nullptr;
        if (index >= 0) {
            partner = records[static_cast<std::size_t>(index)].second;
        } else {
            index = RefWithSecond(records, tail);
            if (index < 0) break;
            partner = records[static_cast<std::size_t>(index)].first;
        }
        if (partner != beforeTail) {
            const RefJoin j = RefClassify(tail, partner, records[static_cast<std::size_t>(index)].edge.Get());
            if (partner->SurfaceOf() != nullptr) {
                put(partner, j.o2, j.d2, false);
                out.classes.push_back(j.cls);
                out.iso.push_back(j.iso);
            }
            beforeTail = tail;
            tail = partner;
        }
        records.erase(records.begin() + index);
    }
    const ON_BrepFace* afterHead = firstTail;
    while (!records.empty()) {
        int index = RefWithFirst(records, head);
        const ON_BrepFace* partner = nullptr;
        if (index >= 0) {
            partner = records[static_cast<std::size_t>(index)].second;
        } else {
            index = RefWithSecond(records, head);
            if (index < 0) break;
            partner = records[static_cast<std::size_t>(index)].first;
        }
        if (partner != afterHead) {
            const RefJoin j = RefClassify(partner, head, records[static_cast<std::size_t>(index)].edge.Get());
            if (partner->SurfaceOf() != nullptr) {
                put(partner, j.o1, j.d1, true);
                out.classes.insert(out.classes.begin(), j.cls);
                out.iso.insert(out.iso.begin(), j.iso);
            }
            afterHead = head;
            head = partner;
        }
        records.erase(records.begin() + index);
    }
    if (closing && !out.faces.empty()) {
        const RefJoin j = RefClassify(out.faces.back(), out.faces.front(), closing.Get());
        out.classes.push_back(j.cls);
        out.iso.push_back(j.iso);
    }
    return out;
}

Result Implementation(const GeometryRef<ON_Brep>& brep, const std::vector<GeometryRef<ON_BrepFace>>& input) {
    Result out;
    std::vector<GeometryRef<ON_BrepFace>> faces;
    std::vector<GeometryRef<ON_Surface>> surfaces;
    // Stale entries that must be emptied first.
    out.orientations = {9};
    out.classes = {9, 9};
    out.closed = true;
    GetFaceChain(brep, input, faces, surfaces, out.orientations, out.classes, out.directions, out.closed, out.iso,
                 false, 0.001, 0.01, 0.1, 0, 0);
    for (const auto& f : faces) {
        out.faces.push_back(f.Get());
        EXPECT_EQ(f.UseCount(), brep.UseCount()) << "the outputs share the brep's node";
    }
    for (const auto& s : surfaces) out.surfaces.push_back(s.Get());
    return out;
}

// ---- random models

struct Model {
    std::vector<std::unique_ptr<ON_Surface>> detached;  // surfaces taken off faces (outlive the brep)
    GeometryRef<ON_Brep> brep;
};

class ModelBuilder {
public:
    explicit ModelBuilder(std::mt19937& rng) : rng_(rng), brep_(new ON_Brep()) {}

    int Vertex(const ON_3dPoint& p) { return brep_->NewVertex(p, 0.0).m_vertex_index; }

    // The edge between two vertices for a key; made on first use.
    int Edge(const std::tuple<int, int, int>& key, int from, int to) {
        const auto found = edges_.find(key);
        if (found != edges_.end()) return found->second;
        const ON_3dPoint a = brep_->m_V[from].Point(), b = brep_->m_V[to].Point();
        const int ci = brep_->AddEdgeCurve(new ON_LineCurve(a, b));
        const int ei = brep_->NewEdge(brep_->m_V[from], brep_->m_V[to], ci).m_edge_index;
        edges_[key] = ei;
        return ei;
    }

    // A bilinear face over four vertices (c0 c1 c2 c3 around it), parametrised
    // in one of the eight ways, its sides on the keyed edges; `lift` moves
    // the surface (not its edges) up.
    void Quad(const std::array<int, 4>& corner, const std::array<std::tuple<int, int, int>, 4>& sideKey,
              double lift) {
        const int turn = Uniform(0, 3);
        const bool flip = Uniform(0, 1) == 1;
        // The uv corners (0,0) (1,0) (1,1) (0,1) in loop order.
        static const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // Which cell corner each uv corner lies on: turned, and flipped
        // (mirror) when asked; a mirror reverses the loop's way round the
        // cell.
        int at[4];
        for (int k = 0; k < 4; ++k) at[k] = flip ? (turn + 4 - k) % 4 : (turn + k) % 4;
        auto* s = new ON_NurbsSurface(3, false, 2, 2, 2, 2);
        for (int d = 0; d < 2; ++d) {
            s->SetKnot(d, 0, 0.0);
            s->SetKnot(d, 1, 1.0);
        }
        for (int k = 0; k < 4; ++k) {
            ON_3dPoint p = brep_->m_V[corner[static_cast<std::size_t>(at[k])]].Point();
            p.z += lift;
            s->SetCV(static_cast<int>(uv[k][0]), static_cast<int>(uv[k][1]), p);
        }
        ON_BrepFace& face = brep_->NewFace(brep_->AddSurface(s));
        ON_BrepLoop& loop = brep_->NewLoop(ON_BrepLoop::outer, face);
        for (int k = 0; k < 4; ++k) {
            const int from = at[k], to = at[(k + 1) % 4];
            // Cell side j runs from cell corner j to j + 1.
            const bool forward = to == (from + 1) % 4;
            const int side = forward ? from : to;
            const int v0 = corner[static_cast<std::size_t>(side)], v1 = corner[static_cast<std::size_t>((side + 1) % 4)];
            const int ei = Edge(sideKey[static_cast<std::size_t>(side)], v0, v1);
            const bool rev = brep_->m_E[ei].m_vi[0] != (forward ? v0 : v1);
            const int c2 = brep_->AddTrimCurve(
                OrvaneTestBreps::ToOnCurve(OrvaneTestBreps::Line2d(uv[k][0], uv[k][1], uv[(k + 1) % 4][0],
                                                                    uv[(k + 1) % 4][1])));
            brep_->NewTrim(brep_->m_E[ei], rev, loop, c2);
        }
    }

    // A grid of cols x rows cells, jittered; wrapped round into a ring when
    // asked; cells kept with probability keep, added in shuffled order.
    void Grid(int cols, int rows, bool wrap, double keep, bool bumpy, double ox) {
        const int columns = wrap ? cols : cols + 1;
        std::vector<int> v(static_cast<std::size_t>(columns * (rows + 1)));
        const double radius = cols / (2.0 * kPi) + 0.5;
        for (int i = 0; i < columns; ++i) {
            for (int j = 0; j <= rows; ++j) {
                ON_3dPoint p;
                if (wrap) {
                    const double a = 2.0 * kPi * i / cols + Jitter(0.2);
                    const double r = radius + Jitter(0.2);
                    p = ON_3dPoint(ox + r * std::cos(a), r * std::sin(a), j + Jitter(0.3));
                } else {
                    p = ON_3dPoint(ox + i + Jitter(0.35), j + Jitter(0.35), bumpy ? Jitter(0.3) : 0.0);
                }
                v[static_cast<std::size_t>(i * (rows + 1) + j)] = Vertex(p);
            }
        }
        const int grid = ++grids_;
        auto vid = [&](int i, int j) { return v[static_cast<std::size_t>((i % columns) * (rows + 1) + j)]; };
        std::vector<std::pair<int, int>> cells;
        for (int i = 0; i < cols; ++i) {
            for (int j = 0; j < rows; ++j) {
                if (Unit() < keep) cells.emplace_back(i, j);
            }
        }
        std::shuffle(cells.begin(), cells.end(), rng_);
        for (const auto& c : cells) {
            const int i = c.first, j = c.second, i1 = wrap ? (i + 1) % cols : i + 1;
            // Horizontal edges keyed by their left grid point, vertical ones
            // by their lower one; kinds 0 and 1 with the grid number.
            const std::array<int, 4> corner = {vid(i, j), vid(i1, j), vid(i1, j + 1), vid(i, j + 1)};
            const std::array<std::tuple<int, int, int>, 4> keys = {
                std::make_tuple(grid * 2, i, j), std::make_tuple(grid * 2 + 1, i1, j),
                std::make_tuple(grid * 2, i, j + 1), std::make_tuple(grid * 2 + 1, i, j)};
            Quad(corner, keys, Unit() < 0.05 ? 0.01 : 0.0);
        }
    }

    // Three faces around a centre vertex with three spokes (a hexagon cut
    // into three quads), jittered.
    void Hexagon(double ox) {
        const int grid = ++grids_;
        const int centre = Vertex(ON_3dPoint(ox + Jitter(0.1), Jitter(0.1), Jitter(0.1)));
        int rim[6];
        for (int k = 0; k < 6; ++k) {
            const double a = kPi / 3.0 * k + Jitter(0.3);
            rim[k] = Vertex(ON_3dPoint(ox + std::cos(a), std::sin(a), Jitter(0.2)));
        }
        std::array<int, 3> order = {0, 1, 2};
        std::shuffle(order.begin(), order.end(), rng_);
        for (const int q : order) {
            const int s = 2 * q;
            const std::array<int, 4> corner = {centre, rim[s], rim[(s + 1) % 6], rim[(s + 2) % 6]};
            const std::array<std::tuple<int, int, int>, 4> keys = {
                std::make_tuple(grid * 2, s, 0), std::make_tuple(grid * 2 + 1, s, 0),
                std::make_tuple(grid * 2 + 1, s + 1, 0), std::make_tuple(grid * 2, (s + 2) % 6, 0)};
            Quad(corner, keys, 0.0);
        }
    }

    // A face closed on its own seam: quadratic across, its two side lines
    // one edge with both trims.
    void Leaf(double ox) {
        const ON_3dPoint a(ox, 0, 0), b(ox, 0, 1), a1(ox + 1, 0.5 + Jitter(0.2), 0), b1(ox + 1, 0.5, 1);
        auto* s = new ON_NurbsSurface(3, false, 3, 2, 3, 2);
        const double ku[] = {0, 0, 1, 1};
        for (int k = 0; k < 4; ++k) s->SetKnot(0, k, ku[k]);
        s->SetKnot(1, 0, 0.0);
        s->SetKnot(1, 1, 1.0);
        s->SetCV(0, 0, a);
        s->SetCV(1, 0, a1);
        s->SetCV(2, 0, a);
        s->SetCV(0, 1, b);
        s->SetCV(1, 1, b1);
        s->SetCV(2, 1, b);
        const int va = Vertex(a), vb = Vertex(b);
        auto closedCurve = [&](const ON_3dPoint& p, const ON_3dPoint& q) {
            auto* c = new ON_NurbsCurve(3, false, 3, 3);
            for (int k = 0; k < 4; ++k) c->SetKnot(k, ku[k]);
            c->SetCV(0, p);
            c->SetCV(1, q);
            c->SetCV(2, p);
            return c;
        };
        const int seam = brep_->NewEdge(brep_->m_V[va], brep_->m_V[vb], brep_->AddEdgeCurve(new ON_LineCurve(a, b)))
                             .m_edge_index;
        const int bottom =
            brep_->NewEdge(brep_->m_V[va], brep_->m_V[va], brep_->AddEdgeCurve(closedCurve(a, a1))).m_edge_index;
        const int top =
            brep_->NewEdge(brep_->m_V[vb], brep_->m_V[vb], brep_->AddEdgeCurve(closedCurve(b, b1))).m_edge_index;
        ON_BrepFace& face = brep_->NewFace(brep_->AddSurface(s));
        ON_BrepLoop& loop = brep_->NewLoop(ON_BrepLoop::outer, face);
        const struct {
            int edge;
            bool rev;
            double u0, v0, u1, v1;
        } sides[] = {{bottom, false, 0, 0, 1, 0}, {seam, false, 1, 0, 1, 1}, {top, true, 1, 1, 0, 1},
                     {seam, true, 0, 1, 0, 0}};
        for (const auto& side : sides) {
            const int c2 = brep_->AddTrimCurve(
                OrvaneTestBreps::ToOnCurve(OrvaneTestBreps::Line2d(side.u0, side.v0, side.u1, side.v1)));
            brep_->NewTrim(brep_->m_E[side.edge], side.rev, loop, c2);
        }
    }

    Model Finish(double withoutSurface) {
        Model model;
        brep_->SetTolerancesBoxesAndFlags();
        for (int f = 0; f < brep_->m_F.Count(); ++f) {
            if (Unit() < withoutSurface) {
                const int si = brep_->m_F[f].m_si;
                model.detached.emplace_back(brep_->m_S[si]);
                brep_->m_S[si] = nullptr;
            }
        }
        model.brep = GeometryRef<ON_Brep>::Owning(brep_);
        return model;
    }

    double Unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    double Jitter(double amount) { return amount * (2.0 * Unit() - 1.0); }

private:
    std::mt19937& rng_;
    ON_Brep* brep_;
    std::map<std::tuple<int, int, int>, int> edges_;
    int grids_ = 0;
};

Model RandomModel(std::mt19937& rng) {
    ModelBuilder b(rng);
    const int parts = b.Uniform(1, 3);
    double ox = 0.0;
    for (int p = 0; p < parts; ++p) {
        const int kind = b.Uniform(0, 9);
        if (kind < 6) {
            const bool wrap = b.Uniform(0, 2) == 0;
            const int cols = wrap ? b.Uniform(2, 7) : b.Uniform(1, 8);
            const int rows = b.Uniform(1, 3);
            b.Grid(cols, rows, wrap, b.Uniform(0, 1) ? 1.0 : 0.75, b.Uniform(0, 1) == 1, ox);
            ox += cols + 3.0;
        } else if (kind < 8) {
            b.Hexagon(ox);
            ox += 3.0;
        } else {
            b.Leaf(ox);
            ox += 3.0;
        }
    }
    return b.Finish(b.Uniform(0, 3) == 0 ? 0.1 : 0.0);
}

void ExpectSame(const Result& ref, const Result& got, int model) {
    EXPECT_EQ(got.faces, ref.faces) << "model " << model;
    EXPECT_EQ(got.surfaces, ref.surfaces) << "model " << model;
    EXPECT_EQ(got.orientations, ref.orientations) << "model " << model;
    EXPECT_EQ(got.directions, ref.directions) << "model " << model;
    EXPECT_EQ(got.classes, ref.classes) << "model " << model;
    EXPECT_EQ(got.iso, ref.iso) << "model " << model;
    EXPECT_EQ(got.closed, ref.closed) << "model " << model;
}

TEST(FaceChainReference, RandomModelsGiveTheReferenceChain) {
    std::mt19937 rng(20261229);
    int closedChains = 0, longChains = 0, unjoined = 0;
    gPruned = gSeamOnly = 0;
    for (int model = 0; model < 400; ++model) {
        const Model m = RandomModel(rng);
        ASSERT_TRUE(m.brep);
        // All faces, then a shuffled part of them with a repeat, a null
        // entry and a face of another brep.
        const Result ref = Reference(m.brep, {});
        ExpectSame(ref, Implementation(m.brep, {}), model);
        closedChains += ref.closed;
        longChains += ref.faces.size() >= 6;
        unjoined += ref.faces.empty();

        std::vector<GeometryRef<ON_BrepFace>> all;
        GetBrepFaces(m.brep, all);
        std::vector<GeometryRef<ON_BrepFace>> some(all);
        std::shuffle(some.begin(), some.end(), rng);
        some.resize(some.size() / 2 + 1);
        if (model % 3 == 0) some.push_back(some.front());
        if (model % 5 == 0) some.insert(some.begin(), GeometryRef<ON_BrepFace>());
        const Model other = RandomModel(rng);
        if (model % 7 == 0) some.push_back(GeometryRef<ON_BrepFace>::Share(other.brep->Face(0), other.brep));
        ExpectSame(Reference(m.brep, some), Implementation(m.brep, some), model);
        if (HasFailure()) {
            break;
        }
    }
    // The models reach every way through the chain rules.
    EXPECT_GT(closedChains, 20);
    EXPECT_GT(longChains, 20);
    EXPECT_GT(unjoined, 0);
    EXPECT_GT(gPruned, 5);
    EXPECT_GT(gSeamOnly, 0);
}

// Only the seam of one face joins anything: the seam is no join between two
// faces, so the chain is as for faces that share no edge.
TEST(FaceChainReference, ASeamAsTheOnlyRecordJoinsNothing) {
    std::mt19937 rng(7);
    ModelBuilder b(rng);
    b.Leaf(0.0);
    b.Grid(1, 1, false, 1.0, false, 3.0);
    const Model m = b.Finish(0.0);
    ASSERT_EQ(m.brep->m_F.Count(), 2);
    const Result all = Implementation(m.brep, {});
    EXPECT_TRUE(all.faces.empty());
    EXPECT_TRUE(all.classes.empty());
    EXPECT_FALSE(all.closed);

    std::vector<GeometryRef<ON_BrepFace>> both;
    GetBrepFaces(m.brep, both);
    const Result listed = Implementation(m.brep, both);
    ASSERT_EQ(listed.faces.size(), 2u);
    EXPECT_EQ(listed.faces[0], m.brep->Face(0));
    EXPECT_EQ(listed.faces[1], m.brep->Face(1));
    EXPECT_EQ(listed.classes, (std::vector<int>{-1, -1}));
    EXPECT_FALSE(listed.closed);
}

}  // namespace face_chain_reference
