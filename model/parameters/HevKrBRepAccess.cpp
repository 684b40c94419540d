#include "model/parameters/HevKrBRepAccess.h"

#include "framework/HevKrEditCounter.h"

#include <cmath>
#include <limits>
#include <string>

#include "framework/HevKrException.h"
#include "framework/HevKrParValue.h"
#include "framework/HevKrTranslator.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrFeatureInfo.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopObject.h"
#include "topology/HevKrTopPath.h"

namespace {

// Pick points closer than this count as the same pick.
constexpr double kPickPointTolerance = 0.001;

// Two references denote the same object: the same instance (both empty
// included) or the same host object and component.
bool SameObject(const HevKrFeatureInfo* a, const HevKrFeatureInfo* b) {
    if (a == b) {
        return true;
    }
    return a != nullptr && b != nullptr && a->IsSameObject(b);
}

// An independent copy of the reference, or empty.
HevKrRefPtr<HevKrFeatureInfo> CopyInfo(const HevKrRefPtr<HevKrFeatureInfo>& info) {
    if (!info) {
        return nullptr;
    }
    return HevKrMakeRef<HevKrFeatureInfo>(*info);
}

// The same instance (both empty included), equal paths, or set paths of
// one kind that address the same entity. The last case matters for a face:
// its path's body is a one-face copy of the B-rep made at each restore, so
// two restorations of one face never hold the same body, and items read
// back from a document would otherwise never be recognised as duplicates.
bool SamePath(const HevKrTopPath* a, const HevKrTopPath* b) {
    if (a == b) {
        return true;
    }
    if (a == nullptr || b == nullptr) {
        return false;
    }
    if (a->IsEqual(*b)) {
        return true;
    }
    return a->IsSet() != 0 && b->IsSet() != 0 && a->GetKind() == b->GetKind() && a->Matches(*b, false);
}

HevKrWString ToWide(const HevKrString& text) {
    const std::u16string wide = Utf8ToStdWString(text);
    return HevKrWString(wide.data(), static_cast<int>(wide.size()));
}

HevKrRefPtr<HevKrTopBody> AsBody(const HevKrRefPtr<HevKrTopObject>& object) {
    HevKrRefPtr<HevKrTopBody> body;
    body = object;
    return body;
}

}  // namespace

namespace {

// Empties the path in place (holders of the cell see it empty). Clearing
// alone keeps the body of a whole-object path, and that body belongs to the
// reference being dropped.
void EmptyPath(HevKrRefPtr<HevKrTopPath>& path) {
    if (path) {
        path->Clear();
        path->SetBody(nullptr);
    }
}

}  // namespace

HevKrBRepAccess::HevKrBRepAccess() = default;

HevKrBRepAccess::HevKrBRepAccess(const HevKrBRepAccess& other) : HevKrBRepAccess() { *this = other; }

HevKrBRepAccess& HevKrBRepAccess::operator=(const HevKrBRepAccess& other) {
    if (this == &other) {
        return *this;
    }
    if (m_watched) {
        HevKrEditCounter::BumpReference();
    }
    *m_featureInfo = CopyInfo(*other.m_featureInfo);
    *m_replacementInfo = CopyInfo(*other.m_replacementInfo);
    if (*other.m_path) {
        *m_path = HevKrMakeRef<HevKrTopPath>(**other.m_path);
    } else {
        m_path->Reset();
    }
    m_coordinates = other.m_coordinates;
    return *this;
}

HevKrBRepAccess::~HevKrBRepAccess() = default;

// ---------------------------------------------------------------- references

HevKrFeatureInfo* HevKrBRepAccess::GetFeatureInfo() const { return m_featureInfo->Get(); }

HevKrFeatureInfo* HevKrBRepAccess::GetReplacementInfo() const { return m_replacementInfo->Get(); }

HevKrFeatureInfo* HevKrBRepAccess::GetEffectiveInfo() const {
    return *m_replacementInfo ? m_replacementInfo->Get() : m_featureInfo->Get();
}

HevKrTopPath* HevKrBRepAccess::GetPath() const { return m_path->Get(); }

void HevKrBRepAccess::SetFeatureInfo(HevKrFeatureInfo* info) {
    if (SameObject(m_featureInfo->Get(), info)) {
        return;
    }
    if (m_watched) {
        HevKrEditCounter::BumpReference();
    }
    EmptyPath(*m_path);
    *m_featureInfo = info;
}

