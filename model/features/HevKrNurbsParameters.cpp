/*
 * Moves NURBS surfaces and curves between kernel objects and a parameter list that holds their
 * orders, knots, multiplicities and control points as separate keyed values. Reading looks up the
 * keys, checks them against each other and only then builds a new kernel object. Writing checks
 * the object first and then fills the values, so a refused write leaves the stored geometry as it
 * was. The accessors keep only the list and the message of the last geometry call. A curve on a
 * surface is split: its 2-D parameter curve goes into the keys, its support surface is attached to
 * the list as an object.
 */
#include "model/features/HevKrNurbsParameters.h"
#include "kernel/primitives/KrxFinite.h"

#include <cmath>
#include <algorithm>
#include <cstdint>

namespace {

// Orders beyond this are not editable geometry; refusing them keeps a damaged
// list from asking for huge basis arrays.
constexpr int kMaxOrder = 64;

// The knot vector of one direction from its order, distinct knots and
// multiplicities (minimal spacing 0.001). Empty message on success.
std::string MakeKnotVector(int order, const HevKrParValue& knots, const HevKrParValue& multis, const char* what,
                           KrxKnotVector& out) {
    // Knot k[i] counts m[i] times in the full vector, so k = {0, 1} with m = {4, 4} stands for 0 0
    // 0 0 1 1 1 1. The checks all come before the assignment to out, so a refused list leaves out
    // untouched.
    const std::vector<double>& k = knots.GetDoubles();
    const std::vector<std::int32_t>& m = multis.GetInts();
    const std::string name(what);
    if (order < 1 || order > kMaxOrder) {
        return name + ": order " + std::to_string(order) + " out of range";
    }
    // The constructor below gets one count for both arrays, so the lengths must agree. Two
    // distinct knots are the least that span an interval.
    if (k.size() < 2 || k.size() != m.size()) {
        return name + ": " + std::to_string(k.size()) + " knots against " + std::to_string(m.size()) +
               " multiplicities";
    }
    // An infinite last knot would pass the increasing test below, so finiteness is checked
    // separately.
    if (!KrxAllFinite(k)) {
        return name + ": knot value not finite";
    }
    // Distinct knots must increase: a decreasing list would otherwise be
    // raised silently into a different surface.
    for (size_t i = 1; i < k.size(); ++i) {
        if (!(k[i] > k[i - 1])) {
            return name + ": knots not increasing";
        }
    }
    // Summed in 64 bits so that a very long list cannot overflow the total.
    std::int64_t sum = 0;
    for (std::int32_t mult : m) {
        if (mult < 1 || mult > order) {
            return name + ": multiplicity " + std::to_string(mult) + " outside 1.." + std::to_string(order);
        }
        sum += mult;
    }
    // The sum less the order is the number of control points, and a B-spline needs at least as
    // many as its order. For order 4, multiplicities {4, 4} give 8 - 4 = 4 and pass; {4, 3} give 3
    // and are refused.
    if (sum - order < order) {
        return name + ": too few knots for order " + std::to_string(order);
    }
    std::vector<int> multiplicities(m.begin(), m.end());
    out = KrxKnotVector(order, static_cast<int>(k.size()), k.data(), multiplicities.data());
    return std::string();
}

void WriteKnots(const KrxKnotVector& knots, HevKrParValue& knotValue, HevKrParValue& multiValue) {
    // Both lists are cut to the same count, because MakeKnotVector refuses lists of unequal length
    // when the geometry is read back.
    const int count = knots.GetNumberOfKnots();
    std::vector<double> k(knots.GetKnots().begin(), knots.GetKnots().begin() + count);
    std::vector<std::int32_t> m(knots.GetMultiplicities().begin(), knots.GetMultiplicities().begin() + count);
    knotValue.SetDoubles(k);
    multiValue.SetInts(m);
}

// A missing value, a negative index and an index past the stored entries all give the fallback, so
// callers need not know how many entries the list holds.
int IntAtOr(const HevKrRefPtr<HevKrParValue>& value, int index, int fallback) {
    if (!value || index < 0 || index >= value->CountInts()) {
        return fallback;
    }
    return value->GetIntAt(index);
}

// The value of the key in the list; null without a list or value.
HevKrRefPtr<HevKrParValue> FindIn(const HevKrRefPtr<HevKrParList>& list, const char16_t* key) {
    HevKrRefPtr<HevKrParValue> value;
    if (list) {
        list->FindValue(HevKrWString(key), value);
    }
    return value;
}

}  // namespace

