// The analysis parameter list of the highlight lines, built by hand with the
// kinds and defaults the highlight template declares.
#pragma once

#include "framework/HevKrParList.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "model/features/HevKrParFactory.h"
#include "model/parameters/HevKrFeatureInput.h"

namespace shading_test {

// Returns a fresh list on each call, so a test may edit its parameters freely. Parameters are
// found by name, which means a misspelt name here shows up only when an operation looks it up. The
// texture limit is an argument for tests that need another size.
inline HevKrRefPtr<HevKrParList> MakeHighlightParameters(int maxTextureSize = 8192) {
    HevKrParFactory& f = HevKrParFactory::Instance();
    auto list = HevKrMakeRef<HevKrParList>(HevKrWString(u"HevKrXHighlights"));
    list->AddParameter(HevKrMakeRef<HevKrFeatureInput>(HevKrWString(u"Surface"), HevKrParKindFeatureInput, 1, false,
                                                       true));
    f.AddBoolParameter(list, u"InputAll", 1, true);
    f.AddIntParameter(list, u"ShadingType", 1, 0);
    f.AddDoubleParameter(list, u"Density", 1, 50.0);
    f.AddDoubleParameter(list, u"Width", 1, 50.0);
    f.AddDoubleParameter(list, u"Sharpness", 1, 100.0);
    f.AddBoolParameter(list, u"Grid", 1, false);
    f.AddDoubleParameter(list, u"MaterialMix", 1, 0.0);
    f.AddBoolParameter(list, u"NewTexture", 1, false);
    f.AddDoubleParameter(list, u"RainbowDensity", 1, 10.0);
    f.AddBoolParameter(list, u"RainbowColors", 1, false);
    f.AddBoolParameter(list, u"Subdivide", 1, false);
    f.AddBoolParameter(list, u"PlusRed", 1, false);
    f.AddBoolParameter(list, u"TunnelMode", 1, false);
    f.AddDoubleParameter(list, u"TunnelRadius", 1, 3000.0, 4);
    f.AddIntParameter(list, u"MaxTextureSize", 1, maxTextureSize);
    f.AddBoolParameter(list, u"AngleDistribution", 1, false);
    f.AddBoolParameter(list, u"Dir1ViewDependent", 1, false);
    f.AddFrameParameter(list, u"DirectionView", 1, Krx3DDirection(0, 0, 1), Krx3DDirection(1, 0, 0),
                        Krx3DPoint(0, 0, 0));
    f.AddBoolParameter(list, u"ReTessellate", 1, true);
    f.AddDoubleParameter(list, u"TessellateSAG", 1, 0.01, 4);
    f.AddBoolParameter(list, u"LightActive2", 1, false);
    // Stored as nine doubles in a row: the first direction at 0 to 2, the second at 3 to 5, the
    // point at 6 to 8. Tests write single components through these indices.
    f.AddFrameParameter(list, u"Direction", 1, Krx3DDirection(0, 0, 1), Krx3DDirection(1, 0, 0),
                        Krx3DPoint(0, 0, 0));
    // Percentages, paired by index with the defaults below. The material receives them as
    // fractions: 10 for "Ambient" arrives as 0.1. A new name needs a default at the same place and
    // a higher loop bound.
    const char16_t* percents[] = {u"Ambient", u"Diffuse", u"Specular", u"Roughness", u"Transparent", u"Reflection"};
    const double percentDefaults[] = {10, 50, 0, 20, 0, 0};
    for (int i = 0; i < 6; ++i) {
        f.AddDoubleParameter(list, percents[i], 1, percentDefaults[i], 6);
    }
    f.AddDoubleParameter(list, u"DiffuseH", 1, 20.0);
    f.AddDoubleParameter(list, u"DiffuseL", 1, 90.0, 6);
    f.AddDoubleParameter(list, u"DiffuseS", 1, 20.0, 6);
    // From here on the changed flags stand for edits made by a test and not for the construction
    // of the list.
    list->ClearChanged();
    return list;
}

// Gives the surface input as its own type, or an empty reference when the parameter is of another
// class. The check has to come before the static_cast. The result is the list's own object, so
// items added to it are seen by the operation.
inline HevKrRefPtr<HevKrFeatureInput> SurfaceOf(const HevKrRefPtr<HevKrParList>& list) {
    HevKrRefPtr<HevKrParBase> found = list->FindParameter(HevKrWString(u"Surface"));
    if (!HevKrIsA<HevKrFeatureInput>(found.Get())) {
        return HevKrRefPtr<HevKrFeatureInput>();
    }
    return HevKrRefPtr<HevKrFeatureInput>(static_cast<HevKrFeatureInput*>(found.Get()));
}

}  // namespace shading_test
