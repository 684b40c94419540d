// The German texts of the matching and the reduced control-points dialogs:
// each dialog's catalogue holds one translation for every text its form
// shows (captions, tool tips, titles, tab texts, list items and switch
// actions, all in the context of the dialog's class) and no text the form
// does not show; compiled and installed, the catalogue turns the form
// German while the lists still carry their values.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "interaction/tools/HevKrUiDlgFactory.h"
#include "qtui/dialogs/CmdDlgControlPoints.h"
#include "qtui/dialogs/CmdDlgControlPointsLite.h"
#include "qtui/dialogs/CmdDlgMatching.h"
#include "qtui/dialogs/CmdDlgOptions.h"
#include "qtui/dialogs/CmdDlgOptionsLite.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"

namespace {

// The dialog's class name is also the catalogue's file name, so "CmdDlgMatching" gives
// CmdDlgMatching.ts. CatalogueMessages reads this file as XML and InstallGerman compiles the same
// file, so both kinds of test look at one source.
QString GermanCatalogue(const char* dialog)
{
    // Beside the message files: <Resources>/translations/german.
    return QStringLiteral(QTUI_DIALOGS_NLS_FOLDER "/../../translations/german/") + QString::fromLatin1(dialog) +
           QStringLiteral(".ts");
}

// source -> translation of the context, read from the catalogue source.
std::map<std::string, std::string> CatalogueMessages(const char* dialog, std::string* error)
{
    // Keyed by the source text alone, which is enough because a context other than the dialog's
    // own is reported as an error. Problems are gathered in error rather than stopping the read,
    // so one run lists them all.
    std::map<std::string, std::string> messages;
    QFile file(GermanCatalogue(dialog));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = "cannot read " + file.fileName().toStdString();
        // The caller gets an empty map together with the message, and both make its checks fail.
        return messages;
    }
    QXmlStreamReader xml(&file);
    // These two carry over from element to element: a translation is judged with the last name and
    // the last source read before it, which is the order the elements have in a .ts file.
    QString context, source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("name")) context = xml.readElementText();
        else if (xml.name() == QLatin1String("source")) source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation")) {
            // A finished translation has no type attribute; Qt's tools set one on entries that are
            // unfinished or no longer in use. The attribute has to be read here, before
            // readElementText below moves the reader past the start tag.
            if (xml.attributes().hasAttribute(QStringLiteral("type")))
                *error += "unfinished: " + source.toStdString() + "\n";
            // Qt looks a text up by context and source together, so an entry under another context
            // would never reach this dialog.
            if (context != QLatin1String(dialog)) *error += "context " + context.toStdString() + "\n";
            // emplace keeps the first entry and returns false for a source that is already there,
            // which is how a repeated text is noticed.
            if (!messages.emplace(source.toStdString(), xml.readElementText().toStdString()).second)
                *error += "twice: " + source.toStdString() + "\n";
        }
    }
    // Malformed XML also ends the loop, through atEnd, so without this check a file broken halfway
    // would look like a short catalogue.
    if (xml.hasError()) *error += xml.errorString().toStdString();
    return messages;
}

// Tells whether the texts of a widget belong to the form. It climbs from the widget through its
// parents and stops below the form, so a widget is left out when it, or something that holds it,
// is of an excluded class.
bool Inside(const QWidget* widget, const QWidget* form)
{
    // The frame test further down skips the widget itself: a ZorToleranceFrame counts, because
    // FormTexts takes its box title, while the labels inside it do not.
    for (const QWidget* w = widget; w != nullptr && w != form; w = w->parentWidget()) {
        // Texts of their own classes, or of the controller: not the form's.
        if (qobject_cast<const ZorUiQt::ZorContinuityButtons*>(w) != nullptr ||
            qobject_cast<const ZorUiQt::ZorSelectionBox*>(w) != nullptr)
            return false;
        // The result frame's labels show numbers.
        if (w != widget && qobject_cast<const ZorUiQt::ZorToleranceFrame*>(w) != nullptr) return false;
    }
    return true;
}

