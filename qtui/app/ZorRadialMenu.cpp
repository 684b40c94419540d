/*
 * Shows a round popup menu of concentric rings, each cut into equal sectors that hold one action
 * apiece. Rings hold plain pointers while m_retained holds the references, so an action must pass
 * through retain when it enters a ring. itemAt turns a position into a ring and item pair, and
 * hovering, tool tips and choosing all rely on it; its angles must agree with those in paintRing
 * and paintHiddenLine. Showing the menu either paints the rings at once or starts a delay during
 * which only a line to the hovered item is drawn.
 */
#include "qtui/app/ZorRadialMenu.h"

#include <QApplication>
#include <QBitmap>
#include <QImage>
#include <QCursor>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

#include <cmath>
#include <memory>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "qtui/app/OrvaneUiCommandList.h"
#include "qtui/app/ZorSvgIcon.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorGuiSvgIconEngine.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kTextIconSize = 50;

double Radians(double degrees) { return degrees * kPi / 180.0; }

// The caption written into a square icon, wrapped at word boundaries.
QIcon TextIcon(const QString& text, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    // A fifth of the edge: an icon of 50 pixels gets text 10 pixels high.
    font.setPixelSize(size / 5);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter | Qt::TextWordWrap, text);
    // The painter must be finished before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

QString Translate(const char* text) { return QCoreApplication::translate("ZorRadialMenu", text); }

}  // namespace

// ---------------------------------------------------------------- items

ZorQPieAction::ZorQPieAction(HevKrRefPtr<HevKrUiCommand> command) : m_command(std::move(command)) {
    if (m_command) {
        m_command->GetSubscriberEntry(this);
    }
    // A virtual call in a constructor reaches only this class's version. ZorQPieActionConfig
    // therefore calls its own updateIcon again in its constructor and replaces the icon made here.
    ZorQPieAction::updateIcon();
    ZorQPieAction::updateEnabled();
}

ZorQPieAction::~ZorQPieAction() {
    UnsubscribeAll();
    m_command = nullptr;
}

void ZorQPieAction::trigger() {
    if (m_command) {
        // This extra reference keeps the command alive until Execute returns, even if the action
        // lets go of it meanwhile.
        HevKrRefPtr<HevKrUiCommand> held = m_command;
        held->Execute();
    }
}

std::string ZorQPieAction::caption() const { return m_command ? m_command->GetCaption() : std::string(); }

void ZorQPieAction::updateIcon() {
    if (!m_command) {
        return;
    }
    const QString path = QString::fromStdString(m_command->GetIconPath());
    // An empty path or a missing file falls back to the caption drawn as text. Resource paths
    // starting with ":/" pass this test too when the resource is registered.
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        m_icon = plainIcon(path);
    } else {
        setTextIcon();
    }
}

void ZorQPieAction::setTextIcon() { m_icon = TextIcon(QString::fromStdString(caption()), kTextIconSize); }

// An item without a command counts as disabled, so it is neither highlighted nor triggered.
void ZorQPieAction::updateEnabled() { m_enabled = m_command && m_command->IsEnabled(); }

void ZorQPieAction::OnEvent(HevKrEvent& event, HevKrEventSender& /*sender*/) {
    if (event.IsA(HevKrInvalidateEvent::StaticTypeDescriptor())) {
        return;
    }
    updateIcon();
    updateEnabled();
}

ZorQPieActionConfig::ZorQPieActionConfig(HevKrRefPtr<HevKrUiCommand> command) : ZorQPieAction(std::move(command)) {
    ZorQPieActionConfig::updateIcon();
}

void ZorQPieActionConfig::updateIcon() {
    if (!m_command) {
        return;
    }
    const QString path = QString::fromStdString(m_command->GetIconPath());
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        ZorSvgIcon icon;
        icon.addFile(path);
        m_icon = icon.icon();
    } else {
        setTextIcon();
    }
}

SearchCommand::SearchCommand(std::string caption, std::string iconPath)
    : HevKrUiCommand(std::move(caption), std::move(iconPath)) {}

bool SearchCommand::DoExecute() {
    auto dialog = std::make_unique<OrvaneUiCommandListWidget>(nullptr);
    dialog->move(QCursor::pos());
    // Blocks until the dialog is closed; the dialog is deleted on return.
    dialog->exec();
    return true;
}

