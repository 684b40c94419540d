#include "features/other/RynMorphingOperator.h"

#include "features/surface/RynFilletOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParList.h"
#include "kernel/continuity/KrxMorphStatus.h"
#include "kernel/continuity/KrxMorphing.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxNormalProjOnSurf.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrFeatureDefinition.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {

constexpr const char* kMorphMessageTable = "ZorMorphingDlgWnd";
constexpr double kMorphJoinTolerance = 0.01;
constexpr double kMorphUntrimmedTolerance = 0.001;
constexpr double kMorphCurveTolerance = 0.001;
// How closely a morphed surface follows the morph of its points, and the
// crease that faces meeting smoothly before may have after the morph.
constexpr double kMorphSurfaceTolerance = 0.01;
constexpr double kMorphSmoothJoint = 0.5 * 3.14159265358979323846 / 180.0;
// The closest tolerance a body whose smooth joints crease is morphed to.
constexpr double kMorphClosestTolerance = 0.0006;
// Points measured along each shared edge for its crease, and the largest
// crease a morph may leave where faces met smoothly: a little inside the
// bound, for the angle between the samples.
constexpr int kMorphCreaseSamples = 100;
constexpr double kMorphCreaseLeft = 0.97 * kMorphSmoothJoint;
// Deeper feature chains than this are not walked (a chain that deep is a
// cycle the tree should not have).
constexpr std::size_t kMorphWalkDepth = 64;

HevKrTopBody* MorphAsBody(const HevKrRefPtr<HevKrTopObject>& object) { return dynamic_cast<HevKrTopBody*>(object.Get()); }

int MorphDimensionOf(const HevKrRefPtr<HevKrTopObject>& object) {
    const HevKrTopBody* body = MorphAsBody(object);
    return body != nullptr ? body->GetDimensionKind() : -2;
}

// The first face of the first object with its whole surface (a copy: the
// morphing may swap it) and its sense in the body.
bool MorphFirstFaceSurface(const RynMorphingOperator::ObjectList& objects, HevKrRefPtr<KrxNurbsDiPar>& surface,
                      int& sense) {
    surface.Reset();
    sense = 1;
    if (objects.empty()) return false;
    HevKrTopBody* body = MorphAsBody(objects.front());
    if (body == nullptr) return false;
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    if (faces.empty() || !faces.front()) return false;
    HevKrRefPtr<KrxNurbsDiPar> whole;
    if (!faces.front()->GetSurface(whole, true) || !whole) return false;
    surface = HevKrMakeRef<KrxNurbsDiPar>(*whole);
    sense = body->GetFaceSense(faces.front().Get()) < 0 ? -1 : 1;
    return true;
}

// The whole surfaces of every face of the objects, in order.
void MorphGuideSurfaces(const RynMorphingOperator::ObjectList& objects, std::vector<HevKrRefPtr<KrxNurbsDiPar>>& out) {
    for (const auto& object : objects) {
        HevKrTopBody* body = MorphAsBody(object);
        if (body == nullptr) continue;
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body->GetFaces(faces);
        for (const auto& face : faces) {
            HevKrRefPtr<KrxNurbsDiPar> surface;
            if (face && face->GetSurface(surface, true) && surface) out.push_back(surface);
        }
    }
}

std::vector<KrxNurbsDiPar*> MorphRaw(const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces) {
    std::vector<KrxNurbsDiPar*> raw;
    for (const auto& s : surfaces) raw.push_back(s.Get());
    return raw;
}

HevKrRefPtr<HevKrTopObject> MorphTopologyOf(const HevKrRefPtr<HevKrFeatureInfo>& info, HevKrConfig* config) {
    HevKrRefPtr<HevKrTopObject> object;
    if (info && !info->IsDeleted() && info->MakeTopObject(object) && object) object->SetConfig(config);
    return object;
}

}  // namespace

