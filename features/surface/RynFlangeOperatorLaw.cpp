// The flange's tool law and the tool services of the flange dialog: the
// stations from start, end and tools, the law type handed over, and the
// insertion, moves and deletions of tools and the drags of the range ends.
#include <algorithm>
#include <cmath>

#include "features/surface/RynFlangeOperator.h"
#include "framework/HevKrErrorMessage.h"
#include "framework/HevKrParValue.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/parameters/HevKrParArray.h"

namespace {

// The caller's hold keeps the element referenced, so the returned pointer must not be used after
// hold is reset or goes out of scope. A null array, a failed lookup and an empty element all give
// nullptr.
HevKrParList* ToolAt(HevKrParArray* array, int index, HevKrRefPtr<HevKrParList>& hold) {
    hold.Reset();
    if (array == nullptr || !array->GetElement(index, hold) || !hold) {
        return nullptr;
    }
    return hold.Get();
}

// A tool that cannot be fetched reads as parameter 0.0, which callers cannot tell from a tool
// stored at 0.
double ToolParameter(HevKrParArray* array, int index) {
    HevKrRefPtr<HevKrParList> hold;
    const HevKrParList* tool = ToolAt(array, index, hold);
    return tool != nullptr ? tool->GetDouble(HevKrWString(u"FlangeToolChordalParameter")) : 0.0;
}

// The origin of a frame entry when the frame is tied to a model object.
bool BoundOrigin(const HevKrParList* list, const char16_t* name, Krx3DPoint& origin) {
    HevKrParValueAccess access(list, HevKrWString(name));
    // A missing or unbound frame leaves origin as passed in, so callers may use it only after a
    // true answer.
    if (!access.IsValid() || access.GetValue()->IsUnbound()) {
        return false;
    }
    access.GetOrigin(origin);
    return true;
}

int ToolCount(const HevKrParArray* array) { return array != nullptr ? array->GetCount() : 0; }

}  // namespace

void RynFlangeOperator::HandOverInputs() {
    // The dialog may call before any build: the topology operator gets the
    // current inputs, so that projections and evaluations use this curve.
    HevKrRefPtr<HevKrTopObject> curve = InputObject(u"FlangeCurve");
    // Without an operator or a curve nothing is changed, and the operator keeps the inputs it had.
    if (m_flange && curve) {
        m_flange->SetInputs(curve, GetSupportObject(InputObject(u"SupportSurface")), InputObject(u"TargetSurface"),
                            GetJournal());
    }
}

// The parameter is preloaded with the fallback, so it survives a lookup that writes nothing, and a
// result that is infinite or NaN is replaced by it as well. Callers therefore get a finite number
// as long as their fallback is finite.
double RynFlangeOperator::ProjectOnCurve(const Krx3DPoint& point, double fallback) {
    double parameter = fallback;
    if (m_flange) {
        m_flange->GetParameterOfPoint(point, 0, parameter);
    }
    return std::isfinite(parameter) ? parameter : fallback;
}