// ---------------------------------------------------------------- menu

ZorRadialMenu::ZorRadialMenu(QWidget* parent) : QWidget(parent) {
    buildDefaultRings();
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);
}

ZorRadialMenu::~ZorRadialMenu() {
    // The timer is made without a parent, so no Qt owner deletes it.
    delete m_delayTimer;
    m_rings.clear();
}

// Sets up the two fixed rings. With a ring width of 60 the centre reaches from 0 to 10 with an
// icon of 20, and the second ring from 10 to 40 with an icon of 30. The last value of each entry
// is 0, which marks the ring as one that removeCommandRings keeps.
void ZorRadialMenu::buildDefaultRings() {
    const int w = m_ringWidth;
    auto centre = HevKrMakeRef<ZorQPieAction>(HevKrRefPtr<HevKrUiCommand>());
    auto search = HevKrMakeRef<ZorQPieAction>(
        HevKrMakeRef<SearchCommand>(Translate("Command Search").toStdString(), ":/icons/ui/search.svg"));
    // "Exit" runs nothing: choosing it only closes the menu.
    auto exit = HevKrMakeRef<ZorQPieAction>(
        HevKrMakeRef<HevKrUiCommand>(Translate("Exit").toStdString(), ":/icons/ui/exit_flipped.svg"));
    m_rings.clear();
    m_rings.push_back({0, w / 6, w / 3, {centre.Get()}, 0});
    m_rings.push_back({w / 6, w / 6 + w / 2, 30, {search.Get(), exit.Get()}, 0});
    // The local references keep the actions alive up to this point; afterwards only m_retained
    // does, as the rings store bare pointers.
    retain(centre.Get());
    retain(search.Get());
    retain(exit.Get());
}

void ZorRadialMenu::retain(ZorQPieAction* action) {
    // Null is a legal ring entry that needs no reference. Replacing an action or removing rings
    // does not release what is stored here, so an action taken off the menu stays alive while a
    // caller may still be using it.
    if (action != nullptr) {
        m_retained.emplace_back(action);
    }
}

void ZorRadialMenu::bindOptions() {
    setStyleSheet(QStringLiteral("background:transparent;"));
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // From now on adding or removing rings also resizes the window to fit them.
    m_autoResize = true;

    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    // Without global options the delay and the hidden start keep their present values.
    if (!options) {
        return;
    }
    if (HevKrRefPtr<HevKrParUIValue> delay = options->GetOption(HevKrWString(u"RadialMenuDrawDelay"))) {
        auto* proxy = new ParUiValueQtProxy(delay.Get(), this);
        // Connected before updateWidget is called, so that a value signalled by that call is not
        // missed.
        connect(proxy, qOverload<double>(&ParUiValueQtProxy::valueChanged), this, &ZorRadialMenu::setPaintDelay);
        proxy->updateWidget();
    }
    if (HevKrRefPtr<HevKrParUIValue> hidden = options->GetOption(HevKrWString(u"RadialMenuStartHidden"))) {
        auto* proxy = new ParUiValueQtProxy(hidden.Get(), this);
        connect(proxy, qOverload<bool>(&ParUiValueQtProxy::valueChanged), this, &ZorRadialMenu::setStartHidden);
        proxy->updateWidget();
    }
}

// Exchanges an existing item only; a ring or item out of range changes nothing and returns false.
// A null action empties the place but keeps its sector, which paintRing then skips.
bool ZorRadialMenu::replaceAction(int ring, int item, ZorQPieAction* action) {
    if (ring < 0 || ring >= ringCount() || item < 0 ||
        item >= static_cast<int>(m_rings[static_cast<size_t>(ring)].items.size())) {
        return false;
    }
    retain(action);
    m_rings[static_cast<size_t>(ring)].items[static_cast<size_t>(item)] = action;
    repaintShaped();
    return true;
}

void ZorRadialMenu::addAction(ZorQPieAction* action, int ring) {
    if (ring < 0) {
        return;
    }
    ensureRing(ring);
    retain(action);
    m_rings[static_cast<size_t>(ring)].items.push_back(action);
}

