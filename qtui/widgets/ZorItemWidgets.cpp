/*
 * Implements item views, a tab widget, a tolerance read-out, a three-number editor and a layout
 * for the dialogs. The views let handleHelpEvent see an event first and turn certain keys into
 * signals instead of acting on them. The tab widget and the vector editor translate between a
 * value and what they show: setValue drives the child widgets, whose change signals come back
 * through internal handlers and leave as valueChanged. The layout holds up to three parts, owns
 * their items and centres the middle one where the sides leave room.
 */
#include "qtui/widgets/ZorItemWidgets.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>

#include "qtui/widgets/ZorNumericWidgets.h"

namespace ZorUiQt {

// ---- selection box ----

ZorSelectionBox::ZorSelectionBox(QWidget* parent) : QListView(parent)
{
    // No model is set yet, so this uses the fallback row height: with a frame 1 pixel wide it is
    // 20 + 2 = 22. setModel works it out again.
    setMinimumHeight(heightForRows(1));
    setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred, QSizePolicy::DefaultType));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int ZorSelectionBox::heightForRows(int rows) const
{
    // The first row stands for all of them. Without a model or without rows there is nothing to
    // measure, and the fallback of 20 pixels applies. Five rows of 18 pixels in a 1 pixel frame
    // give 5 * 18 + 2 = 92.
    int rowHeight = (model() && model()->rowCount(rootIndex()) > 0) ? sizeHintForRow(0) : 0;
    if (rowHeight <= 0) rowHeight = 20;
    // Computed wide and capped at Qt's largest widget size, so a huge count
    // from a form cannot overflow into a negative height.
    const qint64 height = qint64(rows) * rowHeight + 2 * frameWidth();
    return int(std::min<qint64>(height, QWIDGETSIZE_MAX));
}

QSize ZorSelectionBox::sizeHintForRows(int rows) const
{
    const QSize base = QAbstractScrollArea::sizeHint();
    const int height = heightForRows(rows);
    // Only the height follows the row count; the width is a third of the scroll area's usual hint.
    // A height of 0, from no rows and no frame, falls back to the whole base hint.
    if (height > 0) return QSize(base.width() / 3, height);
    return base;
}

QSize ZorSelectionBox::sizeHint() const { return sizeHintForRows(m_optVisible); }
QSize ZorSelectionBox::minimumSizeHint() const { return sizeHintForRows(m_minVisible); }

void ZorSelectionBox::setMinVisibleItems(int numItems)
{
    if (numItems < 1) return;
    m_minVisible = numItems;
    const int height = heightForRows(numItems);
    if (height < 1) return;
    // The preferred count may not be lower than the minimum, so it is raised along with it: with 2
    // preferred, a new minimum of 3 makes both 3.
    if (m_optVisible < numItems) {
        m_optVisible = numItems;
        updateGeometry();
    }
    // An explicit minimum height takes precedence over minimumSizeHint in layouts, so it has to be
    // set again whenever the row count or the row height behind it changes.
    setMinimumHeight(height);
    updateGeometry();
}

void ZorSelectionBox::setOptVisibleItems(int numItems)
{
    // A count below the minimum is lifted to it instead of being refused.
    m_optVisible = std::max(numItems, m_minVisible);
    updateGeometry();
}

void ZorSelectionBox::setActiveSeletion(bool active)
{
    const bool changed = active != m_active;
    m_active = active;
    // Emitted on every call, changed or not. The state is stored beforehand, so a slot that reads
    // it sees the new one, but the style is renewed only afterwards.
    emit selectionActiveChanged();
    // Style sheets select on the property: polish again so they apply. The
    // proxy repeats the state on every event of its input; an unchanged state
    // needs no new style, and polishing a list view under a style sheet is
    // dear.
    if (!changed) return;
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void ZorSelectionBox::setModel(QAbstractItemModel* model)
{
    QListView::setModel(model);
    // The minimum height was computed from the old model's first row, so the same row count is
    // applied again to the new model.
    setMinVisibleItems(m_minVisible);
}

bool ZorSelectionBox::event(QEvent* e)
{
    if (handleHelpEvent(e)) return true;
    return QListView::event(e);
}

void ZorSelectionBox::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Space) {
        // Space reports a click without a row: receivers must expect an invalid index. The key is
        // not passed on, so the view does not select or search with it.
        emit clicked(QModelIndex());
        return;
    }
    QAbstractItemView::keyPressEvent(e);
}

