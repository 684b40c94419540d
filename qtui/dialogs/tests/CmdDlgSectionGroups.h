// The group "RynSection" written by hand as the two section controllers
// fill it: the section controller links its operator's entries (with the
// operator's kinds) and adds its two push values; the dynamic section
// controller links a part of them and adds its own push value. Both get the
// values the dialog frame of the tests' descriptions binds. And a translator
// that shows which texts went through the translation of a context.
#pragma once

#include <QTranslator>

#include <string>
#include <utility>
#include <vector>

#include "qtui/dialogs/tests/CmdDlgHandGroups.h"

namespace CmdDlgSectionGroups {

// Each entry a selection input (kind HevKrParKindFeatureInput) or a value
// of its kind.
inline void AddAll(CmdDlgHand::HandGroup& g, const std::vector<std::pair<const char16_t*, int>>& entries)
{
    for (const auto& [name, kind] : entries) {
        if (kind == HevKrParKindFeatureInput)
            g.AddSelection(name);
        else
            g.AddValue(name, kind);
    }
}

inline void FillSectionControllerGroup(CmdDlgHand::HandGroup& g)
{
    const int B = HevKrParKindBool, I = HevKrParKindInt, D = HevKrParKindDouble;
    const int S = HevKrParKindFeatureInput;
    const std::vector<std::pair<const char16_t*, int>> linked = {
        {u"Input", S},
        {u"InputAll", B},
        {u"Hidden", B},
        {u"SelectPosition", S},
        {u"Position1", S},
        {u"Position2", S},
        {u"Position3", S},
        {u"TrueSection", B},
        {u"XType", B},
        {u"YType", B},
        {u"ZType", B},
        {u"Direction", HevKrParKindFrame},
        {u"SectionType", I},
        {u"Number", I},
        {u"XDistance", D},
        {u"YDistance", D},
        {u"ZDistance", D},
        {u"Distance", D},
        {u"Position", D},
        {u"Invert", B},
        {u"Clipping", B},
        {u"RunCreateCurves", B},
        {u"AddOnMode", I},
        {u"ShowAddOn", B},
        {u"IndColor", B},
        {u"SectionColor", HevKrParKindInts},
        {u"IndividualColor", HevKrParKindInts},
        {u"SelectScanReference", S},
        {u"SuggestScale", B},
        {u"ScalingFactor", D},
        {u"RadiusScalingFactor", D},
        {u"CurvatureScalingFactor", D},
        {u"ScanScaling", D},
        {u"FeatureVisible", B},
        {u"DisplayMode", I},
        // The controller's own push values.
        {u"CreateCurves", B},
        {u"CreatePlane", B},
    };
    AddAll(g, linked);
    g.AddDialogFrameValues();
    g.Value(u"SectionColor")->SetInts({255, 255, 0});
    g.Value(u"IndividualColor")->SetInts({255, 255, 0});
}

inline void FillDynSectionControllerGroup(CmdDlgHand::HandGroup& g)
{
    const int B = HevKrParKindBool, I = HevKrParKindInt, D = HevKrParKindDouble;
    const int S = HevKrParKindFeatureInput;
    const std::vector<std::pair<const char16_t*, int>> linked = {
        {u"InputAll", B},
        {u"XType", B},
        {u"YType", B},
        {u"ZType", B},
        {u"Direction", HevKrParKindFrame},
        {u"Clipping", B},
        {u"Invert", B},
        {u"AddOnMode", I},
        {u"ShowAddOn", B},
        {u"SelectScanReference", S},
        {u"SuggestScale", B},
        {u"ScalingFactor", D},
        {u"RadiusScalingFactor", D},
        {u"CurvatureScalingFactor", D},
        {u"ScanScaling", D},
        {u"SectionType", I},
        {u"FeatureVisible", B},
        {u"DisplayMode", I},
        // The controller's own push value.
        {u"SaveDefinition", B},
    };
    AddAll(g, linked);
    g.AddDialogFrameValues();
    g.Value(u"SectionType")->SetInt(3);
}

// Marks every text of one context ("[text]"), so a test sees which texts
// went through the translation and in which context.
class MarkingTranslator : public QTranslator {
public:
    explicit MarkingTranslator(const char* context) : m_context(context) {}
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        if (m_context != context) return QString();
        return QStringLiteral("[") + QString::fromLatin1(source) + QStringLiteral("]");
    }

private:
    std::string m_context;
};

}  // namespace CmdDlgSectionGroups
