/*
 * Defines the parameters of the highlight tool and runs its flat-spot search in steps that a
 * caller drives through the parameter list. Each Execute handles one "TaskState": a start
 * tessellates the surfaces and plans the step counts, the following calls check one face or one
 * chunk of a face, and the last step also writes the points found into the list. Progress is kept
 * in the "Task..." parameters, while m_surfaces, m_tessellations and m_flatSpot live on between
 * calls, so a start has to come before any step. A run that is not interactive only reloads stored
 * results into the shared flat-point store.
 */
#include "features/other/RynHighlightsOperator.h"

#include "analysis/computations/HevKrTopFlatSpotOperator.h"
#include "operators/base/HevKrTopTessellateBody.h"
#include "framework/HevKrConfig.h"
#include "framework/HevKrException.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrTopFlatPoints.h"
#include "topology/HevKrTopBody.h"

#include <algorithm>
#include <exception>
#include "model/document/HevKrFeatureDispatcher.h"
#include "model/features/HevKrParFactory.h"
#include "platform/host/display/rhinoSdkDisplayEngine_OGL.h"

namespace {

constexpr const char16_t* kTypeName = u"HevKrXHighlights";
// kLength and kAngle go in as the last argument of AddDoubleParameter for values that are lengths
// or angles; other values leave it out or pass 0.
constexpr int kLength = 4;
constexpr int kAngle = 5;
// The "ShadingType" for which Execute runs the stepwise search; with other types it only drops the
// surfaces held.
constexpr int kFlatShading = 2;

// Values of "TaskState". RunTaskState also takes 0 as a start, one that leaves the flat-point
// store uncleared. kStep is not tested by name: what is neither a start, a cancel nor an empty
// last step goes to StepTask. kNothingToDo and kFailed are written here as answers to the caller.
enum TaskState { kStart = 1, kStep = 2, kLastStep = 3, kNothingToDo = 4, kCancel = 5, kFailed = 6 };

// Empties the temporary display data; without a container there is nothing to do.
void ClearTmpGroup() {
    if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
        container->Clear(true, false);
    }
}

// The caller's holder keeps the reference to the store, so the returned pointer is good for as
// long as the holder is. That is why callers declare the holder first and do not pass a temporary.
HevKrTopFlatPoints* FlatStore(HevKrRefPtr<HevKrTopFlatPoints>& holder) {
    HevKrTopFlatPoints::GetInstance(holder);
    return holder.Get();
}

// Null when the list has no "Surface" or it is not a feature input; the type is tested before the
// static cast. The holder keeps the parameter alive while the caller works with the pointer.
HevKrFeatureInput* SurfaceInput(const HevKrParList& list, HevKrRefPtr<HevKrParBase>& holder) {
    list.FindParameter(HevKrWString(u"Surface"), holder);
    return HevKrIsA<HevKrFeatureInput>(holder.Get()) ? static_cast<HevKrFeatureInput*>(holder.Get()) : nullptr;
}

// The display engine only as far as its texture query.
class TextureQueryEngine : public CRhinoDisplayEngine_OGL {
public:
    // Both drawing calls refuse, since the engine is made only to be asked for its texture size
    // and has no view to draw into.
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

// Fills the template that CreateParameterList names. The names are looked up as strings by the
// code below and by the kept analysis, which takes its list from this tool, so a renamed entry
// must be changed in each of those places; the compiler does not notice a mismatch.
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
    // The default angle is in radians: 3 degrees, 3 * pi / 180 = 0.05236.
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
        // The five limits start at 100, 200, 300, 400 and 500, each paired with the colour of the
        // same index; "DistRGBOut" is added separately after the loop.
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
    // The default is asked from the display engine while the template is filled, so it depends on
    // the machine and is -1 where the query fails.
    f.AddIntParameter(list, u"MaxTextureSize", 2, RynHighlightsOperator::QueryMaxTextureSize());
    f.AddProgressTask(list, 0);
}

}  // namespace

RynHighlightsOperator::RynHighlightsOperator() = default;
RynHighlightsOperator::~RynHighlightsOperator() = default;

// Answers -1 both for a size that is not positive and for any exception. Catching everything
// matters because the call happens while parameters are being created, which must also work where
// no graphics can be had.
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
    // Set on the created list and not in the template function, so it applies to each list handed
    // out here. When creation fails, the return above leaves this out.
    out->SetBool(u"FullTreeUpdate", false);
}

