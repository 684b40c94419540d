/*
 * Separates the faces of a fillet body that form the fillet from those lying on a support, and
 * finds the supports and adapter elements that belong to them. The decisions rest on distances
 * from the middle of a face or outer edge to the bodies in m_supports, whose indices serve as
 * support numbers, so that list must keep its order while such numbers are in use.
 * CollectFilletFaces sorts by face middles, turns to the edge-based test when it finds no support
 * or more than two, and can end by writing relations to the journal. Unmeasurable distances are
 * left out at each step instead of counting as near.
 */
#include "operators/flange/HevKrTopAdapterOperator.h"
#include "operators/flange/HevKrTopAdapterObjects.h"

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/segments/HevKrExtractGeometry.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

#include <algorithm>
#include <cmath>

namespace {

// A face lies on a support when its middle point is at most this far away.
constexpr double kAdapterOnSupportDistance = 0.001;
// Edge-to-support distance below which a further fillet face shares the
// reference's supports.
constexpr double kAdapterSharedSupportDistance = 0.1;

// Distance from a point to a support body; negative when it could not be
// measured (which takes part in no comparison).
double AdapterSupportDistance(const Krx3DPoint& point, const HevKrRefPtr<HevKrTopObject>& support) {
    // The value -1.0 stands for both a support that is no body and a failed measurement. Callers
    // must test for d >= 0 before comparing, or such a support would win as the nearest.
    HevKrRefPtr<HevKrTopBody> body;
    body = support;
    if (!body) {
        return -1.0;
    }
    HevKrTopDistMinOperator distance(point, body, nullptr);
    if (!distance.Execute()) {
        return -1.0;
    }
    return distance.GetDistance();
}

// Keeps an edge together with its middle point, so that the point is computed once and then
// measured against several supports.
struct AdapterEdgeMiddle {
    HevKrRefPtr<HevKrTopEdge> edge;
    Krx3DPoint middle;
};

// The edges of the outer loop of the object's face with their middle points;
// none when the object is no face or face body.
std::vector<AdapterEdgeMiddle> AdapterOuterEdgeMiddles(const HevKrRefPtr<HevKrTopObject>& object) {
    std::vector<AdapterEdgeMiddle> out;
    HevKrRefPtr<HevKrTopFace> face = AdapterFirstFace(object);
    if (!face) {
        return out;
    }
    std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
    // Only the outer loop is asked for, so the edges around holes cannot make a face touch a
    // support.
    face->GetOuterLoopEdges(edges);
    for (const auto& edge : edges) {
        if (!edge) {
            continue;
        }
        Krx3DPoint middle;
        edge->GetMidPointAndTangent(middle);
        out.push_back({edge, middle});
    }
    return out;
}

}  // namespace

