/*
 * Implements a fillet between two surfaces as a feature whose settings live in a parameter list
 * and whose geometry comes from a topology operator. The list is the shared state: the tool
 * editing writes parameters, radii and positions into it, and the set-up for a build reads them
 * back as a radius law. Supports, spine and hold curves are handed to the operator before the law
 * and the run, and with a hold curve on the second side alone the two sides are exchanged.
 * Afterwards trace curves and trimmed supports are stored in the document, and the display of the
 * inputs follows the trims done. Without an operator or a list, the methods mostly return without
 * effect.
 */
#include "features/surface/RynFilletOperator.h"

#include <cmath>

#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrException.h"
#include "framework/HevKrParValue.h"
#include "kernel/curves/KrxCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "model/document/HevKrDocumentEventWatcher.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrFeatureManager.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/base/HevKrProjectionTopOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"

namespace {

// The default of "ParamterCorrection": a constant of the process.
constexpr bool kParameterCorrectionDefault = true;

// A tool cannot be inserted into an interval this short or shorter.
constexpr double kInsertGap = 0.002;
// A moved tool keeps this distance to its neighbours.
constexpr double kMoveGap = 0.001;
// Radii closer than this count as equal for the type code.
constexpr double kRadiusTolerance = 0.001;

// The raw pointer rests on the reference in hold, so it must not be used after hold is reset or
// passed in again for another element. A null array, a failed lookup and an empty element all give
// null.
HevKrParList* ElementOf(HevKrParArray* array, int index, HevKrRefPtr<HevKrParList>& hold) {
    hold.Reset();
    if (array == nullptr || !array->GetElement(index, hold) || !hold) {
        return nullptr;
    }
    return hold.Get();
}

// A missing element reads as 0.0, which the caller cannot tell from a stored zero. Where the
// difference matters, the element pointer has to be tested first.
double ElementDouble(const HevKrParList* element, const char16_t* name) {
    return element != nullptr ? element->GetDouble(HevKrWString(name)) : 0.0;
}

HevKrRefPtr<HevKrParValue> ElementValue(const HevKrParList* element, const char16_t* name) {
    HevKrRefPtr<HevKrParValue> value;
    if (element != nullptr) {
        element->FindChildValue(HevKrWString(name), value);
    }
    return value;
}

// The tool position value holds point, direction and a scalar (seven
// numbers).
void WriteToolPosition(const HevKrParList* element, const Krx3DPoint& point, const Krx3DVector& direction) {
    // An element without a position value is left as it is; nothing is created here. The scalar in
    // seventh place is always written as 1.0.
    if (HevKrRefPtr<HevKrParValue> value = ElementValue(element, u"FilletToolPosition")) {
        const std::vector<double> numbers = {point[0],     point[1],     point[2], direction[0],
                                             direction[1], direction[2], 1.0};
        value->SetDoubles(numbers);
    }
}

// Three numbers are enough for the point, but the direction needs six. A value with four numbers
// gives the point and a default vector, and one with seven gives both and ignores the last. On
// false the outputs are untouched.
bool ReadToolPosition(const HevKrParList* element, Krx3DPoint& point, Krx3DVector& direction) {
    HevKrRefPtr<HevKrParValue> value = ElementValue(element, u"FilletToolPosition");
    if (!value) {
        return false;
    }
    const std::vector<double>& numbers = value->GetDoubles();
    if (numbers.size() < 3) {
        return false;
    }
    point = Krx3DPoint(numbers[0], numbers[1], numbers[2]);
    direction = numbers.size() >= 6 ? Krx3DVector(numbers[3], numbers[4], numbers[5]) : Krx3DVector();
    return true;
}

}  // namespace

// ---------------------------------------------------------------- construction

RynFilletOperator::RynFilletOperator(int mode) : m_mode(mode) {
    // Fillet results keep their fitted form: no automatic Bezier conversion.
    SetNoBezierResult(true);
    // Registers the template of the type; the copy is not kept.
    HevKrRefPtr<HevKrParList> unused;
    CreateParameterList(unused);
}

RynFilletOperator::~RynFilletOperator() = default;

// Mode 1 selects the edge fillet, and every other mode the plain type. CreateParameterList reduces
// the mode in the same way, so the type name and the command type in the list agree.
HevKrWString RynFilletOperator::GetFeatureType() const {
    return HevKrWString(m_mode == 1 ? u"HevKrXEdgeFillet" : u"HevKrXFillet");
}

