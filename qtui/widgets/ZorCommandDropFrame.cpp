/*
 * Draws words as icons and lets the user move UI commands between frames by drag and drop. A drag
 * carries the command path as text. The target's dropEvent notes the path it held in g_displaced
 * and emits the new one; the source, blocked in mousePressEvent until the drag ends, then emits
 * the displaced path. The stored path and the icons change only in setValue, so a listener to
 * valueChanged has to call it for a drop to show.
 */
#include "qtui/widgets/ZorCommandDropFrame.h"

#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStringList>

#include <algorithm>

#include "interaction/commands/HevKrUiCommand.h"
#include "qtui/widgets/ZorGuiSvgIconEngine.h"

namespace ZorUiQt {

namespace {

// Hands the replaced path from the target frame back to the source frame. It is one variable for
// the whole process, valid from one drag to the start of the next.
QString g_displaced;

HevKrRefPtr<HevKrUiCommand> findCommand(const QString& path)
{
    if (path.isEmpty()) return nullptr;
    return HevKrUiCommandList::GetInstance().FindCommand(path.toUtf8().toStdString());
}

}  // namespace

QPixmap textPixmap(const QString& text, const QSize& size)
{
    // A pixmap depends on the text and the size alone; a dialog shows the
    // same captions in many frames and draws them again on every value.
    const QString key = QStringLiteral("zor-text-pixmap:%1x%2:").arg(size.width()).arg(size.height()) + text;
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) return cached;
    QString lines = text;
    lines.replace(QLatin1Char(' '), QLatin1Char('\n'));
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    // An empty size gives a null pixmap, which a painter cannot draw on. It is returned without
    // being cached.
    if (pixmap.isNull()) return pixmap;

    QPainter painter(&pixmap);
    painter.setPen(Qt::white);
    QFont font(QStringLiteral("Arial"), 15);
    font.setItalic(false);
    painter.setFont(font);

    const QFontMetrics metrics(font);
    int width = 0;
    int height = 0;
    for (const QString& line : lines.split(QLatin1Char('\n'))) {
        width = std::max(width, metrics.horizontalAdvance(line));
        height += metrics.height();
    }
    // The longer side of the text block sets the scale. A block 100 wide in a 50 by 50 pixmap
    // gives f = 0.5; the rectangle then grows to 100 by 100, so that after scaling it still covers
    // the whole pixmap and the text stays centred. The lower bound of 1 avoids a division by zero.
    int b = std::max(width, height);
    if (b <= 0) b = 1;