// Uses the operator's own configuration and falls back to a default one, so the search operator
// gets a configuration in either case.
HevKrRefPtr<HevKrTopFlatSpotOperator> RynHighlightsOperator::CreateFlatSpotOperator() {
    HevKrRefPtr<HevKrConfig> config = GetConfig();
    if (!config) {
        config = HevKrMakeRef<HevKrConfig>();
    }
    return HevKrMakeRef<HevKrTopFlatSpotOperator>(config.Get());
}

// Answers 0 on every normal path, also without a list and after a failed search; a failure shows
// only in "TaskState", which FailTask sets. The result cell is emptied first.
int RynHighlightsOperator::Execute(int) {
    // The analysis draws from the flat-spot store; it makes no result object.
    SetResult(HevKrRefPtr<HevKrTopObject>());
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return 0;
    }
    const int shadingType = list->GetInt(u"ShadingType");
    HevKrRefPtr<HevKrParBase> interruptable;
    HevKrRefPtr<HevKrParBase> taskState;
    list->FindParameter(HevKrWString(u"InterruptableTask"), interruptable);
    list->FindParameter(HevKrWString(u"TaskState"), taskState);
    const bool attached = IsInteractive();
    if (!attached) {
        // A stored analysis shows what its last search found, without a new one.
        HevKrRefPtr<HevKrTopFlatPoints> holder;
        HevKrRefPtr<HevKrParValue> ints;
        HevKrRefPtr<HevKrParValue> doubles;
        list->FindValue(HevKrWString(u"FlatResultInts"), ints);
        list->FindValue(HevKrWString(u"FlatResultDoubles"), doubles);
        if (ints && doubles) {
            FlatStore(holder)->ReadFromParameters(ints.Get(), doubles.Get());
        }
    }
    // The search needs all of this: flat-spot shading, both task parameters present, the task
    // switched on and an interactive run. The parameters are looked up beforehand so that a list
    // without them takes the other branch.
    if (shadingType == kFlatShading && interruptable && taskState && list->GetBool(u"InterruptableTask") && attached) {
        const int state = list->GetInt(u"TaskState");
        try {
            RunTaskState(*list, state);
        } catch (const HevKrException&) {
            // Both kinds of exception end in the same clean-up, so the half-done search leaves
            // neither points nor operators behind and the caller reads the failure from the list.
            FailTask(*list);
        } catch (const std::exception&) {
            FailTask(*list);
        }
    } else {
        // No search goes on in this run, so the bodies collected for one are released.
        m_surfaces.clear();
    }
    // Sent on each path that has a list, after a failure too, because the steps above may have
    // cleared or filled the temporary data.
    if (HevKrTmpDataContainer* container = HevKrTmpDataContainer::GetInstance()) {
        container->NotifyModified();
    }
    return 0;
}

// The order of the tests matters: a last step with a planned total of 0 must be caught before the
// general case, or StepTask would overwrite the stored results with whatever the store holds.
void RynHighlightsOperator::RunTaskState(HevKrParList& list, int state) {
    if (state == 0 || state == kStart) {
        StartTask(list, state);
    } else if (state == kCancel) {
        CancelTask(list);
    } else if (state == kLastStep && list.GetInt(u"TaskTotalNumSteps") == 0) {
        // Nothing was planned: the stored results stay as they are.
    } else {
        StepTask(list, state);
    }
}