// Builds the template of both fillet types, which differ here only in the default of
// FilletCmdType. The names are the keys by which the rest of the code looks the values up, so
// their spelling has to match at every reader.
void RynFilletOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list, int mode) {
    // Feature inputs: (display switch, integer attribute, status-3 mark,
    // flag byte).
    f.AddFeatureInput(list, u"Surface1", 1, true, false, false, true);
    f.AddFeatureInput(list, u"Surface2", 1, true, false, false, true);
    f.AddFeatureInput(list, u"Surface3", 1, true, false, true, true);
    f.AddFeatureInput(list, u"HoldCurve1", 1, false, false, false, true);
    f.AddFeatureInput(list, u"HoldCurve2", 1, false, false, false, true);
    f.AddFeatureInput(list, u"SpineCurve", 1, false, false, false, true);
    f.AddFeatureInput(list, u"BegBoundary", 1, false, false, false, true);
    f.AddFeatureInput(list, u"EndBoundary", 1, false, false, false, true);
    f.AddFeatureInput(list, u"Adapter", 1, false, false, false, true);
    f.AddFeatureInput(list, u"PointOnSupport", 1, false, false, true, true);
    f.AddFeatureInput(list, u"TraceCurve1", 2, false, false, true, false);
    f.AddFeatureInput(list, u"TraceCurve2", 2, false, false, true, false);
    f.AddFeatureInput(list, u"DesignCurve1", 2, false, false, true, true);
    f.AddFeatureInput(list, u"DesignCurve2", 2, false, false, true, true);
    f.AddFeatureInput(list, u"TrimmedSupport1", 2, false, false, true, false);
    f.AddFeatureInput(list, u"TrimmedSupport2", 2, false, false, true, false);

    // Values: (value, magnitude, value attribute flag, status-3 mark,
    // default is the reset value).
    auto dbl = [&](const char16_t* name, int role, double value, int magnitude, bool mark) {
        f.AddDoubleParameter(list, name, role, value, magnitude, true, mark, true);
    };
    auto integer = [&](const char16_t* name, int role, int value, bool mark) {
        f.AddIntParameter(list, name, role, value, 0, true, mark, true);
    };
    auto boolean = [&](const char16_t* name, int role, bool value, bool mark, bool free = true) {
        f.AddBoolParameter(list, name, role, value, 0, free, mark, true);
    };
    // Both radii start at 5.0, so a new fillet counts as constant in ComputeTypeCode until one of
    // them is changed or a tool with another radius is added.
    dbl(u"Radius", 1, 5.0, 4, false);
    dbl(u"Radius2", 1, 5.0, 0, false);
    dbl(u"ChordalRadius", 1, 5.0, 0, false);
    boolean(u"FormMode", 1, false, false);
    dbl(u"FormFactor", 1, 1.0, 3, false);
    integer(u"Continuity", 1, 2, false);
    integer(u"Continuity2", 1, 2, false);
    // The orientations do not go through the boolean helper, because it fixes the last argument at
    // true and they need false there: their default is not to be taken as the reset value.
    f.AddBoolParameter(list, u"OrientSurface1", 1, false, 0, true, false, false);
    f.AddBoolParameter(list, u"OrientSurface2", 1, false, 0, true, false, false);
    f.AddBoolParameter(list, u"OrientSurface3", 1, false, 0, true, true, false);
    boolean(u"ChordalMode", 1, false, false);
    boolean(u"CreateTraceCurves", 1, false, true);
    boolean(u"CreateFilletCurve1", 1, false, false);
    boolean(u"CreateFilletCurve2", 1, false, false);
    integer(u"ArcMode", 1, 1, false);
    integer(u"ArcOrientationMode", 1, 0, false);
    integer(u"OrthogonalMode", 1, 0, true);
    integer(u"OrthogonalMatchingMode", 1, 0, true);
    integer(u"BoundaryMode", 1, 2, false);
    integer(u"BoundaryMode2", 1, 2, false);
    boolean(u"TrimOption", 1, true, false);
    boolean(u"TrimOption2", 1, true, false);
    boolean(u"DisassembleResult", 1, false, true);
    boolean(u"GeometricTrim", 1, true, false);
    boolean(u"GeometricTrim2", 1, true, false);
    boolean(u"Extrapolation", 1, true, false);
    boolean(u"Extrapolation2", 1, true, false);
    boolean(u"BoundaryCheckMode", 1, true, false);
    boolean(u"BoundaryCheckMode2", 1, true, false);
    boolean(u"VariableFillet", 1, false, false);
    integer(u"FilletRadiusLawType", 1, 3, false);
    integer(u"DiscretizationLevel", 1, 2, false);
    integer(u"CurvatureFittingMode", 1, 0, true);
    integer(u"GlobalFitting", 1, 0, true);
    integer(u"ApproxOrderBackUp", 2, -1, true);
    dbl(u"SmoothingFacBackup", 2, 0.5, 0, true);
    integer(u"OrderDefMode", 1, 0, false);
    boolean(u"ChordalAdjustement", 1, false, false);
    dbl(u"MinimumCrossRadius", 1, 1.2, 0, false);
    dbl(u"SharpEdgeTolerance", 1, 0.00872664626, 0, true);
    dbl(u"NormalProblemTolerance", 1, 0.0872664626, 0, false);
    dbl(u"InitialAngleTolerance", 1, 0.001745329252, 0, false);
    dbl(u"AssembleToleranceFactor", 1, 2.0, 0, false);
    dbl(u"PositionTolerance", 1, 0.5, 0, false);
    dbl(u"StartLimitParameter", 1, 0.0, 0, false);
    dbl(u"EndLimitParameter", 1, 1.0, 0, false);
    boolean(u"FilletBoolValue", 1, false, false);
    integer(u"ChordalType", 1, 1, false);
    dbl(u"FilletDoubleValue2", 1, 1.0, 0, false);
    dbl(u"FilletDoubleValue", 1, 0.1, 4, false);
    boolean(u"RipCollinearity", 1, false, false);
    integer(u"RipCollMode", 1, 3, true);
    boolean(u"RipMode", 1, false, false);
    integer(u"DomainIndicator", 1, 0, false);
    boolean(u"InternalBoundaryConditions", 1, false, true);
    dbl(u"RadiusRatio", 1, 1.5, 0, false);
    f.AddStringParameter(list, u"RadiusText", 0, "Radius ", false, true);
    // The mode passed in becomes the default of the command type. This is how the dialog
    // preparation later tells an edge fillet, type 1, from a plain one.
    integer(u"FilletCmdType", 1, mode, true);
    boolean(u"EdgeFilletRunAll", 1, false, true, false);
    integer(u"GlobalResultOrientation", 2, 0, true);
    integer(u"ResultSegments", 2, 0, false);
    dbl(u"ResultDeviation", 2, 0.0, 4, false);
    dbl(u"ResultNormalDeviation", 2, 0.0, 5, false);
    dbl(u"ResultCurvatureDeviation", 2, 0.0, 6, true);
    dbl(u"ResultMinimumRadius", 2, 0.0, 4, false);
    dbl(u"ResultMaximumChord", 2, 0.0, 0, false);
    // The initial -1 matches none of the codes ReadTrimState accepts, so a fresh feature counts as
    // untrimmed on both sides although both trim options start switched on.
    integer(u"ResultTrimDone", 2, -1, false);
    // Start and end parameter frame the tools. The range from 0 to 1 is the one ProjectOntoSpine
    // delivers, so tool parameters and limits can be compared directly.
    dbl(u"StartParameter", 1, 0.0, 0, false);
    dbl(u"EndParameter", 1, 1.0, 0, false);
    f.AddFlangeToolArray(list, u"FilletToolParArray", 1);
    boolean(u"FirstPickPositionSet", 2, false, false);
    f.AddPointParameter(list, u"FilletFirstPickPosition", 2);
    f.AddPointParameter(list, u"FilletInvPosDir1", 0);
    f.AddPointParameter(list, u"FilletInvPosDir2", 0);
    f.AddAxisParameter(list, u"FilletInvPosDir3", 0, Krx3DPoint(0.0, 0.0, 0.0), Krx3DDirection(1.0, 0.0, 0.0),
                       true);
    boolean(u"ParamterCorrection", 1, kParameterCorrectionDefault, false);
    boolean(u"AutomaticFill", 1, false, false);
    boolean(u"InitialResult", 0, false, false);
    boolean(u"NewProfiler", 0, false, false);
    boolean(u"TimeMeasurement", 0, false, false);
    boolean(u"NewAlgorithm", 1, false, false);
    boolean(u"DisplayNormals", 0, false, false);
    boolean(u"DisplayConflicts", 0, false, false);
    integer(u"ResultFaces", 2, 0, false);
    dbl(u"ResultAngleDeviation", 2, 0.0, 0, false);
    dbl(u"ResultInternalNormalDeviation", 2, 0.0, 0, false);
    integer(u"ResultControlPoints", 2, 0, false);
    integer(u"NumberOfDomainsInResult", 2, 0, false);
    dbl(u"Base1NormalDeviation", 2, 0.0, 0, false);
    dbl(u"Base2NormalDeviation", 2, 0.0, 0, false);
    integer(u"NumberOfInflectionsG", 0, 0, false);
    integer(u"NumberOfInflectionsH", 0, 0, false);
    integer(u"NumberOfMinimumRadiusViolations", 0, 0, false);
    integer(u"Support1CreationMode", 1, 1, false);
    integer(u"Support2CreationMode", 1, 1, false);
    integer(u"Segmentation", 1, 0, true);
    boolean(u"Bezier", 1, false, true);
    f.AddOvercrowningParameters(list, 1);
    integer(u"CommandStatus", 0, -1, false);
    f.AddApproximation(list, 1, false);
}

// The mode is reduced to 0 or 1 and captured by value, so the callback does not depend on this
// object. The template is requested under the feature type name.
void RynFilletOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    const int mode = m_mode == 1 ? 1 : 0;
    HevKrParFactory::Instance().CreateFromFeatureTemplate(
        GetFeatureType(),
        [mode](HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list) {
            AddTemplateParameters(factory, list, mode);
        },
        out);
}

// ---------------------------------------------------------------- inputs

HevKrFeatureInput* RynFilletOperator::FindInput(const char16_t* name) const {
    // The local reference ends with the method, so the pointer returned is valid only as long as
    // the parameter list keeps the child. The type is tested before the static cast, and a child
    // of another type is reported as null, just like a missing one.
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> child;
    list->FindChild(HevKrWString(name), child);
    if (!child || !HevKrIsA<HevKrFeatureInput>(child.Get())) {
        return nullptr;
    }
    return static_cast<HevKrFeatureInput*>(child.Get());
}

HevKrParArray* RynFilletOperator::FindToolArray() const {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return nullptr;
    }
    // Works like FindInput, with the same dependence of the returned pointer on the list. Callers
    // take null as a feature without tools.
    HevKrRefPtr<HevKrParBase> child;
    list->FindChild(HevKrWString(u"FilletToolParArray"), child);
    if (!child || !HevKrIsA<HevKrParArray>(child.Get())) {
        return nullptr;
    }
    return static_cast<HevKrParArray*>(child.Get());
}

// Only the first info of an input is used here, even if it holds several. An absent input and one
// without infos both give an empty reference.
HevKrRefPtr<HevKrFeatureInfo> RynFilletOperator::FirstInfo(const char16_t* name) const {
    HevKrFeatureInput* input = FindInput(name);
    if (input == nullptr) {
        return HevKrRefPtr<HevKrFeatureInfo>();
    }
    const HevKrFeatureInput::InfoList infos = input->GetFeatureInfos(false, false);
    return infos.empty() ? HevKrRefPtr<HevKrFeatureInfo>() : infos.front();
}

// Fetches the first object of an input in a usable state. An invalid object gets one attempt at
// restoring, and if it is still invalid it is dropped. Callers therefore see an empty reference
// both for an input that was not selected and for one that cannot be restored, so a broken hold
// curve behaves like none.
HevKrRefPtr<HevKrTopObject> RynFilletOperator::InputObject(const char16_t* name) {
    HevKrFeatureInput* input = FindInput(name);
    if (input == nullptr || input->GetBRepAccessCount() == 0) {
        return HevKrRefPtr<HevKrTopObject>();
    }
    HevKrRefPtr<HevKrTopObject> object = input->GetTopObject(0);
    if (!object || !object->IsValid()) {
        input->RestoreBReps();
        object = input->GetTopObject(0);
    }
    if (object && !object->IsValid()) {
        object.Reset();
    }
    if (object) {
        // The object gets the configuration of this operator before it is handed on, so callers
        // need not set it themselves.
        object->SetConfig(GetConfig().Get());
    }
    return object;
}

