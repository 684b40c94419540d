// The control-point modelling operator ("HevKrXModelingCmd"), behind the
// control-point modelling and matching commands that share one dialog. It
// builds no result of its own: it edits existing host objects (datums) in
// place. The dialog writes an action code into "OperatorType"; the next
// datum action runs it on the operator's copies of the datums and resets the
// code to 2.
//
// This is the operator frame: the parameter list, the global tolerances and
// the action dispatch. The actions themselves (control-point changes,
// smoothing, matchings, creation from points, projection patch, split,
// transformation, scaling, mesh symmetry) come with their tools; until a
// tool is here its code does nothing beyond the reset.
#pragma once

#include "model/features/HevKrDatumOperator.h"

#include <vector>

class RynModelingCmdOperator : public HevKrDatumOperator {
    HEVKR_DECLARE_CLASS(RynModelingCmdOperator, HevKrDatumOperator)

    RynModelingCmdOperator();
    ~RynModelingCmdOperator() override;

    // A copy of the "HevKrXModelingCmd" template (built and registered on
    // first use); reads the four global tolerances every time.
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // Builds nothing.
    int Execute(int mode) override;
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;

    // Runs the action of "OperatorType", then sets it back to 2; in the
    // modes 0 and 2 publishes the queued messages. Always 0.
    int RunDatumAction(int mode);

    // The first index of values holding value; -1 when none.
    static int FindIndexOf(const std::vector<int>& values, int value);

    // The tolerances read from the global options: point tolerance (length),
    // normal and G3 tolerances in degrees, curvature tolerance in percent.
    double GetPointTolerance() const { return m_pointTolerance; }
    double GetNormalTolerance() const { return m_normalTolerance; }
    double GetCurvatureTolerance() const { return m_curvatureTolerance; }
    double GetG3Tolerance() const { return m_g3Tolerance; }

private:
    void ReadTolerances();

    double m_pointTolerance = 0.01;
    double m_normalTolerance = 0.5;
    double m_curvatureTolerance = 1.0;
    double m_g3Tolerance = 1.0;
};