// Gathers start, usable tools and end in one pass over the array. On success the vectors have
// equal size, at least two entries, and stations that increase by about kStationGap or more. It
// reads the list without changing it, and it projects bound positions through the topology
// operator, whose inputs must therefore be current.
bool RynFlangeOperator::BuildToolLaw(std::vector<double>& stations, std::vector<double>& lengths,
                                     std::vector<double>& angles) {
    stations.clear();
    lengths.clear();
    angles.clear();
    const HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return false;
    }
    double s = list->GetDouble(HevKrWString(u"StartParameter"));
    double e = list->GetDouble(HevKrWString(u"EndParameter"));
    Krx3DPoint origin;
    // A bound position tool overrides the stored range end for this law only; "StartParameter" and
    // "EndParameter" keep their values. If the projection finds nothing, the stored value stays.
    if (BoundOrigin(list, u"FlangePos1Tool", origin)) {
        s = ProjectOnCurve(origin, s);
    }
    if (BoundOrigin(list, u"FlangePos2Tool", origin)) {
        e = ProjectOnCurve(origin, e);
    }
    // A range that is no number fails this test as well.
    if (!(e - kStationGap > s)) {
        PostErrorMessage("ToolSortingViolated", kMessageTable, 3);
        return false;
    }
    stations.push_back(s);
    lengths.push_back(list->GetDouble(HevKrWString(u"Length1")));
    angles.push_back(list->GetDouble(HevKrWString(u"Angle1")));
    // This holds the last accepted station, not the last tool looked at, so a skipped tool does
    // not affect the spacing test of the next one.
    double last = s;
    HevKrParArray* array = FindToolArray();
    const int n = ToolCount(array);
    for (int i = 0; i < n; ++i) {
        HevKrRefPtr<HevKrParList> hold;
        const HevKrParList* tool = ToolAt(array, i, hold);
        if (tool == nullptr) {
            continue;
        }
        double b = tool->GetDouble(HevKrWString(u"FlangeToolChordalParameter"));
        if (BoundOrigin(tool, u"FlangeToolPosition", origin)) {
            // A bound position wins over the stored parameter as long as it
            // lies between the previous station and the next tool.
            const double g = ProjectOnCurve(origin, -1.0);
            // The next tool is represented by its stored parameter, even if it is bound itself;
            // behind the last tool the range end takes over.
            const double f = i + 1 < n ? ToolParameter(array, i + 1) : e;
            // When the position is refused, b keeps the stored parameter and the tool can still
            // enter the law with it. The fallback of -1 fails this test for any range starting at
            // -1 or above.
            if (g > last && f > g) {
                b = g;
            }
        }
        // Tools too close to the previous station or to the end are skipped without a message, as
        // are tools out of order. With a range of 0 to 1 and tools at 0.3, 0.3005 and 0.9995, the
        // second misses 0.301 and the third exceeds 0.999, leaving stations 0, 0.3 and 1. The
        // negated first comparison also rejects a NaN parameter.
        if (!(b >= last + kStationGap) || b > e - kStationGap) {
            continue;
        }
        stations.push_back(b);
        lengths.push_back(tool->GetDouble(HevKrWString(u"FlangeToolLength")));
        angles.push_back(tool->GetDouble(HevKrWString(u"FlangeToolAngle")));
        last = b;
    }
    // The end needs no spacing test: accepted tools stay kStationGap below it, and the range check
    // at the top covers a law without tools.
    stations.push_back(e);
    lengths.push_back(list->GetDouble(HevKrWString(u"Length2")));
    angles.push_back(list->GetDouble(HevKrWString(u"Angle2")));
    return true;
}

// The choice depends on how many tools the array holds, including those BuildToolLaw would skip.
// Both outputs are set on every path; without a parameter list the type is 4.
void RynFlangeOperator::GetLawType(int& lawType, bool& lawFlag) {
    const HevKrParList* list = GetParameterList();
    const int t = list != nullptr ? list->GetInt(HevKrWString(u"LawType")) : 4;
    const int n = ToolCount(FindToolArray());
    lawFlag = false;
    // Types 1 and 2 both become 3 and differ in the flag. Type 0 survives only without tools, and
    // type 3 only with exactly one; otherwise both turn into 4. A stored 3 with two tools, for
    // example, is handed over as 4. Other values pass unchanged.
    switch (t) {
        case 1:
            lawType = 3;
            lawFlag = true;
            break;
        case 2:
            lawType = 3;
            break;
        case 0:
            lawType = n == 0 ? 0 : 4;
            break;
        case 3:
            lawType = n == 1 ? 3 : 4;
            break;
        default:
            lawType = t;
            break;
    }
}

void RynFlangeOperator::OvercrowningLengths(bool checked, bool equal, int type, double h1, double h2, double& out1,
                                            double& out2) {
    // The second length is replaced before the percent conversion, so both end up with the same
    // unit. With type 1, equal lengths, h1 = 5 and h2 = 8, the outputs are 0.05 and 0.05.
    if (equal) {
        h2 = h1;
    }
    // Switched off, both outputs are explicitly zero, so lengths still stored in the list have no
    // effect.
    if (!checked) {
        out1 = 0.0;
        out2 = 0.0;
        return;
    }
    if (type == 1) {
        // Percent of the chord.
        h1 /= 100.0;
        h2 /= 100.0;
    }
    out1 = h1;
    out2 = h2;
}