// Only the two surfaces are mandatory. Hold curves, spine and boundaries may be missing.
bool RynFilletOperator::HasRequiredInputs() {
    return GetInputCountOf(u"Surface1") > 0 && GetInputCountOf(u"Surface2") > 0;
}

// Counts the accesses without fetching or validating geometry. An input can therefore count here
// and still yield an empty reference from InputObject.
int RynFilletOperator::GetInputCountOf(const char16_t* name) const {
    const HevKrFeatureInput* input = FindInput(name);
    return input != nullptr ? input->GetBRepAccessCount() : 0;
}

// The same rule as the local swapped flags of the build, but decided by counts and not by loaded
// objects. It needs no geometry, at the price that an invalid hold curve still counts as present.
bool RynFilletOperator::IsSideSwapped() const {
    return GetInputCountOf(u"HoldCurve2") > 0 && GetInputCountOf(u"HoldCurve1") == 0;
}

// ---------------------------------------------------------------- topology operator

bool RynFilletOperator::CreateTopOperator() {
    // An existing operator is kept, so what was set in it survives repeated calls. The return
    // value is false in both cases and does not tell whether an operator was made.
    if (!m_topOperator) {
        m_topOperator = CreateTopFilletOperator(GetConfig());
    }
    return false;
}

// The spine comes from the topology operator and not from the SpineCurve input, so after
// CreateImplicitSpine it can be one that nobody selected.
HevKrRefPtr<HevKrTopObject> RynFilletOperator::GetSpineObject() {
    HevKrRefPtr<HevKrTopObject> out;
    if (m_topOperator) {
        out = m_topOperator->spineInput;
    }
    return out;
}

// Without a topology operator both references stay as the caller passed them, so a caller can
// preset them with a fallback.
void RynFilletOperator::GetPreparedSupports(HevKrRefPtr<HevKrTopObject>& support1,
                                            HevKrRefPtr<HevKrTopObject>& support2) {
    if (m_topOperator) {
        m_topOperator->GetPreparedSupports(support1, support2);
    }
}

void RynFilletOperator::ReleasePreparedSupports() {
    if (m_topOperator) {
        m_topOperator->ReleaseSupportInputs();
    }
}

void RynFilletOperator::ShowSegments() {
    // The segments are marked by the topology operator's run; without one
    // there is nothing to show.
}

// Packs the kind of fillet into one number. A hold curve gives 4 whatever else is set. Otherwise
// chordal adds 2, and a spine or a changing radius adds 1. Radii 5 and 5 with a law of 5, 6, 5
// give 1, and 3 in chordal mode. A difference such as 5 to 5.0005 stays below the tolerance and
// counts as constant.
int RynFilletOperator::ComputeTypeCode(bool holdCurve, bool chordal, bool spine, double radius, double radius2,
                                       const std::vector<double>& lawRadii) {
    if (holdCurve) {
        return 4;
    }
    bool varies = std::fabs(radius2 - radius) > kRadiusTolerance;
    for (double r : lawRadii) {
        varies = varies || std::fabs(r - radius) > kRadiusTolerance;
    }
    return 2 * (chordal ? 1 : 0) + ((spine || varies) ? 1 : 0);
}

// Turns a point into a spine parameter between 0 and 1 by dividing the wire parameter by the
// wire's end parameter: 50 on a wire ending at 200 gives 0.25. On false the output keeps its
// value.
bool RynFilletOperator::ProjectOntoSpine(const Krx3DPoint& point, double& parameter) {
    if (!m_topOperator || !m_topOperator->spineWire) {
        return false;
    }
    KrxWire* wire = m_topOperator->spineWire.Get();
    const double length = wire->GetEndParameter();
    double w = 0.0;
    // The comparison is written in the negative so that a length that is not a number fails too.
    // It also keeps the division below away from a wire of practically no length. A negative
    // distance means that no foot point was found.
    if (!(length > 0.001) || wire->DistanceAndParameter(point, w) < 0.0) {
        return false;
    }
    parameter = std::min(1.0, std::max(0.0, w / length));
    return true;
}

// Evaluates the current law of the topology operator and drops the tangent, which callers here do
// not need. Tool insertion, moving and repositioning all get their points this way, so they depend
// on the law the operator holds.
bool RynFilletOperator::EvaluateAtParameter(double parameter, Krx3DPoint& point, Krx3DVector& direction,
                                            double& radius) {
    if (!m_topOperator) {
        return false;
    }
    Krx3DVector tangent;
    return m_topOperator->EvaluateRadiusLaw(parameter, point, direction, tangent, radius);
}

// ---------------------------------------------------------------- radius law and tools

void RynFilletOperator::GetRadiusLaw(std::vector<double>& parameters, std::vector<double>& radii) {
    parameters.clear();
    radii.clear();
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    // The law begins with the start parameter and Radius, takes the tools in array order and ends
    // with the end parameter and Radius2. With radii 5 and 6 and a tool of length 8 at 0.4, the
    // result is 0, 0.4, 1 and 5, 8, 6. Nothing is sorted here; the order rests on InsertTool and
    // MoveTool keeping each tool between its neighbours. Without a list both vectors stay empty.
    parameters.push_back(list->GetDouble(HevKrWString(u"StartParameter")));
    radii.push_back(list->GetDouble(HevKrWString(u"Radius")));
    HevKrParArray* array = FindToolArray();
    const int count = array != nullptr ? array->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        HevKrRefPtr<HevKrParList> hold;
        HevKrParList* element = ElementOf(array, i, hold);
        if (element == nullptr) {
            // A missing element is skipped before either vector grows, so the two vectors keep the
            // same length and matching indices.
            continue;
        }
        double t = ElementDouble(element, u"FlangeToolChordalParameter");
        HevKrRefPtr<HevKrParValue> position = ElementValue(element, u"FilletToolPosition");
        Krx3DPoint point;
        Krx3DVector direction;
        double projected = 0.0;
        // A bound position that can be projected wins over the stored parameter. Without a spine
        // wire the projection fails, and the stored parameter is used as it is.
        if (position && !position->IsUnbound() && ReadToolPosition(element, point, direction) &&
            ProjectOntoSpine(point, projected)) {
            t = projected;
            // The new parameter goes back into the element, so reading the law changes the list.
            // InsertTool and MoveTool then compare against the same value. No modification is
            // published here.
            element->SetDouble(HevKrWString(u"FlangeToolChordalParameter"), t);
        }
        parameters.push_back(t);
        radii.push_back(ElementDouble(element, u"FlangeToolLength"));
    }
    parameters.push_back(list->GetDouble(HevKrWString(u"EndParameter")));
    radii.push_back(list->GetDouble(HevKrWString(u"Radius2")));
}

// Inserts a tool before the given index, where an index equal to the count appends. The return
// value is the number of tools afterwards, so an unchanged number tells that nothing was inserted.
int RynFilletOperator::InsertTool(int index) {
    HevKrParArray* array = FindToolArray();
    HevKrParList* list = GetParameterList();
    if (array == nullptr || list == nullptr) {
        return 0;
    }
    const int count = array->GetCount();
    if (index < 0 || index > count) {
        return count;
    }
    HevKrRefPtr<HevKrParList> hold;
    // The new tool goes into the middle between its neighbours, and the start or end parameter
    // stands in where there is no neighbour. With tools at 0.3 and 0.7, index 1 gives 0.5, and
    // index 2 gives 0.85 if the end is 1. One hold can serve both lookups because each number is
    // read before the next lookup resets it.
    const double lower = index == 0 ? list->GetDouble(HevKrWString(u"StartParameter"))
                                    : ElementDouble(ElementOf(array, index - 1, hold), u"FlangeToolChordalParameter");
    const double upper = index >= count ? list->GetDouble(HevKrWString(u"EndParameter"))
                                        : ElementDouble(ElementOf(array, index, hold), u"FlangeToolChordalParameter");
    // The negated comparison refuses short intervals and also bounds that are not numbers. An
    // interval wide enough to pass leaves more than 0.001 on either side of the middle.
    if (!(upper - lower > kInsertGap)) {
        return count;
    }
    // The point on the law is needed next, so an implicit spine is created if the operator has no
    // spine wire yet.
    if (m_topOperator && !m_topOperator->spineWire) {
        m_topOperator->CreateImplicitSpine(true);
    }
    const double middle = 0.5 * (lower + upper);
    Krx3DPoint point;
    Krx3DVector direction;
    double radius = 0.0;
    // The evaluation comes before the array is changed, so a failure leaves no half-filled element
    // behind. It also supplies the radius the law already has at this place, which becomes the
    // radius of the new tool.
    if (!EvaluateAtParameter(middle, point, direction, radius)) {
        return count;
    }
    array->AddElement(index, -1, false);
    array->MakeCurrentElement(index);
    // The element is looked up again after the insertion, because only now does the index refer to
    // the new tool.
    HevKrParList* element = ElementOf(array, index, hold);
    if (element != nullptr) {
        element->SetDouble(HevKrWString(u"FlangeToolChordalParameter"), middle);
        element->SetDouble(HevKrWString(u"FlangeToolLength"), radius);
        WriteToolPosition(element, point, direction);
    }
    list->PublishModify();
    return array->GetCount();
}

