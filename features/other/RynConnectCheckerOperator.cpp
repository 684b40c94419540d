#include "features/other/RynConnectCheckerOperator.h"

#include "features/other/RynAnalysisOperatorSupport.h"

#include "analysis/computations/HevKrConnectionGeometry.h"
#include "framework/HevKrNumberText.h"
#include "model/document/HevKrDisplayable.h"
#include "model/document/HevKrDocumentEvents.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/features/HevKrParFactory.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFactory.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr const char16_t* kConnectTypeName = u"HevKrConnectChecker";
constexpr double kConnectDegreesPerRadian = 57.29577951308232;
constexpr double kConnectRadiansPerDegree = 3.141592653589793 / 180.0;

const HevKrColor kConnectPassColor(0, 255, 0);
// The colour a level's run takes when its worst value exceeds the tolerance.
const HevKrColor kConnectFailColors[4] = {HevKrColor(255, 0, 0), HevKrColor(255, 255, 0), HevKrColor(0, 128, 225),
                                   HevKrColor(0, 255, 255)};
const char* const kConnectLabelFormats[4] = {"%6.3f mm", "%6.2f deg", "%6.2f %", "%6.2f deg"};
// G2 where both curvatures were flat within the null value everywhere.
const char* const kConnectAbsoluteFormat = "%.2g /mm";
constexpr int kConnectRunThickness = 3;
// The samples per edge the dialog allows. A stored or edited count outside
// them is refused: too few give no run (and a curvature figure of two
// points), too many only stall the check.
constexpr int kConnectFewestSamples = 5;
constexpr int kConnectMostSamples = 100;
// A result value of a level nothing was measured for: not a number, never 0.
constexpr double kConnectNotMeasured = std::numeric_limits<double>::quiet_NaN();
constexpr const char* kConnectMessages = "ZorConnectCheckerDlgWnd";
const char16_t* const kConnectResultNames[4] = {u"ResultDeviation", u"ResultNormalDeviation",
                                                u"ResultCurvatureDeviation", u"ResultG3Deviation"};

void AddConnectParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    constexpr int kStored = 1;
    constexpr int kTransient = 0;
    constexpr int kLength = 4;
    constexpr int kAngle = 5;
    constexpr int kPercent = 6;
    f.AddFeatureInput(list, u"Input", kStored, false, false, false, false);
    f.AddBoolParameter(list, u"OneContinuity", kStored, false);
    f.AddIntParameter(list, u"Continuity", kStored, 2);
    f.AddIntParameter(list, u"NumberPoints", kStored, 20);
    f.AddBoolParameter(list, u"DisplayOption", kStored, false);
    f.AddBoolParameter(list, u"CombDisplay", kStored, false);
    f.AddDoubleParameter(list, u"MaxGap", kStored, 1.0);
    f.AddDoubleParameter(list, u"G0Tolerance", kStored, 0.01, kLength);
    f.AddDoubleParameter(list, u"G1Tolerance", kStored, 0.008726646259971648, kAngle);
    f.AddDoubleParameter(list, u"G2Tolerance", kStored, 1.0, kPercent);
    f.AddDoubleParameter(list, u"G3Tolerance", kStored, 0.017453292519943295, kAngle);
    f.AddDoubleParameter(list, u"ResultDeviation", kTransient, 0.0, kLength);
    f.AddDoubleParameter(list, u"ResultNormalDeviation", kTransient, 0.0, kAngle);
    f.AddDoubleParameter(list, u"ResultCurvatureDeviation", kTransient, 0.0, kPercent);
    f.AddDoubleParameter(list, u"ResultG3Deviation", kTransient, 0.0, kAngle);
    // Where every curvature measured was flat within the null value G2 is
    // not a relative figure: the largest absolute difference (1/mm) is kept
    // here, and "ResultCurvatureDeviation" is not a number.
    f.AddDoubleParameter(list, u"ResultCurvatureAbsolute", kTransient, kConnectNotMeasured);
}

// A level's run exists with "Continuity" at least the level; the gap run
// also whenever every level is shown.
bool ConnectLevelProduced(int level, bool one, int continuity) {
    return level == 0 ? (!one || continuity == 0) : continuity >= level;
}

bool ConnectLevelLabelled(int level, bool one, int continuity) { return !one || continuity == level; }

