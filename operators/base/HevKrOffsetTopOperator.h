// Offsets one body (a face or a set of faces) by a distance along its
// normals: the exact offset of every face is fitted with as many spans as the
// maximum tolerance needs (its trims kept), and the result's distances from
// the input are measured both ways. An offset that reaches a curvature
// radius of the input, a fit that cannot meet the tolerance and a tolerance
// no fit can meet give no result, with their reason (GetFailure). Faces
// whose offsets part at a crease between them are offset by the host's brep
// offset instead, converted to single-span faces.
//
// Made by CreateOffsetTopOperator; per input the caller sets the parameters,
// runs it and reads the deviations, which accumulate over the runs of one
// operator.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class HevKrTopBodyImpl;
class HevKrTopFactory;
class KrxNurbsDiPar;

class HevKrOffsetTopOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrOffsetTopOperator, HevKrBaseUnknown)

public:
    HevKrOffsetTopOperator();
    ~HevKrOffsetTopOperator() override;
    HevKrOffsetTopOperator(const HevKrOffsetTopOperator&) = delete;
    HevKrOffsetTopOperator& operator=(const HevKrOffsetTopOperator&) = delete;

    // Replaces the input and the journal, stores the other values.
    void SetParameters(const HevKrRefPtr<HevKrTopObject>& input, double distance, bool toleranceFlag,
                       bool replacementFlag, bool noConversionFlag, double maximumTolerance, int maximumOrder,
                       HevKrJournal* journal);
    // Clears `result`, then computes the offset into it; it stays null
    // without an input, a factory or a journal, for a distance that is not
    // a finite number or is absurdly large, and with a reason (GetFailure)
    // for a maximum tolerance below kSmallestTolerance, an offset that
    // reaches a curvature radius and a fit outside the tolerance. A non-zero
    // `skipMeasure` leaves the deviations as they are.
    void Run(HevKrRefPtr<HevKrTopObject>& result, int skipMeasure);
    // The reason the last run made nothing, as a message key of the offset
    // dialog's table with its figures; empty when it had none to give.
    // The key is a literal that lives as long as the program (a message
    // keeps its key's pointer); null when there is none.
    void GetFailure(const char*& key, std::vector<double>& figures) const;
    // The three reserved values (zero) and the two deviations (-1 while no
    // face was measured).
    void GetDeviations(double& first, double& second, double& third, double& minimum, double& maximum) const;
    void SetConfiguration(HevKrConfig* configuration);

    // Largest offset distance taken, in model units; anything beyond is not
    // an offset a face can have.
    static constexpr double kLargestDistance = 1.0e6;
    // The smallest maximum tolerance a fit is asked to meet.
    static constexpr double kSmallestTolerance = 1.0e-9;

private:
    // The offset through the host's brep offset and the single-span
    // converter, measured both ways.
    void RunAsTheHostOffsets(const HevKrRefPtr<HevKrTopBody>& input, const HevKrRefPtr<HevKrTopFactory>& factory,
                             HevKrTopBodyImpl* bodyImpl, HevKrRefPtr<HevKrTopObject>& result, int skipMeasure);
    // The nominal distance as a deviation law: measurements refine where a
    // distance is farthest from it.
    std::function<double(double)> NominalLaw() const;
    void Fail(const char* key, std::vector<double> figures);
    // Takes a face's smallest and largest measured distance into the
    // deviations.
    void Record(double smallest, double largest);
    static int FreeEdges(const HevKrTopBody& body);

    static constexpr double kUntrimmedTolerance = 0.001;
    static constexpr double kJoinTolerance = 0.01;

    HevKrRefPtr<HevKrConfig> m_configuration;
    HevKrRefPtr<HevKrJournal> m_journal;
    HevKrRefPtr<HevKrTopObject> m_input;
    double m_distance = 1.0;
    bool m_toleranceFlag = false;
    bool m_replacementFlag = false;
    bool m_noConversionFlag = false;
    double m_maximumTolerance = 0.01;
    int m_maximumOrder = 8;
    double m_minimumDeviation = -1.0;
    double m_maximumDeviation = -1.0;
    double m_reserved[3] = {0.0, 0.0, 0.0};
    int m_matchOptions[2] = {0, 0};
    // Whether a face value was stored: -1 is also a deviation a face can
    // have, so it cannot stand for "none yet".
    bool m_hasMinimum = false;
    bool m_hasMaximum = false;
    const char* m_failure = nullptr;
    std::vector<double> m_failureFigures;
};

void CreateOffsetTopOperator(HevKrRefPtr<HevKrOffsetTopOperator>& result, HevKrConfig* configuration);

// The exact offset of the surface by the distance along its normal turned by
// the sense, fitted with the orders given on the surface's own knots and
// refined until it lies within the tolerance of the exact offset at every
// measuring point; null when it cannot get there, with the largest distance
// measured last in `deviation`.
HevKrRefPtr<KrxNurbsDiPar> FitOffsetSurface(const KrxNurbsDiPar& surface, int sense, double distance, double tolerance,
                                            int orderU, int orderV, const HevKrRefPtr<HevKrConfig>& config,
                                            double& deviation);

// A new body implementation holding the first brep the host's offset makes
// from the body's brep; null when it holds no brep or the host makes none.
HevKrRefPtr<HevKrTopBodyImpl> OffsetBodyImplementation(const HevKrTopBodyImpl* body, double distance,
                                                       double tolerance);
// The replacement of a body recorded in the journal: the journal of this
// system records nothing, so `out` is cleared and stays empty.
void ReplacementBodyFromJournal(HevKrJournal* journal, const HevKrRefPtr<HevKrTopBody>& body,
                                HevKrRefPtr<HevKrTopBody>& out);

// ---- the face deviation measurement, supplied by the analysis computations.
//
// It measures a face body against another and gives the extreme distances
// relative to a nominal one. The face offset no longer asks it: its figures
// come from the shared dense measurement (HevKrMeasuredDeviation), both ways.
class HevKrFaceDeviationMeasure {
public:
    virtual ~HevKrFaceDeviationMeasure() = default;
    // False when either list is empty; otherwise measures each pair with
    // that many samples.
    virtual bool SetInputs(const std::vector<HevKrRefPtr<HevKrTopBody>>& first,
                           const std::vector<HevKrRefPtr<HevKrTopBody>>& second, unsigned char option,
                           int samples) = 0;
    // The smallest and the largest distance, each minus the nominal one,
    // and the larger absolute value of the two; false unless both were
    // found.
    virtual bool GetExtremeDeviations(double nominal, double& minimum, double& maximum, double& largest) = 0;
};

using HevKrFaceDeviationMaker = std::function<std::unique_ptr<HevKrFaceDeviationMeasure>()>;
// Installs the maker of the measurement; an empty function restores the
// built-in one, whose iso-line sampling yields no curves and so never finds
// a distance (the deviations then stay -1). Returns the maker installed
// before.
HevKrFaceDeviationMaker InstallFaceDeviationMaker(HevKrFaceDeviationMaker maker);
std::unique_ptr<HevKrFaceDeviationMeasure> MakeFaceDeviationMeasure();
