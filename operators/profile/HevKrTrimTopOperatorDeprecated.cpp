/*
 * Joins the input objects, trims the joined body with curves and reports the outcome to a journal.
 * The setters come first, then Run picks the cutting curves: iso curves in mode 1, otherwise the
 * trim object, projected if asked. TrimAtCurves and TrimAtIsoCurves pass them to CutBody, which
 * cuts by a side direction or by the distance to a keep point. The steps share m_factory,
 * m_journal, m_trimCurves, m_status and the side fields and change them as they go, so their order
 * matters.
 */
#include "operators/profile/HevKrTrimTopOperatorDeprecated.h"

#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrTopIsoCrvOperator.h"
#include "operators/profile/HevKrTopProjectOperator.h"
#include "operators/profile/HevKrTopTrimBodyAtWire.h"
#include "topology/HevKrTopFace.h"

namespace {

HevKrRefPtr<HevKrTopBody> AsBody(const HevKrRefPtr<HevKrTopObject>& object) {
    HevKrRefPtr<HevKrTopBody> body;
    body = object;
    return body;
}

// Faces are the body's cells of dimension 2; Run compares two counts to tell a replaced body from
// a created one.
int FaceCount(const HevKrRefPtr<HevKrTopBody>& body) {
    if (!body) return 0;
    std::vector<HevKrRefPtr<HevKrTopCell>> faces;
    body->GetCellsOfDimension(2, faces);
    return static_cast<int>(faces.size());
}

}  // namespace

HevKrRefPtr<HevKrTrimTopOperatorDeprecated> CreateTrimTopOperatorDeprecated(HevKrConfig* config) {
    HevKrRefPtr<HevKrTrimTopOperatorDeprecated> op = HevKrMakeRef<HevKrTrimTopOperatorDeprecated>();
    op->m_config = config;
    return op;
}

HevKrTrimTopOperatorDeprecated::~HevKrTrimTopOperatorDeprecated() {
    // Latest field first, as the references were taken.
    m_isoCurveLists.clear();
    m_lastCutter.Reset();
    m_config.Reset();
    m_factory.Reset();
    m_journal.Reset();
    m_trimObject.Reset();
    m_trimCurves.Reset();
    m_perInputResults.clear();
    m_inputs.clear();
}

void HevKrTrimTopOperatorDeprecated::SetInputs(const ObjectList& inputs, const HevKrRefPtr<HevKrTopObject>& trimObject,
                                               HevKrJournal* journal, int mode) {
    if (&inputs != &m_inputs) m_inputs = inputs;
    // Both members start as the same object. m_trimObject stays as given, while projection or iso
    // curves may replace m_trimCurves, so a later run can project from the given object again.
    m_trimCurves = trimObject;
    m_trimObject = trimObject;
    m_journal = journal;
    m_mode = mode;
}

void HevKrTrimTopOperatorDeprecated::SetOptions(bool curveTrim, bool keepBothPieces, bool flipSide, bool buildHistory,
                                                bool reservedFlag, bool allowSeveralWires, bool projectCurves) {
    m_curveTrim = curveTrim;
    m_keepBothPieces = keepBothPieces;
    m_flipSide = flipSide;
    m_buildHistory = buildHistory;
    m_reservedFlag = reservedFlag;
    m_allowSeveralWires = allowSeveralWires;
    m_projectCurves = projectCurves;
}

void HevKrTrimTopOperatorDeprecated::SetPlacementByPoint(const Krx3DPoint& position, const Krx3DDirection& direction,
                                                         const Krx3DPoint& keepPoint) {
    m_position = position;
    m_direction = direction;
    m_keepPoint = keepPoint;
    // The flag sends CutBody to CutBodyByPoint, where the distance to m_keepPoint ranks the two
    // pieces. m_sideDirection keeps its earlier value and still directs both cuts there.
    m_placementByPoint = true;
}

void HevKrTrimTopOperatorDeprecated::SetPlacementBySide(const Krx3DPoint& position, const Krx3DDirection& direction,
                                                        const Krx3DDirection& sideDirection) {
    m_position = position;
    m_direction = direction;
    m_sideDirection = sideDirection;
    m_placementByPoint = false;
}

