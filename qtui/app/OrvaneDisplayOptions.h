// The compact panel of display switches for the viewports: one check button
// per switch of the view controller and two small choice boxes, each bound
// by parameter name, so the panel holds no state of its own and every open
// panel follows a change made elsewhere. The symmetry switch carries a small
// pop-up button with a second form (plane and "Both") in a menu that stays
// open while the user clicks into it.
#pragma once

#include <QWidget>

class QCheckBox;
class QFrame;
class QGridLayout;
class QFormLayout;
class QHBoxLayout;
class QSpacerItem;

namespace ZorUiQt {
class ZorCheckButton;
class ZorComboBoxInt;
class ZorPopupButton;
}  // namespace ZorUiQt

namespace Ui {

// The form of the panel: its widgets, made and laid out by setupUi.
class OrvaneDisplayOptions {
public:
    QGridLayout* gridLayout = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonGrid = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonNavigator = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonLight = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonSymmetry = nullptr;
    ZorUiQt::ZorPopupButton* popupButtonSymmetryOptions = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonColors = nullptr;
    QCheckBox* checkButtonMaterials = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonFeatures = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonHidden = nullptr;
    QFrame* line = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonSurfaces = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonSurfacesEdges = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonSurfacesIsolines = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonSurfacesCVs = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonSurfacesFaceCVs = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonCurves = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonCurveEnds = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonCurvesCVs = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonMeshes = nullptr;
    QCheckBox* checkButtonMeshVertices = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonMeshesEdges = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonMeshesShading = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonFeedback = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonSelectedCVs = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonShowUV = nullptr;
    ZorUiQt::ZorComboBoxInt* comboBoxUVTypes = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonShowSpans = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonCurvatures = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonConnectChecker = nullptr;
    ZorUiQt::ZorComboBoxInt* comboBoxConnectChecker = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonReferences = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonGhosted = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

// The form of the symmetry pop-up.
class OrvaneSymmetryOptions {
public:
    QFormLayout* formLayout = nullptr;
    ZorUiQt::ZorComboBoxInt* planeComboBox = nullptr;
    ZorUiQt::ZorCheckButton* checkButtonBoth = nullptr;

    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);
};

}  // namespace Ui

class OrvaneDisplayOptions : public QWidget {
    Q_OBJECT
public:
    explicit OrvaneDisplayOptions(QWidget* parent = nullptr);
    ~OrvaneDisplayOptions() override;

    const Ui::OrvaneDisplayOptions* form() const { return m_ui; }
    // The pop-up's form; it lives as long as the pop-up button.
    const Ui::OrvaneSymmetryOptions* symmetryForm() const { return m_symmetry; }

private:
    Ui::OrvaneDisplayOptions* m_ui;
    Ui::OrvaneSymmetryOptions* m_symmetry = nullptr;
};