// The label text of a value in a result's format. A format ending in a lone
// '%' (the curvature level's "%6.2f %") means the percent sign itself, which
// printf would not write: it is doubled before formatting.
std::string ConnectLabelText(std::string format, double value) {
    if (!format.empty() && format.back() == '%' && (format.size() < 2 || format[format.size() - 2] != '%')) {
        format += '%';
    }
    return HevKrFormatC(format.c_str(), value);
}

// The four result parameters from the records (and the absolute G2).
void WriteCheckResults(HevKrParList& list, const ContinuityExtremes& records) {
    // G1 and G3 come in degrees and are stored in radians; a level nothing
    // was measured for stays not a number.
    const double factors[4] = {1.0, kConnectRadiansPerDegree, 1.0, kConnectRadiansPerDegree};
    for (int level = 0; level < 4; ++level) {
        list.SetDouble(kConnectResultNames[level], std::fabs(records[static_cast<std::size_t>(level)].value) *
                                                       factors[level]);
    }
    if (records[2].absolute) {
        list.SetDouble(u"ResultCurvatureAbsolute", std::fabs(records[2].value));
        list.SetDouble(u"ResultCurvatureDeviation", kConnectNotMeasured);
    }
    list.PublishModify();
}

}  // namespace

RynConnectCheckerOperator::RynConnectCheckerOperator() : m_displayManager(HevKrMakeRef<HevKrDisplayManager>()) {
    SetObjectKind(2);
    SetAcceptReplacements(true);
    SetAcceptVisibilityRecords(true);
    HevKrRefPtr<HevKrParList> registered;
    CreateParameterList(registered);
}

RynConnectCheckerOperator::~RynConnectCheckerOperator() = default;

void RynConnectCheckerOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    RynAnalysisSupport::CreateAnalysisParameterList(kConnectTypeName, AddConnectParameters, out,
                                                    u"RynConnectCheckerOperator");
}

HevKrWString RynConnectCheckerOperator::GetFeatureType() const { return HevKrWString(kConnectTypeName); }

HevKrFeatureInput* RynConnectCheckerOperator::FindInput(const char16_t* name) const {
    return HevKrFindFeatureInput(GetParameterList(), name);
}

int RynConnectCheckerOperator::ComputeResults(int mode) {
    const int answer = HevKrAnalysisOperator::ComputeResults(mode);
    if (answer != 0) return answer;
    HevKrAnalysisOperator::ClearResults();
    RebuildCheck();
    UpdateDisplay();
    return 0;
}

void RynConnectCheckerOperator::ClearResults() {
    HevKrAnalysisOperator::ClearResults();
    UpdateDisplay();
    HevKrParList* list = GetParameterList();
    if (!list) return;
    // Nothing is measured until the next check.
    for (const char16_t* name : kConnectResultNames) {
        list->SetDouble(name, kConnectNotMeasured);
    }
    list->SetDouble(u"ResultCurvatureAbsolute", kConnectNotMeasured);
    list->PublishModify();
}

bool RynConnectCheckerOperator::AcceptsObject(const HevKrFeatureInfo* object) {
    HevKrFeatureInput* input = FindInput(u"Input");
    if (!input || !object) return false;
    for (const HevKrRefPtr<HevKrFeatureInfo>& held : input->GetFeatureInfos(false, false)) {
        if (held && (held.Get() == object || held->IsSameObject(object))) return true;
    }
    return false;
}

HevKrAnalysisOperator::ResultRef RynConnectCheckerOperator::CreateResult(const HevKrFeatureInfo*, bool) {
    return RebuildCheck();
}

int RynConnectCheckerOperator::ApplyChanges(int mode, const HevKrModificationList& records) {
    bool touchesInput = false;
    for (const HevKrModificationInfo& record : records) {
        touchesInput = touchesInput || (record.GetOld() && AcceptsObject(record.GetOld().Get())) ||
                       (record.GetNew() && AcceptsObject(record.GetNew().Get())) ||
                       WasChecked(record.GetOld().Get()) || WasChecked(record.GetNew().Get());
    }
    HevKrAnalysisOperator::ApplyChanges(mode, records);
    // The runs carry no analysed object, so the base can neither drop those
    // of a deleted object nor tell that the pass result it appends for an
    // added one is already listed: a change of an input makes the whole
    // check again, once.
    if (touchesInput) ComputeResults(mode);
    return 0;
}

