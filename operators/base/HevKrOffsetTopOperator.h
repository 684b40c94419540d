// Offsets one body (a face or a set of faces) by a distance along its
// normals through the host's brep offset, converts the offset faces into
// single-span faces with the single-span converter, and measures how far the
// result lies from the nominal distance.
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
#include <vector>

class HevKrTopBodyImpl;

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
    // a finite number or is absurdly large, for a maximum tolerance that is
    // not positive, or when the host offset fails. A non-zero `skipMeasure`
    // leaves the deviations as they are.
    void Run(HevKrRefPtr<HevKrTopObject>& result, int skipMeasure);
    // The three reserved values (zero) and the two deviations (-1 while no
    // face was measured).
    void GetDeviations(double& first, double& second, double& third, double& minimum, double& maximum) const;
    void SetConfiguration(HevKrConfig* configuration);

    // Samples per face of the deviation measurement for an input of n faces:
    // max(5, sqrt(1200 / (n + 1))) truncated.
    static int SampleCount(int faceCount);
    // Largest offset distance taken, in model units; anything beyond is not
    // an offset a face can have.
    static constexpr double kLargestDistance = 1.0e6;

private:
    void Measure(const HevKrRefPtr<HevKrTopBody>& input, const HevKrRefPtr<HevKrTopBody>& result);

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
};

void CreateOffsetTopOperator(HevKrRefPtr<HevKrOffsetTopOperator>& result, HevKrConfig* configuration);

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
// The offset gives it one face body of the input and the nearest face body of
// the result and asks for the extreme distances relative to the nominal one.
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
