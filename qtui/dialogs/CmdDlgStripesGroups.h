// The look of the highlight stripes, as the full and the reduced highlights
// dialogs both show it: the "Parameter" group (density, width, sharpness,
// transparency and rainbow density, each a spin box beside a slider on one
// parameter, with the subdivision switch) and the "Options" group (the
// switches, the tunnel radius, the tessellation tolerance, the view
// dependence). Built under the page that holds them, translated in the
// dialog's own context and bound in one order.
#pragma once

class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QWidget;

namespace ZorUiQt {
class CmdDlgBinder;
class ZorCheckButton;
class ZorDoubleSpinBox;
class ZorLabel;
class ZorSlider;
class ZorSpinBox;
}  // namespace ZorUiQt

class CmdDlgStripesGroups {
public:
    QGroupBox* groupBox;
    QFormLayout* formLayout;
    ZorUiQt::ZorLabel* label;
    ZorUiQt::ZorSpinBox* spinBoxDesity;
    ZorUiQt::ZorSlider* sliderDesity;
    ZorUiQt::ZorLabel* label_2;
    ZorUiQt::ZorSpinBox* spinBoxWidth;
    ZorUiQt::ZorSlider* sliderWidth;
    ZorUiQt::ZorLabel* label_3;
    ZorUiQt::ZorSpinBox* spinBoxSharpness;
    ZorUiQt::ZorSlider* sliderSharpness;
    ZorUiQt::ZorLabel* label_4;
    ZorUiQt::ZorSpinBox* spinBoxMaterialMix;
    ZorUiQt::ZorSlider* sliderMaterialMix;
    ZorUiQt::ZorCheckButton* checkButtonSubdivide;
    ZorUiQt::ZorSpinBox* spinBoxRainbowDensity;
    ZorUiQt::ZorSlider* sliderRainbowDensity;
    QGroupBox* groupBox_2;
    QFormLayout* formLayout_2;
    ZorUiQt::ZorCheckButton* checkButtonGrid;
    ZorUiQt::ZorCheckButton* checkButtonAngleDistribution;
    ZorUiQt::ZorCheckButton* checkButtonNewTexture;
    ZorUiQt::ZorCheckButton* checkButtonRainbowColors;
    ZorUiQt::ZorCheckButton* checkButtonTunnelMode;
    ZorUiQt::ZorDoubleSpinBox* doubleSpinBoxTunnelRadius;
    ZorUiQt::ZorLabel* label_5;
    ZorUiQt::ZorDoubleSpinBox* doubleSpinBoxTessellateSAG;
    ZorUiQt::ZorCheckButton* checkButtonViewDependent;

    // The two groups as children of the page. The full dialog's parameter
    // rows start at row 1, its switches grow with their rows and its
    // tolerance shows four decimals; the reduced dialog's start at row 0.
    void setup(QWidget* page, bool full);
    void retranslate(const char* context);
    // The rows in the order of the form: each spin box and its slider share
    // one proxy, so either edits the parameter and the other follows.
    void bind(const ZorUiQt::CmdDlgBinder& bind) const;

private:
    static QHBoxLayout* spinAndSlider(QWidget* parent, const char* layoutName, ZorUiQt::ZorSpinBox*& spin,
                                      const char* spinName, ZorUiQt::ZorSlider*& slider, const char* sliderName);
};