void HevKrTrimTopOperatorDeprecated::GetPerInputResults(ObjectList& out) const {
    if (&out != &m_perInputResults) out = m_perInputResults;
}

// An empty list and a failed join both give an empty reference, so callers need a single test.
HevKrRefPtr<HevKrTopObject> HevKrTrimTopOperatorDeprecated::AssembleObjects(const ObjectList& objects,
                                                                            HevKrJournal* journal) {
    HevKrRefPtr<HevKrTopObject> result;
    if (objects.empty()) return result;
    HevKrTopAssembleOperator assemble(objects, journal);
    assemble.SetTolerances(0.01, 0.01);
    if (!assemble.Execute()) return result;
    assemble.GetResult(result);
    return result;
}

HevKrRefPtr<HevKrTopBody> HevKrTrimTopOperatorDeprecated::FaceBody(const HevKrRefPtr<HevKrTopCell>& face) {
    // Before any run has bound a factory, the face's own serves.
    HevKrRefPtr<HevKrTopFactory> factory = m_factory ? m_factory : GetTopFactoryFor(face.Get());
    if (!factory || !face) return HevKrRefPtr<HevKrTopBody>();
    return factory->CreateBodyFromFaceRef(face, 1);
}

// Reports the pair and then, where both objects give a body, their vertices pair by pair. Two
// faces of 4 vertices each make 5 entries; 4 vertices against 5 make 1, since they cannot be
// paired by index.
void HevKrTrimTopOperatorDeprecated::RecordReplacement(int kind, const HevKrRefPtr<HevKrTopObject>& oldObject,
                                                       const HevKrRefPtr<HevKrTopObject>& newObject) {
    if (!m_journal) return;
    const bool flag = kind != 0;
    m_journal->Record(flag, ObjectList{oldObject}, ObjectList{newObject}, -1);
    HevKrRefPtr<HevKrTopCell> oldCell, newCell;
    oldCell = oldObject;
    newCell = newObject;
    HevKrRefPtr<HevKrTopBody> oldBody = FaceBody(oldCell);
    HevKrRefPtr<HevKrTopBody> newBody = FaceBody(newCell);
    if (!oldBody || !newBody) return;
    std::vector<HevKrRefPtr<HevKrTopCell>> oldVertices, newVertices;
    oldBody->GetCellsOfDimension(0, oldVertices);
    newBody->GetCellsOfDimension(0, newVertices);
    if (oldVertices.empty() || oldVertices.size() != newVertices.size()) return;
    // Pairs go by position in the two lists: vertex i of the old body is matched with vertex i of
    // the new one, whatever their coordinates.
    for (std::size_t i = 0; i < oldVertices.size(); ++i) {
        m_journal->Record(flag, ObjectList{HevKrRefPtr<HevKrTopObject>(oldVertices[i].Get())},
                          ObjectList{HevKrRefPtr<HevKrTopObject>(newVertices[i].Get())}, -1);
    }
}