// ---------------------------------------------------------------- surface

HevKrParNurbsDiParAccess::HevKrParNurbsDiParAccess(const HevKrRefPtr<HevKrParList>& list) : m_list(list) {}

HevKrParNurbsDiParAccess::~HevKrParNurbsDiParAccess() = default;

HevKrRefPtr<HevKrParValue> HevKrParNurbsDiParAccess::Find(const char16_t* key) const { return FindIn(m_list, key); }

// Answers false so that a caller can record the reason and refuse in one return statement. The
// prefix tells surface messages from curve messages.
bool HevKrParNurbsDiParAccess::Fail(const std::string& message) {
    m_error = "NURBS surface parameters: " + message;
    return false;
}

// The size of the net follows from the two knot vectors; NurbsSrfNumberCtrlPoints is not
// consulted. On a refusal out keeps its former value and m_error holds the reason.
bool HevKrParNurbsDiParAccess::GetSurface(HevKrRefPtr<KrxNurbsDiPar>& out) {
    m_error.clear();
    const auto points = Find(u"NurbsSrfCtrlPoints");
    const auto order = Find(u"NurbsSrfOrder");
    const auto uKnots = Find(u"NurbsSrfUKnots");
    const auto vKnots = Find(u"NurbsSrfVKnots");
    const auto uMultis = Find(u"NurbsSrfUMultis");
    const auto vMultis = Find(u"NurbsSrfVMultis");
    const auto rational = Find(u"NurbsSrfRational");
    if (!points || !order || !uKnots || !vKnots || !uMultis || !vMultis || !rational) {
        return Fail("a geometry key is missing");
    }
    // The keys have no place for weights, so with this flag set the control points alone do not
    // determine the shape.
    if (rational->GetBool()) {
        return Fail("rational surface stored without weights");
    }
    if (order->CountInts() != 2) {
        return Fail("order needs two values");
    }
    KrxKnotVector ku;
    KrxKnotVector kv;
    // V is examined only after U has passed, so the message names the first direction that fails.
    std::string error = MakeKnotVector(order->GetIntAt(0), *uKnots, *uMultis, "U", ku);
    if (error.empty()) {
        error = MakeKnotVector(order->GetIntAt(1), *vKnots, *vMultis, "V", kv);
    }
    if (!error.empty()) {
        return Fail(error);
    }
    // Three coordinates per point of the net: order 4 with multiplicities {4, 4} in both
    // directions gives 4 x 4 points, so 48 numbers. The product is formed in 64 bits because knot
    // lists from the file can call for more points than int can count.
    const std::vector<double>& numbers = points->GetDoubles();
    const std::int64_t expected =
        3 * std::int64_t(ku.GetNumberOfControlPoints()) * std::int64_t(kv.GetNumberOfControlPoints());
    if (std::int64_t(numbers.size()) != expected) {
        return Fail(std::to_string(numbers.size()) + " control numbers, the knot vectors need " +
                    std::to_string(expected));
    }
    if (!KrxAllFinite(numbers)) {
        return Fail("control number not finite");
    }
    out = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(numbers, ku, kv, 3, false));
    return true;
}

bool HevKrParNurbsDiParAccess::SetSurface(const HevKrRefPtr<KrxNurbsDiPar>& surface, bool applyPointMode) {
    // The one refusal without a message: false with an empty error text means there was no surface
    // to store.
    if (!surface) {
        m_error.clear();
        return false;
    }
    return SetSurface(*surface, applyPointMode);
}