// Hands over a part of what Execute sets: approximation, segmentation, edge extension, both sides
// and the law are not included. Callers that evaluate the law must call HandOverLaw as well.
void RynFlangeOperator::ConfigureTopOperator() {
    const HevKrParList* list = GetParameterList();
    if (list == nullptr || !m_flange) {
        return;
    }
    auto getInt = [&](const char16_t* name) { return list->GetInt(HevKrWString(name)); };
    auto getBool = [&](const char16_t* name) { return list->GetBool(HevKrWString(name)); };
    auto getDouble = [&](const char16_t* name) { return list->GetDouble(HevKrWString(name)); };
    // This also puts the current curve in place for the projections BuildToolLaw makes when
    // HandOverLaw follows.
    HandOverInputs();
    int lawType = 4;
    bool lawFlag = false;
    GetLawType(lawType, lawFlag);
    const int v = getInt(u"FlangeIntValue");
    int continuity = getInt(u"Continuity");
    bool odd = false;
    // The same decoding as in Execute, so that the dialog's evaluations match the build: 3 gives
    // continuity 2 with the odd flag set, 4 gives continuity 3 without it.
    if (v >= 1 && v <= 5) {
        continuity = std::min(v / 2 + 1, 3);
        odd = v % 2 == 1;
    }
    // The frame is taken as it stands in the list; a point or line target is not applied here.
    HevKrParValueAccess frame(list, HevKrWString(u"Direction"));
    const KrxMatPlane plane = frame.GetPlane();
    Krx3DVector direction;
    Krx3DPoint origin;
    plane.GetNormal(direction);
    plane.GetOrigin(origin);
    // The argument list mirrors the call in Execute. An option added to one of them has to be
    // added to the other, or the tool frames shown will differ from the flange built.
    m_flange->SetFlangeParameters(getDouble(u"AssembleToleranceFactor"), getDouble(u"PositionTolerance"), lawType,
                                  lawFlag, direction, origin, getBool(u"FlangeNormalType"),
                                  getInt(u"LevelOfDiscretization"), getInt(u"FlangeNormalMode"),
                                  getBool(u"UsePointOnSupport") ? 1 : 0, getInt(u"AdaptConnection"),
                                  getBool(u"SpecialRotation") ? 1 : 0, odd ? 1 : 0, getBool(u"FlangeBoolValue") ? 1 : 0,
                                  continuity, getBool(u"SchachtMass"), getDouble(u"FlangeDoubleValue"),
                                  getBool(u"FlangeBoolValue2"));
    m_flange->UpdateOneSidedFlag();
    double h1 = 0.0;
    double h2 = 0.0;
    OvercrowningLengths(getBool(u"OvercrowningChecked"), getBool(u"OvercrowningLengthEqual"),
                        getInt(u"OvercrowningType"), getDouble(u"OvercrowningLength"),
                        getDouble(u"OvercrowningLength2"), h1, h2);
    const int adaptAngle = getBool(u"AdaptAngleToOverCrown") ? 1 : getInt(u"OvercrowningAdaptAngle");
    m_flange->SetOvercrowning(h1, h2, adaptAngle, getInt(u"OvercrowningType"));
}

void RynFlangeOperator::RemoveToolsOutsideRange() {
    const HevKrParList* list = GetParameterList();
    HevKrParArray* array = FindToolArray();
    if (list == nullptr || array == nullptr) {
        return;
    }
    const double s = list->GetDouble(HevKrWString(u"StartParameter"));
    const double e = list->GetDouble(HevKrWString(u"EndParameter"));
    // The loop runs from the back because a removal shifts the elements behind it; going forward
    // would skip the tool after each deleted one.
    for (int i = array->GetCount() - 1; i >= 0; --i) {
        const double c = ToolParameter(array, i);
        // Tools just inside the range go too, with the margin BuildToolLaw uses. For a range of
        // 0.2 to 0.8, a tool at 0.2005 is deleted while one at 0.5 stays. The stored parameter
        // decides, even for a tool with a bound position.
        if (c > e - kStationGap || c < s + kStationGap) {
            array->RemoveElementAt(i, true, false);
        }
    }
}

int RynFlangeOperator::RemoveTools(int index) {
    HevKrParList* list = GetParameterList();
    HevKrParArray* array = FindToolArray();
    if (list == nullptr || array == nullptr) {
        return 0;
    }
    // Only -1 clears the array. Other indexes outside it delete nothing, yet the list is still
    // published and the unchanged count returned.
    if (index == -1) {
        array->RemoveElements(true, false);
    } else if (index >= 0 && index < array->GetCount()) {
        array->RemoveElementAt(index, true, false);
    }
    list->PublishModify();
    return array->GetCount();
}

