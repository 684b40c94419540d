// Stands in for the host SDK: implementation of opennurbs_polylinecurve.h.
#include "platform/host/geometry/opennurbs_polylinecurve.h"

#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/zh_curve_common.h"
#include "framework/HevKrBlockPool.h"

#include <cmath>
#include <cstddef>
#include <vector>

ON_OBJECT_IMPLEMENT(ON_PolylineCurve, ON_Curve)

namespace {
struct PolylineCurveBlocks;
using PolylineCurvePool = HevKrBlockPool<sizeof(ON_PolylineCurve), PolylineCurveBlocks>;
}  // namespace

// A class derived from this one has its own size: it takes the heap.
void* ON_PolylineCurve::operator new(std::size_t size)
{
    return size == sizeof(ON_PolylineCurve) ? PolylineCurvePool::Allocate() : ::operator new(size);
}

void ON_PolylineCurve::operator delete(void* block, std::size_t size) noexcept
{
    if (size == sizeof(ON_PolylineCurve)) {
        PolylineCurvePool::Free(block);
    } else {
        ::operator delete(block);
    }
}

namespace {

// The storage of the point and parameter arrays of dropped polylines of a
// few points, per thread: a comb of thousands of two-point teeth is made
// and dropped again and again, and its arrays then come from here instead
// of two heap blocks a tooth. At most kSpares arrays of each kind are kept.
constexpr int kSmallPolyline = 8;
constexpr std::size_t kSpares = 8192;

// Whether the thread's spares have been made or are gone. A plain byte with
// no destructor stays readable through the whole of the thread's exit: a
// polyline dropped after the spares were destroyed (by another object of
// thread storage, or of static duration at the program's end) reads it and
// frees its own arrays.
enum : unsigned char { kSparesNotMade = 0, kSparesLive = 1, kSparesGone = 2 };
thread_local unsigned char t_sparesState = kSparesNotMade;

struct SpareArrays {
    std::vector<ON_3dPointArray> points;
    std::vector<ON_SimpleArray<double>> parameters;
    SpareArrays() noexcept { t_sparesState = kSparesLive; }
    ~SpareArrays() { t_sparesState = kSparesGone; }
};

SpareArrays* Spares()
{
    if (t_sparesState == kSparesGone) return nullptr;
    static thread_local SpareArrays spares;
    return &spares;
}

template <class Array>
void TakeSpare(std::vector<Array>& spares, Array& array)
{
    if (!spares.empty()) {
        array.Swap(spares.back());
        spares.pop_back();
        array.Empty();
    }
}

template <class Array>
void LeaveSpare(std::vector<Array>& spares, Array& array)
{
    if (array.Capacity() > 0 && array.Capacity() <= kSmallPolyline && spares.size() < kSpares) {
        array.Empty();
        try {
            spares.emplace_back();
        } catch (...) {
            return;  // no room to keep it: the array frees its own storage
        }
        spares.back().Swap(array);
    }
}

}  // namespace

ON_PolylineCurve::ON_PolylineCurve(const ON_3dPointArray& points)
{
    const int n = points.Count();
    if (n <= kSmallPolyline) {
        if (SpareArrays* spares = Spares()) {
            TakeSpare(spares->points, static_cast<ON_3dPointArray&>(m_pline));
            TakeSpare(spares->parameters, m_t);
        }
    }
    // A spare's room usually suffices: the arrays are asked to grow only
    // where it does not.
    if (m_pline.Capacity() < n) m_pline.Reserve(n);
    m_pline.Append(n, points.Array());
    if (m_t.Capacity() < n) m_t.Reserve(n);
    for (int i = 0; i < n; ++i) m_t.Append(static_cast<double>(i));
}

ON_PolylineCurve::~ON_PolylineCurve()
{
    SpareArrays* spares = Spares();
    if (spares == nullptr) return;
    LeaveSpare(spares->points, static_cast<ON_3dPointArray&>(m_pline));
    LeaveSpare(spares->parameters, m_t);
}

bool ON_PolylineCurve::IsValid(ON_TextLog* text_log) const
{
    bool ok = m_pline.Count() >= 2 && m_t.Count() == m_pline.Count() && (m_dim == 2 || m_dim == 3);
    for (int i = 0; ok && i < m_pline.Count(); ++i) ok = m_pline[i].IsValid() && std::isfinite(m_t[i]);
    for (int i = 1; ok && i < m_t.Count(); ++i) ok = m_t[i - 1] < m_t[i];
    if (!ok && text_log) text_log->Print("ON_PolylineCurve: bad points or parameters.\n");
    return ok;
}

