// The build operator of the plane creation command ("HevKrXPlane"): hands
// the plane of the dialog's 3D tool to the construction-plane manager,
// which adds it to the document as a named construction plane. A rebuild
// with the plane unchanged adds nothing; the build leaves no topology.
#pragma once

#include "framework/HevKrString.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/features/HevKrBuildOperator.h"

class HevKrParFactory;

class RynPlaneCreationOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynPlaneCreationOperator, HevKrBuildOperator)

public:
    RynPlaneCreationOperator();
    ~RynPlaneCreationOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // Always 0, without result. The mode is not read.
    int Execute(int mode) override;
    // "SelectionPos1" holds a reference.
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;
    // Parameter changes of the dialog mark no undo step.
    bool SkipsLocalUndo() override { return true; }

    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);

    // The current view's construction plane, written by the dialog
    // controller before builds.
    void SetViewPlane(const KrxMatPlane& plane) { m_viewPlane = plane; }
    const KrxMatPlane& GetViewPlane() const { return m_viewPlane; }
    const KrxMatPlane& GetLastPlane() const { return m_lastPlane; }
    // The work-plane index of the last plane added, -1 before.
    int GetLastPlaneIndex() const { return m_lastIndex; }

private:
    bool m_firstBuild = true;
    KrxMatPlane m_viewPlane;
    KrxMatPlane m_lastPlane;
    int m_lastIndex = -1;
};