// Returns how many supports the faces of the body lie on or, if none, how many the reference
// touches. filletFaces and orientations run in parallel, while touchedSupports is appended to and
// not cleared. If fillet is no body, only filletFaces is emptied and the other outputs stay
// untouched.
int HevKrTopAdapterOperator::CollectFilletFaces(const ObjectRef& fillet, const ObjectRef& reference,
                                                ObjectList& filletFaces, ObjectList* touchedSupports,
                                                std::vector<int>* orientations, bool record) {
    filletFaces.clear();
    const auto* body = dynamic_cast<const HevKrTopBody*>(fillet.Get());
    if (body == nullptr) {
        return 0;
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    std::vector<int> senses;
    body->GetFaces(faces, &senses);
    // The senses are read by face index below, so the list is brought to the same length; a
    // missing entry counts as 1.
    senses.resize(faces.size(), 1);

    std::vector<int> orientationList;
    std::vector<int> touchedNumbers;
    bool referenceFound = false;
    int referenceOrientation = 1;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (!faces[i]) {
            continue;
        }
        Krx3DPoint middle;
        faces[i]->GetMidPoint(middle, true);
        double best = -1.0;
        int bestSupport = -1;
        for (std::size_t k = 0; k < m_supports.size(); ++k) {
            if (!m_supports[k]) {
                continue;
            }
            const double d = AdapterSupportDistance(middle, m_supports[k]);
            // A failed measurement is left out; ties keep the earlier support.
            if (d >= 0.0 && (bestSupport < 0 || d < best)) {
                best = d;
                bestSupport = static_cast<int>(k);
            }
        }
        // No support could be measured, so the face can be assigned to neither group and is
        // dropped.
        if (bestSupport < 0) {
            continue;
        }
        // A middle 0.002 away from its nearest support makes a fillet face; at 0.0005, or at
        // exactly 0.001, the face counts as lying on that support. Several faces on one support
        // add its number only once.
        if (best > kAdapterOnSupportDistance) {
            filletFaces.emplace_back(faces[i].Get());
            orientationList.push_back(senses[i]);
            if (reference && HevKrAdapterSameObject(faces[i].Get(), reference.Get())) {
                referenceFound = true;
                referenceOrientation = senses[i];
            }
        } else if (std::find(touchedNumbers.begin(), touchedNumbers.end(), bestSupport) == touchedNumbers.end()) {
            touchedNumbers.push_back(bestSupport);
            if (touchedSupports) {
                touchedSupports->push_back(m_supports[bestSupport]);
            }
        }
    }
    if (reference && !referenceFound) {
        // The reference may be a face of the body without being handed
        // out as one of its handles: its orientation is that of the equal
        // face.
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (faces[i] && HevKrAdapterSameObject(faces[i].Get(), reference.Get())) {
                referenceOrientation = senses[i];
            }
        }
    }

    int n = static_cast<int>(touchedNumbers.size());
    std::vector<int> referenceSupports;
    // No face lies on a support, so the outer edges of the reference are counted instead. Unless
    // that finds more than two, touchedNumbers stays empty, which RecordSupportEdges takes as no
    // restriction.
    if (n == 0 && reference) {
        GetSupportsTouchedByFace(reference, referenceSupports, kAdapterOnSupportDistance);
        n = static_cast<int>(referenceSupports.size());
    }
    if (n > 2 && reference) {
        GetSupportsTouchedByFace(reference, referenceSupports, kAdapterOnSupportDistance);
        // More than two supports suggest a body with several fillets. If the reference touches
        // exactly two, the faces kept are the reference itself and those with an equal support
        // list; if it touches more, it alone remains. With fewer than two the collected faces stay
        // as they are.
        if (referenceSupports.size() == 2) {
            ObjectList kept;
            std::vector<int> keptOrientations;
            for (std::size_t i = 0; i < filletFaces.size(); ++i) {
                if (HevKrAdapterSameObject(filletFaces[i].Get(), reference.Get())) {
                    kept.push_back(filletFaces[i]);
                    keptOrientations.push_back(orientationList[i]);
                    continue;
                }
                std::vector<int> own;
                GetSupportsTouchedByFace(filletFaces[i], own, kAdapterSharedSupportDistance);
                if (own == referenceSupports) {
                    kept.push_back(filletFaces[i]);
                    keptOrientations.push_back(orientationList[i]);
                }
            }
            filletFaces.swap(kept);
            orientationList.swap(keptOrientations);
        } else if (referenceSupports.size() > 2) {
            filletFaces.assign(1, reference);
            orientationList.assign(1, referenceOrientation);
        }
        touchedNumbers = referenceSupports;
    } else if (reference && !referenceFound) {
        // With at most two supports the reference has to be one of the collected faces; if it is
        // not, the call yields empty lists and 0.
        filletFaces.clear();
        orientationList.clear();
        if (orientations) {
            orientations->clear();
        }
        n = 0;
        if (record) {
            RecordSupportEdges(filletFaces, touchedNumbers);
        }
        return 0;
    }
    // Can be reached only after the case of more than two supports, because in the other case a
    // found reference is itself in the list. The reference then stands in, with the orientation
    // noted earlier.
    if (filletFaces.empty() && reference) {
        filletFaces.assign(1, reference);
        orientationList.assign(1, referenceOrientation);
    }
    if (orientations) {
        *orientations = orientationList;
    }
    if (record) {
        RecordSupportEdges(filletFaces, touchedNumbers);
    }
    return n;
}

// Lists the numbers of distinct supports near the middles of the face's outer edges, in the order
// the edges meet them, so the result need not be ascending.
void HevKrTopAdapterOperator::GetSupportsTouchedByFace(const ObjectRef& face, std::vector<int>& indices,
                                                       double tolerance) const {
    indices.clear();
    for (const AdapterEdgeMiddle& em : AdapterOuterEdgeMiddles(face)) {
        const Krx3DPoint& middle = em.middle;
        for (std::size_t k = 0; k < m_supports.size(); ++k) {
            const int number = static_cast<int>(k);
            if (!m_supports[k] || std::find(indices.begin(), indices.end(), number) != indices.end()) {
                continue;
            }
            const double d = AdapterSupportDistance(middle, m_supports[k]);
            // A failed measurement does not count as touching.
            if (d >= 0.0 && d < tolerance) {
                indices.push_back(number);
                // One edge adds at most one support. If its middle is near supports 0 and 2, it
                // adds 0; a later edge at the same distance skips the listed 0 and can add 2.
                break;
            }
        }
    }
}

