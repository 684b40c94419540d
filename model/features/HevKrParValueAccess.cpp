/*
 * Reads and writes one parameter value as points, directions, planes and colours, translating
 * between these and the flat list of doubles the value holds. Readers load the numbers into a
 * small cache and pick the triples by the value's kind; writers fill the cache and hand its first
 * n numbers back. A frame holds its normal at 0, its X axis at 3 and its origin at 6, while an
 * axis holds its point at 0 and its direction at 3. Some setters change only the cache and need
 * WriteBack afterwards. The last group ties the value to a datum plane or point through its
 * unbound flag and a datum reference.
 */
#include "model/features/HevKrParValueAccess.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrGeoFeature.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"

namespace {

Krx3DDirection DirectionAt(const double* cache, int first) {
    return Krx3DDirection(cache[first], cache[first + 1], cache[first + 2]);
}

Krx3DPoint PointAt(const double* cache, int first) {
    return Krx3DPoint(cache[first], cache[first + 1], cache[first + 2]);
}

// The X axis made perpendicular to the normal: unit((n x x0) x n).
Krx3DDirection PerpendicularXAxis(const double* cache) {
    // With n = (0, 0, 1) and x0 = (1, 0, 1), n x x0 is (0, 1, 0), and that crossed with n gives
    // (1, 0, 0): the part of x0 along the normal is gone. x0 must not be parallel to n, as the
    // first product would then be zero.
    const Krx3DDirection n = DirectionAt(cache, 0);
    const Krx3DDirection x0 = DirectionAt(cache, 3);
    const Krx3DDirection y(n.Cross(x0));
    return Krx3DDirection(y.Cross(n));
}

// The reference of the first element of the input, or null.
HevKrFeatureInfo* FirstReference(const HevKrFeatureInput* input) {
    // A missing input, an empty one and a null first element all end as null, so callers test only
    // the result. The pointer returned is not counted and must not be kept beyond the life of the
    // info.
    if (input == nullptr || input->GetBRepAccessCount() == 0) {
        return nullptr;
    }
    const HevKrRefPtr<HevKrBRepAccess> item = input->GetBRepAccess(0);
    return item ? item->GetEffectiveInfo() : nullptr;
}

// The value's datum as a handle: over the value's datum reference, or over a
// new datum that the value then holds (keeping its unbound flag).
HevKrRefPtr<HevKrGeoFeature> DatumOf(HevKrParValue* value) {
    auto datum = HevKrRefPtr<HevKrGeoFeature>::Adopt(new HevKrGeoFeature(value->GetDatum()));
    if (!datum->HasImpl()) {
        datum = HevKrRefPtr<HevKrGeoFeature>::Adopt(new HevKrGeoFeature());
        HevKrRefPtr<HevKrGeoFeatureImpl> impl;
        datum->GetGeoImpl(impl);
        // The current unbound flag is passed back in, so binding the new datum does not undo the
        // flag a caller such as BindToInput has set just before.
        value->BindDatum(HevKrRefPtr<HevKrBaseUnknown>(impl.Get()), value->IsUnbound());
    }
    return datum;
}

}  // namespace

HevKrParValueAccess::HevKrParValueAccess(const HevKrParList* list, const HevKrWString& name) {
    // With a null list m_value stays empty. The methods then leave their output arguments as they
    // were, or return zero, false or a default plane.
    if (list != nullptr) {
        list->FindValue(name, m_value, -1);
    }
}

// Takes the reference over from the caller, whose pointer is empty afterwards. A caller that still
// needs the value has to keep a second reference.
HevKrParValueAccess::HevKrParValueAccess(HevKrRefPtr<HevKrParValue>& value) : m_value(std::move(value)) {
    value.Reset();
}

HevKrParValueAccess::~HevKrParValueAccess() = default;

void HevKrParValueAccess::Refresh() {
    if (!m_value) {
        return;
    }
    const std::vector<double>& numbers = m_value->GetDoubles();
    // Copies at most kCacheSize numbers. When the value holds fewer, only the front of the cache
    // is replaced: a value with 3 numbers changes entries 0 to 2 and the rest keep what they held.
    const int n = static_cast<int>(std::min<std::size_t>(numbers.size(), kCacheSize));
    std::copy(numbers.begin(), numbers.begin() + n, m_cache);
}

