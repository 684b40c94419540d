// Stands in for the host SDK: ON_Brep::IsValid, the structural and geometric checks.
#include "platform/host/brep/opennurbs_brep.h"

#include "platform/host/brep/zh_brep_util.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace {

// Collects the first problem into the log (each reported problem ends the check).
class Checker {
public:
    explicit Checker(ON_TextLog* log) : m_log(log) {}
    bool Fail(const char* format, int a = 0, int b = 0)
    {
        if (m_log) {
            m_log->Print("ON_Brep is not valid: ");
            m_log->Print(format, a, b);
            m_log->Print("\n");
        }
        return false;
    }

private:
    ON_TextLog* m_log;
};

bool Contains(const ON_SimpleArray<int>& a, int x)
{
    for (int k = 0; k < a.Count(); ++k)
        if (a[k] == x) return true;
    return false;
}

// Distance allowed between two points that should coincide, from the tolerances
// involved (unset ones count as 0) and a floor for round-off at the model's size.
double Allowed(double a, double b, double scale)
{
    const double ta = a >= 0.0 && std::isfinite(a) ? a : 0.0;
    const double tb = b >= 0.0 && std::isfinite(b) ? b : 0.0;
    return ta + tb + 1e-6 * (1.0 + scale);
}


// What a brep keeps of the image of its content: the image's length and two
// independent 64-bit digests of its words. A copy of the whole image would double
// the memory of every valid brep a model holds (each one read from a file is
// checked); a change that leaves both digests and the length as they were is a
// chance of about one in 2^128. The words are folded in as they come: the image
// itself is never laid out (a model's worth of control points written to memory
// and read back on every check).
class ImageDigest {
public:
    void Int(long long v) { Word(static_cast<std::uint64_t>(v)); }
    void Real(double x)
    {
        std::uint64_t u;
        std::memcpy(&u, &x, sizeof u);
        Word(u);
    }
    void Reals(const std::vector<double>& v)
    {
        Int(static_cast<long long>(v.size()));
        for (const double x : v) Real(x);
    }
    template <class Array>
    void Ints(const Array& a)
    {
        Int(a.Count());
        for (int i = 0; i < a.Count(); ++i) Int(a[i]);
    }
    void Restart() { m_n = 0, m_a = 0x6a09e667f3bcc908ull, m_b = 0xbb67ae8584caa73bull; }
    std::vector<std::uint64_t> Digest() const { return {m_n, m_a, m_b}; }

private:
    void Word(std::uint64_t x)
    {
        ++m_n;
        m_a = (m_a ^ x) * 0x100000001b3ull;
        m_a ^= m_a >> 29;
        std::uint64_t z = x + m_b + 0x9e3779b97f4a7c15ull;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        m_b = (m_b << 7 | m_b >> 57) ^ (z ^ (z >> 31));
    }
    std::uint64_t m_n = 0, m_a = 0x6a09e667f3bcc908ull, m_b = 0xbb67ae8584caa73bull;
};

// Everything the full check reads of a brep, in words, bit for bit: indices, types,
// flags, tolerances, points, the proxies' domains and directions, whether each
// component belongs to this brep and views the curve or surface its index names,
// and every curve and surface as its NURBS data. Tags and lengths keep different
// contents apart. False where a curve or surface is of another kind (its validity
// is its own code's): such a brep is checked in full every time.
class ContentImage : private ImageDigest {
public:
    explicit ContentImage(const ON_Brep& brep) : m_brep(brep) {}
    using ImageDigest::Digest;