// Takes over a position that was changed from outside as a new tool parameter, if the place is
// allowed. The return value tells whether the parameter was taken. In both cases the position is
// set back onto the fillet where it can be evaluated, and the modification is published.
bool RynFilletOperator::MoveTool(int index) {
    HevKrParArray* array = FindToolArray();
    HevKrParList* list = GetParameterList();
    if (array == nullptr || list == nullptr || index < 0 || index >= array->GetCount()) {
        return false;
    }
    array->MakeCurrentElement(index);
    HevKrRefPtr<HevKrParList> hold;
    // The neighbours get a reference of their own. Looking them up through hold would release the
    // reference on which the element pointer rests, and that pointer is still used below.
    HevKrRefPtr<HevKrParList> neighbour;
    HevKrParList* element = ElementOf(array, index, hold);
    if (element == nullptr) {
        return false;
    }
    Krx3DPoint point;
    Krx3DVector direction;
    double projected = 0.0;
    // The position has to be read before it is projected, and the short circuit keeps that order.
    // If there is no readable position, the direction stays a default vector and the parameter is
    // left alone.
    const bool onSpine = ReadToolPosition(element, point, direction) && ProjectOntoSpine(point, projected);
    const double lower = index == 0 ? list->GetDouble(HevKrWString(u"StartParameter"))
                                    : ElementDouble(ElementOf(array, index - 1, neighbour),
                                                    u"FlangeToolChordalParameter");
    const double upper = index + 1 >= array->GetCount()
                             ? list->GetDouble(HevKrWString(u"EndParameter"))
                             : ElementDouble(ElementOf(array, index + 1, neighbour), u"FlangeToolChordalParameter");
    bool taken = false;
    // Both limits are exclusive. Between neighbours at 0.3 and 0.7 a projected 0.5 is taken, while
    // 0.7005 is refused because it would touch or pass the next tool and disturb the order of the
    // law.
    if (onSpine && projected > lower + kMoveGap && projected < upper - kMoveGap) {
        element->SetDouble(HevKrWString(u"FlangeToolChordalParameter"), projected);
        taken = true;
    }
    // Reads the parameter now in force, either the one just taken or the old one. A tool dragged
    // too far thus returns to its former place.
    const double at = ElementDouble(element, u"FlangeToolChordalParameter");
    Krx3DPoint onFillet;
    Krx3DVector unused;
    double radius = 0.0;
    if (EvaluateAtParameter(at, onFillet, unused, radius)) {
        // Only the point is renewed. The direction written back is the one read from the tool, not
        // the one evaluated on the law.
        WriteToolPosition(element, onFillet, direction);
    }
    list->PublishModify();
    return taken;
}

// Index -1 removes all tools. Any other index outside the array changes nothing and returns the
// present count. An empty array is left without publishing a modification.
int RynFilletOperator::RemoveTool(int index) {
    HevKrParArray* array = FindToolArray();
    HevKrParList* list = GetParameterList();
    if (array == nullptr || list == nullptr) {
        return 0;
    }
    const int count = array->GetCount();
    if (count == 0) {
        return 0;
    }
    if (index == -1) {
        array->RemoveElements(true, false);
    } else if (index >= 0 && index < count) {
        array->RemoveElementAt(index, true, false);
    } else {
        return count;
    }
    list->PublishModify();
    return array->GetCount();
}

// Puts the tools back onto the fillet from their stored parameters, the opposite direction to
// GetRadiusLaw, which derives parameters from positions. Tools that cannot be evaluated keep their
// old position. The result is true on every path, including the one without tools or list.
bool RynFilletOperator::RepositionTools(bool publish) {
    HevKrParArray* array = FindToolArray();
    HevKrParList* list = GetParameterList();
    if (array == nullptr || list == nullptr) {
        return true;
    }
    for (int i = 0; i < array->GetCount(); ++i) {
        HevKrRefPtr<HevKrParList> hold;
        HevKrParList* element = ElementOf(array, i, hold);
        Krx3DPoint point;
        Krx3DVector direction;
        double radius = 0.0;
        if (element != nullptr &&
            EvaluateAtParameter(ElementDouble(element, u"FlangeToolChordalParameter"), point, direction, radius)) {
            WriteToolPosition(element, point, direction);
        }
    }
    // With publish off, a caller can make further changes first and announce them together.
    if (publish) {
        list->PublishModify();
    }
    return true;
}

// ---------------------------------------------------------------- set-up

void RynFilletOperator::SetOvercrowningFromList() {
    // This form serves the operator's own topology operator and does nothing while none exists.
    // The overload below accepts another one.
    if (m_topOperator) {
        SetOvercrowningFromList(*m_topOperator);
    }
}

// Reads type and lengths from the list. When overcrowning is switched off, both lengths are still
// handed over as zero, which overwrites those of an earlier call.
void RynFilletOperator::SetOvercrowningFromList(HevKrTopFilletOperator& top) {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    const int type = list->GetInt(HevKrWString(u"OvercrowningType"));
    double length1 = 0.0;
    double length2 = 0.0;
    if (list->GetBool(HevKrWString(u"OvercrowningChecked"))) {
        length1 = list->GetDouble(HevKrWString(u"OvercrowningLength"));
        // If the lengths are marked as equal, the second one is ignored and the first is used for
        // both sides, even if the list still holds another number.
        length2 = list->GetBool(HevKrWString(u"OvercrowningLengthEqual"))
                      ? length1
                      : list->GetDouble(HevKrWString(u"OvercrowningLength2"));
        // Lengths of type 1 are stored in hundredths: 25 is handed over as 0.25. The division
        // follows the choice of the second length, so a copied length is divided once like its
        // source.
        if (type == 1) {
            length1 /= 100.0;
            length2 /= 100.0;
        }
    }
    top.SetOvercrowning(length1, length2, type);
}

// Clears reported values of an earlier computation so that they cannot be read as belonging to the
// next one. ResultTrimDone is not among them; Execute sets it separately.
void RynFilletOperator::ResetResultValues() {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    for (const char16_t* name : {u"ResultDeviation", u"ResultAngleDeviation", u"ResultNormalDeviation",
                                 u"ResultMaximumChord", u"Base1NormalDeviation", u"Base2NormalDeviation"}) {
        list->SetDouble(HevKrWString(name), 0.0);
    }
    list->SetDouble(HevKrWString(u"ResultMinimumRadius"), 1.2);
    for (const char16_t* name : {u"ResultSegments", u"NumberOfDomainsInResult", u"ResultFaces",
                                 u"NumberOfInflectionsG", u"NumberOfInflectionsH",
                                 u"NumberOfMinimumRadiusViolations", u"ResultControlPoints"}) {
        list->SetInt(HevKrWString(name), 0);
    }
}

// Hands over the settings that ComputeFillet and Execute have in common. The flag must be the one
// the caller used for the supports, because the continuities belong to the sides: continuities 1
// and 2 arrive as 2 and 1 when the sides are exchanged.
void RynFilletOperator::HandOverCommonSettings(bool swapped) {
    const HevKrParList* list = GetParameterList();
    HevKrTopFilletOperator* top = m_topOperator.Get();
    if (list == nullptr || top == nullptr) {
        return;
    }
    auto getInt = [&](const char16_t* name) { return list->GetInt(HevKrWString(name)); };
    auto getBool = [&](const char16_t* name) { return list->GetBool(HevKrWString(name)); };
    auto getDouble = [&](const char16_t* name) { return list->GetDouble(HevKrWString(name)); };
    top->SetDisplayOptions(getBool(u"DisplayNormals") ? 1 : 0, getBool(u"DisplayConflicts") ? 1 : 0);
    top->SetChordalType(getInt(u"ChordalType"));
    top->SetDomainOptions(getInt(u"DomainIndicator"), getBool(u"InternalBoundaryConditions") ? 1 : 0);
    const int c1 = getInt(u"Continuity");
    const int c2 = getInt(u"Continuity2");
    if (swapped) {
        top->SetContinuity(c2, c1, getInt(u"ArcMode"));
    } else {
        top->SetContinuity(c1, c2, getInt(u"ArcMode"));
    }
    (void)getDouble;
}