bool ON_PolylineCurve::Transform(const ON_Xform& xform)
{
    if (!xform.IsValid()) return false;
    for (int i = 0; i < m_pline.Count(); ++i) m_pline[i] = xform * m_pline[i];
    return true;
}

ON_Interval ON_PolylineCurve::Domain() const
{
    return zh::BreakDomain(m_t);
}

bool ON_PolylineCurve::SetDomain(double t0, double t1)
{
    return zh::SetBreakDomain(m_t, t0, t1);
}

bool ON_PolylineCurve::ChangeDimension(int d)
{
    if (d != 2 && d != 3) return false;
    if (d == 2)
        for (int i = 0; i < m_pline.Count(); ++i) m_pline[i].z = 0.0;
    m_dim = d;
    return true;
}

bool ON_PolylineCurve::GetSpanVector(double* knots) const
{
    if (!knots) return false;
    for (int i = 0; i < m_t.Count(); ++i) knots[i] = m_t[i];
    return true;
}

int ON_PolylineCurve::IsPolyline(ON_SimpleArray<ON_3dPoint>* pts, ON_SimpleArray<double>* ts) const
{
    if (pts) { pts->Empty(); for (int i = 0; i < m_pline.Count(); ++i) pts->Append(m_pline[i]); }
    if (ts) { ts->Empty(); for (int i = 0; i < m_t.Count(); ++i) ts->Append(m_t[i]); }
    return IsValid() ? m_pline.Count() : 0;
}

bool ON_PolylineCurve::Reverse()
{
    m_pline.Reverse();
    zh::ReverseBreaks(m_t);
    return true;
}

bool ON_PolylineCurve::Evaluate(double t, int der_count, int v_stride, double* v, int side, int*) const
{
    if (!v || der_count < 0 || v_stride < m_dim || !std::isfinite(t) || !IsValid()) return false;
    const int i = zh::BreakPiece(m_t, t, side);
    const double* ts = m_t.Array();
    const double s = (t - ts[i]) / (ts[i + 1] - ts[i]);
    const ON_Line seg(m_pline[i], m_pline[i + 1]);
    const ON_3dPoint p = seg.PointAt(s);
    const ON_3dVector d = seg.Direction() / (ts[i + 1] - ts[i]);
    zh::WriteLinearRows(p, d, m_dim, der_count, v_stride, v);
    return true;
}

bool ON_PolylineCurve::GetClosestPoint(const ON_3dPoint& p, double* t, double maximum_distance,
                                       const ON_Interval* sub_domain) const
{
    if (!p.IsValid() || !IsValid()) return false;
    double lo = 0.0, hi = 0.0;
    if (!zh::ClipToSubDomain(Domain(), sub_domain, &lo, &hi)) return false;
    double best = -1.0, best_t = lo;
    for (int i = 0; i + 1 < m_t.Count(); ++i) {
        const double a = std::fmax(m_t[i], lo), b = std::fmin(m_t[i + 1], hi);
        if (!(a <= b)) continue;
        const ON_Line seg(m_pline[i], m_pline[i + 1]);
        double s = 0.0;
        const ON_3dPoint q = m_dim == 2 ? ON_3dPoint(p.x, p.y, 0.0) : p;
        if (!seg.ClosestPointTo(q, &s)) s = 0.0;
        double tt = m_t[i] + s * (m_t[i + 1] - m_t[i]);
        tt = tt < a ? a : (tt > b ? b : tt);
        const double dist = PointAt(tt).DistanceTo(p);
        if (best < 0.0 || dist < best) { best = dist; best_t = tt; }
    }
    if (best < 0.0) return false;
    if (maximum_distance > 0.0 && best > maximum_distance) return false;
    if (t) *t = best_t;
    return true;
}

int ON_PolylineCurve::GetNurbForm(ON_NurbsCurve& nurbs, double, const ON_Interval* sub_domain) const
{
    if (!IsValid()) return 0;
    const int n = m_pline.Count();
    if (!nurbs.Create(m_dim, false, 2, n)) return 0;
    for (int i = 0; i < n; ++i) {
        nurbs.SetKnot(i, m_t[i]);
        nurbs.SetCV(i, m_pline[i]);
    }
    if (sub_domain && *sub_domain != Domain() && !nurbs.Trim(*sub_domain)) return 0;
    return 1;
}