// Stores the surface and, in point mode, also changes the caller's object. The reasons for refusal
// are tested before the first change to either the surface or the list, so after a false answer
// both are as they were.
bool HevKrParNurbsDiParAccess::SetSurface(KrxNurbsDiPar& surface, bool applyPointMode) {
    m_error.clear();
    const auto count = Find(u"NurbsSrfNumberCtrlPoints");
    const auto points = Find(u"NurbsSrfCtrlPoints");
    const auto order = Find(u"NurbsSrfOrder");
    const auto uKnots = Find(u"NurbsSrfUKnots");
    const auto vKnots = Find(u"NurbsSrfVKnots");
    const auto uMultis = Find(u"NurbsSrfUMultis");
    const auto vMultis = Find(u"NurbsSrfVMultis");
    const auto rational = Find(u"NurbsSrfRational");
    const auto fixSel = Find(u"NurbsSrfFixSel");
    if (!count || !points || !order || !uKnots || !vKnots || !uMultis || !vMultis || !rational || !fixSel) {
        return Fail("a geometry key is missing");
    }
    if (surface.IsRational()) {
        return Fail("a rational surface cannot be stored without losing its weights");
    }
    if (surface.GetDimension() != 3) {
        return Fail("only 3-D surfaces can be stored");
    }
    const int nU = surface.GetNumberOfControlPointsU();
    const int nV = surface.GetNumberOfControlPointsV();
    // V runs fastest: point (i, j) starts at 3 * (i * nV + j), so with nV = 4 point (1, 2) starts
    // at number 18. The point mode below overwrites the array by the same formula, and GetSurface
    // passes the numbers back to the kernel in this order.
    std::vector<double> numbers;
    numbers.reserve(std::size_t(3) * nU * nV);
    Krx3DPoint p;
    for (int i = 0; i < nU; ++i) {
        for (int j = 0; j < nV; ++j) {
            surface.GetControlPoint(i, j, p);
            numbers.push_back(p.GetX());
            numbers.push_back(p.GetY());
            numbers.push_back(p.GetZ());
        }
    }
    if (!KrxAllFinite(numbers)) {
        return Fail("control point not finite");
    }

    // In point mode, modelling type 1, each control point moves to the surface point at its
    // Greville parameters. For order 4 with knots {0, 1} and multiplicities {4, 4} these are 0,
    // 1/3, 2/3 and 1. A second call evaluates the surface already changed and so moves the points
    // again; pass applyPointMode as false to store the net as it is.
    if (applyPointMode && GetModellingType() == 1) {
        const KrxKnotVector& ku = surface.GetKnotVectorU();
        const KrxKnotVector& kv = surface.GetKnotVectorV();
        std::vector<double> us(nU);
        std::vector<double> vs(nV);
        for (int i = 0; i < nU; ++i) {
            us[i] = ku.GetGrevilleAbscissa(i);
        }
        for (int j = 0; j < nV; ++j) {
            vs[j] = kv.GetGrevilleAbscissa(j);
        }
        // Evaluate the whole grid first: the net changes only afterwards.
        std::vector<double> S;
        for (int i = 0; i < nU; ++i) {
            for (int j = 0; j < nV; ++j) {
                const double uv[2] = {us[i], vs[j]};
                surface.EvaluatePoint(uv, S);
                for (int c = 0; c < 3; ++c) {
                    numbers[3 * (std::size_t(i) * nV + j) + c] = S[c];
                }
            }
        }
        // Finite control points can still overflow during evaluation, so the results are tested
        // again while the surface is unchanged.
        if (!KrxAllFinite(numbers)) {
            return Fail("surface point not finite");
        }
        for (int i = 0; i < nU; ++i) {
            for (int j = 0; j < nV; ++j) {
                surface.SetControlPoint(i, j, Krx3DPoint(&numbers[3 * (std::size_t(i) * nV + j)]));
            }
        }
        // A box computed from the former control points no longer fits the moved net.
        surface.InvalidateBoundingBox();
    }

    // Must be read before SetDoubles replaces the numbers; afterwards it would always equal the
    // new count and the fix flags below would never be reset.
    const int before = points->CountDoubles();
    count->SetInts(std::vector<std::int32_t>{nU, nV});
    points->SetDoubles(numbers);
    order->SetInts(std::vector<std::int32_t>{surface.GetOrderU(), surface.GetOrderV()});
    WriteKnots(surface.GetKnotVectorU(), *uKnots, *uMultis);
    WriteKnots(surface.GetKnotVectorV(), *vKnots, *vMultis);
    rational->SetBool(false);
    // The flags belong to control points by position, so they survive only while the number of
    // points stays the same. Going from 4 x 4 to 5 x 4 points, 48 stored numbers meet 60 needed,
    // and 20 cleared flags replace the former 16.
    if (std::int64_t(before) != 3 * std::int64_t(nU) * nV) {
        fixSel->SetBools(std::vector<bool>(std::size_t(nU) * nV, false));
    }
    return true;
}

