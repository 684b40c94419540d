// The build operator of the newer flange feature ("HevKrFlangeNew").
//
// No command makes a new one: the operator exists so that stored features of
// this type are recreated by the feature creator and rebuilt when their inputs
// change. Its build turns the parameter list into one HevKrTopFlangeNewParameter
// record, runs HevKrTopFlangeNewOperator on it and takes back the flange body
// and its two deviations; all geometry lives in the topology operator.
//
// Compared with the flange feature the list is reduced (no propagation, no
// start and end parameters, no target trimming, no law type), the lengths
// default to 5, and the tool law is read element by element from
// "FlangeToolParArray" without sorting or checks.
#pragma once

#include <vector>

#include "framework/HevKrString.h"
#include "model/features/HevKrBuildOperator.h"

class HevKrTopFlangeNewParameter;

class RynFlangeNewOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynFlangeNewOperator, HevKrBuildOperator)

public:
    RynFlangeNewOperator();
    ~RynFlangeNewOperator() override;

    // A fresh list copied from the type's template (registered on first
    // use), its tool array reset to the record's default tools. Empty when
    // the parameter factory is not available.
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // Builds the flange; the mode is not evaluated. The topology operator's
    // code: 0 with a valid flange body, else 3 ("NoResult" posted, the
    // earlier result and the result values left as they were).
    int Execute(int mode) override;
    // True when "FlangeCurve" holds at least one reference.
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;

    // The tool law of "FlangeToolParArray", element by element: chordal
    // parameters, lengths and angles, the three vectors cleared first. True
    // when the array has more than one element.
    bool ReadToolLaw(std::vector<double>& chordalParameters, std::vector<double>& lengths,
                     std::vector<double>& angles) const;
    // Fills a record from the list and the inputs as the build hands it to
    // the topology operator (the outputs left at their defaults).
    void FillRecord(HevKrTopFlangeNewParameter& record);
};