void ZorRadialMenu::ensureRing(int ring) {
    // Adds as many rings as it takes to reach the index. With the last ring ending at 40, a gap of
    // 5 and a width of 60, the next one reaches from 45 to 105. Rings skipped on the way stay
    // empty, and neither painting nor hit testing finds an item in them.
    while (ringCount() <= ring) {
        ZorRadialMenuRing added;
        added.innerRadius = (m_rings.empty() ? 0 : m_rings.back().outerRadius) + m_ringGap;
        added.outerRadius = added.innerRadius + m_ringWidth;
        added.iconSize = 50;
        // Marks the ring for removeCommandRings and makes paintRing leave out the sector
        // background.
        added.commandRing = 1;
        m_rings.push_back(added);
    }
    if (m_autoResize) {
        resize(minimumSizeHint());
    }
}

void ZorRadialMenu::appendToLastRing(ZorQPieAction* action) {
    if (m_rings.empty()) {
        ensureRing(0);
    }
    retain(action);
    // The last ring may be one of the fixed ones when no command ring has been added yet.
    m_rings.back().items.push_back(action);
}

void ZorRadialMenu::removeCommandRings() {
    std::vector<ZorRadialMenuRing> kept;
    for (const ZorRadialMenuRing& ring : m_rings) {
        if (!ring.commandRing) kept.push_back(ring);
    }
    // Only ring entries go; their actions stay referenced in m_retained.
    m_rings.swap(kept);
    if (m_autoResize) {
        resize(minimumSizeHint());
    }
    repaintShaped();
}

const ZorRadialMenuRing* ZorRadialMenu::ringAt(int ring) const {
    // Null for an index out of range, so the pair -1, -1 that itemAt gives for a miss can be
    // passed on without a test.
    return ring >= 0 && ring < ringCount() ? &m_rings[static_cast<size_t>(ring)] : nullptr;
}

ZorQPieAction* ZorRadialMenu::actionAt(int ring, int item) const {
    const ZorRadialMenuRing* r = ringAt(ring);
    if (r == nullptr || item < 0 || item >= static_cast<int>(r->items.size())) {
        return nullptr;
    }
    return r->items[static_cast<size_t>(item)];
}

ZorQPieAction* ZorRadialMenu::actionAt(const QPoint& position) const {
    const QPair<int, int> hit = itemAt(position);
    return actionAt(hit.first, hit.second);
}

// Finds the ring by distance from the centre and then the item by direction. Angles here start at
// the left and grow clockwise: left 0, up 90, right 180, down 270.
QPair<int, int> ZorRadialMenu::itemAt(const QPoint& p) const {
    const QPair<int, int> none(-1, -1);
    if (m_rings.empty()) {
        return none;
    }
    const QPoint c = rect().center();
    const long long ix = p.x() - c.x();
    const long long iy = p.y() - c.y();
    const int d = static_cast<int>(std::sqrt(static_cast<double>(ix * ix + iy * iy)));
    // A distance equal to the last outer radius still counts as a hit. With m_outerRingUnbounded
    // set, a position beyond the last ring belongs to that ring, and only its direction matters.
    if (d > m_rings.back().outerRadius && !m_outerRingUnbounded) {
        return none;
    }
    int k = ringCount() - 1;
    for (int r = 0; r < ringCount(); ++r) {
        // Inner radii are not tested, so the gap between two rings belongs to the outer one: with
        // rings of 10 to 40 and 45 to 105, a distance of 42 finds the second.
        if (m_rings[static_cast<size_t>(r)].outerRadius > d) {
            k = r;
            break;
        }
    }
    const int n = static_cast<int>(m_rings[static_cast<size_t>(k)].items.size());
    if (n == 0) {
        return none;
    }
    // One item fills the whole ring, so the direction does not matter and the exact centre is a
    // hit as well.
    if (n == 1) {
        return {k, 0};
    }
    const int w = sectorDegrees(n);
    // Turns the scale so that item 0 is centred on the upward direction. For sectors of 90 degrees
    // the offset is 45, and item 0 covers 45 to 135.
    const double offset = 90.0 - w * 0.5;
    const double dx = p.x() - width() * 0.5;
    const double dy = p.y() - height() * 0.5;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0) {
        return none;  // no direction at the exact centre
    }
    double a = std::acos(-dx / length);
    // acos covers only half a turn, so positions level with the centre or below it are mirrored
    // into the other half.
    if (dy >= 0) {
        a = 2.0 * kPi - a;
    }
    int t = static_cast<int>(a * 360.0 / (2.0 * kPi) - offset);
    if (t < 0) {
        // Adds as many full turns as needed to leave the negative range. With four items, a
        // direction of 10 degrees less the offset of 45 gives -35, which becomes 325 and so item
        // 3.
        t += 360 * ((-t + 359) / 360);
    }
    // Exactly left of the centre the angle comes out as a full turn.
    t %= 360;
    const int i = static_cast<int>(static_cast<double>(t) / w);
    // Sectors are whole degrees wide and may not fill the circle. With seven items and a width of
    // 51 they cover 357 degrees, so 358 gives index 7, which is no item.
    if (i >= 0 && i < n) {
        return {k, i};
    }
    return none;
}