void HevKrBRepAccess::SetFeatureInfoKeepReplacement(HevKrFeatureInfo* info) {
    HevKrFeatureInfo* replacement = m_replacementInfo->Get();
    if (replacement != nullptr && info != nullptr && replacement->GetImplPtr() != nullptr &&
        info->GetImplPtr() != nullptr) {
        replacement->GetImplPtr()->SetObjectFrom(*info->GetImplPtr());
    }
    SetFeatureInfo(info);
}

void HevKrBRepAccess::SetReplacementInfo(HevKrFeatureInfo* info) {
    if (m_watched) {
        HevKrEditCounter::BumpReference();
    }
    *m_replacementInfo = info;
}

void HevKrBRepAccess::SetPath(HevKrTopPath* path) { *m_path = path; }

void HevKrBRepAccess::GetTopObject(HevKrRefPtr<HevKrTopObject>& out) const {
    out.Reset();
    if (*m_featureInfo) {
        (*m_featureInfo)->MakeTopObject(out);
    }
}

void HevKrBRepAccess::GetTopObjects(HevKrRefPtr<HevKrTopObject>& object, HevKrRefPtr<HevKrTopCell>& cell) const {
    object.Reset();
    cell.Reset();
    if (*m_replacementInfo) {
        (*m_replacementInfo)->MakeTopObject(object);
        (*m_replacementInfo)->MakeTopCell(cell);
        return;
    }
    GetTopObject(object);
}

bool HevKrBRepAccess::RestoreBRep() {
    HevKrRefPtr<HevKrTopObject> object;
    HevKrRefPtr<HevKrTopCell> cell;
    GetTopObjects(object, cell);
    HevKrRefPtr<HevKrTopBody> body = AsBody(object);

    HevKrRefPtr<HevKrTopPath> path = HevKrMakeRef<HevKrTopPath>();
    const int dimension = cell ? cell->GetTag() : -1;
    switch (dimension) {
        case 2:
            path->SetFace(body.Get(), nullptr, cell.Get());
            break;
        case 1:
            path->SetEdge(body.Get(), nullptr, cell.Get());
            break;
        case 0:
            path->SetVertex(body.Get(), cell.Get());
            break;
        default:
            path->SetBody(body.Get());
            break;
    }
    *m_path = path;
    return static_cast<bool>(object);
}

bool HevKrBRepAccess::PathsMatch(const HevKrBRepAccess& other, int mode) const {
    const HevKrTopPath* mine = m_path->Get();
    const HevKrTopPath* theirs = other.m_path->Get();
    if (mine == nullptr || theirs == nullptr) {
        return false;
    }
    return mine->Matches(*theirs, mode == 1);
}

void HevKrBRepAccess::Reset() {
    if (m_watched) {
        HevKrEditCounter::BumpReference();
    }
    EmptyPath(*m_path);
    m_featureInfo->Reset();
    m_coordinates.clear();
}

// ---------------------------------------------------------------- sub-feature cache

bool HevKrBRepAccess::GetSubInfos(InfoList& out) const {
    out = *m_subInfos;
    return m_subInfosValid;
}

void HevKrBRepAccess::SetSubInfos(const InfoList& list) {
    *m_subInfos = list;
    m_subInfosValid = true;
}

bool HevKrBRepAccess::HasNoSubObjectReplacement() const {
    if (!*m_replacementInfo) {
        return true;
    }
    return (*m_replacementInfo)->IsSubObject();
}

void HevKrBRepAccess::OnRefresh() {
    HevKrRefPtr<HevKrFeatureInfoImpl> impl;
    if (*m_replacementInfo) {
        (*m_replacementInfo)->GetImpl(impl);
    }
}

// ---------------------------------------------------------------- equality

bool HevKrBRepAccess::IsEqual(const HevKrBRepAccess& other) const {
    if (!SameObject(m_featureInfo->Get(), other.m_featureInfo->Get()) ||
        !SameObject(m_replacementInfo->Get(), other.m_replacementInfo->Get())) {
        return false;
    }
    if (!SamePath(m_path->Get(), other.m_path->Get())) {
        return false;
    }
    if (!m_hasPickPoint || !other.m_hasPickPoint) {
        return m_hasPickPoint == other.m_hasPickPoint;
    }
    return m_pickPoint.DistanceTo(other.m_pickPoint) < kPickPointTolerance;
}

