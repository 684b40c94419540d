#include <QAbstractButton>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWhatsThis>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorParameterHelp.h"
#include "qtui/widgets/ZorWidgetMixins.h"
#include "qtui/widgets/tests/WidgetsTestApp.h"

namespace {

// A help window holding pages with anchors, recording what it was asked to show.
class FakeHelp : public ZorUiQt::ParameterHelpService {
public:
    std::set<std::pair<QString, QString>> anchors;
    std::vector<std::pair<QString, QString>> shown;
    int queries = 0;

    bool hasAnchor(const QString& topic, const QString& anchor) const override {
        ++const_cast<FakeHelp*>(this)->queries;
        return anchors.count({topic, anchor}) != 0;
    }
    QString anchorText(const QString& topic, const QString& anchor) const override {
        return anchors.count({topic, anchor}) ? topic + "#" + anchor : QString();
    }
    void showHelp(const QString& topic, const QString& anchor) override { shown.emplace_back(topic, anchor); }
};

struct InstalledHelp {
    FakeHelp help;
    ZorUiQt::ParameterHelpService* previous;
    InstalledHelp() : previous(ZorUiQt::ParameterHelpService::install(&help)) {}
    ~InstalledHelp() { ZorUiQt::ParameterHelpService::install(previous); }
};

class HelpWidget : public QWidget, public ZorUiQt::HandleParameterHelp {
public:
    using QWidget::QWidget;
    bool event(QEvent* e) override { return handleHelpEvent(e) || QWidget::event(e); }
};

bool SendWhatsThis(QWidget* w)
{
    QHelpEvent e(QEvent::WhatsThis, QPoint(1, 1), w->mapToGlobal(QPoint(1, 1)));
    return QApplication::sendEvent(w, &e);
}

bool QueryWhatsThis(QWidget* w)
{
    QHelpEvent e(QEvent::QueryWhatsThis, QPoint(1, 1), w->mapToGlobal(QPoint(1, 1)));
    e.ignore();
    QApplication::sendEvent(w, &e);
    return e.isAccepted();
}

TEST(HandleParameterHelp, WhatsThisOpensTheDialogTopicAtTheParameterAnchor)
{
    WidgetsTestApp();
    InstalledHelp h;
    h.help.anchors = {{"FilletDialog", "Radius"}};
    const HevKrWString dialogName(u"Dialog");
    auto dialog = HevKrMakeRef<HevKrParUI>(dialogName.GetData(), dialogName.GetLength());
    auto radius = HevKrMakeRef<HevKrParUIValue>(HevKrWString(u"Radius"), HevKrParKindDouble);
    dialog->AddParameter(radius);
    QWidget form;
    form.setObjectName("FilletDialog");
    auto* w = new HelpWidget(&form);
    ParUiValueQtProxy proxy(radius.Get(), &form);
    proxy.setupParameterHelp(w);
    EXPECT_EQ(w->helpTopic(), QString("FilletDialog"));

    EXPECT_TRUE(QueryWhatsThis(w));
    EXPECT_TRUE(SendWhatsThis(w));
    ASSERT_EQ(h.help.shown.size(), 1u);
    EXPECT_EQ(h.help.shown[0], std::make_pair(QString("FilletDialog"), QString("Radius")));
    // Without an index the indexed anchor is the plain one, found first.
    EXPECT_EQ(w->helpKind(), 3);
}

TEST(HandleParameterHelp, TheHelpKindIsFixedAtTheFirstQuery)
{
    WidgetsTestApp();
    InstalledHelp h;
    // The page has the anchor of value 0 only, and the plain anchor.
    h.help.anchors = {{"Topic", "Mode_0"}, {"Topic", "Mode"}};
    HelpWidget w;
    w.setHelp("Topic", "Mode");
    w.setHelpIndex(0);
    EXPECT_TRUE(SendWhatsThis(&w));
    w.setHelpIndex(3);   // the page lacks "Mode_3", yet the kind stays 3
    EXPECT_TRUE(SendWhatsThis(&w));
    ASSERT_EQ(h.help.shown.size(), 2u);
    EXPECT_EQ(h.help.shown[0].second, QString("Mode_0"));
    EXPECT_EQ(h.help.shown[1].second, QString("Mode_3"));
    EXPECT_EQ(w.helpKind(), 3);
}

TEST(HandleParameterHelp, NoAnchorNoTopicOrNoServiceMeansNoWhatsThis)
{
    WidgetsTestApp();
    {
        InstalledHelp h;
        h.help.anchors = {{"Topic", "Other"}};
        HelpWidget missing;
        missing.setHelp("Topic", "Mode");
        EXPECT_FALSE(QueryWhatsThis(&missing));
        EXPECT_FALSE(SendWhatsThis(&missing) && !h.help.shown.empty());
        EXPECT_TRUE(h.help.shown.empty());

        HelpWidget empty;   // no topic: never asks the service
        const int before = h.help.queries;
        EXPECT_FALSE(QueryWhatsThis(&empty));
        EXPECT_EQ(h.help.queries, before);
    }
    HelpWidget alone;   // no service installed: no page
    alone.setHelp("Topic", "Mode");
    EXPECT_FALSE(QueryWhatsThis(&alone));
    EXPECT_EQ(alone.helpKind(), 1);
}

TEST(HandleParameterHelp, ToolTipComesFromTheHelpText)
{
    WidgetsTestApp();
    InstalledHelp h;
    h.help.anchors = {{"Topic", "Mode_2"}};
    HelpWidget w;
    w.setHelp("Topic", "Mode");
    w.applyHelpToolTip();
    EXPECT_EQ(w.helpToolTipState(), 1);
    EXPECT_TRUE(w.toolTip().isEmpty());
    w.setHelpIndex(2);
    w.applyHelpToolTip();
    EXPECT_EQ(w.helpToolTipState(), 2);
    EXPECT_EQ(w.toolTip(), QString("Topic#Mode_2"));
    // Once set from help, a value without text clears it again.
    w.setHelpIndex(1);
    w.applyHelpToolTip();
    EXPECT_EQ(w.helpToolTipState(), 2);
    EXPECT_TRUE(w.toolTip().isEmpty());
}

// A value whose own anchor the page lacks shows the parameter's paragraph,
// as What's This on it opens the parameter's anchor; without a topic there
// is no tool tip at all.
TEST(HandleParameterHelp, AValueWithoutAParagraphOfItsOwnShowsTheParametersOne)
{
    WidgetsTestApp();
    InstalledHelp h;
    h.help.anchors = {{"Topic", "Mode"}, {"Topic", "Mode_2"}};
    HelpWidget w;
    w.setHelp("Topic", "Mode");
    w.setHelpIndex(1);
    w.applyHelpToolTip();
    EXPECT_EQ(w.helpToolTipState(), 2);
    EXPECT_EQ(w.toolTip(), QString("Topic#Mode"));
    w.setHelpIndex(2);
    w.applyHelpToolTip();
    EXPECT_EQ(w.toolTip(), QString("Topic#Mode_2"));

    h.help.anchors = {{"", "Mode"}};
    HelpWidget untitled;
    untitled.setHelp("", "Mode");
    untitled.applyHelpToolTip();
    EXPECT_EQ(untitled.helpToolTipState(), 1);
    EXPECT_TRUE(untitled.toolTip().isEmpty());
}

// A check button driven by the trigger, as the kit's buttons are.
class TriggerButton : public QAbstractButton, private ZorUiQt::ZorActionTrigger {
public:
    explicit TriggerButton(QWidget* parent = nullptr) : QAbstractButton(parent) {
        setCheckable(true);
        resize(40, 20);
    }
    using ZorUiQt::ZorActionTrigger::triggerMode;
    int baseSaw = 0;

protected:
    void paintEvent(QPaintEvent*) override {}
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) mousePress(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) mouseRelease(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (e->buttons() & Qt::LeftButton) mouseMove(e);
    }
    void triggerAction(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) click();
    }
    bool hitTest(QMouseEvent* e) override { return hitButton(e->pos()); }
    void setPressed(bool pressed) override { setDown(pressed); }
};