    bool Make()
    {
        Restart();
        const ON_Brep& b = m_brep;
        Int(b.m_S.Count());
        for (int i = 0; i < b.m_S.Count(); ++i)
            if (!Surface(b.m_S[i])) return false;
        Int(b.m_C3.Count());
        for (int i = 0; i < b.m_C3.Count(); ++i)
            if (!Curve(b.m_C3[i])) return false;
        Int(b.m_C2.Count());
        for (int i = 0; i < b.m_C2.Count(); ++i)
            if (!Curve(b.m_C2[i])) return false;
        Int(b.m_F.Count());
        for (int i = 0; i < b.m_F.Count(); ++i) {
            const ON_BrepFace& f = b.m_F[i];
            Int(f.m_face_index);
            Int(f.m_brep == &b ? 1 : 0);
            Int(f.m_si);
            Int(f.m_bRev ? 1 : 0);
            Int(f.ProxySurface() == b.m_S[f.m_si] ? 1 : 0);
            Ints(f.m_li);
        }
        Int(b.m_L.Count());
        for (int i = 0; i < b.m_L.Count(); ++i) {
            const ON_BrepLoop& l = b.m_L[i];
            Int(l.m_loop_index);
            Int(l.m_brep == &b ? 1 : 0);
            Int(l.m_fi);
            Int(static_cast<int>(l.m_type));
            Ints(l.m_ti);
        }
        Int(b.m_T.Count());
        for (int i = 0; i < b.m_T.Count(); ++i) {
            const ON_BrepTrim& t = b.m_T[i];
            Int(t.m_trim_index);
            Int(t.m_brep == &b ? 1 : 0);
            Int(t.m_c2i);
            Int(t.m_ei);
            Int(t.m_vi[0]);
            Int(t.m_vi[1]);
            Int(t.m_li);
            Int(t.m_bRev3d ? 1 : 0);
            Int(static_cast<int>(t.m_type));
            Real(t.m_tolerance[0]);
            Real(t.m_tolerance[1]);
            Int(t.ProxyCurve() == b.m_C2[t.m_c2i] ? 1 : 0);
            Proxy(t);
        }
        Int(b.m_E.Count());
        for (int i = 0; i < b.m_E.Count(); ++i) {
            const ON_BrepEdge& e = b.m_E[i];
            Int(e.m_edge_index);
            Int(e.m_brep == &b ? 1 : 0);
            Int(e.m_c3i);
            Int(e.m_vi[0]);
            Int(e.m_vi[1]);
            Real(e.m_tolerance);
            Int(e.ProxyCurve() == b.m_C3[e.m_c3i] ? 1 : 0);
            Proxy(e);
            Ints(e.m_ti);
        }
        Int(b.m_V.Count());
        for (int i = 0; i < b.m_V.Count(); ++i) {
            const ON_BrepVertex& v = b.m_V[i];
            Int(v.m_vertex_index);
            Int(v.m_brep == &b ? 1 : 0);
            Real(v.point.x);
            Real(v.point.y);
            Real(v.point.z);
            Real(v.m_tolerance);
            Ints(v.m_ei);
        }
        return true;
    }

private:
    bool Curve(const ON_Curve* c)
    {
        if (!c) return Int(0), true;
        if (typeid(*c) != typeid(ON_NurbsCurve)) return false;
        const ON_NurbsCurve& n = static_cast<const ON_NurbsCurve&>(*c);
        Int(1);
        Int(n.m_dim);
        Int(n.m_is_rat ? 1 : 0);
        Int(n.m_order);
        Int(n.m_cv_count);
        Int(n.m_cv_stride);
        Reals(n.m_knot);
        Reals(n.m_cv);
        return true;
    }
    bool Surface(const ON_Surface* s)
    {
        if (!s) return Int(0), true;
        if (typeid(*s) != typeid(ON_NurbsSurface)) return false;
        const ON_NurbsSurface& n = static_cast<const ON_NurbsSurface&>(*s);
        Int(1);
        Int(n.m_dim);
        Int(n.m_is_rat ? 1 : 0);
        for (int d = 0; d < 2; ++d) {
            Int(n.m_order[d]);
            Int(n.m_cv_count[d]);
            Int(n.m_cv_stride[d]);
            Reals(n.m_knot[d]);
        }
        Reals(n.m_cv);
        return true;
    }
    // The view of an edge or a trim: its domain, the part of its curve it views and
    // its direction (the curve itself is in the arrays, and the flag above says the
    // view is of it).
    void Proxy(const ON_CurveProxy& p)
    {
        const ON_Interval d = p.Domain(), pd = p.ProxyCurveDomain();
        Real(d[0]);
        Real(d[1]);
        Real(pd[0]);
        Real(pd[1]);
        Int(p.ProxyCurveIsReversed() ? 1 : 0);
    }

