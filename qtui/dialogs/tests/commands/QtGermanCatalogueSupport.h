// The German catalogue the plug-in ships, as the dialog tests install it:
// either found by the application's own lookup under a German host (the
// built plug-in folder and the host language swapped for the test), or
// loaded straight from the build's translations folder. Whatever a test
// installs or swaps is put back when the helper goes, so the other tests
// keep their English source texts.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>
#include <QString>
#include <QTranslator>

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "framework/HevKrTrace.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/ui/rhinoSdkAppSettings.h"
#include "qtui/app/ZorQtApplication.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"

namespace QtGermanCatalogue {

inline void SetHostLanguageId(unsigned int id)
{
    CRhinoAppAppearanceSettings appearance = RhinoApp().AppSettings().AppearanceSettings();
    appearance.m_language_identifier = id;
    RhinoApp().AppSettings().SetAppearanceSettings(appearance);
}

// Answers from the catalogue and keeps every (context, text) asked.
class RecordingTranslator : public QTranslator {
public:
    explicit RecordingTranslator(const QTranslator& catalogue) : m_catalogue(catalogue) {}
    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override
    {
        if (context != nullptr && sourceText != nullptr) asked.emplace(context, sourceText);
        return m_catalogue.translate(context, sourceText, disambiguation, n);
    }
    bool isEmpty() const override { return false; }

    // The texts asked in the one context.
    std::set<std::string> AskedIn(const std::string& context) const
    {
        std::set<std::string> texts;
        for (const auto& [askedContext, source] : asked)
            if (askedContext == context) texts.insert(source);
        return texts;
    }

    mutable std::set<std::pair<std::string, std::string>> asked;

private:
    const QTranslator& m_catalogue;
};

// The built plug-in folder (with a trailing separator, as the host reports
// folders) and the German host language while the object lives; reports of
// missing names go nowhere, for dialogs made on no group miss every name.
class GermanHost {
public:
    GermanHost()
    {
        QtDialogCommandTest::QtApp();
        m_folder = GetPlugInFolder();
        m_language = RhinoApp().AppSettings().AppearanceSettings().m_language_identifier;
        SetPlugInFolder(std::u16string(u"" QTUI_DIALOGS_PLUGIN_FOLDER "/"));
        SetHostLanguageId(1031);
        m_previous = ZorUiQt::setCmdDlgMissingParameterReporter([](const QString&, const QString&, const QString&) {});
    }
    ~GermanHost()
    {
        if (recorder) QCoreApplication::removeTranslator(recorder.get());
        QCoreApplication::removeTranslator(&catalogue);
        ZorUiQt::setCmdDlgMissingParameterReporter(m_previous);
        SetHostLanguageId(m_language);
        SetPlugInFolder(m_folder);
    }
    GermanHost(const GermanHost&) = delete;
    GermanHost& operator=(const GermanHost&) = delete;

    // Loads the catalogue the application's lookup finds for the host
    // language.
    bool LoadCatalogue() { return LoadTranslationCatalogue(catalogue, HostLanguageLocale(), QStringLiteral("orvane")); }

    // Loads it and installs a recorder that answers from it.
    bool RecordCatalogue()
    {
        if (!LoadCatalogue()) return false;
        recorder = std::make_unique<RecordingTranslator>(catalogue);
        return QCoreApplication::installTranslator(recorder.get());
    }

    QTranslator catalogue;
    std::unique_ptr<RecordingTranslator> recorder;

private:
    std::u16string m_folder;
    unsigned int m_language = 1033;
    ZorUiQt::CmdDlgMissingParameterReporter m_previous;
};

// Every text the recorder was asked outside Qt's own contexts (Qt's classes
// bring their texts with Qt's catalogues) has a German text, and the dialog
// asked for its texts in its own context.
inline void ExpectAskedTextsTranslated(const GermanHost& host, const std::string& dialog)
{
    ASSERT_NE(host.recorder, nullptr);
    int own = 0;
    for (const auto& [context, source] : host.recorder->asked) {
        if (context.empty() || context[0] == 'Q') continue;
        own += context == dialog ? 1 : 0;
        EXPECT_FALSE(host.catalogue.translate(context.c_str(), source.c_str()).isEmpty())
            << context << ": \"" << source << "\" has no German text";
    }
    EXPECT_GT(own, 0) << "the dialog asks for its texts in its own context";
}

// The catalogue the build compiles from Resources/translations/german,
// loaded from the plug-in folder and installed while the object lives.
class ShippedCatalogue {
public:
    ShippedCatalogue()
    {
        m_installed = m_translator.load(QStringLiteral(QTUI_DIALOGS_PLUGIN_FOLDER "/translations/orvane_de.qm")) &&
                      QCoreApplication::installTranslator(&m_translator);
    }
    ~ShippedCatalogue()
    {
        if (m_installed) QCoreApplication::removeTranslator(&m_translator);
    }
    ShippedCatalogue(const ShippedCatalogue&) = delete;
    ShippedCatalogue& operator=(const ShippedCatalogue&) = delete;

    bool installed() const { return m_installed; }
    const QTranslator& translator() const { return m_translator; }

private:
    QTranslator m_translator;
    bool m_installed = false;
};

// What make() answers (a dialog), made while the shipped catalogue is
// installed; null when the build compiled no catalogue.
template <class Make>
auto MadeInGerman(Make make) -> decltype(make())
{
    ShippedCatalogue german;
    EXPECT_TRUE(german.installed()) << "the build compiles the German catalogue";
    if (!german.installed()) return nullptr;
    return make();
}

}  // namespace QtGermanCatalogue