// Evaluates the operator's present inputs and law at the parameter and writes the frame into the
// element. It hands nothing over itself, so callers must have set up the operator beforehand.
void RynFlangeOperator::WriteToolFrame(HevKrParList* element, double parameter, bool prepare, bool writeLaw) {
    if (element == nullptr || !m_flange) {
        return;
    }
    Krx3DPoint point;
    Krx3DVector d1;
    Krx3DVector d2;
    double length = 5.0;
    double angle = 0.0;
    m_flange->EvaluateAtPosition(parameter, point, d1, d2, length, angle, prepare);
    // The y axis is perpendicular to both evaluated directions. If they are parallel or zero the
    // product has no length, and it is left unscaled to avoid dividing by zero.
    Krx3DVector y = d2.Cross(d1);
    if (y.Length() > 0.0) {
        y.Normalize();
    }
    HevKrParValueAccess access(element, HevKrWString(u"FlangeToolPosition"));
    if (access.IsValid()) {
        access.SetPlane(KrxMatPlane(point, d1, y));
    }
    // A new tool takes length and angle from the law. Callers that only reposition a tool pass
    // false, since writing here would overwrite the values the user gave it.
    if (writeLaw) {
        element->SetDouble(HevKrWString(u"FlangeToolLength"), length);
        element->SetDouble(HevKrWString(u"FlangeToolAngle"), angle);
    }
}

int RynFlangeOperator::InsertTool(int index) {
    HevKrParList* list = GetParameterList();
    HevKrParArray* array = FindToolArray();
    if (list == nullptr || array == nullptr) {
        return 0;
    }
    const int n = array->GetCount();
    // The count itself is a valid index and means appending behind the last tool.
    if (index < 0 || index > n) {
        return n;
    }
    // The neighbours are the tools on either side of the insertion point, with the range ends
    // standing in at the borders. An empty array thus gets its first tool in the middle of the
    // range.
    const double f = index == 0 ? list->GetDouble(HevKrWString(u"StartParameter")) : ToolParameter(array, index - 1);
    const double g = index >= n ? list->GetDouble(HevKrWString(u"EndParameter")) : ToolParameter(array, index);
    // The required gap is twice kStationGap, so the midpoint keeps the station distance on both
    // sides. Between 0.4 and 0.6 the tool goes to 0.5; in a gap of 0.0015 it would sit 0.00075
    // from each neighbour and BuildToolLaw would skip it, so none is added.
    if (g - f > kInsertGap) {
        const double m = 0.5 * (f + g);
        // The law as it stands before the new tool is the one evaluated
        // where the tool goes.
        ConfigureTopOperator();
        HandOverLaw();
        array->AddElement(index, -1, false);
        array->MakeCurrentElement(index);
        HevKrRefPtr<HevKrParList> hold;
        HevKrParList* tool = ToolAt(array, index, hold);
        if (tool != nullptr) {
            // The parameter is stored along with the frame, because BuildToolLaw falls back on it
            // when the position is unbound or refused.
            tool->SetDouble(HevKrWString(u"FlangeToolChordalParameter"), m);
            WriteToolFrame(tool, m, true, true);
        }
    }
    list->PublishModify();
    return array->GetCount();
}

// Projects the tool's frame origin onto the curve and accepts the parameter only between its
// neighbours, so dragging cannot change the order of the tools.
bool RynFlangeOperator::UpdateToolParameter(int index) {
    HevKrParList* list = GetParameterList();
    HevKrParArray* array = FindToolArray();
    if (list == nullptr || array == nullptr || index < 0 || index >= array->GetCount()) {
        return false;
    }
    HevKrRefPtr<HevKrParList> hold;
    HevKrParList* tool = ToolAt(array, index, hold);
    if (tool == nullptr) {
        return false;
    }
    // The projection below uses the operator's curve, so the inputs are renewed first.
    HandOverInputs();
    HevKrParValueAccess access(tool, HevKrWString(u"FlangeToolPosition"));
    Krx3DPoint origin;
    access.GetOrigin(origin);
    double f = ProjectOnCurve(origin, 0.0);
    const double d = index == 0 ? list->GetDouble(HevKrWString(u"StartParameter")) : ToolParameter(array, index - 1);
    const double e = index + 1 >= array->GetCount() ? list->GetDouble(HevKrWString(u"EndParameter"))
                                                    : ToolParameter(array, index + 1);
    bool taken = false;
    // With neighbours at 0.2 and 0.6, a drag to 0.45 is stored and one to 0.7 is refused. Both
    // comparisons are strict and keep kStationGap clear on each side.
    if (d + kStationGap < f && f < e - kStationGap) {
        tool->SetDouble(HevKrWString(u"FlangeToolChordalParameter"), f);
        taken = true;
    } else {
        f = tool->GetDouble(HevKrWString(u"FlangeToolChordalParameter"));
    }
    // The frame is rewritten in both cases: an accepted tool is put on the curve at its new
    // parameter, a refused one goes back to its stored place. Length and angle stay untouched.
    WriteToolFrame(tool, f, false, false);
    list->PublishModify();
    return taken;
}