// The index is the flat one, i * nV + j. When the key is missing or the index is out of range,
// point keeps the value the caller gave it, so set it beforehand.
void HevKrParNurbsDiParAccess::GetControlPoint(int index, Krx3DPoint& point) const {
    const auto points = Find(u"NurbsSrfCtrlPoints");
    if (!points || index < 0) {
        return;
    }
    const std::int64_t first = 3 * std::int64_t(index);
    // All three coordinates must be present: with 48 numbers, index 15 reads 45 to 47, while index
    // 16 would start at 48 and is ignored.
    if (first + 2 < points->CountDoubles()) {
        point = Krx3DPoint(&points->GetDoubles()[std::size_t(first)]);
    }
}

void HevKrParNurbsDiParAccess::GetCurrentPosition(int& i, int& j) const {
    const auto value = Find(u"NurbsSrfCurrentPosition");
    i = -1;
    j = -1;
    // Anything but exactly two stored integers counts as no position and leaves both at -1, so the
    // caller never gets half a pair.
    if (value && value->CountInts() == 2) {
        i = value->GetIntAt(0);
        j = value->GetIntAt(1);
    }
}

void HevKrParNurbsDiParAccess::SetCurrentPosition(int i, int j) {
    if (const auto value = Find(u"NurbsSrfCurrentPosition")) {
        value->SetInts(std::vector<std::int32_t>{i, j});
    }
}

bool HevKrParNurbsDiParAccess::GetExtrapolationMode() const {
    const auto value = Find(u"ExtrapolationMode");
    return value ? value->GetBool() : false;
}

void HevKrParNurbsDiParAccess::SetExtrapolationMode(bool mode) {
    if (const auto value = Find(u"ExtrapolationMode")) {
        value->SetBool(mode);
    }
}

void HevKrParNurbsDiParAccess::GetFixSelection(std::vector<bool>& flags) const {
    const auto value = Find(u"NurbsSrfFixSel");
    // Without the key the caller's list is emptied, not left alone, which makes CountFixedPoints
    // answer 0.
    flags = value ? value->GetBools() : std::vector<bool>();
}

void HevKrParNurbsDiParAccess::SetFixSelection(const std::vector<bool>& flags) {
    if (const auto value = Find(u"NurbsSrfFixSel")) {
        value->SetBools(flags);
    }
}

int HevKrParNurbsDiParAccess::CountFixedPoints() const {
    std::vector<bool> flags;
    GetFixSelection(flags);
    int n = 0;
    for (bool f : flags) {
        n += f ? 1 : 0;
    }
    return n;
}

int HevKrParNurbsDiParAccess::GetFixRow(int index) const {
    return IntAtOr(Find(u"NurbsSrfFixRows"), index, 0);
}

void HevKrParNurbsDiParAccess::SetFixRow(int index, int value) {
    const auto rows = Find(u"NurbsSrfFixRows");
    // Four entries can be written, 0 to 3; other indices are ignored. GetFixRow is bounded by what
    // the list really holds instead.
    if (rows && index >= 0 && index < 4) {
        // SetIntAt takes the value first and the index second, the reverse of this method. Both
        // are int, so a swap would compile unnoticed.
        rows->SetIntAt(value, index);
    }
}

int HevKrParNurbsDiParAccess::GetModellingType() const {
    const auto value = Find(u"NurbsSrfModellingType");
    // 1 switches on the point mode of SetSurface. A missing key reads as 0, and the control points
    // are then stored unchanged.
    return value ? value->GetInt() : 0;
}

