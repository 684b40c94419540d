// How far geometry lies from reference geometry.
//
// ComputeMinMaxDistance samples a body's edges and face surfaces at the
// Greville abscissae of their knot vectors (with the midpoints between them
// and the knots) and measures each sample against the reference with the
// minimum-distance operator.
//
// The sampling runs hand points along the wires of input bodies, along
// iso-lines of input faces, or at the centres of input points to the point
// query of the implementation object, which finds no foot point in this
// system (and the iso-line operator gives no curves): RunBodies, RunFaces
// and RunIsoLines answer false and leave unmeasured results. Each sampled
// wire yields one HevKrDistanceResult; readers condense the results into a
// maximum, a mean or the largest departure from a nominal distance. A mesh
// mode, which nothing in the product switches on, measures wire samples
// against triangle meshes instead.
//
// Sample counts are bounded: a count below 1 or above kMaxSamples (per run)
// is refused with false before anything is allocated.
#pragma once

#include "operators/base/HevKrDistanceResult.h"
#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/queries/KrxSTLModel.h"
#include "topology/HevKrTopObject.h"

#include <memory>
#include <vector>

class HevKrJournal;
class HevKrSTLOperatorSet;
class HevKrTopBody;
class HevKrTopFace;

// The point query behind the sampling runs.
class HevKrTopDeviationOperatorImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopDeviationOperatorImpl, HevKrBaseUnknown)
public:
    HevKrTopDeviationOperatorImpl();
    ~HevKrTopDeviationOperatorImpl() override;

    void SetTolerances(double first, double second);
    // Copies the list, prepares each mesh and hands the list to the distance set.
    void SetSTLModels(const std::vector<HevKrRefPtr<KrxSTLModel>>& models);
    void PrepareSTLModels();
    // Does nothing.
    void SetReferences(const std::vector<HevKrRefPtr<HevKrTopObject>>& references);
    void SetDirection(bool flag, const Krx3DDirection& direction);
    // Finds no foot point: answers false and leaves every output unchanged.
    bool ProjectPoint(const Krx3DPoint& point, const std::vector<HevKrRefPtr<HevKrTopObject>>& references,
                      Krx3DPoint& foot, bool& accepted, Krx3DDirection& normal, bool& directionRequest,
                      bool acceptedOnly);
    // Answers false and leaves the direction unchanged.
    bool ComputeDirection(const Krx3DPoint& point, const std::vector<HevKrRefPtr<HevKrTopObject>>& objects,
                          Krx3DDirection& direction);

    double GetFirstTolerance() const { return m_tolerance1; }
    double GetSecondTolerance() const { return m_tolerance2; }
    const KrxSTLModelOperatorsDist& GetDistanceSet() const { return m_distance; }

private:
    std::vector<HevKrRefPtr<KrxSTLModel>> m_models;
    KrxSTLModelOperatorsDist m_distance;
    double m_tolerance1 = 0.001;
    double m_tolerance2 = 0.1;
    Krx3DDirection m_direction;
    bool m_directionFlag = false;
};

class HevKrTopDeviationOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopDeviationOperator, HevKrBaseUnknown)
public:
    using ObjectList = std::vector<HevKrRefPtr<HevKrTopObject>>;
    using ResultList = std::vector<HevKrRefPtr<HevKrDistanceResult>>;
    // The most samples one run allocates (samples per wire times wires).
    static constexpr long long kMaxSamples = 10000000;

    HevKrTopDeviationOperator();
    HevKrTopDeviationOperator(const HevKrTopDeviationOperator&) = delete;
    HevKrTopDeviationOperator& operator=(const HevKrTopDeviationOperator&) = delete;
    ~HevKrTopDeviationOperator() override;

    // Minimum and maximum distance of the body's edge and face samples to
    // the reference. With normalOnly and a surface reference, only samples
    // whose foot is a perpendicular foot count. Starts at 1.0e30 and -1;
    // false for an empty handle and when no sample counted.
    bool ComputeMinMaxDistance(const HevKrRefPtr<HevKrTopBody>& body, const HevKrRefPtr<HevKrTopBody>& reference,
                               bool normalOnly, double& minimum, double& maximum, HevKrJournal* journal);

    // Smallest and largest distance of the samples of every edge of a curve
    // body (the knots, their midpoints and the Greville abscissae) to the
    // reference body. Start at 1.0e30 and -1; false when either body is
    // missing.
    bool ComputeCurveDistances(const HevKrRefPtr<HevKrTopBody>& curve, const HevKrRefPtr<HevKrTopBody>& reference,
                               double& minimum, double& maximum, HevKrJournal* journal = nullptr);

    bool RunBodies(const HevKrRefPtr<HevKrTopObject>& input, const HevKrRefPtr<HevKrTopObject>& reference,
                   bool acceptedOnly, int samplesPerWire, double firstTolerance, double secondTolerance);
    bool RunFaces(const HevKrRefPtr<HevKrTopFace>& input, const HevKrRefPtr<HevKrTopFace>& reference,
                  bool acceptedOnly, int samplesPerWire, double firstTolerance, double secondTolerance);
    bool RunIsoLines(const ObjectList& faces, const ObjectList& references, bool acceptedOnly, int sampleCount);
    bool Run(bool acceptedOnly, int sampleCount, double firstTolerance, double secondTolerance,
             const ObjectList& wireInputs, const ObjectList& references, const ObjectList& pointInputs,
             const ObjectList& isoLineInputs, const std::vector<HevKrRefPtr<KrxSTLModel>>& meshModels,
             bool directionRequest);
    bool RunPoints(const ObjectList& pointInputs, const ObjectList& references);
    bool RunInput(const HevKrRefPtr<HevKrTopObject>& input, int sampleCount, const ObjectList& directionObjects,
                  const ObjectList& references, bool meshFlag, bool directionRequest);

    bool GetMaxDistance(double& distance) const;
    bool MaxDistanceOf(double& distance, const ResultList& results) const;
    bool MaxDistanceOfResult(const HevKrDistanceResult* result, bool& hasValue, double& distance) const;
    // Mean of the distances of the found samples; false when none was found.
    bool GetMeanDistance(double& distance) const;
    bool GetDeviationAround(double& largest, double nominal, double& low, double& high) const;
    bool AccumulateFarthestMax(bool& hasValue, double& value, const HevKrDistanceResult* result, bool acceptedOnly,
                               double centre, double halfWidth) const;
    bool AccumulateFarthestMin(bool& hasValue, double& value, const HevKrDistanceResult* result, bool acceptedOnly,
                               double centre, double halfWidth) const;

    const ResultList& GetResults() const { return m_results; }
    void ClearResults() { m_results.clear(); }
    // A zero direction leaves the stored direction as it was.
    void SetDirection(bool flag, const Krx3DDirection& direction);

    // Measuring wire samples against meshes; nothing in the product sets it.
    void SetMeshMode(bool on) { m_meshMode = on; }
    bool GetAcceptedOnly() const { return m_acceptedOnly; }
    const std::vector<HevKrRefPtr<KrxSTLModel>>& GetMeshModels() const { return m_meshModels; }
    HevKrSTLOperatorSet* GetMeshSet() const { return m_meshSet.get(); }
    // The current implementation (null after Run).
    HevKrTopDeviationOperatorImpl* GetImpl() const { return m_implCell ? m_implCell->Get() : nullptr; }

private:
    bool SampleWires(const HevKrRefPtr<HevKrTopObject>& input, int n, const ObjectList& directionObjects,
                     const ObjectList& references, bool directionRequest);
    bool SampleWiresOnMesh(const HevKrRefPtr<HevKrTopObject>& input, int n);
    bool SampleIsoLines(int n, const ObjectList& faces, const ObjectList& references, bool meshFlag,
                        bool directionRequest);
    bool SampleBoxCentre(const HevKrRefPtr<HevKrTopObject>& input, const ObjectList& references);
    bool SampleInputs(const ObjectList& inputs, int n, const ObjectList& references, bool meshFlag);
    bool IsMeshPath(const HevKrRefPtr<HevKrTopObject>& input, bool meshFlag) const;

    std::unique_ptr<HevKrRefPtr<HevKrTopDeviationOperatorImpl>> m_implCell;
    ResultList m_results;
    std::vector<HevKrRefPtr<KrxSTLModel>> m_meshModels;
    std::unique_ptr<HevKrSTLOperatorSet> m_meshSet;
    Krx3DDirection m_direction;
    bool m_directionFlag = false;
    bool m_acceptedOnly = false;
    bool m_debug = false;
    bool m_meshMode = false;
};
