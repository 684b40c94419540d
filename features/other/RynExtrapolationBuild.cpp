// The extrapolation's build: the control-point surfaces refreshed from the
// input and the factors, one single-face body per surface, their join, the
// topology check against the input, the input display pair and the input
// replacement.
#include "features/other/RynExtrapolationOperator.h"

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParValue.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrWireBodyUtilities.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <cmath>

// Named, not anonymous: the library's sources are compiled in batches.
namespace extrapolation_build {

constexpr const char* kMessages = "RynExtrapolationDialogWnd";
// This is an absolute distance in parameter units and is not scaled to the box: on a face running
// from 0 to 1 it is a thousandth of the width. It serves both to recognise a parameter line and to
// match that line with a bound.
constexpr double kSideTolerance = 0.001;

// Where an edge lies on its face's parameter box: 0 at U minimum, 1 at U
// maximum, 2 at V minimum, 3 at V maximum, -1 elsewhere (or not along a
// parameter line).
int BoxSide(HevKrTopFace& face, const HevKrTopEdge* edge) {
    Krx2DBox box;
    face.GetParameterBox(box);
    if (box.IsEmpty()) {
        return -1;
    }
    double u0, u1, v0, v1;
    box.Get(u0, u1, v0, v1);
    int direction = -1;
    double value = 0.0;
    // The isoparametric test yields the direction and the constant parameter value. An edge that
    // runs along neither parameter fails here, before value is compared with anything.
    if (!face.GetIsoDirectionOfEdge(edge, &direction, &value, kSideTolerance)) {
        return -1;
    }
    // Direction 1 carries a constant U and direction 0 a constant V. On a box from 0 to 1, an edge
    // at U = 1 gives 1, while an edge at U = 0.5 follows a parameter line but matches neither
    // bound and falls through to -1.
    if (direction == 1) {
        if (std::fabs(value - u0) < kSideTolerance) return 0;
        if (std::fabs(value - u1) < kSideTolerance) return 1;
    } else if (direction == 0) {
        if (std::fabs(value - v0) < kSideTolerance) return 2;
        if (std::fabs(value - v1) < kSideTolerance) return 3;
    }
    return -1;
}

int CountEdges(const HevKrTopBody& body) {
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    body.GetEdges(edges);
    return static_cast<int>(edges.size());
}

int CountFaces(const HevKrTopBody& body) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body.GetFaces(faces);
    return static_cast<int>(faces.size());
}

// Asks for the trimmed surface, as CollectSurfaces does for the build, so the answer concerns the
// surface that would be stored. A face that yields no surface counts as not rational.
bool HasRationalFace(const HevKrTopBody& body) {
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body.GetFaces(faces);
    for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
        HevKrRefPtr<KrxNurbsDiPar> surface;
        if (face) {
            face->GetTrimmedSurface(surface, true);
        }
        if (surface && surface->IsRational()) {
            return true;
        }
    }
    return false;
}

}  // namespace extrapolation_build

// Input face i is paired with results[i] by position alone, and the pairing stops at the shorter
// of the two lists. The results therefore have to be the single-face bodies from before the join,
// because the joined body has no such order.
void RynExtrapolationOperator::ReportJournal(const HevKrTopBody& input,
                                             const std::vector<HevKrRefPtr<HevKrTopBody>>& results) {
    const HevKrRefPtr<HevKrJournal>& journal = GetJournal();
    if (!journal) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    input.GetFaces(faces);
    for (std::size_t i = 0; i < faces.size() && i < results.size(); ++i) {
        if (!faces[i] || !results[i]) {
            continue;
        }
        std::vector<HevKrRefPtr<HevKrTopFace>> resultFaces;
        results[i]->GetFaces(resultFaces);
        if (resultFaces.empty() || !resultFaces.front()) {
            continue;
        }
        HevKrTopFace& resultFace = *resultFaces.front();
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        faces[i]->GetOuterLoopEdges(edges);
        // A face without outer loop edges gets no record at all, not even the one for the face
        // itself.
        if (edges.empty()) {
            continue;
        }
        journal->RecordOne(false, HevKrRefPtr<HevKrTopObject>(faces[i]),
                           HevKrRefPtr<HevKrTopObject>(resultFaces.front()), 1);
        std::vector<HevKrRefPtr<HevKrTopEdge>> resultEdges;
        resultFace.GetOuterLoopEdges(resultEdges);
        // Edges are matched through their side of the parameter box, not through geometry, because
        // extension moves the edges but keeps their sides. There is no early exit: two input edges
        // on side 0 and one result edge on side 0 give two records. Edges off the box sides stay
        // unrecorded.
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            const int side = edge ? extrapolation_build::BoxSide(*faces[i], edge.Get()) : -1;
            if (side < 0) {
                continue;
            }
            for (const HevKrRefPtr<HevKrTopEdge>& resultEdge : resultEdges) {
                if (resultEdge && extrapolation_build::BoxSide(resultFace, resultEdge.Get()) == side) {
                    journal->RecordOne(false, HevKrRefPtr<HevKrTopObject>(edge),
                                       HevKrRefPtr<HevKrTopObject>(resultEdge), 0);
                }
            }
        }
    }
}

