#include "features/other/RynHighlightsOperator.h"

#include "framework/HevKrParList.h"
#include "model/document/HevKrFeatureDispatcher.h"
#include "model/features/HevKrParFactory.h"
#include "platform/host/display/rhinoSdkDisplayEngine_OGL.h"

namespace {

constexpr const char16_t* kTypeName = u"HevKrXHighlights";
constexpr int kLength = 4;
constexpr int kAngle = 5;

// The display engine only as far as its texture query.
class TextureQueryEngine : public CRhinoDisplayEngine_OGL {
public:
    bool StartDrawing() override { return false; }
    bool EndDrawing() override { return false; }
};

void AddColor(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list, const char16_t* name, int role, int red,
              int green, int blue) {
    const int rgb[3] = {red, green, blue};
    f.AddIntArrayParameter(list, name, role, 3, rgb);
}

void AddFrame(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list, const char16_t* name) {
    f.AddFrameParameter(list, name, 2, Krx3DDirection(0, 0, 1), Krx3DDirection(1, 0, 0), Krx3DPoint(0, 0, 0));
}

void AddHighlightParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    AddFrame(f, list, u"Direction");
    AddFrame(f, list, u"Direction2");
    AddFrame(f, list, u"DirectionView");
    AddFrame(f, list, u"DirectionView2");
    f.AddBoolParameter(list, u"Dir1ViewDependent", 2, false);
    f.AddBoolParameter(list, u"Dir2ViewDependent", 2, false);
    f.AddBoolParameter(list, u"NewTexture", 2, false);
    f.AddBoolParameter(list, u"Subdivide", 2, false);
    f.AddBoolParameter(list, u"PlusRed", 2, false);
    f.AddBoolParameter(list, u"RainbowColors", 2, false);
    f.AddBoolParameter(list, u"TunnelMode", 2, false);
    f.AddDoubleParameter(list, u"Density", 2, 50.0);
    f.AddDoubleParameter(list, u"Width", 2, 50.0);
    f.AddDoubleParameter(list, u"Sharpness", 2, 100.0);
    f.AddDoubleParameter(list, u"MaterialMix", 2, 0.0);
    f.AddDoubleParameter(list, u"RainbowDensity", 2, 10.0);
    f.AddDoubleParameter(list, u"TunnelRadius", 2, 3000.0, kLength);
    f.AddIntParameter(list, u"IntDensity", 2, 50);
    f.AddIntParameter(list, u"IntWidth", 2, 50);
    f.AddIntParameter(list, u"IntSharpness", 2, 100);
    f.AddIntParameter(list, u"IntMaterialMix", 2, 0);
    f.AddIntParameter(list, u"IntRainbowDensity", 2, 10);
    f.AddFeatureInput(list, u"SplitlinesReference", 1, false, false, false, false);
    f.AddDoubleParameter(list, u"SplitlinesAngle", 2, 0.05235987755982988, kAngle);
    f.AddBoolParameter(list, u"SplitComputeBestDir", 0, false);
    f.AddDoubleParameter(list, u"FlatCurvatureRadius", 2, 10000.0);
    f.AddDoubleParameter(list, u"FlatControlRadius", 2, 10.0);
    f.AddDoubleParameter(list, u"FlatGridRatio", 2, 1.0);
    f.AddDoubleParameter(list, u"FlatMinCurvature", 2, 0.0);
    f.AddIntArrayParameter(list, u"FlatResultInts", 2);
    f.AddDoubleArrayParameter(list, u"FlatResultDoubles", 2);
    f.AddBoolParameter(list, u"Grid", 2, false);
    f.AddBoolParameter(list, u"AngleDistribution", 2, false);
    f.AddBoolParameter(list, u"ReTessellate", 2, true);
    f.AddDoubleParameter(list, u"TessellateSAG", 2, 0.01, kLength);
    f.AddIntParameter(list, u"PreciseType", 2, 0);
    f.AddBoolParameter(list, u"SplitlineAdjNormal", 2, false);
    f.AddDoubleParameter(list, u"SplitlineMinValue", 0, 0.0, kAngle);
    f.AddBoolParameter(list, u"FlatTopoCheck", 2, false);
    f.AddBoolParameter(list, u"FlatCheckDisplay", 2, false);
    f.AddIntParameter(list, u"ShadingType", 2, 0);
    f.AddIntParameter(list, u"FlatNumPoints", 2, 0);
    f.AddBoolParameter(list, u"VisibleOnly", 2, false);
    f.AddFeatureInput(list, u"Surface", 2, false, false, false, false);
    f.AddFeatureInput(list, u"Input", 2, false, false, false, false);
    f.AddBoolParameter(list, u"InputAll", 2, true);
    f.AddFeatureInput(list, u"RefSurface", 0, false, false, false, false);
    f.AddFeatureInput(list, u"MaterialPicker", 0, false, false, false, false);
    f.AddDoubleParameter(list, u"CurvRadius1", 2, 2.0);
    AddColor(f, list, u"CurvRGB1", 0, 255, 0, 0);
    f.AddBoolParameter(list, u"CurvRadius2Active", 2, true);
    f.AddDoubleParameter(list, u"CurvRadius2", 2, 3.0);
    AddColor(f, list, u"CurvRGB2", 0, 255, 255, 0);
    f.AddBoolParameter(list, u"CurvRadius3Active", 2, true);
    f.AddDoubleParameter(list, u"CurvRadius3", 2, 6.0);
    AddColor(f, list, u"CurvRGB3", 0, 0, 255, 0);
    f.AddBoolParameter(list, u"CurvRadius4Active", 2, true);
    f.AddDoubleParameter(list, u"CurvRadius4", 2, 12.0);
    AddColor(f, list, u"CurvRGB4", 0, 0, 255, 0);
    AddColor(f, list, u"CurvRGBOK", 0, 0, 255, 0);
    f.AddDoubleParameter(list, u"CurvMinValue", 0, 0.0);
    f.AddDoubleParameter(list, u"CurvMaxValue", 0, 0.0);
    f.AddCurvePointsParameter(list, u"CurvMinPos", 0);
    f.AddBoolParameter(list, u"HeadImpact", 2, false);
    f.AddDoubleParameter(list, u"HeadImpactDiameter", 2, 165.0, kLength);
    f.AddBoolParameter(list, u"CurvInvertNormals", 2, false);
    f.AddBoolParameter(list, u"HeadImpacted", 0, false);
    f.AddBoolParameter(list, u"UpdateNeeded", 0, false);
    AddColor(f, list, u"RadiusMinColor", 2, 255, 0, 0);
    AddColor(f, list, u"RadiusMaxColor", 2, 0, 255, 0);
    // Entries that start disabled are made not free.
    f.AddBoolParameter(list, u"RadiusUseIntColor", 2, false, 0, false);
    AddColor(f, list, u"RadiusIntColor", 2, 255, 255, 255);
    f.AddDoubleParameter(list, u"RadiusIncrement", 2, 100.0, kLength, false);
    f.AddBoolParameter(list, u"RadiusUseNumber", 0, false);
    f.AddIntParameter(list, u"RadiusNumber", 0, 5);
    f.AddDoubleParameter(list, u"RadiusLimit", 2, 10000.0, kLength, false);
    f.AddBoolParameter(list, u"RadiusDisplayData", 0, false);
    f.AddDoubleParameter(list, u"RadiusMinValue", 2, 100.0, 0, false);
    f.AddDoubleParameter(list, u"RadiusMaxValue", 2, 10000.0, 0, false);
    const char16_t* distances[5] = {u"Distance1", u"Distance2", u"Distance3", u"Distance4", u"Distance5"};
    const char16_t* distanceColors[5] = {u"DistRGB1", u"DistRGB2", u"DistRGB3", u"DistRGB4", u"DistRGB5"};
    const int colors[5][3] = {{0, 255, 0}, {0, 255, 0}, {0, 255, 0}, {255, 255, 0}, {255, 128, 0}};
    for (int i = 0; i < 5; ++i) {
        f.AddDoubleParameter(list, distances[i], 2, 100.0 * (i + 1), 0, false);
        AddColor(f, list, distanceColors[i], 0, colors[i][0], colors[i][1], colors[i][2]);
    }
    AddColor(f, list, u"DistRGBOut", 0, 255, 0, 0);
    f.AddDoubleParameter(list, u"DistMaxValue", 0, 0.0);
    f.AddBoolParameter(list, u"DistComputeBestDir", 0, false);
    f.AddDoubleParameter(list, u"Ambient", 2, 10.0);
    f.AddDoubleParameter(list, u"Diffuse", 2, 50.0);
    f.AddDoubleParameter(list, u"Specular", 2, 0.0);
    f.AddDoubleParameter(list, u"Roughness", 2, 20.0);
    f.AddDoubleParameter(list, u"Transparent", 2, 0.0);
    f.AddDoubleParameter(list, u"Reflection", 2, 0.0);
    f.AddDoubleParameter(list, u"Refraction", 2, 1.51);
    f.AddBoolParameter(list, u"DistReflection", 2, false);
    f.AddIntParameter(list, u"ReflImageType", 2, 0);
    f.AddBoolParameter(list, u"FileBox", 0, true);
    f.AddTextListParameter(list, u"ImageNameList", 0);
    f.AddTextListParameter(list, u"ImagePathList", 0);
    f.AddTextListParameter(list, u"ImageExtensionList", 0);
    f.AddStringParameter(list, u"ImagePathName", 2, HevKrWString());
    f.AddIntParameter(list, u"NumberNeonLights", 2, 10);
    f.AddBoolParameter(list, u"UseStandardColor", 2, false);
    AddColor(f, list, u"DiffuseColor", 2, 14, 22, 146);
    f.AddDoubleParameter(list, u"DiffuseH", 2, 20.0);
    f.AddDoubleParameter(list, u"DiffuseL", 2, 90.0);
    f.AddDoubleParameter(list, u"DiffuseS", 2, 20.0);
    f.AddBoolParameter(list, u"LightActive1", 2, true);
    f.AddDoubleParameter(list, u"LightAmbient1", 2, 25.0);
    f.AddDoubleParameter(list, u"LightDiffuse1", 2, 50.0);
    f.AddDoubleParameter(list, u"LightSpecular1", 2, 50.0);
    f.AddBoolParameter(list, u"LightActive2", 2, false);
    f.AddDoubleParameter(list, u"LightAmbient2", 2, 0.0);
    f.AddDoubleParameter(list, u"LightDiffuse2", 2, 0.0);
    f.AddDoubleParameter(list, u"LightSpecular2", 2, 0.0);
    f.AddBoolParameter(list, u"GlobalUpdateActive", 2, false);
    f.AddIntParameter(list, u"MaterialID", 2, 0);
    f.AddIntParameter(list, u"MaxTextureSize", 2, RynHighlightsOperator::QueryMaxTextureSize());
    f.AddProgressTask(list, 0);
}

}  // namespace

RynHighlightsOperator::RynHighlightsOperator() = default;
RynHighlightsOperator::~RynHighlightsOperator() = default;

int RynHighlightsOperator::QueryMaxTextureSize() {
    try {
        const int size = TextureQueryEngine().MaxTextureSize();
        return size > 0 ? size : -1;
    } catch (...) {
        return -1;
    }
}

void RynHighlightsOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    if (!HevKrParFactory::Instance().CreateFromFeatureTemplate(HevKrWString(kTypeName), AddHighlightParameters, out)) {
        return;
    }
    out->SetBool(u"FullTreeUpdate", false);
}

int RynHighlightsOperator::Execute(int) { return 0; }

bool RynHighlightsOperator::HasRequiredInputs() { return true; }

bool RynHighlightsOperator::CanExecute() { return true; }

void RynHighlightsOperator::ReleaseFeatureDisplay() { HevKrFeatureDispatcher::PublishDelete(GetFeature()); }

void RynHighlightsOperator::OnDelete() { ReleaseFeatureDisplay(); }
