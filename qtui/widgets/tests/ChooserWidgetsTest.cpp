#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QCompleter>
#include <QDir>
#include <QFileSystemModel>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include "qtui/widgets/ZorChooserWidgets.h"
#include "qtui/widgets/tests/WidgetsTestApp.h"

Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// The rule of the text colour, worked out here from the luminance weights.
TEST(ZorColorChooserButton, StyleFollowsTheColourAndTheTextStaysReadable)
{
    WidgetsTestApp();
    qRegisterMetaType<std::vector<int>>();
    struct Case {
        std::vector<int> rgb;
        const char* background;
        const char* text;
    };
    const Case cases[] = {
        {{255, 255, 255}, "background-color:rgb(255, 255, 255);", "color:rgb(0, 0, 0);"},
        {{40, 40, 40}, "background-color:rgb(40, 40, 40);", "color:rgb(255, 255, 255);"},
        // 0.587 * 255 = 149.7: green alone is bright.
        {{0, 255, 0}, "background-color:rgb(0, 255, 0);", "color:rgb(0, 0, 0);"},
        // 0.299 * 255 = 76.2: red alone is dark.
        {{255, 0, 0}, "background-color:rgb(255, 0, 0);", "color:rgb(255, 255, 255);"},
    };
    for (const Case& c : cases) {
        ZorUiQt::ZorColorChooserButton b;
        QSignalSpy spy(&b, &ZorUiQt::ZorColorChooserButton::valueChanged);
        b.setValue(c.rgb);
        EXPECT_TRUE(b.styleSheet().startsWith("ZorUiQt--ZorColorChooserButton { ")) << c.background;
        EXPECT_TRUE(b.styleSheet().contains(c.background)) << c.background;
        EXPECT_TRUE(b.styleSheet().contains(QString(" ") + c.text)) << c.background;
        EXPECT_EQ(b.color(), QColor(c.rgb[0], c.rgb[1], c.rgb[2]));
        EXPECT_EQ(spy.count(), 0);
    }
}

TEST(ZorColorChooserButton, OnlyThreeNumbersMakeAColour)
{
    WidgetsTestApp();
    ZorUiQt::ZorColorChooserButton b;
    b.setValue({10, 20, 30});
    const QString style = b.styleSheet();
    for (const std::vector<int>& v : {std::vector<int>{1, 2, 3, 4}, std::vector<int>{}, std::vector<int>{5},
                                      std::vector<int>(100000, 7)}) {
        b.setValue(v);
        EXPECT_EQ(b.color(), QColor(10, 20, 30));
        EXPECT_EQ(b.styleSheet(), style);
    }
}

TEST(ZorColorChooserButton, AcceptingTheDialogSendsTheColourCancellingNothing)
{
    WidgetsTestApp();
    qRegisterMetaType<std::vector<int>>();
    QWidget w;
    auto* b = new ZorUiQt::ZorColorChooserButton(&w);
    w.show();
    QSignalSpy spy(b, &ZorUiQt::ZorColorChooserButton::valueChanged);
    QTest::mousePress(b, Qt::LeftButton);
    EXPECT_TRUE(b->colorDialog()->isVisible());
    EXPECT_FALSE(b->colorDialog()->isModal());
    EXPECT_EQ(b->colorDialog()->pos(), b->mapToGlobal(QPoint(0, b->height())));
    b->colorDialog()->setCurrentColor(QColor(1, 2, 3));
    b->colorDialog()->reject();
    EXPECT_EQ(spy.count(), 0);

    QTest::mousePress(b, Qt::LeftButton);
    b->colorDialog()->setCurrentColor(QColor(200, 100, 50));
    b->colorDialog()->accept();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<std::vector<int>>(), (std::vector<int>{200, 100, 50}));
    EXPECT_TRUE(b->styleSheet().contains("background-color:rgb(200, 100, 50);"));
}

TEST(ZorFilePathEdit, EveryTextChangeIsSentAndFifteenCompletionsShow)
{
    WidgetsTestApp();
    ZorUiQt::ZorFilePathEdit e;
    QSignalSpy spy(&e, &ZorUiQt::ZorFilePathEdit::valueChanged);
    e.setValue("/tmp/a");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("/tmp/a"));
    e.setFocus();
    QTest::keyClick(&e, Qt::Key_B);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(e.pathCompleter()->maxVisibleItems(), 15);
    EXPECT_EQ(e.completer(), e.pathCompleter());
}