void ZorSelectionBox::mouseReleaseEvent(QMouseEvent* e)
{
    // The base class is never called, so the view's own clicked signal does not come on top of the
    // one emitted here. Other buttons are dropped.
    if (e->button() != Qt::LeftButton) return;
    // Releases arrive through the viewport, in its coordinates.
    const QPoint p = e->pos();
    // A press dragged off the widget before the release emits nothing. A release on the empty area
    // below the rows still counts, with an invalid index.
    if (p.x() >= 0 && p.x() < width() && p.y() >= 0 && p.y() < height()) emit clicked(indexAt(p));
}

// ---- list and tree views ----

ZorListView::ZorListView(QWidget* parent) : QListView(parent) {}

QSize ZorListView::sizeHint() const
{
    // The custom hint is used as it stands, whatever the contents, once its flag is set.
    return m_useCustomSizeHint ? m_customSizeHint : QAbstractScrollArea::sizeHint();
}

bool ZorListView::event(QEvent* e)
{
    if (handleHelpEvent(e)) return true;
    return QListView::event(e);
}

void ZorListView::keyPressEvent(QKeyEvent* e)
{
    // The view removes nothing itself; whoever listens decides what deleting means for the model.
    if (e->key() == Qt::Key_Delete) {
        emit deleteKeyPressed();
        return;
    }
    QAbstractItemView::keyPressEvent(e);
}

ZorTreeView::ZorTreeView(QWidget* parent) : QTreeView(parent) {}

QSize ZorTreeView::sizeHint() const
{
    return m_useCustomSizeHint ? m_customSizeHint : QAbstractScrollArea::sizeHint();
}

bool ZorTreeView::event(QEvent* e)
{
    if (handleHelpEvent(e)) return true;
    return QTreeView::event(e);
}

void ZorTreeView::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Delete) {
        emit deleteKeyPressed();
        return;
    }
    // Not passed on, so the base view's own edit key does not open an editor; renaming is up to
    // the listener.
    if (e->key() == Qt::Key_F2) {
        emit renameKeyPressed();
        return;
    }
    // The tree view's own handler is needed here: it expands and collapses branches with the plus,
    // minus and asterisk keys.
    QTreeView::keyPressEvent(e);
}

void ZorTreeView::setContextMenu(QMenu* menu)
{
    if (menu) {
        setContextMenuPolicy(Qt::DefaultContextMenu);
        // A menu without a name gets one derived from the tree's, so the tree should be named
        // first: "parts" gives "parts_contextMenu". A name already set is kept.
        if (menu->objectName().isEmpty()) menu->setObjectName(objectName() + QStringLiteral("_contextMenu"));
    } else {
        // With this policy Qt leaves the request to the parent widget instead of calling
        // contextMenuEvent.
        setContextMenuPolicy(Qt::NoContextMenu);
    }
    m_contextMenu = menu;
}

void ZorTreeView::contextMenuEvent(QContextMenuEvent* e)
{
    // exec returns only when the menu has closed, so the chosen action has already run by then.
    if (m_contextMenu) m_contextMenu->exec(e->globalPos());
}

// ---- tab widget ----

ZorTabWidget::ZorTabWidget(QWidget* parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, &ZorTabWidget::tabWidgetChanged);
}

int ZorTabWidget::addTab(QWidget* page, const QString& label)
{
    // With the deferring flag set, the page's layout is switched off while the tab is added, so
    // that adding does not arrange the page's contents.
    QLayout* layout = page && m_deferredPageLayout ? page->layout() : nullptr;
    const bool enabled = layout && layout->isEnabled();
    if (layout) layout->setEnabled(false);
    const int index = QTabWidget::addTab(page, label);
    // Restores the earlier state instead of simply enabling: a layout the caller had disabled
    // stays disabled.
    if (layout) layout->setEnabled(enabled);
    return index;
}

// Pairs are appended and each search takes its first match. If one page is given 0 and then 5,
// setValue(5) shows it, but value() and valueChanged report 0.
void ZorTabWidget::setPageValue(QWidget* page, int value) { m_pages.emplace_back(page, value); }

void ZorTabWidget::setValue(int value)
{
    for (const auto& page : m_pages) {
        if (page.second == value) {
            // When this changes the tab, currentChanged leads to tabWidgetChanged, which emits
            // valueChanged. A value no page carries leaves the current tab alone.
            setCurrentWidget(page.first);
            return;
        }
    }
}

int ZorTabWidget::value() const
{
    QWidget* current = currentWidget();
    for (const auto& page : m_pages)
        if (page.first == current) return page.second;
    // The current page has no value, or there is no page; a page should therefore not use -1 as
    // its own value.
    return -1;
}