std::uint32_t HevKrBRepAccess::GetHash() const {
    const std::uint32_t r =
        *m_replacementInfo ? static_cast<std::uint32_t>((*m_replacementInfo)->GetRuntimeSerialNumber()) : 0u;
    if (*m_featureInfo) {
        const std::uint32_t b = static_cast<std::uint32_t>((*m_featureInfo)->GetRuntimeSerialNumber());
        if (b != r) {
            return r ^ b;
        }
    }
    return r;
}

// ---------------------------------------------------------------- pick point

void HevKrBRepAccess::SetPickPoint(const Krx3DPoint& point, bool control, bool shift, int cplaneIndex) {
    m_pickPoint = point;
    m_pickWithControl = control;
    m_pickWithShift = shift;
    m_cplaneIndex = cplaneIndex;
    m_hasPickPoint = true;
    if (!m_name) {
        m_name = std::make_unique<HevKrWString>();
    }
    if (cplaneIndex >= 0) {
        *m_name = HevKrCPlanesManagerImpl::Instance().GetName(cplaneIndex);
    } else {
        HevKrString translated;
        TranslateText(translated, StaticTypeDescriptor(), "Coordinates", nullptr, -1);
        *m_name = ToWide(translated);
    }
}

const HevKrWString& HevKrBRepAccess::GetName() const {
    static const HevKrWString none;
    return m_name ? *m_name : none;
}

bool HevKrBRepAccess::GetPickPoint(Krx3DPoint& point, bool& control, bool& shift) const {
    point = m_pickPoint;
    control = m_pickWithControl;
    shift = m_pickWithShift;
    return m_hasPickPoint;
}

void HevKrBRepAccess::ClearPickPoint() {
    m_hasPickPoint = false;
    m_pickWithControl = false;
}

int HevKrBRepAccess::GetCPlaneIndex(KrxMatPlane& plane) {
    if (m_cplaneIndex >= 0 && !HevKrCPlanesManagerImpl::Instance().GetPlane(m_cplaneIndex, plane)) {
        m_cplaneIndex = -1;
    }
    return m_cplaneIndex;
}

int HevKrBRepAccess::ProjectPickPoint(Krx3DPoint& point, bool& control, Krx3DVector& curveTangent,
                                      Krx3DVector& surfaceData) const {
    point = m_pickPoint;
    control = m_pickWithControl;
    if (!m_hasPickPoint) {
        return -1;
    }
    HevKrRefPtr<HevKrTopObject> effectiveObject;
    HevKrRefPtr<HevKrTopCell> cell;
    GetTopObjects(effectiveObject, cell);
    HevKrRefPtr<HevKrTopObject> baseObject;
    GetTopObject(baseObject);
    HevKrRefPtr<HevKrTopBody> effective = AsBody(effectiveObject);
    HevKrRefPtr<HevKrTopBody> base = AsBody(baseObject);
    if (!effective || !base) {
        return -1;
    }
    const int a = effective->GetDimensionKind();
    int k = a;
    const HevKrTopBody* chosen = effective.Get();
    if (a == 0) {
        k = base->GetDimensionKind();
        if (k <= 0) {
            return 0;
        }
        chosen = base.Get();
    }
    if (k == 1) {
        chosen->ClosestPoint(m_pickPoint, nullptr, &curveTangent, 0.0);
        return a != 0 ? 3 : 1;
    }
    if (k == 2) {
        chosen->ClosestPoint(m_pickPoint, nullptr, &surfaceData, 0.0);
        return a != 0 ? 4 : 2;
    }
    return 0;
}

// ---------------------------------------------------------------- parameters

void HevKrBRepAccess::SetCoordinate(double t) { m_coordinates.assign(1, t); }

void HevKrBRepAccess::SetCoordinates(double u, double v) { m_coordinates = {u, v}; }

bool HevKrBRepAccess::GetCoordinate(double& t) const {
    if (m_coordinates.size() != 1) {
        return false;
    }
    t = m_coordinates[0];
    return true;
}

bool HevKrBRepAccess::GetCoordinates(double& u, double& v) const {
    if (m_coordinates.size() != 2) {
        return false;
    }
    u = m_coordinates[0];
    v = m_coordinates[1];
    return true;
}

