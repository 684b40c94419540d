/*
 * Turns extension factors into stored surfaces and measures factors back from those surfaces.
 * ComputeControlPointSurfaces goes forward through CollectSurfaces, ReadFactors and Extend;
 * MeasureFactors goes back by projecting side midpoints onto an enlarged input surface. Factors
 * exist as four global values and as four vectors with one element per surface, and a factor of 1
 * leaves a side in place. Sides run U minimum, U maximum, V minimum, V maximum, so flag 4 * i + k
 * belongs to side k of surface i. CollectSurfaces leaves senses and the consistency flag for later
 * steps, and DetectFreeSides has to run before the flags are read.
 */
#include "features/other/RynExtrapolationOperator.h"

#include "framework/HevKrParValue.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/KrxNurbsDiParExtrapolate.h"
#include "model/features/HevKrNurbsParameters.h"
#include "model/features/HevKrParFactory.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

#include <cmath>

// Named, not anonymous: the library's sources are compiled in batches.
namespace extrapolation_parameters {

// The four sides in the order of the factors and the free-side flags.
const char16_t* const kGlobalFactors[4] = {u"FactorMinU", u"FactorMaxU", u"FactorMinV", u"FactorMaxV"};
const char16_t* const kMultiFactors[4] = {u"MultiFactorMinU", u"MultiFactorMaxU", u"MultiFactorMinV",
                                          u"MultiFactorMaxV"};

// Side midpoints closer than this touch each other.
constexpr double kTouchDistance = 0.1;
// The largest factor the build accepts: the tenfold enlargement the factors
// are measured back against reaches no further.
constexpr double kLargestFactor = 10.0;

// The pointer returned is the one kept in holder, so the caller has to keep holder alive for as
// long as it uses the pointer.
HevKrParValue* FindValue(const HevKrParList* list, const char16_t* name, HevKrRefPtr<HevKrParValue>& holder) {
    if (list == nullptr) {
        return nullptr;
    }
    list->FindChildValue(HevKrWString(name), holder);
    return holder.Get();
}

// Element i of a double vector; false when the vector is shorter.
bool VectorAt(const HevKrParList* list, const char16_t* name, int i, double& value) {
    HevKrRefPtr<HevKrParValue> holder;
    const HevKrParValue* vector = FindValue(list, name, holder);
    // On failure value is left untouched. LoadMultiFactors relies on this: it presets its elements
    // to 1 and ignores the return value.
    if (vector == nullptr || i < 0 || i >= vector->CountDoubles()) {
        return false;
    }
    value = vector->GetDoubles()[static_cast<std::size_t>(i)];
    return true;
}

// A missing vector counts as an empty one, with length 0.
int VectorLength(const HevKrParList* list, const char16_t* name) {
    HevKrRefPtr<HevKrParValue> holder;
    const HevKrParValue* vector = FindValue(list, name, holder);
    return vector != nullptr ? vector->CountDoubles() : 0;
}

// Writes element i, growing the vector with factors 1 as needed.
void SetVectorAt(HevKrParList* list, const char16_t* name, int i, double value) {
    HevKrRefPtr<HevKrParValue> holder;
    HevKrParValue* vector = FindValue(list, name, holder);
    if (vector == nullptr || i < 0) {
        return;
    }
    // Works on a copy and writes the whole vector back. Setting element 3 of a vector {2.0} stores
    // {2.0, 1.0, 1.0, value}, so the gap means no extension. The vector can grow here but does not
    // shrink.
    std::vector<double> values = vector->GetDoubles();
    if (static_cast<int>(values.size()) <= i) {
        values.resize(static_cast<std::size_t>(i) + 1, 1.0);
    }
    values[static_cast<std::size_t>(i)] = value;
    vector->SetDoubles(values);
}

Krx3DPoint PointAt(const KrxNurbsDiPar& surface, double u, double v) {
    const double uv[2] = {u, v};
    Krx3DPoint point;
    surface.EvaluatePointTo(uv, point);
    return point;
}

// The four side midpoints: (umin, vmid), (umax, vmid), (umid, vmin), (umid, vmax).
void SideMidParameters(const KrxNurbsDiPar& surface, double uv[4][2]) {
    double u0, u1, v0, v1;
    // For a domain of 0 to 2 in U and 0 to 1 in V the four pairs are (0, 0.5), (2, 0.5), (1, 0)
    // and (1, 1). Their order has to stay that of the factor names, because callers use the same
    // index for both.
    surface.GetDomain(u0, u1, v0, v1);
    const double um = 0.5 * (u0 + u1);
    const double vm = 0.5 * (v0 + v1);
    const double sides[4][2] = {{u0, vm}, {u1, vm}, {um, v0}, {um, v1}};
    for (int k = 0; k < 4; ++k) {
        uv[k][0] = sides[k][0];
        uv[k][1] = sides[k][1];
    }
}

}  // namespace extrapolation_parameters