TEST(ZorFilePathEdit, CompletingAFolderContinuesIntoItAFileDoesNot)
{
    WidgetsTestApp();
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    QFile file(dir.filePath("plain.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QWidget w;
    auto* e = new ZorUiQt::ZorFilePathEdit(&w);
    new QVBoxLayout(&w);
    w.layout()->addWidget(e);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    const QString sub = dir.filePath("sub");
    QFile inner(sub + "/inner.txt");
    ASSERT_TRUE(inner.open(QIODevice::WriteOnly));
    inner.close();
    // The file-system model reads folders in the background: have the
    // folder read before the completion asks for its entries.
    auto* fs = qobject_cast<QFileSystemModel*>(e->pathCompleter()->model());
    ASSERT_NE(fs, nullptr);
    QSignalSpy loaded(fs, &QFileSystemModel::directoryLoaded);
    const QModelIndex subIndex = fs->index(sub);
    if (fs->canFetchMore(subIndex)) fs->fetchMore(subIndex);
    for (int i = 0; i < 100 && fs->rowCount(subIndex) == 0; ++i) QTest::qWait(20);
    ASSERT_EQ(fs->rowCount(subIndex), 1);
    e->setText(sub);
    emit e->pathCompleter()->activated(sub);
    QApplication::processEvents();
    EXPECT_EQ(e->text(), sub + QDir::separator());
    EXPECT_EQ(e->pathCompleter()->completionPrefix(), sub + QDir::separator());
    EXPECT_TRUE(e->pathCompleter()->popup()->isVisible());
    e->pathCompleter()->popup()->hide();

    // Already ending with a separator, or a file: unchanged, no list.
    for (const QString& path : {sub + "/", dir.filePath("plain.txt"), dir.filePath("nothing")}) {
        e->setText(path);
        emit e->pathCompleter()->activated(path);
        QApplication::processEvents();
        EXPECT_EQ(e->text(), path);
        EXPECT_FALSE(e->pathCompleter()->popup()->isVisible()) << path.toStdString();
    }
}

// A form whose instances are counted, as a generated form would be used.
struct CountedForm {
    static int alive;
    QWidget* field = nullptr;
    CountedForm() { ++alive; }
    ~CountedForm() { --alive; }
    void setupUi(QWidget* panel)
    {
        field = new QWidget(panel);
        field->setObjectName("field");
    }
};
int CountedForm::alive = 0;

TEST(ZorPopupButton, ASecondElementReplacesTheFirst)
{
    WidgetsTestApp();
    {
        ZorUiQt::ZorPopupButton b;
        EXPECT_EQ(b.styleSheet(), QStringLiteral("QToolButton::menu-indicator { image: none; }"));
        CountedForm* first = b.setPopupElement<CountedForm>();
        EXPECT_EQ(CountedForm::alive, 1);
        ASSERT_NE(first->field, nullptr);
        EXPECT_EQ(b.popupMode(), QToolButton::InstantPopup);
        ASSERT_EQ(b.menu(), b.popupMenu());
        auto* action = qobject_cast<QWidgetAction*>(b.menu()->actions().value(0));
        ASSERT_NE(action, nullptr);
        EXPECT_NE(qobject_cast<ZorUiQt::NotCloseWidgetAction*>(action->defaultWidget()), nullptr);
        EXPECT_EQ(first->field->parentWidget(), action->defaultWidget());

        CountedForm* second = b.setPopupElement<CountedForm>();
        EXPECT_NE(second, first);
        EXPECT_EQ(CountedForm::alive, 1);
    }
    EXPECT_EQ(CountedForm::alive, 0);
}

TEST(ZorImageView, ShowsTheImageAtItsSizeAndNothingForAMissingFile)
{
    WidgetsTestApp();
    QTemporaryDir dir;
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(QColor(0, 0, 255));
    const QString path = dir.filePath("blue.png");
    ASSERT_TRUE(image.save(path));

    ZorUiQt::ZorImageView view;
    view.resize(32, 32);
    view.setValue(path);
    const QPixmap shown = view.pixmap(Qt::ReturnByValue);
    ASSERT_FALSE(shown.isNull());
    EXPECT_LE(shown.width(), 32);
    EXPECT_EQ(shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2), QColor(0, 0, 255));

    view.setValue(dir.filePath("missing.png"));
    EXPECT_TRUE(view.pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(view.sizeHint(), QSize(10, 10));
}

}  // namespace
