/*
 * Edits and shows numbers in widgets that are configured through update methods: a magnitude
 * becomes a unit suffix, and ranges and steps arrive as doubles, truncated where the widget holds
 * ints. Both spin boxes send their steps through one guard that drops steps arriving during
 * another. The visible double spin box and the label format in the default locale without group
 * separators. Each widget offers its events to handleHelpEvent first, and its Qt base sees only
 * those not handled there.
 */
#include "qtui/widgets/ZorNumericWidgets.h"

#include <QCoreApplication>
#include <QDoubleValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>

#include <cmath>

namespace ZorUiQt {

QString magnitudeSuffix(HevKrParMagnitude magnitude)
{
    switch (magnitude) {
    case 4:
        return QStringLiteral(" mm");
    case 5:
        return QStringLiteral(" deg");
    case 6:
        return QLocale() == QLocale(QLocale::English) ? QStringLiteral("%") : QStringLiteral(" %");
    case 7:
        return QStringLiteral(" s");
    default:
        return QString();
    }
}

namespace {

// Runs one step unless a step is running: the events processed inside the
// step (auto-repeat, a wheel burst) would otherwise pile steps on a slow
// parameter.
template <class Step>
void GuardedStep(bool& allowed, Step&& step)
{
    if (!allowed) return;
    allowed = false;
    step();
    // Queued key repeats and wheel events are delivered here while the flag is still false, so the
    // steps they ask for are dropped, not postponed.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    allowed = true;
}

}  // namespace

// ---- double spin box ----

ZorDoubleSpinBox::ZorDoubleSpinBox(QWidget* parent) : QDoubleSpinBox(parent), m_fallback(new QDoubleValidator(nullptr))
{
    setDecimals(3);
    setKeyboardTracking(false);
    // Double clicks go to the inner line edit, not to the spin box, so they can only be caught by
    // a filter.
    lineEdit()->installEventFilter(this);
}

ZorDoubleSpinBox::~ZorDoubleSpinBox() { delete m_fallback; }

void ZorDoubleSpinBox::updateMagnitude(HevKrParMagnitude magnitude) { setSuffix(magnitudeSuffix(magnitude)); }

void ZorDoubleSpinBox::updateMinMax(double min, double max)
{
    setRange(min, max);
    // Reads the limits back, because setRange rounds them to the box's decimals.
    m_fallback->setRange(minimum(), maximum(), 0);
}

void ZorDoubleSpinBox::updateStepSize(double size) { setSingleStep(size); }

bool ZorDoubleSpinBox::event(QEvent* e) { return handleHelpEvent(e) || QDoubleSpinBox::event(e); }

bool ZorDoubleSpinBox::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == lineEdit() && e->type() == QEvent::MouseButtonDblClick) {
        lineEdit()->selectAll();
        return true;
    }
    return QDoubleSpinBox::eventFilter(watched, e);
}

void ZorDoubleSpinBox::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Comma || e->key() == Qt::Key_Period) {
        const QChar point = QLocale().decimalPoint();
        // Either key types the locale's own decimal point, so a period gives "2,5" in a German
        // locale. The event is a local copy, hence its accepted state is carried back to the real
        // one.
        QKeyEvent replaced(QEvent::KeyPress, point.toLatin1(), Qt::NoModifier, QString(point), false, 1);
        QAbstractSpinBox::keyPressEvent(&replaced);
        e->setAccepted(replaced.isAccepted());
        return;
    }
    QAbstractSpinBox::keyPressEvent(e);
}

void ZorDoubleSpinBox::stepBy(int steps)
{
    GuardedStep(m_steppingAllowed, [&] { QAbstractSpinBox::stepBy(steps); });
}

QString ZorDoubleSpinBox::textFromValue(double value) const
{
    if (!isVisible()) return QDoubleSpinBox::textFromValue(value);
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    // Whole numbers keep one decimal, others take the shortest exact form: 12000 gives "12000.0"
    // and 0.125 gives "0.125" with a period as decimal point.
    if (value == std::floor(value)) return locale.toString(value, 'f', 1);
    return locale.toString(value, 'g', QLocale::FloatingPointShortest);
}