RynExtrapolationOperator::RynExtrapolationOperator() {
    HevKrRefPtr<HevKrParList> registered;
    CreateParameterList(registered);
}

RynExtrapolationOperator::~RynExtrapolationOperator() = default;

HevKrWString RynExtrapolationOperator::GetFeatureType() const { return HevKrWString(u"HevKrXExtrapolation"); }

// The names registered here are the keys by which the other methods and the build look values up,
// so a renamed parameter has to change in each of those places as well.
void RynExtrapolationOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    // Classes: 0 transient, 1 input, 2 result. The flag is the adders'
    // free switch, "status 3" their update-mode-3 switch; every default is
    // also the reset default.
    constexpr int kTransient = 0;
    constexpr int kInput = 1;
    constexpr int kResult = 2;
    f.AddFeatureInput(list, HevKrWString(u"InputSurface"), kInput, false, false, true, true);
    f.AddIntParameter(list, HevKrWString(u"ExtrapolationType"), kInput, 1, 0, true, true, true);
    f.AddBoolParameter(list, HevKrWString(u"MeshVisible"), kInput, false, 0, true, true, true);
    f.AddBoolParameter(list, HevKrWString(u"ExtrapolVisible"), kInput, false, 0, true, true, true);
    for (const char16_t* name :
         {u"ExtrapolMinUHandle", u"ExtrapolMaxUHandle", u"ExtrapolMinVHandle", u"ExtrapolMaxVHandle"}) {
        f.AddAxisParameter(list, HevKrWString(name), kTransient);
        HevKrRefPtr<HevKrParValue> handle;
        if (HevKrParValue* value = extrapolation_parameters::FindValue(list.Get(), name, handle)) {
            value->SetDoubles(std::vector<double>(6, 0.0));
            value->SetUpdateMode(3);
        }
    }
    for (const char16_t* name : extrapolation_parameters::kGlobalFactors) {
        f.AddDoubleParameter(list, HevKrWString(name), kInput, 1.0, 0, true, true, true);
    }
    f.AddBoolParameter(list, HevKrWString(u"RunNumerical"), kTransient, false, 0, true, false, true);
    f.AddBoolParameter(list, HevKrWString(u"ForceMerge"), kTransient, false, 0, true, false, true);
    f.AddBoolParameter(list, HevKrWString(u"KeepSymmetry"), kResult, false, 0, false, true, true);
    f.AddBoolParameter(list, HevKrWString(u"MeshSymmetry"), kTransient, false, 0, true, false, true);
    f.AddIntParameter(list, HevKrWString(u"MeshSymmetryPlane"), kTransient, 5, 0, true, false, true);
    f.AddIntParameter(list, HevKrWString(u"ErrorCode"), kResult, 0, 0, true, true, true);
    for (const char16_t* name : extrapolation_parameters::kMultiFactors) {
        f.AddDoubleArrayParameter(list, HevKrWString(name), kInput, true);
    }
    f.AddNurbsSurfaceArray(list, HevKrWString(u"ControlPtNurbsSurfaces"), kTransient);
}

void RynExtrapolationOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

