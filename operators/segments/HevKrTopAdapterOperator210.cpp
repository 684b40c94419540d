// Settings of the adapter operator and the initialisation that turns the
// feature's input elements into working elements with their supports.
#include "operators/segments/HevKrTopAdapter210Casts.h"
#include "operators/segments/HevKrTopAdapterOperator210.h"

#include "kernel/primitives/Krx3DLine.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/profile/HevKrAdapterRoutines.h"
#include "operators/segments/HevKrExtractGeometry.h"
#include "operators/segments/HevKrTopAdapterElement210.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>
#include <cmath>

using adapter210::AsBody;
using adapter210::AsFace;
using adapter210::IsFinitePoint;

namespace adapter_setup {

using ObjectRef = HevKrTopAdapterOperator::ObjectRef;
using ObjectList = HevKrTopAdapterOperator::ObjectList;
using BodyRef = HevKrRefPtr<HevKrTopBody>;


// A contact closer than this makes a support a candidate of an element side.
constexpr double kContactDistance = 0.001;

// The two vectors run in parallel: distances[j] belongs to the support at indices[j]. Indices
// point into the support list passed to FindCandidates and come out in ascending order, each
// support at most once. Both are empty when no sample could be measured against a support.
struct Candidates {
    std::vector<int> indices;
    std::vector<double> distances;
};

// The supports that the samples of one element side touch; the nearest
// support alone when none does.
Candidates FindCandidates(const std::vector<Krx3DPoint>& samples, const ObjectList& supports) {
    Candidates out;
    // The nearest support is tracked beside the real contacts and is used only if no support comes
    // within kContactDistance. A side that touches nothing therefore still gets one candidate,
    // which the assignment in Initialize treats as unambiguous.
    int nearest = -1;
    double nearestDistance = 0.0;
    for (std::size_t s = 0; s < supports.size(); ++s) {
        const BodyRef support = AsBody(supports[s]);
        if (!support) {
            continue;
        }
        bool candidate = false;
        for (const Krx3DPoint& p : samples) {
            HevKrTopDistMinOperator op(p, support, nullptr);
            if (!op.Execute()) continue;
            const double d = op.GetDistance();
            // Written as a negated test so that a NaN distance is dropped as well as a negative
            // one; a plain d < 0.0 would let NaN through to become the nearest distance.
            if (!(d >= 0.0)) continue;
            if (nearest < 0 || d < nearestDistance) {
                nearest = static_cast<int>(s);
                nearestDistance = d;
            }
            // The first sample in contact settles the support, so the stored distance is that
            // sample's and not necessarily the smallest. With samples at 0.0008 and then 0.0002,
            // 0.0008 is recorded.
            if (!candidate && d < kContactDistance) {
                out.indices.push_back(static_cast<int>(s));
                out.distances.push_back(d);
                candidate = true;
            }
        }
    }
    if (out.indices.empty() && nearest >= 0) {
        out.indices.push_back(nearest);
        out.distances.push_back(nearestDistance);
    }
    return out;
}

// Samples of a side curve at k/6, the inner five searched.
std::vector<Krx3DPoint> InnerSamples(const ObjectRef& side) {
    std::vector<Krx3DPoint> points;
    const BodyRef body = AsBody(side);
    if (!body) return points;
    SampleEdgePoints(body.Get(), 7, points);
    // Seven samples lie at 0, 1/6, ... 1; dropping both ends leaves 1/6 to 5/6, so the corners of
    // the side take no part in the contact search. Any other count is returned untrimmed, and an
    // empty side gives no points.
    if (points.size() == 7) {
        points.erase(points.begin());
        points.pop_back();
    }
    return points;
}

}  // namespace adapter_setup

using namespace adapter_setup;

HevKrTopAdapterOperator210::HevKrTopAdapterOperator210(HevKrConfig* config) : HevKrTopAdapterOperator(config) {}

HevKrTopAdapterOperator210::~HevKrTopAdapterOperator210() = default;

void CreateTopAdapterOperator(HevKrRefPtr<HevKrTopAdapterOperator>& out, HevKrConfig* config) {
    out = HevKrRefPtr<HevKrTopAdapterOperator>::Adopt(new HevKrTopAdapterOperator210(config));
}

