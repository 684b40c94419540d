// The "Control Points" page that the full and the reduced control points
// dialogs show alike (each lays it out in its own form, on a grid of twelve
// rows, rows 2 and 6 empty) and the widgets of their "Options" pages: the
// widgets by their names, and the bindings both dialogs make the same way.
#pragma once

namespace ZorUiQt {
class CmdDlgBinder;
class ZorCheckButton;
class ZorComboBoxInt;
class ZorContinuityButtons;
class ZorDoubleSpinBox;
class ZorLabel;
class ZorSelectionBox;
class ZorToolButton;
}  // namespace ZorUiQt

class CmdDlgControlPointsPage {
public:

    ZorUiQt::ZorSelectionBox* selectionBoxSelectedDatums;
    ZorUiQt::ZorToolButton* toolButtonMeshModeAlong;
    ZorUiQt::ZorComboBoxInt* comboBoxMeshModeAlong;
    ZorUiQt::ZorToolButton* toolButtonModelCoord;
    ZorUiQt::ZorToolButton* toolButtonModelX;
    ZorUiQt::ZorToolButton* toolButtonModelY;
    ZorUiQt::ZorToolButton* toolButtonModelZ;
    ZorUiQt::ZorToolButton* toolButtonMeshModeAcross;
    ZorUiQt::ZorComboBoxInt* comboBoxMeshModeAcross;
    ZorUiQt::ZorToolButton* toolButtonTangentialCoordinates;
    ZorUiQt::ZorToolButton* toolButtonNormalCoordinates;
    ZorUiQt::ZorToolButton* toolButtonOffsetCoordinates;
    ZorUiQt::ZorToolButton* toolButtonMeshCoordinates;
    ZorUiQt::ZorToolButton* toolButtonSelectRegion;
    ZorUiQt::ZorToolButton* toolButtonViewCoordinates;
    ZorUiQt::ZorToolButton* toolButtonTangentLines;
    ZorUiQt::ZorToolButton* toolButtonTangentPlanes;
    ZorUiQt::ZorToolButton* toolButtonMeshRotation;
    ZorUiQt::ZorComboBoxInt* comboBoxMeshTranslationMode;
    ZorUiQt::ZorDoubleSpinBox* doubleSpinBoxMeshStaticVal;
    ZorUiQt::ZorToolButton* toolButtonStaticInvert;
    ZorUiQt::ZorCheckButton* checkButtonMeshAttenuation;
    ZorUiQt::ZorDoubleSpinBox* doubleSpinBoxMeshAttenuationVal;
    ZorUiQt::ZorCheckButton* checkButtonMeshSymmetry;
    ZorUiQt::ZorComboBoxInt* comboBoxMeshSymmetryPlaneXYZ;
    ZorUiQt::ZorToolButton* toolButtonMirror;
    ZorUiQt::ZorSelectionBox* selectionBoxSymmetryPlane;
    ZorUiQt::ZorLabel* label;
    ZorUiQt::ZorComboBoxInt* comboBoxMeshAlignMode;
    ZorUiQt::ZorToolButton* toolButtonMeshAlignOptionIntersect;
    ZorUiQt::ZorCheckButton* checkButtonCtrlPtMeshGlobal;
    ZorUiQt::ZorToolButton* toolButtonCurveByPoints;
    ZorUiQt::ZorToolButton* toolButtonCurveByCtrlPoints;
    ZorUiQt::ZorToolButton* toolButtonCreate4PtPatch;
    ZorUiQt::ZorToolButton* toolButtonSplitToggle;