// Every text the form shows.
std::set<std::string> FormTexts(const QWidget* form)
{
    // A set, so a caption used by several widgets counts once, just as the catalogue holds it
    // once.
    std::set<std::string> texts;
    // Empty texts are dropped: a button that shows only an icon needs no catalogue entry.
    const auto add = [&texts](const QString& text) {
        if (!text.isEmpty()) texts.insert(text.toStdString());
    };
    // findChildren returns the descendants but not the form itself, so its title is added
    // separately.
    add(form->windowTitle());
    // The search is recursive and ignores visibility, so texts on tab pages that are not in front
    // are collected too. One widget can pass several of the casts below and add a text for each.
    for (const QWidget* w : form->findChildren<QWidget*>()) {
        if (!Inside(w, form)) continue;
        add(w->toolTip());
        if (auto* button = qobject_cast<const QAbstractButton*>(w)) add(button->text());
        if (auto* label = qobject_cast<const QLabel*>(w)) add(label->text());
        if (auto* group = qobject_cast<const QGroupBox*>(w)) add(group->title());
        if (auto* frame = qobject_cast<const ZorUiQt::ZorToleranceFrame*>(w)) add(frame->boxTitle());
        if (auto* tabs = qobject_cast<const QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i) add(tabs->tabText(i));
        // Takes every entry of the list, not just the one currently chosen.
        if (auto* box = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < box->count(); ++i) add(box->itemText(i));
        // The button shows one action at a time, so the others are reached only through its list
        // of actions.
        if (auto* switcher = qobject_cast<const ZorUiQt::ZorSwitchButton*>(w))
            for (const QAction* action : switcher->switchActions()) add(action->text());
    }
    return texts;
}

// Prepares the application and silences the reporter for the tests below, and offers them the step
// from a catalogue source to an installed translator.
class ModelingDialogTranslationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because no widget can be built before the application object exists.
        QtDialogCommandTest::QtApp();
        // Built without a controller: the reports of the missing names are
        // not what these tests look at.
        m_previous = ZorUiQt::setCmdDlgMissingParameterReporter([](const QString&, const QString&, const QString&) {});
    }
    // Hands back the reporter that SetUp replaced, so that later tests in the same process find it
    // in place.
    void TearDown() override { ZorUiQt::setCmdDlgMissingParameterReporter(m_previous); }

    // Compiles the catalogue and installs it; false (with a failure) when
    // the compiler does not make it.
    bool InstallGerman(const char* dialog, QTranslator& translator, QTemporaryDir& folder)
    {
        // Takes the compiler from the binaries folder of the Qt in use, not from the search path;
        // the tests that call this need it to be there.
        const QString lrelease = QLibraryInfo::location(QLibraryInfo::BinariesPath) + QStringLiteral("/lrelease");
        const QString qm = folder.filePath(QStringLiteral("orvane_de.qm"));
        QProcess run;
        run.start(lrelease, {QStringLiteral("-silent"), GermanCatalogue(dialog), QStringLiteral("-qm"), qm});
        // start returns at once, so the wait is needed before the result can be loaded; it gives
        // up after 60000 ms. These are EXPECT checks because the ASSERT macros cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(run.waitForFinished(60000)) << lrelease.toStdString();
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        if (!translator.load(qm)) {
            ADD_FAILURE() << "no catalogue compiled from " << GermanCatalogue(dialog).toStdString();
            return false;
        }
        // Qt does not take ownership: the caller keeps the translator alive while it is installed
        // and removes it afterwards.
        QCoreApplication::installTranslator(&translator);
        return true;
    }

    // The reporter that was set before the test, kept from SetUp to TearDown.
    ZorUiQt::CmdDlgMissingParameterReporter m_previous;
};

