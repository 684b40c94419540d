/*
 * Converts a body in one of two modes: if it has faces, only the faces are converted, and its
 * edges are looked at only when it has none. Run gets the factory, sends each cell through
 * ConvertFace or ConvertEdge, wraps each piece in a body of its own and hands those bodies to
 * Join. The helpers rely on Run having set the factory; SplitEdge uses it without a check. The two
 * installed splitters are function-local statics, so one installation acts on every operator in
 * the process.
 */
#include "operators/base/HevKrConvertBezierTopOperator.h"

#include "operators/base/HevKrFacePatches.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/base/HevKrTopAssembleOperator.h"

#include <utility>

namespace {

// The face split by default: the face's Bezier patches, trimmed by its loops.
HevKrFaceKnotSplitter& FaceSplitter() {
    // Built on the first call, so a splitter can be installed even while other files' statics are
    // still being initialized.
    static HevKrFaceKnotSplitter splitter = SplitFaceIntoPatches;
    return splitter;
}

// Starts as an empty std::function, which tests false. SplitEdgeAtParameter relies on that test,
// because calling an empty one throws std::bad_function_call.
HevKrEdgeParameterSplitter& EdgeSplitter() {
    static HevKrEdgeParameterSplitter splitter;
    return splitter;
}

}  // namespace

HevKrFaceKnotSplitter InstallFaceKnotSplitter(HevKrFaceKnotSplitter splitter) {
    // The move leaves the static in an unspecified state, so the next statement has to assign it
    // in both cases.
    HevKrFaceKnotSplitter previous = std::move(FaceSplitter());
    FaceSplitter() = splitter ? std::move(splitter) : HevKrFaceKnotSplitter(SplitFaceIntoPatches);
    return previous;
}

// Unlike the face version, this stores an empty function as it is. The returned previous splitter
// may therefore be empty too, and passing it back restores that state.
HevKrEdgeParameterSplitter InstallEdgeParameterSplitter(HevKrEdgeParameterSplitter splitter) {
    HevKrEdgeParameterSplitter previous = std::move(EdgeSplitter());
    EdgeSplitter() = std::move(splitter);
    return previous;
}

void SplitFaceAtKnots(const HevKrRefPtr<HevKrTopFace>& face, std::vector<HevKrRefPtr<HevKrTopFace>>& pieces) {
    // Cleared before the check, so a null face yields an empty list rather than the pieces of an
    // earlier call. The face must not refer to an element of this same list, as clearing would
    // destroy it.
    pieces.clear();
    if (face && FaceSplitter()) {
        FaceSplitter()(face, pieces);
    }
}

void SplitEdgeAtParameter(HevKrConfig* configuration, HevKrJournal* journal, const HevKrRefPtr<HevKrTopEdge>& edge,
                          double t, std::vector<HevKrRefPtr<HevKrTopEdge>>& pieces) {
    pieces.clear();
    if (edge && EdgeSplitter()) {
        EdgeSplitter()(configuration, journal, edge, t, pieces);
    }
}

// The storage member is declared before the pointer and so is initialized first; swapping the two
// declarations would pass uninitialized storage here.
HevKrConvertBezierTopOperator::HevKrConvertBezierTopOperator()
    : m_planePairSection(ConstructPlanePairSection(m_planePairSectionStorage)) {}

// The destructor body runs before the members are destroyed, so the storage still exists when the
// section in it is torn down.
HevKrConvertBezierTopOperator::~HevKrConvertBezierTopOperator() { DestroyPlanePairSection(m_planePairSection); }

void CreateConvertBezierTopOperator(HevKrRefPtr<HevKrConvertBezierTopOperator>& result, HevKrConfig* configuration) {
    result = HevKrMakeRef<HevKrConvertBezierTopOperator>();
    result->configuration = configuration;
}