// Cuts the object with m_trimCurves, so that member must hold the curves before the call. The
// pieces are joined, broken into one-face bodies and joined again. The result is non-empty only
// when m_status ends as kSucceeded.
HevKrRefPtr<HevKrTopObject> HevKrTrimTopOperatorDeprecated::TrimAtCurves(const HevKrRefPtr<HevKrTopObject>& object) {
    m_status = kSucceeded;
    HevKrRefPtr<HevKrTopObject> result;
    HevKrRefPtr<HevKrTopBody> body = AsBody(object);
    if (!body) {
        m_status = kNothingProduced;
        return result;
    }
    const int wires = body->GetNumberOfWires();
    if (!m_allowSeveralWires && wires > 1) {
        m_status = kSeveralWires;
        return result;
    }
    if (wires == 0) {
        m_status = kNothingProduced;
        return result;
    }
    // Bound before the cut, as FaceBody uses this factory for the faces collected below.
    m_factory = GetTopFactoryFor(body.Get());
    // Taken before the cut so that CollectFace can match surviving faces to the ones they came
    // from.
    std::vector<HevKrRefPtr<HevKrTopFace>> facesBefore;
    body->GetFaces(facesBefore);

    ObjectList pieces;
    HevKrRefPtr<HevKrTopObject> first, second, cutter;
    // With placement by side CutBody answers true even when a cut fails, so pieces may hold empty
    // references; the copy into present drops them before the join.
    if (CutBody(object, m_trimCurves, first, second, &cutter)) {
        pieces.push_back(first);
        m_lastCutter = cutter;
        // A cut by point fills second even when one piece is wanted, so the option has to be
        // tested here.
        if (m_keepBothPieces) pieces.push_back(second);
    }
    ObjectList present;
    for (const auto& piece : pieces)
        if (piece) present.push_back(piece);
    HevKrRefPtr<HevKrTopBody> joined = AsBody(AssembleObjects(present, m_journal.Get()));

    ObjectList faceBodies;
    if (joined) {
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        joined->GetFaces(faces);
        for (const auto& face : faces) CollectFace(faceBodies, face, facesBefore);
    }
    result = AssembleObjects(faceBodies, m_journal.Get());
    if (m_buildHistory && result) BuildHistory(result);
    if (!result) m_status = kNothingProduced;
    if (m_status != kSucceeded) result.Reset();
    return result;
}

// Makes one cut on the side given by m_position, side and value. succeeded is written on every
// call, but sideValue and cutter only after a successful cut, so callers set their own starting
// values.
HevKrRefPtr<HevKrTopObject> HevKrTrimTopOperatorDeprecated::CutOnce(const HevKrRefPtr<HevKrTopBody>& body,
                                                                    const HevKrRefPtr<HevKrTopBody>& curves,
                                                                    const Krx3DVector& side, int value,
                                                                    bool* succeeded, int* sideValue,
                                                                    HevKrRefPtr<HevKrTopObject>* cutter) {
    HevKrRefPtr<HevKrTopObject> piece;
    HevKrTopTrimBodyAtWire trim(body, curves, m_journal.Get(), m_config.Get(), true, false, false);
    trim.SetSidePoint(m_position, side, value);
    const bool ok = trim.Execute();
    if (succeeded) *succeeded = ok;
    if (!ok) return piece;
    trim.GetResult(piece);
    if (sideValue) *sideValue = trim.GetSideIndex();
    if (cutter) {
        HevKrRefPtr<HevKrTopBody> cut;
        trim.GetCutter(cut);
        *cutter = HevKrRefPtr<HevKrTopObject>(cut.Get());
    }
    return piece;
}

bool HevKrTrimTopOperatorDeprecated::CutBody(const HevKrRefPtr<HevKrTopObject>& object,
                                             const HevKrRefPtr<HevKrTopObject>& curves,
                                             HevKrRefPtr<HevKrTopObject>& first, HevKrRefPtr<HevKrTopObject>& second,
                                             HevKrRefPtr<HevKrTopObject>* cutter) {
    if (m_placementByPoint) return CutBodyByPoint(object, curves, first, second, cutter);
    const HevKrRefPtr<HevKrTopBody> body = AsBody(object);
    const HevKrRefPtr<HevKrTopBody> wire = AsBody(curves);
    if (m_flipSide) m_sideDirection = Krx3DDirection(m_sideDirection * -1.0);
    // Starting from side (1,0,0) with the flip set, this cut uses (-1,0,0) and the second, when
    // both pieces are kept, uses (1,0,0). A failed cut shows as an empty piece, not in the return
    // value.
    first = CutOnce(body, wire, m_sideDirection, 0, nullptr, nullptr, cutter);
    if (m_keepBothPieces) {
        m_sideDirection = Krx3DDirection(m_sideDirection * -1.0);
        second = CutOnce(body, wire, m_sideDirection, 0, nullptr, nullptr, nullptr);
    }
    return true;
}

