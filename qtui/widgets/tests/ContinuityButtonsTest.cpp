#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

#include "qtui/widgets/ZorContinuityButtons.h"
#include "qtui/widgets/tests/WidgetsTestApp.h"

namespace {

// The checked state of G0..G3 as a string such as "1100".
std::string Checked(const ZorUiQt::ZorContinuityButtons& row)
{
    std::string s;
    for (int level = 0; level < 4; ++level) s += row.button(level)->isChecked() ? '1' : '0';
    return s;
}

std::string Visible(const ZorUiQt::ZorContinuityButtons& row)
{
    std::string s;
    for (int level = 0; level < 4; ++level) s += row.button(level)->isVisibleTo(&row) ? '1' : '0';
    return s;
}

void Wheel(QWidget* w, int delta)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

TEST(ZorContinuityButtons, FourLevelsWithTheirTipsAndHelpIndexes)
{
    WidgetsTestApp();
    ZorUiQt::ZorContinuityButtons row;
    const char* tips[] = {"Point", "Tangent", "Curvature", "G3"};
    for (int level = 0; level < 4; ++level) {
        ASSERT_NE(row.button(level), nullptr);
        EXPECT_TRUE(row.button(level)->isCheckable());
        EXPECT_EQ(row.button(level)->toolTip(), tips[level]);
        EXPECT_EQ(row.button(level)->parentWidget(), &row);
    }
    EXPECT_EQ(row.button(4), nullptr);
    row.setProperty("toolTipG2", "Smooth");
    EXPECT_EQ(row.property("toolTipG2").toString(), "Smooth");
    EXPECT_EQ(row.button(2)->toolTip(), "Smooth");
    row.setHelp("Fillet", "Continuity");
    auto* help = dynamic_cast<ZorUiQt::HandleParameterHelp*>(row.button(2));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->helpTopic(), "Fillet");
    EXPECT_EQ(help->helpIndexedAnchor(), "Continuity_2");
}

TEST(ZorContinuityButtons, MaximumOneShowsTwoLevelsAndTheWheelStopsAtG1)
{
    WidgetsTestApp();
    QWidget parent;
    auto* row = new ZorUiQt::ZorContinuityButtons(&parent);
    parent.show();
    row->updateMinMax(0, 1);
    EXPECT_EQ(Visible(*row), "1100");
    QSignalSpy spy(row, &ZorUiQt::ZorContinuityButtons::valueChanged);
    Wheel(row, 120);
    EXPECT_EQ(row->value(), 1);
    EXPECT_EQ(Checked(*row), "0100");
    Wheel(row, 120);  // past the maximum: passed on, nothing changes
    EXPECT_EQ(row->value(), 1);
    Wheel(row, -120);
    Wheel(row, -120);  // below G0
    EXPECT_EQ(row->value(), 0);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 0);
}

TEST(ZorContinuityButtons, OutOfRangeMaximaShowEveryLevel)
{
    WidgetsTestApp();
    ZorUiQt::ZorContinuityButtons row;
    struct Case {
        double max;
        const char* visible;
    };
    const Case cases[] = {{1e6, "1111"}, {-1, "1111"}, {2.9, "1110"}, {0, "1000"},
                          {4, "1111"},   {3, "1111"},  {std::nan(""), "1111"}, {-0.5, "1000"}};
    for (const Case& c : cases) {
        row.updateMinMax(0, c.max);
        EXPECT_EQ(Visible(row), c.visible) << c.max;
    }
    EXPECT_EQ(row.value(), 0);
}

TEST(ZorContinuityButtons, NonExclusiveChecksEveryLevelUpToTheValue)
{
    WidgetsTestApp();
    ZorUiQt::ZorContinuityButtons row;
    row.setProperty("exclusiveCont", false);
    row.setValue(2);
    EXPECT_EQ(Checked(row), "1110");
    row.setValue(0);
    EXPECT_EQ(Checked(row), "1000");
    row.setExclusiveCont(true);
    row.setValue(3);
    EXPECT_EQ(Checked(row), "0001");
    row.setExclusiveCont(false);
    EXPECT_EQ(Checked(row), "1111");
}

TEST(ZorContinuityButtons, ClicksEmitAndKeepTheClickedLevelChecked)
{
    WidgetsTestApp();
    ZorUiQt::ZorContinuityButtons row;
    row.show();
    row.setValue(1);
    QSignalSpy spy(&row, &ZorUiQt::ZorContinuityButtons::valueChanged);
    QTest::mouseClick(row.button(2), Qt::LeftButton);
    EXPECT_EQ(Checked(row), "0010");
    QTest::mouseClick(row.button(2), Qt::LeftButton);  // the checked one again
    EXPECT_EQ(Checked(row), "0010");
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 2);
    row.setExclusiveCont(false);
    QTest::mouseClick(row.button(1), Qt::LeftButton);
    EXPECT_EQ(Checked(row), "1100");
    EXPECT_EQ(row.value(), 1);
}

TEST(ZorContinuityButtons, UnknownValueUnchecksAllButEmitsNothing)
{
    WidgetsTestApp();
    ZorUiQt::ZorContinuityButtons row;
    row.setValue(2);
    QSignalSpy spy(&row, &ZorUiQt::ZorContinuityButtons::valueChanged);
    row.setValue(7);
    EXPECT_EQ(Checked(row), "0000");
    EXPECT_EQ(row.value(), 7);
    EXPECT_EQ(spy.count(), 0);
}

TEST(ContinuityIcon, InvalidTextColourUsesThePaletteButtonText)
{
    WidgetsTestApp();
    const QPalette original = QApplication::palette();
    QPalette palette = original;
    const QColor buttonText(0, 200, 0);
    palette.setColor(QPalette::ButtonText, buttonText);
    QApplication::setPalette(palette);
    const QIcon icon = ZorUiQt::makeContinuityIcon("G1", QColor(210, 135, 75), QColor());
    const QImage image = icon.pixmap(QSize(48, 48)).toImage();
    QApplication::setPalette(original);
    ASSERT_EQ(image.size(), QSize(48, 48));
    bool sawText = false;
    bool sawRing = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 255 && c == buttonText) sawText = true;
            if (c.alpha() == 255 && c == QColor(210, 135, 75)) sawRing = true;
        }
    }
    EXPECT_TRUE(sawText);
    EXPECT_TRUE(sawRing);
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);  // outside the ring stays clear
    const ZorUiQt::ContinuitySymbol none = ZorUiQt::continuitySymbol(4);
    EXPECT_FALSE(none.ring.isValid());
    EXPECT_TRUE(none.text.isEmpty());
    EXPECT_EQ(ZorUiQt::continuitySymbol(3).text, "G3");
}

}  // namespace