RynMorphingOperator::RynMorphingOperator() {
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynMorphingOperator::~RynMorphingOperator() {
    m_modifiedResults.clear();
    m_modifiedInputs.clear();
}

HevKrWString RynMorphingOperator::GetFeatureType() const { return HevKrWString(u"HevKrMorphing"); }

bool RynMorphingOperator::HasRequiredInputs() { return true; }

bool RynMorphingOperator::KeepsRequiredInputs(const HevKrParList& before) {
    const HevKrParList* list = GetParameterList();
    for (const char16_t* name : {u"AnaGeometry", u"RefGeometry", u"AnaGeoGuide", u"RefGeoGuide"}) {
        if (CountInputItems(list, HevKrWString(name)) != CountInputItems(&before, HevKrWString(name))) return false;
    }
    return CountInputItems(list, HevKrWString(u"Geometry")) > 0;
}

void RynMorphingOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kInput = 1;
    auto input = [&](const char16_t* name) { f.AddFeatureInput(list, name, kInput, false, false, false, true); };
    auto boolean = [&](const char16_t* name) { f.AddBoolParameter(list, name, kInput, false, 0, true, false, true); };
    auto integer = [&](const char16_t* name) { f.AddIntParameter(list, name, kInput, 0, 0, true, false, true); };
    input(u"Geometry");
    input(u"AnaGeometry");
    input(u"RefGeometry");
    input(u"AnaGeoGuide");
    input(u"RefGeoGuide");
    integer(u"MorphingDirection");
    boolean(u"KeepRadii");
    boolean(u"SwitchUV");
    for (const char16_t* name : {u"GeoPoint1", u"GeoPoint2", u"GuidePoint1", u"GuidePoint2"}) {
        f.AddPointParameter(list, name, kInput, 0.0, 0.0, 0.0);
    }
    boolean(u"Translate");
    boolean(u"Transform");
    boolean(u"ModifyInput");
    integer(u"ModifyType");
}

void RynMorphingOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory::Instance().CreateFromFeatureTemplate(GetFeatureType(), AddTemplateParameters, out);
}

HevKrFeatureInput* RynMorphingOperator::FindInput(const char16_t* name) const {
    // The feature's input table first (the definition fills it before a
    // build), else the list itself.
    HevKrRefPtr<HevKrParBase> found = GetInputTable().Find(HevKrWString(name));
    if (found && HevKrIsA<HevKrFeatureInput>(found.Get())) return static_cast<HevKrFeatureInput*>(found.Get());
    return HevKrFindFeatureInput(GetParameterList(), name);
}

RynMorphingOperator::ObjectList RynMorphingOperator::SurfaceObjects(const char16_t* name) const {
    ObjectList out;
    const HevKrFeatureInput* input = FindInput(name);
    if (input == nullptr) return out;
    // A reference whose object is gone contributes nothing (its cached
    // topology is no longer the document's).
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : input->GetFeatureInfos(false, true)) {
        if (info && info->IsDeleted()) return ObjectList();
    }
    input->CollectTopObjects(2, out, false, false, true, false);
    HevKrConfig* config = const_cast<RynMorphingOperator*>(this)->GetConfig().Get();
    for (const auto& object : out) {
        if (object) object->SetConfig(config);
    }
    return out;
}

HevKrRefPtr<HevKrConfig> RynMorphingOperator::MorphingConfig() {
    // The feature's configuration; outside a feature the current one, else
    // the defaults.
    if (GetConfig()) return GetConfig();
    HevKrRefPtr<HevKrConfig> current = GetCurrentConfig();
    return current ? current : HevKrRefPtr<HevKrConfig>::Adopt(new HevKrConfig());
}

HevKrRefPtr<HevKrTopObject> RynMorphingOperator::Joined(const ObjectList& pieces) {
    HevKrRefPtr<HevKrTopObject> out;
    ObjectList present;
    for (const auto& piece : pieces) {
        if (piece) present.push_back(piece);
    }
    if (present.empty()) return out;
    if (present.size() == 1) return present.front();
    HevKrTopAssembleOperator assemble(present, GetJournal().Get());
    assemble.SetTolerances(kMorphJoinTolerance, kMorphJoinTolerance);
    if (assemble.Execute()) assemble.GetResult(out);
    return out;
}