bool RynConnectCheckerOperator::WasChecked(const HevKrFeatureInfo* object) const {
    if (!object) return false;
    for (const HevKrRefPtr<HevKrFeatureInfo>& checked : m_checked) {
        if (checked && (checked.Get() == object || checked->IsSameObject(object))) return true;
    }
    return false;
}

HevKrAnalysisOperator::ResultRef RynConnectCheckerOperator::RebuildCheck() {
    ClearResults();
    m_checked.clear();
    auto pass = HevKrMakeRef<HevKrAnalysisResultCurve>();
    HevKrParList* list = GetParameterList();
    HevKrFeatureInput* input = FindInput(u"Input");
    if (!list || !input) return pass;
    const double maxGap = list->GetDouble(u"MaxGap");
    const int numberPoints = list->GetInt(u"NumberPoints");
    if (numberPoints < kConnectFewestSamples || numberPoints > kConnectMostSamples) {
        m_note.Say("NumberPointsOutOfRange", kConnectMessages,
                   {HevKrWString(u"NumberPoints"), HevKrWString(numberPoints), HevKrWString(kConnectFewestSamples),
                    HevKrWString(kConnectMostSamples)});
        return pass;
    }

    std::vector<HevKrRefPtr<HevKrTopObject>> curves, surfaces;
    for (const HevKrRefPtr<HevKrFeatureInfo>& info : input->GetFeatureInfos(false, true)) {
        if (!info || !info->IsVisible()) continue;
        HevKrRefPtr<HevKrTopObject> top;
        if (!info->MakeTopObject(top) || !top) continue;
        m_checked.push_back(info);
        auto* body = dynamic_cast<HevKrTopBody*>(top.Get());
        (body && body->GetDimensionKind() == 1 ? curves : surfaces).push_back(top);
    }

    std::vector<HevKrRefPtr<HevKrTopBody>> checkList;
    auto addBody = [&checkList](const HevKrRefPtr<HevKrTopObject>& object) {
        if (auto* body = dynamic_cast<HevKrTopBody*>(object.Get())) checkList.emplace_back(body);
    };
    auto journal = HevKrMakeRef<HevKrJournal>();
    auto factory = HevKrMakeRef<HevKrTopFactory>();
    if (curves.size() >= 2) {
        HevKrTopAssembleOperator assemble(curves, journal.Get());
        assemble.SetTolerances(maxGap, 0.1);
        HevKrRefPtr<HevKrTopObject> joined;
        if (assemble.Execute()) assemble.GetResult(joined);
        if (auto* body = dynamic_cast<HevKrTopBody*>(joined.Get())) {
            for (int w = 0; w < body->GetNumberOfWires(); ++w) {
                HevKrRefPtr<HevKrTopDomain> wire;
                body->GetWire(wire, w);
                if (wire) addBody(factory->GetBodyOf(HevKrRefPtr<HevKrTopObject>(wire)));
            }
        }
    } else if (curves.size() == 1) {
        addBody(curves.front());
    }
    if (surfaces.size() >= 2) {
        HevKrTopAssembleOperator assemble(surfaces, journal.Get());
        assemble.SetTolerances(maxGap, 0.1);
        HevKrRefPtr<HevKrTopObject> joined;
        if (assemble.Execute()) assemble.GetResult(joined);
        if (joined) addBody(joined);
    } else if (surfaces.size() == 1) {
        addBody(surfaces.front());
    }
    // Nothing to measure, or nothing measured: the command line says why,
    // and the results stay not measured.
    auto nothingMeasured = [&] {
        m_note.Say("NothingMeasured", kConnectMessages, {HevKrWString(maxGap, "%g")});
        return pass;
    };
    if (checkList.empty()) return nothingMeasured();

    const bool one = list->GetBool(u"OneContinuity");
    const int continuity = list->GetInt(u"Continuity");
    const bool combs = list->GetBool(u"CombDisplay");
    ConnectionBodyLists out;
    // A record the check leaves untouched belongs to a level with nothing
    // measured.
    ContinuityExtremes records{};
    for (ContinuityExtreme& record : records) {
        record.value = kConnectNotMeasured;
    }
    const bool drawn =
        CheckConnections(checkList, numberPoints, false, 3, maxGap, list->GetDouble(u"G0Tolerance"),
                         list->GetDouble(u"G1Tolerance") * kConnectDegreesPerRadian, list->GetDouble(u"G2Tolerance"),
                         list->GetDouble(u"G3Tolerance") * kConnectDegreesPerRadian, GetSymmetryMode() != 0,
                         GetSymmetryPlane(), out, records);
    if (std::isnan(records[0].value)) return nothingMeasured();
    m_note.Quiet();
    WriteCheckResults(*list, records);
    if (!drawn) return pass;

    auto fill = [](HevKrAnalysisResultCurve& result, const HevKrTopObjectList& objects) {
        const HevKrAnalysisResultCurve::TopObjectList polylines(objects.begin(), objects.end());
        result.AddTopObjects(polylines);
        result.AddGraph(polylines, polylines);
        result.SetSecondDisplayFlag(false);  // no line through the comb tips
    };
    fill(*pass, out[0]);
    // Every level is measured, but only those up to "Continuity" are shown:
    // a stretch whose first failing level lies beyond them passes every
    // level the check was asked for, and is drawn with the passing stretches
    // instead of in a result that does not exist.
    for (int level = 0; level < 4; ++level) {
        if (level > continuity && !ConnectLevelProduced(level, one, continuity)) {
            fill(*pass, out[static_cast<std::size_t>(1 + level)]);
        }
    }
    pass->SetColor(kConnectPassColor);
    pass->SetLineWidth(kConnectRunThickness);
    AddResult(pass);

    for (int level = 0; level < 4; ++level) {
        if (!ConnectLevelProduced(level, one, continuity)) continue;
        const ContinuityExtreme& record = records[static_cast<std::size_t>(level)];
        auto result = HevKrMakeRef<HevKrAnalysisResultCurve>();
        fill(*result, out[static_cast<std::size_t>(1 + level)]);
        result->SetColor(record.value > 0.0 ? kConnectFailColors[level] : kConnectPassColor);
        result->SetLineWidth(kConnectRunThickness);
        if (ConnectLevelLabelled(level, one, continuity) && !std::isnan(record.value)) {
            const Krx3DPoint at(record.x, record.y, record.z);
            result->SetMarks(std::fabs(record.value), at, std::fabs(record.value), at);
            // Flat within the null value everywhere: the absolute difference.
            result->SetNumberFormat(level == 2 && record.absolute ? kConnectAbsoluteFormat
                                                                  : kConnectLabelFormats[level]);
            if (combs) {
                auto comb = HevKrMakeRef<HevKrAnalysisResultCurve>();
                fill(*comb, out[static_cast<std::size_t>(5 + level)]);
                comb->SetColor(kConnectFailColors[level]);
                AddResult(comb);
            }
        }
        AddResult(result);
    }

    return pass;
}