// The two keys are looked up independently, so one order can read 0 while the other has its stored
// value.
void HevKrParNurbsDiParAccess::GetSimulatedOrders(int& orderU, int& orderV) const {
    const auto u = Find(u"OrderUOfSimultedCPS");
    const auto v = Find(u"OrderVOfSimultedCPS");
    orderU = u ? u->GetInt() : 0;
    orderV = v ? v->GetInt() : 0;
}

void HevKrParNurbsDiParAccess::SetSimulatedOrders(int orderU, int orderV) {
    if (const auto u = Find(u"OrderUOfSimultedCPS")) {
        u->SetInt(orderU);
    }
    if (const auto v = Find(u"OrderVOfSimultedCPS")) {
        v->SetInt(orderV);
    }
}

int HevKrParNurbsDiParAccess::GetTopCADId() const {
    const auto value = Find(u"TopCADId");
    return value ? value->GetInt() : 0;
}

// ---------------------------------------------------------------- curve

HevKrParCurveAccess::HevKrParCurveAccess(const HevKrRefPtr<HevKrParList>& list) : m_list(list) {}

HevKrParCurveAccess::~HevKrParCurveAccess() = default;

HevKrRefPtr<HevKrParValue> HevKrParCurveAccess::Find(const char16_t* key) const { return FindIn(m_list, key); }

bool HevKrParCurveAccess::Fail(const std::string& message) {
    m_error = "NURBS curve parameters: " + message;
    return false;
}

// Serves both curve kinds: dimension is 3 for a curve in space and 2 for a parameter curve.
// CurveType is not consulted here; keys of the wrong kind are caught by the count of numbers,
// since 4 control points need 12 numbers in space but 8 in the parameter plane. On a refusal out
// is left alone.
bool HevKrParCurveAccess::BuildMonoForm(int dimension, HevKrRefPtr<KrxNurbsMonoForm>& out) {
    const auto points = Find(u"NurbsCrvCtrlPoints");
    const auto order = Find(u"NurbsCrvOrder");
    const auto knots = Find(u"NurbsCrvKnots");
    const auto multis = Find(u"NurbsCrvMultis");
    const auto rational = Find(u"NurbsCrvRational");
    if (!points || !order || !knots || !multis || !rational) {
        return Fail("a geometry key is missing");
    }
    if (rational->GetBool()) {
        return Fail("rational curve stored without weights");
    }
    KrxKnotVector kv;
    const std::string error = MakeKnotVector(order->GetInt(), *knots, *multis, "curve", kv);
    if (!error.empty()) {
        return Fail(error);
    }
    const std::vector<double>& numbers = points->GetDoubles();
    const std::int64_t expected = std::int64_t(dimension) * kv.GetNumberOfControlPoints();
    if (std::int64_t(numbers.size()) != expected) {
        return Fail(std::to_string(numbers.size()) + " control numbers, the knot vector needs " +
                    std::to_string(expected));
    }
    if (!KrxAllFinite(numbers)) {
        return Fail("control number not finite");
    }
    out = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(new KrxNurbsMonoForm(numbers, kv, dimension, 1, false));
    return true;
}

bool HevKrParCurveAccess::GetCurve(HevKrRefPtr<KrxCurve>& out) {
    m_error.clear();
    const auto type = Find(u"CurveType");
    // A list without CurveType is read as a curve in space. Type 2 goes on without a template
    // curve, so its support surface must already be attached to the list.
    const int kind = type ? type->GetInt() : 1;
    if (kind == 1) {
        return GetNurbsCurve(out);
    }
    if (kind == 2) {
        return GetCurveOnSurface(out, nullptr);
    }
    return Fail("unknown curve type " + std::to_string(kind));
}

bool HevKrParCurveAccess::GetNurbsCurve(HevKrRefPtr<KrxCurve>& out) {
    m_error.clear();
    HevKrRefPtr<KrxNurbsMonoForm> curve;
    if (!BuildMonoForm(3, curve)) {
        return false;
    }
    // The local pointer lets go of the curve on return, so out takes a share in the same object;
    // no copy of the curve is made.
    out = HevKrRefPtr<KrxCurve>(curve.Get());
    return true;
}