int HevKrBRepAccess::EvaluateAtCoordinates(Krx3DPoint& point, Krx3DVector& vector) const {
    HevKrRefPtr<HevKrTopObject> object;
    GetTopObject(object);
    HevKrRefPtr<HevKrTopBody> body = AsBody(object);
    if (!body) {
        return 0;
    }
    // Parameters outside every domain or degenerate geometry make the kernel
    // throw; the answer is then "nothing evaluated".
    try {
        if (m_coordinates.size() == 2) {
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            body->GetFaces(faces);
            if (faces.empty() || !faces.front()) {
                return 0;
            }
            HevKrRefPtr<KrxNurbsDiPar> surface;
            faces.front()->GetSurface(surface, true);
            if (!surface || surface->GetDimension() < 3) {
                return 0;
            }
            std::vector<double> s;
            std::vector<double> su;
            std::vector<double> sv;
            surface->EvaluateFirst(m_coordinates.data(), s, su, sv);
            if (s.size() < 3 || su.size() < 3 || sv.size() < 3) {
                return 0;
            }
            point = Krx3DPoint(s[0], s[1], s[2]);
            vector = Krx3DVector(su[0], su[1], su[2]).Cross(Krx3DVector(sv[0], sv[1], sv[2]));
            return 3;
        }
        if (m_coordinates.size() == 1) {
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            body->GetEdgesWithSenses(edges, 0);
            if (edges.empty() || !edges.front()) {
                return 0;
            }
            HevKrRefPtr<KrxCurve> curve;
            if (!edges.front()->GetPCurve(curve, true, false, false, 0, 0.001) || !curve) {
                return 0;
            }
            const int dimension = curve->GetDimension();
            if (dimension < 3) {
                return 0;
            }
            std::vector<double> c(static_cast<std::size_t>(dimension));
            std::vector<double> d(static_cast<std::size_t>(dimension));
            curve->Evaluate(m_coordinates[0], c.data(), d.data());
            point = Krx3DPoint(c[0], c[1], c[2]);
            vector = Krx3DVector(d[0], d[1], d[2]);
            return 2;
        }
    } catch (const HevKrException&) {
        return 0;
    }
    return 0;
}

// ---------------------------------------------------------------- highlight

void HevKrBRepAccess::SetObjectHighlight(bool state) {
    HevKrFeatureInfo* effective = GetEffectiveInfo();
    HevKrFeatureInfoImpl* impl = effective != nullptr ? effective->GetImplPtr() : nullptr;
    if (impl == nullptr) {
        return;
    }
    if (*m_replacementInfo) {
        impl->SetComponentHighlight(state);
    } else {
        impl->SetHighlight(state);
    }
}

void HevKrBRepAccess::ClearObjectHighlight() {
    if (*m_replacementInfo) {
        if (HevKrFeatureInfoImpl* impl = (*m_replacementInfo)->GetImplPtr()) {
            impl->RemoveComponentHighlight();
        }
        return;
    }
    if (*m_featureInfo) {
        if (HevKrFeatureInfoImpl* impl = (*m_featureInfo)->GetImplPtr()) {
            impl->RemoveHighlight();
        }
    }
}

// ---------------------------------------------------------------- raw data access

HevKrParRawDataAccess::HevKrParRawDataAccess(HevKrParValue* value) : m_writable(value), m_readable(value) {}

HevKrParRawDataAccess::HevKrParRawDataAccess(const HevKrParValue* value) : m_readable(value) {}

std::pair<const char*, std::size_t> HevKrParRawDataAccess::GetData() const {
    if (m_readable == nullptr) {
        return {nullptr, 0};
    }
    const HevKrString& text = m_readable->GetString();
    return {text.GetData(), static_cast<std::size_t>(text.GetLength())};
}

std::pair<const char*, std::size_t> HevKrParRawDataAccess::GetDataAt(int index) const {
    if (m_readable == nullptr || index < 0 || index >= m_readable->CountStdStrings()) {
        return {nullptr, 0};
    }
    const std::string& element = m_readable->GetStdStringAt(index);
    return {element.data(), element.size()};
}

namespace {

// A null pointer with a length, or more bytes than a string holds, is no
// byte range: nothing is written.
bool IsByteRange(const char* data, std::size_t length) {
    return (data != nullptr || length == 0) && length <= static_cast<std::size_t>(std::numeric_limits<int>::max());
}

}  // namespace

void HevKrParRawDataAccess::SetData(const char* data, std::size_t length) {
    if (m_writable == nullptr || !IsByteRange(data, length)) {
        return;
    }
    m_writable->SetString(length == 0 ? HevKrString() : HevKrString(data, static_cast<int>(length)));
}

void HevKrParRawDataAccess::SetDataAt(const char* data, std::size_t length, int index) {
    if (m_writable == nullptr || index < 0 || !IsByteRange(data, length)) {
        return;
    }
    m_writable->SetStdStringAt(length == 0 ? std::string() : std::string(data, length), index);
}