void ZorTabWidget::tabWidgetChanged(int index)
{
    // The index is -1 once the last tab is gone, and widget then gives null. A page without a
    // value emits nothing either, as when the first addTab makes its page current before
    // setPageValue has listed it.
    QWidget* current = widget(index);
    for (const auto& page : m_pages) {
        if (page.first == current) {
            emit valueChanged(page.second);
            return;
        }
    }
}

// ---- tolerance frame ----

ZorToleranceFrame::ZorToleranceFrame(QWidget* parent) : QWidget(parent)
{
    // The row lies in the box and the box fills this widget. The stretch added last must remain
    // the row's final item, because addLabel inserts just before it.
    m_row = new QHBoxLayout;
    m_box = new QGroupBox(this);
    m_box->setLayout(m_row);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_box);
    m_box->setTitle(QApplication::translate("ZorUiQt::ZorToleranceFrame", "Tolerances"));
    // The figures stand close to their captions, from the left.
    m_row->addStretch(1);
}

QString ZorToleranceFrame::boxTitle() const { return m_box->title(); }

void ZorToleranceFrame::setBoxTitle(QString title) { m_box->setTitle(title); }

ZorLabel* ZorToleranceFrame::addLabel(const QString& caption)
{
    // Made without a parent; inserting it into the row makes it a child of the group box, which
    // then owns it.
    auto* label = new ZorLabel;
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // Before the row's closing stretch.
    const auto add = [this](QWidget* w) { m_row->insertWidget(m_row->count() - 1, w); };
    // A count of 1 means that only the stretch is there. Later figures get a gap of 12 pixels in
    // front.
    const bool first = m_row->count() == 1;
    if (!first) m_row->insertSpacing(m_row->count() - 1, 12);
    // A single figure that the box's title already names needs no caption.
    if (!caption.isEmpty() && !(first && caption == m_box->title())) {
        auto* name = new QLabel(caption);
        // The number is the caption's position in the row, not a running count. With captions
        // throughout, the first is caption0; then caption, figure, gap and stretch make 4 items,
        // so the next is caption3.
        name->setObjectName(QStringLiteral("caption%1").arg(m_row->count() - 1));
        name->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        name->setBuddy(label);
        add(name);
    }
    add(label);
    return label;
}

QString ZorToleranceFrame::resultCaption(const char16_t* parameterName)
{
    // What each figure measures, in the words of the results' names.
    static const std::pair<const char16_t*, const char*> captions[] = {
        {u"ResultDeviation", QT_TRANSLATE_NOOP("ZorUiQt::ZorToleranceFrame", "Gap")},
        {u"MatchResultDeviation", "Gap"},
        {u"ResultNormalDeviation", QT_TRANSLATE_NOOP("ZorUiQt::ZorToleranceFrame", "Angle")},
        {u"MatchResultNormalDeviation", "Angle"},
        {u"ResultCurvatureDeviation", QT_TRANSLATE_NOOP("ZorUiQt::ZorToleranceFrame", "Curvature")},
        {u"MatchResultCurvatureDeviation", "Curvature"},
        {u"ResultG3Deviation", QT_TRANSLATE_NOOP("ZorUiQt::ZorToleranceFrame", "G3")},
        {u"MatchResultG3Deviation", "G3"},
        {u"ResultMinimumRadius", QT_TRANSLATE_NOOP("ZorUiQt::ZorToleranceFrame", "Min. Radius")},
        {u"Deviation", QT_TRANSLATE_NOOP("ZorUiQt::ZorToleranceFrame", "Deviation")},
        {u"DeviationSurface", "Deviation"},
        {u"MinDistance", QT_TRANSLATE_NOOP("ZorUiQt::ZorToleranceFrame", "Min. Distance")},
        {u"MaxDistance", QT_TRANSLATE_NOOP("ZorUiQt::ZorToleranceFrame", "Max. Distance")},
    };
    // A null name becomes an empty string, which matches no entry. Comparing strings also compares
    // the characters, not the pointers.
    const std::u16string name(parameterName ? parameterName : u"");
    for (const auto& entry : captions) {
        // The table holds the source texts and the translation is looked up at each call, so a
        // table built before a translator is installed does no harm.
        if (name == entry.first) return QApplication::translate("ZorUiQt::ZorToleranceFrame", entry.second);
    }
    return QString();
}

