// The dialog controller of the reflection-line analysis (group
// "RynReflections"): the reflections, seen from an eye point, of parallel
// light lines lying in a light plane. It keeps the light plane and the eye
// point on one of three preset positions ("PlaneType" 0 front, 1 side,
// 2 top; any other value leaves them free), runs the analysis again after
// every change once objects are chosen, and shares the colour and
// create-curves rules of the split-line controller.
//
// The controller knows its operator only as an analysis operator whose
// feature type is "HevKrReflections"; it reads and writes its parameters by
// name.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"

class HevKrAnalysisOperator;
class KrxMatPlane;

class RynUIReflectionsCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIReflectionsCtrl, HevKrUIControl)

    explicit RynUIReflectionsCtrl(HevKrParList* operatorList);
    ~RynUIReflectionsCtrl() override;

    void OnParameterChanged(bool changed, int idOrCode) override;

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<const char16_t*>& GetDialogNames();
    // Every name the reactions reach on the group, with the kind they use
    // it as ("CreateCurves" is the controller's own; the others are the
    // operator's).
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

    // The preset light plane and eye point of a plane type 0, 1 or 2; false
    // for any other type (nothing written).
    static bool GetPreset(int planeType, KrxMatPlane& plane, double eye[3]);

private:
    // The build operator when it is the reflection analysis; null otherwise.
    HevKrAnalysisOperator* AnalysisOperator() const;
    void ApplyPlaneType();
    void UpdateStates();
};