// n has to fit both the cache and the layout of the value's kind: 3 for a point, 6 for an axis or
// orientation, 7 for a point with direction and value, 9 for a frame, 12 for two axes.
void HevKrParValueAccess::Write(int n) {
    if (m_value) {
        m_value->SetDoubles(n, m_cache);
    }
}

void HevKrParValueAccess::CacheTriple(int first, const double* numbers) {
    m_cache[first] = numbers[0];
    m_cache[first + 1] = numbers[1];
    m_cache[first + 2] = numbers[2];
}

// ---------------------------------------------------------------- readers

void HevKrParValueAccess::GetPoint(Krx3DPoint& point) {
    if (!m_value) {
        return;
    }
    Refresh();
    // A frame keeps its point behind the normal and the X axis, at 6; the other kinds are read
    // from the front.
    point = PointAt(m_cache, m_value->GetKind() == HevKrParKindFrame ? 6 : 0);
}

void HevKrParValueAccess::GetOrigin(Krx3DPoint& origin) {
    if (!m_value) {
        return;
    }
    Refresh();
    // Reads entries 6 to 8 whatever the kind, so it is meant for values with the frame layout.
    // GetPoint is the one that looks at the kind.
    origin = PointAt(m_cache, 6);
}

void HevKrParValueAccess::GetDirection(Krx3DDirection& direction) {
    if (!m_value) {
        return;
    }
    Refresh();
    direction = DirectionAt(m_cache, 0);
}

void HevKrParValueAccess::GetSecondDirection(Krx3DDirection& direction) {
    if (!m_value) {
        return;
    }
    Refresh();
    direction = DirectionAt(m_cache, 3);
}

void HevKrParValueAccess::GetTwoAxes(Krx3DPoint& point1, Krx3DDirection& direction1, Krx3DPoint& point2,
                                     Krx3DDirection& direction2) {
    // A value without numbers leaves all four outputs unchanged, so callers should set them
    // beforehand.
    if (!m_value || m_value->CountDoubles() == 0) {
        return;
    }
    Refresh();
    point1 = PointAt(m_cache, 0);
    direction1 = DirectionAt(m_cache, 3);
    point2 = PointAt(m_cache, 6);
    direction2 = DirectionAt(m_cache, 9);
}

// Whole triples only: 7 numbers count as 2 points and the last number is ignored.
int HevKrParValueAccess::GetPointCount() const { return m_value ? m_value->CountDoubles() / 3 : 0; }

KrxMatPlane HevKrParValueAccess::GetPlane() {
    KrxMatPlane plane;
    if (!m_value) {
        return plane;
    }
    Refresh();
    const Krx3DDirection n = DirectionAt(m_cache, 0);
    const Krx3DDirection x0 = DirectionAt(m_cache, 3);
    // The same steps as PerpendicularXAxis, repeated here because the plane needs y too. The
    // resulting x and y are perpendicular to the normal, and x cross y points along n, so the
    // plane faces the same way as the stored normal.
    const Krx3DDirection y(n.Cross(x0));
    const Krx3DDirection x(y.Cross(n));
    plane.SetOrigin(PointAt(m_cache, 6));
    plane.SetAxes(x, y);
    return plane;
}

int HevKrParValueAccess::GetPoints(std::vector<Krx3DPoint>& points) const {
    const int count = GetPointCount();
    // The vector always ends with exactly the stored points, so an empty or missing value clears
    // it. The overload below leaves the array untouched in that case.
    points.resize(static_cast<std::size_t>(count));
    if (count > 0) {
        GetPoints(points.data(), count);
    }
    return count;
}

int HevKrParValueAccess::GetPoints(Krx3DPoint* points, int capacity) const {
    if (!m_value || points == nullptr || capacity <= 0) {
        return 0;
    }
    const int count = std::min(GetPointCount(), capacity);
    // Reads from the value itself and not from the cache, since a point list may be longer than
    // kCacheSize. With 30 numbers and a capacity of 4, the first 4 of the 10 points are returned.
    const std::vector<double>& numbers = m_value->GetDoubles();
    for (int i = 0; i < count; ++i) {
        points[i] = Krx3DPoint(&numbers[3 * static_cast<std::size_t>(i)]);
    }
    return count;
}