// Carries the current parameters into the topology operator step by step and runs it at the end.
// The result stays in the operator; this method does not store it in the feature. It returns early
// without an operator or a list, before the display is cleared.
void RynFilletOperator::ComputeFillet(int mode) {
    if (!m_topOperator) {
        return;
    }
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    // The temporary display objects of an earlier computation go first, so that marks drawn by
    // this run are not mixed with old ones.
    if (HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance()) {
        display->Clear(true, false);
    }
    auto getInt = [&](const char16_t* name) { return list->GetInt(HevKrWString(name)); };
    auto getBool = [&](const char16_t* name) { return list->GetBool(HevKrWString(name)); };
    auto getDouble = [&](const char16_t* name) { return list->GetDouble(HevKrWString(name)); };
    HevKrTopFilletOperator* top = m_topOperator.Get();
    HevKrRefPtr<HevKrTopObject> surface1 = InputObject(u"Surface1");
    HevKrRefPtr<HevKrTopObject> surface2 = InputObject(u"Surface2");
    HevKrRefPtr<HevKrTopObject> hold1 = InputObject(u"HoldCurve1");
    HevKrRefPtr<HevKrTopObject> hold2 = InputObject(u"HoldCurve2");
    HevKrRefPtr<HevKrTopObject> spine = InputObject(u"SpineCurve");
    const int mode1 = getInt(u"Support1CreationMode");
    const int mode2 = getInt(u"Support2CreationMode");
    // Only a hold curve on the second side alone exchanges the sides. With two hold curves, or
    // with none, the order of the inputs stays.
    const bool swapped = hold2 && !hold1;

    auto journal = HevKrMakeRef<HevKrJournal>();
    top->SetJournal(journal);
    if (swapped) {
        top->SetSupportSurfaces(mode2, surface2, hold2, mode1, surface1, hold1, true, nullptr);
    } else {
        top->SetSupportSurfaces(mode1, surface1, hold1, mode2, surface2, hold2, true, nullptr);
    }
    // The spine may be empty. It is handed over in that case too, so that a spine from an earlier
    // run does not remain in the operator.
    top->SetInput(spine);
    if (swapped) {
        top->SetSupports(hold2, hold1);
    } else {
        top->SetSupports(hold1, hold2);
    }
    HandOverCommonSettings(swapped);

    std::vector<double> parameters;
    std::vector<double> radii;
    GetRadiusLaw(parameters, radii);
    const double radius = getDouble(u"Radius");
    const double radius2 = getDouble(u"Radius2");
    // Either hold curve leads to the hold curve code, whichever side it is on. Otherwise chordal
    // mode, the spine and the radii decide.
    const int kind = ComputeTypeCode(hold1 || hold2, getBool(u"ChordalMode"), static_cast<bool>(spine), radius,
                                     radius2, radii);
    // A set orientation flag means -1, a cleared one 1. The two numbers are exchanged together
    // with the supports, or each would turn the wrong surface.
    const int o1 = getBool(u"OrientSurface1") ? -1 : 1;
    const int o2 = getBool(u"OrientSurface2") ? -1 : 1;
    if (swapped) {
        top->SetOrientationsAndKind(o2, o1, kind, getInt(u"ArcOrientationMode"), getInt(u"OrthogonalMode"),
                                    getInt(u"OrthogonalMatchingMode"));
    } else {
        top->SetOrientationsAndKind(o1, o2, kind, getInt(u"ArcOrientationMode"), getInt(u"OrthogonalMode"),
                                    getInt(u"OrthogonalMatchingMode"));
    }
    // The radii keep their order even when the sides are exchanged, since GetRadiusLaw ties Radius
    // to the start parameter and Radius2 to the end parameter.
    top->SetRadii(radius, radius2, getDouble(u"RadiusRatio"), getInt(u"FilletRadiusLawType"));
    top->SetRadiusLaw(parameters, radii);
    const bool e1 = getBool(u"Extrapolation");
    const bool e2 = getBool(u"Extrapolation2");
    const int b1 = getInt(u"BoundaryMode");
    const int b2 = getInt(u"BoundaryMode2");
    const bool g1 = getBool(u"GeometricTrim");
    const bool g2 = getBool(u"GeometricTrim2");
    if (swapped) {
        top->SetBoundaryConditions(e2, b2, !g2, e1, b1, !g1, getDouble(u"FilletDoubleValue2"));
    } else {
        top->SetBoundaryConditions(e1, b1, !g1, e2, b2, !g2, getDouble(u"FilletDoubleValue2"));
    }
    int segmentation = 0;
    bool createBezier = false;
    bool direct = false;
    GetSegmentationSettings(segmentation, createBezier, direct);
    top->SetParameters(getInt(u"ApproxOrder"), getInt(u"OrderDefMode"), getDouble(u"ApproxTolerance"),
                       getDouble(u"SmoothingFactor"), getInt(u"Parametrisierung"), getDouble(u"SegmentTolerance"),
                       getDouble(u"NewNormalTolerance"), getDouble(u"InitialAngleTolerance"),
                       getBool(u"ParamterCorrection") ? 1 : 0, getDouble(u"FilletDoubleValue"),
                       getInt(u"RipCollMode"), getInt(u"DiscretizationLevel"), segmentation, createBezier ? 1 : 0,
                       direct, getInt(u"CurvatureFittingMode"), getInt(u"GlobalFitting"));
    top->SetTolerances(getDouble(u"AssembleToleranceFactor"), getDouble(u"PositionTolerance"), 0.01, 0.1);
    int trimStatus = 0;
    (void)mode;
    top->Run(trimStatus);
}

void RynFilletOperator::ResetTopCaches() {
    if (m_topOperator) {
        // Support data, the parameter curves of the hold curves and both results go together. If
        // one of them stayed, a later preview could combine a new selection with geometry of the
        // old one.
        m_topOperator->ClearSupportData();
        m_topOperator->holdCurve1PCurves.clear();
        m_topOperator->holdCurve2PCurves.clear();
        m_topOperator->filletResult.Reset();
        m_topOperator->assembledResult.Reset();
    }
}

// Warns about tangent breaks in the spine and about radii its curvature does not allow. It reads
// the spine check of the topology operator, so the spine has to be set there first. It only posts
// messages and does not stop the caller.
void RynFilletOperator::CheckSpine(const std::vector<double>& radii) {
    if (!m_topOperator) {
        return;
    }
    int tangentErrors = 0;
    double curvature = 0.0;
    Krx3DPoint at;
    m_topOperator->GetSpineCheck(tangentErrors, curvature, at);
    if (tangentErrors > 0) {
        PostErrorMessage("SpineHasTangentErrors", "ZorFilletDlgWnd", 2);
    }
    // The reciprocal of the curvature is the smallest bending radius. A curvature of 0.1 gives 10,
    // so a fillet radius of 12 is reported and one of exactly 10 is not. For a practically
    // straight spine the fixed large value avoids dividing by zero.
    const double smallest = curvature > 1e-8 ? 1.0 / curvature : 1e8;
    for (double r : radii) {
        if (r > smallest) {
            at.ShowTmpNumber(curvature, 1, 0, 4, nullptr, 5.0);
            PostErrorMessage("SpineCurvatureViolation", "ZorFilletDlgWnd", 2);
            // One violation is enough. Without the break, the same place would be marked and
            // reported again for each further radius that is too large.
            break;
        }
    }
}

