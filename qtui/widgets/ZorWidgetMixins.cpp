/*
 * Gives widgets their parameter help and decides when a mouse press becomes a click. The help part
 * builds anchors from the topic, anchor and index it is given, then asks the one installed
 * ParameterHelpService for texts and pages. The trigger part is a small state machine fed by
 * press, move and release; it keeps a mode and a deadline and acts only through the hooks its
 * derived class supplies.
 */
#include "qtui/widgets/ZorWidgetMixins.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QMouseEvent>
#include <QWhatsThis>
#include <QWidget>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "qtui/widgets/ZorParameterHelp.h"

namespace ZorUiQt {

namespace {
// One service for all widgets; null until install is called, and the help methods test for that.
ParameterHelpService* g_helpService = nullptr;
}

ParameterHelpService* ParameterHelpService::current() { return g_helpService; }

// Answers the service it replaces, so a caller can put it back later. Neither one is deleted here;
// ownership stays with the callers.
ParameterHelpService* ParameterHelpService::install(ParameterHelpService* service)
{
    ParameterHelpService* previous = g_helpService;
    g_helpService = service;
    return previous;
}

// ---- HandleParameterHelp ----

void HandleParameterHelp::setHelp(const QString& topic, const QString& anchor)
{
    m_topic = topic;
    m_anchor = anchor;
    rebuildIndexedAnchor();
}

void HandleParameterHelp::setHelpIndex(int index)
{
    if (m_indexSet && m_index == index) return;
    m_index = index;
    m_indexSet = true;
    rebuildIndexedAnchor();
}

// Anchor "Size" with index 3 gives "Size_3"; with no index set the two anchors are equal.
void HandleParameterHelp::rebuildIndexedAnchor()
{
    m_indexedAnchor = m_indexSet ? m_anchor + QLatin1Char('_') + QString::number(m_index) : m_anchor;
}

// Prefers the indexed anchor to the plain one. The first answer is cached and no setter clears it,
// so the topic, the anchors and the service must be in place before the first query.
int HandleParameterHelp::helpKind()
{
    if (m_helpKind != 0) return m_helpKind;
    ParameterHelpService* help = ParameterHelpService::current();
    if (help && !m_topic.isEmpty() && !m_indexedAnchor.isEmpty() && help->hasAnchor(m_topic, m_indexedAnchor))
        m_helpKind = 3;
    else if (help && !m_topic.isEmpty() && !m_anchor.isEmpty() && help->hasAnchor(m_topic, m_anchor))
        m_helpKind = 2;
    else
        m_helpKind = 1;
    return m_helpKind;
}

bool HandleParameterHelp::handleHelpEvent(QEvent* event)
{
    // Answering false hands the event on to the widget's base class.
    if (!event || m_topic.isEmpty()) return false;
    if (event->type() == QEvent::WhatsThis) {
        const int kind = helpKind();
        if (kind != 2 && kind != 3) return false;
        showHelpAt(kind == 3 ? m_indexedAnchor : m_anchor);
        QWhatsThis::leaveWhatsThisMode();
        return true;
    }
    if (event->type() == QEvent::QueryWhatsThis) {
        const int kind = helpKind();
        if (kind != 2 && kind != 3) return false;
        // Accepting the query tells Qt that the widget has help to show at this place.
        event->accept();
        return true;
    }
    return false;
}

QString HandleParameterHelp::helpToolTip() const
{
    ParameterHelpService* help = ParameterHelpService::current();
    if (help == nullptr || m_topic.isEmpty()) return QString();
    // A value without a paragraph of its own shows the parameter's, as
    // What's This falls back to the parameter's anchor.
    QString text = help->anchorText(m_topic, m_indexedAnchor);
    if (text.isEmpty() && m_indexedAnchor != m_anchor) text = help->anchorText(m_topic, m_anchor);
    return text;
}

void HandleParameterHelp::showHelpAt(const QString& anchor) const
{
    if (ParameterHelpService* help = ParameterHelpService::current()) help->showHelp(m_topic, anchor);
}

void HandleParameterHelp::applyHelpToolTip()
{
    // The mixin is not a QObject itself, so the cast goes across to the QWidget side of the
    // complete object.
    auto* widget = dynamic_cast<QWidget*>(this);
    if (!widget) {
        m_toolTipState = 1;
        return;
    }
    const QString text = helpToolTip();
    // State 2 means the tip was set here, so it may also be emptied here. Otherwise an empty help
    // text leaves a tip from elsewhere in place.
    if (!text.isEmpty() || m_toolTipState == 2) {
        widget->setToolTip(text);
        m_toolTipState = 2;
    } else {
        m_toolTipState = 1;
    }
}

// ---- ZorActionTrigger ----

ZorActionTrigger::ZorActionTrigger()
{
    // The option is read once per button, at construction; a later change affects only buttons
    // made after it.
    HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    if (options) {
        HevKrRefPtr<HevKrParUIValue> option = options->GetOption(HevKrWString(u"ButtonActionMethod"));
        if (option) m_mode = option->GetInt();
    }
    // A value outside the three modes would leave every button of the kit
    // unpressable with the mouse, so one bad options file would lock the
    // dialogs: such a value takes the default mode instead.
    if (m_mode < 0 || m_mode > 2) m_mode = 2;
}

// Milliseconds on one clock shared by all buttons and started at the first call. Readings are not
// negative, so -1 can mark a deadline that was never set.
qint64 ZorActionTrigger::now()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// In mode 2 a hit at 1000 ms sets the deadline to 1250. A release at 1200 then fires even off the
// button, while one at 1300 has to be over it.
void ZorActionTrigger::mousePress(QMouseEvent* event)
{
    switch (m_mode) {
    case 0:
        setPressed(true);
        break;
    case 1:
        if (hitTest(event)) triggerAction(event);
        break;
    case 2:
        if (hitTest(event)) m_deadline = now() + kPressWindowMs;
        setPressed(true);
        break;
    default:
        break;
    }
}

void ZorActionTrigger::mouseMove(QMouseEvent* event)
{
    switch (m_mode) {
    case 0:
        setPressed(hitTest(event));
        break;
    case 2:
        // Within the window the button stays drawn as pressed even when the pointer slips off,
        // matching what a release would do.
        setPressed(beforeDeadline() || hitTest(event));
        break;
    default:
        break;
    }
}

void ZorActionTrigger::mouseRelease(QMouseEvent* event)
{
    switch (m_mode) {
    case 0:
        if (hitTest(event)) triggerAction(event);
        setPressed(false);
        break;
    case 2:
        if (beforeDeadline() || hitTest(event)) triggerAction(event);
        // Runs whether or not the action fired, so a release off the button also clears the
        // pressed look.
        setPressed(false);
        break;
    default:
        break;
    }
}

}  // namespace ZorUiQt