// ------------------------------------------------------------ object morphing

// The unit normal of a surface at (u, v), turned by the sense; false where
// it is not defined.
bool MorphNormal(const KrxNurbsDiPar& surface, double u, double v, int sense, Krx3DVector& normal) {
    const double uv[2] = {u, v};
    Krx3DVector su, sv;
    surface.EvaluateFirstTo(uv, su, sv);
    normal = su.Cross(sv);
    const double length = normal.Length();
    if (!(length > 1e-14) || !std::isfinite(length)) return false;
    normal *= static_cast<double>(sense) / length;
    return true;
}

// One face taking part in a morph: its body, the face, and its morphed
// surface on the face's own parameters (null where it was not morphed).
struct MorphedFace {
    HevKrTopBody* body = nullptr;
    HevKrRefPtr<HevKrTopFace> face;
    HevKrRefPtr<KrxNurbsDiPar> morphed;
};

// The angle between the lines of two normals: faces of separate objects may
// face either way.
double MorphLineAngle(const Krx3DVector& a, const Krx3DVector& b) {
    const double angle = a.AngleTo(b);
    return std::min(angle, 3.14159265358979323846 - angle);
}

// The crease along one edge where faces a and b met: at each sample of the
// edge, the point of one morphed face is matched to the nearest point of the
// other morphed face (from where the edge lay on it) and the normals there
// compared, both ways; the largest angle where the faces met smoothly before.
// False when a point could not be matched (nothing measured is no pass).
bool MorphEdgeCrease(HevKrTopEdge& edge, const MorphedFace& a, const MorphedFace& b, double& crease) {
    crease = 0.0;
    const MorphedFace* sides[2] = {&a, &b};
    HevKrRefPtr<KrxNurbsDiPar> before[2];
    for (int k = 0; k < 2; ++k)
        if (!sides[k]->face->GetSurface(before[k], true) || !before[k]) return false;
    KrxNormalProjOnSurf onMorphed[2] = {KrxNormalProjOnSurf(sides[0]->morphed.Get()),
                                        KrxNormalProjOnSurf(sides[1]->morphed.Get())};
    double t0 = 0.0, t1 = 0.0;
    edge.GetDomain(t0, t1);
    for (int s = 0; s <= kMorphCreaseSamples; ++s) {
        Krx3DPoint p;
        edge.Evaluate(t0 + (t1 - t0) * s / kMorphCreaseSamples, p);
        double uv[2][2];
        Krx3DVector n[2];
        bool defined = true;
        for (int k = 0; k < 2 && defined; ++k) {
            defined = sides[k]->face->ClosestPoint(p, &uv[k][0], &uv[k][1]) >= 0.0 &&
                      MorphNormal(*before[k], uv[k][0], uv[k][1], 1, n[k]);
        }
        if (!defined || MorphLineAngle(n[0], n[1]) > kMorphSmoothJoint) continue;
        for (int from = 0; from < 2; ++from) {
            const int to = 1 - from;
            Krx3DPoint q;
            sides[from]->morphed->EvaluatePointTo(uv[from], q);
            double w[2] = {uv[to][0], uv[to][1]};
            if (!onMorphed[to].ProjectPointFrom(q, w)) return false;
            Krx3DVector m[2];
            if (!MorphNormal(*sides[from]->morphed, uv[from][0], uv[from][1], 1, m[0]) ||
                !MorphNormal(*sides[to]->morphed, w[0], w[1], 1, m[1])) {
                return false;
            }
            crease = std::max(crease, MorphLineAngle(m[0], m[1]));
        }
    }
    return true;
}