// Derives four placements from the current result of the topology operator. The flag is set on
// success but not cleared on failure, so the caller has to initialise it. On false the placements
// keep their contents.
bool RynFilletOperator::ComputeDefaultToolPositions(bool& flag, RynFilletToolData placements[4]) {
    HevKrRefPtr<HevKrTopObject> copy;
    if (m_topOperator) {
        m_topOperator->GetResult(copy);
    }
    auto* body = dynamic_cast<HevKrTopBody*>(copy.Get());
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> surfaces;
    if (body != nullptr) {
        body->GetSurfaces(surfaces);
    }
    // No result, a result that is no body and a body without surfaces all arrive here with an
    // empty vector.
    if (surfaces.empty() || !surfaces.front()) {
        return false;
    }
    // The fillet runs along u: its start and end sections are the first
    // surface's u = u0 and the last surface's u = u1 boundary; the two
    // further places are the middle of the first and of the last surface.
    auto place = [](KrxNurbsDiPar& surface, double fu, double fv, RynFilletToolData& out) {
        double u0 = 0.0, u1 = 0.0, v0 = 0.0, v1 = 0.0;
        surface.GetDomain(u0, u1, v0, v1);
        // The two factors are fractions of the surface's own domain, which need not run from 0 to
        // 1. With u from 2 to 6, the factor 0.5 gives 4.
        const double at[2] = {u0 + fu * (u1 - u0), v0 + fv * (v1 - v0)};
        Krx3DPoint point;
        surface.EvaluatePointTo(at, point);
        out.point = point;
        Krx3DVector normal;
        surface.EvaluateNormal(at, normal);
        out.direction = normal;
        out.flag = 1;
    };
    place(*surfaces.front(), 0.0, 0.5, placements[0]);
    // On a result with a single surface, first and last are the same one. Start and end still
    // differ, but the two middle placements then coincide.
    place(*surfaces.back(), 1.0, 0.5, placements[1]);
    place(*surfaces.front(), 0.5, 0.5, placements[2]);
    place(*surfaces.back(), 0.5, 0.5, placements[3]);
    flag = true;
    return true;
}

// Prepares the topology operator and returns a preview with one placement per support. The
// placements are appended to the vector, so earlier entries remain. The operator gets supports and
// spine before the spine check and the orientations, because both draw on them.
void RynFilletOperator::CreateDefaults(HevKrRefPtr<HevKrTopObject>& result, const HevKrRefPtr<HevKrTopObject>& support1,
                                       const HevKrRefPtr<HevKrTopObject>& support2,
                                       const HevKrRefPtr<HevKrTopObject>& holdCurve1,
                                       const HevKrRefPtr<HevKrTopObject>& holdCurve2, HevKrRefPtr<HevKrTopObject> spine,
                                       bool skipSpineChecks, bool variable, bool /*inputsChanged*/, int& orientation1,
                                       int& orientation2, double /*radius1*/, double /*radius2*/, bool& toolsFlag,
                                       std::vector<RynFilletToolData>& tools, bool& singleSpan, bool clearDisplay,
                                       const Krx3DPoint* /*pick1*/, const Krx3DPoint* /*pick2*/) {
    // The form of the base: the supports' representative placements and the
    // current result; the revision adds the pick points, the preview tools
    // and the implicit spine.
    result.Reset();
    toolsFlag = false;
    singleSpan = false;
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    (void)variable;
    try {
        if (clearDisplay) {
            if (HevKrTmpDataContainer* display = HevKrTmpDataContainer::GetInstance()) {
                display->Clear(true, false);
                display->NotifyModified();
            }
        }
        HevKrTopFilletOperator* top = m_topOperator.Get();
        if (top != nullptr) {
            top->SetJournal(HevKrRefPtr<HevKrJournal>());
            top->SetSupportSurfaces(list->GetInt(HevKrWString(u"Support1CreationMode")), support1, holdCurve1,
                                    list->GetInt(HevKrWString(u"Support2CreationMode")), support2, holdCurve2,
                                    false, nullptr);
            top->SetInput(spine);
            top->SetSupports(holdCurve1, holdCurve2);
        }
        std::vector<double> parameters;
        std::vector<double> radii;
        // The radii are needed only for the spine check, but the call can also refresh the stored
        // tool parameters from their positions. It therefore has an effect even when the check is
        // skipped.
        GetRadiusLaw(parameters, radii);
        if (!skipSpineChecks && clearDisplay && spine) {
            CheckSpine(radii);
        }
        // Open orientations are brought to 0 and computed before the supports are appended below,
        // since the sign decides whether a placement's direction is turned.
        if (orientation1 != -1 && orientation1 != 1) {
            orientation1 = 0;
        }
        if (orientation2 != -1 && orientation2 != 1) {
            orientation2 = 0;
        }
        if (top != nullptr) {
            if (orientation1 == 0 || orientation2 == 0) {
                top->ComputeOrientations(orientation1, orientation2);
            }
            top->GetResult(result);
        }
        auto appendSupport = [&](const HevKrRefPtr<HevKrTopObject>& support, int code) {
            // A missing support or an object that is no body simply adds no entry. The vector can
            // therefore grow by one or none, and a position in it does not prove which support it
            // came from.
            auto* body = dynamic_cast<HevKrTopBody*>(support.Get());
            if (body == nullptr) {
                return;
            }
            RynFilletToolData datum;
            body->GetMidPoint(datum.point, datum.direction);
            if (code == -1) {
                datum.direction = -datum.direction;
            }
            tools.push_back(datum);
        };
        appendSupport(support1, orientation1);
        appendSupport(support2, orientation2);
    } catch (const HevKrException&) {
        // A geometry failure leaves the outputs as far as they came.
    }
}

// Returns 0 when the feature has a usable result and 3 when it has none. It hands inputs and
// common settings to the topology operator and resets reported values, but does not call Run
// itself.
int RynFilletOperator::Execute(int mode) {
    HevKrRefPtr<HevKrTopObject> surface1 = InputObject(u"Surface1");
    HevKrRefPtr<HevKrTopObject> surface2 = InputObject(u"Surface2");
    // With a surface, the journal or the operator missing, nothing is set up. A result that
    // already exists is kept and reported as success.
    if (!surface1 || !surface2 || !GetJournal() || !m_topOperator) {
        return GetResult() ? 0 : 3;
    }
    try {
        m_topOperator->SetJournal(GetJournal());
        HevKrRefPtr<HevKrTopObject> hold1 = InputObject(u"HoldCurve1");
        HevKrRefPtr<HevKrTopObject> hold2 = InputObject(u"HoldCurve2");
        const bool swapped = hold2 && !hold1;
        const HevKrParList* list = GetParameterList();
        const int mode1 = list->GetInt(HevKrWString(u"Support1CreationMode"));
        const int mode2 = list->GetInt(HevKrWString(u"Support2CreationMode"));
        if (swapped) {
            m_topOperator->SetSupportSurfaces(mode2, surface2, hold2, mode1, surface1, hold1, true, nullptr);
            m_topOperator->SetSupports(hold2, hold1);
        } else {
            m_topOperator->SetSupportSurfaces(mode1, surface1, hold1, mode2, surface2, hold2, true, nullptr);
            m_topOperator->SetSupports(hold1, hold2);
        }
        m_topOperator->SetInput(InputObject(u"SpineCurve"));
        HandOverCommonSettings(swapped);
        SetOvercrowningFromList();
        // The reported values are cleared when there is a result they could describe, or when
        // NewAlgorithm is set. Otherwise they stay as they are.
        if (GetResult() || list->GetBool(HevKrWString(u"NewAlgorithm"))) {
            ResetResultValues();
        }
        // Modes up to 2 mark the result as untrimmed. ReadTrimState then reports neither side as
        // trimmed, whatever the trim options say.
        if (mode <= 2) {
            GetParameterList()->SetInt(HevKrWString(u"ResultTrimDone"), 0);
        }
    } catch (const HevKrException&) {
        // After a failure the old result is removed, so that it is not taken for the outcome of
        // the present inputs.
        SetResult(HevKrRefPtr<HevKrTopObject>());
        return 3;
    }
    return GetResult() && GetResult()->IsValid() ? 0 : 3;
}

// ---------------------------------------------------------------- result objects and trims

void RynFilletOperator::GetInputSurfaceInfos(HevKrRefPtr<HevKrFeatureInfo>& surface1,
                                             HevKrRefPtr<HevKrFeatureInfo>& surface2) {
    // Each output is written only if its input has an info, so a value preset by the caller
    // survives a missing surface.
    if (HevKrRefPtr<HevKrFeatureInfo> info = FirstInfo(u"Surface1")) {
        surface1 = info;
    }
    if (HevKrRefPtr<HevKrFeatureInfo> info = FirstInfo(u"Surface2")) {
        surface2 = info;
    }
}

// A surface is free when it has an info for which the feature manager finds no feature. An empty
// input is not free: both flags start at false, and without an info the manager is not asked.
void RynFilletOperator::AreInputsFree(bool& free1, bool& free2) {
    free1 = false;
    free2 = false;
    HevKrFeatureManager& manager = HevKrFeatureManager::Instance();
    HevKrRefPtr<HevKrFeatureInfo> info1 = FirstInfo(u"Surface1");
    HevKrRefPtr<HevKrFeatureInfo> info2 = FirstInfo(u"Surface2");
    free1 = info1 && manager.FindFeature(info1.Get()) == nullptr;
    free2 = info2 && manager.FindFeature(info2.Get()) == nullptr;
}