ZorLabel* ZorToleranceFrame::addResult(const char16_t* parameterName)
{
    // A name the table does not know gives an empty caption, and the figure then stands alone.
    return addLabel(resultCaption(parameterName));
}

// ---- vector edit ----

ZorVectorEdit::ZorVectorEdit(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);
    auto makeSpin = [this] {
        auto* spin = new ZorDoubleSpinBox(this);
        spin->setFrame(false);
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        return spin;
    };
    m_x = makeSpin();
    m_y = makeSpin();
    m_z = makeSpin();
    layout->addWidget(new QLabel(QStringLiteral("("), this));
    layout->addWidget(m_x);
    layout->addWidget(new QLabel(QStringLiteral(";"), this));
    layout->addWidget(m_y);
    layout->addWidget(new QLabel(QStringLiteral(";"), this));
    layout->addWidget(m_z);
    layout->addWidget(new QLabel(QStringLiteral(")"), this));
    using Spin = QDoubleSpinBox;
    // Each spin box reports only its own number; the slots put it into the stored vector and send
    // that out whole.
    connect(m_x, QOverload<double>::of(&Spin::valueChanged), this, &ZorVectorEdit::newXValue);
    connect(m_y, QOverload<double>::of(&Spin::valueChanged), this, &ZorVectorEdit::newYValue);
    connect(m_z, QOverload<double>::of(&Spin::valueChanged), this, &ZorVectorEdit::newZValue);
}

ZorDoubleSpinBox* ZorVectorEdit::spinBox(int component) const
{
    switch (component) {
    case 0: return m_x;
    case 1: return m_y;
    case 2: return m_z;
    default: return nullptr;
    }
}

void ZorVectorEdit::setValue(std::vector<double> values)
{
    // Stored before the spin boxes are touched, since each one that changes comes back through
    // newComponent. Going from 0, 0, 0 to 1, 2, 3, the first report then carries 1, 2, 3 and not
    // the mixture 1, 0, 0.
    m_value = std::move(values);
    // A vector that is too short is kept but not shown: the spin boxes hold their old numbers.
    if (m_value.size() < 3) return;
    // Copies: each spin box that changes reports the whole vector back.
    const double x = m_value[0], y = m_value[1], z = m_value[2];
    m_x->setValue(x);
    m_y->setValue(y);
    m_z->setValue(z);
}

void ZorVectorEdit::updateMagnitude(HevKrParMagnitude magnitude)
{
    for (ZorDoubleSpinBox* spin : {m_x, m_y, m_z}) spin->updateMagnitude(magnitude);
}

void ZorVectorEdit::updateMinMax(double min, double max)
{
    for (ZorDoubleSpinBox* spin : {m_x, m_y, m_z}) spin->updateMinMax(min, max);
}

void ZorVectorEdit::updateStepSize(double size)
{
    for (ZorDoubleSpinBox* spin : {m_x, m_y, m_z}) spin->setSingleStep(size);
}

void ZorVectorEdit::newComponent(size_t index, double val)
{
    // Until a vector of at least three numbers has been set there is no element to write to, so
    // edits are dropped. Numbers beyond the third are sent back unchanged.
    if (m_value.size() < 3) return;
    m_value[index] = val;
    emit valueChanged(m_value);
}

void ZorVectorEdit::newXValue(double val) { newComponent(0, val); }
void ZorVectorEdit::newYValue(double val) { newComponent(1, val); }
void ZorVectorEdit::newZValue(double val) { newComponent(2, val); }

}  // namespace ZorUiQt

// ---- centre layout ----

CenterLayoutQt::CenterLayoutQt(QWidget* parent) : QLayout(parent) {}

CenterLayoutQt::~CenterLayoutQt()
{
    // The layout owns its items, and deleting an empty slot's null pointer does nothing. Deleting
    // a widget's item does not delete the widget.
    delete m_left;
    delete m_centre;
    delete m_right;
}

void CenterLayoutQt::setItem(QLayoutItem* item, int position)
{
    // Positions count from the right: 0 is right, 1 centre, 2 left. For any other number the item
    // is not taken over and remains the caller's.
    QLayoutItem** slot = position == 0 ? &m_right : position == 1 ? &m_centre : position == 2 ? &m_left : nullptr;
    if (!slot) return;
    // The previous item is deleted, unless the same one is set again, which would leave the slot
    // pointing at freed memory. A null item empties the slot.
    if (*slot != item) delete *slot;
    *slot = item;
    invalidate();
}