void RynFlangeOperator::UpdateToolPositions(std::vector<KrxToolData>* tools) {
    HevKrParList* list = GetParameterList();
    if (list == nullptr || !m_flange) {
        return;
    }
    HevKrParValueAccess frame(list, HevKrWString(u"Direction"));
    const KrxMatPlane plane = frame.GetPlane();
    Krx3DVector normal;
    Krx3DPoint origin;
    plane.GetNormal(normal);
    plane.GetOrigin(origin);
    // The settings and the inputs go first, since building the law in the next call projects
    // through the operator.
    ConfigureTopOperator();
    const std::vector<double> stations = HandOverLaw();
    m_flange->SetDirection(normal, origin, list->GetBool(HevKrWString(u"FlangeNormalType")));
    if (tools != nullptr) {
        // The start frame is appended before the end frame, behind whatever the vector already
        // holds; callers can rely on that order.
        for (const char16_t* name : {u"StartParameter", u"EndParameter"}) {
            Krx3DPoint point;
            Krx3DVector d1;
            Krx3DVector d2;
            double length = 5.0;
            double angle = 0.0;
            m_flange->EvaluateAtPosition(list->GetDouble(HevKrWString(name)), point, d1, d2, length, angle, false);
            tools->emplace_back(point, Krx3DDirection(d1), Krx3DDirection(d2), 1.0);
        }
    }
    HevKrParArray* array = FindToolArray();
    for (int i = 0; i < ToolCount(array); ++i) {
        HevKrRefPtr<HevKrParList> hold;
        HevKrParList* tool = ToolAt(array, i, hold);
        if (tool == nullptr) {
            continue;
        }
        const std::size_t station = static_cast<std::size_t>(i) + 1;
        const double at = stations.size() > station ? stations[station]
                                                    : tool->GetDouble(HevKrWString(u"FlangeToolChordalParameter"));
        WriteToolFrame(tool, at, false, false);
    }
    list->PublishModify();
}

void RynFlangeOperator::MoveRangeEnd(bool start, const Krx3DPoint& point) {
    HevKrParList* list = GetParameterList();
    if (list == nullptr || !m_flange) {
        return;
    }
    HandOverInputs();
    const double x = ProjectOnCurve(point, 0.0);
    const double s = list->GetDouble(HevKrWString(u"StartParameter"));
    const double e = list->GetDouble(HevKrWString(u"EndParameter"));
    const double f0 = list->GetDouble(HevKrWString(u"FirstProjectableParameter"));
    const double f1 = list->GetDouble(HevKrWString(u"LastProjectableParameter"));
    // The dragged end may not pass the other one, and it is held inside the projectable range.
    // With start 0.2, end 0.8 and first projectable 0.1, dragging the start to 0.05 stores 0.1,
    // while dragging it to 0.9 changes nothing.
    if (start && e > x) {
        list->SetDouble(HevKrWString(u"StartParameter"), std::max(x, f0));
    } else if (!start && s < x) {
        list->SetDouble(HevKrWString(u"EndParameter"), std::min(x, f1));
    }
    // The tools are cleared after the new range is stored, because the deletion reads it from the
    // list, and before the law is rebuilt from those that remain. These steps also run when the
    // drag was refused.
    RemoveToolsOutsideRange();
    ConfigureTopOperator();
    HandOverLaw();
    m_flange->ToolHook();
    list->PublishModify();
}

bool RynFlangeOperator::IsAngleLawOneSided() {
    // Without an operator there is no law to judge, and the answer is true.
    if (!m_flange) {
        return true;
    }
    // The law is rebuilt first so that the answer reflects the present list and tools, not the law
    // of the last build.
    HandOverLaw();
    return m_flange->IsAngleLawOneSided();
}

// Returns the stations so that UpdateToolPositions can place the tools by them. A bad range posts
// "ToolSortingViolated" from here too, so each service that calls this can raise that message.
std::vector<double> RynFlangeOperator::HandOverLaw() {
    std::vector<double> stations;
    std::vector<double> lengths;
    std::vector<double> angles;
    // A law that cannot be built hands over empty vectors.
    BuildToolLaw(stations, lengths, angles);
    if (m_flange) {
        m_flange->SetLaws(stations, lengths, angles);
    }
    return stations;
}