    // Points the set at the widgets of the same names in the form.
    template <class Form>
    void takeControlPointsPage(const Form& form)
    {
        selectionBoxSelectedDatums = form.selectionBoxSelectedDatums;
        toolButtonMeshModeAlong = form.toolButtonMeshModeAlong;
        comboBoxMeshModeAlong = form.comboBoxMeshModeAlong;
        toolButtonModelCoord = form.toolButtonModelCoord;
        toolButtonModelX = form.toolButtonModelX;
        toolButtonModelY = form.toolButtonModelY;
        toolButtonModelZ = form.toolButtonModelZ;
        toolButtonMeshModeAcross = form.toolButtonMeshModeAcross;
        comboBoxMeshModeAcross = form.comboBoxMeshModeAcross;
        toolButtonTangentialCoordinates = form.toolButtonTangentialCoordinates;
        toolButtonNormalCoordinates = form.toolButtonNormalCoordinates;
        toolButtonOffsetCoordinates = form.toolButtonOffsetCoordinates;
        toolButtonMeshCoordinates = form.toolButtonMeshCoordinates;
        toolButtonSelectRegion = form.toolButtonSelectRegion;
        toolButtonViewCoordinates = form.toolButtonViewCoordinates;
        toolButtonTangentLines = form.toolButtonTangentLines;
        toolButtonTangentPlanes = form.toolButtonTangentPlanes;
        toolButtonMeshRotation = form.toolButtonMeshRotation;
        comboBoxMeshTranslationMode = form.comboBoxMeshTranslationMode;
        doubleSpinBoxMeshStaticVal = form.doubleSpinBoxMeshStaticVal;
        toolButtonStaticInvert = form.toolButtonStaticInvert;
        checkButtonMeshAttenuation = form.checkButtonMeshAttenuation;
        doubleSpinBoxMeshAttenuationVal = form.doubleSpinBoxMeshAttenuationVal;
        checkButtonMeshSymmetry = form.checkButtonMeshSymmetry;
        comboBoxMeshSymmetryPlaneXYZ = form.comboBoxMeshSymmetryPlaneXYZ;
        toolButtonMirror = form.toolButtonMirror;
        selectionBoxSymmetryPlane = form.selectionBoxSymmetryPlane;
        label = form.label;
        comboBoxMeshAlignMode = form.comboBoxMeshAlignMode;
        toolButtonMeshAlignOptionIntersect = form.toolButtonMeshAlignOptionIntersect;
        checkButtonCtrlPtMeshGlobal = form.checkButtonCtrlPtMeshGlobal;
        toolButtonCurveByPoints = form.toolButtonCurveByPoints;
        toolButtonCurveByCtrlPoints = form.toolButtonCurveByCtrlPoints;
        toolButtonCreate4PtPatch = form.toolButtonCreate4PtPatch;
        toolButtonSplitToggle = form.toolButtonSplitToggle;
    }
    // The selections, the region button, the translation, warp, symmetry
    // and alignment widgets and the three ways to create. The coordinate
    // systems, the laws and the split toggle each dialog binds itself.
    void bindControlPointsPage(const ZorUiQt::CmdDlgBinder& bind);
};

// The widgets of the "Options" page that both dialogs hold under the same
// names; the groups around them and their layouts are each dialog's own.
class CmdDlgControlPointsOptions {
public:
    ZorUiQt::ZorCheckButton* checkButtonMeshOrderVisible;
    ZorUiQt::ZorCheckButton* checkButtonExtrapolVisible;
    ZorUiQt::ZorComboBoxInt* comboBoxExtrapolMode;
    ZorUiQt::ZorCheckButton* checkButtonPreHighlight;
    ZorUiQt::ZorCheckButton* checkButtonLocSecurityCheck;
    ZorUiQt::ZorCheckButton* checkButtonEdgeModeling;
    ZorUiQt::ZorCheckButton* checkButtonNurbsBezierModelling;
    ZorUiQt::ZorCheckButton* checkButtonRunMorphing;
    ZorUiQt::ZorLabel* label_6;
    ZorUiQt::ZorContinuityButtons* continuityButtonsMeshEdgeCondition;
    ZorUiQt::ZorLabel* label_4;
    ZorUiQt::ZorDoubleSpinBox* spinBoxOvercrownValue;
    ZorUiQt::ZorComboBoxInt* comboBoxOvercrownType;
    ZorUiQt::ZorToolButton* toolButtonDisplaySmoothToolsPtSmooth;
    ZorUiQt::ZorToolButton* toolButtonDisplaySmoothToolsPtUntrim;
    ZorUiQt::ZorToolButton* toolButtonDisplaySmoothToolsPtConvert;
    ZorUiQt::ZorToolButton* toolButtonSplitToggle2;

    // Points the set at the widgets of the same names in the form.
    template <class Form>
    void takeControlPointsOptions(const Form& form)
    {
        checkButtonMeshOrderVisible = form.checkButtonMeshOrderVisible;
        checkButtonExtrapolVisible = form.checkButtonExtrapolVisible;
        comboBoxExtrapolMode = form.comboBoxExtrapolMode;
        checkButtonPreHighlight = form.checkButtonPreHighlight;
        checkButtonLocSecurityCheck = form.checkButtonLocSecurityCheck;
        checkButtonEdgeModeling = form.checkButtonEdgeModeling;
        checkButtonNurbsBezierModelling = form.checkButtonNurbsBezierModelling;
        checkButtonRunMorphing = form.checkButtonRunMorphing;
        label_6 = form.label_6;
        continuityButtonsMeshEdgeCondition = form.continuityButtonsMeshEdgeCondition;
        label_4 = form.label_4;
        spinBoxOvercrownValue = form.spinBoxOvercrownValue;
        comboBoxOvercrownType = form.comboBoxOvercrownType;
        toolButtonDisplaySmoothToolsPtSmooth = form.toolButtonDisplaySmoothToolsPtSmooth;
        toolButtonDisplaySmoothToolsPtUntrim = form.toolButtonDisplaySmoothToolsPtUntrim;
        toolButtonDisplaySmoothToolsPtConvert = form.toolButtonDisplaySmoothToolsPtConvert;
        toolButtonSplitToggle2 = form.toolButtonSplitToggle2;
    }
    // The display and control-point options and the smoothing tools; the
    // second split button each dialog binds itself.
    void bindControlPointsOptions(const ZorUiQt::CmdDlgBinder& bind);
};
