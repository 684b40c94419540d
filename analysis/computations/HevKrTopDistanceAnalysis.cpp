/*
 * Run takes the highest dimension among the input objects, and MeasureFaces or MeasureEdges
 * collects the cells of that dimension into one list. ReferenceOf finds the partner of each cell,
 * through the journal when there is one, else by position in the reference list. Each accepted
 * pair gets its own deviation operator, which receives colour, tolerance and display switch before
 * Execute and is asked for its result afterwards. ShowMaximum then labels that result, so a pair
 * without a distance above the tolerance gets no label.
 */
#include "analysis/computations/HevKrTopDistanceAnalysis.h"

#include <algorithm>
#include <cmath>

#include "analysis/computations/HevKrTopFaceDeviation.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"

namespace {

// The dimension of an analysed object: a body's kind (2 surfaces, 1 curves,
// 0 points), a cell's own dimension.
int DistanceObjectDimension(const HevKrTopObject& object) {
    // Bodies must be told apart first, because the number that stands for the dimension comes from
    // GetDimensionKind for them and from the tag for cells.
    if (const HevKrTopBody* body = dynamic_cast<const HevKrTopBody*>(&object)) {
        return body->GetDimensionKind();
    }
    return object.GetTag();
}

// The cells of the dimension of the analysed objects, in object order; a
// cell given as an object stands for itself.
HevKrQuickObjects DistanceCellsOf(const HevKrQuickObjects& objects, int dimension) {
    HevKrQuickObjects out;
    if (dimension == 2) {
        out.reserve(60);
    }
    // The position in the result matters, since ReferenceOf may pair by index across all objects
    // together. For two bodies with 3 and 2 faces, the first face of the second body has index 3.
    // Null entries are dropped here, so they take up no index.
    for (const HevKrRefPtr<HevKrTopObject>& object : objects) {
        if (!object) {
            continue;
        }
        if (const HevKrTopBody* body = dynamic_cast<const HevKrTopBody*>(object.Get())) {
            std::vector<HevKrRefPtr<HevKrTopCell>> cells;
            body->GetCellsOfDimension(dimension, cells);
            for (const HevKrRefPtr<HevKrTopCell>& cell : cells) {
                if (cell) {
                    out.emplace_back(cell);
                }
            }
        } else if (object->GetTag() == dimension) {
            out.push_back(object);
        }
    }
    return out;
}

// An entity paired with itself would only yield zero distances, so the callers skip such pairs.
// Two nulls compare as the same, a null and an object as different; the null test also protects
// the calls on a.
bool DistanceSameEntity(const HevKrTopObject* a, const HevKrTopObject* b) {
    if (a == b) {
        return true;
    }
    return a != nullptr && b != nullptr && (a->IsEqual(b) || a->IsSameONObject(b));
}

// Rejects infinities and NaN in a single coordinate, so that no label is placed at an undefined
// position.
bool DistanceFinite(const Krx3DPoint& p) {
    return std::isfinite(p.GetX()) && std::isfinite(p.GetY()) && std::isfinite(p.GetZ());
}

}  // namespace

HevKrTopDistanceAnalysis::HevKrTopDistanceAnalysis(const HevKrQuickObjects& objects, const HevKrParList* options,
                                                   const HevKrQuickObjects& referenceEdges,
                                                   const HevKrQuickObjects& referenceFaces,
                                                   const std::vector<std::uint8_t>& measureFlags,
                                                   HevKrJournal* journal)
    : HevKrTopQuickAnalysis(objects),
      m_color(MakeTmpDataColor(0, 0, 255)),
      m_journal(journal),
      m_referenceEdges(referenceEdges),
      m_referenceFaces(referenceFaces),
      m_measureFlags(measureFlags) {
    // The count is taken over unchecked; the deviation operators refuse counts they cannot use and
    // return false, which leaves the pair without segments and label.
    ReadQuickInt(options, u"QuickDistanceDiscretize", m_samples);
    ReadQuickBool(options, u"QuickDistanceGraphicSwitch", m_graphic);
    ReadQuickBool(options, u"QuickDistanceMaximumSwitch", m_maximum);
    ReadQuickBool(options, u"QuickDistanceDynamicSwitch", m_dynamic);
    // Must follow the reads of the graphic and maximum switches, which would otherwise overwrite
    // the values forced here. A switch that is present but off changes neither of them.
    bool local = false;
    if (ReadQuickBool(options, u"QuickDistanceLocalSwitch", local) && local) {
        m_graphic = true;
        m_maximum = true;
    }
    ReadQuickColor(options, u"QuickDistanceColor", m_color);
    double tolerance = m_tolerance;
    // A negative or infinite tolerance would accept every sample or none.
    if (ReadQuickDouble(options, u"PointTolerance", tolerance) && std::isfinite(tolerance) && tolerance >= 0.0) {
        // Doubles as the starting value of the search for the largest distance: with 0.01, a pair
        // whose gaps reach at most 0.008 is drawn but not labelled.
        m_tolerance = tolerance;
    }
}

HevKrTopDistanceAnalysis::~HevKrTopDistanceAnalysis() = default;