void HevKrParValueAccess::GetPointAndDirection(Krx3DPoint& point, Krx3DVector& vector) {
    if (!m_value || m_value->CountDoubles() == 0) {
        return;
    }
    Refresh();
    // An axis gives its second triple as a plain vector, with the stored length. A frame gives its
    // origin and X axis as stored, not squared to the normal. Other kinds leave both outputs
    // unchanged.
    if (m_value->GetKind() == HevKrParKindAxis) {
        point = PointAt(m_cache, 0);
        vector = Krx3DVector(m_cache[3], m_cache[4], m_cache[5]);
    } else if (m_value->GetKind() == HevKrParKindFrame) {
        point = PointAt(m_cache, 6);
        vector = DirectionAt(m_cache, 3);
    }
}

void HevKrParValueAccess::GetPointDirectionValue(Krx3DPoint& point, Krx3DDirection& direction, double& value) {
    if (!m_value || m_value->CountDoubles() == 0) {
        return;
    }
    Refresh();
    if (m_value->GetKind() == HevKrParKindPointDirValue) {
        point = PointAt(m_cache, 0);
        direction = DirectionAt(m_cache, 3);
        value = m_cache[6];
    } else {
        // Every other kind is read as a frame. Its X axis serves as the direction, made
        // perpendicular to the normal, and the value is 1.0 because a frame stores no such number.
        point = PointAt(m_cache, 6);
        direction = PerpendicularXAxis(m_cache);
        value = 1.0;
    }
}

void HevKrParValueAccess::GetFirstVector(Krx3DVector& vector) {
    if (!m_value) {
        return;
    }
    Refresh();
    vector = Krx3DVector(m_cache[0], m_cache[1], m_cache[2]);
}

void HevKrParValueAccess::GetColor(HevKrColor& color) const {
    if (!m_value) {
        return;
    }
    const std::vector<std::int32_t>& ints = m_value->GetInts();
    color = HevKrColor(std::vector<int>(ints.begin(), ints.end()));
}

// ---------------------------------------------------------------- writers

void HevKrParValueAccess::SetDirection(const Krx3DDirection& direction) {
    // No Refresh is needed, because all the numbers written come from the argument. SetPoint,
    // which replaces only part of a layout, has to refresh first.
    CacheTriple(0, direction.GetData());
    Write(3);
}

void HevKrParValueAccess::SetVector(const Krx3DVector& vector) {
    CacheTriple(0, vector.GetData());
    Write(3);
}

// Changes the cache only, as do SetSecondDirection and SetOrigin; nothing reaches the value before
// WriteBack. A reader called in between refreshes the cache and overwrites what was set.
void HevKrParValueAccess::SetFirstDirection(const Krx3DDirection& direction) { CacheTriple(0, direction.GetData()); }

void HevKrParValueAccess::SetSecondDirection(const Krx3DDirection& direction) {
    CacheTriple(3, direction.GetData());
}

void HevKrParValueAccess::SetOrigin(const Krx3DPoint& origin) { CacheTriple(6, origin.GetData()); }

void HevKrParValueAccess::WriteBack() {
    if (!m_value) {
        return;
    }
    // An orientation takes the two directions, a frame also the origin. For a frame all three
    // triples must be in the cache by now, from the setters or from an earlier read. Other kinds
    // are left alone.
    if (m_value->GetKind() == HevKrParKindOrientation) {
        Write(6);
    } else if (m_value->GetKind() == HevKrParKindFrame) {
        Write(9);
    }
}

void HevKrParValueAccess::SetAxis(const Krx3DPoint& point, const Krx3DVector& vector) {
    CacheTriple(0, point.GetData());
    CacheTriple(3, vector.GetData());
    Write(6);
}

void HevKrParValueAccess::SetPoint(const Krx3DPoint& point) {
    if (!m_value) {
        return;
    }
    // Loads the current numbers first, so those around the point are written back unchanged. For a
    // frame, the point replaces entries 6 to 8 and the normal and X axis at 0 to 5 stay.
    Refresh();
    const int kind = m_value->GetKind();
    CacheTriple(kind == HevKrParKindFrame ? 6 : 0, point.GetData());
    switch (kind) {
        case HevKrParKindFrame: Write(9); break;
        case HevKrParKindPoint: Write(3); break;
        case HevKrParKindAxis: Write(6); break;
        case HevKrParKindPointDirValue: Write(7); break;
        default: break;  // no layout: the cache alone changes
    }
}

