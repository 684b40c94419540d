#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

#include "platform/columnresizer/columnresizer.h"

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "columnresizer_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// A window with two form layouts (each in a widget of its own, one below the
// other): a short label over a long one, each beside a line edit.
struct TwoForms {
    QWidget window;
    QFormLayout* upper = nullptr;
    QFormLayout* lower = nullptr;
    QLabel* shortLabel = nullptr;
    QLabel* longLabel = nullptr;
    QLineEdit* upperField = nullptr;
    QLineEdit* lowerField = nullptr;

    TwoForms()
    {
        auto* column = new QVBoxLayout(&window);
        auto* top = new QWidget(&window);
        auto* bottom = new QWidget(&window);
        column->addWidget(top);
        column->addWidget(bottom);
        upper = new QFormLayout(top);
        lower = new QFormLayout(bottom);
        shortLabel = new QLabel("A", top);
        longLabel = new QLabel("A much longer label", bottom);
        upperField = new QLineEdit(top);
        lowerField = new QLineEdit(bottom);
        upper->addRow(shortLabel, upperField);
        lower->addRow(longLabel, lowerField);
    }

    // Where each field starts, in window coordinates: the end of its label
    // column plus the layout's spacing, the same in both forms when the
    // columns are one width.
    int UpperFieldLeft() const { return upperField->mapTo(&window, QPoint(0, 0)).x(); }
    int LowerFieldLeft() const { return lowerField->mapTo(&window, QPoint(0, 0)).x(); }

    void Show()
    {
        window.resize(400, 120);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

// Lets posted events (the resizer's update, layout requests) run out.
void Settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QTest::qWait(5);
    }
}

TEST(ColumnResizer, WithoutItTheFormColumnsDiffer)
{
    App();
    TwoForms forms;
    forms.Show();
    Settle();
    // The measure used below is sound: the long label pushes its field right.
    EXPECT_GT(forms.LowerFieldLeft(), forms.UpperFieldLeft());
}

TEST(ColumnResizer, LabelColumnsEndAtOneWidthAfterShowFontChangeAndResize)
{
    App();
    TwoForms forms;
    ColumnResizer resizer(&forms.window);
    resizer.addWidgetsFromFormLayout(forms.upper, QFormLayout::LabelRole);
    resizer.addWidgetsFromFormLayout(forms.lower, QFormLayout::LabelRole);
    forms.Show();
    Settle();

    EXPECT_EQ(forms.UpperFieldLeft(), forms.LowerFieldLeft());
    EXPECT_EQ(forms.shortLabel->width(), forms.longLabel->width());
    EXPECT_GE(forms.shortLabel->width(), forms.longLabel->sizeHint().width());
    const int before = forms.LowerFieldLeft();

    // A bigger font on the long label widens both columns.
    QFont big = forms.longLabel->font();
    big.setPointSizeF(big.pointSizeF() * 2.0);
    forms.longLabel->setFont(big);
    Settle();
    EXPECT_GT(forms.LowerFieldLeft(), before);
    EXPECT_EQ(forms.UpperFieldLeft(), forms.LowerFieldLeft());
    EXPECT_GE(forms.shortLabel->width(), forms.longLabel->sizeHint().width());

    forms.window.resize(700, 200);
    Settle();
    EXPECT_EQ(forms.UpperFieldLeft(), forms.LowerFieldLeft());
    EXPECT_EQ(forms.shortLabel->width(), forms.longLabel->width());

    // A text change on the short label, now the longest, moves both fields.
    const int beforeText = forms.UpperFieldLeft();
    forms.shortLabel->setText("A label far longer than every other label here");
    Settle();
    EXPECT_GT(forms.UpperFieldLeft(), beforeText);
    EXPECT_EQ(forms.UpperFieldLeft(), forms.LowerFieldLeft());
}

TEST(ColumnResizer, GridColumnAndLooseWidgetShareTheWidth)
{
    App();
    QWidget window;
    auto* grid = new QGridLayout(&window);
    auto* a = new QLabel("x", &window);
    auto* b = new QLabel("a rather long grid label", &window);
    grid->addWidget(a, 0, 0);
    grid->addWidget(b, 1, 0);
    grid->addWidget(new QLineEdit(&window), 0, 1);
    auto* loose = new QLabel("y", &window);
    grid->addWidget(loose, 2, 1);

    ColumnResizer resizer;
    resizer.addWidgetsFromGridLayout(grid, 0);
    resizer.addWidgetsFromGridLayout(grid, 7);   // no such column: nothing
    resizer.addWidgetsFromGridLayout(nullptr, 0);
    resizer.addWidget(loose);
    resizer.addWidget(loose);                    // once only
    resizer.addWidget(nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Settle();

    const int widest = b->sizeHint().width();
    EXPECT_EQ(resizer.columnWidth(), widest);
    EXPECT_GE(a->width(), widest);
    EXPECT_GE(loose->width(), widest);
    EXPECT_EQ(loose->minimumWidth(), widest);
}

TEST(ColumnResizer, ADestroyedWidgetLeavesTheList)
{
    App();
    TwoForms forms;
    ColumnResizer resizer;
    resizer.addWidgetsFromFormLayout(forms.upper, QFormLayout::LabelRole);
    resizer.addWidgetsFromFormLayout(forms.lower, QFormLayout::LabelRole);
    forms.Show();
    Settle();
    EXPECT_EQ(resizer.columnWidth(), forms.longLabel->sizeHint().width());

    delete forms.longLabel;
    forms.longLabel = nullptr;
    Settle();
    // The width now comes from the one label left; no freed widget is touched.
    EXPECT_EQ(resizer.columnWidth(), forms.shortLabel->sizeHint().width());
    EXPECT_EQ(forms.shortLabel->minimumWidth(), forms.shortLabel->sizeHint().width());
}

}  // namespace
