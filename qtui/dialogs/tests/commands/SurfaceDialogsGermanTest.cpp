// The surface offset, extrapolation and conversion dialogs under a German
// host: every text they ask for in their own context has a German text in
// the catalogue the plug-in ships, and their captions and items show it.
// Without a catalogue the English source texts show (the form tests).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QTranslator>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/HevKrTrace.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"
#include "qtui/app/ZorQtApplication.h"
#include "qtui/dialogs/CmdDlgConvert.h"
#include "qtui/dialogs/CmdDlgExtrapolation.h"
#include "qtui/dialogs/CmdDlgOffset.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

void SurfaceGermanSetLanguage(unsigned int id)
{
    // Reads the whole settings object, changes one field and stores it back, so the host's other
    // appearance settings keep their values.
    CRhinoAppAppearanceSettings appearance = RhinoApp().AppSettings().AppearanceSettings();
    appearance.m_language_identifier = id;
    RhinoApp().AppSettings().SetAppearanceSettings(appearance);
}

// Answers from the shipped catalogue and keeps every (context, text) asked.
class SurfaceGermanRecorder : public QTranslator {
public:
    // Keeps only a reference, so the catalogue has to outlive the recorder.
    explicit SurfaceGermanRecorder(const QTranslator& catalogue) : m_catalogue(catalogue) {}
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override
    {
        // Qt may pass a null context or text, from which no std::string can be built. A text asked
        // twice is kept once.
        if (context != nullptr && sourceText != nullptr) asked.emplace(context, sourceText);
        return m_catalogue.translate(context, sourceText, disambiguation, n);
    }
    // No messages are loaded into this object itself, so the base class would call it empty and
    // installTranslator would return false.
    bool isEmpty() const override { return false; }

    mutable std::set<std::pair<std::string, std::string>> asked;

private:
    const QTranslator& m_catalogue;
};

// The tests change state of the whole process (plug-in folder, host language, reporter, installed
// translator), so the fixture saves what was there and puts it back.
class SurfaceDialogsGermanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtDialogCommandTest::QtApp();
        m_folder = GetPlugInFolder();
        m_language = RhinoApp().AppSettings().AppearanceSettings().m_language_identifier;
        SetPlugInFolder(std::u16string(u"" QTUI_DIALOGS_PLUGIN_FOLDER "/"));
        // The language has to be set before the catalogue loads, since the locale passed to the
        // loader comes from the host.
        SurfaceGermanSetLanguage(1031);
        // The dialogs get a description with no parameters filled in, so reports of missing names
        // are swallowed here.
        m_previous = ZorUiQt::setCmdDlgMissingParameterReporter([](const QString&, const QString&, const QString&) {});
        ASSERT_TRUE(LoadTranslationCatalogue(m_german, HostLanguageLocale(), QStringLiteral("orvane")));
        // The catalogue itself is not installed; lookups reach it through the recorder, which can
        // then note them.
        m_recorder = std::make_unique<SurfaceGermanRecorder>(m_german);
        ASSERT_TRUE(QCoreApplication::installTranslator(m_recorder.get()));
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp fails, and the recorder may not exist by
        // then.
        if (m_recorder) QCoreApplication::removeTranslator(m_recorder.get());
        ZorUiQt::setCmdDlgMissingParameterReporter(m_previous);
        SurfaceGermanSetLanguage(m_language);
        SetPlugInFolder(m_folder);
    }

    // Declared before the recorder that refers to it, so it is destroyed after it.
    QTranslator m_german;
    std::unique_ptr<SurfaceGermanRecorder> m_recorder;
    std::u16string m_folder;
    unsigned int m_language = 1033;
    ZorUiQt::CmdDlgMissingParameterReporter m_previous;
    const HevKrUiDlgDescription m_description;
};

TEST_F(SurfaceDialogsGermanTest, EveryTextOfTheThreeDialogsIsTranslated)
{
    // Each entry builds its dialog and destroys it at once; the texts asked for meanwhile are what
    // the test examines.
    const std::vector<std::pair<const char*, std::function<void()>>> dialogs = {
        {"CmdDlgOffset", [&] { CmdDlgOffset qt(&m_description, nullptr, nullptr); }},
        {"CmdDlgExtrapolation", [&] { CmdDlgExtrapolation qt(&m_description, nullptr, nullptr); }},
        {"CmdDlgConvert", [&] { CmdDlgConvert qt(&m_description, nullptr, nullptr); }},
    };
    for (const auto& [name, make] : dialogs) {
        SCOPED_TRACE(name);
        // Without this, the texts of the dialogs built earlier would count against this one.
        m_recorder->asked.clear();
        make();
        int own = 0;
        for (const auto& [context, source] : m_recorder->asked) {
            // Qt's own classes bring their texts with Qt's catalogues.
            if (context.empty() || context[0] == 'Q') continue;
            // Compares a std::string with the name, so the characters are compared, not the
            // pointers. Texts from other contexts, such as those of shared widgets, are checked
            // below but not counted.
            own += context == name ? 1 : 0;
            // Asks the catalogue directly, so the check adds nothing to the set being walked. An
            // empty answer means there is no translation.
            EXPECT_FALSE(m_german.translate(context.c_str(), source.c_str()).isEmpty())
                << context << ": \"" << source << "\" has no German text";
        }
        // With no recorded texts the loop above would pass without checking anything.
        EXPECT_GT(own, 0) << "the dialog asks for its texts in its own context";
    }
}

TEST_F(SurfaceDialogsGermanTest, TheCaptionsAndItemsShowInGerman)
{
    CmdDlgOffset offset(&m_description, nullptr, nullptr);
    EXPECT_EQ(offset.findChild<QLabel*>("label")->text(), QString::fromUtf8("Fläche"));
    EXPECT_EQ(offset.findChild<ZorUiQt::ZorToleranceFrame*>("resultFrame")->boxTitle(),
              QString::fromUtf8("Min./Max. Abstand"));
    CmdDlgExtrapolation extrapolation(&m_description, nullptr, nullptr);
    auto* type = extrapolation.findChild<ZorUiQt::ZorComboBoxInt*>("comboBoxIntType");
    ASSERT_EQ(type->count(), 2);
    EXPECT_EQ(type->itemText(1), QString::fromUtf8("Exakt"));
    // Only the caption is translated; the item still carries the integer 1.
    EXPECT_EQ(type->itemData(1).toInt(), 1);
    CmdDlgConvert convert(&m_description, nullptr, nullptr);
    EXPECT_EQ(convert.findChild<QAbstractButton*>("radioButtonOrder")->text(), QString::fromUtf8("Ordnung"));
    EXPECT_EQ(convert.findChild<QWidget*>("doubleSpinBoxTolerance")->toolTip(), QString::fromUtf8("Ende"));
}

}  // namespace
