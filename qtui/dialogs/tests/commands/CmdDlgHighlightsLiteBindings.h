// The reduced highlights dialog's bindings, written out by hand: each row
// names a parameter of the highlights controller's group, the widget bound
// to it and what its binding needs. A name bound by a spin box and a slider
// has a row for each. Kept apart so the table can be checked against the
// real group as well as against a group made in a test.
#pragma once

#include <vector>

#include "qtui/dialogs/tests/commands/QtDialogBindingSupport.h"

namespace QtDialogCommandTest {

inline const std::vector<DialogBinding>& HighlightsLiteBindings()
{
    using N = BindingNeed;
    static const std::vector<DialogBinding> table = {
        {u"IntDensity", "spinBoxDesity", N::Int},
        {u"IntDensity", "sliderDesity", N::Int},
        {u"IntWidth", "spinBoxWidth", N::Int},
        {u"IntWidth", "sliderWidth", N::Int},
        {u"IntSharpness", "spinBoxSharpness", N::Int},
        {u"IntSharpness", "sliderSharpness", N::Int},
        {u"IntMaterialMix", "spinBoxMaterialMix", N::Int},
        {u"IntMaterialMix", "sliderMaterialMix", N::Int},
        {u"IntRainbowDensity", "spinBoxRainbowDensity", N::Int},
        {u"IntRainbowDensity", "sliderRainbowDensity", N::Int},
        {u"Subdivide", "checkButtonSubdivide", N::Bool},
        {u"Grid", "checkButtonGrid", N::Bool},
        {u"AngleDistribution", "checkButtonAngleDistribution", N::Bool},
        {u"NewTexture", "checkButtonNewTexture", N::Bool},
        {u"RainbowColors", "checkButtonRainbowColors", N::Bool},
        {u"TunnelMode", "checkButtonTunnelMode", N::Bool},
        {u"Dir1ViewDependent", "checkButtonViewDependent", N::Bool},
        {u"TunnelRadius", "doubleSpinBoxTunnelRadius", N::Double},
        {u"TessellateSAG", "doubleSpinBoxTessellateSAG", N::Double},
    };
    return table;
}

}  // namespace QtDialogCommandTest