void HevKrTopAdapterOperator210::SetParameters(int approxOrder, int orderDefMode, double approxTolerance,
                                               double smoothingFactor, double segmentTolerance,
                                               double newNormalTolerance, double initialAngleTolerance,
                                               int parameterCorrection) {
    // The tangent tolerance is saved before the base class call and put back after it, so setting
    // the parameters leaves the value given through the six-value SetTolerances in place.
    const double tangent = m_tangentTolerance;
    HevKrTopAdapterOperator::SetParameters(approxOrder, orderDefMode, approxTolerance, smoothingFactor,
                                           segmentTolerance, newNormalTolerance, initialAngleTolerance,
                                           parameterCorrection);
    m_tangentTolerance = tangent;
}

// A SetTolerances declared in a derived class hides the base overloads of that name, so this
// forwarder keeps the three-value form callable on this class.
double HevKrTopAdapterOperator210::SetTolerances(double assembleFactor, double snappingTolerance,
                                                 double positionTolerance) {
    return HevKrTopAdapterOperator::SetTolerances(assembleFactor, snappingTolerance, positionTolerance);
}

double HevKrTopAdapterOperator210::SetTolerances(double assembleFactor, double snappingTolerance,
                                                 double positionTolerance, double tangentTolerance,
                                                 double curvatureTolerance, double g3Tolerance) {
    // These three are stored here and the other three go to the base class, whose result is handed
    // back unchanged. Initialize passes the curvature tolerance on to the extraction and to the
    // elements, so a change reaches existing working elements only through a full initialisation.
    m_tangentTolerance = tangentTolerance;
    m_curvatureTolerance = curvatureTolerance;
    m_g3Tolerance = g3Tolerance;
    return HevKrTopAdapterOperator::SetTolerances(assembleFactor, snappingTolerance, positionTolerance);
}

// Reads back the support indices that Initialize stored in the working element through
// SetSideSupports. The index k counts working elements, not input elements; both results are -1
// when k is out of range or the element is null.
void HevKrTopAdapterOperator210::GetWorkingSupports(int k, int& start, int& end) const {
    start = end = -1;
    if (k < 0 || k >= static_cast<int>(m_elements.size()) || !m_elements[k]) {
        return;
    }
    ObjectRef s1, s2;
    int c1 = 0, c2 = 0;
    double t1 = 0.0, t2 = 0.0, d1 = 0.0, d2 = 0.0;
    m_elements[k]->GetSideData(s1, c1, start, t1, d1, s2, c2, end, t2, d2);
}

