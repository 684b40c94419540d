// Morphing, freeform objects and disassembly of the build operator.
#include "model/features/HevKrBuildOperator.h"

#include "framework/HevKrException.h"
#include "framework/HevKrParList.h"
#include "kernel/continuity/KrxCurveMorphing.h"
#include "kernel/continuity/KrxDiParMorphing.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <set>
#include <vector>

namespace {

const char16_t kMorphingFeature[] = u"MorphingFeature";
// Trims closer than this to the surface's domain lines count as untrimmed.
constexpr double kUntrimmedTolerance = 0.001;
constexpr double kCurveTolerance = 0.001;

using FaceList = std::vector<HevKrRefPtr<HevKrTopFace>>;
using EdgeList = std::vector<HevKrRefPtr<HevKrTopEdge>>;

HevKrTopBody* AsBody(const HevKrRefPtr<HevKrTopObject>& object) {
    return object && HevKrIsA<HevKrTopBody>(object.Get()) ? static_cast<HevKrTopBody*>(object.Get()) : nullptr;
}

// A single-face (single-edge) result may be the face (edge) itself, as the
// Bezier form of a result is.
void FacesOf(const HevKrRefPtr<HevKrTopObject>& object, FaceList& out) {
    out.clear();
    if (HevKrTopBody* body = AsBody(object)) {
        body->GetFaces(out);
    } else if (object && HevKrIsA<HevKrTopFace>(object.Get())) {
        out.emplace_back(static_cast<HevKrTopFace*>(object.Get()));
    }
}

void EdgesOf(const HevKrRefPtr<HevKrTopObject>& object, EdgeList& out) {
    out.clear();
    if (HevKrTopBody* body = AsBody(object)) {
        body->GetEdgesWithSenses(out, 0);
    } else if (object && HevKrIsA<HevKrTopEdge>(object.Get())) {
        out.emplace_back(static_cast<HevKrTopEdge*>(object.Get()));
    }
}

HevKrRefPtr<KrxNurbsDiPar> SurfaceOf(const HevKrRefPtr<HevKrTopFace>& face) {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (face) {
        face->GetSurface(surface, true);
    }
    return surface;
}

HevKrRefPtr<KrxCurve> CurveOf(const HevKrRefPtr<HevKrTopEdge>& edge) {
    HevKrRefPtr<KrxCurve> curve;
    if (edge) {
        edge->GetPCurve(curve, true, false, false, 0, kCurveTolerance);
    }
    return curve;
}

}  // namespace

// ---------------------------------------------------------------- state

bool HevKrBuildOperator::IsMorphingFeature() const {
    return m_list && m_list->GetBool(HevKrWString(kMorphingFeature));
}

void HevKrBuildOperator::ResetMorphing() {
    m_morphSource.Reset();
    m_morphTarget.Reset();
    if (m_list) {
        m_list->SetBool(HevKrWString(kMorphingFeature), false);
    }
    m_morphActive = false;
}

void HevKrBuildOperator::EnableMorphing() {
    if (IsMorphingFeature()) {
        return;
    }
    if (m_list) {
        m_list->SetBool(HevKrWString(kMorphingFeature), true);
    }
    m_morphActive = false;
}

void HevKrBuildOperator::SetMorphTarget(const HevKrRefPtr<HevKrFeatureInfo>& reference) {
    if (!reference) {
        return;
    }
    HevKrRefPtr<HevKrTopObject> topology;
    reference->MakeTopObject(topology);
    m_morphTarget = topology;
    SetResult(m_morphTarget);
}

void HevKrBuildOperator::StartMorphing(const HevKrRefPtr<HevKrFeatureInfo>& reference) {
    if (m_morphActive) {
        return;
    }
    if (!m_journal) {
        SetJournal(HevKrMakeRef<HevKrJournal>());
    }
    // The build only refreshes the result the deformation starts from; a
    // failed build, degenerate geometry included, leaves the previous result
    // as the source. Callers run this from event handlers, which must not
    // see the build's exception.
    try {
        Execute(0);
    } catch (const HevKrException&) {
    }
    m_morphSource = m_result;
    if (reference) {
        SetMorphTarget(reference);
    } else {
        m_morphTarget = m_result;
    }
    m_morphActive = true;
}

void HevKrBuildOperator::StartMorphingFrom(const HevKrRefPtr<HevKrFeatureInfo>& reference,
                                           const HevKrRefPtr<HevKrTopObject>& result) {
    if (!result || m_morphActive) {
        return;
    }
    m_morphSource = result;
    if (reference) {
        HevKrRefPtr<HevKrTopObject> topology;
        reference->MakeTopObject(topology);
        m_morphTarget = topology;
    } else {
        m_morphTarget = result;
    }
    // The result stays the given build: the morph that follows carries the
    // change from it to the target over once. With the target as result it
    // would deform the target by that change a second time.
    SetResult(result);
    m_morphActive = true;
}

// ---------------------------------------------------------------- applying