    const ON_Brep& m_brep;
};

// The loops whose geometry has passed the check's two costly loop tests (the trims
// stay inside the surface's domain, the loop runs the way its type says), by the
// image of everything those tests read: the surface's domain, the loop's type, each
// trim's view and its curve's NURBS data, bit for bit. A loop met again unchanged (a
// join's result holds its inputs' loops as they were) is not sampled again; a loop
// changed in anything those tests read is. Bounded: the oldest images go first.
class LoopMemo {
public:
    static LoopMemo& Instance()
    {
        static LoopMemo memo;
        return memo;
    }
    bool Knows(const std::vector<std::uint64_t>& image)
    {
        const std::uint64_t h = Hash(image);
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto range = m_known.equal_range(h);
        for (auto it = range.first; it != range.second; ++it)
            if (*it->second == image) return true;
        return false;
    }
    void Add(const std::vector<std::uint64_t>& image)
    {
        const std::uint64_t h = Hash(image);
        auto kept = std::make_shared<const std::vector<std::uint64_t>>(image);
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto range = m_known.equal_range(h);
        for (auto it = range.first; it != range.second; ++it)
            if (*it->second == image) return;
        m_known.emplace(h, kept);
        m_order.emplace_back(h, kept);
        while (m_order.size() > kCapacity) {
            const auto& [oh, old] = m_order.front();
            const auto r = m_known.equal_range(oh);
            for (auto it = r.first; it != r.second; ++it)
                if (it->second == old) {
                    m_known.erase(it);
                    break;
                }
            m_order.pop_front();
        }
    }

private:
    static constexpr std::size_t kCapacity = 4096;
    static std::uint64_t Hash(const std::vector<std::uint64_t>& w)
    {
        std::uint64_t h = 1469598103934665603ull;
        for (const std::uint64_t x : w) {
            h ^= x + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
            h *= 1099511628211ull;
        }
        return h;
    }
    std::mutex m_mutex;
    std::unordered_multimap<std::uint64_t, std::shared_ptr<const std::vector<std::uint64_t>>> m_known;
    std::deque<std::pair<std::uint64_t, std::shared_ptr<const std::vector<std::uint64_t>>>> m_order;
};

// The image LoopMemo keeps of a loop; false where a trim is missing or its curve is
// not a NURBS curve (such a loop is sampled every time).
bool LoopImage(const ON_Brep& brep, const ON_BrepLoop& l, const ON_Interval& du, const ON_Interval& dv,
               std::vector<std::uint64_t>& w)
{
    w.clear();
    zh::ImageWords words(w);
    const auto real = [&](double x) { words.Real(x); };
    const auto reals = [&](const std::vector<double>& v) { words.Reals(v); };
    real(du[0]);
    real(du[1]);
    real(dv[0]);
    real(dv[1]);
    w.push_back(static_cast<std::uint64_t>(l.m_type));
    w.push_back(static_cast<std::uint64_t>(l.m_ti.Count()));
    for (int k = 0; k < l.m_ti.Count(); ++k) {
        const ON_BrepTrim* t = brep.m_T.At(l.m_ti[k]);
        const ON_Curve* proxy = t ? t->ProxyCurve() : nullptr;
        if (!proxy || typeid(*proxy) != typeid(ON_NurbsCurve)) return false;
        const ON_NurbsCurve& c = static_cast<const ON_NurbsCurve&>(*t->ProxyCurve());
        const ON_Interval d = t->Domain(), pd = t->ProxyCurveDomain();
        real(d[0]);
        real(d[1]);
        real(pd[0]);
        real(pd[1]);
        w.push_back(t->ProxyCurveIsReversed() ? 1 : 0);
        w.push_back(static_cast<std::uint64_t>(c.m_dim));
        w.push_back(c.m_is_rat ? 1 : 0);
        w.push_back(static_cast<std::uint64_t>(c.m_order));
        w.push_back(static_cast<std::uint64_t>(c.m_cv_count));
        w.push_back(static_cast<std::uint64_t>(c.m_cv_stride));
        reals(c.m_knot);
        reals(c.m_cv);
    }
    return true;
}

}  // namespace