// Projects an object onto one of the input surfaces. If the support, the list or the projection
// operator is missing, or if the run fails, the object comes back unprojected. Callers thus get
// geometry whenever they passed some, but cannot tell from it whether it was projected.
HevKrRefPtr<HevKrTopObject> RynFilletOperator::ProjectOntoInput(const HevKrRefPtr<HevKrTopObject>& object,
                                                             const char16_t* input) {
    HevKrRefPtr<HevKrTopObject> support = InputObject(input);
    const HevKrParList* list = GetParameterList();
    if (!object || !support || list == nullptr) {
        return object;
    }
    HevKrRefPtr<HevKrProjectionTopOperator> projection;
    CreateProjectionTopOperator(projection, GetConfig().Get());
    if (!projection) {
        return object;
    }
    // The projection gets a journal of its own, so its entries stay apart from those of the
    // fillet.
    auto journal = HevKrMakeRef<HevKrJournal>();
    projection->SetInput(object.Get(), support.Get(), journal.Get());
    projection->SetProjectionMode(true, true, Krx3DDirection(), true, 0, 6, true);
    const double approximation = list->GetDouble(HevKrWString(u"ApproxTolerance"));
    const double normal = list->GetDouble(HevKrWString(u"NewNormalTolerance"));
    projection->SetTolerances(approximation, approximation, list->GetDouble(HevKrWString(u"SegmentTolerance")), normal,
                              normal, 0.0001, true, true, false);
    projection->SetDisplayTangentDeviation(false, false);
    HevKrRefPtr<HevKrTopObject> projected;
    if (!projection->Run(projected) || !projected) {
        return object;
    }
    return projected;
}

// Saves the contact curve of one side as a result in the document and returns its info. Each
// successful call starts from an empty info and stores anew, so this is not a mere query. Sides
// other than 1 and 2 give an empty reference.
HevKrRefPtr<HevKrFeatureInfo> RynFilletOperator::GetSupportFeatureInfo(int side) {
    HevKrRefPtr<HevKrFeatureInfo> out;
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    if (!m_topOperator || !document || (side != 1 && side != 2)) {
        return out;
    }
    HevKrRefPtr<HevKrTopObject> curves[2];
    m_topOperator->GetSupports(curves[0], curves[1], true);
    if (!curves[side - 1]) {
        return out;
    }
    HevKrRefPtr<HevKrTopObject> projected = ProjectOntoInput(curves[side - 1], side == 1 ? u"Surface1" : u"Surface2");
    HevKrModificationList changes;
    // A failed save could leave something in the output, so it is emptied. Callers need to test
    // only the reference.
    if (!document->SaveResultNoTransaction(projected.Get(), out, changes, 0)) {
        out.Reset();
    }
    return out;
}

// Brings the trace curves in the document into line with CreateTraceCurves. When it is off,
// existing curves are deleted and the inputs emptied. When it is on, each side is replaced or
// created on its own, so a missing curve on one side does not hold up the other.
void RynFilletOperator::UpdateTraceCurves() {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    const char16_t* names[2] = {u"TraceCurve1", u"TraceCurve2"};
    const char16_t* surfaces[2] = {u"Surface1", u"Surface2"};
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    if (!list->GetBool(HevKrWString(u"CreateTraceCurves"))) {
        for (const char16_t* name : names) {
            HevKrFeatureInput* input = FindInput(name);
            if (input == nullptr) {
                continue;
            }
            // The info has to be fetched while the input still holds it. Once the input is emptied
            // below, there would be no way left to find the result that is to be deleted.
            if (HevKrRefPtr<HevKrFeatureInfo> info = FirstInfo(name)) {
                if (document) {
                    document->DeleteResult(info.Get(), false, false);
                }
            }
            input->SetFeatureInfos({});
        }
        return;
    }
    if (!m_topOperator || !document) {
        return;
    }
    HevKrRefPtr<HevKrTopObject> curves[2];
    m_topOperator->GetSupports(curves[0], curves[1], true);
    for (int side = 0; side < 2; ++side) {
        HevKrFeatureInput* input = FindInput(names[side]);
        if (!curves[side] || input == nullptr) {
            continue;
        }
        HevKrRefPtr<HevKrTopObject> projected = ProjectOntoInput(curves[side], surfaces[side]);
        HevKrRefPtr<HevKrFeatureInfo> existing = FirstInfo(names[side]);
        // A curve that still exists keeps its info and receives new geometry, so whatever refers
        // to that info stays connected. Only a missing or deleted curve is created anew.
        if (existing && !existing->IsDeleted()) {
            document->ReplaceResultGeometry(existing.Get(), projected.Get());
            continue;
        }
        HevKrRefPtr<HevKrFeatureInfo> created;
        HevKrModificationList changes;
        // The input takes the info only after a successful save that delivered one. A failure
        // leaves the input as it was.
        if (document->SaveResultNoTransaction(projected.Get(), created, changes, 0) && created) {
            input->SetFeatureInfos({created});
        }
    }
}

void RynFilletOperator::UpdateTrimmedSupports(int flag) {
    HevKrParList* list = GetParameterList();
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    if (list == nullptr || !document) {
        return;
    }
    const char16_t* names[2] = {u"TrimmedSupport1", u"TrimmedSupport2"};
    HevKrModificationList changes;
    // Separate trimmed supports are kept only when the result is to be disassembled and the
    // original references are not modified themselves. In all other cases, including a missing
    // topology operator, the branch below removes them.
    const bool stay = m_topOperator && list->GetBool(HevKrWString(u"DisassembleResult")) &&
                      !list->GetBool(HevKrWString(u"ModifyReferences"));
    if (stay) {
        HevKrRefPtr<HevKrTopObject> trimmed[2];
        m_topOperator->GetTrimmedSupports(trimmed[0], trimmed[1]);
        for (int side = 0; side < 2; ++side) {
            HevKrFeatureInput* input = FindInput(names[side]);
            if (input == nullptr) {
                continue;
            }
            // The present info goes into the save and may come back changed. Starting from it, and
            // not from an empty one, gives the save the chance to reuse the existing object.
            HevKrRefPtr<HevKrFeatureInfo> cell = FirstInfo(names[side]);
            bool saved = false;
            if (trimmed[side]) {
                saved = document->SaveResultNoTransaction(trimmed[side].Get(), cell, changes, flag) && cell;
            }
            if (saved) {
                input->SetFeatureInfos({cell});
            } else {
                // A side without trimmed geometry, or one that could not be saved, is detached, so
                // the input does not point to a support from an earlier run.
                input->SetFeatureInfos({});
            }
        }
    } else {
        for (const char16_t* name : names) {
            HevKrFeatureInput* input = FindInput(name);
            if (input == nullptr) {
                continue;
            }
            if (HevKrRefPtr<HevKrFeatureInfo> info = FirstInfo(name)) {
                HevKrRefPtr<HevKrFeatureInfo> cell = info;
                // Saving null geometry under the existing info withdraws the stored support. A
                // copy is passed because the call may change the reference.
                document->SaveResultNoTransaction(nullptr, cell, changes, flag);
            }
            input->SetFeatureInfos({});
        }
    }
    // The changes of both sides are collected and announced once, after both inputs are up to
    // date, so that listeners do not see one side new and the other old.
    if (!changes.empty()) {
        HevKrDocumentEventWatcher::Instance().PublishChangeObjects(changes, flag);
    }
}