void CenterLayoutQt::setPartMargins(int left, int top, int right, int bottom)
{
    // These margins are separate from QLayout's contents margins, which the size and placement
    // code here does not read.
    m_marginLeft = left;
    m_marginTop = top;
    m_marginRight = right;
    m_marginBottom = bottom;
    invalidate();
}

// Items added the usual Qt way go to the centre, so a second one replaces and deletes the first.
void CenterLayoutQt::addItem(QLayoutItem* item) { setItem(item, 1); }

int CenterLayoutQt::count() const { return (m_left ? 1 : 0) + (m_centre ? 1 : 0) + (m_right ? 1 : 0); }

QLayoutItem* CenterLayoutQt::itemAt(int index) const
{
    if (index < 0 || index > 2) return nullptr;
    // The index counts filled slots only, from left to right. With just a left and a right part, 0
    // is the left, 1 the right and 2 gives null, which ends Qt's walk over the items.
    int seen = 0;
    for (QLayoutItem* part : {m_left, m_centre, m_right}) {
        if (!part) continue;
        if (seen == index) return part;
        ++seen;
    }
    return nullptr;
}

// Parts are not handed out this way, whatever the index; setItem with a null item empties a slot.
QLayoutItem* CenterLayoutQt::takeAt(int) { return nullptr; }

template <class SizeOf>
QSize CenterLayoutQt::combined(SizeOf sizeOf) const
{
    int width = 0;
    int height = 0;
    for (QLayoutItem* part : {m_left, m_centre, m_right}) {
        if (!part) continue;
        const QSize s = sizeOf(part);
        // Each part brings one spacing, and the one too many is taken off after the loop. Widths
        // 30, 50 and 20 with spacing 6 give 118 - 6 = 112, before the margins.
        width += s.width() + m_spacing;
        height = std::max(height, s.height());
    }
    width -= m_spacing;
    return QSize(width + m_marginLeft + m_marginRight, height + m_marginTop + m_marginBottom);
}

QSize CenterLayoutQt::sizeHint() const
{
    return combined([](QLayoutItem* part) { return part->sizeHint(); });
}

QSize CenterLayoutQt::minimumSize() const
{
    return combined([](QLayoutItem* part) { return part->minimumSize(); });
}

QSize CenterLayoutQt::maximumSize() const { return QSize(); }

Qt::Orientations CenterLayoutQt::expandingDirections() const { return Qt::Horizontal; }

bool CenterLayoutQt::isEmpty() const { return !m_left && !m_centre && !m_right; }

void CenterLayoutQt::setGeometry(const QRect& rect)
{
    // The base class records the rectangle, which geometry() answers later.
    QLayout::setGeometry(rect);
    int leftEnd = m_marginLeft;
    int rightEnd = m_marginRight;
    QRect leftRect;
    QRect rightRect;
    if (m_left) {
        // The side parts are placed first at their minimum sizes, because the room they take
        // limits where the centre may go.
        leftRect = QRect(QPoint(m_marginLeft, m_marginTop), m_left->minimumSize());
        m_left->setGeometry(leftRect);
        leftEnd += leftRect.width() + m_spacing;
    }
    if (m_right) {
        const QSize s = m_right->minimumSize();
        rightRect = QRect(QPoint(rect.right() - m_marginRight - s.width(), m_marginTop), s);
        m_right->setGeometry(rightRect);
        rightEnd += rightRect.width() + m_spacing;
    }
    if (!m_centre) return;
    const QSize s = m_centre->minimumSize();
    const int w = s.width();
    // Centred in the full width, not in the gap between the sides. At width 300 with margins 10,
    // spacing 6, left 40, right 80 and centre 120, x starts at 90; the centre would end at 210,
    // past the limit of 300 - 96 = 204, so x becomes 84.
    int x = (rect.width() - w) / 2;
    // The left limit is tested first and wins: when the width is too small for both, the centre
    // keeps clear of the left part only.
    if (x < leftEnd) x = leftEnd;
    else if ((rect.width() + w) / 2 > rect.width() - rightEnd) x = rect.width() - rightEnd - w;
    const QRect centreRect(QPoint(x, m_marginTop), s);
    m_centre->setGeometry(centreRect);
    if (!m_stretchSides) return;
    if (m_left) {
        // Moves only the inner edge. QRect's right edge is inclusive, so the part reaches the
        // centre's first pixel column; in the example above it spans 10 to 84.
        leftRect.setRight(x);
        m_left->setGeometry(leftRect);
    }
    if (m_right) {
        rightRect.setLeft(centreRect.right());
        m_right->setGeometry(rightRect);
    }
}