// A brep is checked in full once for its content: the plug-in edits the public arrays
// directly, unseen by any counter, so a stamp cannot be trusted. The digest of the image
// of its content is kept instead when the check passes, and a later call whose image
// has the same digest has nothing new to check (a join's inputs, made valid by the join
// before, or a copy of a valid brep). Anything changed is checked in full again.
bool ON_Brep::IsValid(ON_TextLog* text_log) const
{
    ContentImage image(*this);
    const bool imaged = image.Make();
    std::shared_ptr<const std::vector<std::uint64_t>> digest;
    if (imaged) {
        digest = std::make_shared<const std::vector<std::uint64_t>>(image.Digest());
        const std::shared_ptr<const std::vector<std::uint64_t>> known = m_valid_image.Get();
        if (known && *known == *digest) return true;
    }
    if (!IsValidInFull(text_log)) return false;
    if (imaged) m_valid_image.Set(std::move(digest));
    return true;
}

bool ON_Brep::IsValidInFull(ON_TextLog* text_log) const
{
    Checker log(text_log);
    // Curves and surfaces in use.
    for (int i = 0; i < m_S.Count(); ++i) {
        const ON_Surface* s = m_S[i];
        if (!s) continue;
        if (s->Dimension() != 3) return log.Fail("surface %d is not 3-D", i);
        if (!s->IsValid(text_log)) return log.Fail("surface %d is not valid", i);
    }
    for (int i = 0; i < m_C3.Count(); ++i) {
        const ON_Curve* c = m_C3[i];
        if (!c) continue;
        if (c->Dimension() != 3) return log.Fail("3-D curve %d has dimension %d", i, c->Dimension());
        if (!c->IsValid(text_log)) return log.Fail("3-D curve %d is not valid", i);
    }
    for (int i = 0; i < m_C2.Count(); ++i) {
        const ON_Curve* c = m_C2[i];
        if (!c) continue;
        if (c->Dimension() != 2) return log.Fail("2-D curve %d has dimension %d", i, c->Dimension());
        if (!c->IsValid(text_log)) return log.Fail("2-D curve %d is not valid", i);
    }
    ON_BoundingBox bbox;
    GetBoundingBox(bbox);
    const double scale = bbox.IsValid() ? bbox.Diagonal().Length() + std::fabs(bbox.m_min.x) +
                                              std::fabs(bbox.m_min.y) + std::fabs(bbox.m_min.z)
                                        : 1.0;

    // Faces.
    int live_faces = 0;
    for (int fi = 0; fi < m_F.Count(); ++fi) {
        const ON_BrepFace& f = m_F[fi];
        if (f.m_face_index == -1) continue;
        ++live_faces;
        if (f.m_face_index != fi) return log.Fail("face %d has index %d", fi, f.m_face_index);
        if (f.m_brep != this) return log.Fail("face %d belongs to another brep", fi);
        const ON_Surface* s = m_S[f.m_si];
        if (!s) return log.Fail("face %d has no surface (m_si = %d)", fi, f.m_si);
        if (f.ProxySurface() != s) return log.Fail("face %d does not view its surface %d", fi, f.m_si);
        if (f.m_li.Count() < 1) return log.Fail("face %d has no loop", fi);
        for (int k = 0; k < f.m_li.Count(); ++k) {
            const ON_BrepLoop* l = m_L.At(f.m_li[k]);
            if (!l || l->m_loop_index < 0) return log.Fail("face %d names a missing loop %d", fi, f.m_li[k]);
            if (l->m_fi != fi) return log.Fail("loop %d does not point back to face %d", f.m_li[k], fi);
            const bool is_outer = l->m_type == ON_BrepLoop::outer;
            if ((k == 0) != is_outer && (is_outer || l->m_type == ON_BrepLoop::inner))
                return log.Fail("face %d: loop %d is out of place for its type", fi, f.m_li[k]);
            for (int j = 0; j < k; ++j)
                if (f.m_li[j] == f.m_li[k]) return log.Fail("face %d lists loop %d twice", fi, f.m_li[k]);
        }
    }

    // The ends of the trims in (u, v), each evaluated once: the loops' joints and the
    // trims' vertices both read them.
    std::vector<ON_3dPoint> trimEnds(2 * static_cast<std::size_t>(m_T.Count()));
    std::vector<char> trimEndsKnown(static_cast<std::size_t>(m_T.Count()), 0);
    const auto trimEnd = [&](int ti, int end) {
        const std::size_t i = static_cast<std::size_t>(ti);
        if (!trimEndsKnown[i]) {
            trimEnds[2 * i] = m_T[ti].PointAtStart();
            trimEnds[2 * i + 1] = m_T[ti].PointAtEnd();
            trimEndsKnown[i] = 1;
        }
        return trimEnds[2 * i + static_cast<std::size_t>(end)];
    };

    // Loops.
    std::vector<std::uint64_t> loopImage;
    for (int li = 0; li < m_L.Count(); ++li) {
        const ON_BrepLoop& l = m_L[li];
        if (l.m_loop_index == -1) continue;
        if (l.m_loop_index != li) return log.Fail("loop %d has index %d", li, l.m_loop_index);
        if (l.m_brep != this) return log.Fail("loop %d belongs to another brep", li);
        const ON_BrepFace* f = m_F.At(l.m_fi);
        if (!f || f->m_face_index < 0) return log.Fail("loop %d names a missing face %d", li, l.m_fi);
        if (!Contains(f->m_li, li)) return log.Fail("face %d does not list loop %d", l.m_fi, li);
        if (l.m_type == ON_BrepLoop::unknown) return log.Fail("loop %d has no type", li);
        if (l.m_ti.Count() < 1) return log.Fail("loop %d has no trim", li);
        const ON_Surface* s = m_S[f->m_si];
        if (!s) return log.Fail("loop %d is on a face without a surface", li);
        const ON_Interval du = s->Domain(0), dv = s->Domain(1);
        const double tu = 1e-6 * (1.0 + std::fabs(du[0]) + std::fabs(du[1]));
        const double tv = 1e-6 * (1.0 + std::fabs(dv[0]) + std::fabs(dv[1]));
        const bool imaged = LoopImage(*this, l, du, dv, loopImage);
        const bool known = imaged && LoopMemo::Instance().Knows(loopImage);
        for (int k = 0; k < l.m_ti.Count(); ++k) {
            const int ti = l.m_ti[k];
            const ON_BrepTrim* t = m_T.At(ti);
            if (!t || t->m_trim_index < 0) return log.Fail("loop %d names a missing trim %d", li, ti);
            if (t->m_li != li) return log.Fail("trim %d does not point back to loop %d", ti, li);
            const ON_BrepTrim* next = m_T.At(l.m_ti[(k + 1) % l.m_ti.Count()]);
            if (!next || next->m_trim_index < 0 || !t->ProxyCurve() || !next->ProxyCurve())
                return log.Fail("loop %d has a trim without a curve", li);
            // The loop is closed in (u, v) and its trims share vertices at the joints.
            const ON_3dPoint a = trimEnd(ti, 1), b = trimEnd(l.m_ti[(k + 1) % l.m_ti.Count()], 0);
            const double gap_tol = std::max(t->m_tolerance[0] >= 0.0 ? t->m_tolerance[0] : 0.0,
                                            t->m_tolerance[1] >= 0.0 ? t->m_tolerance[1] : 0.0) +
                                   std::max(tu, tv);
            if (!(std::fabs(a.x - b.x) <= gap_tol + tu && std::fabs(a.y - b.y) <= gap_tol + tv))
                return log.Fail("loop %d is open in (u, v) after trim %d", li, ti);
            if (t->m_vi[1] != next->m_vi[0])
                return log.Fail("trims %d and %d of a loop do not share a vertex", ti, next->m_trim_index);
            // Trims stay inside the surface's domain (checked on the curve itself: a box
            // from control points may reach outside while the curve does not).
            if (known) continue;
            for (double x : zh::CurveSampleParameters(*t, 8)) {
                const ON_3dPoint p = t->PointAt(x);
                if (!(p.x >= du.Min() - tu && p.x <= du.Max() + tu && p.y >= dv.Min() - tv && p.y <= dv.Max() + tv))
                    return log.Fail("trim %d leaves the surface domain of face %d", ti, l.m_fi);
            }
        }
        if (!known && (l.m_type == ON_BrepLoop::outer || l.m_type == ON_BrepLoop::inner)) {
            const double area = zh::LoopSignedArea(*this, l);
            if (l.m_type == ON_BrepLoop::outer && !(area > 0.0))
                return log.Fail("outer loop %d does not run counter-clockwise", li);
            if (l.m_type == ON_BrepLoop::inner && !(area < 0.0))
                return log.Fail("inner loop %d does not run clockwise", li);
        }
        if (imaged && !known) LoopMemo::Instance().Add(loopImage);
    }

    // Trims.
    for (int ti = 0; ti < m_T.Count(); ++ti) {
        const ON_BrepTrim& t = m_T[ti];
        if (t.m_trim_index == -1) continue;
        if (t.m_trim_index != ti) return log.Fail("trim %d has index %d", ti, t.m_trim_index);
        if (t.m_brep != this) return log.Fail("trim %d belongs to another brep", ti);
        const ON_Curve* c2 = m_C2[t.m_c2i];
        if (!c2) return log.Fail("trim %d has no 2-D curve (m_c2i = %d)", ti, t.m_c2i);
        if (t.ProxyCurve() != c2) return log.Fail("trim %d does not view its 2-D curve %d", ti, t.m_c2i);
        const ON_Interval cd = c2->Domain(), pd = t.ProxyCurveDomain();
        if (!pd.IsIncreasing() || pd.Min() < cd.Min() || pd.Max() > cd.Max() || !t.Domain().IsIncreasing())
            return log.Fail("trim %d views outside its curve's domain", ti);
        const ON_BrepLoop* l = m_L.At(t.m_li);
        if (!l || l->m_loop_index < 0) return log.Fail("trim %d names a missing loop %d", ti, t.m_li);
        if (!Contains(l->m_ti, ti)) return log.Fail("loop %d does not list trim %d", t.m_li, ti);
        const ON_BrepVertex* tv[2] = {m_V.At(t.m_vi[0]), m_V.At(t.m_vi[1])};
        for (int end = 0; end < 2; ++end)
            if (!tv[end] || tv[end]->m_vertex_index < 0)
                return log.Fail("trim %d names a missing vertex %d", ti, t.m_vi[end]);
        const ON_BrepEdge* e = m_E.At(t.m_ei);
        if (t.m_type == ON_BrepTrim::singular) {
            if (t.m_ei != -1) return log.Fail("singular trim %d has an edge", ti);
            if (t.m_vi[0] != t.m_vi[1]) return log.Fail("singular trim %d has two vertices", ti);
        } else if (t.m_type != ON_BrepTrim::ptonsrf) {
            if (!e || e->m_edge_index < 0) return log.Fail("trim %d names a missing edge %d", ti, t.m_ei);
            if (!Contains(e->m_ti, ti)) return log.Fail("edge %d does not list trim %d", t.m_ei, ti);
            const int a = e->m_vi[t.m_bRev3d ? 1 : 0], b = e->m_vi[t.m_bRev3d ? 0 : 1];
            if (t.m_vi[0] != a || t.m_vi[1] != b)
                return log.Fail("trim %d and its edge %d disagree on their vertices", ti, t.m_ei);
        }
        if (t.m_type == ON_BrepTrim::unknown) return log.Fail("trim %d has no type", ti);
        // The trim's ends, carried to 3-D by the surface, lie on its vertices.
        const ON_BrepFace* f = m_F.At(l->m_fi);
        const ON_Surface* s = f ? m_S[f->m_si] : nullptr;
        if (!s) return log.Fail("trim %d is on a face without a surface", ti);
        for (int end = 0; end < 2; ++end) {
            const ON_3dPoint uv = trimEnd(ti, end);
            ON_3dPoint P;
            if (!s->EvPoint(uv.x, uv.y, P)) return log.Fail("trim %d cannot be evaluated on its surface", ti);
            const double allowed =
                Allowed(tv[end]->m_tolerance, e ? e->m_tolerance : 0.0, scale);
            if (!(P.DistanceTo(tv[end]->point) <= allowed))
                return log.Fail("trim %d end %d is off its vertex", ti, end);
        }
    }

    // Edges.
    for (int ei = 0; ei < m_E.Count(); ++ei) {
        const ON_BrepEdge& e = m_E[ei];
        if (e.m_edge_index == -1) continue;
        if (e.m_edge_index != ei) return log.Fail("edge %d has index %d", ei, e.m_edge_index);
        if (e.m_brep != this) return log.Fail("edge %d belongs to another brep", ei);
        const ON_Curve* c3 = m_C3[e.m_c3i];
        if (!c3) return log.Fail("edge %d has no 3-D curve (m_c3i = %d)", ei, e.m_c3i);
        if (e.ProxyCurve() != c3) return log.Fail("edge %d does not view its 3-D curve %d", ei, e.m_c3i);
        const ON_Interval cd = c3->Domain(), pd = e.ProxyCurveDomain();
        if (!pd.IsIncreasing() || pd.Min() < cd.Min() || pd.Max() > cd.Max() || !e.Domain().IsIncreasing())
            return log.Fail("edge %d views outside its curve's domain", ei);
        if (e.m_ti.Count() < 1) return log.Fail("edge %d has no trim", ei);
        for (int k = 0; k < e.m_ti.Count(); ++k) {
            const ON_BrepTrim* t = m_T.At(e.m_ti[k]);
            if (!t || t->m_trim_index < 0) return log.Fail("edge %d names a missing trim %d", ei, e.m_ti[k]);
            if (t->m_ei != ei) return log.Fail("trim %d does not point back to edge %d", e.m_ti[k], ei);
            for (int j = 0; j < k; ++j)
                if (e.m_ti[j] == e.m_ti[k]) return log.Fail("edge %d lists trim %d twice", ei, e.m_ti[k]);
        }
        for (int end = 0; end < 2; ++end) {
            const ON_BrepVertex* v = m_V.At(e.m_vi[end]);
            if (!v || v->m_vertex_index < 0) return log.Fail("edge %d names a missing vertex %d", ei, e.m_vi[end]);
            if (!Contains(v->m_ei, ei)) return log.Fail("vertex %d does not list edge %d", e.m_vi[end], ei);
            const ON_3dPoint P = end == 0 ? e.PointAtStart() : e.PointAtEnd();
            if (!(P.DistanceTo(v->point) <= Allowed(v->m_tolerance, e.m_tolerance, scale)))
                return log.Fail("edge %d end %d is off its vertex", ei, end);
        }
    }

    // Vertices.
    for (int vi = 0; vi < m_V.Count(); ++vi) {
        const ON_BrepVertex& v = m_V[vi];
        if (v.m_vertex_index == -1) continue;
        if (v.m_vertex_index != vi) return log.Fail("vertex %d has index %d", vi, v.m_vertex_index);
        if (v.m_brep != this) return log.Fail("vertex %d belongs to another brep", vi);
        if (!v.point.IsValid()) return log.Fail("vertex %d has no valid point", vi);
        for (int k = 0; k < v.m_ei.Count(); ++k) {
            const ON_BrepEdge* e = m_E.At(v.m_ei[k]);
            if (!e || e->m_edge_index < 0) return log.Fail("vertex %d names a missing edge %d", vi, v.m_ei[k]);
            if (e->m_vi[0] != vi && e->m_vi[1] != vi)
                return log.Fail("edge %d does not end at vertex %d", v.m_ei[k], vi);
        }
    }
    if (live_faces == 0) return log.Fail("the brep has no face");
    return true;
}