void RynConnectCheckerOperator::UpdateDisplay() {
    m_displayManager->ClearDisplay();
    m_labels.clear();
    HevKrParList* list = GetParameterList();
    const bool labels = list && list->GetBool(u"DisplayOption");
    for (const ResultRef& result : GetResults()) {
        auto* curve = RynAnalysisSupport::VisibleCurve(result.Get());
        if (!curve) continue;
        curve->SetDisplayId(m_displayManager->AddAnalysisCurve(curve));
        double value = 0.0;
        Krx3DPoint at;
        if (!labels || !curve->GetSecondMark(value, at)) continue;
        const HevKrString text(ConnectLabelText(curve->GetNumberFormat(), value).c_str());
        HevKrDisplayableText label(at, text);
        label.SetDepthMode(0);  // over the scene
        label.SetScreenOffset(5, -5);
        label.SetLeaderLine(false);
        label.SetPlainText(true);
        HevKrColor color;
        curve->GetColor(color);
        label.SetColor(color);
        m_displayManager->AddDisplayable(&label);
        m_labels.push_back(text);
    }
    m_displayManager->RedrawDisplay();
}

HevKrWString RynConnectCheckerOperator::GetConnectCheckerName(const HevKrWString& baseName) {
    HevKrWString name(u"G");
    name += HevKrWString(GetParameterList() ? GetParameterList()->GetInt(u"Continuity") : 2);
    name += HevKrWString(u"-");
    name += baseName;
    return name;
}