void HevKrTopAdapterOperator::RecordSupportEdges(const ObjectList& faces,
                                                 const std::vector<int>& supportNumbers) const {
    if (!m_journal) {
        return;
    }
    // Per face: the two edges whose middles lie nearest to a listed support,
    // each related to the support's vertex at the nearest entity found.
    struct Near {
        double distance = -1.0;
        HevKrRefPtr<HevKrTopEdge> edge;
        int support = -1;
        int index = -1;
    };
    for (const ObjectRef& face : faces) {
        Near first, second;
        for (const AdapterEdgeMiddle& em : AdapterOuterEdgeMiddles(face)) {
            const HevKrRefPtr<HevKrTopEdge>& edge = em.edge;
            const Krx3DPoint& middle = em.middle;
            for (std::size_t k = 0; k < m_supports.size(); ++k) {
                // An empty number list admits all supports.
                const bool listed = supportNumbers.empty() ||
                                    std::find(supportNumbers.begin(), supportNumbers.end(),
                                              static_cast<int>(k)) != supportNumbers.end();
                HevKrRefPtr<HevKrTopBody> body;
                body = m_supports[k];
                if (!listed || !body) {
                    continue;
                }
                HevKrTopDistMinOperator distance(middle, body, nullptr);
                // Written as a negated comparison so that a distance that is not a number is
                // rejected along with negative ones.
                if (!distance.Execute() || !(distance.GetDistance() >= 0.0)) {
                    continue;
                }
                const Near candidate{distance.GetDistance(), edge, static_cast<int>(k), distance.GetFaceId()};
                // Candidates are pairs of edge and support, so one edge can take both places with
                // two supports. The former best moves down before it is replaced: distances 0.3,
                // 0.1, 0.2 end with 0.1 first and 0.2 second.
                if (first.support < 0 || candidate.distance < first.distance) {
                    second = first;
                    first = candidate;
                } else if (second.support < 0 || candidate.distance < second.distance) {
                    second = candidate;
                }
            }
        }
        for (const Near* nearest : {&first, &second}) {
            // Fewer than two candidates leave a place with support -1, which must be skipped
            // before it is used as an index.
            if (nearest->support < 0) {
                continue;
            }
            const auto* body = dynamic_cast<const HevKrTopBody*>(m_supports[nearest->support].Get());
            HevKrRefPtr<HevKrTopCell> vertex;
            body->GetVertex(vertex, nearest->index);
            if (vertex && nearest->edge) {
                m_journal->RecordOne(false, ObjectRef(vertex.Get()), ObjectRef(nearest->edge.Get()), -1);
            }
        }
    }
}

// Returns the first element in list order whose fillet face matches, or a null reference if there
// is none.
HevKrTopAdapterOperator::ElementRef HevKrTopAdapterOperator::FindElement(const ObjectRef& fillet,
                                                                         const ObjectRef& reference) const {
    for (const ElementRef& element : m_elements) {
        if (!element) {
            continue;
        }
        ObjectRef face, elementReference;
        element->GetFilletFace(face);
        if (!face || !HevKrAdapterSameObject(face.Get(), fillet.Get())) {
            continue;
        }
        element->GetReferenceFace(elementReference);
        // A missing reference on either side matches anything, so a search without one finds the
        // first element with this fillet face. Two references that differ let the search go on.
        if (!elementReference || !reference ||
            HevKrAdapterSameObject(elementReference.Get(), reference.Get())) {
            return element;
        }
    }
    return ElementRef();
}

// Compares without regard to order: {3, 5} and {5, 3} give 1, while lists of any length other than
// two give 0. The numbers within a list must be distinct, since {3, 3} would also match {3, 5}.
int HevKrTopAdapterOperator::IsSameSupportPair(const std::vector<int>& first, const std::vector<int>& second) {
    if (first.size() != 2 || second.size() != 2) {
        return 0;
    }
    for (int number : first) {
        if (std::find(second.begin(), second.end(), number) == second.end()) {
            return 0;
        }
    }
    return 1;
}
