// The dialog controllers of the curve through points, the curve from control
// points (group "RynCurveCreationCmd") and the surface from points (group
// "RynSurfaceCreationCmd"). Every pick of the curve adds its position to the
// operator's "SelectedPointsData" and rebuilds the curve; the two point
// inputs take turns, so the picking runs on without switching inputs. With
// "Repeat" a finished curve or surface stays in the document and the next
// picks start a new one; without it the last pick ends the dialog with OK.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"
#include "kernel/primitives/Krx3DPoint.h"

class HevKrParUISelInfo;

class RynUICurveCreationCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUICurveCreationCtrl, HevKrUIControl)

    // mode 0: the curve through the points; 1: the control points of one
    // curve.
    RynUICurveCreationCtrl(HevKrParList* operatorList, int mode);
    ~RynUICurveCreationCtrl() override;

    void OnInitEvent() override;
    void OnParameterChanged(bool changed, int idOrCode) override;
    // The positions are collected in the operator, not in the inputs, which
    // are emptied after each pick: OK stays offered, and the first input
    // still starts collecting picks when the dialog opens.
    bool ValidateSelection() override { return true; }
    bool IsSelectionReady(int& inputId, bool) override { return HevKrUIControl::IsSelectionReady(inputId, false); }

    // Appends the point to "SelectedPointsData"; whether the point limit is
    // reached (with "Repeat": passed).
    bool AddSelectedPoint(const Krx3DPoint& point);

    int GetMode() const { return m_mode; }
    // 16 for the control points, 100 for the curve through points.
    int GetPointLimit() const { return m_pointLimit; }

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

private:
    int CurrentLimit() const;
    int CollectedPointCount() const;
    void UpdateDirection();

    int m_mode = 0;
    int m_pointLimit = 100;
    bool m_clearing = false;
};

class RynUISurfaceCreationCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUISurfaceCreationCtrl, HevKrUIControl)

    explicit RynUISurfaceCreationCtrl(HevKrParList* operatorList);
    ~RynUISurfaceCreationCtrl() override;

    void OnInitEvent() override;
    void OnParameterChanged(bool changed, int idOrCode) override;
    // The picks are optional until the build: OK stays offered, and the
    // first input still starts collecting picks when the dialog opens.
    bool ValidateSelection() override { return true; }
    bool IsSelectionReady(int& inputId, bool) override { return HevKrUIControl::IsSelectionReady(inputId, false); }

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

private:
    HevKrRefPtr<HevKrParUISelInfo> m_points1;
    HevKrRefPtr<HevKrParUISelInfo> m_points2;
};
