#include "qtui/app/ZorRadialMenuConfigurator.h"

#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

#include "interaction/commands/HevKrUiCommand.h"

namespace {

// The command under the path; a list of commands is none.
HevKrRefPtr<HevKrUiCommand> ConfiguratorCommand(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    HevKrRefPtr<HevKrUiCommand> command = HevKrUiCommandList::GetInstance().FindCommand(path);
    if (dynamic_cast<HevKrUiCommandList*>(command.Get()) != nullptr) {
        return {};
    }
    return command;
}

}  // namespace

ZorRadialMenuConfigurator::ZorRadialMenuConfigurator(QWidget* parent) : ZorRadialMenu(parent) {
    setAcceptDrops(true);
    setOuterRingUnbounded(false);
}

ZorRadialMenuConfigurator::~ZorRadialMenuConfigurator() = default;

void ZorRadialMenuConfigurator::setValue(std::vector<std::string> str) {
    if (&str != &m_value) {
        m_value = std::move(str);
    }
    removeCommandRings();
    ensureRing(ringCount());
    for (const std::string& path : m_value) {
        // An unknown path gives an empty slot: drawn as nothing, not draggable.
        const auto item = HevKrMakeRef<ZorQPieActionConfig>(ConfiguratorCommand(path));
        appendToLastRing(item.Get());
    }
    releaseUnshownItems();
    setMinimumSize(minimumSizeHint());
    update();
}

void ZorRadialMenuConfigurator::setCenterElement(QString name) {
    const auto item = HevKrMakeRef<ZorQPieActionConfig>(ConfiguratorCommand(name.toUtf8().toStdString()));
    replaceAction(0, 0, item.Get());
    releaseUnshownItems();
}

void ZorRadialMenuConfigurator::releaseUnshownItems() {
    std::vector<HevKrRefPtr<ZorQPieAction>> shown;
    for (const HevKrRefPtr<ZorQPieAction>& item : m_retained) {
        const bool inRing = std::any_of(m_rings.begin(), m_rings.end(), [&item](const ZorRadialMenuRing& ring) {
            return std::find(ring.items.begin(), ring.items.end(), item.Get()) != ring.items.end();
        });
        const bool known = std::any_of(shown.begin(), shown.end(),
                                       [&item](const HevKrRefPtr<ZorQPieAction>& s) { return s.Get() == item.Get(); });
        if (inRing && !known) {
            shown.push_back(item);
        }
    }
    m_retained.swap(shown);
}

bool ZorRadialMenuConfigurator::acceptsCommand(const ZorQPieAction* item, const QMimeData* mime) {
    if (item == nullptr || mime == nullptr) {
        return false;
    }
    const std::string text = mime->text().toUtf8().toStdString();
    if (!ConfiguratorCommand(text)) {
        return false;
    }
    if (item->command()) {
        return item->command()->GetPath() != text;
    }
    return true;
}

void ZorRadialMenuConfigurator::greyDragSource(bool grey) {
    if (auto* source = dynamic_cast<ZorQPieActionConfig*>(actionAt(m_dragSource.first, m_dragSource.second))) {
        source->setDisabled(grey);
        update();
    }
}

bool ZorRadialMenuConfigurator::canDropAt(QDropEvent* event) {
    const QPair<int, int> hit = itemAt(event->pos());
    const ZorRadialMenuRing* ring = ringAt(hit.first);
    m_dragOutside = ring == nullptr;
    greyDragSource(ring == nullptr);
    if (ring == nullptr || !ring->commandRing) {
        return false;
    }
    return acceptsCommand(actionAt(hit.first, hit.second), event->mimeData());
}

void ZorRadialMenuConfigurator::restoreDragSource() {
    m_dragOutside = false;
    greyDragSource(false);
}

void ZorRadialMenuConfigurator::execDrag(QDrag* drag) { drag->exec(Qt::MoveAction); }

void ZorRadialMenuConfigurator::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPair<int, int> hit = itemAt(event->pos());
    const ZorRadialMenuRing* ring = ringAt(hit.first);
    const ZorQPieAction* item = actionAt(hit.first, hit.second);
    if (ring == nullptr || !ring->commandRing || item == nullptr || !item->command()) {
        return;
    }
    m_dragOutside = false;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setText(QString::fromUtf8(item->command()->GetPath().c_str()));
    drag->setMimeData(mime);
    drag->setPixmap(item->icon().pixmap(QSize(50, 50), QIcon::Normal, QIcon::Off));
    m_dragSource = hit;
    execDrag(drag);
    // The item may have been replaced meanwhile (its owner answered a drop
    // with a new value): only the slot index counts from here on.
    const int slot = hit.second;
    if (m_dragOutside && slot < static_cast<int>(m_value.size())) {
        m_value[static_cast<size_t>(slot)].clear();
        emit valueChanged(m_value);
    } else {
        restoreDragSource();
    }
    m_dragSource = {-1, -1};
}

void ZorRadialMenuConfigurator::mouseReleaseEvent(QMouseEvent* /*event*/) {
    // The configurator never runs an item and never hides.
}

void ZorRadialMenuConfigurator::dragEnterEvent(QDragEnterEvent* event) {
    event->accept();
    setToolTipsEnabled(false);
}

void ZorRadialMenuConfigurator::dragMoveEvent(QDragMoveEvent* event) {
    if (canDropAt(event)) {
        event->accept();
    } else {
        event->ignore();
    }
    // The slot under the cursor is highlighted as in the menu.
    QMouseEvent move(QEvent::MouseMove, event->pos(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    ZorRadialMenu::mouseMoveEvent(&move);
}

void ZorRadialMenuConfigurator::dragLeaveEvent(QDragLeaveEvent* event) {
    QWidget::dragLeaveEvent(event);
    // Qt also sends a leave when a drag ends over the widget; only the
    // cursor outside counts as leaving.
    if (!rect().contains(mapFromGlobal(QCursor::pos()))) {
        QEvent leave(QEvent::Leave);
        leaveEvent(&leave);
        m_dragOutside = true;
        greyDragSource(true);
    }
    setToolTipsEnabled(true);
}

void ZorRadialMenuConfigurator::dropEvent(QDropEvent* event) {
    if (!canDropAt(event)) {
        event->ignore();
        // No leave follows a drop: the tool tips come back here too.
        setToolTipsEnabled(true);
        return;
    }
    const int slot = itemAt(event->pos()).second;
    const int size = static_cast<int>(m_value.size());
    if (slot >= 0 && slot < size) {
        // A drag runs modally, so a drop that arrives while a drag started
        // here is under way is that drag (the event's source says the same
        // when the drag came through the platform).
        const int source = m_dragSource.second;
        const bool fromHere = event->source() == this || m_dragSource.first >= 0;
        if (fromHere && source >= 0 && source < size) {
            std::swap(m_value[static_cast<size_t>(slot)], m_value[static_cast<size_t>(source)]);
        } else {
            m_value[static_cast<size_t>(slot)] = event->mimeData()->text().toUtf8().toStdString();
        }
        event->accept();
        // The ring follows when the owner answers through setValue.
        emit valueChanged(m_value);
    }
    setToolTipsEnabled(true);
}
