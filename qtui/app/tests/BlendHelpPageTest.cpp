// The blend dialog's page in the help collection the build writes: the topic
// opens it, every parameter the dialog binds has its anchor and paragraph,
// the index leads to it and every entry of the contents lands on an anchor
// of the page.
#include <QFile>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpLink>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QUrl>

#include <gtest/gtest.h>

#include "QtUiTestApp.h"
#include "qtui/app/OrvaneHelpWindow.h"
#include "testing/OrvaneQtTestSettings.h"

namespace {

// The names the blend dialog binds, each the anchor its widget asks for.
const char* const kBlendHelpBoundNames[] = {
    "Edge1Input", "Edge2Input", "Support1Input", "Support2Input", "Boundary1", "Boundary2",
    "Propagation1", "Propagation2", "TrimBase", "TrimBase2", "IndividualContinuities", "ShowCurvatureTools",
    "Edge1Continuity", "Edge2Continuity", "ResultDeviation", "ResultNormalDeviation", "ResultMinimumRadius",
    "Invert1", "Invert2", "EdgeInvert", "BlendMode1", "BlendMode2", "TensionMode", "AddOrderForBoundary",
    "CLCOn", "CLCType", "InsideTab", "Offset1Dist", "Offset1Point", "Offset1Value", "Offset2Dist",
    "Offset2Point", "Offset2Value", "ApproximationTab", "OrderDefMode", "ApproxOrder", "Parametrisierung",
    "OvercrowningChecked", "OvercrowningLengthEqual", "OvercrowningInvert", "OvercrowningLength",
    "OvercrowningLength2", "OvercrowningType", "TolerancesTab", "ApproxTolerance", "NewNormalTolerance",
    "SegmentTolerance", "GetTolerances",
};

// The bare page address without a fragment; the tests append "#" and an anchor to it or compare
// against it with the fragment removed.
const QString kBlendHelpPage = QStringLiteral("qthelp://orvane/doc/CmdDlgBlend.html");

class BlendHelpPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before any test body, since the help window built there is a widget and needs the
        // application.
        EnsureTestApp();
        // Sends Qt's standard locations to test folders, so a run leaves the user's own data and
        // settings folders alone.
        QStandardPaths::setTestModeEnabled(true);
        UseProcessOwnSettingsFolder();
    }
    static QString Collection() { return QStringLiteral(ORVANE_HELP_COLLECTION); }
};

TEST_F(BlendHelpPageTest, TheTopicOpensThePageAndItsAnchors)
{
    // Checked first so that a collection that was not built fails with its path instead of as a
    // null engine.
    ASSERT_TRUE(QFile::exists(Collection())) << Collection().toStdString();
    OrvaneHelpWindow window(Collection());
    ASSERT_NE(window.engine(), nullptr);
    EXPECT_TRUE(window.showHelp(QStringLiteral("CmdDlgBlend"), QString()));
    EXPECT_EQ(window.browser()->source(), QUrl(kBlendHelpPage));
    EXPECT_TRUE(window.browser()->toPlainText().startsWith(QStringLiteral("Blend")));
    // The same window is reused, so this also covers moving from the page as a whole to one of its
    // anchors.
    EXPECT_TRUE(window.showHelp(QStringLiteral("CmdDlgBlend"), QStringLiteral("Edge1Continuity")));
    EXPECT_EQ(window.browser()->source(), QUrl(kBlendHelpPage + QStringLiteral("#Edge1Continuity")));
    window.hide();
}

TEST_F(BlendHelpPageTest, EveryBoundNameHasAnAnchorWithItsParagraph)
{
    OrvaneHelpWindow window(Collection());
    ASSERT_NE(window.engine(), nullptr);
    for (const char* name : kBlendHelpBoundNames) {
        const QString anchor = QString::fromLatin1(name);
        EXPECT_TRUE(window.hasAnchor(QStringLiteral("CmdDlgBlend"), anchor)) << name;
        // Trimmed, so an anchor followed by nothing but white space counts as having no paragraph.
        EXPECT_FALSE(window.anchorText(QStringLiteral("CmdDlgBlend"), anchor).trimmed().isEmpty()) << name;
    }
    // The counter-check: a name outside the bound list must be denied, or a hasAnchor answering
    // true for everything would pass the loop above.
    EXPECT_FALSE(window.hasAnchor(QStringLiteral("CmdDlgBlend"), QStringLiteral("Radius")));
}