QValidator::State ZorDoubleSpinBox::validate(QString& text, int& pos) const
{
    const QValidator::State state = QDoubleSpinBox::validate(text, pos);
    if (state == QValidator::Acceptable) return state;
    QString copy = text;
    // The fallback knows plain numbers only, so the unit has to go first. It works on copies,
    // which leaves the caller's text and cursor as the base class set them.
    if (!suffix().isEmpty() && copy.endsWith(suffix())) copy.chop(suffix().size());
    int copyPos = pos;
    return m_fallback->validate(copy, copyPos);
}

// ---- integer spin box ----

ZorSpinBox::ZorSpinBox(QWidget* parent) : QSpinBox(parent) { setKeyboardTracking(false); }

// The casts cut towards zero: 0.5 to 9.9 becomes 0 to 9.
void ZorSpinBox::updateMinMax(double min, double max) { setRange(int(min), int(max)); }

void ZorSpinBox::updateStepSize(double size) { setSingleStep(int(size)); }

void ZorSpinBox::stepBy(int steps)
{
    GuardedStep(m_steppingAllowed, [&] { QAbstractSpinBox::stepBy(steps); });
}

bool ZorSpinBox::event(QEvent* e) { return handleHelpEvent(e) || QSpinBox::event(e); }

// ---- slider ----

ZorSlider::ZorSlider(QWidget* parent) : QSlider(parent) {}

void ZorSlider::updateMinMax(double min, double max) { setRange(int(min), int(max)); }

bool ZorSlider::event(QEvent* e) { return handleHelpEvent(e) || QSlider::event(e); }

// ---- label ----

ZorLabel::ZorLabel(QWidget* parent, Qt::WindowFlags f) : QLabel(parent, f) {}

void ZorLabel::setValue(QString str) { setText(str); }

void ZorLabel::setValue(double value)
{
    if (std::isnan(value)) {
        setText(QStringLiteral("-"));
        setToolTip(tr("No value"));
        return;
    }
    // In the application's locale, as the dialog's fields show theirs.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    setText(locale.toString(value, m_format, m_precision) + m_suffix);
    // The tooltip keeps up to eight significant digits: 12.3456789 in mm, shown as "12.346 mm"
    // with format 'f' and precision 3, has the tooltip "12.345679 mm".
    setToolTip(locale.toString(value, 'g', 8) + m_suffix);
}

void ZorLabel::updateMagnitude(HevKrParMagnitude magnitude)
{
    m_suffix = magnitudeSuffix(magnitude);
    // A precision given through setNumPrecision wins over this default. The label's text is not
    // rebuilt here, so a new suffix or precision shows from the next setValue on.
    if (!m_precisionSet && magnitude >= 0 && magnitude <= 6) m_precision = magnitude == 4 ? 3 : 2;
}

void ZorLabel::setNumPrecision(int prec)
{
    m_precision = prec;
    m_precisionSet = true;
}

void ZorLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    update();
}

void ZorLabel::setNumFormat(char f) { m_format = f; }

void ZorLabel::setVerticalMode(bool m) { m_vertical = m; }

bool ZorLabel::event(QEvent* e) { return handleHelpEvent(e) || QLabel::event(e); }

QSize ZorLabel::sizeHint() const
{
    const QSize s = QLabel::sizeHint();
    return m_vertical ? s.transposed() : s;
}

QSize ZorLabel::minimumSizeHint() const
{
    // An eliding label may shrink to the width of the dots; with QLabel's own minimum, a layout
    // would keep room for the whole text and nothing would be elided.
    QSize s = m_elideMode == Qt::ElideNone ? QLabel::minimumSizeHint()
                                           : QSize(fontMetrics().horizontalAdvance(QStringLiteral("...")),
                                                   fontMetrics().height());
    return m_vertical ? s.transposed() : s;
}

void ZorLabel::paintEvent(QPaintEvent* e)
{
    if (m_elideMode == Qt::ElideNone && !m_vertical) {
        QLabel::paintEvent(e);
        return;
    }
    // Draws the frame only; QLabel's version would paint the text as well, under the one drawn
    // below.
    QFrame::paintEvent(e);
    QPainter painter(this);
    QRect area = contentsRect();
    if (m_vertical) {
        painter.translate(area.left(), area.top() + area.height());
        painter.rotate(-90);
        area = QRect(0, 0, area.height(), area.width());
    }
    const QString shown = fontMetrics().elidedText(text(), m_elideMode, area.width());
    painter.drawText(area, int(alignment()), shown);
}

}  // namespace ZorUiQt