int RynExtrapolationOperator::CheckTopology(const HevKrTopBody* input, const HevKrTopBody* result, bool tolerant,
                                            bool& same) const {
    // The flag becomes true for inputs of at least two faces with equal edge counts, nowhere else.
    // A single face has no joint that could be lost, so it passes with code 0 and the flag left
    // false.
    same = false;
    if (input == nullptr || result == nullptr || extrapolation_build::CountFaces(*input) < 2) {
        return 0;
    }
    // The edge count stands in for the joints. Two four-sided faces sharing one edge have 7 edges;
    // if their extended versions no longer merge along it, the result has 8 and the check fails
    // with 6.
    if (extrapolation_build::CountEdges(*input) == extrapolation_build::CountEdges(*result)) {
        same = true;
        return 0;
    }
    // A tolerant check accepts a changed edge count, but the flag stays false, so the caller can
    // still tell the two outcomes apart.
    return tolerant ? 0 : 6;
}

bool RynExtrapolationOperator::KeepsRequiredInputs(const HevKrParList& before) {
    const HevKrWString name(u"InputSurface");
    const int left = CountInputItems(GetParameterList(), name);
    // Both counts have to agree and be above zero: 3 before and 2 now fails, and so does 0 before
    // and 0 now.
    return left > 0 && left == CountInputItems(&before, name);
}

// Returns 0 on success and 3 on each failure, and a failure leaves an empty result behind. The
// refusals come first, so that factors and stored surfaces are still unchanged when one of them
// ends the build.
int RynExtrapolationOperator::Execute(int mode) {
    HevKrParList* list = GetParameterList();
    HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance();
    if (display != nullptr) {
        display->Clear(true, true);
    }
    // Whatever ends the build, the temporary display publishes once.
    struct Publish {
        HevKrTmpDataContainer* display;
        ~Publish() {
            if (display != nullptr) display->NotifyModified();
        }
    } publish{display};

    HevKrRefPtr<HevKrTopObject> none;
    if (list == nullptr) {
        SetResult(none);
        return 3;
    }
    // Refused factors change nothing: neither the stored surfaces nor the
    // factors, and the previous result goes.
    if (!FactorsUsable()) {
        PostErrorMessage("ExtrapolationFactorInvalid", extrapolation_build::kMessages, 3);
        SetResult(none);
        return 3;
    }
    HevKrRefPtr<HevKrTopBody> input;
    GetInputBody(input);
    std::vector<HevKrRefPtr<HevKrTopBody>> pieces;
    // Without an input body the list of pieces stays empty and the build ends below, which is why
    // input can be dereferenced later without another test.
    if (input) {
        SplitIntoWireBodies(input, pieces);
    }
    // Nothing to extend is a failed build, not an empty success.
    bool usable = !pieces.empty();
    // One null piece or one piece without faces rejects the whole build; the remaining pieces are
    // not built on their own.
    for (const HevKrRefPtr<HevKrTopBody>& piece : pieces) {
        usable = usable && piece && extrapolation_build::CountFaces(*piece) > 0;
    }
    if (!usable) {
        SetResult(none);
        return 3;
    }
    // A rational face cannot be kept among the control-point surfaces
    // without losing its weights: refused before anything changes.
    for (const HevKrRefPtr<HevKrTopBody>& piece : pieces) {
        if (extrapolation_build::HasRationalFace(*piece)) {
            PostErrorMessage("ExtrapolationRationalFace", extrapolation_build::kMessages, 3);
            SetResult(none);
            return 3;
        }
    }

    HevKrRefPtr<HevKrParValue> firstMulti;
    list->FindChildValue(HevKrWString(u"MultiFactorMinU"), firstMulti);
    // The length of this one vector decides for all four: when it is empty, ReadFactors takes the
    // global factors for each face.
    const bool multi = firstMulti && firstMulti->CountDoubles() > 0;
    // The switch works once. It is cleared after use, so the next run goes back to measuring
    // unless it is set again.
    if (list->GetBool(HevKrWString(u"RunNumerical"))) {
        ApplyNumericFactors();
        list->SetBool(HevKrWString(u"RunNumerical"), false);
    } else if (mode != 3) {
        // Measuring reads the surfaces stored so far, so it has to come before
        // ComputeControlPointSurfaces replaces them in the loop below. With nothing stored yet it
        // returns early and the factors stay as they are.
        MeasureFactors();
    }

    HevKrRefPtr<HevKrTopFactory> factory = HevKrTopFactory::Instance();
    TopObjectList made;
    std::vector<HevKrRefPtr<HevKrTopBody>> bodies;
    for (const HevKrRefPtr<HevKrTopBody>& piece : pieces) {
        // Mode 1 builds from the stored surfaces as they stand; the other modes recompute them
        // from the input first. The stored array holds one piece at a time, so the bodies have to
        // be made inside the same pass.
        if (mode != 1) {
            ComputeControlPointSurfaces(piece, true, multi, true);
        }
        SurfaceList surfaces;
        GetControlPointSurfaces(surfaces);
        for (std::size_t i = 0; i < surfaces.size(); ++i) {
            if (!surfaces[i] || !factory) {
                continue;
            }
            // The senses share their index with the surfaces collected last. Where no sense was
            // collected, the body is made with 1.
            const int sense = i < m_faceSenses.size() ? m_faceSenses[i] : 1;
            HevKrRefPtr<HevKrTopBody> body = factory->CreateBodyFromSurface(GetConfig().Get(), surfaces[i], sense);
            if (body) {
                bodies.push_back(body);
                made.push_back(HevKrRefPtr<HevKrTopObject>(body));
            }
        }
    }
    // This has to happen before the join, while there is still one body per surface to pair with
    // the input faces.
    ReportJournal(*input, bodies);

    HevKrRefPtr<HevKrTopObject> joined;
    if (!made.empty()) {
        HevKrTopAssembleOperator assemble(made, GetJournal().Get());
        assemble.SetTolerances(1.0, 0.05);
        assemble.SetMergeFaces(true);
        assemble.Execute();
        int count = 0;
        assemble.GetResultInfo(joined, count);
    }
    // The result is set before the topology check and taken back below if the check returns 6.
    SetResult(joined);
    if (!joined) {
        return 3;
    }
    bool same = false;
    HevKrRefPtr<HevKrTopBody> result = joined;
    const int code = CheckTopology(input.Get(), result.Get(), mode == 1, same);
    if (code == 6) {
        PostErrorMessage("ExtrapolationTopologyFailed", extrapolation_build::kMessages, 3);
    }
    // The code is stored on success too, so a 0 replaces a 6 left by an earlier run.
    list->SetInt(HevKrWString(u"ErrorCode"), code);
    if (code != 0) {
        SetResult(none);
        return 3;
    }
    // The caches take over the factors of a build that kept its joints, which gives
    // StoreMultiFactors a working state to write back.
    if (same) {
        LoadMultiFactors();
    }
    return 0;
}