HevKrFeatureInput* RynExtrapolationOperator::FindInput() const {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> child;
    list->FindChild(HevKrWString(u"InputSurface"), child);
    // The type test guards the static_cast: a child of another type gives null, just as a missing
    // child does, and callers test for null.
    return child && HevKrIsA<HevKrFeatureInput>(child.Get()) ? static_cast<HevKrFeatureInput*>(child.Get()) : nullptr;
}

// Finds the array that carries the extended surfaces from one run to the next. Null stands for no
// list, no such child or a child of another type.
HevKrParArray* RynExtrapolationOperator::FindSurfaceArray() const {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> child;
    list->FindChild(HevKrWString(u"ControlPtNurbsSurfaces"), child);
    return child && HevKrIsA<HevKrParArray>(child.Get()) ? static_cast<HevKrParArray*>(child.Get()) : nullptr;
}

bool RynExtrapolationOperator::IsUsableFactor(double factor) {
    // Zero is excluded and 10 is included. A factor of 0 would move a side onto the opposite one
    // and leave no width, 0.5 cuts the domain to half, and 1 keeps it. The finite test rejects NaN
    // and infinity.
    return std::isfinite(factor) && factor > 0.0 && factor <= extrapolation_parameters::kLargestFactor;
}

void RynExtrapolationOperator::GetInputBody(HevKrRefPtr<HevKrTopBody>& out) {
    out.Reset();
    // The operator's own list holds the input, also while a command runs
    // the operator without a feature around it.
    HevKrFeatureInput* input = FindInput();
    if (input == nullptr) {
        return;
    }
    // Set before the object is fetched, because the call below reads index 0 alone and the build
    // expects the whole input in it.
    input->SetAssembleMultiple(true);
    HevKrRefPtr<HevKrTopObject> top = input->GetTopObject(0);
    // After the restore the object is fetched a second time, so that top is what the input holds
    // now and not the invalid one from before.
    if (top && !top->IsValid()) {
        input->RestoreBReps();
        top = input->GetTopObject(0);
    }
    if (top) {
        top->SetConfig(GetConfig().Get());
    }
    out = top;
}

void RynExtrapolationOperator::GetInputSurfaces(SurfaceList& out) {
    out.clear();
    HevKrRefPtr<HevKrTopBody> body;
    GetInputBody(body);
    if (body) {
        body->GetSurfaces(out);
    }
}

void RynExtrapolationOperator::GetControlPointSurfaces(SurfaceList& out) const {
    out.clear();
    const HevKrParArray* array = FindSurfaceArray();
    if (array == nullptr) {
        return;
    }
    // An element that cannot be read still adds a null entry. This keeps entry i equal to array
    // element i, which the face senses and the factor vectors depend on; callers have to test each
    // entry.
    for (int i = 0; i < array->GetCount(); ++i) {
        HevKrRefPtr<HevKrParList> element;
        HevKrRefPtr<KrxNurbsDiPar> surface;
        if (array->GetElement(i, element) && element) {
            HevKrParNurbsDiParAccess access(element);
            access.GetSurface(surface);
        }
        out.push_back(surface);
    }
}

// ---------------------------------------------------------------- surface collection

