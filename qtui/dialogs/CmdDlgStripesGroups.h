// The look of the highlight stripes, as the full and the reduced highlights
// dialogs both show it: the "Parameter" group (density, width, sharpness,
// transparency and rainbow density, each a spin box beside a slider on one
// parameter, with the subdivision switch) and the "Options" group (the
// switches, the tunnel radius, the tessellation tolerance, the view
// dependence). Each dialog's Designer form holds them under the page that
// shows them; they are bound in one order.
#pragma once


namespace ZorUiQt {
class CmdDlgBinder;
class ZorCheckButton;
class ZorDoubleSpinBox;
class ZorSlider;
class ZorSpinBox;
}  // namespace ZorUiQt

class CmdDlgStripesGroups {
public:
    ZorUiQt::ZorSpinBox* spinBoxDesity;
    ZorUiQt::ZorSlider* sliderDesity;
    ZorUiQt::ZorSpinBox* spinBoxWidth;
    ZorUiQt::ZorSlider* sliderWidth;
    ZorUiQt::ZorSpinBox* spinBoxSharpness;
    ZorUiQt::ZorSlider* sliderSharpness;
    ZorUiQt::ZorSpinBox* spinBoxMaterialMix;
    ZorUiQt::ZorSlider* sliderMaterialMix;
    ZorUiQt::ZorCheckButton* checkButtonSubdivide;
    ZorUiQt::ZorSpinBox* spinBoxRainbowDensity;
    ZorUiQt::ZorSlider* sliderRainbowDensity;
    ZorUiQt::ZorCheckButton* checkButtonGrid;
    ZorUiQt::ZorCheckButton* checkButtonAngleDistribution;
    ZorUiQt::ZorCheckButton* checkButtonNewTexture;
    ZorUiQt::ZorCheckButton* checkButtonRainbowColors;
    ZorUiQt::ZorCheckButton* checkButtonTunnelMode;
    ZorUiQt::ZorDoubleSpinBox* doubleSpinBoxTunnelRadius;
    ZorUiQt::ZorDoubleSpinBox* doubleSpinBoxTessellateSAG;
    ZorUiQt::ZorCheckButton* checkButtonViewDependent;

    // The widgets of a form whose members carry these names (a Designer
    // form's Ui class).
    template <class Form>
    static CmdDlgStripesGroups of(const Form& f)
    {
        CmdDlgStripesGroups g;
        g.spinBoxDesity = f.spinBoxDesity;
        g.sliderDesity = f.sliderDesity;
        g.spinBoxWidth = f.spinBoxWidth;
        g.sliderWidth = f.sliderWidth;
        g.spinBoxSharpness = f.spinBoxSharpness;
        g.sliderSharpness = f.sliderSharpness;
        g.spinBoxMaterialMix = f.spinBoxMaterialMix;
        g.sliderMaterialMix = f.sliderMaterialMix;
        g.checkButtonSubdivide = f.checkButtonSubdivide;
        g.spinBoxRainbowDensity = f.spinBoxRainbowDensity;
        g.sliderRainbowDensity = f.sliderRainbowDensity;
        g.checkButtonGrid = f.checkButtonGrid;
        g.checkButtonAngleDistribution = f.checkButtonAngleDistribution;
        g.checkButtonNewTexture = f.checkButtonNewTexture;
        g.checkButtonRainbowColors = f.checkButtonRainbowColors;
        g.checkButtonTunnelMode = f.checkButtonTunnelMode;
        g.doubleSpinBoxTunnelRadius = f.doubleSpinBoxTunnelRadius;
        g.doubleSpinBoxTessellateSAG = f.doubleSpinBoxTessellateSAG;
        g.checkButtonViewDependent = f.checkButtonViewDependent;
        return g;
    }

    // The rows in the order of the form: each spin box and its slider share
    // one proxy, so either edits the parameter and the other follows.
    void bind(const ZorUiQt::CmdDlgBinder& bind) const;
};