// Whether the faces that met smoothly (within half a degree) along an edge
// still meet so on their morphed surfaces: faces joined in one body along
// their shared edges, and faces of separate objects along a free edge of one
// that lies on the other. The crease left is kept a little inside the bound
// so that it holds between the samples too.
bool MorphKeepsSmoothJoints(const std::vector<MorphedFace>& faces) {
    auto indexOf = [&](const HevKrTopFace* face) {
        for (std::size_t i = 0; i < faces.size(); ++i)
            if (faces[i].face && faces[i].face->IsEqual(face)) return static_cast<int>(i);
        return -1;
    };
    std::vector<HevKrTopBody*> bodies;
    for (const MorphedFace& f : faces)
        if (f.body != nullptr && std::find(bodies.begin(), bodies.end(), f.body) == bodies.end()) bodies.push_back(f.body);
    for (HevKrTopBody* body : bodies) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdges(edges);
        for (const auto& edge : edges) {
            if (!edge) continue;
            std::vector<HevKrRefPtr<HevKrTopFace>> pair;
            body->GetFacesOfEdge(edge.Get(), pair);
            std::vector<std::pair<int, int>> meetings;
            if (pair.size() == 2 && pair[0] && pair[1] && !pair[0]->IsEqual(pair[1].Get())) {
                meetings.emplace_back(indexOf(pair[0].Get()), indexOf(pair[1].Get()));
            } else if (pair.size() == 1 && pair[0]) {
                // A free edge: the faces of other objects it lies on.
                const int own = indexOf(pair[0].Get());
                double t0 = 0.0, t1 = 0.0;
                edge->GetDomain(t0, t1);
                Krx3DPoint middle;
                edge->Evaluate(0.5 * (t0 + t1), middle);
                for (std::size_t i = 0; i < faces.size(); ++i) {
                    if (faces[i].body == body || !faces[i].face || !faces[i].morphed) continue;
                    // Faces whose box is farther than the tolerance cannot hold it.
                    Krx3DBox box;
                    faces[i].face->GetBoundingBox(box);
                    if (box.IsEmpty()) continue;
                    double lo[3], hi[3];
                    box.GetCorners(lo, hi);
                    bool inside = true;
                    for (int k = 0; k < 3; ++k)
                        inside = inside && middle[k] >= lo[k] - kMorphJoinTolerance && middle[k] <= hi[k] + kMorphJoinTolerance;
                    if (!inside) continue;
                    bool on = true;
                    for (int s = 0; s <= 4 && on; ++s) {
                        Krx3DPoint p;
                        edge->Evaluate(t0 + (t1 - t0) * s / 4.0, p);
                        const double d = faces[i].face->ClosestPoint(p);
                        on = d >= 0.0 && d <= kMorphJoinTolerance;
                    }
                    if (on) meetings.emplace_back(own, static_cast<int>(i));
                }
            }
            for (const auto& [i, j] : meetings) {
                if (i < 0 || j < 0 || !faces[static_cast<std::size_t>(i)].morphed ||
                    !faces[static_cast<std::size_t>(j)].morphed) {
                    continue;
                }
                double crease = 0.0;
                if (!MorphEdgeCrease(*edge, faces[static_cast<std::size_t>(i)], faces[static_cast<std::size_t>(j)],
                                     crease) ||
                    !(crease <= kMorphCreaseLeft)) {
                    return false;
                }
            }
        }
    }
    return true;
}

