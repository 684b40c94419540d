// The German catalogue the plug-in ships: compiled by the build into the
// translations folder below the plug-in module, found there by the
// application's own catalogue lookup under the host's German language, it
// turns the control points, the reduced control points and the matching
// dialogs German. The translator is removed again, so the other tests of the
// program keep their English texts.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QTabWidget>
#include <QTranslator>
#include <QXmlStreamReader>

#include <string>

#include "interaction/tools/HevKrUiDlgFactory.h"
#include "qtui/app/ZorQtApplication.h"
#include "qtui/dialogs/CmdDlgControlPoints.h"
#include "qtui/dialogs/CmdDlgControlPointsLite.h"
#include "qtui/dialogs/CmdDlgMatching.h"
#include "qtui/dialogs/tests/commands/QtGermanCatalogueSupport.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

// The built plug-in folder and the German host language for one test; both
// restored afterwards.
class ShippedGermanCatalogueTest : public ::testing::Test {
protected:
    // Declared ahead of m_german, because members are initialised in order of declaration and the
    // reference below binds to this object's catalogue.
    QtGermanCatalogue::GermanHost m_host;
    // Another name for the translator inside m_host, not a second one: a catalogue loaded through
    // it is loaded into m_host as well.
    QTranslator& m_german = m_host.catalogue;
};

TEST_F(ShippedGermanCatalogueTest, TheCatalogueLiesBelowThePlugInModule)
{
    // The folder macro has to expand to a string literal, since it is joined to the rest of the
    // path at compile time; a variable would not build here.
    const QFileInfo catalogue(QStringLiteral(QTUI_DIALOGS_PLUGIN_FOLDER "/translations/orvane_de.qm"));
    EXPECT_TRUE(catalogue.isFile()) << catalogue.filePath().toStdString();
    // isFile() is also true of an empty file, so the size is checked on its own.
    EXPECT_GT(catalogue.size(), 0);
}

// Reads each German source as XML and asks the loaded translator for each message by context and
// source text. The translator is queried directly and not installed, so no widget is involved.
TEST_F(ShippedGermanCatalogueTest, EveryMessageOfEveryGermanSourceIsInTheShippedCatalogue)
{
    ASSERT_TRUE(LoadTranslationCatalogue(m_german, HostLanguageLocale(), QStringLiteral("orvane")));
    const QDir sources(QStringLiteral(QTUI_DIALOGS_NLS_FOLDER "/../../translations/german"));
    const QStringList files = sources.entryList({QStringLiteral("*.ts")}, QDir::Files);
    // A wrong or missing folder gives an empty list, and the loop below would then pass without
    // having compared anything.
    ASSERT_GE(files.size(), 3);
    int messages = 0;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(sources.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QString context, source;
        while (!xml.atEnd()) {
            // The readNext() in this condition is what moves the reader on, so the continue cannot
            // loop on one token. A reader error makes atEnd() true and ends the loop; the check
            // after it tells that from a normal end.
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (xml.name() == QLatin1String("name")) {
                // A context gives its name before its messages, so the value kept here applies to
                // the messages that follow until the next name replaces it.
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                // readElementText() accepts plain text only: a translation with child elements, as
                // plural forms have, raises a reader error, which fails the test after the loop.
                const QString translation = xml.readElementText();
                // The byte arrays of both toUtf8() calls live until the end of the whole
                // expression, so the pointers passed to translate() stay valid during the call.
                EXPECT_EQ(m_german.translate(context.toUtf8().constData(), source.toUtf8().constData()),
                          translation)
                    << context.toStdString() << ": " << source.toStdString();
                ++messages;
            }
        }
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    }
    // Sources that parse but hold no translation element would otherwise count as a success.
    EXPECT_GT(messages, 0);
}