// Compares catalogue and form in both directions: a shown text without a translation fails, and so
// does an entry that the form does not show. The ASSERT checks leave only this function, not the
// test that calls it.
template <class Dialog>
void ExpectEveryShownTextTranslatedAndNoOther(const char* dialog)
{
    std::string error;
    const std::map<std::string, std::string> messages = CatalogueMessages(dialog, &error);
    EXPECT_EQ(error, "");
    ASSERT_FALSE(messages.empty());
    HevKrUiDlgDescription description;
    // No translator is installed here, so the form shows its source texts, and these are the keys
    // of the catalogue.
    Dialog qt(&description, nullptr, nullptr);
    // The form is a child named after the dialog's class; findChild searches below the dialog and
    // never returns the dialog itself.
    auto* form = qt.template findChild<QWidget*>(QString::fromLatin1(dialog));
    ASSERT_NE(form, nullptr);
    std::set<std::string> shown = FormTexts(form);
    // Inside leaves these buttons out, but their G1 and G2 tool tips do belong in the dialog's
    // catalogue and are added by hand. A dialog without the widget skips this.
    if (auto* edges = qt.template findChild<ZorUiQt::ZorContinuityButtons*>("continuityButtonsMeshEdgeCondition")) {
        shown.insert(edges->toolTipG1().toStdString());
        shown.insert(edges->toolTipG2().toStdString());
    }
    for (const std::string& text : shown) {
        const auto it = messages.find(text);
        if (it == messages.end()) {
            ADD_FAILURE() << dialog << ": no German text for \"" << text << "\"";
            // Goes on to the next text, since there is no entry to look into; every missing text
            // is reported in one run.
            continue;
        }
        EXPECT_FALSE(it->second.empty()) << text;
    }
    // The other direction: a text removed from the form or reworded there leaves an entry behind,
    // which shows up here with a count of 0.
    for (const auto& [source, translation] : messages)
        EXPECT_EQ(shown.count(source), 1u) << dialog << ": \"" << source << "\" is not shown by the form";
}

TEST_F(ModelingDialogTranslationsTest, TheMatchingDialogHasAGermanTextForEveryTextItShows)
{
    ExpectEveryShownTextTranslatedAndNoOther<CmdDlgMatching>("CmdDlgMatching");
}

TEST_F(ModelingDialogTranslationsTest, TheReducedControlPointsDialogHasAGermanTextForEveryTextItShows)
{
    ExpectEveryShownTextTranslatedAndNoOther<CmdDlgControlPointsLite>("CmdDlgControlPointsLite");
}

// Each dialog has its own block, so the first dialog and translator are gone before the second
// catalogue is compiled to the same file name in the shared folder.
TEST_F(ModelingDialogTranslationsTest, InstalledTheCataloguesMakeTheFormsGermanAndTheListsKeepTheirValues)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        QTranslator german;
        ASSERT_TRUE(InstallGerman("CmdDlgMatching", german, folder));
        HevKrUiDlgDescription description;
        // Built after the catalogue is installed, so the texts set during construction are already
        // looked up in it.
        CmdDlgMatching qt(&description, nullptr, nullptr);
        auto* repeat = qt.findChild<ZorUiQt::ZorToolButton*>("toolButtonMatchRepeat");
        ASSERT_NE(repeat, nullptr);
        EXPECT_EQ(repeat->toolTip(), QString::fromUtf8("Auswahl nach Anwenden wiederholen"));
        // A button without a caption must stay without one; only its tool tip is translated.
        EXPECT_TRUE(repeat->text().isEmpty());
        auto* length = qt.findChild<ZorUiQt::ZorComboBoxInt*>("comboBoxMatchExactLength");
        ASSERT_NE(length, nullptr);
        EXPECT_EQ(length->itemText(3), QString::fromUtf8("(Beide)"));
        // The value belongs to the item and not to its row or text: row 3 carries 0, in German as
        // in English.
        EXPECT_EQ(length->itemData(3).toInt(), 0);
        auto* trim = qt.findChild<ZorUiQt::ZorSwitchButton*>("switchButtonInsideTrim");
        ASSERT_NE(trim, nullptr);
        EXPECT_EQ(trim->switchActions().at(0)->text(), QString::fromUtf8("Trimmen aus"));
        QCoreApplication::removeTranslator(&german);
    }
    {
        QTranslator german;
        ASSERT_TRUE(InstallGerman("CmdDlgControlPointsLite", german, folder));
        HevKrUiDlgDescription description;
        CmdDlgControlPointsLite qt(&description, nullptr, nullptr);
        auto* tabs = qt.findChild<QTabWidget*>("tabWidget");
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("Kontrollpunkte"));
        EXPECT_EQ(tabs->tabText(1), QString::fromUtf8("Optionen"));
        auto* align = qt.findChild<ZorUiQt::ZorComboBoxInt*>("comboBoxMeshAlignMode");
        ASSERT_NE(align, nullptr);
        // findText gives -1 when no item has the text, so the row is checked before its value is
        // read.
        const int row = align->findText(QString::fromUtf8("3 Punkte"));
        ASSERT_GE(row, 0);
        EXPECT_EQ(align->itemData(row).toInt(), 3);
        QCoreApplication::removeTranslator(&german);
    }
}