HevKrRefPtr<HevKrTopObject>& HevKrConvertBezierTopOperator::Run(HevKrRefPtr<HevKrTopObject>& result) {
    convertedFaces.clear();
    convertedEdges.clear();
    deviation = 0.0;
    result.Reset();
    HevKrRefPtr<HevKrTopBody> body = input;
    if (!body) {
        return result;
    }
    // Fetched anew from the body on each run, since the input may have changed in between.
    factory = GetTopFactoryFor(body.Get());
    if (!factory) {
        return result;
    }
    auto runJournal = HevKrMakeRef<HevKrJournal>();

    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    HevKrRefPtr<HevKrTopBody> referenceBody = reference;
    if (useReference && referenceBody) {
        std::vector<HevKrRefPtr<HevKrTopFace>> referenceFaces;
        referenceBody->GetFaces(referenceFaces);
        // This overwrites the caller's setting. After a run with, say, 6 faces against 5 reference
        // faces the flag stays false, and a later run ignores the reference until the caller sets
        // it again.
        useReference = referenceFaces.size() == faces.size();
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> made;
    for (const auto& face : faces) {
        if (!face) {
            continue;
        }
        HevKrRefPtr<HevKrTopFace> referenceFace;
        if (useReference && referenceBody) {
            Krx3DPoint middle;
            face->GetMidPoint(middle, false);
            // Faces are paired by nearness to the face's middle point, not by index, so two faces
            // can get the same reference face.
            referenceBody->ClosestFace(middle, referenceFace);
        }
        ConvertFace(face, referenceFace, runJournal.Get(), made);
    }

    // Tests the input faces, not the converted ones: a body whose faces all fail to convert gives
    // a null result and does not fall through to the edges.
    if (!faces.empty()) {
        std::vector<HevKrRefPtr<HevKrTopObject>> bodies;
        std::vector<HevKrRefPtr<HevKrTopCell>> cells;
        for (const auto& face : made) {
            HevKrRefPtr<HevKrTopCell> cell = face;
            HevKrRefPtr<HevKrTopBody> one = factory->CreateBodyFromFaceRef(cell, 1);
            if (one) {
                bodies.emplace_back(one);
            }
            // Cells are kept even when no single-cell body could be made, so that the unjoined
            // body built in Join can still contain them.
            cells.push_back(cell);
            convertedFaces.push_back(face);
        }
        Join(bodies, cells, runJournal.Get(), result);
    } else {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        std::vector<int> senses;
        body->GetEdgesWithSenses(edges, 0, &senses);
        std::vector<HevKrRefPtr<HevKrTopEdge>> madeEdges;
        for (const auto& edge : edges) {
            if (edge) {
                ConvertEdge(edge, runJournal.Get(), madeEdges);
            }
        }
        std::vector<HevKrRefPtr<HevKrTopObject>> bodies;
        std::vector<HevKrRefPtr<HevKrTopCell>> cells;
        for (std::size_t j = 0; j < madeEdges.size(); ++j) {
            HevKrRefPtr<HevKrTopCell> cell = madeEdges[j];
            const int sense = j < senses.size() ? senses[j] : 1;
            HevKrRefPtr<HevKrTopBody> one = factory->CreateBodyFromFaceRef(cell, sense);
            if (one) {
                bodies.emplace_back(one);
            }
            cells.push_back(cell);
            convertedEdges.push_back(madeEdges[j]);
        }
        Join(bodies, cells, runJournal.Get(), result);
    }
    // The journal of this system keeps nothing, so handing the run's journal
    // on to the caller's would change nothing.
    return result;
}

void HevKrConvertBezierTopOperator::Join(const std::vector<HevKrRefPtr<HevKrTopObject>>& bodies,
                                         const std::vector<HevKrRefPtr<HevKrTopCell>>& cells, HevKrJournal* runJournal,
                                         HevKrRefPtr<HevKrTopObject>& result) {
    // Leaves the result as Run reset it, that is null.
    if (bodies.empty()) {
        return;
    }
    HevKrTopAssembleOperator assemble(bodies, runJournal);
    assemble.SetTolerances(joinTolerance, joinTolerance);
    if (assemble.Execute()) {
        assemble.GetResult(result);
    }
    // Reached with a null result both when the assembly fails and when it succeeds without giving
    // a body. The test works only because Run resets the result before calling.
    if (!result && factory) {
        HevKrRefPtr<HevKrTopBody> unjoined = factory->CreateBodyFromFaces(cells, nullptr);
        if (unjoined) {
            result = unjoined;
        }
    }
}

void HevKrConvertBezierTopOperator::ConvertFace(const HevKrRefPtr<HevKrTopFace>& face,
                                                const HevKrRefPtr<HevKrTopFace>& referenceFace,
                                                HevKrJournal* runJournal,
                                                std::vector<HevKrRefPtr<HevKrTopFace>>& out) {
    HevKrRefPtr<KrxNurbsDiPar> surface;
    if (!face->GetCachedSurface(surface) || !surface) {
        face->GetSurface(surface, true);
    }
    // A face without any surface is dropped here, in contrast to a face whose split gives no
    // pieces, which is kept below.
    if (!surface) {
        return;
    }
    if (!splitFlag) {
        // The return value is not needed: when no order solves, nothing is appended and the face
        // is absent from the output.
        FitFace(face, surface, referenceFace, runJournal, out);
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> pieces;
    SplitFaceAtKnots(face, pieces);
    bool any = false;
    for (const auto& piece : pieces) {
        if (piece) {
            out.push_back(piece);
            any = true;
        }
    }
    // A face the split gives no pieces for stays whole: the result must not
    // lose it.
    if (!any) {
        out.push_back(face);
    }
}

void HevKrConvertBezierTopOperator::ConvertEdge(const HevKrRefPtr<HevKrTopEdge>& edge, HevKrJournal* runJournal,
                                                std::vector<HevKrRefPtr<HevKrTopEdge>>& out) {
    HevKrRefPtr<KrxCurve> curve;
    if (!edge->GetPCurve(curve, true, true, false, 0, 0.001) || !curve) {
        return;
    }
    if (splitFlag) {
        SplitEdge(edge, curve, runJournal, out);
    } else {
        FitEdge(edge, curve, runJournal, out);
    }
}

// Cuts at the first inner knot only and leaves the rest to the recursion through ConvertEdge. With
// knots 0, 1, 2, 3 the cut at 1 gives 0 to 1, which is kept whole, and 1 to 3, which is cut again
// at 2, making three edges. The recursion ends only if each piece's curve has fewer knots than the
// edge it came from, so an installed splitter must return pieces that are really shorter.
void HevKrConvertBezierTopOperator::SplitEdge(const HevKrRefPtr<HevKrTopEdge>& edge, const HevKrRefPtr<KrxCurve>& curve,
                                              HevKrJournal* runJournal, std::vector<HevKrRefPtr<HevKrTopEdge>>& out) {
    const KrxKnotVector* knots = curve->GetKnotVector();
    // Whole does not mean the same object: a new edge is made from the curve, and the journal
    // links it to the source. If the factory gives null, the edge is left out.
    const auto keepWhole = [&]() {
        HevKrRefPtr<HevKrTopEdge> whole = factory->CreateEdgeFromCurve(configuration.Get(), edge.Get(), curve, false);
        if (whole) {
            RecordHistory(runJournal, HevKrRefPtr<HevKrTopCell>(edge), HevKrRefPtr<HevKrTopCell>(whole));
            out.push_back(whole);
        }
    };
    if (knots == nullptr || knots->GetNumberOfKnots() < 3) {
        keepWhole();
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> pieces;
    SplitEdgeAtParameter(configuration.Get(), runJournal, edge, knots->GetKnot(1), pieces);
    // Null pieces are removed first, so a list holding nothing but nulls also counts as an edge
    // that could not be cut.
    std::vector<HevKrRefPtr<HevKrTopEdge>> valid;
    for (const auto& piece : pieces) {
        if (piece) {
            valid.push_back(piece);
        }
    }
    // An edge that cannot be cut stays whole rather than being dropped.
    if (valid.empty()) {
        keepWhole();
        return;
    }
    for (const auto& piece : valid) {
        // Counts the nesting of cuts; raised and lowered around each call, it is back at its
        // starting value when the loop ends.
        ++recursionDepth;
        ConvertEdge(piece, runJournal, out);
        --recursionDepth;
    }
}

// Records the pair of cells first, then their vertices. Each early return only shortens the record
// and does not affect the conversion.
void HevKrConvertBezierTopOperator::RecordHistory(HevKrJournal* runJournal, const HevKrRefPtr<HevKrTopCell>& source,
                                                  const HevKrRefPtr<HevKrTopCell>& made) {
    if (runJournal == nullptr || !source || !made) {
        return;
    }
    runJournal->Record(true, {HevKrRefPtr<HevKrTopObject>(source)}, {HevKrRefPtr<HevKrTopObject>(made)}, 1);
    if (!factory) {
        return;
    }
    // These bodies serve only to list the vertices of each cell and are released on return.
    HevKrRefPtr<HevKrTopBody> sourceBody = factory->CreateBodyFromFaceRef(source, 1);
    HevKrRefPtr<HevKrTopBody> madeBody = factory->CreateBodyFromFaceRef(made, 1);
    if (!sourceBody || !madeBody) {
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopCell>> sourceVertices;
    std::vector<HevKrRefPtr<HevKrTopCell>> madeVertices;
    sourceBody->GetVertices(sourceVertices);
    madeBody->GetVertices(madeVertices);
    // Vertices are paired by position, which needs equal counts. A closed edge with one vertex
    // against a made edge with two gets no vertex records at all.
    if (sourceVertices.empty() || sourceVertices.size() != madeVertices.size()) {
        return;
    }
    for (std::size_t i = 0; i < sourceVertices.size(); ++i) {
        runJournal->Record(true, {HevKrRefPtr<HevKrTopObject>(sourceVertices[i])},
                           {HevKrRefPtr<HevKrTopObject>(madeVertices[i])}, 1);
    }
}
