// The German texts of the analysis dialogs in the shipped catalogue: every
// text each dialog asks for while it is built under the German host
// language, its own and those of the widget kit it shows, has a German
// translation there (the texts are recorded as the dialogs ask for them, so
// a text added to a dialog without its translation fails), and a caption
// shows it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGroupBox>
#include <QTranslator>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/HevKrTrace.h"
#include "interaction/tools/HevKrUiDlgFactory.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"
#include "qtui/app/ZorQtApplication.h"
#include "qtui/dialogs/CmdDlgConnectChecker.h"
#include "qtui/dialogs/CmdDlgCurvature.h"
#include "qtui/dialogs/CmdDlgDeviation.h"
#include "qtui/dialogs/CmdDlgDistance.h"
#include "qtui/dialogs/CmdDlgDynSection.h"
#include "qtui/dialogs/CmdDlgExplorer.h"
#include "qtui/dialogs/CmdDlgHighlightsLite.h"
#include "qtui/dialogs/CmdDlgInflections.h"
#include "qtui/dialogs/CmdDlgReflections.h"
#include "qtui/dialogs/CmdDlgSection.h"
#include "qtui/dialogs/CmdDlgSplitlines.h"
#include "qtui/dialogs/CmdDlgTopology.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"

namespace {

void GermanAnalysisSetLanguage(unsigned int id)
{
    CRhinoAppAppearanceSettings appearance = RhinoApp().AppSettings().AppearanceSettings();
    appearance.m_language_identifier = id;
    RhinoApp().AppSettings().SetAppearanceSettings(appearance);
}

// Answers from the shipped catalogue and keeps every (context, text) asked.
class GermanAnalysisRecordingTranslator : public QTranslator {
public:
    explicit GermanAnalysisRecordingTranslator(const QTranslator& catalogue) : m_catalogue(catalogue) {}
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override
    {
        if (context != nullptr && sourceText != nullptr) {
            asked.emplace(context, sourceText);
        }
        return m_catalogue.translate(context, sourceText, disambiguation, n);
    }
    bool isEmpty() const override { return false; }

    mutable std::set<std::pair<std::string, std::string>> asked;

private:
    const QTranslator& m_catalogue;
};

class ShippedGermanAnalysisDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtDialogCommandTest::QtApp();
        m_folder = GetPlugInFolder();
        m_language = RhinoApp().AppSettings().AppearanceSettings().m_language_identifier;
        SetPlugInFolder(std::u16string(u"" QTUI_DIALOGS_PLUGIN_FOLDER "/"));
        GermanAnalysisSetLanguage(1031);
        m_previous = ZorUiQt::setCmdDlgMissingParameterReporter([](const QString&, const QString&, const QString&) {});
    }
    void TearDown() override
    {
        if (m_recorder) {
            QCoreApplication::removeTranslator(m_recorder.get());
        }
        ZorUiQt::setCmdDlgMissingParameterReporter(m_previous);
        GermanAnalysisSetLanguage(m_language);
        SetPlugInFolder(m_folder);
    }

    QTranslator m_german;
    std::unique_ptr<GermanAnalysisRecordingTranslator> m_recorder;
    std::u16string m_folder;
    unsigned int m_language = 1033;
    ZorUiQt::CmdDlgMissingParameterReporter m_previous;
};

TEST_F(ShippedGermanAnalysisDialogsTest, EveryTextOfEveryAnalysisDialogIsTranslated)
{
    ASSERT_TRUE(LoadTranslationCatalogue(m_german, HostLanguageLocale(), QStringLiteral("orvane")));
    m_recorder = std::make_unique<GermanAnalysisRecordingTranslator>(m_german);
    ASSERT_TRUE(QCoreApplication::installTranslator(m_recorder.get()));
    const HevKrUiDlgDescription description;
    const std::vector<std::pair<const char*, std::function<void()>>> dialogs = {
        {"CmdDlgSection", [&] { CmdDlgSection qt(&description, nullptr, nullptr); }},
        {"CmdDlgDynSection", [&] { CmdDlgDynSection qt(&description, nullptr, nullptr); }},
        {"CmdDlgDeviation", [&] { CmdDlgDeviation qt(&description, nullptr, nullptr); }},
        {"CmdDlgCurvature", [&] { CmdDlgCurvature qt(&description, nullptr, nullptr); }},
        {"CmdDlgConnectChecker", [&] { CmdDlgConnectChecker qt(&description, nullptr, nullptr); }},
        {"CmdDlgTopology", [&] { CmdDlgTopology qt(&description, nullptr, nullptr); }},
        {"CmdDlgSplitlines", [&] { CmdDlgSplitlines qt(&description, nullptr, nullptr); }},
        {"CmdDlgInflections", [&] { CmdDlgInflections qt(&description, nullptr, nullptr); }},
        {"CmdDlgReflections", [&] { CmdDlgReflections qt(&description, nullptr, nullptr); }},
        {"CmdDlgDistance", [&] { CmdDlgDistance qt(&description, nullptr, nullptr); }},
        {"CmdDlgHighlightsLite", [&] { CmdDlgHighlightsLite qt(&description, nullptr, nullptr); }},
        {"CmdDlgExplorer", [&] { CmdDlgExplorer qt(&description, nullptr, nullptr); }},
    };
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog.first);
        m_recorder->asked.clear();
        dialog.second();
        int own = 0;
        for (const auto& [context, source] : m_recorder->asked) {
            // Qt's own classes (the colour dialog, the platform theme) bring
            // their texts with Qt's catalogues.
            if (context.empty() || context[0] == 'Q') {
                continue;
            }
            own += context == dialog.first ? 1 : 0;
            EXPECT_FALSE(m_german.translate(context.c_str(), source.c_str()).isEmpty())
                << context << ": \"" << source << "\" has no German text";
        }
        EXPECT_GT(own, 0) << "the dialog asks for its texts in its own context";
    }
}

TEST_F(ShippedGermanAnalysisDialogsTest, UnderAGermanHostTheCurvatureDialogShowsGermanCaptions)
{
    ASSERT_TRUE(LoadTranslationCatalogue(m_german, HostLanguageLocale(), QStringLiteral("orvane")));
    m_recorder = std::make_unique<GermanAnalysisRecordingTranslator>(m_german);
    ASSERT_TRUE(QCoreApplication::installTranslator(m_recorder.get()));
    const HevKrUiDlgDescription description;
    CmdDlgCurvature qt(&description, nullptr, nullptr);
    auto* input = qt.findChild<QGroupBox*>("groupBoxOptions");
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->title(), QString::fromUtf8("Eingabe"));
}

}  // namespace