HevKrRefPtr<HevKrTopObject> RynMorphingOperator::MorphObjects(const ObjectList& objects) {
    HevKrRefPtr<HevKrTopObject> none;
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    const HevKrParList* list = GetParameterList();
    if (!factory || list == nullptr || objects.empty()) return none;

    const ObjectList sources = SurfaceObjects(u"AnaGeometry");
    const ObjectList targets = SurfaceObjects(u"RefGeometry");
    HevKrRefPtr<KrxNurbsDiPar> source, target;
    int sourceSense = 1, targetSense = 1;
    // Without either surface the map is the identity: that would hand the
    // geometry back unchanged as if it had been morphed, so nothing results.
    if (!MorphFirstFaceSurface(sources, source, sourceSense) || !MorphFirstFaceSurface(targets, target, targetSense)) {
        return none;
    }
    if (list->GetBool(HevKrWString(u"SwitchUV"))) target->SwapUV();

    std::vector<HevKrRefPtr<KrxNurbsDiPar>> sourceGuides, targetGuides;
    MorphGuideSurfaces(SurfaceObjects(u"AnaGeoGuide"), sourceGuides);
    MorphGuideSurfaces(SurfaceObjects(u"RefGeoGuide"), targetGuides);

    const HevKrRefPtr<HevKrConfig> config = MorphingConfig();
    HevKrRefPtr<KrxMorphing> morphing;
    CreateMorphing(morphing, config);
    if (!morphing) return none;
    morphing->SetSurfaces(source.Get(), sourceSense, target.Get(), targetSense);
    morphing->SetGuidesWithSigns(MorphRaw(sourceGuides), std::vector<int>(), MorphRaw(targetGuides), std::vector<int>());
    morphing->SetDirection(list->GetInt(HevKrWString(u"MorphingDirection")));
    if (!sourceGuides.empty() && !targetGuides.empty()) {
        Krx3DPoint points[4];
        const char16_t* names[4] = {u"GeoPoint1", u"GeoPoint2", u"GuidePoint1", u"GuidePoint2"};
        for (int i = 0; i < 4; ++i) {
            HevKrParValueAccess access(const_cast<HevKrParList*>(list), HevKrWString(names[i]));
            if (access.IsValid()) access.GetPoint(points[i]);
        }
        morphing->SetPointTransform(points[0], points[1], points[2], points[3],
                                    list->GetBool(HevKrWString(u"Translate")), false, false, false, false,
                                    list->GetBool(HevKrWString(u"Transform")), 1.0, 1.0, 1.0, KrxMatPlane());
    }

    ObjectList faceResults, curveResults;
    // Faces that met smoothly (in one object or across objects) and no
    // longer do are morphed again, all of them, to a closer tolerance; at the
    // closest, a crease left refuses the morph.
    bool smooth = false;
    for (double tolerance = kMorphSurfaceTolerance; !smooth && tolerance >= kMorphClosestTolerance;
         tolerance *= 0.25) {
        morphing->SetRefitTolerance(tolerance);
        faceResults.clear();
        std::vector<MorphedFace> all;
        for (const auto& object : objects) {
            HevKrTopBody* body = MorphAsBody(object);
            if (body == nullptr) continue;
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            body->GetFaces(faces);
            for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
                HevKrRefPtr<KrxNurbsDiPar> whole;
                if (!face || !face->GetSurface(whole, true) || !whole) continue;
                // The morphing works on the very surface it is given: a copy,
                // so that the face's cached surface stays as it is.
                auto reference = HevKrMakeRef<KrxNurbsDiPar>(*whole);
                morphing->SetReferenceSurface(reference.Get());
                // A face the morph cannot follow within its tolerance leaves
                // no morph at all: without it the result would miss a part.
                if (!KrxMorphSucceeded(morphing->MorphSurface(reference.Get(), true))) return none;
                HevKrRefPtr<KrxNurbsDiPar> morphed = morphing->GetResultSurface();
                if (!morphed) return none;
                all.push_back({body, face, morphed});
                HevKrRefPtr<HevKrTopBody> piece;
                if (face->IsUntrimmed(true, kMorphUntrimmedTolerance)) {
                    piece = factory->CreateBodyFromSurface(config.Get(), morphed, 1);
                } else {
                    // The trims stay in the parameter plane, over the morphed
                    // surface.
                    HevKrRefPtr<HevKrTopFace> kept = factory->CreateFaceOnSurface(config.Get(), face.Get(), morphed, 1);
                    if (kept) piece = factory->CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(kept), 1);
                }
                if (!piece) return none;
                faceResults.emplace_back(piece);
            }
        }
        smooth = MorphKeepsSmoothJoints(all);
    }
    if (!smooth) return none;
    // Curves follow at the tolerance they always had.
    morphing->SetRefitTolerance(kMorphSurfaceTolerance);
    for (const auto& object : objects) {
        HevKrTopBody* body = MorphAsBody(object);
        if (body == nullptr) continue;
        if (body->GetDimensionKind() == 2) continue;
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        body->GetEdges(edges);
        for (const auto& edge : edges) {
            if (!edge) continue;
            HevKrRefPtr<KrxCurve> curve;
            edge->GetKernelCurve(curve, true, false, 0, kMorphCurveTolerance);
            const auto* nurbs = dynamic_cast<const KrxNurbsMonoForm*>(curve.Get());
            if (nurbs == nullptr) continue;
            auto reference = HevKrMakeRef<KrxNurbsMonoForm>(*nurbs);
            morphing->SetReferenceCurve(reference.Get());
            morphing->MorphCurve(reference.Get(), true);
            HevKrRefPtr<KrxNurbsMonoForm> morphed = morphing->GetResultCurve();
            if (!morphed) continue;
            HevKrRefPtr<HevKrTopBody> piece =
                factory->CreateBodyFromCurve(config.Get(), HevKrRefPtr<KrxCurve>(morphed), false);
            if (piece) curveResults.emplace_back(piece);
        }
    }
    return Joined(!faceResults.empty() ? faceResults : curveResults);
}