// ---- the control points dialog of the full mode

TEST_F(ModelingDialogTranslationsTest, TheControlPointsDialogHasAGermanTextForEveryTextItShows)
{
    ExpectEveryShownTextTranslatedAndNoOther<CmdDlgControlPoints>("CmdDlgControlPoints");
}

// Checks the form first without and then with the catalogue, so the German texts are known to come
// from the translator.
TEST_F(ModelingDialogTranslationsTest, InstalledTheControlPointsCatalogueMakesTheFormGermanWithItsValuesKept)
{
    {
        // Without a catalogue the form shows its English source texts.
        HevKrUiDlgDescription description;
        // This dialog ends with its block, before the translator is installed; the German checks
        // use a new one.
        CmdDlgControlPoints qt(&description, nullptr, nullptr);
        auto* tabs = qt.findChild<QTabWidget*>("tabWidget");
        ASSERT_NE(tabs, nullptr);
        // The same tab reads "Anpassung" once the catalogue is installed.
        EXPECT_EQ(tabs->tabText(1), "Matching");
        auto* intersect = qt.findChild<QWidget*>("toolButtonMeshAlignOptionIntersect");
        ASSERT_NE(intersect, nullptr);
        EXPECT_EQ(intersect->toolTip(), "Allignment at intersection points");
    }
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QTranslator german;
    ASSERT_TRUE(InstallGerman("CmdDlgControlPoints", german, folder));
    HevKrUiDlgDescription description;
    CmdDlgControlPoints qt(&description, nullptr, nullptr);
    auto* tabs = qt.findChild<QTabWidget*>("tabWidget");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("Kontrollpunkte"));
    EXPECT_EQ(tabs->tabText(1), QString::fromUtf8("Anpassung"));
    EXPECT_EQ(tabs->tabText(2), QString::fromUtf8("Optionen"));
    auto* align = qt.findChild<ZorUiQt::ZorComboBoxInt*>("comboBoxMeshAlignMode");
    ASSERT_NE(align, nullptr);
    EXPECT_EQ(align->itemText(5), QString::fromUtf8("Ansicht"));
    // Row and value differ here as well: row 5 carries 12, and in the list below row 4 carries 0.
    // A translation that changed the values would be caught by these pairs.
    EXPECT_EQ(align->itemData(5).toInt(), 12);
    auto* blendFix = qt.findChild<ZorUiQt::ZorComboBoxInt*>("comboBoxMatchBlendOptionFix");
    ASSERT_NE(blendFix, nullptr);
    EXPECT_EQ(blendFix->itemText(4), QString::fromUtf8("Alle"));
    EXPECT_EQ(blendFix->itemData(4).toInt(), 0);
    auto* trim = qt.findChild<ZorUiQt::ZorSwitchButton*>("switchButtonInsideTrim");
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(trim->switchActions().at(2)->text(), QString::fromUtf8("Fläche"));
    auto* view = qt.findChild<QWidget*>("toolButtonViewCoordinates");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->toolTip(), QString::fromUtf8("Ansicht (Alt-V)"));
    QCoreApplication::removeTranslator(&german);
}

// ---- end of the control points dialog

// ---- the options dialogs

