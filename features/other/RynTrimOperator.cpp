#include "features/other/RynTrimOperator.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "framework/HevKrNumberText.h"
#include "framework/HevKrString.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/curves/KrxWire.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrMeasuredDeviation.h"
#include "operators/base/HevKrTopExtrapolOperator.h"
#include "operators/base/HevKrTopIsoCrvOperator.h"
#include "operators/profile/HevKrTopTrimOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr const char* kMessageTable = "ZorTrimDlgWnd";
constexpr const char* kTrimFailed = "TrimOperationFailed";

// Tolerance of the iso-curve search: the position must lie this close to a
// face.
constexpr double kIsoTolerance = 0.01;
// Tolerance of the untrimmed test of the single face of the exact split.
constexpr double kUntrimmedTolerance = 0.001;
// Extents of the extension of the cutting object: with "Extrapolation",
// and the slight one the surfaces' pass always makes so that a reference
// ending on a boundary still cuts through it.
constexpr double kExtendedExtent = 1.5;
constexpr double kSlightExtent = 1.01;

HevKrTopBody* AsBody(const HevKrRefPtr<HevKrTopObject>& object) {
    return dynamic_cast<HevKrTopBody*>(object.Get());
}

// Messages keep their key by pointer: the record's key is posted as the
// literal of the same text (the trim operator sets only these).
void PostTrimError(const HevKrString& key) {
    static const char* const kKeys[] = {kTrimFailed, "ApproximationFailed"};
    const char* id = kTrimFailed;
    for (const char* known : kKeys) {
        if (key == HevKrString(known)) id = known;
    }
    PostErrorMessage(id, kMessageTable, 3);
}

// How far the cut edges may lie from the cutter: the trim's own tolerance.
constexpr double kCutTolerance = 0.01;
// Feet of the cutter this close to the trimmed body's boundary belong to
// the part of the cutter that runs beside the body, not on it.
constexpr double kOnBoundary = 1e-6;

// The distance of a point from a body's nearest edge. The edges are asked
// nearest bound first (the box, or where an edge has none the bound its ends
// and length give), and only while a bound can still hold a nearer point.
// The points come in order along a cutter: each edge's foot is followed from
// the last one's by a local search, and searched over the whole edge (its
// anchor) at the first point, wherever the point left the last point's
// neighbourhood, where the local answer passes the last distance by more
// than the point moved (a distance changes no faster than that) and where
// the local search does not settle.
class EdgeDistances {
public:
    explicit EdgeDistances(const HevKrTopBody& body) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body.GetEdges(edges);
        for (const auto& edge : edges) {
            if (!edge) continue;
            Entry entry;
            entry.edge = edge;
            edge->GetEndPoints(entry.start, entry.end);
            edge->GetBoundingBox(entry.box);
            // A twentieth of the edge's length (its box may be flat).
            entry.length = std::max(0.0, edge->GetLength());
            entry.reach = 0.05 * entry.length;
            m_edges.push_back(entry);
        }
    }
    // The nearest edge's distance; -1 when none answers.
    double Nearest(const Krx3DPoint& point) {
        std::vector<std::pair<double, Entry*>> order;
        order.reserve(m_edges.size());
        for (Entry& entry : m_edges) order.emplace_back(LowerBound(entry, point), &entry);
        std::sort(order.begin(), order.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        double nearest = -1.0;
        for (const auto& [lower, entry] : order) {
            if (nearest >= 0.0 && lower >= nearest) break;
            const double d = Distance(*entry, point);
            if (d >= 0.0 && (nearest < 0.0 || d < nearest)) nearest = d;
        }
        return nearest;
    }

private:
    struct Entry;
    // No point of the edge is nearer than this: its box's distance, or
    // without a box the ends' bound (a point an arc s from the start lies
    // within s of it and within the length less s of the end).
    static double LowerBound(const Entry& entry, const Krx3DPoint& point) {
        if (!entry.box.IsEmpty()) return entry.box.DistanceTo(point);
        if (!(entry.length > 0.0)) return 0.0;
        return std::max(0.0, 0.5 * (point.DistanceTo(entry.start) + point.DistanceTo(entry.end) - entry.length) -
                                 1e-6 * entry.length);
    }

    struct Entry {
        HevKrRefPtr<HevKrTopEdge> edge;
        Krx3DPoint start, end;
        double length = 0.0;
        Krx3DBox box;
        double reach = 0.0;
        bool anchored = false;
        Krx3DPoint anchor;
        double anchorDistance = 0.0;
        double t = 0.0;
    };

    static double Distance(Entry& entry, const Krx3DPoint& point) {
        if (entry.anchored) {
            const double away = point.DistanceTo(entry.anchor);
            if (away <= entry.reach) {
                double t = entry.t;
                const double d = entry.edge->FollowClosestPoint(point, t, true);
                if (d >= 0.0 && d <= entry.anchorDistance + away * (1.0 + 1e-9) + 1e-12) {
                    entry.t = t;
                    entry.anchor = point;
                    entry.anchorDistance = d;
                    return d;
                }
            }
        }
        double t = 0.0;
        const double d = entry.edge->FollowClosestPoint(point, t, false);
        entry.anchored = d >= 0.0;
        entry.anchor = point;
        entry.anchorDistance = d;
        entry.t = t;
        return d;
    }

    std::vector<Entry> m_edges;
};

