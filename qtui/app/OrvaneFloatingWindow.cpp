/*
 * Keeps a floating window in place relative to its parent by turning mode and offset into a global
 * position and back. placeFromParent() computes the position and updateWindowPosFromParent() moves
 * there, while storePosition() does the reverse after a user's move or a change of mode; the two
 * sides must agree on what the offset means in each mode. m_trackMoves and m_placedAt keep the
 * window's own moves from being stored as the user's. Settings are read from a queued call, after
 * the derived constructors have finished.
 */
#include "qtui/app/OrvaneFloatingWindow.h"
#include "qtui/app/OrvaneFloatingSettings.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QMenu>
#include <QMoveEvent>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Offsets from a hand-edited store can be anything; beyond this they are
// off every screen anyway, and converting them to int stays defined.
constexpr double kFloatingOffsetLimit = 1.0e7;

// Truncates toward zero after limiting, so -12.7 gives -12 and 3.0e9 gives 10000000; NaN and
// infinities give 0.
int floatingOffsetToInt(double value)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<int>(std::max(-kFloatingOffsetLimit, std::min(kFloatingOffsetLimit, value)));
}

bool floatingFractionUsable(double value)
{
    return value >= 0.0 && value <= 1.0;
}

struct FloatingPositionEntry {
    const char* text;
    int mode;
};

// The menu's order.
const FloatingPositionEntry kFloatingPositionEntries[] = {
    {QT_TRANSLATE_NOOP("OrvaneFloatingWindow", "Top Left"), OrvaneFloatingWindow::TopLeft},
    {QT_TRANSLATE_NOOP("OrvaneFloatingWindow", "Top Right"), OrvaneFloatingWindow::TopRight},
    {QT_TRANSLATE_NOOP("OrvaneFloatingWindow", "Bottom"), OrvaneFloatingWindow::Bottom},
    {QT_TRANSLATE_NOOP("OrvaneFloatingWindow", "Bottom Left"), OrvaneFloatingWindow::BottomLeft},
    {QT_TRANSLATE_NOOP("OrvaneFloatingWindow", "Bottom Right"), OrvaneFloatingWindow::BottomRight},
    {QT_TRANSLATE_NOOP("OrvaneFloatingWindow", "Absolute"), OrvaneFloatingWindow::Absolute},
    {QT_TRANSLATE_NOOP("OrvaneFloatingWindow", "Relative"), OrvaneFloatingWindow::Relative},
};

// Name of the dynamic property that carries an action's mode; positionAction() finds the action by
// it.
const char* const kFloatingModeProperty = "positionModeValue";

}  // namespace

OrvaneFloatingWindow::OrvaneFloatingWindow(const QString& objectName, QWidget* parent) : QFrame(parent)
{
    setObjectName(objectName);

    if (parent) {
        const QMetaObject* meta = parent->metaObject();
        // The parent is known only as a QWidget, so its signals are looked up by name and
        // connected by string; one that is absent is skipped.
        if (meta->indexOfSignal("windowGeometryChanged(QRect)") >= 0) {
            connect(parent, SIGNAL(windowGeometryChanged(QRect)), this, SLOT(updateWindowPosFromParent()));
        }
        if (meta->indexOfSignal("windowMoved(QPoint)") >= 0) {
            connect(parent, SIGNAL(windowMoved(QPoint)), this, SLOT(updateWindowPosFromParent()));
        }
        if (meta->indexOfSignal("resetToolWidgetPos()") >= 0) {
            connect(parent, SIGNAL(resetToolWidgetPos()), this, SLOT(resetAll()));
        }
    }

    // The most derived class reads its settings once it is complete.
    QTimer::singleShot(0, this, [this] { readConfig(); });

    m_resetAction = new QAction(tr("Reset"), this);
    connect(m_resetAction, &QAction::triggered, this, [this] { resetAll(); });

    m_positionActions = new QActionGroup(this);
    m_positionActions->setExclusive(true);
    m_positionMenu = new QMenu(tr("Position"), this);
    for (const FloatingPositionEntry& entry : kFloatingPositionEntries) {
        auto* action = new QAction(tr(entry.text), this);
        action->setCheckable(true);
        action->setProperty(kFloatingModeProperty, entry.mode);
        const int mode = entry.mode;
        // Choosing a mode leaves the window where it stands: the offset is recomputed at once,
        // since the old numbers mean something else in the new mode.
        connect(action, &QAction::triggered, this, [this, mode] {
            setPositionMode(mode);
            storePosition();
        });
        m_positionActions->addAction(action);
        m_positionActionList.push_back(action);
    }
    for (QAction* action : m_positionActionList) {
        m_positionMenu->addAction(action);
    }
    setPositionMode(m_positionMode);

    // The derived constructor's body has yet to run here, so a virtual call made on the widget
    // during registration reaches this class's version.
    if (auto* registry = dynamic_cast<OrvaneToolWidgetRegistry*>(parent)) {
        registry->registerToolWidget(this);
    }
}