// ------------------------------------------------------------ build

int RynMorphingOperator::Execute(int mode) {
    SetResult(HevKrRefPtr<HevKrTopObject>());
    m_modifiedInputs.clear();
    m_modifiedResults.clear();
    m_filletFailed = false;
    HevKrParList* list = GetParameterList();

    ObjectList output;
    const HevKrFeatureInput* geometry = FindInput(u"Geometry");
    bool usable = list != nullptr && geometry != nullptr;
    if (usable) {
        // A source or target whose object is gone morphs nothing; neither
        // does geometry that is gone: a morph of what is left would pass for
        // the morph of the whole selection.
        for (const char16_t* name : {u"Geometry", u"AnaGeometry", u"RefGeometry"}) {
            const HevKrFeatureInput* input = FindInput(name);
            if (input == nullptr) continue;
            for (const HevKrRefPtr<HevKrFeatureInfo>& info : input->GetFeatureInfos(false, true)) {
                if (info && info->IsDeleted()) usable = false;
            }
        }
    }
    if (usable) {
        const bool keepRadii =
            list->GetBool(HevKrWString(u"KeepRadii")) && !(mode == 3 && GetUpdateMode() == 1);
        const bool modify = list->GetBool(HevKrWString(u"ModifyInput"));
        const bool allInputs = list->GetInt(HevKrWString(u"ModifyType")) == 1;
        HevKrConfig* config = GetConfig().Get();
        ObjectList joint;
        for (const HevKrRefPtr<HevKrFeatureInfo>& info : geometry->GetFeatureInfos(false, true)) {
            if (!info) continue;
            const HevKrRefPtr<HevKrTopObject> object = MorphTopologyOf(info, config);
            if (modify) {
                HevKrRefPtr<HevKrTopObject> morphed = object ? MorphObjects({object}) : HevKrRefPtr<HevKrTopObject>();
                if (morphed) {
                    std::set<const HevKrFeatureInfo*> visiting;
                    WalkDependencies(info, allInputs, visiting);
                    m_modifiedInputs.push_back(info);
                    m_modifiedResults.push_back(morphed);
                    output.push_back(morphed);
                }
                continue;
            }
            HevKrRefPtr<HevKrTopObject> rebuilt;
            if (keepRadii && RebuildFillet(info, rebuilt)) {
                output.push_back(rebuilt);
            } else if (object) {
                joint.push_back(object);
            }
        }
        if (!joint.empty()) {
            HevKrRefPtr<HevKrTopObject> morphed = MorphObjects(joint);
            if (morphed) output.push_back(morphed);
        }
    }

    // Surfaces win over curves: with any surface piece only those are kept.
    ObjectList kept;
    bool anySurface = false;
    for (const auto& piece : output) anySurface = anySurface || (piece && MorphDimensionOf(piece) != 1);
    for (const auto& piece : output) {
        if (piece && (!anySurface || MorphDimensionOf(piece) != 1)) kept.push_back(piece);
    }
    const HevKrRefPtr<HevKrTopObject> result = Joined(kept);
    if (!result) {
        m_modifiedInputs.clear();
        m_modifiedResults.clear();
        PostErrorMessage("MorphingError", kMorphMessageTable, 3);
        return 3;
    }
    SetResult(result);
    if (m_filletFailed && mode != 3) {
        PostErrorMessage("FilletWarning", kMorphMessageTable, 2);
        HevKrErrorMsgHandler::Instance()->PublishMessages(2, false);
    }
    return 0;
}