void RynExtrapolationOperator::CheckDirections(const HevKrTopBody& piece) {
    // The shared edges decide whether the faces run one way: every pair of
    // neighbours must follow the edge with the same parameter (U or V) and
    // the same orientation.
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    piece.GetEdges(edges);
    // The first pair of neighbours sets the reference, and the later ones are compared with it.
    int reference = -1;
    for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
        if (!edge) {
            continue;
        }
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        piece.GetFacesOfEdge(edge.Get(), faces);
        // Boundary edges have one face and say nothing about neighbours; edges with three or more
        // faces are passed over as well.
        if (faces.size() != 2 || !faces[0] || !faces[1]) {
            continue;
        }
        double t0 = 0.0, t1 = 1.0;
        edge->GetDomain(t0, t1);
        const double t = 0.5 * (t0 + t1);
        Krx3DPoint middle;
        Krx3DVector tangent;
        edge->GetMidPointAndTangent(middle, &tangent);
        int picked[2] = {0, 0};
        Krx3DVector derivative[2];
        for (int k = 0; k < 2; ++k) {
            Krx2DPoint uv;
            // The edge's middle parameter is mapped into each face's own U and V, so both faces
            // are evaluated at the same place on the shared edge.
            edge->EvaluateOnFace(t, faces[k].Get(), uv);
            Krx3DPoint point;
            Krx3DVector du, dv;
            faces[k]->EvaluateFirstTo(uv.GetX(), uv.GetY(), point, du, dv);
            // On a tie the U derivative is taken.
            picked[k] = dv.LineAngleTo(tangent) < du.LineAngleTo(tangent) ? 1 : 0;
            derivative[k] = picked[k] == 0 ? du : dv;
        }
        if (reference < 0) {
            reference = picked[0];
        }
        // One bad pair settles the question. If one face follows the edge with V and its neighbour
        // with U, the picks differ; if both follow it with V but in opposite senses, the dot
        // product is negative. The flag is only lowered here, so the caller has to raise it first.
        if (picked[0] != reference || picked[1] != reference || derivative[0].Dot(derivative[1]) < 0.0) {
            m_consistent = false;
            return;
        }
    }
}

void RynExtrapolationOperator::CollectSurfaces(const HevKrTopBody& piece, bool trimmed, SurfaceList& out) {
    out.clear();
    // Both members are reset on each call and afterwards describe just the piece collected last.
    // The flag has to be true before CheckDirections runs, as that method does not set it.
    m_faceSenses.clear();
    m_consistent = true;
    CheckDirections(piece);
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<int> senses;
    piece.GetFaces(faces, &senses);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (!faces[i]) {
            continue;
        }
        HevKrRefPtr<KrxNurbsDiPar> surface;
        // Rational surfaces are taken as they are: dropping their weights
        // would change their shape. The stored control-point surfaces have
        // no room for weights, so the build refuses such faces.
        if (trimmed) {
            faces[i]->GetTrimmedSurface(surface, true);
        } else {
            faces[i]->GetSurface(surface, true);
        }
        if (!surface) {
            continue;
        }
        // A sense is added only together with its surface, so both lists keep the same index even
        // when a face was skipped. A missing or zero sense counts as 1.
        m_faceSenses.push_back(i < senses.size() && senses[i] < 0 ? -1 : 1);
        out.push_back(surface);
    }
}

// ---------------------------------------------------------------- extension

bool RynExtrapolationOperator::ReadFactors(int index, bool multi, double factors[4]) const {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return false;
    }
    // A vector shorter than the index ends the read with false. By then some of the four values
    // may already be filled, so the caller may use the array only after true.
    for (int k = 0; k < 4; ++k) {
        if (multi) {
            // Out of range of "MultiFactorMinU": no extension.
            if (index >= extrapolation_parameters::VectorLength(list, extrapolation_parameters::kMultiFactors[0]) ||
                !extrapolation_parameters::VectorAt(list, extrapolation_parameters::kMultiFactors[k], index,
                                                    factors[k])) {
                return false;
            }
        } else {
            factors[k] = list->GetDouble(HevKrWString(extrapolation_parameters::kGlobalFactors[k]));
        }
    }
    return true;
}

HevKrRefPtr<KrxNurbsDiPar> RynExtrapolationOperator::Extend(KrxNurbsDiPar& surface, const double factors[4]) const {
    // The factors are tested here again because MeasureFactors can have written new ones since the
    // build's own check. Null tells the caller to keep the surface unextended.
    for (int k = 0; k < 4; ++k) {
        if (!IsUsableFactor(factors[k])) {
            return nullptr;
        }
    }
    const HevKrParList* list = GetParameterList();
    // Only a stored 0 selects mode 0; another value, or a missing list, gives 1.
    const int mode = list != nullptr && list->GetInt(HevKrWString(u"ExtrapolationType")) == 0 ? 0 : 1;
    double u0, u1, v0, v1;
    surface.GetDomain(u0, u1, v0, v1);
    const double lu = u1 - u0;
    const double lv = v1 - v0;
    // Each side is placed from the opposite original side, which keeps the factors independent of
    // one another. With U from 0 to 2, a minimum factor of 1.5 puts the new minimum at 2 - 3 = -1,
    // and a maximum factor of 1.25 puts the new maximum at 2.5. MeasureFactors inverts exactly
    // these formulas.
    KrxNurbsDiParExtrapolation extension(&surface, u1 - factors[0] * lu, u0 + factors[1] * lu, v1 - factors[2] * lv,
                                         v0 + factors[3] * lv, true, mode);
    extension.Compute();
    HevKrRefPtr<KrxNurbsDiPar> result;
    extension.GetResult(result);
    return result;
}