// Cuts on both sides and decides afterwards which piece comes first. False, with the outputs and
// m_keptSide untouched, when both cuts fail.
bool HevKrTrimTopOperatorDeprecated::CutBodyByPoint(const HevKrRefPtr<HevKrTopObject>& object,
                                                    const HevKrRefPtr<HevKrTopObject>& curves,
                                                    HevKrRefPtr<HevKrTopObject>& first,
                                                    HevKrRefPtr<HevKrTopObject>& second,
                                                    HevKrRefPtr<HevKrTopObject>* cutter) {
    const HevKrRefPtr<HevKrTopBody> body = AsBody(object);
    const HevKrRefPtr<HevKrTopBody> wire = AsBody(curves);
    bool okA = false, okB = false;
    int s = 0;
    HevKrRefPtr<HevKrTopObject> cutterA;
    HevKrRefPtr<HevKrTopObject> a = CutOnce(body, wire, m_sideDirection, 0, &okA, &s, &cutterA);
    if (!okA) s = 0;
    // The first cut starts from 0 and reports its side index; the second gets the negated index,
    // so 1 leads to -1. After a failed first cut it starts from 0 as well.
    HevKrRefPtr<HevKrTopObject> b = CutOnce(body, wire, -m_sideDirection, -s, &okB, nullptr, nullptr);
    if (!okA) a.Reset();
    if (!okB) b.Reset();
    if (!a && !b) return false;
    if (cutter) *cutter = cutterA;

    // d is 1 when a is the kept piece and -1 when b is. With a single piece no distance is
    // measured and the flip is cleared.
    int d = 0;
    if (!a) {
        d = -1;
        m_flipSide = false;
    } else if (!b) {
        d = 1;
        m_flipSide = false;
    } else {
        const double toA = AsBody(a) ? AsBody(a)->ClosestPoint(m_keepPoint, nullptr, nullptr, 0.0) : -1.0;
        const double toB = AsBody(b) ? AsBody(b)->ClosestPoint(m_keepPoint, nullptr, nullptr, 0.0) : -1.0;
        // Distances of 2.0 to a and 5.0 to b give 1; equal distances give -1, which picks b.
        d = toA < toB ? 1 : -1;
    }
    m_keptSide = d;
    int c = m_flipSide ? -d : d;
    // The flip and mode 4 without projection each negate the choice, so together they cancel: d =
    // 1 becomes -1 and then 1, and a comes first. m_keptSide holds the value from before both.
    if (m_mode == 4 && !m_projectCurves) c = -c;
    if (c == 1) {
        first = a;
        second = b;
    } else {
        first = b;
        second = a;
    }
    return true;
}

// Adds the face to bodies as a one-face body for the next join. A curve trim also records each
// earlier face that is the same object or shares its implementation; the loop does not stop at the
// first match.
void HevKrTrimTopOperatorDeprecated::CollectFace(ObjectList& bodies, const HevKrRefPtr<HevKrTopFace>& face,
                                                 const std::vector<HevKrRefPtr<HevKrTopFace>>& facesBefore) {
    if (!face) return;
    const HevKrRefPtr<HevKrTopObject> faceObject(face.Get());
    if (m_curveTrim) {
        for (const auto& g : facesBefore) {
            if (!g) continue;
            if (g.Get() == face.Get() || g->HasSameImpl(face.Get()))
                RecordReplacement(0, HevKrRefPtr<HevKrTopObject>(g.Get()), faceObject);
        }
    }
    bodies.push_back(HevKrRefPtr<HevKrTopObject>(FaceBody(HevKrRefPtr<HevKrTopCell>(face.Get())).Get()));
}