struct ButtonMode {
    HevKrRefPtr<HevKrParUIValue> option;
    int previous;
    explicit ButtonMode(int mode)
        : option(HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"ButtonActionMethod"))),
          previous(option->GetInt()) {
        option->SetInt(mode);
    }
    ~ButtonMode() { option->SetInt(previous); }
};

// Presses inside, moves outside, waits, releases outside; answers whether
// the button toggled.
bool PressDragOffRelease(TriggerButton& b, int waitMs)
{
    const bool before = b.isChecked();
    const QPoint inside(5, 5), outside(200, 5);
    QTest::mousePress(&b, Qt::LeftButton, Qt::NoModifier, inside);
    QMouseEvent move(QEvent::MouseMove, outside, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &move);
    QTest::qWait(waitMs);
    QTest::mouseRelease(&b, Qt::LeftButton, Qt::NoModifier, outside);
    return b.isChecked() != before;
}

TEST(ZorActionTrigger, ModesTable)
{
    WidgetsTestApp();
    ASSERT_TRUE(HevKrGlobalOptions::Instance());
    struct Case {
        int mode;
        int waitMs;
        bool firesOffButton;   // press inside, release outside after the wait
    } cases[] = {{0, 100, false}, {1, 100, true}, {2, 100, true}, {2, 300, false}, {0, 300, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " wait " << c.waitMs);
        ButtonMode mode(c.mode);
        TriggerButton b;
        b.show();
        EXPECT_EQ(b.triggerMode(), c.mode);
        EXPECT_EQ(PressDragOffRelease(b, c.waitMs), c.firesOffButton);
        EXPECT_FALSE(b.isDown());
        // A plain click over the button fires in every mode, once.
        const bool before = b.isChecked();
        QTest::mouseClick(&b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_NE(b.isChecked(), before);
    }
}

TEST(ZorActionTrigger, ModeOneFiresOnThePressWithoutShowingItDown)
{
    WidgetsTestApp();
    ButtonMode mode(1);
    TriggerButton b;
    b.show();
    QTest::mousePress(&b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(b.isChecked());
    EXPECT_FALSE(b.isDown());
    QTest::mouseRelease(&b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(b.isChecked());
    // A press outside the hit area does nothing.
    QTest::mousePress(&b, Qt::LeftButton, Qt::NoModifier, QPoint(300, 5));
    EXPECT_TRUE(b.isChecked());
}

TEST(ZorActionTrigger, AnOptionOutsideTheModesKeepsButtonsUsable)
{
    WidgetsTestApp();
    for (int bad : {-1, 3, 1000}) {
        SCOPED_TRACE(bad);
        ButtonMode mode(bad);
        TriggerButton b;
        b.show();
        EXPECT_EQ(b.triggerMode(), 2);
        QTest::mouseClick(&b, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_TRUE(b.isChecked());
    }
}

TEST(ZorActionTrigger, ARightClickDoesNothing)
{
    WidgetsTestApp();
    ButtonMode mode(0);
    TriggerButton b;
    b.show();
    QTest::mouseClick(&b, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(b.isChecked());
}

}  // namespace
