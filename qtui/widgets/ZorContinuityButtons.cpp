/*
 * Draws continuity levels as a ring with a short text, and offers them as a row of checkable
 * buttons or as an icon. Buttons and icons share drawContinuityRing, so they look alike. In the
 * row, clicks, setValue and the wheel all end in m_value and the check marks: exclusive mode
 * checks one button, the other mode checks each level up to the value. Clicks and the wheel emit
 * valueChanged, while setValue stays silent.
 */
#include "qtui/widgets/ZorContinuityButtons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionToolButton>
#include <QWheelEvent>

#include <cmath>

#include "qtui/widgets/ZorValueButtons.h"

namespace ZorUiQt {

namespace {

// Named as the forms and style sheets know it.
class ContiuityButton : public ZorToolButton {
public:
    ContiuityButton(int level, QWidget* parent) : ZorToolButton(parent), m_level(level) {}
    int level() const { return m_level; }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        // The base class paints the button first, since the symbol goes on top of it. The symbol
        // takes the style's icon size and sits in the centre.
        ZorToolButton::paintEvent(e);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        QRect symbol(QPoint(0, 0), option.iconSize);
        symbol.moveCenter(rect().center());
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        drawContinuitySymbol(painter, symbol, m_level, option.palette.color(QPalette::ButtonText));
    }

private:
    int m_level;
};

// Draws the ring afresh for the requested size, so the icon stays sharp when scaled.
class ContinuityIconEngine : public QIconEngine {
public:
    ContinuityIconEngine(const QString& text, const QColor& textColour, const QColor& ring)
        : m_text(text), m_textColour(textColour), m_ring(ring)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        painter->setRenderHint(QPainter::Antialiasing);
        // The pen straddles the edge of the ellipse, so the ring is pulled in to avoid being cut
        // off. A 20 by 20 rectangle becomes 17 by 17 at (1, 1).
        const QRect r = rect.adjusted(1, 1, -2, -2);
        // The palette is asked at paint time, not when the icon is made, so later drawing picks up
        // a changed palette.
        const QColor text =
            m_textColour.isValid() ? m_textColour : QApplication::palette().color(QPalette::ButtonText);
        drawContinuityRing(*painter, r, m_text, m_ring, text);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QImage image(size, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it is cleared before the ring is drawn.
        image.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the image is converted.
            QPainter painter(&image);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        return QPixmap::fromImage(image, Qt::NoFormatConversion);
    }

    QIconEngine* clone() const override { return new ContinuityIconEngine(m_text, m_textColour, m_ring); }

private:
    QString m_text;
    QColor m_textColour;
    QColor m_ring;
};

}  // namespace

// Levels outside 0 to 3 give an invalid colour and an empty text; level 2 gives the text G2.
ContinuitySymbol continuitySymbol(int level)
{
    if (level < 0 || level > 3) return {};
    return {QColor(210, 135, 75), QStringLiteral("G%1").arg(level)};
}

void drawContinuityRing(QPainter& painter, const QRect& rect, const QString& text, const QColor& ring,
                        const QColor& textColour)
{
    painter.save();
    QPen pen(ring);
    // The line width follows the size: a rectangle 30 high gets a ring 2 wide.
    pen.setWidthF(rect.height() / 15.0);
    painter.setPen(pen);
    // A brush left over from the caller would fill the ring.
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(rect);
    painter.setPen(QPen(textColour));
    painter.drawText(rect, Qt::AlignCenter, text);
    painter.restore();
}

void drawContinuitySymbol(QPainter& painter, const QRect& rect, int level, const QColor& textColour)
{
    const ContinuitySymbol symbol = continuitySymbol(level);
    drawContinuityRing(painter, rect, symbol.text, symbol.ring, textColour);
}

QIcon makeContinuityIcon(const QString& text, const QColor& ring, const QColor& textColour)
{
    // QIcon takes ownership of the engine. The engine expects the text colour before the ring
    // colour, the reverse of this function; both are QColor, so a mix-up would still compile.
    return QIcon(new ContinuityIconEngine(text, textColour, ring));
}

// ---- row of buttons ----

ZorContinuityButtons::ZorContinuityButtons(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The texts are only marked for translation here and are translated in the loop below, with
    // the same context name. Their order must match the levels.
    const char* const tips[] = {QT_TRANSLATE_NOOP("ZorUiQt::ZorContinuityButtons", "Point"),
                                QT_TRANSLATE_NOOP("ZorUiQt::ZorContinuityButtons", "Tangent"),
                                QT_TRANSLATE_NOOP("ZorUiQt::ZorContinuityButtons", "Curvature"),
                                QT_TRANSLATE_NOOP("ZorUiQt::ZorContinuityButtons", "G3")};
    for (int level = 0; level < 4; ++level) {
        auto* button = new ContiuityButton(level, this);
        button->setToolTip(QApplication::translate("ZorUiQt::ZorContinuityButtons", tips[level]));
        button->setCheckable(true);
        button->setHelpIndex(level);
        // clicked rather than toggled: setChecked does not emit it, so setting check marks in code
        // never leads back into buttonPressed.
        connect(button, &QAbstractButton::clicked, this, &ZorContinuityButtons::buttonPressed);
        layout->addWidget(button);
        m_entries.emplace_back(button, level);
    }
    layout->addStretch();
}