int HevKrBuildOperator::ApplyMorphing() {
    int status = 3;
    if (m_morphSource && m_morphTarget) {
        HevKrRefPtr<HevKrTopObject> built = GetResult();
        // The pair by value: a success replaces both fields.
        const HevKrRefPtr<HevKrTopObject> source = m_morphSource;
        const HevKrRefPtr<HevKrTopObject> target = m_morphTarget;
        status = MorphResult(built, source, target);
        if (status != 3 && status != 4) {
            SetResult(m_morphTarget);
            return status;
        }
        // A failed morph keeps the result just built: the previous target
        // describes inputs that are gone, and handing it out would present
        // stale geometry as this build's result.
    }
    ResetMorphing();
    return status;
}

bool HevKrBuildOperator::AssembleMorphPieces(const TopObjectList& pieces, HevKrRefPtr<HevKrTopObject>& out) {
    return Assemble(pieces, out);
}

int HevKrBuildOperator::MorphResult(const HevKrRefPtr<HevKrTopObject>& newResult,
                                    const HevKrRefPtr<HevKrTopObject>& source,
                                    const HevKrRefPtr<HevKrTopObject>& target) {
    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    if (!factory || !newResult || !source || !target) {
        return 3;
    }
    HevKrConfig* config = m_config.Get();
    TopObjectList pieces;
    // Every face (edge) of the new result must come out morphed: a result
    // with a face left out would pass for the morphed feature while it lost
    // part of its geometry.
    bool complete = true;

    FaceList faces;
    FacesOf(newResult, faces);
    if (!faces.empty()) {
        FaceList sourceFaces;
        FaceList targetFaces;
        FacesOf(source, sourceFaces);
        FacesOf(target, targetFaces);
        if (sourceFaces.size() != faces.size() || targetFaces.size() != faces.size()) {
            return 3;
        }
        for (std::size_t i = 0; i < faces.size() && complete; ++i) {
            HevKrRefPtr<KrxNurbsDiPar> surface = SurfaceOf(faces[i]);
            HevKrRefPtr<KrxNurbsDiPar> sourceSurface = SurfaceOf(sourceFaces[i]);
            HevKrRefPtr<KrxNurbsDiPar> targetSurface = SurfaceOf(targetFaces[i]);
            HevKrRefPtr<KrxDiParMorphing> morphing;
            CreateDiParMorphing(morphing, m_config);
            if (!surface || !sourceSurface || !targetSurface || !morphing) {
                complete = false;
                break;
            }
            morphing->SetSurfaces(sourceSurface.Get(), targetSurface.Get(), surface.Get(), false);
            morphing->Run();
            HevKrRefPtr<KrxNurbsDiPar> morphed = morphing->GetResultSurface();
            HevKrRefPtr<HevKrTopBody> piece;
            if (morphed) {
                if (faces[i]->IsUntrimmed(true, kUntrimmedTolerance)) {
                    piece = factory->CreateBodyFromSurface(config, morphed, 1);
                } else {
                    // The copy keeps the trims in the parameter plane; only
                    // the surface under them changes.
                    HevKrRefPtr<HevKrJournal> journal = HevKrMakeRef<HevKrJournal>();
                    HevKrRefPtr<HevKrTopFace> copy = factory->CopyFace(config, journal.Get(), faces[i], false);
                    if (copy && copy->ReplaceSurface(morphed.Get())) {
                        piece = factory->CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(copy), 1);
                    }
                }
            }
            if (!piece) {
                complete = false;
                break;
            }
            pieces.emplace_back(piece);
        }
    } else {
        EdgeList edges;
        EdgeList sourceEdges;
        EdgeList targetEdges;
        EdgesOf(newResult, edges);
        EdgesOf(source, sourceEdges);
        EdgesOf(target, targetEdges);
        if (sourceEdges.size() != edges.size() || targetEdges.size() != edges.size()) {
            return 3;
        }
        for (std::size_t i = 0; i < edges.size(); ++i) {
            HevKrRefPtr<KrxCurve> curve = CurveOf(edges[i]);
            HevKrRefPtr<KrxCurve> sourceCurve = CurveOf(sourceEdges[i]);
            HevKrRefPtr<KrxCurve> targetCurve = CurveOf(targetEdges[i]);
            HevKrRefPtr<KrxCurveMorphing> morphing;
            CreateCurveMorphing(morphing, m_config);
            if (!curve || !sourceCurve || !targetCurve || !morphing) {
                complete = false;
                break;
            }
            morphing->SetCurves(sourceCurve.Get(), targetCurve.Get(), curve.Get(), false);
            morphing->Run();
            HevKrRefPtr<KrxCurve> morphed = morphing->GetResult();
            HevKrRefPtr<HevKrTopBody> piece;
            if (morphed) {
                piece = factory->CreateBodyFromKernelCurve(config, morphed, false);
            }
            if (!piece) {
                complete = false;
                break;
            }
            pieces.emplace_back(piece);
        }
    }
    if (!complete || pieces.empty()) {
        return 3;
    }
    HevKrRefPtr<HevKrTopObject> assembled;
    if (!AssembleMorphPieces(pieces, assembled) || !assembled) {
        return 3;
    }
    m_morphSource = newResult;
    m_morphTarget = assembled;
    return 0;
}