// Finds where a limit meets one of the two contact curves and lays a plane through that point. The
// limit may be a wire or a face. The plane is perpendicular to the support there and contains the
// limit's tangent. It is written only on success; if an object is missing or is no body, or if
// there is no contact within 0.001, the result is false.
bool RynFilletOperator::ComputeCutPlane(const HevKrRefPtr<HevKrTopObject>& limit, bool flag,
                                        const HevKrRefPtr<HevKrTopObject>& wire1,
                                        const HevKrRefPtr<HevKrTopObject>& wire2,
                                        const HevKrRefPtr<HevKrTopObject>& body1,
                                        const HevKrRefPtr<HevKrTopObject>& body2, KrxMatPlane& plane) {
    auto* limitBody = dynamic_cast<HevKrTopBody*>(limit.Get());
    auto* contactBody1 = dynamic_cast<HevKrTopBody*>(wire1.Get());
    auto* contactBody2 = dynamic_cast<HevKrTopBody*>(wire2.Get());
    auto* support1 = dynamic_cast<HevKrTopBody*>(body1.Get());
    auto* support2 = dynamic_cast<HevKrTopBody*>(body2.Get());
    if (limitBody == nullptr || contactBody1 == nullptr || contactBody2 == nullptr || support1 == nullptr ||
        support2 == nullptr) {
        return false;
    }
    HevKrRefPtr<KrxWire> contact[2];
    contactBody1->GetOrientedEdgeWire(contact[0]);
    contactBody2->GetOrientedEdgeWire(contact[1]);
    if (!contact[0] || !contact[1]) {
        return false;
    }
    constexpr double kContact = 0.001;
    constexpr double kAngle = 0.00872664626;
    HevKrRefPtr<KrxWire> limitWire;
    KrxWireContacts contacts;
    int side = 0;
    const int kind = limitBody->GetDimensionKind();
    if (kind == 1) {
        limitBody->GetOrientedEdgeWire(limitWire);
        if (!limitWire) {
            return false;
        }
        // The first side in contact is taken and ends the loop, even if the second would be
        // closer. The separate variable keeps contacts of a side that failed the test out of the
        // result.
        for (int s = 0; s < 2 && side == 0; ++s) {
            KrxWireContacts found;
            const double d = WireWireDistance(contact[s].Get(), limitWire.Get(), found, kContact, false, 0.0, 0.0,
                                              kAngle);
            if (d >= 0.0 && d < kContact) {
                side = s + 1;
                contacts = found;
            }
        }
    } else if (kind == 2) {
        std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
        limitBody->GetOuterLoopEdges(edges);
        // For a face the outer edge nearest to a support is searched, measured from the middle of
        // each edge. The start value lies above any real distance. The nearer support also decides
        // the side: distances of 0.2 and 0.05 select the second one. Equal distances go to side 1,
        // since the second comparison is strict.
        double best = 1e59;
        HevKrRefPtr<KrxCurve> bestCurve;
        int bestSide = 0;
        for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
            if (!edge) {
                continue;
            }
            HevKrRefPtr<KrxCurve> curve;
            edge->GetKernelCurve(curve, true, false, 0, 0.001);
            if (!curve) {
                continue;
            }
            Krx3DPoint middle;
            edge->GetMidPointAndTangent(middle);
            const double d1 = support1->ClosestPoint(middle, nullptr, nullptr, 0.0);
            const double d2 = support2->ClosestPoint(middle, nullptr, nullptr, 0.0);
            if (d1 >= 0.0 && d1 < best) {
                best = d1;
                bestCurve = curve;
                bestSide = 1;
            }
            if (d2 >= 0.0 && d2 < best) {
                best = d2;
                bestCurve = curve;
                bestSide = 2;
            }
        }
        if (!bestCurve) {
            return false;
        }
        limitWire = HevKrMakeRef<KrxWire>(bestCurve);
        KrxWireContacts found;
        // Being nearest is not enough. The chosen edge must also touch the contact curve of its
        // side, under the same tolerance as a wire limit.
        const double d = WireWireDistance(contact[bestSide - 1].Get(), limitWire.Get(), found, kContact, false, 0.0,
                                          0.0, kAngle);
        if (d >= 0.0 && d < kContact) {
            side = bestSide;
            contacts = found;
        }
    }
    // A limit that is neither wire nor face reaches this point with side 0 and fails here, as does
    // one without a contact.
    if (side == 0 || contacts.curves1.empty()) {
        return false;
    }
    KrxWire* own = contact[side - 1].Get();
    const int i1 = contacts.curves1.front();
    const int i2 = contacts.curves2.front();
    // The contacts refer to curves by index, so both indices are checked against the wires before
    // they are used for access.
    if (i1 < 0 || i1 >= static_cast<int>(own->GetCurves().size()) || i2 < 0 ||
        i2 >= static_cast<int>(limitWire->GetCurves().size())) {
        return false;
    }
    double p[3] = {0.0, 0.0, 0.0};
    double d[3] = {0.0, 0.0, 0.0};
    // The array d receives the direction of the contact curve and t below that of the limit, both
    // at the contact. The first serves only to fix the sign of the plane normal, the second spans
    // the plane.
    own->GetCurves()[i1]->Evaluate(contacts.parameters1.front(), p, d);
    double q[3] = {0.0, 0.0, 0.0};
    double t[3] = {0.0, 0.0, 0.0};
    limitWire->GetCurves()[i2]->Evaluate(contacts.parameters2.front(), q, t);
    const Krx3DPoint at(q);
    Krx3DPoint foot;
    Krx3DVector n;
    (side == 1 ? support1 : support2)->ClosestPoint(at, &foot, &n, 0.0);
    Krx3DVector normal = Krx3DVector(t).Cross(n);
    // Limit tangent and support normal are parallel here, or one of them is zero. They span no
    // plane, and normalising would divide by zero.
    if (normal.Length() <= 0.0) {
        return false;
    }
    normal.Normalize();
    // The normal is first turned against the contact curve, and a cleared flag turns it back. A
    // limit tangent (0,1,0) and a support normal (0,0,1) give (1,0,0). With the contact curve
    // along (1,0,0) this becomes (-1,0,0), and with the flag cleared (1,0,0) again.
    if (normal.Dot(Krx3DVector(d)) > 0.0) {
        normal = -normal;
    }
    if (!flag) {
        normal = -normal;
    }
    plane = KrxMatPlane(at, normal);
    return true;
}

namespace {
// Tells for each side whether its trim was both requested and carried out. The request alone is
// not enough, because the inputs are displayed according to what really happened.
struct TrimState {
    bool side1 = false;
    bool side2 = false;
};

// ResultTrimDone codes the trimmed sides as 1, 2 or 3 for both. Code 3 with TrimOption2 switched
// off reports side 1 only. Other codes, such as the initial -1, report neither, as does a missing
// list.
TrimState ReadTrimState(const HevKrParList* list) {
    TrimState state;
    if (list == nullptr) {
        return state;
    }
    const int done = list->GetInt(HevKrWString(u"ResultTrimDone"));
    state.side1 = list->GetBool(HevKrWString(u"TrimOption")) && (done == 1 || done == 3);
    state.side2 = list->GetBool(HevKrWString(u"TrimOption2")) && (done == 2 || done == 3);
    return state;
}
}  // namespace

// Answers whether one of the three surfaces has a visibility change outstanding, without applying
// it. The wanted states follow the rules of ApplyTrim, so a change to one method has to be made in
// the other as well. The search ends at the first surface that needs a change.
bool RynFilletOperator::PrepareTrim() {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return false;
    }
    const TrimState state = ReadTrimState(list);
    // When the references themselves are modified, the wanted state is off for all three surfaces,
    // regardless of the trims.
    const bool plain = !list->GetBool(HevKrWString(u"ModifyReferences"));
    HevKrFeatureInput* s1 = FindInput(u"Surface1");
    HevKrFeatureInput* s2 = FindInput(u"Surface2");
    HevKrFeatureInput* s3 = FindInput(u"Surface3");
    if (s1 != nullptr && HasPendingVisibilityChange(s1, state.side1 && plain)) {
        return true;
    }
    if (s2 != nullptr && HasPendingVisibilityChange(s2, state.side2 && plain)) {
        return true;
    }
    // The third surface counts as trimmed only when both sides are.
    return s3 != nullptr && HasPendingVisibilityChange(s3, state.side1 && state.side2 && plain);
}

// Switches the display of the three surfaces according to the trims done. It sets the state even
// where nothing has changed, so repeated calls lead to the same display.
void RynFilletOperator::ApplyTrim(int option) {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    const TrimState state = ReadTrimState(list);
    // ModifyReferences matters only with a nonzero option. With option 0 and both sides trimmed,
    // all three surfaces are switched on even if the references are modified; with option 1 they
    // are switched off.
    const bool modify = option != 0 && list->GetBool(HevKrWString(u"ModifyReferences"));
    struct Switch {
        const char16_t* name;
        bool on;
    } switches[3] = {{u"Surface1", state.side1 && !modify},
                     {u"Surface2", state.side2 && !modify},
                     {u"Surface3", state.side1 && state.side2 && !modify}};
    for (const Switch& entry : switches) {
        if (HevKrFeatureInput* input = FindInput(entry.name)) {
            // The wanted state has to be set before it is applied, because ApplyInputVisibility
            // receives only the input and no state of its own. Inputs missing from the list are
            // passed over.
            input->SetHighlighted(entry.on);
            ApplyInputVisibility(input);
        }
    }
}

void RynFilletOperator::ComputeDomain(int /*index*/) {
    // The domain selection belongs to the revision, which configures the
    // topology operator as its build does.
}