// The largest distance of the cut from its cutter: every point of the
// cutter's curves (densely) whose foot on the trimmed body lies inside it
// measured against the edges of the kept piece. False when no point of the
// cutter lies over the body.
bool MeasureCut(const HevKrTopBody& cutter, const HevKrTopBody& trimmed, const HevKrTopBody& piece,
                double& deviation) {
    HevKrRefPtr<KrxWire> wire;
    cutter.GetOrientedEdgeWire(wire);
    if (!wire) return false;
    // The trimmed body's edges are asked only for points beside the cut.
    std::unique_ptr<EdgeDistances> boundary;
    EdgeDistances cut(piece);
    // A one-face body lies within its face's surface: a cutter point whose
    // foot on that surface is on the surface's border runs beside the body.
    HevKrRefPtr<KrxNurbsDiPar> surface;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    trimmed.GetFaces(faces);
    if (faces.size() == 1 && faces.front()) faces.front()->GetSurface(surface, true);
    bool started = false;
    double uv[2] = {0.0, 0.0};
    // The foot is followed from the last one's; one that stops on the border
    // is confirmed by the whole surface's search (a local search may stop
    // there for a point over the surface).
    auto onBorder = [&](double d) {
        const double du = 1e-9 * (surface->GetEndU() - surface->GetStartU());
        const double dv = 1e-9 * (surface->GetEndV() - surface->GetStartV());
        return d > kOnBoundary && (uv[0] <= surface->GetStartU() + du || uv[0] >= surface->GetEndU() - du ||
                                   uv[1] <= surface->GetStartV() + dv || uv[1] >= surface->GetEndV() - dv);
    };
    auto beside = [&](const Krx3DPoint& point) {
        if (!surface) return false;
        double d = surface->ClosestPoint(point, uv, started);
        if (started && d >= 0.0 && onBorder(d)) d = surface->ClosestPoint(point, uv, false);
        started = d >= 0.0;
        return started && onBorder(d);
    };
    const HevKrDistanceReference reference = [&](const Krx3DPoint& point, double*) {
        // A cutter point that lies on a cut edge needs no foot on the body:
        // the distance is that of the cutter itself (the usual case of a
        // cutter on the surface, and much cheaper than a foot).
        const double direct = cut.Nearest(point);
        if (direct >= 0.0 && direct <= kCutTolerance) return direct;
        if (beside(point)) return -1.0;
        Krx3DPoint foot;
        if (trimmed.ClosestPoint(point, &foot, nullptr, 0.0) < 0.0) return -1.0;
        if (!boundary) boundary = std::make_unique<EdgeDistances>(trimmed);
        const double toBoundary = boundary->Nearest(foot);
        if (toBoundary >= 0.0 && toBoundary <= kOnBoundary) return -1.0;
        return cut.Nearest(foot);
    };
    bool measured = false;
    deviation = 0.0;
    for (int i = 0; i < wire->GetCurveCount(); ++i) {
        HevKrRefPtr<KrxCurve> curve;
        wire->GetCurve(curve, i);
        if (!curve) continue;
        const HevKrMeasuredDeviation m = HevKrMeasureCurveDeviation(*curve, reference);
        if (!m.valid) continue;
        deviation = std::max(deviation, m.deviation);
        measured = true;
    }
    return measured;
}

}  // namespace