// Every dialog form has its German catalogue, and every text of the form
// that is meant for translation (read from the form itself) has a finished
// translation in it, under the form's own context.
TEST_F(ShippedGermanCatalogueTest, EveryFormsEveryTranslatableTextHasAFinishedGermanTranslation)
{
    // Climbs three levels from the NLS folder, where the test above climbs two. If that folder is
    // root/Resources/a/b, both tests read the same root/Resources/translations/german.
    const QString root = QStringLiteral(QTUI_DIALOGS_NLS_FOLDER "/../../..");
    const QDir forms(root + QStringLiteral("/qtui/dialogs/forms"));
    const QDir catalogues(root + QStringLiteral("/Resources/translations/german"));
    const QStringList names = forms.entryList({QStringLiteral("*.ui")}, QDir::Files);
    // Guards against a wrong path, which would give an empty list and a test that checks nothing.
    ASSERT_GE(names.size(), 50);
    for (const QString& form : names) {
        SCOPED_TRACE(form.toStdString());
        QFile ui(forms.filePath(form));
        ASSERT_TRUE(ui.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&ui);
        QString context;
        QStringList texts;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            // Takes the first class element only. A form names its own class first, while the
            // custom widgets it declares have class elements too, and these would overwrite the
            // context.
            if (xml.name() == QLatin1String("class") && context.isEmpty()) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("string")) {
                // Designer marks a string that is not to be translated with notr="true"; such
                // strings and empty ones need no catalogue entry.
                const bool untranslated = xml.attributes().value(QStringLiteral("notr")) == QLatin1String("true");
                const QString text = xml.readElementText();
                if (!untranslated && !text.isEmpty()) texts << text;
            }
        }
        ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        // Comes before the catalogue is opened, so a form without translatable text may go without
        // one.
        if (texts.isEmpty()) continue;
        // Pairs the files by base name: a form CmdDlgMatching.ui needs CmdDlgMatching.ts.
        const QString catalogueName = QFileInfo(form).completeBaseName() + QStringLiteral(".ts");
        QFile ts(catalogues.filePath(catalogueName));
        ASSERT_TRUE(ts.open(QIODevice::ReadOnly)) << "no German catalogue " << catalogueName.toStdString();
        QXmlStreamReader catalogue(&ts);
        QString tsContext, source;
        QMap<QString, QString> translated;
        while (!catalogue.atEnd()) {
            if (catalogue.readNext() != QXmlStreamReader::StartElement) continue;
            if (catalogue.name() == QLatin1String("name")) {
                tsContext = catalogue.readElementText();
            } else if (catalogue.name() == QLatin1String("source")) {
                source = catalogue.readElementText();
            } else if (catalogue.name() == QLatin1String("translation")) {
                const bool unfinished = catalogue.attributes().value(QStringLiteral("type")) == QLatin1String("unfinished");
                const QString text = catalogue.readElementText();
                // An entry counts only under the form's own context, finished and not empty. The
                // same source text translated under another context does not help, since Qt looks
                // texts up by context.
                if (tsContext == context && !unfinished && !text.isEmpty()) translated[source] = text;
            }
        }
        // Expects instead of asserting, so one run lists each missing text of each form.
        for (const QString& text : texts)
            EXPECT_TRUE(translated.contains(text)) << context.toStdString() << ": \"" << text.toStdString() << "\"";
    }
}

TEST_F(ShippedGermanCatalogueTest, UnderAGermanHostTheDialogsShowTheirGermanCaptions)
{
    const QLocale locale = HostLanguageLocale();
    EXPECT_EQ(locale.language(), QLocale::German);
    // Load and install come before the first dialog is made, so that the dialogs find the German
    // texts when they are constructed.
    ASSERT_TRUE(LoadTranslationCatalogue(m_german, locale, QStringLiteral("orvane")));
    ASSERT_TRUE(QCoreApplication::installTranslator(&m_german));
    {
        // Declared before the dialog that is given its address, so it is destroyed after it. The
        // braces end each dialog before the next one is made.
        HevKrUiDlgDescription description;
        CmdDlgControlPoints qt(&description, nullptr, nullptr);
        auto* tabs = qt.findChild<QTabWidget*>("tabWidget");
        ASSERT_NE(tabs, nullptr);
        // Asserted before the captions are read: tabText() answers an empty string for an index
        // out of range, which would hide the real cause.
        ASSERT_EQ(tabs->count(), 3);
        EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("Kontrollpunkte"));
        EXPECT_EQ(tabs->tabText(1), QString::fromUtf8("Anpassung"));
        EXPECT_EQ(tabs->tabText(2), QString::fromUtf8("Optionen"));
    }
    {
        HevKrUiDlgDescription description;
        CmdDlgControlPointsLite qt(&description, nullptr, nullptr);
        auto* tabs = qt.findChild<QTabWidget*>("tabWidget");
        ASSERT_NE(tabs, nullptr);
        ASSERT_EQ(tabs->count(), 2);
        EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("Kontrollpunkte"));
        EXPECT_EQ(tabs->tabText(1), QString::fromUtf8("Optionen"));
    }
    {
        HevKrUiDlgDescription description;
        CmdDlgMatching qt(&description, nullptr, nullptr);
        auto* repeat = qt.findChild<ZorUiQt::ZorToolButton*>("toolButtonMatchRepeat");
        ASSERT_NE(repeat, nullptr);
        EXPECT_EQ(repeat->toolTip(), QString::fromUtf8("Auswahl nach Anwenden wiederholen"));
    }
}

TEST_F(ShippedGermanCatalogueTest, UnderAnEnglishHostTheDialogsKeepTheirEnglishCaptions)
{
    // The fixture has set a German host, so the language is switched before the locale is read;
    // the next check confirms that this id gives English.
    QtGermanCatalogue::SetHostLanguageId(1033);
    const QLocale locale = HostLanguageLocale();
    EXPECT_EQ(locale.language(), QLocale::English);
    // No English catalogue is shipped: the sources are the English texts.
    EXPECT_FALSE(LoadTranslationCatalogue(m_german, locale, QStringLiteral("orvane")));
    // Made with no catalogue installed by this test, so the caption checked below is the source
    // text itself.
    HevKrUiDlgDescription description;
    CmdDlgControlPoints qt(&description, nullptr, nullptr);
    auto* tabs = qt.findChild<QTabWidget*>("tabWidget");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Control Points"));
}

}  // namespace