void RynExtrapolationOperator::ComputeControlPointSurfaces(const HevKrRefPtr<HevKrTopBody>& piece, bool applyFactors,
                                                           bool useMultiFactors, bool publishModify) {
    HevKrParList* list = GetParameterList();
    HevKrParArray* array = FindSurfaceArray();
    if (list == nullptr || array == nullptr) {
        return;
    }
    // Without a piece the stored surfaces stay and only the notifications below are sent.
    if (piece) {
        SurfaceList surfaces;
        CollectSurfaces(*piece, true, surfaces);
        if (applyFactors) {
            for (std::size_t i = 0; i < surfaces.size(); ++i) {
                double factors[4];
                // A surface without its own factors is stored as collected. The same holds when
                // Extend returns null, so the array still gets one element per surface.
                if (!ReadFactors(static_cast<int>(i), useMultiFactors, factors)) {
                    continue;
                }
                if (HevKrRefPtr<KrxNurbsDiPar> extended = Extend(*surfaces[i], factors)) {
                    surfaces[i] = extended;
                }
            }
        }
        // The old elements go only after the new surfaces are complete. From an empty array, one
        // added element per pass makes i the index of the new element.
        array->RemoveElements(false, false);
        for (std::size_t i = 0; i < surfaces.size(); ++i) {
            array->AddElement(-1, -1, false);
            HevKrRefPtr<HevKrParList> element;
            if (array->GetElement(static_cast<int>(i), element) && element) {
                HevKrParNurbsDiParAccess access(element);
                access.SetSurface(surfaces[i], false);
            }
        }
    }
    list->PublishSyncModified();
    if (publishModify) {
        list->PublishModify();
    }
}

// ---------------------------------------------------------------- factors

void RynExtrapolationOperator::ResetMultiFactors() {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    SurfaceList surfaces;
    GetInputSurfaces(surfaces);
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        for (const char16_t* name : extrapolation_parameters::kMultiFactors) {
            extrapolation_parameters::SetVectorAt(list, name, static_cast<int>(i), 1.0);
        }
    }
    // With the caches emptied, StoreMultiFactors refuses to write old values over the reset ones
    // until LoadMultiFactors has filled the caches again.
    for (std::vector<double>& cache : m_caches) {
        cache.clear();
    }
    list->PublishModify();
}

bool RynExtrapolationOperator::StoreMultiFactors() {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return false;
    }
    const int count = extrapolation_parameters::VectorLength(list, extrapolation_parameters::kMultiFactors[0]);
    // All four caches are measured before anything is written, so a mismatch leaves the parameters
    // whole. Caches of 2 elements do not fit vectors of 3, for example after a face was added.
    for (const std::vector<double>& cache : m_caches) {
        if (static_cast<int>(cache.size()) != count) {
            return false;
        }
    }
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < count; ++i) {
            extrapolation_parameters::SetVectorAt(list, extrapolation_parameters::kMultiFactors[k], i,
                                                  m_caches[k][static_cast<std::size_t>(i)]);
        }
    }
    list->PublishSyncModified();
    return true;
}