// Rebuilds m_perInputResults from m_inputs alone. An input adds at most one entry, and one that
// yields no body adds none, so positions need not match: inputs of 3, 0 and 1 faces give 2 entries
// when the join succeeds.
void HevKrTrimTopOperatorDeprecated::BuildHistory(const HevKrRefPtr<HevKrTopObject>& result) {
    (void)result;  // the journal keeps no history, so each input stands for itself
    m_perInputResults.clear();
    for (const auto& input : m_inputs) {
        ObjectList faceBodies;
        HevKrRefPtr<HevKrTopBody> body = AsBody(input);
        if (body) {
            std::vector<HevKrRefPtr<HevKrTopFace>> faces;
            body->GetFaces(faces);
            for (const auto& face : faces) {
                HevKrRefPtr<HevKrTopBody> faceBody = FaceBody(HevKrRefPtr<HevKrTopCell>(face.Get()));
                if (faceBody) faceBodies.push_back(HevKrRefPtr<HevKrTopObject>(faceBody.Get()));
            }
        } else {
            HevKrRefPtr<HevKrTopCell> cell;
            cell = input;
            HevKrRefPtr<HevKrTopBody> faceBody = FaceBody(cell);
            if (faceBody) faceBodies.push_back(HevKrRefPtr<HevKrTopObject>(faceBody.Get()));
        }
        if (faceBodies.size() < 2) {
            for (const auto& b : faceBodies) m_perInputResults.push_back(b);
        } else {
            // The join of an input's faces reports to a journal of its own, so it adds no entries
            // to m_journal.
            HevKrRefPtr<HevKrJournal> journal = HevKrMakeRef<HevKrJournal>();
            HevKrRefPtr<HevKrTopObject> joined = AssembleObjects(faceBodies, journal.Get());
            if (joined) m_perInputResults.push_back(joined);
        }
    }
}

// Has to run before TrimAtCurves, which reads m_trimCurves. Without projection the member stays as
// it is.
void HevKrTrimTopOperatorDeprecated::PrepareTrimCurves(const HevKrRefPtr<HevKrTopObject>& body) {
    if (!m_projectCurves) return;
    m_trimCurves = ProjectTrimCurves(ObjectList{body}, m_trimObject);
}

HevKrRefPtr<HevKrTopObject> HevKrTrimTopOperatorDeprecated::ProjectTrimCurves(
    const ObjectList& bodies, const HevKrRefPtr<HevKrTopObject>& trimObject) {
    HevKrRefPtr<HevKrTopBody> trim = AsBody(trimObject);
    if (!trim) return HevKrRefPtr<HevKrTopObject>();
    // Kind 1 is projected face by face, kind 2 serves as the cutter unchanged, and other kinds
    // give an empty reference.
    switch (trim->GetDimensionKind()) {
        case 1:
            return ProjectFacewise(bodies, trimObject);
        case 2:
            return trimObject;
        default:
            return HevKrRefPtr<HevKrTopObject>();
    }
}

HevKrRefPtr<HevKrTopObject> HevKrTrimTopOperatorDeprecated::ProjectFacewise(
    const ObjectList& bodies, const HevKrRefPtr<HevKrTopObject>& trimObject) {
    HevKrRefPtr<HevKrJournal> journal = HevKrMakeRef<HevKrJournal>();
    HevKrRefPtr<HevKrTopBody> target = AsBody(AssembleObjects(bodies, journal.Get()));
    std::vector<HevKrRefPtr<HevKrTopBody>> faceBodies;
    if (target && HevKrTopFactory::Instance()) HevKrTopFactory::Instance()->SplitIntoFaceBodies(target.Get(), faceBodies);
    for (const auto& faceBody : faceBodies) {
        if (!faceBody) continue;
        // Projection along the normals is declined by the projection, so no
        // face gives curves; the request is still made as the trim asks it.
        HevKrTopProjectOperator project(trimObject.Get(), faceBody.Get(), journal.Get(), true,
                                        Krx3DDirection(1.0, 0.0, 0.0));
        project.Execute();
    }
    return HevKrRefPtr<HevKrTopObject>();
}