TEST_F(BlendHelpPageTest, ThePageIsInTheCollectionAndItsIndex)
{
    OrvaneHelpWindow window(Collection());
    QHelpEngine* engine = window.engine();
    ASSERT_NE(engine, nullptr);
    // The file list shows that the page is registered under its namespace, and the data read below
    // shows that it has content.
    EXPECT_TRUE(engine->files(QStringLiteral("orvane"), QString(), QStringLiteral("html")).contains(QUrl(kBlendHelpPage)));
    EXPECT_FALSE(engine->fileData(QUrl(kBlendHelpPage)).isEmpty());
    const QList<QHelpLink> links = engine->documentsForKeyword(QStringLiteral("Blend"));
    // Exactly one link, as a second one would make the keyword ambiguous; the assertion also
    // guards the access to links[0].
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0].url, QUrl(kBlendHelpPage));
}

// Collects the entries below an item of the contents: title and link.
void BlendHelpCollectContents(QHelpContentItem* item, QList<QPair<QString, QUrl>>& out)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QHelpContentItem* child = item->child(i);
        // Parents are added before their children, at any depth; the item passed in is not added
        // itself, which the count at the end of the contents test relies on.
        out.append({child->title(), child->url()});
        BlendHelpCollectContents(child, out);
    }
}

TEST_F(BlendHelpPageTest, EveryContentsEntryOfThePageLandsOnOneOfItsAnchors)
{
    OrvaneHelpWindow window(Collection());
    QHelpEngine* engine = window.engine();
    ASSERT_NE(engine, nullptr);
    QHelpContentModel* contents = engine->contentModel();
    // The help engine builds its contents in the background, so an empty model may just mean that
    // it is not ready yet.
    if (contents->rowCount() == 0) {
        // The spy is attached before creation is started, so the signal cannot slip by between the
        // two.
        QSignalSpy created(contents, &QHelpContentModel::contentsCreated);
        // A build already under way is left to finish rather than started again.
        if (!contents->isCreatingContents()) contents->createContents(QString());
        // The count is looked at first because wait reports just the signals that arrive during
        // the wait; it gives up after ten seconds.
        ASSERT_TRUE(created.count() > 0 || created.wait(10000));
    }
    QHelpContentItem* blend = nullptr;
    QList<QPair<QString, QUrl>> all;
    for (int row = 0; row < contents->rowCount(); ++row) {
        QHelpContentItem* top = contents->contentItemAt(contents->index(row, 0));
        ASSERT_NE(top, nullptr);
        BlendHelpCollectContents(top, all);
        for (int i = 0; i < top->childCount(); ++i) {
            // Looks at the direct children of the top entries. The comparison includes the
            // fragment, so entries for single anchors do not match.
            if (top->child(i)->url() == QUrl(kBlendHelpPage)) blend = top->child(i);
        }
    }
    // An assertion, since blend is dereferenced next.
    ASSERT_NE(blend, nullptr) << "no contents entry opens the blend page";
    EXPECT_EQ(blend->title(), QStringLiteral("Blend"));
    QList<QPair<QString, QUrl>> entries;
    BlendHelpCollectContents(blend, entries);
    QSet<QString> covered;
    for (const auto& [title, url] : entries) {
        // Adds the entry's title and link to a failure message, which would otherwise not tell
        // which round of the loop failed.
        SCOPED_TRACE(title.toStdString() + " " + url.toString().toStdString());
        // A link ending in "CmdDlgBlend.html#Edge1Input" is split in two: the part before "#" must
        // be the page, and "Edge1Input" must be an anchor on it.
        EXPECT_EQ(url.adjusted(QUrl::RemoveFragment), QUrl(kBlendHelpPage));
        EXPECT_TRUE(window.hasAnchor(QStringLiteral("CmdDlgBlend"), url.fragment()));
        covered.insert(url.fragment());
    }
    // The reverse direction: the loop above shows that entries lead to real anchors, this one that
    // no bound name lacks an entry.
    for (const char* name : kBlendHelpBoundNames) EXPECT_TRUE(covered.contains(QString::fromLatin1(name))) << name;
    // The blend's entries are its own: no other page's entry points into it.
    int intoBlend = 0;
    // The comparison yields a bool that adds 0 or 1.
    for (const auto& entry : all) intoBlend += entry.second.adjusted(QUrl::RemoveFragment) == QUrl(kBlendHelpPage);
    // The extra one is the blend entry itself, which is in all but not in entries. With 50 entries
    // below it, 51 links into the page are expected, and a link from another page's branch would
    // make it 52.
    EXPECT_EQ(intoBlend, entries.size() + 1);
}

}  // namespace