// The support is the surface attached to the list or, failing that, a copy of the template's
// surface. That copy is then attached, so later reads find it without a template. A read can
// therefore change the list.
bool HevKrParCurveAccess::GetCurveOnSurface(HevKrRefPtr<KrxCurve>& out, const KrxNurbsPCurve* templateCurve) {
    m_error.clear();
    HevKrRefPtr<KrxNurbsMonoForm> parameterCurve;
    if (!BuildMonoForm(2, parameterCurve)) {
        return false;
    }
    KrxNurbsDiPar* support = nullptr;
    // The list needs no null test here: BuildMonoForm succeeds only after finding its keys in it.
    const HevKrRefPtr<HevKrBaseUnknown>& attached = m_list->GetAttachedObject();
    // The list can carry an object of another class, so the type is tested before the cast. A
    // foreign object counts as no support and is replaced when the template offers a surface.
    if (attached && attached->IsA(KrxNurbsDiPar::StaticTypeDescriptor())) {
        support = static_cast<KrxNurbsDiPar*>(attached.Get());
    } else if (templateCurve && templateCurve->GetSurfacePtr()) {
        auto copy = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*templateCurve->GetSurfacePtr(), true));
        m_list->SetAttachedObject(HevKrRefPtr<HevKrBaseUnknown>(copy.Get()));
        support = copy.Get();
    }
    // From here on a failure leaves out null, whereas a refusal by BuildMonoForm above leaves it
    // as it was.
    out = nullptr;
    if (!support) {
        return Fail("no support surface attached");
    }
    out = HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsPCurve(*parameterCurve, *support));
    return true;
}

// GetKind decides which class the static casts below may assume. A curve in space is passed on
// with point mode allowed, so the caller's own curve can change; a curve on a surface is taken as
// const and stored as it is.
bool HevKrParCurveAccess::SetCurve(const HevKrRefPtr<KrxCurve>& curve, bool markModified) {
    m_error.clear();
    if (!curve) {
        return Fail("no curve");
    }
    if (curve->GetKind() == KrxCurve::kMonoForm) {
        return SetNurbsCurve(static_cast<KrxNurbsMonoForm&>(*curve), markModified, true);
    }
    if (curve->GetKind() == KrxCurve::kPCurve) {
        return SetCurveOnSurface(static_cast<const KrxNurbsPCurve&>(*curve), markModified);
    }
    return Fail("curve kind " + std::to_string(curve->GetKind()) + " is not stored");
}

// The last step of both curve writes; its checks all come before the first value is set.
// SetCurveOnSurface relies on them entirely, while SetNurbsCurve repeats most of them earlier
// because it may change the curve first.
bool HevKrParCurveAccess::WriteMonoForm(const KrxNurbsMonoForm& curve, int numbersPerPoint, bool markModified,
                                        int curveType) {
    const auto points = Find(u"NurbsCrvCtrlPoints");
    const auto order = Find(u"NurbsCrvOrder");
    const auto knots = Find(u"NurbsCrvKnots");
    const auto multis = Find(u"NurbsCrvMultis");
    const auto rational = Find(u"NurbsCrvRational");
    const auto type = Find(u"CurveType");
    const auto fixSel = Find(u"NurbsCrvFixSel");
    if (!points || !order || !knots || !multis || !rational || !type || !fixSel) {
        return Fail("a geometry key is missing");
    }
    if (curve.IsRational()) {
        return Fail("a rational curve cannot be stored without losing its weights");
    }
    // GetControlPointRaw below writes straight into an array with numbersPerPoint places for each
    // point, so the storage dimension has to match exactly.
    if (curve.GetStorageDimension() != numbersPerPoint || curve.GetNumberOfForms() != 1) {
        return Fail("curve of dimension " + std::to_string(curve.GetStorageDimension()) + " cannot be stored here");
    }
    const int n = curve.GetTotalNumberOfControlPoints();
    std::vector<double> numbers(std::size_t(n) * numbersPerPoint);
    for (int j = 0; j < n; ++j) {
        curve.GetControlPointRaw(0, j, &numbers[std::size_t(j) * numbersPerPoint]);
    }
    if (!KrxAllFinite(numbers)) {
        return Fail("control point not finite");
    }
    if (markModified) {
        points->SetDoubles(numbers, 0, true);
    } else {
        points->SetDoubles(numbers);
    }
    order->SetInt(curve.GetOrder());
    WriteKnots(curve.GetKnotVectorConst(), *knots, *multis);
    rational->SetBool(false);
    // GetCurve branches on this number, so it must agree with the numbers per point: type 1 goes
    // with 3, type 2 with 2.
    type->SetInt(curveType);
    if (fixSel->CountInts() != n) {
        fixSel->SetBools(std::vector<bool>(std::size_t(n), false));
    }
    return true;
}