OrvaneFloatingWindow::~OrvaneFloatingWindow() = default;

QAction* OrvaneFloatingWindow::positionAction(int mode) const
{
    for (QAction* action : m_positionActionList) {
        if (action->property(kFloatingModeProperty).toInt() == mode) {
            return action;
        }
    }
    return nullptr;
}

// Changes only the mode and the menu's check mark, not the offset or the place. setChecked() does
// not emit triggered, so the actions' handlers stay quiet.
void OrvaneFloatingWindow::setPositionMode(int mode)
{
    m_positionMode = mode;
    QAction* match = positionAction(mode);
    if (match) {
        match->setChecked(true);
        return;
    }
    // An exclusive group keeps one action checked; none fits this mode.
    m_positionActions->setExclusive(false);
    for (QAction* action : m_positionActionList) {
        action->setChecked(false);
    }
    m_positionActions->setExclusive(true);
}

QRect OrvaneFloatingWindow::globalArea() const
{
    return QRect(mapToGlobal(QPoint(0, 0)), size());
}

QRect OrvaneFloatingWindow::parentGlobalArea() const
{
    const QWidget* parent = parentWidget();
    if (!parent) {
        return QRect();
    }
    return QRect(parent->mapToGlobal(QPoint(0, 0)), parent->size());
}

void OrvaneFloatingWindow::storePosition()
{
    if (!parentWidget()) {
        return;
    }
    const QRect own = globalArea();
    const QRect outer = parentGlobalArea();
    switch (m_positionMode) {
    case Relative: {
        // With a parent 1000 wide and a window 200 wide, a window 400 right of the parent's left
        // edge gets 400 / 800 = 0.5. The lower bound of 1 avoids dividing by zero when the window
        // is as wide as the parent.
        const int freeWidth = std::max(1, outer.width() - own.width());
        const int freeHeight = std::max(1, outer.height() - own.height());
        m_offset = QPointF(double(own.x() - outer.x()) / freeWidth, double(own.y() - outer.y()) / freeHeight);
        break;
    }
    case TopLeft:
        m_offset = QPointF(own.topLeft() - outer.topLeft());
        break;
    case TopRight:
        m_offset = QPointF(own.topRight() - outer.topRight());
        break;
    case BottomLeft:
        m_offset = QPointF(own.bottomLeft() - outer.bottomLeft());
        break;
    case BottomRight:
        m_offset = QPointF(own.bottomRight() - outer.bottomRight());
        break;
    case Bottom:
        m_offset = QPointF(double(own.left() - outer.left()) / std::max(1, outer.width() - own.width()),
                           double(own.bottom() - outer.bottom()));
        break;
    default:
        break;
    }
}

bool OrvaneFloatingWindow::placeFromParent(const QSize& size, QPoint* target) const
{
    if (!parentWidget()) {
        return false;
    }
    const QRect outer = parentGlobalArea();
    const int x = floatingOffsetToInt(m_offset.x());
    const int y = floatingOffsetToInt(m_offset.y());
    switch (m_positionMode) {
    case Relative: {
        // A window dragged beyond the parent's edge gets a fraction below 0 or above 1, and is
        // then left where it is.
        if (!floatingFractionUsable(m_offset.x()) || !floatingFractionUsable(m_offset.y())) {
            return false;
        }
        const int freeWidth = std::max(0, outer.width() - size.width());
        const int freeHeight = std::max(0, outer.height() - size.height());
        *target = outer.topLeft() + QPoint(int(freeWidth * m_offset.x()), int(freeHeight * m_offset.y()));
        return true;
    }
    case TopLeft:
        *target = outer.topLeft() + QPoint(x, y);
        return true;
    // QRect's right edge is left + width - 1, hence the 1 below: parent right 999, x = -10 and
    // width 200 give 999 - 10 - 199 = 790, so the window's last column is 989.
    case TopRight:
        *target = outer.topRight() + QPoint(x, y) - QPoint(size.width() - 1, 0);
        return true;
    case BottomLeft:
        *target = outer.bottomLeft() + QPoint(x, y) - QPoint(0, size.height() - 1);
        return true;
    case BottomRight:
        *target = outer.bottomRight() + QPoint(x, y) - QPoint(size.width() - 1, size.height() - 1);
        return true;
    case Bottom: {
        // The fraction is not range-checked in this mode, so the sum is limited before it becomes
        // an int. Parent left 100, free width 800 and fraction 0.5 give 500.
        const double left = outer.left() + double(outer.width() - size.width()) * m_offset.x();
        *target = QPoint(floatingOffsetToInt(left), outer.bottom() + y - (size.height() - 1));
        return true;
    }
    default:
        return false;
    }
}

