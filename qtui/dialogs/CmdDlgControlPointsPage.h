// The "Control Points" page that the full and the reduced control points
// dialogs show alike: its widgets, laid out on a grid of twelve rows (rows 2
// and 6 empty), their texts, and the bindings both dialogs make the same way.
// A dialog's form derives from it, so the page's widgets are the form's own.
#pragma once

#include <functional>

#include <QIcon>

class QBoxLayout;
class QFormLayout;
class QHBoxLayout;
class QGridLayout;
class QSpacerItem;
class QWidget;

namespace ZorUiQt {
class CmdDlgBinder;
class ZorCheckButton;
class ZorComboBoxInt;
class ZorContinuityButtons;
class ZorDoubleSpinBox;
class ZorLabel;
class ZorSelectionBox;
class ZorTabWidget;
class ZorToolButton;
}  // namespace ZorUiQt

using CmdDlgIconSource = std::function<QIcon(const char* path)>;

class CmdDlgControlPointsPage {
public:

    QWidget* tabControlPoints;
    QGridLayout* gridLayout;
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
    QSpacerItem* horizontalSpacer;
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

    // Adds the page to the tab widget before its widgets are made, so that
    // they are born under their final parent, and lays it out. icon gives
    // each button its icon; the two dialogs differ only in the region
    // button's icon and the width of the spacer beside it.
    void setupControlPointsPage(ZorUiQt::ZorTabWidget* tabWidget, const CmdDlgIconSource& icon,
                                const char* selectRegionIcon, int spacerWidth);
    // The page's texts, translated in the dialog's context.
    void retranslateControlPointsPage(ZorUiQt::ZorTabWidget* tabWidget, const char* context);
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

    // The widgets of the "Display" group, made in the group, on rows 0 to 3
    // of its grid.
    void setupDisplayOptions(QWidget* group, QGridLayout* grid);
    // The widgets of the "Control Points" group, made in the group, on rows
    // 0 to 5 of its form layout; the overcrowning value and type go into
    // their row, which takes field 5.
    void setupControlPointsOptions(QWidget* group, QFormLayout* form, QHBoxLayout* overcrownRow);
    // The four buttons of the "Modify" group, made in the group and put
    // into its row.
    void setupModifyButtons(QWidget* group, QBoxLayout* row, const CmdDlgIconSource& icon);
    // The texts of these widgets, translated in the dialog's context.
    void retranslateControlPointsOptions(const char* context);
    // The display and control-point options and the smoothing tools; the
    // second split button each dialog binds itself.
    void bindControlPointsOptions(const ZorUiQt::CmdDlgBinder& bind);
};