// Every text the options dialogs show has its German text; the catalogue
// holds the texts they show at other times too (the mode switch shows one
// action, and the form's caption of the switch, at a time).
TEST_F(ModelingDialogTranslationsTest, TheOptionsDialogsHaveAGermanTextForEveryTextTheyShow)
{
    // Checks one direction only, unlike the template above: entries that are not shown at the
    // moment are accepted.
    for (const char* dialog : {"CmdDlgOptions", "CmdDlgOptionsLite"}) {
        SCOPED_TRACE(dialog);
        std::string error;
        const std::map<std::string, std::string> messages = CatalogueMessages(dialog, &error);
        EXPECT_EQ(error, "");
        HevKrUiDlgDescription description;
        // The two dialogs are different classes, so they are held through their common base
        // QWidget. The description is declared earlier and therefore outlives the dialog that
        // received its address.
        std::unique_ptr<QWidget> qt;
        if (std::string(dialog) == "CmdDlgOptions")
            qt = std::make_unique<CmdDlgOptions>(&description, nullptr, nullptr);
        else
            qt = std::make_unique<CmdDlgOptionsLite>(&description, nullptr, nullptr);
        auto* form = qt->findChild<QWidget*>(QString::fromLatin1(dialog));
        ASSERT_NE(form, nullptr);
        std::set<std::string> shown = FormTexts(form);
        // FormTexts takes the captions of the switch actions but not their tool tips, so those are
        // added here.
        if (auto* mode = qt->findChild<ZorUiQt::ZorSwitchButton*>("switchButtonParametric"))
            for (const QAction* action : mode->switchActions()) shown.insert(action->toolTip().toStdString());
        for (const std::string& text : shown) {
            const auto it = messages.find(text);
            // The end test comes first, so a missing entry is reported without being read.
            EXPECT_TRUE(it != messages.end() && !it->second.empty()) << dialog << ": no German text for \"" << text << "\"";
        }
    }
}

TEST_F(ModelingDialogTranslationsTest, InstalledTheOptionsCataloguesMakeTheFormsGermanAndKeepTheValues)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        QTranslator german;
        ASSERT_TRUE(InstallGerman("CmdDlgOptions", german, folder));
        HevKrUiDlgDescription description;
        CmdDlgOptions qt(&description, nullptr, nullptr);
        auto* tabs = qt.findChild<QTabWidget*>("optionsCatTabs");
        ASSERT_NE(tabs, nullptr);
        EXPECT_EQ(tabs->tabText(0), QString::fromUtf8("Allgemein"));
        auto* mode = qt.findChild<ZorUiQt::ZorSwitchButton*>("switchButtonParametric");
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->switchActions().at(1)->text(), QString::fromUtf8("Featuremodus"));
        // The action's data is its mode value, not its position: the action at position 1 carries
        // 2.
        EXPECT_EQ(mode->switchActions().at(1)->data().toInt(), 2);
        auto* automatic = qt.findChild<ZorUiQt::ZorComboBoxInt*>("comboBoxAutomatic");
        ASSERT_NE(automatic, nullptr);
        EXPECT_EQ(automatic->itemText(1), QString::fromUtf8("Alle"));
        EXPECT_EQ(automatic->itemData(1).toInt(), 1);
        // Removed before the block ends; the dialog, declared after the translator, is then
        // destroyed first.
        QCoreApplication::removeTranslator(&german);
    }
    {
        QTranslator german;
        ASSERT_TRUE(InstallGerman("CmdDlgOptionsLite", german, folder));
        HevKrUiDlgDescription description;
        CmdDlgOptionsLite qt(&description, nullptr, nullptr);
        auto* storage = qt.findChild<QGroupBox*>("groupBox_4");
        ASSERT_NE(storage, nullptr);
        // The reduced dialog is checked by one group title, enough to show that its own catalogue
        // was compiled and used.
        EXPECT_EQ(storage->title(), QString::fromUtf8("Datenspeicherung"));
        QCoreApplication::removeTranslator(&german);
    }
}

}  // namespace
