/*
 * Checks the numeric spin boxes, the slider and the label: how they turn numbers into text with
 * unit and precision, how they read typed text, and how they treat ranges and steps given as
 * doubles. A magnitude number selects the unit shown after the value. Text depends on the default
 * locale, so the tests that compare the spin box's text set it through a scoped guard, which must
 * be created before the widget it is meant for.
 */
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/tests/WidgetsTestApp.h"

namespace {

// Sets the default locale for one scope. `previous` is default-constructed, which yields a copy of
// the current default, and member initialisation runs before the constructor body replaces that
// default. The destructor restores it even when a failed assertion leaves the test early.
struct DefaultLocale {
    QLocale previous;
    explicit DefaultLocale(const QLocale& l) { QLocale::setDefault(l); }
    ~DefaultLocale() { QLocale::setDefault(previous); }
};

using ZorUiQt::ZorDoubleSpinBox;
using ZorUiQt::ZorLabel;
using ZorUiQt::ZorSlider;
using ZorUiQt::ZorSpinBox;

TEST(ZorDoubleSpinBox, EitherSeparatorKeyTypesTheLocaleDecimalPoint)
{
    WidgetsTestApp();
    struct Case {
        QLocale locale;
        Qt::Key key;
    } cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), Qt::Key_Comma},
                 {QLocale(QLocale::English, QLocale::UnitedStates), Qt::Key_Period},
                 {QLocale(QLocale::German, QLocale::Germany), Qt::Key_Period},
                 {QLocale(QLocale::German, QLocale::Germany), Qt::Key_Comma}};
    // Both keys are typed under both locales, so in two of the four cases the key is not the
    // locale's own separator.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " key " + std::to_string(int(c.key)));
        DefaultLocale scoped(c.locale);
        ZorDoubleSpinBox spin;
        spin.setLocale(c.locale);
        spin.updateMinMax(0, 100);
        spin.show();
        spin.setFocus();
        // Selecting everything lets the first digit replace the shown value instead of being
        // inserted into it.
        spin.findChild<QLineEdit*>()->selectAll();
        QTest::keyClick(&spin, Qt::Key_1);
        QTest::keyClick(&spin, c.key, Qt::NoModifier);
        QTest::keyClick(&spin, Qt::Key_5);
        // Only the beginning is compared, since a suffix may follow what was typed.
        EXPECT_TRUE(spin.findChild<QLineEdit*>()->text().startsWith(QString("1") + c.locale.decimalPoint() + "5"))
            << spin.findChild<QLineEdit*>()->text().toStdString();
        // Return commits the text, after which value() must give 1.5 under either locale.
        QTest::keyClick(&spin, Qt::Key_Return);
        EXPECT_DOUBLE_EQ(spin.value(), 1.5);
    }
}