RynTrimOperator::RynTrimOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynTrimOperator::~RynTrimOperator() {
    m_splitOff.clear();
    m_trimmedReferences.clear();
    m_trimmedSurfaces.clear();
    m_workingSurface.Reset();
}

HevKrWString RynTrimOperator::GetFeatureType() const { return HevKrWString(u"HevKrTrim"); }

void RynTrimOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kInput = 1;
    constexpr int kResult = 2;
    constexpr int kLength = 4;
    auto input = [&](const char16_t* name) { f.AddFeatureInput(list, name, kInput, true, false, false, true); };
    auto boolean = [&](const char16_t* name) { f.AddBoolParameter(list, name, kInput, false, 0, true, false, true); };
    input(u"Surface");
    input(u"Reference");
    boolean(u"OtherSide");
    boolean(u"OtherSideReference");
    boolean(u"ProjectCurve");
    f.AddIntParameter(list, u"ProjectionType", kInput, 0, 0, true, false, true);
    boolean(u"Reapproximation");
    boolean(u"Split");
    boolean(u"TrimReference");
    boolean(u"Extrapolation");
    f.AddDoubleParameter(list, u"DeviationSurface", kResult, 0.0, kLength, true, true, true);
    f.AddFrameParameter(list, u"Position", kInput, Krx3DDirection(0, 0, 1), Krx3DDirection(1, 0, 0),
                        Krx3DPoint(0, 0, 0));
    boolean(u"SwitchDirectionCheck");
}

void RynTrimOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

bool RynTrimOperator::HasRequiredInputs() {
    const HevKrFeatureInput* surface = FindInput(u"Surface");
    return surface != nullptr && surface->GetBRepAccessCount() > 0;
}

bool RynTrimOperator::KeepsRequiredInputs(const HevKrParList& before) {
    const HevKrWString reference(u"Reference");
    const bool cutterGone =
        CountInputItems(&before, reference) > 0 && CountInputItems(GetParameterList(), reference) == 0;
    return !cutterGone && CountInputItems(GetParameterList(), HevKrWString(u"Surface")) > 0;
}

HevKrFeatureInput* RynTrimOperator::FindInput(const char16_t* name) const {
    // The feature's input table first (the definition fills it before a
    // build), else the list itself (the dialog's services run without one).
    HevKrRefPtr<HevKrParBase> found = GetInputTable().Find(HevKrWString(name));
    if (found && HevKrIsA<HevKrFeatureInput>(found.Get())) return static_cast<HevKrFeatureInput*>(found.Get());
    return HevKrFindFeatureInput(GetParameterList(), name);
}

HevKrRefPtr<HevKrTopObject> RynTrimOperator::InputTopObject(const char16_t* name) {
    HevKrRefPtr<HevKrTopObject> out;
    HevKrFeatureInput* input = FindInput(name);
    if (input == nullptr || input->GetBRepAccessCount() == 0) return out;
    // Several surfaces (or curves) picked act as one object.
    input->SetAssembleMultiple(true);
    out = input->GetTopObject(0);
    if (out && !out->IsValid()) {
        input->RestoreBReps();
        out = input->GetTopObject(0);
    }
    if (out) out->SetConfig(GetConfig().Get());
    return out;
}

// ------------------------------------------------------------ records

HevKrRefPtr<HevKrTopObject> RynTrimOperator::Extended(const HevKrRefPtr<HevKrTopObject>& object, double extent) {
    if (!object) return object;
    HevKrRefPtr<HevKrTopExtrapolOperator> extension;
    CreateTopExtrapolOperator(extension, GetConfig().Get());
    if (!extension) return object;
    extension->SetInput({object});
    extension->SetFactors(extent, extent, extent, extent, true, 1);
    if (!extension->Execute()) return object;
    HevKrRefPtr<HevKrTopObject> result;
    extension->GetResult(result);
    return result ? result : object;
}

