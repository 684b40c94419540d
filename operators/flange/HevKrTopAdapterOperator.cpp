#include "operators/flange/HevKrTopAdapterOperator.h"
#include "operators/flange/HevKrTopAdapterObjects.h"

#include "operators/flange/HevKrPrepareSupportBody.h"
#include "kernel/blends/KrxBlendCrvOperator.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxWire.h"
#include "operators/base/HevKrTopDistMinOperator.h"
#include "operators/profile/HevKrTopTrimBodyAtWire.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>

HevKrTopAdapterOperator::HevKrTopAdapterOperator(HevKrConfig* config) : m_config(config) {}

// Members go in the order the operator's data is torn down; every handle is
// emptied before it is released.
HevKrTopAdapterOperator::~HevKrTopAdapterOperator() {
    m_secondJournal.Reset();
    m_journal.Reset();
    m_inputJournal.Reset();
    m_elementsInput.clear();
    m_elements.clear();
    m_boundaries.clear();
    m_result.Reset();
    m_sourceObjects.clear();
    m_supports.clear();
    m_config.Reset();
}

void HevKrTopAdapterOperator::SetParameters(int approxOrder, int orderDefMode, double approxTolerance,
                                            double smoothingFactor, double segmentTolerance, double newNormalTolerance,
                                            double initialAngleTolerance, int parameterCorrection) {
    m_approxOrder = approxOrder;
    m_orderDefMode = orderDefMode;
    m_approxTolerance = approxTolerance;
    m_smoothingFactor = smoothingFactor;
    m_segmentTolerance = segmentTolerance;
    m_newNormalTolerance = newNormalTolerance;
    m_initialAngleTolerance = initialAngleTolerance;
    m_parameterCorrection = parameterCorrection;
    // The base keeps the tangent tolerance with the normal tolerance; the
    // revision receives it with the other tolerances.
    m_tangentTolerance = newNormalTolerance;
}

double HevKrTopAdapterOperator::SetTolerances(double assembleFactor, double snappingTolerance,
                                              double positionTolerance) {
    m_snappingTolerance = snappingTolerance;
    m_positionTolerance = positionTolerance;
    const double scaled = assembleFactor * m_approxTolerance;
    // A NaN factor must not break the invariant: the comparison keeps 0.01.
    m_assembleTolerance = scaled > 0.01 ? scaled : 0.01;
    return m_assembleTolerance;
}

double HevKrTopAdapterOperator::GetTolerance() const { return m_assembleTolerance; }

void HevKrTopAdapterOperator::SetFourSideBlendParameters(double innerWeight, double centerOffset) {
    m_innerWeight = innerWeight;
    m_centerOffset = centerOffset;
}

void HevKrTopAdapterOperator::Reserved() {}

// The base initialisation never runs in the product (the revision replaces
// it); it clears the run's state the way every initialisation does and
// answers whether there is anything to work on.
bool HevKrTopAdapterOperator::Initialize(bool force) {
    if (!force && m_prepared) {
        return true;
    }
    m_elements.clear();
    m_elementTrimStates.clear();
    m_supportTrimStates.clear();
    m_result.Reset();
    if (m_elementsInput.empty()) {
        return false;
    }
    m_supportTrimStates.assign(m_supports.size(), 0);
    m_sourceObjects.clear();
    for (const ElementRef& input : m_elementsInput) {
        if (!input) {
            continue;
        }
        ObjectRef face;
        input->GetFilletFace(face);
        if (!face) {
            continue;
        }
        m_sourceObjects.push_back(face);
        m_elementTrimStates.push_back(0);
    }
    return true;
}

// The base run is replaced by the revision; it initialises and resets the
// statistics it owns, and builds nothing.
bool HevKrTopAdapterOperator::Run(unsigned char& status) {
    status = 0;
    if (!Initialize(false)) {
        return false;
    }
    m_fillStatus = 0;
    m_orientationConflicts = 0;
    return m_result != nullptr;
}