// ---------------------------------------------------------------- input display and replacement

bool RynExtrapolationOperator::PrepareTrim() {
    HevKrFeatureInput* input = FindInput();
    return input != nullptr && HasPendingVisibilityChange(input, true);
}

void RynExtrapolationOperator::ApplyTrim(int /*option*/) {
    const HevKrParList* list = GetParameterList();
    HevKrFeatureInput* input = FindInput();
    if (list == nullptr || input == nullptr) {
        return;
    }
    // The freeform mode shows the input (its result is plain geometry); a
    // feature stands in for its input and hides it.
    input->SetHighlighted(list->GetInt(HevKrWString(u"CreateFeature")) != 2);
    ApplyInputVisibility(input);
}

bool RynExtrapolationOperator::RemovesInput() {
    const HevKrParList* list = GetParameterList();
    HevKrFeatureInput* input = FindInput();
    if (list == nullptr || list->GetInt(HevKrWString(u"CreateFeature")) != 2) {
        // Outside the freeform mode the input stays, whatever features stand behind it.
        return false;
    }
    if (input != nullptr) {
        const HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
        // One entry that the manager can find is enough to keep the input. With no input, or with
        // no entry found, the answer is true.
        for (const HevKrRefPtr<HevKrFeatureInfo>& info : input->GetFeatureInfos(false, false)) {
            if (info && manager.FindFeature(info.Get()) != nullptr) {
                return false;
            }
        }
    }
    return true;
}

void RynExtrapolationOperator::ReplaceInputObjects() {
    HevKrFeatureInput* input = FindInput();
    if (input == nullptr) {
        return;
    }
    const InfoList infos = input->GetFeatureInfos(false, false);
    const HevKrRefPtr<HevKrTopObject>& result = GetResult();
    // The tests come before the input is hidden, so a missing result leaves both the display and
    // the document as they were. Only the first entry is replaced, whatever the length of the
    // list.
    if (infos.empty() || !infos.front() || !result) {
        return;
    }
    input->SetHighlighted(false);
    ApplyInputVisibility(input);
    if (HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent()) {
        document->ReplaceResultGeometry(infos.front().Get(), result.Get());
    }
}