// Builds everything the later steps rely on: a new search operator, one tessellation per body and
// the planned counts in the list. State 0 plans in the same way but leaves the points already in
// the store.
void RynHighlightsOperator::StartTask(HevKrParList& list, int state) {
    // The parameters that influence what the search finds or how it is divided. A change of
    // "ReTessellate" alone must not throw away results, but together with one of these it does
    // lead to a new search.
    const bool searchChanged = list.IsParameterChanged(HevKrWString(u"FlatCurvatureRadius")) ||
                               list.IsParameterChanged(HevKrWString(u"FlatControlRadius")) ||
                               list.IsParameterChanged(HevKrWString(u"FlatGridRatio")) ||
                               list.IsParameterChanged(HevKrWString(u"FlatTopoCheck")) ||
                               list.IsParameterChanged(HevKrWString(u"FlatCheckDisplay"));
    if (list.IsParameterChanged(HevKrWString(u"ReTessellate")) && !searchChanged) {
        // The display's mesh changes; what was found stays valid.
        list.SetInt(u"TaskTotalNumSteps", 0);
        list.SetInt(u"TaskState", kNothingToDo);
        return;
    }
    // Made before the loop because PrepareSurface works on this operator.
    m_flatSpot = CreateFlatSpotOperator();
    ClearTmpGroup();
    HevKrRefPtr<HevKrParBase> inputHolder;
    if (HevKrFeatureInput* input = SurfaceInput(list, inputHolder)) {
        m_surfaces.clear();
        m_tessellations.clear();
        input->RestoreBReps();
        std::vector<HevKrRefPtr<HevKrTopObject>> found;
        input->CollectTopObjects(2, found, true, true, false, false);
        const double controlRadius = list.GetDouble(u"FlatControlRadius");
        const bool checkDisplay = list.GetBool(u"FlatCheckDisplay");
        HevKrRefPtr<HevKrConfig> config = GetConfig();
        int steps = 0;
        int faces = 0;
        for (const HevKrRefPtr<HevKrTopObject>& object : found) {
            // Only bodies are kept. PrepareSurface casts the stored objects to HevKrTopBody
            // without a test and relies on this one.
            if (!HevKrIsA<HevKrTopBody>(object.Get())) {
                continue;
            }
            auto* body = static_cast<HevKrTopBody*>(object.Get());
            auto tessellation = HevKrMakeRef<HevKrTopTessellateBody>(body, config.Get());
            tessellation->SetMaxEdgeLength(controlRadius);
            // The tolerance follows the control radius but does not go below 0.0011. The default
            // radius 10 gives 10 / 500 = 0.02; a radius of 0.5 would give 0.001 and is raised to
            // 0.0011. The floor applies below a radius of 0.55.
            tessellation->SetTolerance(std::max(0.0011, controlRadius / 500.0));
            tessellation->Execute();
            // The two vectors grow together: the same index gives a body and its tessellation,
            // which PrepareSurface depends on.
            m_surfaces.push_back(object);
            m_tessellations.push_back(tessellation);
            PrepareSurface(list, m_surfaces.size() - 1);
            // The first step works on face 0 of the first body, so its chunk count is stored while
            // the operator is still set to that body. StepTask replaces the count whenever it
            // moves to another face.
            if (m_surfaces.size() == 1) {
                list.SetInt(u"TaskNumSteps", checkDisplay ? m_flatSpot->GetFaceStepCount(0) : 1);
            }
            steps += m_flatSpot->GetStepCount();
            faces += m_flatSpot->GetFaceCount();
        }
        // With the display check a step is one chunk of a face, otherwise a whole face. Two bodies
        // with 4 and 3 faces thus give 7 steps without the check, and the sum of their chunk
        // counts with it.
        list.SetInt(u"TaskTotalNumSteps", checkDisplay ? steps : faces);
        list.SetInt(u"TaskNumElements", faces);
        list.SetInt(u"TaskElementNumber", 0);
        // One before the first step, because StepTask advances before it works: the first call
        // turns -1 into 0 and handles face 0.
        list.SetInt(u"TaskStep", -1);
    }
    if (state != 0) {
        HevKrRefPtr<HevKrTopFlatPoints> holder;
        FlatStore(holder)->Clear();
    }
}

// Releases the task but leaves the points in the store and the state in the list alone. Without
// m_flatSpot, a step that still arrives is turned away by StepTask.
void RynHighlightsOperator::CancelTask(HevKrParList& list) {
    list.SetInt(u"FlatNumPoints", 0);
    ClearTmpGroup();
    m_surfaces.clear();
    m_tessellations.clear();
    m_flatSpot.Reset();
}

// Goes further than a cancel: the store is emptied as well, since its points come from an
// incomplete search, and the state becomes kFailed for the caller to see.
void RynHighlightsOperator::FailTask(HevKrParList& list) {
    list.SetInt(u"FlatNumPoints", 0);
    ClearTmpGroup();
    m_surfaces.clear();
    m_tessellations.clear();
    HevKrRefPtr<HevKrTopFlatPoints> holder;
    FlatStore(holder)->Clear();
    list.SetInt(u"TaskState", kFailed);
    m_flatSpot.Reset();
}

// Points the one search operator at the body with this index and passes the current search
// parameters along. Face and step counts asked from m_flatSpot afterwards refer to this body, so
// it has to run again before another body is used.
void RynHighlightsOperator::PrepareSurface(const HevKrParList& list, std::size_t index) {
    m_flatSpot->SetInputs(static_cast<HevKrTopBody*>(m_surfaces[index].Get()), m_tessellations[index].Get());
    m_flatSpot->SetRadii(list.GetDouble(u"FlatCurvatureRadius"), list.GetDouble(u"FlatControlRadius"));
    m_flatSpot->SetGridRatio(list.GetDouble(u"FlatGridRatio"));
    m_flatSpot->SetTopologyCheck(list.GetBool(u"FlatTopoCheck"));
    m_flatSpot->SetCheckDisplay(list.GetBool(u"FlatCheckDisplay"));
}

