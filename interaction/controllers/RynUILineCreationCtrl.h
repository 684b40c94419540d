// The dialog controllers of the line creation (group "RynLineCreationCmd")
// and of the point creation (group "RynPointCreationCmd").
//
// Line: the first position fixes the start and, from a picked curve or
// surface, a default direction (the tangent or the normal there); the second
// turns the direction towards itself, sets the length and ends the
// selection. The direction tool is offered only between the two picks. A
// second position on the first gives no line: "PointsCoincide" is posted and
// OK and Preview stay off until one of the points moves.
//
// Point: every pick is classified afresh as a free position on the object,
// the start, middle or end of the picked curve, or a corner of the picked
// surface; typing a coordinate detaches the point from the object.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"
#include "kernel/primitives/Krx3DPoint.h"

class HevKrFeatureInput;
class HevKrParUISelInfo;

// The geometry of a pick (item index of the input): -1 without such an item
// or pick point; 0 a point or an object without dimension; 1 or 3 a curve,
// with its tangent at the pick point; 2 or 4 a surface, with its normal
// there. 3 and 4 when the referenced object itself is the curve or surface
// (always so here: references carry no replacement object of another kind).
int RynGetPickGeometry(HevKrFeatureInput* input, int index, Krx3DPoint& point, Krx3DVector& direction);

class RynUILineCreationCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUILineCreationCtrl, HevKrUIControl)

    explicit RynUILineCreationCtrl(HevKrParList* operatorList);
    ~RynUILineCreationCtrl() override;

    void OnInitEvent() override;
    void OnParameterChanged(bool changed, int idOrCode) override;
    // A start, and no end on it.
    bool ValidateSelection() override;
    void UpdateState();

    // Two positions nearer than this are one point.
    static constexpr double kCoincident = 0.001;

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

private:
    bool PointsCoincide() const;
};

class RynUIPointCreationCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIPointCreationCtrl, HevKrUIControl)

    explicit RynUIPointCreationCtrl(HevKrParList* operatorList);
    ~RynUIPointCreationCtrl() override;

    void OnInitEvent() override;
    void OnParameterChanged(bool changed, int idOrCode) override;
    // Without a pick the typed coordinates give the point: OK stays offered,
    // and the input still starts collecting a pick when the dialog opens.
    bool ValidateSelection() override { return true; }
    bool IsSelectionReady(int& inputId, bool) override { return HevKrUIControl::IsSelectionReady(inputId, false); }
    void UpdateState();

    // A pick nearer than this to a special point is that point.
    static constexpr double kNear = 0.001;

    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

private:
    void Classify();
    int PickedDimension() const;

    HevKrRefPtr<HevKrParUISelInfo> m_input;
    bool m_clearing = false;
};
