// The dialog controller of the transformation (group "RynTransformation").
// The user picks the objects to move, then an origin and a target: one,
// two or three positions each, or a work plane. From the picks the
// controller derives the values the operator builds from: the "Direction"
// plane (at the origin, its normal towards the target), the "Distance"
// from origin to target, the "ScaleFactor" of two-position picks (target
// span over origin span) and the view planes two-position picks need. It
// keeps the work planes picked for origin and target in view while the
// dialog runs (hiding again those it had to show), numbers the picked
// positions in the views and couples "ModifyInput" with the creation mode:
// only a free-form result can take the place of its inputs.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"
#include "kernel/primitives/Krx3DPoint.h"

class HevKrGeoSelControl;
class RynTransformationOperator;

class RynUITransformationCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUITransformationCtrl, HevKrUIControl)

    explicit RynUITransformationCtrl(HevKrParList* operatorList);
    ~RynUITransformationCtrl() override;

    // The dialog's start: the rules of the creation mode, the work planes of
    // the picks made visible, the markers and the dialog state.
    void OnInitEvent() override;
    // The base's rule, and no pick input whose first two positions are one
    // point: they span nothing to map or scale by.
    bool ValidateSelection() override;
    void OnParameterChanged(bool changed, int idOrCode) override;
    int GetKindCode() override { return 4; }

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

    HevKrGeoSelControl* GetDirectionControl() const { return m_directionControl.Get(); }
    int GetOriginPlaneIndex() const { return m_originPlane; }
    int GetTargetPlaneIndex() const { return m_targetPlane; }
    bool WasOriginPlaneHidden() const { return m_originPlaneHidden; }
    bool WasTargetPlaneHidden() const { return m_targetPlaneHidden; }
    bool IsDirectionEditPending() const { return m_directionPending; }

    // Palette indices of the origin markers (and the temporary plane) and of
    // the target markers.
    static constexpr int kOriginColor = 10;
    static constexpr int kTargetColor = 3;

protected:
    // The keys held while the direction tool changes "Direction".
    virtual bool IsCtrlKeyDown() const;
    virtual bool IsShiftKeyDown() const;

private:
    RynTransformationOperator* Operator() const;
    HevKrParUISelInfo* Input(const char16_t* name) const;
    static int Count(const HevKrParUISelInfo* input);
    // The work plane of the input's first item made visible; its index and
    // whether it had been hidden; then the numbered markers of its picks.
    void ShowPickPoints(const char16_t* name, int color, int& planeIndex, bool& wasHidden);
    void ShowOriginPoints();
    void ShowTargetPoints();
    // The origin or target point of a pick input: the origin of its first
    // item's work plane, else its first pick point.
    static bool PointOf(const HevKrParUISelInfo* input, Krx3DPoint& point);
    // The input's first two positions are one point.
    static bool HasCoincidingPositions(const HevKrParUISelInfo* input);
    void OnPickChanged(bool originChanged);
    void OnDirectionChanged();
    void UpdateDialogState();
    void ShowMarkers(const HevKrParUISelInfo* input, int color) const;

    HevKrRefPtr<HevKrGeoSelControl> m_directionControl;
    int m_originPlane = -1;
    bool m_originPlaneHidden = false;
    int m_targetPlane = -1;
    bool m_targetPlaneHidden = false;
    bool m_directionPending = false;
    int m_originColor = kOriginColor;
    int m_targetColor = kTargetColor;
};