// Reached from Run in mode 1 without the curve-trim option. The object is split into one-face
// bodies and joined again; CutBody is called only when a single piece is to be kept.
HevKrRefPtr<HevKrTopObject> HevKrTrimTopOperatorDeprecated::TrimAtIsoCurves(
    const HevKrRefPtr<HevKrTopObject>& assembled, const HevKrRefPtr<HevKrTopObject>& isoCurves) {
    ObjectList faceBodies;
    HevKrRefPtr<HevKrTopBody> body = AsBody(assembled);
    if (body) {
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body->GetFaces(faces);
        for (const auto& face : faces) {
            HevKrRefPtr<HevKrTopBody> faceBody = FaceBody(HevKrRefPtr<HevKrTopCell>(face.Get()));
            if (faceBody) faceBodies.push_back(HevKrRefPtr<HevKrTopObject>(faceBody.Get()));
        }
    }
    m_lastCutter = isoCurves;
    m_isoCurveLists.push_back(ObjectList{isoCurves});
    HevKrRefPtr<HevKrTopObject> result = AssembleObjects(faceBodies, m_journal.Get());
    if (result) {
        if (m_keepBothPieces) {
            m_status = kSucceeded;
        } else {
            HevKrRefPtr<HevKrTopObject> first, second;
            if (CutBody(result, isoCurves, first, second, nullptr)) {
                result = first;
                m_status = kSucceeded;
            }
        }
    }
    if (m_buildHistory) BuildHistory(result);
    return result;
}

HevKrRefPtr<HevKrTopObject>& HevKrTrimTopOperatorDeprecated::Run(HevKrRefPtr<HevKrTopObject>& result) {
    if (HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance()) display->Clear(true, false);
    // The reporting at the end needs a journal even when the caller gave none.
    if (!m_journal) m_journal = HevKrMakeRef<HevKrJournal>();
    const HevKrRefPtr<HevKrTopObject> assembledObject = AssembleObjects(m_inputs, m_journal.Get());
    const HevKrRefPtr<HevKrTopBody> assembled = AsBody(assembledObject);

    // The steps report to a journal of their own; the caller's sees only the
    // join and the final report.
    const HevKrRefPtr<HevKrJournal> callers = m_journal;
    m_journal = HevKrMakeRef<HevKrJournal>();

    result.Reset();
    if (m_mode == 1) {
        // Stands until a step succeeds: when no iso curves come out, the run ends with this status
        // and an empty result.
        m_status = kNothingProduced;
        // This mode takes exactly one wire, whatever m_allowSeveralWires says.
        if (assembled && assembled->GetNumberOfWires() > 1) {
            m_status = kSeveralWires;
        } else if (assembled && assembled->GetNumberOfWires() == 1) {
            // Bound here because TrimAtIsoCurves binds none; FaceBody would otherwise use an
            // earlier factory or the face's own.
            m_factory = GetTopFactoryFor(assembled.Get());
            HevKrRefPtr<HevKrJournal> isoJournal = HevKrMakeRef<HevKrJournal>();
            HevKrTopIsoCrvOperator iso(isoJournal.Get(), 0.001, ObjectList{assembledObject}, m_position, m_direction,
                                       0);
            HevKrRefPtr<HevKrTopObject> isoCurves;
            if (iso.Execute()) iso.GetResult(isoCurves);
            if (isoCurves) {
                if (m_curveTrim) {
                    // TrimAtCurves takes its cutter from the member, so the iso curves have to be
                    // stored there first.
                    m_trimCurves = isoCurves;
                    result = TrimAtCurves(assembledObject);
                } else {
                    result = TrimAtIsoCurves(assembledObject, isoCurves);
                }
            }
        }
    } else {
        PrepareTrimCurves(assembledObject);
        result = TrimAtCurves(assembledObject);
    }

    // Put back before the final report, which would otherwise go to the steps' own journal.
    m_journal = callers;
    m_journal->Flush();
    const HevKrRefPtr<HevKrTopBody> resultBody = AsBody(result);
    if (!assembled) {
        if (resultBody) m_journal->RecordCreated(resultBody);
    } else if (resultBody) {
        // One face in and one face out counts as a replacement of the input. A face cut into two
        // kept pieces gives 1 against 2 and is recorded as created.
        if (FaceCount(assembled) == 1 && FaceCount(resultBody) == 1)
            m_journal->RecordReplaced(assembled, resultBody, false);
        else
            m_journal->RecordCreated(resultBody);
    }
    m_journal->Finish(1);
    return result;
}