void RynTrimOperator::FillTrimParameter(HevKrTopTrimParameter& record, int pass) {
    // The record's defaults.
    record.m_body.Reset();
    record.m_trimmingObject.Reset();
    record.m_plane = KrxMatPlane();
    record.m_side = 1;
    record.m_projectCurve = 1;
    record.m_projectionType = 0;
    record.m_reapproximation = 1;
    record.m_firstResult.Reset();
    record.m_secondResult.Reset();
    record.m_errorKey = HevKrString();
    record.m_deviation = 0.0;
    m_noCutter = false;
    const HevKrParList* list = GetParameterList();
    record.m_body = InputTopObject(u"Surface");
    record.m_trimmingObject = InputTopObject(u"Reference");
    if (list != nullptr) {
        record.m_projectCurve = list->GetBool(HevKrWString(u"ProjectCurve")) ? 1 : 0;
        record.m_projectionType = list->GetInt(HevKrWString(u"ProjectionType"));
        record.m_reapproximation = list->GetBool(HevKrWString(u"Reapproximation")) ? 1 : 0;
    }
    m_workingSurface.Reset();

    const bool extrapolate = list != nullptr && list->GetBool(HevKrWString(u"Extrapolation"));
    if (extrapolate || pass == 0) {
        HevKrRefPtr<HevKrTopObject>& cutter = pass == 0 ? record.m_trimmingObject : record.m_body;
        cutter = Extended(cutter, extrapolate ? kExtendedExtent : kSlightExtent);
    }

    auto flag = [list](const char16_t* name) { return list != nullptr && list->GetBool(HevKrWString(name)); };
    if (pass == 0) {
        if (!record.m_trimmingObject) {
            const HevKrFeatureInput* reference = FindInput(u"Reference");
            KrxMatPlane plane;
            if (reference == nullptr || reference->GetCPlaneIndex(plane) < 0) {
                record.m_trimmingObject = ComputeIsoCurve();
                // Without a curve and without a plane nothing may cut: the
                // record's default plane has nothing to do with the picks.
                m_noCutter = !record.m_trimmingObject;
                HevKrTopBody* body = AsBody(record.m_body);
                if (body != nullptr && body->GetNumberOfFaces() == 1) {
                    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
                    body->GetFaces(faces);
                    HevKrRefPtr<KrxNurbsDiPar> surface;
                    if (!faces.empty() && faces[0] && faces[0]->IsUntrimmed(true, kUntrimmedTolerance) &&
                        faces[0]->GetSurface(surface, true) && surface) {
                        // A copy: the split works on it in place.
                        m_workingSurface = HevKrMakeRef<KrxNurbsDiPar>(*surface);
                    }
                }
            } else {
                record.m_plane = plane;
            }
        }
        record.m_side = flag(u"Split") ? 0 : (flag(u"OtherSide") ? -1 : 1);
        return;
    }
    std::swap(record.m_body, record.m_trimmingObject);
    record.m_side = flag(u"OtherSideReference") ? -1 : 1;
}

void RynTrimOperator::CollectTrimResults(const HevKrTopTrimParameter& record, ObjectList& all, ObjectList& kept) {
    if (record.m_firstResult) {
        kept.push_back(record.m_firstResult);
        all.push_back(record.m_firstResult);
    }
    if (record.m_secondResult) {
        m_splitOff.push_back(record.m_secondResult);
        all.push_back(record.m_secondResult);
    }
}

// ------------------------------------------------------------ build

int RynTrimOperator::Execute(int /*mode*/) {
    const int answer = Build();
    if (answer != 0) {
        // No piece of a failed build is left for the command to write.
        SetResult(HevKrRefPtr<HevKrTopObject>());
        m_trimmedSurfaces.clear();
        m_trimmedReferences.clear();
        m_splitOff.clear();
    }
    return answer;
}

bool RynTrimOperator::ReferenceIsSurface() const {
    const HevKrFeatureInput* surface = FindInput(u"Surface");
    const HevKrFeatureInput* reference = FindInput(u"Reference");
    if (surface == nullptr || reference == nullptr) return false;
    for (const HevKrRefPtr<HevKrFeatureInfo>& a : surface->GetFeatureInfos(false, false)) {
        for (const HevKrRefPtr<HevKrFeatureInfo>& b : reference->GetFeatureInfos(false, false)) {
            if (a && b && a->IsSameObject(b.Get())) return true;
        }
    }
    return false;
}