void HevKrParValueAccess::SetPointDirectionValue(const Krx3DPoint& point, const Krx3DDirection& direction,
                                                 double value) {
    if (!m_value) {
        return;
    }
    if (m_value->GetKind() == HevKrParKindPointDirValue) {
        CacheTriple(0, point.GetData());
        CacheTriple(3, direction.GetData());
        m_cache[6] = value;
        Write(7);
    } else {
        // A frame has no place for the number, so value is dropped and GetPointDirectionValue
        // later returns 1.0. The refresh keeps the normal, while the direction becomes the X axis
        // at 3.
        Refresh();
        CacheTriple(6, point.GetData());
        CacheTriple(3, direction.GetData());
        Write(9);
    }
}

void HevKrParValueAccess::SetPlane(const KrxMatPlane& plane) {
    Krx3DVector normal;
    Krx3DVector xAxis;
    Krx3DPoint origin;
    plane.GetNormal(normal);
    plane.GetXAxis(xAxis);
    plane.GetOrigin(origin);
    // All nine numbers come from the plane, so the cache needs no refresh. The order is the one
    // GetPlane reads back: normal, X axis, origin.
    CacheTriple(0, normal.GetData());
    CacheTriple(3, xAxis.GetData());
    CacheTriple(6, origin.GetData());
    Write(9);
}

void HevKrParValueAccess::SetTwoAxes(const Krx3DPoint& point1, const Krx3DDirection& direction1,
                                     const Krx3DPoint& point2, const Krx3DDirection& direction2) {
    // Fills entries 0 to 11, the longest layout used here, so kCacheSize must not go below 12.
    CacheTriple(0, point1.GetData());
    CacheTriple(3, direction1.GetData());
    CacheTriple(6, point2.GetData());
    CacheTriple(9, direction2.GetData());
    Write(12);
}

void HevKrParValueAccess::SetPoints(const std::vector<Krx3DPoint>& points) {
    // Checked before the cast to int below. The limit is a third of INT_MAX because each point
    // takes three numbers and their count has to fit an int as well.
    if (points.size() > static_cast<std::size_t>(INT_MAX / 3)) {
        return;
    }
    SetPoints(static_cast<int>(points.size()), points.data());
}

void HevKrParValueAccess::SetPoints(int count, const Krx3DPoint* points) {
    // A null array is accepted when count is 0, which empties the value's list of numbers. The
    // cache is not used, as the list may be longer than it.
    if (!m_value || count < 0 || count > INT_MAX / 3 || (count > 0 && points == nullptr)) {
        return;
    }
    std::vector<double> numbers;
    numbers.reserve(3 * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        numbers.insert(numbers.end(), points[i].GetData(), points[i].GetData() + 3);
    }
    m_value->SetDoubles(numbers);
}

void HevKrParValueAccess::SetColor(const HevKrColor& color) {
    if (m_value) {
        m_value->SetInts(std::vector<std::int32_t>{color.GetRed(), color.GetGreen(), color.GetBlue()});
    }
}

void HevKrParValueAccess::CopyNumbersFrom(const HevKrParValue* other) {
    // Copies all the numbers, not just those that fit the cache, and compares neither kind nor
    // layout; matching them is up to the caller.
    if (m_value && other != nullptr && other != m_value.Get()) {
        m_value->SetDoubles(other->GetDoubles());
    }
}

// ---------------------------------------------------------------- datum binding