void ZorRadialMenu::showAt(const QPoint& globalPosition) {
    // Puts the middle of the window at the position: at x 500, a menu 300 wide starts at 350. The
    // size must therefore be final before this call.
    move(globalPosition.x() - width() / 2, globalPosition.y() - height() / 2);
    show();
}

void ZorRadialMenu::setToolTipsEnabled(bool enabled) {
    m_toolTipsEnabled = enabled;
    if (!enabled) {
        QToolTip::hideText();
    }
}

QSize ZorRadialMenu::sizeHint() const {
    if (m_rings.empty()) {
        return QSize(m_ringWidth, m_ringWidth);
    }
    // The diameter plus 2 pixels on each side, where half of the 3 pixel sector border falls: an
    // outer radius of 105 gives 214.
    const int edge = 2 * m_rings.back().outerRadius + 4;
    return QSize(edge, edge);
}

QSize ZorRadialMenu::minimumSizeHint() const { return sizeHint(); }

void ZorRadialMenu::showRMafterTimeout() {
    m_ringsVisible = true;
    repaintShaped();
}

// ---------------------------------------------------------------- events

bool ZorRadialMenu::isCursorOverItem() const {
    const QPair<int, int> hit = itemAt(mapFromGlobal(QCursor::pos()));
    return actionAt(hit.first, hit.second) != nullptr;
}

void ZorRadialMenu::updateToolTip() {
    if (!isVisible()) {
        return;
    }
    const QPair<int, int> hit = itemAt(mapFromGlobal(QCursor::pos()));
    const ZorQPieAction* item = actionAt(hit.first, hit.second);
    const QString text = item ? QString::fromStdString(item->caption()) : QString();
    // Also true for an item without a caption, such as the command-less centre.
    if (text.isEmpty()) {
        QToolTip::hideText();
        m_toolTipState = 2;
        if (m_fallAsleepTimer > 0) killTimer(m_fallAsleepTimer);
        // While this timer runs, reaching another item shows its tip at once instead of after the
        // wake-up delay.
        m_fallAsleepTimer = startTimer(style()->styleHint(QStyle::SH_ToolTip_FallAsleepDelay), Qt::CoarseTimer);
        return;
    }
    m_toolTipState = 1;
    if (m_toolTipsEnabled) {
        QToolTip::showText(QCursor::pos(), text);
    }
}

void ZorRadialMenu::mouseMoveEvent(QMouseEvent* event) {
    // State 0 waits for the cursor to rest on an item, state 1 follows the cursor with a tip, and
    // state 2 has just left an item and falls back to 0 when its timer ends.
    switch (m_toolTipState) {
    case 0:
        // Each move starts the wait over, so the first tip appears only after the cursor has stood
        // still over an item.
        if (m_wakeUpTimer > 0) killTimer(m_wakeUpTimer);
        m_wakeUpTimer = -1;
        if (isCursorOverItem()) {
            m_wakeUpTimer = startTimer(style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), Qt::CoarseTimer);
        }
        break;
    case 1:
        updateToolTip();
        break;
    case 2:
        if (isCursorOverItem()) {
            if (m_fallAsleepTimer > 0) killTimer(m_fallAsleepTimer);
            m_fallAsleepTimer = -1;
            updateToolTip();
        }
        break;
    default:
        break;
    }
    if (!m_ringsVisible) {
        update();  // the hidden line's shape changes with the hovered item only
    }
    const QPair<int, int> hit = itemAt(event->pos());
    // Cutting the window shape paints the whole menu an extra time, so it is done only when the
    // hovered item changes and not on every move.
    if (hit != m_hovered) {
        m_hovered = hit;
        repaintShaped();
    }
}