// ---------------------------------------------------------------- freeforms

void HevKrBuildOperator::CreateFreeform(HevKrRefPtr<HevKrFeatureInfo>& out, const HevKrRefPtr<HevKrTopObject>& object,
                                        bool withoutUndo) {
    out.Reset();
    // A save without object would be a deletion, not a new freeform.
    if (!object) {
        return;
    }
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    if (!document) {
        return;
    }
    HevKrRefPtr<HevKrFeatureInfo> created;
    bool saved = false;
    if (withoutUndo) {
        HevKrModificationList dropped;
        saved = document->SaveResultNoTransaction(object.Get(), created, dropped, 0);
    } else {
        saved = document->SaveResult(object.Get(), created, 0, HevKrWString(u"Create Freeform"));
    }
    if (saved) {
        out = created;
    }
}

void HevKrBuildOperator::ModifyFreeform(HevKrRefPtr<HevKrFeatureInfo>& out, HevKrRefPtr<HevKrFeatureInfo>& reference,
                                        const HevKrRefPtr<HevKrTopObject>& object) {
    out.Reset();
    // Without an object the save would delete the freeform; without a
    // reference it would add a new one. Neither is a modification.
    if (!reference || !object) {
        return;
    }
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    if (!document) {
        return;
    }
    if (document->SaveResult(object.Get(), reference, 0, HevKrWString(u"Modify Freeform"))) {
        out = reference;
    }
}

// ---------------------------------------------------------------- disassembly

void HevKrBuildOperator::DisassembleFreeforms(HevKrFeatureInput* input, bool splitMultiple, bool onlyFeatureResults) {
    if (input == nullptr || input->GetBRepAccessCount() == 0) {
        return;
    }
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    if (!document) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrBRepAccess>> items(input->GetItems().begin(), input->GetItems().end());
    input->RemoveAllBRepAccesses();

    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    std::vector<HevKrRefPtr<HevKrBRepAccess>> added;
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> replaced;
    std::set<int> replacedSerials;
    bool recordOpen = false;

    for (const HevKrRefPtr<HevKrBRepAccess>& item : items) {
        HevKrFeatureInfo* base = item ? item->GetFeatureInfo() : nullptr;
        HevKrRefPtr<HevKrTopObject> topology = base != nullptr ? base->GetTopObject() : nullptr;
        if (!topology || !factory) {
            continue;
        }
        FaceList faces;
        EdgeList edges;
        FacesOf(topology, faces);
        bool split = faces.size() > 1 && splitMultiple;
        if (faces.empty()) {
            EdgesOf(topology, edges);
            split = edges.size() > 1 && splitMultiple;
        }
        const bool featureResult = HevKrFeatureManager::Instance().FindFeature(base) != nullptr;
        if (!split && onlyFeatureResults) {
            split = featureResult;
        }
        if (!split) {
            continue;
        }
        std::vector<HevKrRefPtr<HevKrTopBody>> pieces;
        if (!faces.empty()) {
            for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
                pieces.emplace_back(factory->CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(face), 1));
            }
        } else {
            for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
                pieces.emplace_back(CreateBodyFromFaceDefault(HevKrRefPtr<HevKrTopCell>(edge)));
            }
        }
        if (pieces.empty()) {
            continue;
        }
        if (!recordOpen) {
            // Forced: a record the caller holds open must not take this
            // call's close.
            document->BeginUndoRecord(HevKrWString(u"Disassemble Freeforms"), true);
            recordOpen = true;
        }
        auto original = HevKrMakeRef<HevKrFeatureInfo>(*base);
        const int originalSerial = base->GetRuntimeSerialNumber();
        bool allWritten = true;
        HevKrModificationList dropped;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            HevKrRefPtr<HevKrFeatureInfo> written;
            if (!pieces[k] || !document->SaveResultNoTransaction(pieces[k].Get(), written, dropped, 0) || !written) {
                allWritten = false;
                continue;
            }
            if (k == 0) {
                item->SetFeatureInfoKeepReplacement(written.Get());
            } else {
                auto extra = HevKrMakeRef<HevKrBRepAccess>();
                extra->SetFeatureInfo(written.Get());
                added.push_back(extra);
            }
        }
        // A plain object split into pieces is replaced by them; a feature's
        // result still belongs to its feature and stays.
        if (allWritten && !featureResult && replacedSerials.insert(originalSerial).second) {
            replaced.push_back(original);
        }
    }
    for (HevKrRefPtr<HevKrFeatureInfo>& original : replaced) {
        HevKrModificationList dropped;
        document->SaveResultNoTransaction(nullptr, original, dropped, 0);
    }
    for (const HevKrRefPtr<HevKrBRepAccess>& item : items) {
        input->AddBRepAccess(item.Get());
    }
    for (const HevKrRefPtr<HevKrBRepAccess>& item : added) {
        input->AddBRepAccess(item.Get());
    }
    if (recordOpen) {
        document->EndUndoRecord();
    }
}