int HevKrTopDistanceAnalysis::Run() {
    if (GetMode() != 0 && !m_dynamic) {
        return 0;
    }
    // Starting at -1 lets an empty or all-null input match neither branch. A body of faces
    // together with a loose edge gives 2, so the faces are measured and the edge is ignored.
    // Without reference faces such an input measures nothing, even if reference edges are present.
    int highest = -1;
    for (const HevKrRefPtr<HevKrTopObject>& object : m_inputs) {
        if (object) {
            highest = std::max(highest, DistanceObjectDimension(*object));
        }
    }
    if (!m_referenceFaces.empty() && highest == 2) {
        MeasureFaces();
    } else if (!m_referenceEdges.empty() && highest == 1) {
        MeasureEdges();
    }
    return 0;
}

HevKrRefPtr<HevKrTopObject> HevKrTopDistanceAnalysis::ReferenceOf(const HevKrRefPtr<HevKrTopObject>& measured,
                                                                   std::size_t j, std::size_t count,
                                                                   const HevKrQuickObjects& references, int kind,
                                                                   bool& measure) const {
    HevKrQuickObjects found;
    measure = false;
    // A journal takes precedence over the position in the list. Without one, the references must
    // be as many as the measured cells; 5 faces against 4 references leave `found` empty, as no
    // index could be relied on.
    if (m_journal) {
        m_journal->GetResultsOf(measured, found, kind);
    } else if (references.size() == count) {
        found.push_back(references[j]);
        measure = m_measureFlags.size() == references.size() ? m_measureFlags[j] != 0 : true;
    }
    // A journal may report no result or several for one cell. With two candidates there is no
    // single entity to project onto, so the cell is left out.
    if (found.size() != 1 || !found.front()) {
        return {};
    }
    const HevKrRefPtr<HevKrTopObject>& reference = found.front();
    if (!measure && !references.empty()) {
        for (const HevKrRefPtr<HevKrTopObject>& candidate : references) {
            if (candidate && candidate->IsLocked() == reference->IsLocked()) {
                measure = true;
                break;
            }
        }
    }
    return reference;
}

void HevKrTopDistanceAnalysis::MeasureFaces() {
    const HevKrQuickObjects faces = DistanceCellsOf(m_inputs, 2);
    // Skipping a face with `continue` still advances j, which keeps the later faces paired with
    // their own references.
    for (std::size_t j = 0; j < faces.size(); ++j) {
        bool measure = false;
        const HevKrRefPtr<HevKrTopObject> reference =
            ReferenceOf(faces[j], j, faces.size(), m_referenceFaces, HevKrJournal::kKindFaces, measure);
        if (!reference || !measure || DistanceSameEntity(reference.Get(), faces[j].Get())) {
            continue;
        }
        const HevKrRefPtr<HevKrTopFace> referenceFace(reference);
        const HevKrRefPtr<HevKrTopFace> measuredFace(faces[j]);
        // Both pointers were non-null before the conversion, so this test catches cells that did
        // not convert to a face.
        if (!referenceFace || !measuredFace) {
            continue;
        }
        const HevKrRefPtr<HevKrTopFaceDeviation> deviation =
            HevKrMakeRef<HevKrTopFaceDeviation>(m_samples, referenceFace, measuredFace, true);
        // These settings have to be in place before Execute, which reads them once at its start.
        // With 16 samples it projects up to 16 x 16 = 256 points per face pair.
        deviation->DisplaySamples = m_graphic;
        deviation->DisplayColor = m_color;
        deviation->Tolerance = m_tolerance;
        if (deviation->Execute() && m_maximum) {
            ShowMaximum(*deviation);
        }
    }
}

void HevKrTopDistanceAnalysis::MeasureEdges() {
    const HevKrQuickObjects edges = DistanceCellsOf(m_inputs, 1);
    // Follows the same steps as MeasureFaces on cells of dimension 1; here the sample count runs
    // along one parameter, so 16 means 16 points.
    for (std::size_t j = 0; j < edges.size(); ++j) {
        bool measure = false;
        const HevKrRefPtr<HevKrTopObject> reference =
            ReferenceOf(edges[j], j, edges.size(), m_referenceEdges, HevKrJournal::kKindEdges, measure);
        if (!reference || !measure || DistanceSameEntity(reference.Get(), edges[j].Get())) {
            continue;
        }
        const HevKrRefPtr<HevKrTopEdge> referenceEdge(reference);
        const HevKrRefPtr<HevKrTopEdge> measuredEdge(edges[j]);
        if (!referenceEdge || !measuredEdge) {
            continue;
        }
        const HevKrRefPtr<HevKrTopEdgeDeviation> deviation =
            HevKrMakeRef<HevKrTopEdgeDeviation>(m_samples, referenceEdge, measuredEdge, true);
        deviation->DisplaySamples = m_graphic;
        deviation->DisplayColor = m_color;
        deviation->Tolerance = m_tolerance;
        if (deviation->Execute() && m_maximum) {
            ShowMaximum(*deviation);
        }
    }
}

// Expects a deviation whose Execute returned true; after false its points need not belong to the
// distance. The foot on the reference is fetched because GetPoints delivers both, but the label
// does not use it.
void HevKrTopDistanceAnalysis::ShowMaximum(const HevKrTopDeviationBase& deviation) const {
    Krx3DPoint foot;
    Krx3DPoint point;
    deviation.GetPoints(foot, point);
    const double distance = deviation.GetLargestDistance();
    // The label stands on the measured entity, where the gap is largest.
    if (DistanceFinite(point) && std::isfinite(distance)) {
        point.ShowTmpNumber(distance, m_color, kLabelDigits, kLabelKind, nullptr, kLabelSize);
    }
}