TEST(ZorDoubleSpinBox, ShownTextIsTheShortestThatReadsBack)
{
    WidgetsTestApp();
    DefaultLocale scoped(QLocale(QLocale::English, QLocale::UnitedStates));
    ZorDoubleSpinBox spin;
    spin.updateMagnitude(4);
    spin.updateMinMax(-100, 100);
    spin.show();
    struct Case {
        double value;
        // Whole numbers keep one decimal, so 5 becomes "5.0". The value 1234 lies outside the
        // range of 100 set above: textFromValue() formats it all the same, and without a group
        // separator.
        const char* text;
    } cases[] = {{5.0, "5.0"}, {0.125, "0.125"}, {0.25, "0.25"}, {-12.0, "-12.0"}, {1234.0, "1234.0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const QString text = spin.textFromValue(c.value);
        EXPECT_EQ(text, QString(c.text));
        EXPECT_DOUBLE_EQ(QLocale().toDouble(text), c.value);
    }
    spin.setValue(5.0);
    // textFromValue() gives the bare number; the line edit adds the suffix to it.
    EXPECT_EQ(spin.findChild<QLineEdit*>()->text(), QString("5.0 mm"));
    // The short form belongs to a visible box. Once hidden, the same 0.25 comes out with three
    // decimals.
    spin.hide();
    EXPECT_EQ(spin.textFromValue(0.25), QString("0.250"));
}

TEST(ZorDoubleSpinBox, SuffixesFollowTheMagnitude)
{
    WidgetsTestApp();
    DefaultLocale scoped(QLocale(QLocale::German, QLocale::Germany));
    ZorDoubleSpinBox spin;
    // The unknown numbers 0 and 99 come last on purpose: they must remove the suffix that 7 has
    // set, not just leave an empty one alone.
    const std::pair<int, const char*> cases[] = {{4, " mm"}, {5, " deg"}, {6, " %"}, {7, " s"}, {0, ""}, {99, ""}};
    for (const auto& c : cases) {
        spin.updateMagnitude(c.first);
        EXPECT_EQ(spin.suffix(), QString(c.second)) << c.first;
    }
}

TEST(ZorDoubleSpinBox, AStepRequestedDuringAStepIsDropped)
{
    WidgetsTestApp();
    ZorDoubleSpinBox spin;
    spin.updateMinMax(0, 100);
    spin.updateStepSize(1.0);
    int nested = 0;
    // valueChanged is emitted while the outer stepBy() is still running, so the inner call arrives
    // in the middle of a step. If it were carried out, each step would set off another one.
    QObject::connect(&spin, qOverload<double>(&QDoubleSpinBox::valueChanged), [&] {
        ++nested;
        spin.stepBy(1);   // as an auto-repeat arriving while the step runs
    });
    spin.stepBy(1);
    EXPECT_DOUBLE_EQ(spin.value(), 1.0);
    EXPECT_EQ(nested, 1);
    // Shows that the block ends with the step: a later request works again and goes from 1 to 3.
    spin.stepBy(2);
    EXPECT_DOUBLE_EQ(spin.value(), 3.0);
}

TEST(ZorSpinBoxAndSlider, RangesAreTruncatedTowardZero)
{
    WidgetsTestApp();
    ZorSpinBox spin;
    ZorSlider slider;
    const struct {
        double lo, hi;
        int wantLo, wantHi;
    } cases[] = {{0.5, 9.9, 0, 9}, {-2.7, 3.2, -2, 3}};
    for (const auto& c : cases) {
        spin.updateMinMax(c.lo, c.hi);
        slider.updateMinMax(c.lo, c.hi);
        EXPECT_EQ(spin.minimum(), c.wantLo);
        EXPECT_EQ(spin.maximum(), c.wantHi);
        EXPECT_EQ(slider.minimum(), c.wantLo);
        EXPECT_EQ(slider.maximum(), c.wantHi);
    }
    spin.updateStepSize(2.9);
    EXPECT_EQ(spin.singleStep(), 2);
}

TEST(ZorLabel, NumbersWithUnitPrecisionAndNoValue)
{
    WidgetsTestApp();
    ZorLabel label;
    label.updateMagnitude(4);
    label.setValue(2.5);
    // The label pads to the precision of its unit, three decimals for mm, while the tool tip shows
    // the number without padding.
    EXPECT_EQ(label.text(), QString("2.500 mm"));
    EXPECT_EQ(label.toolTip(), QString("2.5 mm"));
    label.updateMagnitude(5);
    label.setValue(0.125);
    // Degrees get two decimals, so 0.125 is rounded to 0.13.
    EXPECT_EQ(label.text(), QString("0.13 deg"));

    ZorLabel fixed;
    // A precision set by hand outlasts the later change of magnitude: 2.34 is shown with one
    // decimal, not three.
    fixed.setNumPrecision(1);
    fixed.updateMagnitude(4);
    fixed.setValue(2.34);
    EXPECT_EQ(fixed.text(), QString("2.3 mm"));

    // NaN means no value, so the dash appears without the unit, although one is set.
    fixed.setValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(fixed.text(), QString("-"));
    EXPECT_EQ(fixed.toolTip(), QString("No value"));
    fixed.setValue(QString("text"));
    EXPECT_EQ(fixed.text(), QString("text"));
}

TEST(ZorLabel, ElidedAndVerticalSizes)
{
    WidgetsTestApp();
    ZorLabel label;
    label.setText("A label text that is far too long");
    // Taken before any mode is set, as the reference for the vertical hint below.
    const QSize plain = label.sizeHint();
    label.setElideMode(Qt::ElideRight);
    // An eliding label may shrink until only the dots fit. In vertical mode the same length limits
    // the height instead.
    EXPECT_EQ(label.minimumSizeHint().width(), label.fontMetrics().horizontalAdvance("..."));
    label.setVerticalMode(true);
    EXPECT_EQ(label.sizeHint(), plain.transposed());
    EXPECT_EQ(label.minimumSizeHint().height(), label.fontMetrics().horizontalAdvance("..."));
    label.resize(40, 200);
    label.show();
    // grab() renders the widget at once, so the painting code runs without waiting for the event
    // loop.
    EXPECT_FALSE(label.grab().isNull());   // paints without fault in both modes
}

}  // namespace