void ZorRadialMenu::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_wakeUpTimer) {
        killTimer(m_wakeUpTimer);
        m_wakeUpTimer = -1;
        updateToolTip();
    } else if (event->timerId() == m_fallAsleepTimer) {
        killTimer(m_fallAsleepTimer);
        m_fallAsleepTimer = -1;
        m_toolTipState = 0;
    } else {
        QWidget::timerEvent(event);
    }
}

void ZorRadialMenu::mouseReleaseEvent(QMouseEvent* event) {
    // The popup closes first, so it no longer holds mouse and keyboard when the command opens
    // something. hideEvent resets m_hovered, which is why the item is found from the event's
    // position. A release on nothing or on a disabled item just closes the menu.
    hide();
    const QPair<int, int> hit = itemAt(event->pos());
    ZorQPieAction* item = actionAt(hit.first, hit.second);
    if (item != nullptr && item->isEnabled()) {
        // The command may rebuild the rings or drop the menu's owner.
        HevKrRefPtr<ZorQPieAction> held(item);
        held->trigger();
    }
}

void ZorRadialMenu::keyReleaseEvent(QKeyEvent* /*event*/) { hide(); }

void ZorRadialMenu::enterEvent(QEvent* /*event*/) {
    m_hovered = itemAt(mapFromGlobal(QCursor::pos()));
    repaintShaped();
}

void ZorRadialMenu::leaveEvent(QEvent* /*event*/) {
    m_hovered = {-1, -1};
    repaintShaped();
}

void ZorRadialMenu::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A delay of 0 shows the rings at once even when a hidden start is asked for.
    if (m_startHidden && m_paintDelay != 0.0) {
        if (m_delayTimer == nullptr) {
            m_delayTimer = new QTimer();
            // A coarse timer may fire up to 5 % early.
            m_delayTimer->setTimerType(Qt::PreciseTimer);
            connect(m_delayTimer, &QTimer::timeout, this, &ZorRadialMenu::showRMafterTimeout);
        }
        // The delay is in seconds and the timer takes milliseconds: 0.25 becomes 250.
        m_delayTimer->setInterval(static_cast<int>(m_paintDelay * 1000.0));
        m_delayTimer->setSingleShot(true);
        m_delayTimer->start();
        // Hides only the picture. Hit testing goes on, so an item can be chosen by direction
        // before the rings appear.
        m_ringsVisible = false;
    } else {
        m_ringsVisible = true;
    }
    repaintShaped();
}

void ZorRadialMenu::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    repaintShaped();
}

void ZorRadialMenu::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_hovered = {0, 0};
    m_toolTipState = 0;
    QToolTip::hideText();
    if (m_delayTimer != nullptr) {
        // A delay still running would otherwise end after the menu has closed.
        m_delayTimer->stop();
    }
}

// ---------------------------------------------------------------- painting

void ZorRadialMenu::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    paintMenu(painter);
}

void ZorRadialMenu::repaintShaped() {
    // Where no compositor blends the window's transparency (an X display
    // without one) the unpainted part would show black: the window's shape
    // is what the menu paints, so the view shows through everywhere else.
    // A hidden menu gets its shape when it is shown (showEvent): a dialog
    // filling its menu item by item does not cut a shape for every item.
    if (width() > 0 && height() > 0 && isVisible()) {
        // The menu is painted once into a clear picture just to learn which pixels it covers;
        // those become the window's mask.
        QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            // The inner block ends the painter before the picture is read.
            QPainter painter(&picture);
            paintMenu(painter);
        }
        QRegion shape(QBitmap::fromImage(picture.createMaskFromColor(qRgba(0, 0, 0, 0), Qt::MaskInColor)));
        // An empty shape would mean none at all: keep the centre.
        if (shape.isEmpty()) shape = QRegion(rect().center().x(), rect().center().y(), 1, 1);
        setMask(shape);
    }
    update();
}

void ZorRadialMenu::paintMenu(QPainter& painter) {
    if (m_ringsVisible) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Puts the origin at the centre, which drawSector and the icon positions rely on. The
        // hidden line is drawn without this shift and adds the centre itself.
        painter.translate(rect().center());
        // Goes from the outside in, so that where borders meet the inner ring lies on top.
        for (int r = ringCount() - 1; r >= 0; --r) {
            paintRing(painter, r);
        }
    } else {
        paintHiddenLine(painter);
    }
}