    QRectF rect(0, 0, size.width(), size.height());
    const double f = double(size.width()) / b;
    // Shrink to fit, never enlarge.
    if (f < 1.0) {
        painter.scale(f, f);
        rect.setWidth(rect.width() / f);
        rect.setHeight(rect.height() / f);
    }
    painter.drawText(rect, Qt::AlignCenter, lines);
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QIcon textIcon(const QString& text, const QSize& size) { return QIcon(textPixmap(text, size)); }

ZorCommandDropFrame::ZorCommandDropFrame(QWidget* parent) : QWidget(parent) { setAcceptDrops(true); }

const QString& ZorCommandDropFrame::displacedCommandPath() { return g_displaced; }

// Emits nothing, so it can answer valueChanged without a loop. An empty or unknown path leaves the
// frame without a command, showing the cross icon and its own caption as tool tip.
void ZorCommandDropFrame::setValue(QString str)
{
    // The caption starts out as the widget's tool tip. It has to be saved before the end of this
    // method, where the command's caption may overwrite the tool tip.
    if (m_caption.isEmpty()) m_caption = toolTip();
    m_commandPath.clear();
    QString text;
    QString iconPath = QStringLiteral(":/icons/dialogs/cross_gray.svg");
    QString tip = m_caption;
    if (HevKrRefPtr<HevKrUiCommand> command = findCommand(str)) {
        text = QString::fromUtf8(command->GetCaption().c_str());
        m_commandPath = QString::fromUtf8(command->GetPath().c_str());
        iconPath = QString::fromUtf8(command->GetIconPath().c_str());
        tip = text;
    }
    m_captionIcon = textIcon(m_caption, QSize(50, 50));
    if (!iconPath.isEmpty() && QFileInfo::exists(iconPath)) {
        QIcon icon;
        addIconFile(icon, newSvgIconEngine(icon), iconPath);
        m_commandIcon = icon;
    } else {
        // Without an icon file the command's caption is drawn in its place.
        m_commandIcon = textIcon(text, QSize(50, 50));
    }
    setToolTip(tip);
    update();
}

// Refuses a missing event, data without text, text that names no known command, and the command
// already held here. The last case also keeps a frame from taking its own drag.
bool ZorCommandDropFrame::isDroppable(const QDropEvent* event) const
{
    const QMimeData* mime = event ? event->mimeData() : nullptr;
    if (!mime || !mime->hasText()) return false;
    HevKrRefPtr<HevKrUiCommand> command = findCommand(mime->text());
    return command && QString::fromUtf8(command->GetPath().c_str()) != m_commandPath;
}

void ZorCommandDropFrame::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setText(m_commandPath);
    drag->setMimeData(mime);
    drag->setPixmap(m_commandIcon.pixmap(QSize(50, 50), QIcon::Normal, QIcon::Off));
    // Has to be empty before the drag starts: if no frame takes the drop, it stays empty and a
    // source that was left emits an empty path, giving up its command. If the source holds A and
    // the target B, the target emits A and the source B.
    g_displaced.clear();
    execDrag(drag);
    if (m_dragLeft)
        emit valueChanged(g_displaced);
    else
        m_dragLeft = false;
}

void ZorCommandDropFrame::execDrag(QDrag* drag) { drag->exec(Qt::MoveAction); }

void ZorCommandDropFrame::dragEnterEvent(QDragEnterEvent* e)
{
    // Every drag is accepted on entry, because Qt sends move events only after that; dragMoveEvent
    // then decides. Coming back into the source frame also cancels the earlier leave.
    e->accept();
    m_dragLeft = false;
}

void ZorCommandDropFrame::dragMoveEvent(QDragMoveEvent* e)
{
    if (isDroppable(e))
        e->accept();
    else
        e->ignore();
}

void ZorCommandDropFrame::dragLeaveEvent(QDragLeaveEvent* e)
{
    QWidget::dragLeaveEvent(e);
    // Qt also sends a leave when a drag ends elsewhere; only a real leave
    // with the cursor outside counts.
    if (!rect().contains(mapFromGlobal(QCursor::pos()))) m_dragLeft = true;
}

void ZorCommandDropFrame::dropEvent(QDropEvent* e)
{
    if (!isDroppable(e)) {
        e->ignore();
        return;
    }
    // Must be saved before valueChanged is emitted, since a listener that calls setValue replaces
    // m_commandPath.
    g_displaced = m_commandPath;
    e->acceptProposedAction();
    // The display follows when the value comes back through setValue.
    emit valueChanged(e->mimeData()->text());
}

// The caption takes a square in the upper third, the command a square in the rest, both centred
// across. At 60 by 90 the caption is 30 wide at (15, 0) and the command 50 wide at (5, 30). At 20
// by 90 the width limits both: 20 at (0, 5) and 10 at (5, 25).
void ZorCommandDropFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const int h = height();
    const int s1 = std::min(h / 3, w);
    const QRect upper((w - s1) / 2, (h / 3 - s1) / 2, s1, s1);
    const int s2 = std::min(2 * h / 3, w) - 10;
    const QRect lower((w - s2) / 2, s1 + (h / 3 - s1) / 2, s2, s2);
    painter.drawRect(rect());
    m_captionIcon.paint(&painter, upper, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    m_commandIcon.paint(&painter, lower, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
}

}  // namespace ZorUiQt