void OrvaneFloatingWindow::updateWindowPosFromParent()
{
    // A hidden window is not moved; showEvent() queues another call when it is shown.
    if (!isVisible() || !parentWidget()) {
        return;
    }
    QPoint target;
    if (!placeFromParent(size(), &target)) {
        return;
    }
    if (!isWindow()) {
        target = parentWidget()->mapFromGlobal(target);
    }
    // A move event sent from within move() must not reach storePosition(): the rounding to whole
    // pixels would shift a stored fraction a little. One that arrives later is recognised by
    // m_placedAt. Tracking first turns on below, so moves before the first placement are not
    // stored.
    m_trackMoves = false;
    move(target);
    m_placedAt = pos();
    m_hasPlacedAt = true;
    m_trackMoves = true;
}

void OrvaneFloatingWindow::setDefaultPosition(const QPointF& offset, int mode)
{
    m_defaultPositionMode = mode;
    m_defaultOffset = offset;
    m_offset = offset;
    setPositionMode(mode);
    updateWindowPosFromParent();
}

void OrvaneFloatingWindow::setPosition(const QPointF& offset, int mode)
{
    m_offset = offset;
    setPositionMode(mode);
    updateWindowPosFromParent();
}

void OrvaneFloatingWindow::resetAll()
{
    resetPos();
}

// Limited to the place and not virtual, so ensureOnScreen() can call it without also turning a
// tool bar back to its default direction.
void OrvaneFloatingWindow::resetPos()
{
    m_offset = m_defaultOffset;
    setPositionMode(m_defaultPositionMode);
    updateWindowPosFromParent();
}

void OrvaneFloatingWindow::readStoredPosition(const QSettings& settings, const QString& prefix)
{
    QPointF stored;
    if (OrvaneFloatingSettings::readPoint(settings.value(prefix + QStringLiteral("position")), &stored)) {
        int storedMode = Absolute;
        // readInt() leaves storedMode untouched on failure, which is how Absolute comes out as the
        // fallback.
        OrvaneFloatingSettings::readInt(settings.value(prefix + QStringLiteral("positionMode")), &storedMode);
        setPosition(stored, storedMode);
        ensureOnScreen();
    }
}

void OrvaneFloatingWindow::writeStoredPosition(QSettings& settings, const QString& prefix) const
{
    OrvaneFloatingSettings::writeValue(settings, prefix + QStringLiteral("position"), offset());
    OrvaneFloatingSettings::writeValue(settings, prefix + QStringLiteral("positionMode"), positionMode());
}

void OrvaneFloatingWindow::ensureOnScreen()
{
    // A hidden window is placed only when it is shown: judge the place it
    // will then take, not the one it happens to have now.
    QRect area = globalArea();
    if (!isVisible()) {
        // A window not yet shown may not have been laid out, so its size is raised to at least the
        // minimum hint.
        area.setSize(area.size().expandedTo(minimumSizeHint()));
    }
    QPoint target;
    if (placeFromParent(area.size(), &target)) {
        area.moveTopLeft(target);
    }
    // Two opposite corners are tested. On a single screen 1920 wide starting at 0, a window 200
    // wide passes at x = 1720, its last column being 1919, and is reset at 1721.
    if (!QGuiApplication::screenAt(area.topLeft()) || !QGuiApplication::screenAt(area.bottomRight())) {
        resetPos();
    }
}

void OrvaneFloatingWindow::setModeAndStore(int mode)
{
    setPositionMode(mode);
    storePosition();
}

bool OrvaneFloatingWindow::isInsideParent() const
{
    if (!parentWidget()) {
        return false;
    }
    return parentGlobalArea().contains(globalArea());
}

QAction* OrvaneFloatingWindow::addPositionMenu(QMenu* menu)
{
    if (!menu) {
        return nullptr;
    }
    menu->addAction(m_resetAction);
    return menu->addMenu(m_positionMenu);
}

void OrvaneFloatingWindow::readConfig() {}

void OrvaneFloatingWindow::writeConfig() {}

void OrvaneFloatingWindow::moveEvent(QMoveEvent* e)
{
    QFrame::moveEvent(e);
    if (!m_trackMoves) {
        return;
    }
    if (m_hasPlacedAt && e->pos() == m_placedAt) {
        return;
    }
    // The first real move ends the comparison, so a later drag back to exactly m_placedAt is
    // stored as well.
    m_hasPlacedAt = false;
    storePosition();
}

void OrvaneFloatingWindow::showEvent(QShowEvent* e)
{
    QFrame::showEvent(e);
    // The placement waits for a later turn of the event loop; it is dropped if the window is
    // destroyed first and does nothing if it is hidden again.
    QTimer::singleShot(0, this, [this] { updateWindowPosFromParent(); });
}