// Angles follow QPainterPath: 0 is to the right and they grow counter-clockwise, hence the minus
// sign for the downward y axis. The path runs along the outer arc, joins the inner one and follows
// it back. An inner radius of 0 gives a full wedge.
void ZorRadialMenu::drawSector(QPainter& painter, int inner, int outer, double start, double sweep) {
    QPainterPath path;
    path.moveTo(outer * std::cos(Radians(start)), -outer * std::sin(Radians(start)));
    path.arcTo(QRectF(-outer, -outer, 2.0 * outer, 2.0 * outer), start, sweep);
    path.arcTo(QRectF(-inner, -inner, 2.0 * inner, 2.0 * inner), start + sweep, -sweep);
    path.closeSubpath();
    painter.drawPath(path);
}

void ZorRadialMenu::paintRing(QPainter& painter, int r) {
    const ZorRadialMenuRing& ring = m_rings[static_cast<size_t>(r)];
    const int n = static_cast<int>(ring.items.size());
    if (n == 0) {
        return;
    }
    const int w = sectorDegrees(n);
    const double h = 360.0 / n * 0.5;
    for (int i = 0; i < n; ++i) {
        const ZorQPieAction* item = ring.items[static_cast<size_t>(i)];
        if (item == nullptr) {
            continue;
        }
        // Items run clockwise from the top. With four items and sectors of 90 degrees, item 0
        // spans 45 to 135 and item 1 spans -45 to 45, the same places itemAt finds.
        const double start = 90.0 - h - i * w;
        // A disabled item under the cursor is drawn like one that is not hovered.
        if (item->isEnabled() && m_hovered == qMakePair(r, i)) {
            painter.setPen(m_itemHighlightBorderColor);
            painter.setBrush(m_itemHighlightColor);
            drawSector(painter, ring.innerRadius, ring.outerRadius, start, w);
        } else if (!ring.commandRing) {
            painter.setPen(QPen(m_sectorBorder, 3));
            painter.setBrush(m_sectorFill);
            drawSector(painter, ring.innerRadius, ring.outerRadius, start, w);
        }
        int x = 0;
        int y = 0;
        // The only item of the centre ring is drawn right in the middle; others go halfway between
        // their ring's radii.
        if (!(r == 0 && n == 1)) {
            // The middle of the sector: for item 1 of four this is 0 degrees, so in a ring of 45
            // to 105 its icon is centred 75 pixels to the right.
            const double theta = Radians((90.0 - h) - (i - 0.5) * w);
            const int rho = (ring.innerRadius + ring.outerRadius) / 2;
            x = static_cast<int>(std::cos(theta) * rho);
            y = static_cast<int>(-std::sin(theta) * rho);
        }
        const int s = ring.iconSize;
        item->icon().paint(&painter, QRect(x - s / 2, y - s / 2, s, s), Qt::AlignCenter,
                           item->isEnabled() ? QIcon::Normal : QIcon::Disabled, QIcon::Off);
    }
}

void ZorRadialMenu::paintHiddenLine(QPainter& painter) {
    // After leaveEvent there is no item to point at, so nothing is drawn.
    if (m_hovered.first < 0 || m_hovered.second < 0) {
        return;
    }
    painter.save();
    painter.setPen(QPen(m_hiddenLineColor, 3));
    const ZorRadialMenuRing* ring = ringAt(m_hovered.first);
    if (ring != nullptr && !ring->items.empty()) {
        const int w = sectorDegrees(static_cast<int>(ring->items.size()));
        // Uses the angles of itemAt, clockwise from the left, not those of paintRing. Item 1 of
        // four gives 135 plus 45, that is 180 degrees, and the negated cosine makes the line point
        // right.
        const double phi = Radians(w * (m_hovered.second + 0.5) + (90.0 - w * 0.5));
        const int rho = (ring->innerRadius + ring->outerRadius) / 2;
        const QPoint c = rect().center();
        painter.drawLine(c, QPoint(c.x() + static_cast<int>(-std::cos(phi) * rho),
                                   c.y() + static_cast<int>(-std::sin(phi) * rho)));
    }
    painter.restore();
}