// ------------------------------------------------------------ dependency walk

void RynMorphingOperator::WalkDependencies(const HevKrRefPtr<HevKrFeatureInfo>& info, bool allInputs,
                                           std::set<const HevKrFeatureInfo*>& visiting) {
    if (!info || visiting.size() >= kMorphWalkDepth || !visiting.insert(info.Get()).second) return;
    HevKrFeatureDefinition* definition = HevKrFeatureManager::Instance().FindFeature(info.Get());
    if (definition == nullptr || !definition->GetOperator()) return;
    InfoList collected;
    definition->GetOperator()->CollectAllInputInfos(collected, !allInputs);
    for (const HevKrRefPtr<HevKrFeatureInfo>& input : collected) {
        if (!input) continue;
        WalkDependencies(input, allInputs, visiting);
        const HevKrRefPtr<HevKrTopObject> object = MorphTopologyOf(input, GetConfig().Get());
        m_modifiedInputs.push_back(input);
        m_modifiedResults.push_back(object ? MorphObjects({object}) : HevKrRefPtr<HevKrTopObject>());
    }
}

// ------------------------------------------------------------ fillet rebuild

bool RynMorphingOperator::RebuildFillet(const HevKrRefPtr<HevKrFeatureInfo>& info, HevKrRefPtr<HevKrTopObject>& out) {
    out.Reset();
    if (!info) return false;
    HevKrFeatureDefinition* definition = HevKrFeatureManager::Instance().FindFeature(info.Get());
    if (definition == nullptr || definition->GetTypeName() != HevKrWString(u"HevKrXFillet")) return false;
    auto* fillet = dynamic_cast<RynFilletOperator*>(definition->GetOperator().Get());
    const HevKrParList* filletList = fillet != nullptr ? fillet->GetParameterList() : nullptr;
    if (filletList == nullptr || !filletList->GetBool(HevKrWString(u"TrimOption")) ||
        !filletList->GetBool(HevKrWString(u"TrimOption2"))) {
        return false;
    }

    // Each support morphed (a support that is a trimmed fillet itself is
    // rebuilt first), its pieces joined.
    HevKrConfig* config = GetConfig().Get();
    HevKrRefPtr<HevKrTopObject> sides[2];
    const char16_t* names[2] = {u"Surface1", u"Surface2"};
    for (int k = 0; k < 2; ++k) {
        ObjectList pieces;
        const HevKrFeatureInput* support = HevKrFindFeatureInput(const_cast<HevKrParList*>(filletList), names[k]);
        if (support != nullptr) {
            for (const HevKrRefPtr<HevKrFeatureInfo>& object : support->GetFeatureInfos(false, true)) {
                if (!object) continue;
                HevKrRefPtr<HevKrTopObject> piece;
                if (!RebuildFillet(object, piece)) {
                    const HevKrRefPtr<HevKrTopObject> topology = MorphTopologyOf(object, config);
                    if (topology) piece = MorphObjects({topology});
                }
                if (piece) pieces.push_back(piece);
            }
        }
        sides[k] = Joined(pieces);
        if (!sides[k]) {
            m_filletFailed = true;
            return false;
        }
    }

    // The morphed supports as plain objects for a new fillet of the same
    // values to run on; removed again afterwards.
    HevKrRefPtr<HevKrFeatureInfo> datums[2];
    CreateFreeform(datums[0], sides[0], true);
    CreateFreeform(datums[1], sides[1], true);
    if (datums[0] && datums[1]) {
        HevKrRefPtr<RynFilletOperator220> rebuild = MakeFilletOperator220(0);
        HevKrRefPtr<HevKrParList> list;
        rebuild->CreateParameterList(list);
        if (list) {
            rebuild->SetParameterList(list);
            InputList inputs;
            for (int i = 0; i < list->GetChildCount(); ++i) {
                HevKrParBase* child = list->GetChildAt(i);
                if (child != nullptr && HevKrIsA<HevKrFeatureInput>(child)) {
                    inputs.emplace_back(static_cast<HevKrFeatureInput*>(child));
                }
            }
            rebuild->SetObjectList(inputs);
            rebuild->CheckConfigVersion();
            // The fillet reports to the morphing's journal, or to one of its
            // own outside a feature.
            rebuild->SetJournal(GetJournal() ? GetJournal() : HevKrMakeRef<HevKrJournal>());
            rebuild->CreateTopOperator();
            list->CopyValueFrom(filletList, true);
            HevKrFeatureInput* first = HevKrFindFeatureInput(list.Get(), names[0]);
            HevKrFeatureInput* second = HevKrFindFeatureInput(list.Get(), names[1]);
            if (first != nullptr && second != nullptr) {
                first->SetFeatureInfos({datums[0]});
                second->SetFeatureInfos({datums[1]});
                // What the inner fillet posts is not the morphing's to show:
                // a failed rebuild is told by "FilletWarning" alone.
                HevKrRefPtr<HevKrErrorMsgHandler> messages = HevKrErrorMsgHandler::Instance();
                std::vector<HevKrRefPtr<HevKrErrorMessage>> queued;
                messages->CollectMessages(0, queued);
                if (rebuild->Execute(3) == 0) out = rebuild->GetResult();
                messages->ClearMessages();
                for (const auto& message : queued) messages->AddMessage(message);
            }
            rebuild->RestoreCurrentConfig();
        }
    }
    for (auto& datum : datums) {
        if (datum) datum->DeleteObject();
    }
    if (!out) m_filletFailed = true;
    return static_cast<bool>(out);
}

// ------------------------------------------------------------ replacing

bool RynMorphingOperator::RemovesInput() {
    const HevKrParList* list = GetParameterList();
    return list != nullptr && list->GetBool(HevKrWString(u"ModifyInput"));
}

void RynMorphingOperator::ReplaceInputObjects() {
    if (!RemovesInput()) return;
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    const int savedLevel = manager.GetUpdateLevel();
    manager.SetUpdateLevel(0);
    for (std::size_t i = 0; i < m_modifiedInputs.size() && i < m_modifiedResults.size(); ++i) {
        if (!m_modifiedInputs[i] || !m_modifiedResults[i]) continue;
        HevKrRefPtr<HevKrFeatureInfo> reference = m_modifiedInputs[i];
        HevKrRefPtr<HevKrFeatureInfo> modified;
        ModifyFreeform(modified, reference, m_modifiedResults[i]);
    }
    // With the automatic update on at level 0 the tree follows by itself.
    if (!(manager.IsAutomaticUpdate() && savedLevel == 0)) manager.UpdateFeatures(true, 2);
    manager.SetUpdateLevel(savedLevel);
}