bool HevKrParValueAccess::BindToInput(const HevKrFeatureInput* input) {
    if (!m_value) {
        return false;
    }
    // The point case below replaces only the origin and then writes 6 or 9 numbers from the cache,
    // so the stored directions have to be loaded first.
    Refresh();
    m_value->SetUnbound(true);
    HevKrFeatureInfo* reference = FirstReference(input);
    const HevKrRefPtr<HevKrGeoFeature> datum = DatumOf(m_value.Get());
    bool bound = false;
    KrxMatPlane plane;
    Krx3DPoint point;
    // The plane test comes first and also fills plane. A datum plane replaces all nine numbers,
    // whereas a datum point moves only the origin and keeps the orientation.
    if (reference != nullptr && HevKrGeoFeature::IsDatumPlane(reference, &plane)) {
        datum->AttachReference(reference, m_value.Get());
        m_value->SetUnbound(false);
        SetPlane(plane);
        bound = true;
    } else if (reference != nullptr && HevKrGeoFeature::IsDatumPoint(reference, &point)) {
        datum->AttachReference(reference);
        m_value->SetUnbound(false);
        SetOrigin(point);
        if (m_value->GetKind() == HevKrParKindOrientation) {
            Write(6);
        } else if (m_value->GetKind() == HevKrParKindFrame) {
            Write(9);
        }
        bound = true;
    } else {
        // Without a usable reference the value stays unbound, as set above, and the datum takes
        // its origin from the value's own numbers. The result is then false, but the value is
        // still marked modified.
        datum->SetOrigin(m_value.Get());
    }
    m_value->SetModifiedFlag(true);
    return bound;
}

void HevKrParValueAccess::BindToInputPoint(const HevKrFeatureInput* input) {
    if (!m_value) {
        return;
    }
    m_value->SetUnbound(true);
    HevKrFeatureInfo* reference = FirstReference(input);
    // Only a datum point counts here, and its coordinates are not asked for: the value is tied to
    // the point while its stored numbers stay as they are, unlike in BindToInput.
    if (reference != nullptr && HevKrGeoFeature::IsDatumPoint(reference, nullptr)) {
        DatumOf(m_value.Get())->AttachReference(reference);
        m_value->SetUnbound(false);
    }
}

void HevKrParValueAccess::TakeBindingFrom(const HevKrParValue* other) {
    if (!m_value || other == nullptr) {
        return;
    }
    const std::vector<double>& numbers = other->GetDoubles();
    const int n = static_cast<int>(std::min<std::size_t>(numbers.size(), kCacheSize));
    // The cache now mirrors the other value, not this one, until the next Refresh.
    std::copy(numbers.begin(), numbers.begin() + n, m_cache);
    const HevKrRefPtr<HevKrGeoFeature> datum = DatumOf(m_value.Get());
    if (other->IsUnbound()) {
        datum->SetOrigin(other);
        m_value->SetUnbound(true);
    } else {
        const HevKrGeoFeature otherDatum(other->GetDatum());
        HevKrRefPtr<HevKrFeatureInfo> reference;
        otherDatum.GetReference(reference);
        if (reference) {
            datum->AttachReference(reference.Get());
        }
        m_value->SetUnbound(false);
    }
    // Geometry type 3 keeps its point at 6, the others at 0. Copying from type 3 to another type
    // therefore moves entries 6 to 8 into 0 to 2, and needs at least 9 numbers in the source.
    const int from = other->GetGeometryType() == 3 ? 6 : 0;
    const int to = m_value->GetGeometryType() == 3 ? 6 : 0;
    if (static_cast<int>(numbers.size()) < from + 3) {
        return;  // the other value holds no point there
    }
    // Copied out first, because numbers refers to the other value's own list, which the writes
    // below would change if both are the same value.
    const std::vector<double> point(numbers.begin() + from, numbers.begin() + from + 3);
    for (int i = 0; i < 3; ++i) {
        m_value->SetDoubleAt(point[i], to + i);
    }
}

void HevKrParValueAccess::AddReferenceToInput(HevKrFeatureInput* input, bool clearFirst) {
    if (!m_value || input == nullptr || m_value->IsUnbound()) {
        return;
    }
    const HevKrGeoFeature datum(m_value->GetDatum());
    HevKrRefPtr<HevKrFeatureInfo> reference;
    datum.GetReference(reference);
    // Tested before the input is cleared, so a datum without a reference never empties it.
    if (!reference) {
        return;  // no host object: the input keeps its elements
    }
    if (clearFirst) {
        input->RemoveAllBRepAccesses();
    }
    auto item = HevKrRefPtr<HevKrBRepAccess>::Adopt(new HevKrBRepAccess());
    item->SetFeatureInfo(reference.Get());
    input->AddBRepAccess(item.Get());
}