// Runs in two stages: each usable input becomes a working element with candidate supports for its
// two sides, then the supports are assigned once all candidates are known. An input that can't be
// used is skipped without failing the call; false is returned only when a full run finds the input
// list empty.
bool HevKrTopAdapterOperator210::Initialize(bool force) {
    if (!force && m_prepared) {
        // Without force, a prepared operator keeps its elements and support assignment and takes
        // over only trim parameters and tensions. Elements are paired by position, which is why
        // the two lists must have equal size: a skipped input would shift the positions after it.
        if (m_elementsInput.size() == m_elements.size()) {
            for (std::size_t k = 0; k < m_elements.size(); ++k) {
                if (!m_elementsInput[k] || !m_elements[k]) continue;
                double t1 = 0.0, t2 = 0.0, a = 0.0, b = 0.0;
                int s1 = 0, s2 = 0;
                m_elementsInput[k]->GetTrimParameters(t1, t2, s1, s2);
                m_elements[k]->SetTrimParameters(t1, t2, s1, s2);
                m_elementsInput[k]->GetTensions(a, b);
                m_elements[k]->SetTensions(a, b);
            }
        }
        return true;
    }
    // Everything derived from an earlier run is dropped before the input is checked, so a call
    // that returns false on empty input has already discarded the old elements and result.
    m_elements.clear();
    m_supportTrimStates.clear();
    m_elementTrimStates.clear();
    m_result.Reset();
    if (m_elementsInput.empty()) {
        return false;
    }
    m_supportTrimStates.assign(m_supports.size(), 0);

    bool sharedBody = false;
    // Only a pair of inputs is tested: with exactly two elements on the same body, both working
    // elements are told so through SetSameFillet. With three or more the flag stays false even if
    // bodies repeat.
    if (m_elementsInput.size() == 2 && m_elementsInput[0] && m_elementsInput[1]) {
        ObjectRef b0, b1;
        m_elementsInput[0]->GetFilletFace(b0);
        m_elementsInput[1]->GetFilletFace(b1);
        sharedBody = b0 && b1 && HevKrAdapterSameObject(b0.Get(), b1.Get());
    }

    m_sourceObjects.clear();
    // These three lists run parallel to m_elements, not to m_elementsInput. If input 1 of three is
    // null, inputIndex becomes {0, 2}, and working element 1 takes its tensions and directions
    // from input 2.
    std::vector<Candidates> firstSides, secondSides;
    std::vector<int> inputIndex;
    for (std::size_t i = 0; i < m_elementsInput.size(); ++i) {
        const ElementRef& input = m_elementsInput[i];
        if (!input) continue;
        ObjectRef bodyObject, reference;
        input->GetFilletFace(bodyObject);
        input->GetReferenceFace(reference);
        const BodyRef body = AsBody(bodyObject);
        if (!body) continue;
        m_sourceObjects.push_back(bodyObject);
        m_elementTrimStates.push_back(0);

        const int kind = body->GetDimensionKind();
        if (kind != 1 && kind != 2) {
            // Neither curves nor surfaces: no side samples, no element.
            continue;
        }
        std::vector<Krx3DPoint> firstSamples, secondSamples;
        BodyRef s1, s2;
        std::vector<HevKrRefPtr<HevKrTopFace>> chain;
        std::vector<int> senses, directions;
        bool closed = false;
        // A curve has no side curves, so its two end points stand in as the single sample of each
        // side, and the face chain stays empty.
        if (kind == 1) {
            Krx3DPoint a, b;
            body->GetEndPoints(a, b);
            firstSamples.push_back(a);
            secondSamples.push_back(b);
        } else {
            HevKrRefPtr<HevKrExtractGeometry> extraction;
            CreateExtractGeometry(extraction, m_config.Get());
            if (!extraction) continue;
            extraction->SetBody(body.Get());
            extraction->SetReferenceFace(dynamic_cast<HevKrTopFace*>(reference.Get()), 1, -1);
            extraction->SetJournal(PrivateJournal());
            extraction->SetTolerances(m_positionTolerance, m_newNormalTolerance, m_curvatureTolerance,
                                      m_assembleTolerance);
            extraction->SetReverseSingle(input->GetSwitchUV());
            extraction->Run();
            extraction->GetSideCurves(s1, s2);
            // Both side curves are needed for the samples and trim edges below, so a surface that
            // yields only one of them gives no working element.
            if (!s1 || !s2) continue;
            extraction->GetFaceChain(chain, senses, directions, closed);
        }

        HevKrRefPtr<HevKrTopAdapterElement> element;
        CreateTopAdapterElement(element, m_config.Get());
        ObjectList faces;
        for (auto& f : chain) faces.push_back(ObjectRef(f.Get()));
        // The last argument is the position in the input list, which can be larger than the
        // element's own position in m_elements when earlier inputs were skipped.
        element->SetStrip(bodyObject, &faces, &senses, &directions, closed, static_cast<int>(i));
        element->SetReferenceFace(reference);
        element->SetOrientation(input->GetOrientationSign());
        double t1 = 0.0, t2 = 0.0;
        int snap1 = 0, snap2 = 0;
        input->GetTrimParameters(t1, t2, snap1, snap2);
        element->SetTrimParameters(t1, t2, snap1, snap2);
        element->SetContinuity(input->GetContinuity());
        element->SetJournals(PrivateJournal(), PrivateJournal());
        int planeMode = 0, planeFlag = 0;
        KrxMatPlane plane;
        input->GetCuttingPlane(planeMode, planeFlag, plane);
        element->SetCuttingPlane(planeMode, planeFlag, plane);
        Krx3DDirection d1, d2;
        input->GetCornerDirections(d1, d2);
        element->SetCornerDirections(d1, d2);
        element->SetTolerances(m_positionTolerance, m_newNormalTolerance, m_curvatureTolerance, m_assembleTolerance,
                               m_segmentTolerance, m_snappingTolerance);
        element->SetSameFillet(sharedBody);

        if (kind == 2) {
            // The searched samples lie on the relimited sides when the
            // element can be relimited already, else on the extracted ones.
            ObjectRef r1(s1.Get()), r2(s2.Get());
            // These trim edges are provisional, with default points, and serve only the trial
            // relimit below; the final ones are set after the sampling.
            element->SetTrimEdges(r1, Krx3DPoint(), r2, Krx3DPoint());
            // If the trim points or the relimit fail, r1 and r2 keep the extracted sides. After a
            // successful relimit each side is replaced on its own, and only if the element returns
            // geometry for it.
            if (element->ComputeTrimPoints()) {
                ObjectRef cut, strip;
                int order = 6;
                if (element->Relimit(cut, strip, order, nullptr)) {
                    ObjectRef e1, e2;
                    int sn1 = 0, sn2 = 0;
                    element->GetTrimEdges(e1, e2, sn1, sn2);
                    ObjectRef g1, g2;
                    Krx3DPoint q1, q2;
                    int a1 = 0, a2 = 0, b1 = 0, b2 = 0, c1 = 0, c2 = 0;
                    element->GetSideGeometry(g1, q1, a1, b1, c1, g2, q2, a2, b2, c2, true);
                    r1 = g1 ? g1 : r1;
                    r2 = g2 ? g2 : r2;
                }
            }
            firstSamples = InnerSamples(r1);
            secondSamples = InnerSamples(r2);
            std::vector<Krx3DPoint> f1, f2;
            SampleEdgePoints(s1.Get(), 7, f1);
            SampleEdgePoints(s2.Get(), 7, f2);
            // The trim edges go back to the full extracted sides, each with its first sample as
            // the point. The relimited sides are used for the contact search alone.
            element->SetTrimEdges(ObjectRef(s1.Get()), f1.empty() ? Krx3DPoint() : f1.front(), ObjectRef(s2.Get()),
                                  f2.empty() ? Krx3DPoint() : f2.front());
        } else {
            element->SetTrimEdges(ObjectRef(), firstSamples.front(), ObjectRef(), secondSamples.front());
        }
        Candidates c1, c2;
        // Without supports both candidate lists stay empty. The element then goes through the
        // second pass below with both indices at -1 and is assigned empty supports with the
        // default continuity.
        if (!m_supports.empty()) {
            c1 = FindCandidates(firstSamples, m_supports);
            c2 = FindCandidates(secondSamples, m_supports);
        }
        m_elements.push_back(element);
        firstSides.push_back(c1);
        secondSides.push_back(c2);
        inputIndex.push_back(static_cast<int>(i));
    }

    // Support assignment: unambiguous elements first, then the others by
    // the relimit points of their neighbours or by the usage counts.
    std::vector<int> usage(m_supports.size(), 0);
    const std::size_t n = m_elements.size();
    std::vector<int> startIndex(n, -1), endIndex(n, -1);
    std::vector<double> startDistance(n, -1.0), endDistance(n, -1.0);
    std::vector<bool> resolved(n, false);
    // Writes the chosen indices and distances of element k into the working element, together with
    // tensions and directions from its input. An index of -1 gives an empty support.
    auto assign = [&](std::size_t k) {
        const ElementRef& input = m_elementsInput[inputIndex[k]];
        double ta = 1.0, tb = 1.0;
        int da = 0, db = 0;
        input->GetTensions(ta, tb);
        input->GetDirections(da, db);
        auto support = [&](int index) { return index >= 0 ? m_supports[index] : ObjectRef(); };
        auto continuity = [&](int index) {
            // The continuity list may be shorter than the support list: with three supports and
            // two continuities, support 2 gets m_defaultContinuity.
            return index >= 0 && index < static_cast<int>(m_supportContinuities.size()) ? m_supportContinuities[index]
                                                                                          : m_defaultContinuity;
        };
        m_elements[k]->SetSideSupports(support(startIndex[k]), continuity(startIndex[k]), startIndex[k], ta,
                                       startDistance[k], da, support(endIndex[k]), continuity(endIndex[k]),
                                       endIndex[k], tb, endDistance[k], db);
    };
    // This pass has to finish first, because the second one reads its results: the neighbours'
    // supports through GetWorkingSupports, and the usage counts.
    for (std::size_t k = 0; k < n; ++k) {
        if (firstSides[k].indices.size() == 1 && secondSides[k].indices.size() == 1) {
            startIndex[k] = firstSides[k].indices[0];
            startDistance[k] = firstSides[k].distances[0];
            endIndex[k] = secondSides[k].indices[0];
            endDistance[k] = secondSides[k].distances[0];
            ++usage[startIndex[k]];
            ++usage[endIndex[k]];
            resolved[k] = true;
            assign(k);
        }
    }
    // Elements are settled in list order, and each one assigned here adds to the usage counts that
    // later elements see, so the order can change the outcome.
    for (std::size_t k = 0; k < n; ++k) {
        if (resolved[k]) continue;
        Candidates& a = firstSides[k];
        Candidates& b = secondSides[k];
        // A side with a single candidate is fixed at once and counted before the other side is
        // chosen, so leastUsed already sees that support as used.
        if (a.indices.size() == 1) {
            startIndex[k] = a.indices[0];
            startDistance[k] = a.distances[0];
            ++usage[startIndex[k]];
        }
        if (b.indices.size() == 1) {
            endIndex[k] = b.indices[0];
            endDistance[k] = b.distances[0];
            ++usage[endIndex[k]];
        }
        // Both sides touch the same two supports, so contact alone can't tell which side belongs
        // to which. The neighbours' corners decide it if they are known for both supports.
        if (a.indices.size() >= 2 && b.indices.size() >= 2 && IsSameSupportPair(a.indices, b.indices)) {
            const int A = a.indices[0];
            const int B = a.indices[1];
            // WA and WB become corners of other elements that sit on supports A and B; the start
            // support goes with the first corner and the end support with the second. If several
            // corners match, the last one found is kept.
            Krx3DPoint WA, WB;
            bool haveA = false, haveB = false;
            for (std::size_t m = 0; m < n; ++m) {
                if (m == k) continue;
                int s = -1, e = -1;
                GetWorkingSupports(static_cast<int>(m), s, e);
                Krx3DPoint p1, p2;
                m_elements[m]->GetCorner(true, p1);
                m_elements[m]->GetCorner(false, p2);
                if (s == A) { WA = p1; haveA = true; }
                if (s == B) { WB = p1; haveB = true; }
                if (e == A) { WA = p2; haveA = true; }
                if (e == B) { WB = p2; haveB = true; }
            }
            // One known corner isn't enough to compare the two joins; in that case the element
            // falls through to the usage counts.
            if (haveA && haveB) {
                Krx3DPoint P1, P2;
                m_elements[k]->GetCorner(true, P1);
                m_elements[k]->GetCorner(false, P2);
                // Where the joins P1-WA and P2-WB come nearest to each other.
                const Krx3DLine first(P1, WA);
                const Krx3DLine second(P2, WB);
                double f1 = 0.0, f2 = 0.0;
                int status = 0;
                first.DistanceToLine(second, f2, f1, status);
                // Joins that come nearest at or beyond a common end don't cross, so the start side
                // keeps A. Otherwise the supports are swapped. With P1 (0,0), P2 (4,0), WA (4,4)
                // and WB (0,4) the joins cross at 0.5 on both, so the start side gets B and the
                // end side A.
                const bool straight = (f1 < 0.001 && f2 < 0.001) || (f1 > 0.999 && f2 > 0.999);
                startIndex[k] = straight ? A : B;
                endIndex[k] = straight ? B : A;
                // A and B are entries 0 and 1 of the first side, so its distance follows directly
                // from the choice. The second side may list the pair in the other order, so its
                // distance is looked up by support index.
                startDistance[k] = a.distances[straight ? 0 : 1];
                endDistance[k] = b.distances[std::find(b.indices.begin(), b.indices.end(), endIndex[k]) -
                                             b.indices.begin()];
                // Whichever way round the pair was given out, each of the two supports now serves
                // one more side.
                ++usage[A];
                ++usage[B];
                assign(k);
                continue;
            }
        }
        // Picks the candidate with the fewest sides so far; the strict comparison keeps the
        // earlier one on a tie. The count is raised at once, so the next call sees it: if both
        // sides have candidates {0, 2} and nothing is used yet, the start side takes 0 and the end
        // side then takes 2. The list must not be empty, which the size tests at the calls ensure.
        auto leastUsed = [&](const Candidates& c, int& index, double& distance) {
            std::size_t best = 0;
            for (std::size_t j = 1; j < c.indices.size(); ++j) {
                if (usage[c.indices[j]] < usage[c.indices[best]]) best = j;
            }
            index = c.indices[best];
            distance = c.distances[best];
            ++usage[index];
        };
        if (a.indices.size() >= 2) leastUsed(a, startIndex[k], startDistance[k]);
        if (b.indices.size() >= 2) leastUsed(b, endIndex[k], endDistance[k]);
        assign(k);
    }
    // From here on, an unforced call takes the short path at the top and only refreshes trim
    // parameters and tensions.
    m_prepared = true;
    return true;
}