int RynTrimOperator::Build() {
    SetResult(HevKrRefPtr<HevKrTopObject>());
    m_trimmedSurfaces.clear();
    m_trimmedReferences.clear();
    m_splitOff.clear();
    ObjectList all;
    HevKrParList* list = GetParameterList();
    if (list == nullptr) return 3;

    // A surface cut by itself has no line to cut along.
    if (ReferenceIsSurface()) {
        PostTrimError(HevKrString(kTrimFailed));
        return 3;
    }

    auto main = HevKrMakeRef<HevKrTopTrimParameter>();
    FillTrimParameter(*main, 0);

    int answer = 0;
    if (m_workingSurface) {
        answer = SplitExactly(all);
        if (answer != 0) return answer;
    } else {
        if (m_noCutter) {
            PostTrimError(HevKrString(kTrimFailed));
            return 3;
        }
        HevKrTopTrimOperator trim;
        if (trim.Execute(*main) == HevKrTopTrimOperator::kFailed) {
            PostTrimError(main->m_errorKey);
            return 3;
        }
        CollectTrimResults(*main, all, m_trimmedSurfaces);
        // The cut follows its cutter curve: "DeviationSurface" is the
        // measured distance (the rebuild's deviation where that is larger),
        // and a cut farther than the trim's tolerance is refused.
        double deviation = main->m_deviation;
        const HevKrTopBody* cutter = AsBody(main->m_trimmingObject);
        const HevKrTopBody* trimmed = AsBody(main->m_body);
        if (cutter != nullptr && trimmed != nullptr && cutter->GetDimensionKind() == 1) {
            for (const HevKrRefPtr<HevKrTopObject>& piece : all) {
                const HevKrTopBody* kept = AsBody(piece);
                double cut = 0.0;
                if (kept != nullptr && MeasureCut(*cutter, *trimmed, *kept, cut)) deviation = std::max(deviation, cut);
            }
            // A rebuilt face only approximates the trimmed one; its distance
            // is reported, while a plain trim must keep to its tolerance.
            if (main->m_reapproximation == 0 && deviation > kCutTolerance) {
                m_trimmedSurfaces.clear();
                m_splitOff.clear();
                PostErrorMessage("TrimOutsideTolerance", kMessageTable,
                                 {Utf8ToWString(HevKrFormatC("%.4g", deviation)),
                                  Utf8ToWString(HevKrFormatC("%.4g", kCutTolerance))},
                                 3);
                return 3;
            }
        }
        list->SetDouble(HevKrWString(u"DeviationSurface"), deviation);
    }

    HevKrTopBody* reference = AsBody(main->m_trimmingObject);
    if (list->GetBool(HevKrWString(u"TrimReference")) && reference != nullptr &&
        reference->GetDimensionKind() == 2) {
        auto second = HevKrMakeRef<HevKrTopTrimParameter>();
        FillTrimParameter(*second, 1);
        HevKrTopTrimOperator trim;
        if (trim.Execute(*second) == HevKrTopTrimOperator::kFailed) {
            PostTrimError(second->m_errorKey);
            return 3;
        }
        CollectTrimResults(*second, all, m_trimmedReferences);
    }

    if (all.size() == 1) {
        SetResult(all.front());
        return answer;
    }
    return all.size() >= 2 && AssembleResults(all) ? answer : 3;
}

int RynTrimOperator::SplitExactly(ObjectList& all) {
    HevKrParList* list = GetParameterList();
    Krx3DPoint position;
    {
        HevKrParValueAccess access(list, HevKrWString(u"Position"));
        access.GetOrigin(position);
    }
    KrxNurbsDiPar& surface = *m_workingSurface;
    double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
    surface.GetDomain(u0, u1, v0, v1);
    const double du = 0.01 * (u1 - u0), dv = 0.01 * (v1 - v0);
    KrxNormalProjOnSurf projector(&surface);
    projector.SetSearchBounds(u0 - du, u1 + du, v0 - dv, v1 + dv);
    double uv[2] = {0.5 * (u0 + u1), 0.5 * (v0 + v1)};
    if (!projector.ProjectPoint(position, uv)) return 3;

    const bool alongV = list->GetBool(HevKrWString(u"SwitchDirectionCheck"));
    const bool keepAfter = list->GetBool(HevKrWString(u"OtherSide"));
    KrxNurbsDiPar* otherRaw = nullptr;
    // A foot on or beyond the surface's boundary cuts nothing off: that is
    // no trim, and no result is made of the whole surface.
    if (!surface.Split(alongV ? uv[1] : uv[0], keepAfter, alongV ? 1 : 0, &otherRaw)) {
        PostTrimError(HevKrString(kTrimFailed));
        return 3;
    }
    HevKrRefPtr<KrxNurbsDiPar> other = HevKrRefPtr<KrxNurbsDiPar>::Adopt(otherRaw);

    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    HevKrRefPtr<HevKrTopBody> kept = factory->CreateBodyFromSurface(GetConfig().Get(), m_workingSurface, 1);
    if (!kept) return 3;
    all.emplace_back(kept);
    m_trimmedSurfaces.emplace_back(kept);
    if (list->GetBool(HevKrWString(u"Split")) && other) {
        HevKrRefPtr<HevKrTopBody> piece = factory->CreateBodyFromSurface(GetConfig().Get(), other, 1);
        if (piece) {
            all.emplace_back(piece);
            m_splitOff.emplace_back(piece);
        }
    }
    list->SetDouble(HevKrWString(u"DeviationSurface"), 0.0);
    return 0;
}

