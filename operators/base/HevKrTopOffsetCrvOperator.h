// The offset of a curve on a support body, as a topology operator: it holds
// the input curve body, the support body, the offset law and the options,
// hands them to the implementation object that computes the offset, and
// hands the result out. It also measures the distance of a picked point from
// a curve body (MeasureOffset), which needs no run.
//
// The implementation moves the curve along the support by the law. The base
// hands its result out as it is; the revision 311, the only one ever made
// (CreateTopOffsetCrvOperator), refits the offset edges into as few smooth
// curves as their joints allow and measures the fit and the result's
// distance from the support. A run that makes no offset answers false with
// status 1 and an empty result (the fit values then -1 in the revision, 0 in
// the base).
//
// The setters that talk to the implementation do nothing before SetInput has
// made one; a later SetInput replaces it, so the law and the implementation's
// options are to be set again after it.
#pragma once

#include <vector>

#include "framework/HevKrConfig.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "operators/base/HevKrTopOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

class HevKrTopOffsetCrvOperatorImpl;

class HevKrTopOffsetCrvOperator : public HevKrTopOperator {
    HEVKR_DECLARE_CLASS(HevKrTopOffsetCrvOperator, HevKrTopOperator)

public:
    explicit HevKrTopOffsetCrvOperator(HevKrConfig* config);
    ~HevKrTopOffsetCrvOperator() override;

    // Status 1 and both fit values 0; false without an implementation or
    // when its run fails, else status 0 and the implementation's result.
    bool Execute() override;
    int GetStatus() override { return m_status; }
    // The result cell's content with a reference added (empty after a
    // failed run); what the slot held is released.
    void GetResult(HevKrRefPtr<HevKrTopObject>& result) override;
    // The largest fitting error and the deviation of the last run.
    virtual void GetDeviations(double& fitError, double& deviation) const;
    // Distance of the point from the curve body; the foot point is written.
    // When the foot lies within 0.001 of the body's start (else its end), the
    // point is moved onto the plane through that end normal to the curve
    // there and the distance is measured from the end within that plane.
    // 0 without a curve body (or a body that measures nothing).
    virtual double MeasureOffset(const HevKrRefPtr<HevKrTopBody>& curve, const HevKrRefPtr<HevKrTopBody>& support,
                                 Krx3DPoint& point, Krx3DPoint& foot);
    // Both outputs are released; with a factory held, the implementation's
    // first and second results wrapped as bodies where they exist.
    virtual void GetResultBodies(HevKrRefPtr<HevKrTopBody>& first, HevKrRefPtr<HevKrTopBody>& second);

    // Stores the three references and drops the implementation. With a curve
    // body: binds the factory to it and makes a new implementation over the
    // curve's and the support's body implementations and the journal's.
    void SetInput(const HevKrRefPtr<HevKrTopBody>& curve, const HevKrRefPtr<HevKrTopBody>& support,
                  HevKrJournal* journal);
    // The lists (copied) and the law mode, to the implementation.
    void SetOffsetLaw(const std::vector<double>& parameters, const std::vector<double>& distances, int lawMode);
    // Parameters {0, 1}, distances {start, end} and the law mode, replaced by
    // 0 (constant) when the distances differ by less than 0.001.
    void SetOffsetDistances(double start, double end, int lawMode);
    // a and b to the implementation; c is option A, d option C, a the
    // measuring mode.
    void SetOptions(int a, int b, bool c, bool d);
    // e is option B; the order, the tolerance and the segment tolerance.
    void SetParameters(bool e, int order, double tolerance, double segmentTolerance);

    // ---- inspection
    HevKrTopOffsetCrvOperatorImpl* GetImplementation() const { return m_impl.Get(); }
    const HevKrRefPtr<HevKrTopBody>& GetInput() const { return m_input; }
    const HevKrRefPtr<HevKrTopBody>& GetSupport() const { return m_support; }
    int GetMeasuringMode() const { return m_measuringMode; }
    bool GetOptionA() const { return m_optionA; }
    bool GetOptionB() const { return m_optionB; }
    bool GetOptionC() const { return m_optionC; }
    int GetOrder() const { return m_order; }
    double GetTolerance() const { return m_tolerance; }
    double GetSegmentTolerance() const { return m_segmentTolerance; }
    double GetDistanceLimit() const { return m_distanceLimit; }
    double GetAngleLimit() const { return m_angleLimit; }

protected:
    // The run with the given starting fit values; shared by the revisions.
    bool Run(double startValue);
    // The measure of MeasureOffset.
    double MeasureFromEnds(const HevKrRefPtr<HevKrTopBody>& curve, Krx3DPoint& point, Krx3DPoint& foot) const;

    HevKrRefPtr<HevKrJournal> m_journal;
    HevKrRefPtr<HevKrConfig> m_config;
    HevKrRefPtr<HevKrTopOffsetCrvOperatorImpl> m_impl;
    HevKrRefPtr<HevKrTopFactory> m_factory;
    HevKrRefPtr<HevKrTopObject> m_result;
    HevKrRefPtr<HevKrTopBody> m_input;
    HevKrRefPtr<HevKrTopBody> m_support;
    // Stored for the offset computation; read by nothing else.
    bool m_flag = false;
    KrxMatPlane m_plane;
    int m_status = 0;
    bool m_optionA = false;
    bool m_optionB = false;
    bool m_optionC = false;
    double m_tolerance = 0.01;
    int m_order = 6;
    double m_segmentTolerance = 1.0;
    // 1 asks the revision to measure along the support.
    int m_measuringMode = 0;
    double m_distanceLimit = 0.5;
    double m_angleLimit = 0.00872664626;
    double m_fitError = 0.0;
    double m_deviation = 0.0;
};

// The revision that is made: its run refits the offset (one curve of the
// configured order per chain of edges that meet without gap or kink, to the
// tolerance with the approximation option, else to a hundredth of the
// smaller law distance), joins the chains, and reports the largest fitting
// error and the largest distance from the support, both measured densely;
// a run without offset leaves -1 for both. Its measure (MeasureDistance) is
// the base's in every case this system reaches.
class HevKrTopOffsetCrvOperator311 : public HevKrTopOffsetCrvOperator {
    HEVKR_DECLARE_CLASS(HevKrTopOffsetCrvOperator311, HevKrTopOffsetCrvOperator)

public:
    explicit HevKrTopOffsetCrvOperator311(HevKrConfig* config);
    ~HevKrTopOffsetCrvOperator311() override;

    // Status 1, both fit values -1; false without an implementation or when
    // its run or the refit fails; else status 0 with the refitted result.
    bool Execute() override;
    double MeasureOffset(const HevKrRefPtr<HevKrTopBody>& curve, const HevKrRefPtr<HevKrTopBody>& support,
                         Krx3DPoint& point, Krx3DPoint& foot) override;
    // The measuring mode 1 with a support would measure along the support;
    // that measure is not provided, so it falls back, as a failed measure
    // along the support does, to the base measure.
    double MeasureDistance(const HevKrRefPtr<HevKrTopBody>& curve, const HevKrRefPtr<HevKrTopBody>& support,
                           Krx3DPoint& point, Krx3DPoint& foot);
};

// A new revision-311 operator over the configuration in the holder (what it
// held is released).
void CreateTopOffsetCrvOperator(HevKrRefPtr<HevKrTopOffsetCrvOperator>& out, HevKrConfig* config);