bool HevKrParCurveAccess::SetNurbsCurve(KrxNurbsMonoForm& curve, bool markModified, bool applyPointMode) {
    m_error.clear();
    // Everything the write needs is checked before the curve is changed.
    if (!Find(u"NurbsCrvCtrlPoints") || !Find(u"NurbsCrvOrder") || !Find(u"NurbsCrvKnots") ||
        !Find(u"NurbsCrvMultis") || !Find(u"NurbsCrvRational") || !Find(u"CurveType") || !Find(u"NurbsCrvFixSel")) {
        return Fail("a geometry key is missing");
    }
    if (curve.IsRational()) {
        return Fail("a rational curve cannot be stored without losing its weights");
    }
    if (curve.GetStorageDimension() != 3 || curve.GetNumberOfForms() != 1) {
        return Fail("only single 3-D curves can be stored");
    }
    const int n = curve.GetTotalNumberOfControlPoints();
    if (applyPointMode && GetModellingType() == 1) {
        std::vector<double> params;
        GetParametrization(params);
        bool recomputed = false;
        // The stored parameters are used only if there is one finite value for each control point.
        // After a change in the number of points, or with no parameters stored, the Greville
        // abscissae take their place.
        if (int(params.size()) != n || !KrxAllFinite(params)) {
            params.resize(std::size_t(n));
            for (int j = 0; j < n; ++j) {
                params[j] = curve.GetKnotVectorConst().GetGrevilleAbscissa(j);
            }
            recomputed = true;
        }
        // The points are collected before the curve is touched: a control point shapes a whole
        // stretch of the curve, so moving one at once would shift the points still to be
        // evaluated. It also lets a non-finite point be refused with the curve intact.
        std::vector<Krx3DPoint> onCurve(static_cast<std::size_t>(n));
        for (int j = 0; j < n; ++j) {
            double p[3];
            curve.Evaluate(params[j], p);
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) {
                return Fail("curve point not finite");
            }
            onCurve[j] = Krx3DPoint(p);
        }
        for (int j = 0; j < n; ++j) {
            curve.SetControlPoint(0, j, onCurve[j]);
        }
        // Parameters that were usable stay as they are. Otherwise values spaced by the distances
        // between the new points are stored, and the next call with the same number of points
        // evaluates at those instead of the Greville abscissae.
        if (recomputed) {
            SetParametrization(curve.GetStartParameter(), curve.GetEndParameter(), onCurve);
        }
    }
    return WriteMonoForm(curve, 3, markModified, 1);
}

bool HevKrParCurveAccess::SetCurveOnSurface(const KrxNurbsPCurve& curve, bool markModified) {
    m_error.clear();
    const KrxNurbsMonoForm* parameterCurve = curve.GetParameterCurvePtr();
    const KrxNurbsDiPar* surface = curve.GetSurfacePtr();
    if (!parameterCurve || !surface) {
        return Fail("curve on surface without its curve or surface");
    }
    if (!WriteMonoForm(*parameterCurve, 2, markModified, 2)) {
        return false;
    }
    // A new surface object is attached, and only after the keys have been written, so a refused
    // write leaves the former support in place. GetCurveOnSurface looks for it there.
    auto copy = HevKrRefPtr<KrxNurbsDiPar>::Adopt(new KrxNurbsDiPar(*surface, true));
    m_list->SetAttachedObject(HevKrRefPtr<HevKrBaseUnknown>(copy.Get()));
    return true;
}