// ------------------------------------------------------------ services

HevKrRefPtr<HevKrTopObject> RynTrimOperator::ComputeIsoCurve() {
    HevKrRefPtr<HevKrTopObject> out;
    HevKrFeatureInput* input = FindInput(u"Surface");
    if (input == nullptr) return out;
    ObjectList objects;
    for (int i = 0; i < input->GetBRepAccessCount(); ++i) {
        HevKrRefPtr<HevKrTopObject> object = input->GetTopObject(i);
        if (object) objects.push_back(object);
    }
    Krx3DPoint point;
    Krx3DVector direction(1.0, 0.0, 0.0);
    HevKrParValueAccess access(GetParameterList(), HevKrWString(u"Position"));
    if (access.IsValid()) {
        // A frame hands out its origin and its X axis.
        access.GetPointAndDirection(point, direction);
    }
    auto journal = HevKrMakeRef<HevKrJournal>();
    HevKrTopIsoCrvOperator iso(journal.Get(), kIsoTolerance, objects, point, direction, 0);
    if (iso.Execute()) iso.GetResult(out);
    return out;
}

void RynTrimOperator::CreateIsoCurve() {
    HevKrRefPtr<HevKrTopObject> curve = ComputeIsoCurve();
    if (!curve) return;
    HevKrRefPtr<HevKrFeatureInfo> made;
    CreateFreeform(made, curve, false);
}

bool RynTrimOperator::AnyFeatureResult(const char16_t* name) const {
    return RynAnyFeatureResult(FindInput(name));
}

bool RynTrimOperator::RemovesInput() {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr || list->GetInt(HevKrWString(u"CreateFeature")) != 2) return false;
    if (AnyFeatureResult(u"Surface")) return false;
    if (list->GetBool(HevKrWString(u"TrimReference")) && AnyFeatureResult(u"Reference")) return false;
    return true;
}

void RynTrimOperator::ReplaceInputObjects() {
    if (!RemovesInput()) return;
    ReplaceInputGeometry(HevKrWString(u"Surface"), m_trimmedSurfaces);
    ReplaceInputGeometry(HevKrWString(u"Reference"), m_trimmedReferences);
    RynCreateFreeforms(*this, m_splitOff);
}

void RynTrimOperator::ReplaceInputGeometry(const HevKrWString& inputName, const ObjectList& results) {
    if (results.empty()) return;
    RynReplaceInputGeometry(*this, FindInput(inputName.GetData()), results);
}

// ------------------------------------------------------------ input display

bool RynTrimOperator::PrepareTrim() {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) return false;
    const bool hide = !RynTransactionFailed(list);
    const HevKrFeatureInput* surface = FindInput(u"Surface");
    if (surface != nullptr && RynInputDisplayDiffers(surface, hide)) return true;
    const HevKrFeatureInput* reference = FindInput(u"Reference");
    return reference != nullptr &&
           RynInputDisplayDiffers(reference, hide && list->GetBool(HevKrWString(u"TrimReference")));
}

void RynTrimOperator::ApplyTrim(int option) {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) return;
    const bool replacing = option != 0;
    const bool hide = !(RynTransactionFailed(list) || (RemovesInput() && replacing));
    if (HevKrFeatureInput* surface = FindInput(u"Surface")) {
        surface->SetHighlighted(hide, true);
        ApplyInputVisibility(surface);
    }
    if (HevKrFeatureInput* reference = FindInput(u"Reference")) {
        reference->SetHighlighted(hide && list->GetBool(HevKrWString(u"TrimReference")), true);
        ApplyInputVisibility(reference);
    }
}
