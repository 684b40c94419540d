/*
 * Holds a bar's buttons in one box layout whose direction can be turned while the window is in
 * use. The layout, the direction menu and its actions are made together in toolbarLayout(); until
 * then a direction is just a remembered number, which that call picks up. Afterwards a turn goes
 * through applyLayoutDirection(), which turns the layout, checks the matching action, shrinks the
 * window and places it again. Reading the settings and resetting use the same path once the base
 * class has dealt with the place.
 */
#include "qtui/app/OrvaneFloatingToolbar.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMenu>
#include <QSettings>

#include "qtui/app/OrvaneFloatingSettings.h"

namespace {

// Maps every value but Horizontal to Vertical, so 1 stays 1 and 5 becomes 0.
int floatingToolbarDirection(int value)
{
    return value == OrvaneFloatingToolbar::Horizontal ? OrvaneFloatingToolbar::Horizontal
                                                       : OrvaneFloatingToolbar::Vertical;
}

}  // namespace

OrvaneFloatingToolbar::OrvaneFloatingToolbar(const QString& objectName, QWidget* parent)
    : OrvaneFloatingWindow(objectName, parent)
{
}

OrvaneFloatingToolbar::~OrvaneFloatingToolbar() = default;

QBoxLayout* OrvaneFloatingToolbar::toolbarLayout()
{
    if (m_layout) {
        return m_layout;
    }
    m_layout = new QBoxLayout(m_layoutDirection == Vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight,
                              this);

    m_directionMenu = new QMenu(tr("Direction"), this);
    m_horizontalAction = new QAction(tr("Horizontal"), this);
    m_horizontalAction->setCheckable(true);
    m_verticalAction = new QAction(tr("Vertical"), this);
    m_verticalAction->setCheckable(true);
    // setChecked() does not emit triggered, so checking an action in applyLayoutDirection() does
    // not call back into these slots.
    connect(m_horizontalAction, &QAction::triggered, this, &OrvaneFloatingToolbar::setLayoutDirHorizontal);
    connect(m_verticalAction, &QAction::triggered, this, &OrvaneFloatingToolbar::setLayoutDirVertical);
    m_directionActions = new QActionGroup(this);
    m_directionActions->setExclusive(true);
    m_directionActions->addAction(m_horizontalAction);
    m_directionActions->addAction(m_verticalAction);
    m_directionMenu->addActions(m_directionActions->actions());
    (m_layoutDirection == Horizontal ? m_horizontalAction : m_verticalAction)->setChecked(true);
    return m_layout;
}

void OrvaneFloatingToolbar::setDefaultLayoutDirection(int direction)
{
    m_defaultLayoutDirection = floatingToolbarDirection(direction);
    // Once the layout exists, a new default waits for the next resetAll() instead of turning a bar
    // in use.
    if (!m_layout) {
        m_layoutDirection = m_defaultLayoutDirection;
    }
}

QAction* OrvaneFloatingToolbar::addPositionMenu(QMenu* menu)
{
    QAction* last = OrvaneFloatingWindow::addPositionMenu(menu);
    // The direction menu is null until toolbarLayout() has run, and the base class's action is
    // then the answer.
    if (menu && m_directionMenu) {
        last = menu->addMenu(m_directionMenu);
    }
    return last;
}

QString OrvaneFloatingToolbar::settingsPrefix() const
{
    return QStringLiteral("toolbars/") + objectName() + QLatin1Char('/');
}

void OrvaneFloatingToolbar::applyLayoutDirection()
{
    // The actions exist only together with the layout, so this check also guards the action
    // pointers used below.
    if (!m_layout) {
        return;
    }
    m_layout->setDirection(m_layoutDirection == Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    (m_layoutDirection == Horizontal ? m_horizontalAction : m_verticalAction)->setChecked(true);
    // The layout takes its new shape now, before the window shrinks to it.
    // No events are handled here: this runs from queued work (the settings
    // read after construction), and a turn of the event loop could run the
    // queued deletion of the window itself.
    m_layout->activate();
    resize(1, 1);
    // The size may have changed, and in the modes tied to the right or bottom edge the top-left
    // corner depends on it.
    updateWindowPosFromParent();
}

void OrvaneFloatingToolbar::readConfig()
{
    if (objectName().isEmpty()) {
        return;
    }
    QSettings settings;
    const QString prefix = settingsPrefix();
    const QVariant direction = settings.value(prefix + QStringLiteral("layoutDirection"));
    readStoredPosition(settings, prefix);
    int storedDirection = Vertical;
    if (!OrvaneFloatingSettings::readInt(direction, &storedDirection) ||
        (storedDirection != Vertical && storedDirection != Horizontal)) {
        storedDirection = Vertical;
    }
    m_layoutDirection = storedDirection;
    // Runs after readStoredPosition(), so the placement at its end uses the stored offset and mode
    // with the turned bar's size.
    applyLayoutDirection();
}

void OrvaneFloatingToolbar::writeConfig()
{
    if (objectName().isEmpty()) {
        return;
    }
    QSettings settings;
    const QString prefix = settingsPrefix();
    writeStoredPosition(settings, prefix);
    OrvaneFloatingSettings::writeValue(settings, prefix + QStringLiteral("layoutDirection"), m_layoutDirection);
}

void OrvaneFloatingToolbar::resetAll()
{
    // The base class restores offset and mode first; applyLayoutDirection() then places the window
    // again with its turned size.
    OrvaneFloatingWindow::resetAll();
    m_layoutDirection = m_defaultLayoutDirection;
    applyLayoutDirection();
}

void OrvaneFloatingToolbar::switchLayoutDirection()
{
    if (!m_layout) {
        return;
    }
    m_layoutDirection = m_layoutDirection == Horizontal ? Vertical : Horizontal;
    applyLayoutDirection();
}

void OrvaneFloatingToolbar::setLayoutDirVertical()
{
    m_layoutDirection = Vertical;
    applyLayoutDirection();
}

void OrvaneFloatingToolbar::setLayoutDirHorizontal()
{
    m_layoutDirection = Horizontal;
    applyLayoutDirection();
}