// The base trim of a support along a boundary (the revision has its own):
// the side to keep is told by the boundary's start and the support's normal
// there, turned to agree with the reference face nearest to the boundary.
void HevKrTopAdapterOperator::TrimSupport(const ObjectRef& support, const ObjectRef& boundary,
                                          const ObjectRef& reference, ObjectRef& result) {
    HevKrRefPtr<HevKrTopBody> body;
    body = support;
    HevKrRefPtr<HevKrTopBody> curve;
    curve = boundary;
    if (!body || !curve) {
        return;
    }
    HevKrRefPtr<KrxWire> wire;
    curve->GetOrientedEdgeWire(wire);
    if (!wire || wire->GetCurveCount() == 0) {
        return;
    }
    Krx3DVector tangent;
    const Krx3DPoint start = wire->GetStartPointAndTangent(&tangent);
    HevKrTopDistMinOperator onSupport(start, body, nullptr);
    Krx3DVector normal;
    if (onSupport.Execute()) {
        onSupport.GetNormal(normal);
    }
    HevKrRefPtr<HevKrTopBody> referenceBody;
    referenceBody = reference;
    if (referenceBody) {
        // The middle of the boundary's edges stands for where the reference
        // meets the support.
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        curve->GetEdges(edges);
        Krx3DPoint middle;
        int count = 0;
        for (const auto& edge : edges) {
            if (!edge) {
                continue;
            }
            Krx3DPoint m;
            edge->GetMidPointAndTangent(m);
            middle = middle + Krx3DVector(m[0], m[1], m[2]);
            ++count;
        }
        if (count > 0) {
            middle = middle * (1.0 / count);
            HevKrTopDistMinOperator onReference(middle, referenceBody, nullptr);
            Krx3DVector referenceNormal;
            if (onReference.Execute()) {
                onReference.GetNormal(referenceNormal);
                if (normal.Dot(referenceNormal) < 0.0) {
                    normal = -normal;
                }
            }
        }
    }
    HevKrTopTrimBodyAtWire trim(body, curve, m_journal.Get(), m_config.Get(), false, false, false);
    trim.SetSidePoint(start, normal, 0);
    trim.SetTolerances(m_assembleTolerance, m_assembleTolerance);
    trim.Execute();
    ObjectRef trimmed;
    trim.GetResult(trimmed);
    result = trimmed;
}

namespace {

// The end (or start) point of a boundary's oriented wire and its tangent
// there, along the wire.
bool AdapterWireEnd(const HevKrRefPtr<HevKrTopObject>& boundary, bool atEnd, Krx3DPoint& point,
                    Krx3DVector& tangent) {
    return AdapterWirePoint(boundary, atEnd ? 1.0 : 0.0, point, &tangent);
}

}  // namespace

