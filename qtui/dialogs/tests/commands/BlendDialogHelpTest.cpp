// The help the Qt blend dialog asks for, answered from the page the help
// collection is built from: F1 opens the dialog's own page, and every widget
// that carries parameter help (found by walking the real dialog, not from a
// list) lands on an anchor that exists on that page.
#include <gtest/gtest.h>

#include <QFile>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QSet>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

#include "features/surface/RynBlendOperator.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "interaction/controllers/RynUIBlendCtrl.h"
#include "qtui/app/OrvaneHelpWindow.h"
#include "qtui/dialogs/CmdDlgBlend.h"
#include "qtui/dialogs/tests/commands/QtBlendDialogSupport.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"
#include "qtui/widgets/ZorParameterHelp.h"
#include "qtui/widgets/ZorWidgetMixins.h"

namespace {

// A help service over the source pages: a topic's page is "<topic>.html"
// beside the collection's project, its anchors scanned as the help window
// scans them. Every request to open the window is recorded.
class BlendHelpPageService : public ZorUiQt::ParameterHelpService {
public:
    bool hasAnchor(const QString& topic, const QString& anchor) const override
    {
        const OrvaneHelpWindow::AnchorMap* page = Page(topic);
        return page != nullptr && page->contains(anchor);
    }
    QString anchorText(const QString& topic, const QString& anchor) const override
    {
        const OrvaneHelpWindow::AnchorMap* page = Page(topic);
        return page != nullptr ? page->value(anchor) : QString();
    }
    void showHelp(const QString& topic, const QString& anchor) override { shown.emplace_back(topic, anchor); }

    const OrvaneHelpWindow::AnchorMap* Page(const QString& topic) const
    {
        if (!m_pages.contains(topic)) {
            QFile file(QStringLiteral(QTUI_DIALOGS_HELP_PAGES "/") + topic + QStringLiteral(".html"));
            if (!file.open(QIODevice::ReadOnly)) return nullptr;
            m_pages.insert(topic, OrvaneHelpWindow::scanAnchors(file.readAll()));
        }
        return &m_pages[topic];
    }

    std::vector<std::pair<QString, QString>> shown;

private:
    mutable QMap<QString, OrvaneHelpWindow::AnchorMap> m_pages;
};

class BlendDialogHelpTest : public QtDialogCommandTest::QtBlendDialogFixture {
protected:
    void SetUp() override
    {
        QtBlendDialogFixture::SetUp();
        m_previousHelp = ZorUiQt::ParameterHelpService::install(&m_help);
        if (HasFatalFailure()) return;
        m_dialog = Open();
    }
    void TearDown() override
    {
        ReleaseDialogs();
        ZorUiQt::ParameterHelpService::install(m_previousHelp);
        QtDialogFixture::TearDown();
    }

    // The widgets of the dialog's form (not of the frame around it, whose
    // variants panel has a topic of its own) that carry parameter help.
    std::vector<std::pair<QWidget*, ZorUiQt::HandleParameterHelp*>> HelpWidgets() const
    {
        std::vector<std::pair<QWidget*, ZorUiQt::HandleParameterHelp*>> found;
        auto* form = m_dialog->findChild<QWidget*>(QStringLiteral("CmdDlgBlend"));
        EXPECT_NE(form, nullptr);
        if (form == nullptr) return found;
        for (QWidget* widget : form->findChildren<QWidget*>()) {
            auto* help = dynamic_cast<ZorUiQt::HandleParameterHelp*>(widget);
            if (help != nullptr && !help->helpTopic().isEmpty()) found.emplace_back(widget, help);
        }
        return found;
    }

    BlendHelpPageService m_help;
    ZorUiQt::ParameterHelpService* m_previousHelp = nullptr;
    CmdDlgBlend* m_dialog = nullptr;
};

TEST_F(BlendDialogHelpTest, F1OpensTheDialogsOwnPage)
{
    ASSERT_NE(m_dialog, nullptr);
    ASSERT_NE(m_help.Page(m_dialog->objectName()), nullptr) << "no page for " << m_dialog->objectName().toStdString();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(m_dialog, &f1);
    ASSERT_EQ(m_help.shown.size(), 1u);
    EXPECT_EQ(m_help.shown[0].first, QStringLiteral("CmdDlgBlend"));
    EXPECT_TRUE(m_help.shown[0].second.isEmpty());
}

// What's This on any widget of the dialog opens the page at an anchor the
// page has, with a paragraph under it; the selection boxes, continuity rows
// and value widgets of all three pages take part.
TEST_F(BlendDialogHelpTest, EveryWidgetsHelpLandsOnAnAnchorOfThePage)
{
    ASSERT_NE(m_dialog, nullptr);
    const auto widgets = HelpWidgets();
    ASSERT_FALSE(widgets.empty());
    QSet<QString> anchors;
    for (const auto& [widget, help] : widgets) {
        SCOPED_TRACE(widget->objectName().toStdString() + " / " + help->helpAnchor().toStdString());
        EXPECT_EQ(help->helpTopic(), QStringLiteral("CmdDlgBlend"));
        const int kind = help->helpKind();
        EXPECT_TRUE(kind == 2 || kind == 3) << "no anchor for " << help->helpIndexedAnchor().toStdString();
        m_help.shown.clear();
        QHelpEvent whatsThis(QEvent::WhatsThis, QPoint(1, 1), widget->mapToGlobal(QPoint(1, 1)));
        QCoreApplication::sendEvent(widget, &whatsThis);
        ASSERT_EQ(m_help.shown.size(), 1u);
        EXPECT_EQ(m_help.shown[0].first, QStringLiteral("CmdDlgBlend"));
        EXPECT_TRUE(m_help.hasAnchor(QStringLiteral("CmdDlgBlend"), m_help.shown[0].second));
        EXPECT_FALSE(m_help.anchorText(QStringLiteral("CmdDlgBlend"), m_help.shown[0].second).trimmed().isEmpty());
        anchors.insert(help->helpAnchor());
    }
    // Widgets of each page and each kind of binding were among them.
    for (const char* name : {"Edge1Input", "Support2Input", "Boundary2", "Propagation1", "Edge2Continuity",
                             "ResultMinimumRadius", "CLCType", "Offset2Value", "InsideTab", "ApproxOrder",
                             "OvercrowningLengthEqual", "GetTolerances"}) {
        EXPECT_TRUE(anchors.contains(QString::fromLatin1(name))) << name;
    }
}

}  // namespace
