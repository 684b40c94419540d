/*
 * Ties the stripe controls a dialog has gathered to parameters named by string, using the binder
 * that dialog passes in. Five integer parameters each drive a spin box and a slider, seven drive a
 * switch and two a decimal spin box. bind() only reads the widget pointers and stores nothing, so
 * of() has to have filled them first.
 */
#include "qtui/dialogs/CmdDlgStripesGroups.h"

#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

using namespace ZorUiQt;

void CmdDlgStripesGroups::bind(const CmdDlgBinder& bind) const
{
    const auto pair = [&bind](const char16_t* name, ZorSpinBox* box, ZorSlider* slider) {
        ParUiValueQtProxy* proxy = bind.proxy(name, CmdDlgKind::Int, {box, slider});
        bindSpinBox(proxy, box);
        bindSlider(proxy, slider);
    };
    // The parameter says Density while the members say Desity; of() copies by the members'
    // spelling, so the form has to use it too.
    pair(u"IntDensity", spinBoxDesity, sliderDesity);
    pair(u"IntWidth", spinBoxWidth, sliderWidth);
    pair(u"IntSharpness", spinBoxSharpness, sliderSharpness);
    pair(u"IntMaterialMix", spinBoxMaterialMix, sliderMaterialMix);
    pair(u"IntRainbowDensity", spinBoxRainbowDensity, sliderRainbowDensity);
    bind.check(u"Subdivide", checkButtonSubdivide);
    bind.check(u"Grid", checkButtonGrid);
    bind.check(u"AngleDistribution", checkButtonAngleDistribution);
    bind.check(u"NewTexture", checkButtonNewTexture);
    bind.check(u"RainbowColors", checkButtonRainbowColors);
    bind.check(u"TunnelMode", checkButtonTunnelMode);
    bind.check(u"Dir1ViewDependent", checkButtonViewDependent);
    bind.spin(u"TunnelRadius", doubleSpinBoxTunnelRadius);
    bind.spin(u"TessellateSAG", doubleSpinBoxTessellateSAG);
}
