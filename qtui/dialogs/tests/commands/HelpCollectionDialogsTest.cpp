// The help collection the build writes, walked by the dialog registries:
// every dialog the full and the reduced registry can make has its page,
// named by the dialog's object name, and that page has an anchor with a
// paragraph for every name the dialog looks up to bind; F1 in each dialog
// opens its page in the help window. Bad input: a topic the collection does
// not hold, a page without the anchor asked for.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTextBrowser>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "qtui/app/OrvaneHelpWindow.h"
#include "qtui/app/ZorUiDialogBase.h"
#include "qtui/app/ZorUiDlgFactoryQt.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/dialogs/tests/commands/QtHelpCollectionCheck.h"
#include "qtui/widgets/ZorParameterHelp.h"

namespace {

// The names the dialog definitions ask the full factory for, and those the
// reduced registry holds a dialog of its own for (with the object names of
// those dialogs), written out from the list of registered dialogs. The
// second fillet form is among the full ones; until its dialog is
// registered only its page is checked.
const char* const kHelpFullRegistryNames[] = {
    "CmdDlgJoinCurves", "ZorOptions", "CmdDlgSymmetry", "CmdDlgSection", "CmdDlgCurvature",
    "CmdDlgConnectChecker", "CmdDlgSplitlines", "CmdDlgInflections", "CmdDlgReflections", "CmdDlgDeviation",
    "CmdDlgTrim", "CmdDlgTrimCrv", "CmdDlgUntrim", "CmdDlgExplorer", "CmdDlgBlend", "CmdDlgFillet",
    "CmdDlgFillet2", "CmdDlgHighlights", "CmdDlgOffsetCurve", "CmdDlgIntersection", "CmdDlgProjection",
    "CmdDlgIsoCurve", "CmdDlgBlendCurve", "CmdDlgFilletCurve", "CmdDlgDynSection", "CmdDlgAnalysisManager",
    "CmdDlgCPlanesManager", "CmdDlgDisplayLists", "CmdDlgJoin", "CmdDlgDisassemble", "CmdDlgFill",
    "CmdDlgAdapter", "CmdDlgMorphing", "CmdDlgProfile", "CmdDlgEdgeFillet", "CmdDlgMaterialEditor",
    "CmdDlgViews", "CmdDlgFlange", "CmdDlgControlPoints", "CmdDlgMatching", "CmdDlgSurfaceCreation",
    "CmdDlgCurveCreation", "CmdDlgCurveCreationCv", "CmdDlgArcCreation", "CmdDlgLineCreation",
    "CmdDlgPointCreation", "CmdDlgIntersectionPoint", "CmdDlgTransformation", "CmdDlgDistance",
    "CmdDlgPlaneCreation", "CmdDlgBoundary", "CmdDlgConvert", "CmdDlgOffset", "CmdDlgExtrapolation",
    "CmdDlgTopology", "CmdDlgExportEDF", "CmdDlgImportEDF",
};
const std::map<std::string, std::string> kHelpReducedObjectNames = {
    {"ZorOptions", "CmdDlgOptionsLite"},
    {"CmdDlgHighlights", "CmdDlgHighlightsLite"},
    {"CmdDlgControlPoints", "CmdDlgControlPointsLite"},
};

// A dialog of a registry as the walk met it: its object name and the
// names it looked up to bind (with no group every one is missing, and the
// lookup reports each once).
struct HelpWalkedDialog {
    std::string registered;
    bool reduced = false;
    QString objectName;
    QStringList boundNames;
};

class HelpCollectionDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtDialogCommandTest::QtApp();
        UseProcessOwnSettingsFolder();
        m_previousHelp = ZorUiQt::ParameterHelpService::install(nullptr);
    }
    void TearDown() override { ZorUiQt::ParameterHelpService::install(m_previousHelp); }

    // Makes every dialog of both registries with an empty description and
    // hands each to the visitor before deleting it.
    template <class Visit>
    static std::vector<HelpWalkedDialog> Walk(Visit visit)
    {
        std::vector<HelpWalkedDialog> walked;
        QStringList* names = nullptr;
        ZorUiQt::CmdDlgMissingParameterReporter previous = ZorUiQt::setCmdDlgMissingParameterReporter(
            [&names](const QString&, const QString& name, const QString&) {
                if (names != nullptr) names->append(name);
            });
        for (const bool reduced : {false, true}) {
            ZorUiQt::UiDialogRegistry& registry = reduced ? UiDlgFactoryLiteQt::Registry() : UiDlgFactoryQt::Registry();
            for (auto& [name, creator] : registry) {
                HelpWalkedDialog entry;
                entry.registered = name;
                entry.reduced = reduced;
                names = &entry.boundNames;
                HevKrUiDlgDescription description;
                ZorUiQt::UiDialogBase* dialog = creator->create(&description, nullptr, nullptr);
                names = nullptr;
                if (dialog == nullptr) {
                    ADD_FAILURE() << name << " made no dialog";
                    continue;
                }
                entry.objectName = dialog->objectName();
                visit(*dialog, entry);
                delete dialog;
                walked.push_back(entry);
            }
        }
        ZorUiQt::setCmdDlgMissingParameterReporter(previous);
        return walked;
    }

    ZorUiQt::ParameterHelpService* m_previousHelp = nullptr;
};