// Spreads the parameters from start to end in proportion to the distances between neighbouring
// points. Points 3 and then 1 apart give the running lengths 0, 3, 4; from 0 to 1 that becomes 0,
// 0.75, 1. An empty list of points stores an empty list.
void HevKrParCurveAccess::SetParametrization(double start, double end, const std::vector<Krx3DPoint>& points) {
    const auto value = Find(u"NurbsParametrization");
    if (!value) {
        return;
    }
    std::vector<double> t(points.size(), 0.0);
    for (std::size_t i = 1; i < points.size(); ++i) {
        t[i] = t[i - 1] + points[i].DistanceTo(points[i - 1]);
    }
    const double length = t.empty() ? 0.0 : t.back();
    // Coinciding points give length 0 and huge coordinates can give an infinite one; dividing by
    // either would yield useless or non-finite parameters. Zeros are stored then, still one for
    // each point.
    if (length > 0.0 && std::isfinite(length)) {
        for (double& ti : t) {
            ti = start + (end - start) * ti / length;
        }
        t.back() = end;  // exact end despite rounding
    } else {
        std::fill(t.begin(), t.end(), 0.0);
    }
    value->SetDoubles(t);
}

void HevKrParCurveAccess::GetParametrization(std::vector<double>& out) const {
    const auto value = Find(u"NurbsParametrization");
    // Without the key the result is empty, and its size then sends SetNurbsCurve to the Greville
    // abscissae.
    out = value ? value->GetDoubles() : std::vector<double>();
}

int HevKrParCurveAccess::GetCurrentPosition() const {
    const auto value = Find(u"NurbsCrvCurrentPosition");
    // A missing key reads as -1, which cannot be mistaken for the first control point, index 0.
    return value ? value->GetInt() : -1;
}

void HevKrParCurveAccess::SetCurrentPosition(int position) {
    if (const auto value = Find(u"NurbsCrvCurrentPosition")) {
        value->SetInt(position);
    }
}

void HevKrParCurveAccess::GetFixSelection(std::vector<bool>& flags) const {
    const auto value = Find(u"NurbsCrvFixSel");
    // As with the surface, a missing key empties the caller's list.
    flags = value ? value->GetBools() : std::vector<bool>();
}

void HevKrParCurveAccess::SetFixSelection(const std::vector<bool>& flags) {
    if (const auto value = Find(u"NurbsCrvFixSel")) {
        value->SetBools(flags);
    }
}

int HevKrParCurveAccess::GetFixEnd(int index) const {
    return IntAtOr(Find(u"NurbsCrvFixEnds"), index, 0);
}

void HevKrParCurveAccess::SetFixEnd(int index, int value) {
    const auto ends = Find(u"NurbsCrvFixEnds");
    // A curve has two ends, so only 0 and 1 are accepted. As in SetFixRow, the value goes before
    // the index in SetIntAt.
    if (ends && index >= 0 && index < 2) {
        ends->SetIntAt(value, index);
    }
}

int HevKrParCurveAccess::GetModellingType() const {
    const auto value = Find(u"NurbsCrvModellingType");
    // 1 switches on the point mode of SetNurbsCurve; a missing key reads as 0 and leaves it off.
    return value ? value->GetInt() : 0;
}

int HevKrParCurveAccess::GetSimulatedOrder() const {
    const auto value = Find(u"OrderOfSimultedCPS");
    return value ? value->GetInt() : 0;
}

void HevKrParCurveAccess::SetSimulatedOrder(int order) {
    if (const auto value = Find(u"OrderOfSimultedCPS")) {
        value->SetInt(order);
    }
}

// Uses the same key name as the surface accessor; 0 when the list lacks it.
int HevKrParCurveAccess::GetTopCADId() const {
    const auto value = Find(u"TopCADId");
    return value ? value->GetInt() : 0;
}
