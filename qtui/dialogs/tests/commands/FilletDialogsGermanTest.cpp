// The German texts of the edge fillet and fillet curve dialogs in the
// shipped catalogue: every text a dialog asks for in its own context while
// it is built under the German host language (captions, tool tips, tab
// titles and combo items) has its translation, and a caption shows it.
// Without the catalogue the English source texts show (the other tests of
// these dialogs run so).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGroupBox>
#include <QTabWidget>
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
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/app/ZorQtApplication.h"
#include "qtui/dialogs/CmdDlgEdgeFillet.h"
#include "qtui/dialogs/CmdDlgFilletCurve.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/widgets/ZorItemWidgets.h"

namespace {

void FilletGermanSetLanguage(unsigned int id)
{
    CRhinoAppAppearanceSettings appearance = RhinoApp().AppSettings().AppearanceSettings();
    appearance.m_language_identifier = id;
    RhinoApp().AppSettings().SetAppearanceSettings(appearance);
}

// Answers from the shipped catalogue and keeps the texts asked in one
// context.
class FilletGermanRecorder : public QTranslator {
public:
    FilletGermanRecorder(const QTranslator& catalogue, std::string context)
        : m_catalogue(catalogue), m_context(std::move(context))
    {
    }
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override
    {
        if (context != nullptr && sourceText != nullptr && context == m_context) asked.insert(sourceText);
        return m_catalogue.translate(context, sourceText, disambiguation, n);
    }
    bool isEmpty() const override { return false; }

    mutable std::set<std::string> asked;

private:
    const QTranslator& m_catalogue;
    std::string m_context;
};

class FilletDialogsGermanTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        QtDialogCommandTest::QtApp();
        m_folder = GetPlugInFolder();
        m_language = RhinoApp().AppSettings().AppearanceSettings().m_language_identifier;
        SetPlugInFolder(std::u16string(u"" QTUI_DIALOGS_PLUGIN_FOLDER "/"));
        FilletGermanSetLanguage(1031);
        m_previous = ZorUiQt::setCmdDlgMissingParameterReporter([](const QString&, const QString&, const QString&) {});
    }
    void TearDown() override
    {
        if (m_recorder) QCoreApplication::removeTranslator(m_recorder.get());
        ZorUiQt::setCmdDlgMissingParameterReporter(m_previous);
        FilletGermanSetLanguage(m_language);
        SetPlugInFolder(m_folder);
    }

    QTranslator m_german;
    std::unique_ptr<FilletGermanRecorder> m_recorder;
    std::u16string m_folder;
    unsigned int m_language = 1033;
    ZorUiQt::CmdDlgMissingParameterReporter m_previous;
};

TEST_P(FilletDialogsGermanTest, EveryTextOfTheDialogIsTranslatedAndShown)
{
    const std::string dialog = GetParam();
    ASSERT_TRUE(LoadTranslationCatalogue(m_german, HostLanguageLocale(), QStringLiteral("orvane")));
    m_recorder = std::make_unique<FilletGermanRecorder>(m_german, dialog);
    ASSERT_TRUE(QCoreApplication::installTranslator(m_recorder.get()));
    // Built on no group: every name is missing (and reported to nobody),
    // every text is still asked for.
    const HevKrUiDlgDescription description;
    std::unique_ptr<ZorUiQt::UiDialog> qt;
    if (dialog == "CmdDlgEdgeFillet")
        qt = std::make_unique<CmdDlgEdgeFillet>(&description, nullptr, nullptr);
    else
        qt = std::make_unique<CmdDlgFilletCurve>(&description, nullptr, nullptr);
    EXPECT_GE(m_recorder->asked.size(), 8u) << "the dialog asks for its texts in its own context";
    for (const std::string& source : m_recorder->asked)
        EXPECT_FALSE(m_german.translate(dialog.c_str(), source.c_str()).isEmpty())
            << dialog << ": \"" << source << "\" has no German text";
    // A caption of each, and the combo items.
    if (dialog == "CmdDlgEdgeFillet") {
        EXPECT_EQ(qt->findChild<QTabWidget*>("tabWidget")->tabText(2), QString::fromUtf8("Erweitert"));
        EXPECT_EQ(qt->findChild<QGroupBox*>("groupBoxTolerances")->title(), QString::fromUtf8("Toleranzen"));
        EXPECT_EQ(qt->findChild<ZorUiQt::ZorComboBoxInt*>("comboBoxRipCollMode")->itemText(0),
                  QString::fromUtf8("Beide G0"));
    } else {
        EXPECT_EQ(qt->findChild<QWidget*>("toolButtonTrim1")->toolTip(), QString::fromUtf8("Kurve 1 trimmen"));
    }
}

INSTANTIATE_TEST_SUITE_P(EdgeFilletAndFilletCurve, FilletDialogsGermanTest,
                         ::testing::Values("CmdDlgEdgeFillet", "CmdDlgFilletCurve"));

}  // namespace
