// Difference morphing of surfaces: the change between two versions of a
// surface, S (before) and T (after), is passed on to a third surface M that
// was built on S. M is sampled at the Greville abscissae of its knot vectors,
// every sample moves by T - S taken at the corresponding parameters (each
// domain mapped linearly onto the others, no projection), and the moved
// samples are re-interpolated on M's knots by a row-and-column fit. The
// result's orders follow the order change from S to T (clamped to 2 .. 16).
// When S and T do not differ (the summed coordinate differences stay below
// 1e-8) the result is a copy of M with the orders so adapted.
//
// Only KrxDiParMorphing120 is ever created (CreateDiParMorphing); it keeps
// the members and the setter of this class and replaces the run operation.
//
// Every run answers a status (KrxMorphStatus). A run that produces no surface
// empties the result, so that a caller testing the result for null never
// takes the geometry of an earlier run for this one's.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "kernel/continuity/KrxMorphStatus.h"
#include "kernel/curves/KrxKnotVector.h"

#include <vector>

class KrxNurbsDiPar;

class KrxDiParMorphing : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(KrxDiParMorphing, HevKrBaseUnknown)
public:
    // Takes a reference to the configuration (which may be empty; the
    // creation function refuses an empty one).
    explicit KrxDiParMorphing(const HevKrRefPtr<HevKrConfig>& config);
    ~KrxDiParMorphing() override;
    KrxDiParMorphing(const KrxDiParMorphing&) = delete;
    KrxDiParMorphing& operator=(const KrxDiParMorphing&) = delete;

    // Slot after the eight of the base. Computes the result from S, T and M
    // (all three must be set): sampling on M's knots with the orders changed
    // by the order differences of T over S, re-fit, or the adapted copy when
    // S and T agree. The flag of SetSurfaces is not used here.
    virtual int Run();

    // Replaces S, T and M (a reference is taken on each; setting the object
    // already held changes nothing) and stores the flag that selects T's knot
    // vectors for the result (honoured by KrxDiParMorphing120 only).
    void SetSurfaces(KrxNurbsDiPar* source, KrxNurbsDiPar* target, KrxNurbsDiPar* input, bool useTargetKnots);

    // The morphed surface, with a reference for the caller (null until a run
    // produced one).
    HevKrRefPtr<KrxNurbsDiPar> GetResultSurface() const { return m_resultSurface; }
    KrxNurbsDiPar* GetResultSurfacePtr() const { return m_resultSurface.Get(); }
    const HevKrRefPtr<HevKrConfig>& GetConfig() const { return m_config; }
    KrxNurbsDiPar* GetSourceSurface() const { return m_sourceSurface.Get(); }
    KrxNurbsDiPar* GetTargetSurface() const { return m_targetSurface.Get(); }
    KrxNurbsDiPar* GetInputSurface() const { return m_inputSurface.Get(); }
    bool GetUseTargetKnots() const { return m_useTargetKnots != 0; }

protected:
    // Sampling plan of one run: the knot vectors of the result, their
    // Greville abscissae, and the moved samples (row j along U at vs[j]).
    struct Plan {
        KrxKnotVector knotsU;
        KrxKnotVector knotsV;
        std::vector<double> us;
        std::vector<double> vs;
        std::vector<double> samples;  // vs.size() x us.size() x 3
        double differenceSum = 0.0;
        int orderU = 0;  // the orders the copy of M is brought to
        int orderV = 0;
    };

    // 0 when S, T and M are set, three-dimensional, with finite
    // control points and finite domains of positive length; otherwise the
    // failure status.
    int CheckInputs() const;
    // Knot vectors: with targetKnots T's own vectors, otherwise M's vectors
    // with the orders clamp(order of M + order of T - order of S, 2, 16).
    void ChooseKnots(Plan& plan, bool targetKnots) const;
    // Greville abscissae of the chosen vectors and the moved samples
    // M + (T - S) at the mapped parameters; false when a sample is not
    // finite.
    bool SampleDifference(Plan& plan) const;
    // The copy of M with its orders changed to plan.orderU / plan.orderV
    // into the result; kMorphCopied, or kMorphFitFailed when an order change
    // is refused (the result is then empty).
    int StoreAdaptedCopy(const Plan& plan);
    // Row-and-column re-fit of the plan's samples into the result;
    // kMorphFitted or kMorphFitFailed (result empty).
    int StoreRefit(const Plan& plan);

    HevKrRefPtr<HevKrConfig> m_config;
    HevKrRefPtr<KrxNurbsDiPar> m_resultSurface;
    HevKrRefPtr<KrxNurbsDiPar> m_sourceSurface;
    HevKrRefPtr<KrxNurbsDiPar> m_targetSurface;
    HevKrRefPtr<KrxNurbsDiPar> m_inputSurface;
    int m_useTargetKnots = 0;
};

// The holder is emptied and receives a new KrxDiParMorphing120 holding the
// configuration (one reference, the holder's); it stays empty when the
// configuration handle is empty.
void CreateDiParMorphing(HevKrRefPtr<KrxDiParMorphing>& holder, const HevKrRefPtr<HevKrConfig>& config);