void RynExtrapolationOperator::LoadMultiFactors() {
    const HevKrParList* list = GetParameterList();
    const int count = extrapolation_parameters::VectorLength(list, extrapolation_parameters::kMultiFactors[0]);
    for (int k = 0; k < 4; ++k) {
        // The preset of 1 covers a vector shorter than MultiFactorMinU, whose missing elements
        // then read as no extension. Without a list the count is 0 and the caches end up empty.
        m_caches[k].assign(static_cast<std::size_t>(count), 1.0);
        for (int i = 0; i < count; ++i) {
            extrapolation_parameters::VectorAt(list, extrapolation_parameters::kMultiFactors[k], i,
                                               m_caches[k][static_cast<std::size_t>(i)]);
        }
    }
}

bool RynExtrapolationOperator::HasSeveralSurfaces() {
    SurfaceList surfaces;
    GetInputSurfaces(surfaces);
    return surfaces.size() >= 2;
}

void RynExtrapolationOperator::DetectFreeSides() {
    m_freeSides.clear();
    SurfaceList surfaces;
    GetInputSurfaces(surfaces);
    // Holds the side midpoints of the surfaces already handled. It grows by four per surface, as
    // the flags do, so entry e here and flag e belong to the same side.
    std::vector<Krx3DPoint> earlier;
    for (const HevKrRefPtr<KrxNurbsDiPar>& surface : surfaces) {
        if (!surface) {
            continue;
        }
        double uv[4][2];
        extrapolation_parameters::SideMidParameters(*surface, uv);
        Krx3DPoint points[4];
        for (int k = 0; k < 4; ++k) {
            points[k] = extrapolation_parameters::PointAt(*surface, uv[k][0], uv[k][1]);
            // Only midpoints are compared, so sides count as touching when their middles meet. For
            // two patches where the first one's U maximum lies on the second one's U minimum, the
            // flags become 1, 0, 1, 1 and 0, 1, 1, 1.
            bool touches = false;
            for (std::size_t e = 0; e < earlier.size(); ++e) {
                if (points[k].DistanceTo(earlier[e]) < extrapolation_parameters::kTouchDistance) {
                    // The earlier side was entered as free when its surface was handled and has to
                    // be corrected now that a neighbour has turned up.
                    m_freeSides[e] = 0;
                    touches = true;
                    break;
                }
            }
            m_freeSides.push_back(touches ? 0 : 1);
        }
        // The points are added after all four sides are done, so a surface is not compared with
        // itself; otherwise a closed or very small patch would block its own sides.
        earlier.insert(earlier.end(), points, points + 4);
    }
}

