// The build operator of the symmetry feature ("HevKrSymmetry"): the object
// of "Surface" and its mirror image about a plane, as one body. The plane is
// the construction plane referenced by "Plane" or, without one, the
// coordinate plane x, y or z = "PlaneOffset" chosen by "PlaneType". With
// "Align" the object's edge at the plane is first brought onto it, within
// "AbsTol" and "AngTol". The mirroring itself is the symmetry topology
// operator's.
#pragma once

#include "model/features/HevKrBuildOperator.h"

class HevKrParFactory;
class HevKrTopSymmetryParameter;

class RynSymmetryOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynSymmetryOperator, HevKrBuildOperator)

public:
    RynSymmetryOperator();
    ~RynSymmetryOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // The mode is not read. 3 when the construction plane of "Plane" no
    // longer exists ("PlaneLost" posted, "Plane" emptied, the earlier
    // result kept) or when nothing could be mirrored; else 0, also when the
    // alignment missed a tolerance (a warning).
    int Execute(int mode) override;
    // "Surface" references something.
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;

    // The record of the last build as it was handed to the topology
    // operator (plane, alignment switches and tolerances, outputs).
    const HevKrTopSymmetryParameter* GetLastRecord() const { return m_lastRecord.Get(); }

    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);

private:
    HevKrRefPtr<HevKrTopSymmetryParameter> m_lastRecord;
};