// Turns a face number counted over all bodies into a body and a position within it. With bodies of
// 4 and 3 faces, number 5 is not below 4, so 4 is subtracted and it becomes position 1 of the
// second body. On false the two outputs are not set. On success the operator is left prepared for
// the body found, which the callers use.
bool RynHighlightsOperator::LocateFace(const HevKrParList& list, int faceNumber, std::size_t& surface,
                                       int& position) {
    if (faceNumber < 0) {
        return false;
    }
    int first = 0;
    for (std::size_t i = 0; i < m_surfaces.size(); ++i) {
        PrepareSurface(list, i);
        const int count = m_flatSpot->GetFaceCount();
        if (faceNumber < first + count) {
            surface = i;
            position = faceNumber - first;
            return true;
        }
        first += count;
    }
    return false;
}

// Moves on by one step, does the work of that step and reports the number found in
// "FlatNumPoints". Position and progress are read from the list each time, so the caller must
// leave the "Task..." values alone between calls.
void RynHighlightsOperator::StepTask(HevKrParList& list, int state) {
    if (!m_flatSpot) {
        // No task runs (never started, cancelled or failed): nothing is
        // checked and the state tells the driver so.
        list.SetInt(u"FlatNumPoints", 0);
        list.SetInt(u"TaskState", kCancel);
        return;
    }
    const bool checkDisplay = list.GetBool(u"FlatCheckDisplay");
    int element = list.GetInt(u"TaskElementNumber");
    int step = list.GetInt(u"TaskStep");
    const int numSteps = list.GetInt(u"TaskNumSteps");
    std::size_t surface = 0;
    int position = 0;
    // True after the last chunk of a face. With 3 chunks the step runs -1, 0, 1, 2, and then 2 + 1
    // == 3 moves on to the next face at step 0. Without the display check the count is 1, so each
    // call after the first takes a new face.
    if (step + 1 == numSteps) {
        if (LocateFace(list, element + 1, surface, position)) {
            element += 1;
            step = 0;
            list.SetInt(u"TaskElementNumber", element);
            list.SetInt(u"TaskStep", step);
            // Relies on LocateFace having just prepared the operator for the body that holds the
            // new face; the position counts within that body.
            list.SetInt(u"TaskNumSteps", checkDisplay ? m_flatSpot->GetFaceStepCount(position) : 1);
        }
    } else {
        step += 1;
        list.SetInt(u"TaskStep", step);
    }
    // Temporary data of the previous step goes before the new check, so the display does not pile
    // up the chunks.
    ClearTmpGroup();
    int found = 0;
    // Located again even when the face has not changed, because the operator may still be set to
    // another body, as after StartTask, which ends on the last one.
    if (LocateFace(list, element, surface, position)) {
        found = checkDisplay ? m_flatSpot->CheckFaceChunk(position, step) : m_flatSpot->SearchFace(position);
    }
    list.SetInt(u"FlatNumPoints", found);
    // Comes after the check, so the points of this step are stored too. The parameters written
    // here are what a run that is not interactive reads back in Execute.
    if (state == kLastStep) {
        ClearTmpGroup();
        HevKrRefPtr<HevKrTopFlatPoints> holder;
        HevKrRefPtr<HevKrParValue> ints;
        HevKrRefPtr<HevKrParValue> doubles;
        list.FindValue(HevKrWString(u"FlatResultInts"), ints);
        list.FindValue(HevKrWString(u"FlatResultDoubles"), doubles);
        if (ints && doubles) {
            FlatStore(holder)->WriteToParameters(ints.Get(), doubles.Get());
        }
    }
}

// Missing surfaces do not stop a run, since Execute and StartTask test for the list and the input
// themselves.
bool RynHighlightsOperator::HasRequiredInputs() { return true; }

bool RynHighlightsOperator::CanExecute() { return true; }

// Announces the deletion of the feature through the dispatcher, leaving the removal of what is
// displayed to those who listen.
void RynHighlightsOperator::ReleaseFeatureDisplay() { HevKrFeatureDispatcher::PublishDelete(GetFeature()); }

void RynHighlightsOperator::OnDelete() { ReleaseFeatureDisplay(); }