// The base join (the revision has its own): a blend curve from the end of the
// first boundary to the start of the second, leaving and reaching them along
// their wires.
bool HevKrTopAdapterOperator::CreateBlendCurve(const ObjectRef& first, const ObjectRef& second, const ObjectRef&,
                                               const ObjectRef&, ObjectRef& curve, bool& coincident,
                                               bool& orientationOk) {
    curve.Reset();
    coincident = false;
    orientationOk = false;
    Krx3DPoint start, end;
    Krx3DVector startTangent, endTangent;
    if (!AdapterWireEnd(first, true, start, startTangent) || !AdapterWireEnd(second, false, end, endTangent)) {
        return false;
    }
    if ((end - start).Length() < m_approxTolerance) {
        coincident = true;
        return true;
    }
    // The blend takes its end tangent pointing back into the curve.
    const Krx3DVector arriving = -endTangent;
    const int version = m_config ? m_config->GetFirst() : 1;
    KrxBlendCrvOperator blend(start, end, version);
    blend.SetStartTangent(startTangent);
    blend.SetEndTangent(arriving);
    if (!blend.Compute()) {
        return false;
    }
    HevKrRefPtr<KrxNurbsMonoForm> result = HevKrRefPtr<KrxNurbsMonoForm>::Adopt(blend.GetResult());
    if (!result) {
        return false;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetTopFactoryFor(first.Get());
    if (!factory) {
        return false;
    }
    curve = ObjectRef(factory->CreateBodyFromCurve(m_config.Get(), HevKrRefPtr<KrxCurve>(result.Get()), false).Get());
    orientationOk = CheckTangentOrientation(1, start, startTangent, 1, end, arriving);
    return curve != nullptr;
}

void HevKrTopAdapterOperator::SetJournals(HevKrJournal* first, HevKrJournal* second) {
    m_inputJournal = first;
    m_journal = first;
    m_secondJournal = second;
}

void HevKrTopAdapterOperator::SetDisplayFlags(int normals, int conflicts) {
    m_displayNormals = normals;
    m_displayConflicts = conflicts;
}

void HevKrTopAdapterOperator::SetGlobalTrim(bool flag) { m_globalTrim = flag; }

void HevKrTopAdapterOperator::SetFillOptions(bool noFill, bool blendCurvesG2, bool forceBezier, bool bezierModeOne) {
    m_noFill = noFill;
    m_blendCurvesG2 = blendCurvesG2;
    m_forceBezier = forceBezier;
    m_bezierModeOne = bezierModeOne;
}

void HevKrTopAdapterOperator::SetElements(const ElementList& elements, int mode) {
    if (&elements != &m_elementsInput) {
        m_elementsInput = elements;
    }
    m_elementMode = mode;
    m_prepared = false;
}

void HevKrTopAdapterOperator::SetSupports(const ObjectList& supports, const std::vector<int>& continuities, int mode,
                                          int preparation) {
    if (preparation <= 0) {
        if (&supports != &m_supports) {
            m_supports = supports;
        }
    } else {
        // Copy first: the caller may hand in the operator's own list.
        const ObjectList given = supports;
        m_supports.clear();
        for (const ObjectRef& support : given) {
            ObjectRef prepared;
            PrepareSupportBody(prepared, m_journal.Get(), m_config.Get(), support, preparation, 0.1);
            m_supports.push_back(prepared);
        }
    }
    if (&continuities != &m_supportContinuities) {
        m_supportContinuities = continuities;
    }
    m_supportMode = mode;
    m_prepared = false;
}

HevKrTopAdapterOperator::ObjectRef HevKrTopAdapterOperator::GetResult(std::vector<int>* elementTrimStates,
                                                                      std::vector<int>* supportTrimStates) const {
    if (elementTrimStates && elementTrimStates != &m_elementTrimStates) {
        *elementTrimStates = m_elementTrimStates;
    }
    if (supportTrimStates && supportTrimStates != &m_supportTrimStates) {
        *supportTrimStates = m_supportTrimStates;
    }
    return m_result;
}

void HevKrTopAdapterOperator::GetBoundaries(ObjectList& boundaries) const {
    if (&boundaries != &m_boundaries) {
        boundaries = m_boundaries;
    }
}

void HevKrTopAdapterOperator::GetStatistics(double& resultDeviation, double& resultAngleDeviation,
                                            double& resultNormalDeviation, int& resultFaces, int& segmentsU,
                                            int& segmentsV, int& controlPoints, int& badControlPolygons,
                                            int& orientationConflicts, double& internalPointDeviation,
                                            int& supportDistanceViolations, int& boundaryCount,
                                            int& fillStatus) const {
    resultDeviation = m_resultDeviation;
    resultAngleDeviation = m_resultAngleDeviation;
    resultNormalDeviation = m_resultNormalDeviation;
    resultFaces = m_resultFaces;
    segmentsU = m_segmentsU;
    segmentsV = m_segmentsV;
    controlPoints = m_controlPoints;
    badControlPolygons = m_badControlPolygons;
    orientationConflicts = m_orientationConflicts;
    internalPointDeviation = m_internalPointDeviation;
    supportDistanceViolations = m_supportDistanceViolations;
    boundaryCount = m_boundaryCount;
    fillStatus = m_fillStatus;
}

void HevKrTopAdapterOperator::SetTrimParameters(const std::vector<double>& first, const std::vector<double>& second) {
    const std::size_t n = m_elementsInput.size();
    if (first.size() != n || second.size() != n) {
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const ElementRef& element = m_elementsInput[i];
        if (!element) {
            continue;
        }
        double t1 = 0.0, t2 = 0.0;
        int snap1 = 0, snap2 = 0;
        element->GetTrimParameters(t1, t2, snap1, snap2);
        element->SetTrimParameters(first[i], second[i], snap1, snap2);
    }
}