// Passes the topic on to the buttons as well, where each one keeps its level as help index.
void ZorContinuityButtons::setHelp(const QString& topic, const QString& anchor)
{
    HandleParameterHelp::setHelp(topic, anchor);
    for (const auto& entry : m_entries) static_cast<ContiuityButton*>(entry.first)->setHelp(topic, anchor);
}

QAbstractButton* ZorContinuityButtons::button(int level) const
{
    for (const auto& entry : m_entries)
        if (entry.second == level) return entry.first;
    return nullptr;
}

QString ZorContinuityButtons::levelToolTip(int level) const
{
    QAbstractButton* b = button(level);
    return b ? b->toolTip() : QString();
}

void ZorContinuityButtons::setLevelToolTip(int level, const QString& tip)
{
    if (QAbstractButton* b = button(level)) b->setToolTip(tip);
}

bool ZorContinuityButtons::event(QEvent* e)
{
    if (handleHelpEvent(e)) return true;
    return QWidget::event(e);
}

// Checks with the button's inverted flag applied.
static void setLevelChecked(QAbstractButton* button, bool checked)
{
    // The cast holds because m_entries is filled only with ContiuityButton objects.
    // QAbstractButton::setChecked is not virtual, so a call through the base pointer would bypass
    // the version in ZorToolButton.
    static_cast<ZorToolButton*>(button)->setChecked(checked);
}

// A value of 2 checks G0, G1 and G2 and clears G3; a negative value clears them all.
void ZorContinuityButtons::checkUpTo(int v)
{
    for (const auto& entry : m_entries) setLevelChecked(entry.first, v >= entry.second);
}

void ZorContinuityButtons::buttonPressed()
{
    auto* sender = qobject_cast<QAbstractButton*>(QObject::sender());
    int level = -1;
    for (const auto& entry : m_entries)
        if (entry.first == sender) level = entry.second;
    if (level < 0) return;
    // Stored before the signal, so a listener that calls value() gets the new level.
    m_value = level;
    emit valueChanged(level);
    if (m_lastButton && m_exclusive) m_lastButton->setChecked(false);
    m_lastButton = sender;
    // Qt has already flipped the clicked button, so its state is set again here. Otherwise a
    // second click on the chosen level would leave it unchecked.
    if (!m_exclusive) checkUpTo(m_value);
    else setLevelChecked(sender, true);
}

// The old button is cleared before the new one is set, so applying the same value twice leaves it
// checked. In exclusive mode a value without a button, such as 5, is stored but checks nothing.
void ZorContinuityButtons::applyValue(int v)
{
    if (m_lastButton && m_exclusive) m_lastButton->setChecked(false);
    for (const auto& entry : m_entries) {
        if (entry.second == v) {
            setLevelChecked(entry.first, true);
            m_lastButton = entry.first;
            break;
        }
    }
    if (!m_exclusive) checkUpTo(v);
    m_value = v;
}

void ZorContinuityButtons::setValue(int v) { applyValue(v); }

// Redraws the check marks for the value already held: with 2, exclusive mode leaves only G2
// checked, the other mode G0 to G2.
void ZorContinuityButtons::setExclusiveCont(bool exclusive)
{
    m_exclusive = exclusive;
    for (const auto& entry : m_entries)
        setLevelChecked(entry.first, exclusive ? entry.second == m_value : m_value >= entry.second);
}

void ZorContinuityButtons::updateMinMax(double, double max)
{
    // Truncated as an int would be, without the undefined cast of NaN or a
    // value beyond the int range: those show every level.
    int maximum = 3;
    // A maximum of 2.7 becomes 2 and hides G3, and -0.5 becomes 0 and leaves only G0. From 4.0 up,
    // or from -1.0 down, the default of 3 stays.
    if (std::isfinite(max) && max > -1.0 && max < static_cast<double>(m_entries.size()))
        maximum = static_cast<int>(max);
    m_maximum = maximum;
    for (const auto& entry : m_entries) entry.first->setVisible(entry.second <= m_maximum);
}

void ZorContinuityButtons::wheelEvent(QWheelEvent* e)
{
    const int step = e->angleDelta().y() > 0 ? 1 : -1;
    const int next = m_value + step;
    if (next < 0 || next > m_maximum) {
        // At either end of the range the base class gets the event and leaves it unaccepted, so a
        // parent can scroll. With a maximum of 2 and the value at 2, this happens on a step up.
        QWidget::wheelEvent(e);
        return;
    }
    applyValue(next);
    // applyValue is silent, so a change made by the user has to be reported here.
    emit valueChanged(next);
}

}  // namespace ZorUiQt
