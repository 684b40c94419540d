// The data check: counts the curves and faces of the model whose order or
// span count is too high, whose edges are too short, whose faces are too
// small, or which lie on a face of another object; marks each in the
// temporary display and writes the counts into the record's result texts
// ("NN" for a check that is off).
#pragma once

#include "model/features/HevKrBuildOperator.h"

class HevKrTopFace;

class RynTopologyOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynTopologyOperator, HevKrBuildOperator)

    RynTopologyOperator();
    ~RynTopologyOperator() override;

    // A fresh copy of the "HevKrTopology" template.
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    HevKrWString GetFeatureType() const override;
    bool HasRequiredInputs() override;
    // Runs the check; always 0.
    int Execute(int mode) override;

    // Every boundary edge of the face in the temporary display.
    void DisplayFaceBoundary(HevKrTopFace* face, int flag);
    // Whether every Greville sample of face a (those on the trimmed face
    // only, unless a is untrimmed) lies within 0.001 of face b.
    bool IsFaceOnFace(HevKrTopFace* a, HevKrTopFace* b);
};