TEST_F(HelpCollectionDialogsTest, EveryDialogOfBothRegistriesHasItsPageWithAnAnchorPerBoundName)
{
    const std::vector<HelpWalkedDialog> walked = Walk([](ZorUiQt::UiDialogBase&, HelpWalkedDialog&) {});
    // The walk met every registered dialog of the listing.
    std::set<std::string> full, reduced;
    for (const HelpWalkedDialog& entry : walked) (entry.reduced ? reduced : full).insert(entry.registered);
    for (const char* name : kHelpFullRegistryNames) {
        if (std::string(name) == "CmdDlgFillet2" && !full.count(name)) continue;
        EXPECT_TRUE(full.count(name)) << name << " is not in the full registry";
    }
    for (const auto& [name, objectName] : kHelpReducedObjectNames) EXPECT_TRUE(reduced.count(name)) << name;

    for (const HelpWalkedDialog& entry : walked) {
        SCOPED_TRACE(entry.registered + (entry.reduced ? " (reduced)" : ""));
        if (entry.reduced) {
            const auto own = kHelpReducedObjectNames.find(entry.registered);
            EXPECT_TRUE(own != kHelpReducedObjectNames.end() && entry.objectName.toStdString() == own->second)
                << entry.objectName.toStdString();
        }
        EXPECT_FALSE(entry.boundNames.isEmpty()) << "binds nothing";
        QtHelpCollectionCheck::ExpectPageWithAnchors(entry.objectName, entry.boundNames);
    }

    // The second fillet form binds the fillet's names under its own topic.
    for (const HelpWalkedDialog& entry : walked) {
        if (entry.registered == "CmdDlgFillet" && !entry.reduced)
            QtHelpCollectionCheck::ExpectPageWithAnchors(QStringLiteral("CmdDlgFillet2"), entry.boundNames);
    }
}

TEST_F(HelpCollectionDialogsTest, F1InEachDialogOpensItsPage)
{
    ASSERT_TRUE(QFile::exists(QtHelpCollectionCheck::CollectionFile()));
    OrvaneHelpWindow window(QtHelpCollectionCheck::CollectionFile());
    ASSERT_NE(window.browser(), nullptr);
    OrvaneHelpService service(&window);
    ZorUiQt::ParameterHelpService::install(&service);
    int pressed = 0;
    Walk([&](ZorUiQt::UiDialogBase& dialog, HelpWalkedDialog& entry) {
        SCOPED_TRACE(entry.registered);
        window.hide();
        // Away from the dialog's page first, so the key is seen to move it.
        ASSERT_TRUE(window.openTopic(QStringLiteral("Welcome"), QString()));
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QCoreApplication::sendEvent(&dialog, &f1);
        EXPECT_TRUE(f1.isAccepted());
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.browser()->source(), QUrl("qthelp://orvane/doc/" + entry.objectName + ".html"));
        if (entry.registered == "CmdDlgFillet" && !entry.reduced) {
            EXPECT_EQ(window.browser()->source().toString(), QStringLiteral("qthelp://orvane/doc/CmdDlgFillet.html"));
            EXPECT_TRUE(window.browser()->toPlainText().startsWith(QStringLiteral("Fillet")));
        }
        ++pressed;
    });
    EXPECT_GE(pressed, 59);
    window.hide();
}

// A topic the collection does not hold leaves the page where it was; a page
// without the anchor asked for answers no anchor and no text; a window
// without a collection answers nothing at all.
TEST_F(HelpCollectionDialogsTest, MissingTopicsAndAnchorsAreAnsweredAsMissing)
{
    OrvaneHelpWindow window(QtHelpCollectionCheck::CollectionFile());
    ASSERT_NE(window.browser(), nullptr);
    ASSERT_TRUE(window.openTopic(QStringLiteral("CmdDlgTrim"), QStringLiteral("Split")));
    const QUrl before = window.browser()->source();
    EXPECT_EQ(before, QUrl(QStringLiteral("qthelp://orvane/doc/CmdDlgTrim.html#Split")));
    for (const char* topic : {"CmdDlgNoSuchDialog", "cmddlgtrim", "", "../CmdDlgTrim", "CmdDlgTrim.html"}) {
        EXPECT_FALSE(window.openTopic(QString::fromLatin1(topic), QString())) << topic;
        EXPECT_FALSE(window.hasAnchor(QString::fromLatin1(topic), QStringLiteral("Split"))) << topic;
        EXPECT_TRUE(window.anchorText(QString::fromLatin1(topic), QStringLiteral("Split")).isEmpty()) << topic;
        EXPECT_EQ(window.browser()->source(), before) << topic;
    }
    // The Welcome page exists but holds no parameter of the trim.
    EXPECT_FALSE(window.hasAnchor(QStringLiteral("Welcome"), QStringLiteral("Split")));
    EXPECT_TRUE(window.anchorText(QStringLiteral("Welcome"), QStringLiteral("Split")).isEmpty());
    // An anchor of another page is not one of this page.
    EXPECT_TRUE(window.hasAnchor(QStringLiteral("CmdDlgFillet"), QStringLiteral("Radius")));
    EXPECT_FALSE(window.hasAnchor(QStringLiteral("CmdDlgTrim"), QStringLiteral("Radius")));
    EXPECT_FALSE(window.hasAnchor(QStringLiteral("CmdDlgTrim"), QString()));

    OrvaneHelpWindow none(QStringLiteral("/nonexistent/Resources/help/ORVANE.qhc"));
    EXPECT_FALSE(none.openTopic(QStringLiteral("CmdDlgTrim"), QString()));
    EXPECT_FALSE(none.hasAnchor(QStringLiteral("CmdDlgTrim"), QStringLiteral("Split")));
    EXPECT_TRUE(none.anchorText(QStringLiteral("CmdDlgTrim"), QStringLiteral("Split")).isEmpty());
}

}  // namespace