void RynExtrapolationOperator::MeasureFactors() {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    SurfaceList inputs;
    GetInputSurfaces(inputs);
    SurfaceList extended;
    GetControlPointSurfaces(extended);
    // Surface i is compared with stored surface i, so the counts have to match. An empty array or
    // a changed number of faces leaves the factors as they were.
    if (inputs.empty() || inputs.size() != extended.size()) {
        return;
    }
    DetectFreeSides();
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (!inputs[i] || !extended[i]) {
            continue;
        }
        KrxNurbsDiPar& surface = *inputs[i];
        double u0, u1, v0, v1;
        surface.GetDomain(u0, u1, v0, v1);
        const double lu = u1 - u0;
        const double lv = v1 - v0;
        // Written as a negation so that NaN is caught too. Both lengths are divisors below.
        if (!(lu > 0.0) || !(lv > 0.0)) {
            continue;
        }
        // With an enlargement of 10, a range of 0 to 1 grows by 9 on each side, to -9 and 10. That
        // is exactly where Extend would put the sides for factors of 10.
        const double du = lu * (m_enlargement - 1.0);
        const double dv = lv * (m_enlargement - 1.0);
        KrxNurbsDiParExtrapolation enlargement(&surface, u0 - du, u1 + du, v0 - dv, v1 + dv, true, 1);
        enlargement.Compute();
        HevKrRefPtr<KrxNurbsDiPar> large;
        enlargement.GetResult(large);
        if (!large) {
            continue;
        }
        double uv[4][2];
        extrapolation_parameters::SideMidParameters(*extended[i], uv);
        KrxNormalProjOnSurf projection(large.Get());
        double found[4][2];
        bool all = true;
        for (int k = 0; k < 4 && all; ++k) {
            // The pair goes in as the starting guess and comes back as the projected position. The
            // extended surface's own parameters make a near start, since Extend works in the
            // input's parameter range.
            found[k][0] = uv[k][0];
            found[k][1] = uv[k][1];
            all = projection.ProjectPointFrom(extrapolation_parameters::PointAt(*extended[i], uv[k][0], uv[k][1]),
                                              found[k]);
        }
        // If one midpoint has no projection, all four factors of this surface keep their old
        // values, and the loop goes on with the next surface.
        if (!all) {
            continue;
        }
        // The inverse of the placement in Extend. With U from 0 to 2, a minimum side found at -1
        // gives (2 + 1) / 2 = 1.5, and a maximum side found at 2.5 gives 2.5 / 2 = 1.25.
        const double measured[4] = {(u1 - found[0][0]) / lu, (found[1][0] - u0) / lu, (v1 - found[2][1]) / lv,
                                    (found[3][1] - v0) / lv};
        // Guards the flag index used below: surface i needs flags 4 * i to 4 * i + 3.
        const bool sidesKnown = m_freeSides.size() >= 4 * (i + 1);
        for (int k = 0; k < 4; ++k) {
            extrapolation_parameters::SetVectorAt(list, extrapolation_parameters::kMultiFactors[k], static_cast<int>(i),
                                                  measured[k]);
            // A global factor makes sense only if side k means the same direction on each face,
            // hence the consistency test; a touching side is an inner joint and says nothing about
            // the outer extension. Where several surfaces have side k free, the last one measured
            // sets the global value.
            if (m_consistent && sidesKnown && m_freeSides[4 * i + static_cast<std::size_t>(k)] != 0) {
                list->SetDouble(HevKrWString(extrapolation_parameters::kGlobalFactors[k]), measured[k]);
            }
        }
    }
}

void RynExtrapolationOperator::ApplyNumericFactors() {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    DetectFreeSides();
    // DetectFreeSides stores four flags per surface, so 8 flags stand for 2 surfaces.
    const std::size_t surfaces = m_freeSides.size() / 4;
    for (std::size_t i = 0; i < surfaces; ++i) {
        for (int k = 0; k < 4; ++k) {
            // A free side takes the global factor, even over an element of its own. With flags 1,
            // 0, 1, 1 and a global FactorMaxU of 1.5, the second side does not take the 1.5.
            if (m_freeSides[4 * i + static_cast<std::size_t>(k)] != 0) {
                extrapolation_parameters::SetVectorAt(
                    list, extrapolation_parameters::kMultiFactors[k], static_cast<int>(i),
                    list->GetDouble(HevKrWString(extrapolation_parameters::kGlobalFactors[k])));
            } else if (extrapolation_parameters::VectorLength(list, extrapolation_parameters::kMultiFactors[k]) <=
                       static_cast<int>(i)) {
                // A touching side keeps its factor; one that has none yet
                // keeps the side where it is.
                extrapolation_parameters::SetVectorAt(list, extrapolation_parameters::kMultiFactors[k],
                                                      static_cast<int>(i), 1.0);
            }
        }
    }
}

bool RynExtrapolationOperator::FactorsUsable() const {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return false;
    }
    // Global factors and vector elements are both tested, whichever kind the build goes on to use,
    // so one bad element in a vector refuses the build. An empty or missing vector has nothing to
    // refuse and passes.
    for (int k = 0; k < 4; ++k) {
        if (!IsUsableFactor(list->GetDouble(HevKrWString(extrapolation_parameters::kGlobalFactors[k])))) {
            return false;
        }
        HevKrRefPtr<HevKrParValue> holder;
        if (const HevKrParValue* vector =
                extrapolation_parameters::FindValue(list, extrapolation_parameters::kMultiFactors[k], holder)) {
            for (double factor : vector->GetDoubles()) {
                if (!IsUsableFactor(factor)) {
                    return false;
                }
            }
        }
    }
    return true;
}
