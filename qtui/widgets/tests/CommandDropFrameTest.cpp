#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

#include "interaction/commands/HevKrUiCommand.h"
#include "qtui/widgets/ZorCommandDropFrame.h"
#include "qtui/widgets/tests/WidgetsTestApp.h"

namespace {

// Registers the test commands once: "Open" and "Save All" without icons.
void Commands()
{
    static bool done = false;
    if (done) return;
    done = true;
    HevKrUiCommandList::GetInstance().AddCommand("dropTest/open", HevKrMakeRef<HevKrUiCommand>("Open"));
    HevKrUiCommandList::GetInstance().AddCommand("dropTest/save", HevKrMakeRef<HevKrUiCommand>("Save All"));
}

// A frame whose drag is replayed by hand: the drag first passes over the
// frame itself, leaves it, then enters, moves over and drops on the target
// (none: dropped outside every frame).
class ReplayFrame : public ZorUiQt::ZorCommandDropFrame {
public:
    using ZorUiQt::ZorCommandDropFrame::ZorCommandDropFrame;
    QWidget* target = nullptr;
    bool moveAccepted = false;
    bool dropAccepted = false;

protected:
    void execDrag(QDrag* drag) override
    {
        QMimeData* mime = drag->mimeData();
        const QPoint at(5, 5);
        QDragEnterEvent enterSelf(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(this, &enterSelf);
        QCursor::setPos(mapToGlobal(QPoint(width() + 200, height() + 200)));
        QDragLeaveEvent leave;
        QApplication::sendEvent(this, &leave);
        if (!target) return;
        QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        moveAccepted = move.isAccepted();
        QDropEvent drop(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        dropAccepted = drop.isAccepted();
    }
};

// Records the values of several frames in the order they come.
struct Recorder {
    std::vector<std::pair<QWidget*, QString>> values;
    void watch(ZorUiQt::ZorCommandDropFrame* f)
    {
        QObject::connect(f, &ZorUiQt::ZorCommandDropFrame::valueChanged, [this, f](QString s) { values.emplace_back(f, s); });
    }
};

ReplayFrame* Frame(QWidget* parent, const QString& caption, const QString& path, int x)
{
    auto* f = new ReplayFrame(parent);
    f->setToolTip(caption);
    f->setGeometry(x, 0, 60, 120);
    f->setValue(path);
    return f;
}

TEST(ZorCommandDropFrame, ShowsTheCommandOrItsCaptionWithoutOne)
{
    WidgetsTestApp();
    Commands();
    QWidget w;
    ReplayFrame* f = Frame(&w, "F5", "dropTest/nothing", 0);
    EXPECT_TRUE(f->commandPath().isEmpty());
    EXPECT_EQ(f->caption(), QStringLiteral("F5"));
    EXPECT_EQ(f->toolTip(), QStringLiteral("F5"));

    f->setValue("dropTest/open");
    EXPECT_EQ(f->commandPath(), QStringLiteral("dropTest/open"));
    EXPECT_EQ(f->toolTip(), QStringLiteral("Open"));
    // The caption was taken once: the command's tool tip does not replace it.
    EXPECT_EQ(f->caption(), QStringLiteral("F5"));

    f->setValue(QString());
    EXPECT_TRUE(f->commandPath().isEmpty());
    EXPECT_EQ(f->toolTip(), QStringLiteral("F5"));
}

TEST(ZorCommandDropFrame, SetValueSendsNothing)
{
    WidgetsTestApp();
    Commands();
    ZorUiQt::ZorCommandDropFrame f;
    QSignalSpy spy(&f, &ZorUiQt::ZorCommandDropFrame::valueChanged);
    f.setValue("dropTest/open");
    f.setValue("dropTest/save");
    EXPECT_EQ(spy.count(), 0);
}

bool HasColour(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour) return true;
    return false;
}

TEST(ZorCommandDropFrame, CommandIconFromItsSvgFileElseFromItsCaption)
{
    WidgetsTestApp();
    QTemporaryDir dir;
    const QString svg = dir.filePath("red.svg");
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
               "<rect width='10' height='10' fill='#ff0000'/></svg>");
    file.close();
    // The registry keeps a taken name's first command: fresh names per run.
    static int run = 0;
    ++run;
    const std::string redPath = "dropTest/red" + std::to_string(run);
    const std::string missing = "dropTest/missing" + std::to_string(run);
    HevKrUiCommandList::GetInstance().AddCommand(redPath, HevKrMakeRef<HevKrUiCommand>("Red", svg.toUtf8().toStdString()));
    HevKrUiCommandList::GetInstance().AddCommand(
        missing, HevKrMakeRef<HevKrUiCommand>("Gone", dir.filePath("missing.svg").toUtf8().toStdString()));

    ZorUiQt::ZorCommandDropFrame f;
    f.setValue(QString::fromStdString(redPath));
    const QImage red = f.commandIcon().pixmap(QSize(20, 20)).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(HasColour(red, qRgba(255, 0, 0, 255)));

    f.setValue(QString::fromStdString(missing));
    const QImage text = f.commandIcon().pixmap(QSize(50, 50)).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_FALSE(HasColour(text, qRgba(255, 0, 0, 255)));
    EXPECT_TRUE(HasColour(text, qRgba(255, 255, 255, 255)));
}

TEST(ZorCommandDropFrame, DraggingOntoAnotherFrameSwapsTheCommands)
{
    WidgetsTestApp();
    Commands();
    QWidget w;
    ReplayFrame* a = Frame(&w, "A", "dropTest/open", 0);
    ReplayFrame* b = Frame(&w, "B", "dropTest/save", 100);
    w.show();
    Recorder rec;
    rec.watch(a);
    rec.watch(b);
    a->target = b;
    QTest::mousePress(a, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(a->moveAccepted);
    EXPECT_TRUE(a->dropAccepted);
    ASSERT_EQ(rec.values.size(), 2u);
    EXPECT_EQ(rec.values[0].first, b);
    EXPECT_EQ(rec.values[0].second, QStringLiteral("dropTest/open"));
    EXPECT_EQ(rec.values[1].first, a);
    EXPECT_EQ(rec.values[1].second, QStringLiteral("dropTest/save"));
    // The frames show what comes back through their parameters only.
    EXPECT_EQ(a->commandPath(), QStringLiteral("dropTest/open"));
}

TEST(ZorCommandDropFrame, DroppedOutsideEveryFrameEmptiesTheSource)
{
    WidgetsTestApp();
    Commands();
    QWidget w;
    ReplayFrame* a = Frame(&w, "A", "dropTest/open", 0);
    w.show();
    QSignalSpy spy(a, &ZorUiQt::ZorCommandDropFrame::valueChanged);
    QTest::mousePress(a, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toString().isEmpty());
    // Other buttons start no drag.
    QTest::mousePress(a, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(spy.count(), 1);
}

TEST(ZorCommandDropFrame, RefusesUnknownTextsItsOwnCommandAndNonText)
{
    WidgetsTestApp();
    Commands();
    ZorUiQt::ZorCommandDropFrame f;
    f.setValue("dropTest/open");
    f.show();
    QSignalSpy spy(&f, &ZorUiQt::ZorCommandDropFrame::valueChanged);
    struct Case {
        const char* what;
        QMimeData* mime;
        bool droppable;
    };
    auto text = [](const QString& s) {
        auto* m = new QMimeData;
        m->setText(s);
        return m;
    };
    auto* html = new QMimeData;
    html->setData("application/octet-stream", "dropTest/save");
    const Case cases[] = {
        {"unknown path", text("dropTest/none"), false},
        {"empty text", text(QString()), false},
        {"its own command", text("dropTest/open"), false},
        {"not text", html, false},
        {"another command", text("dropTest/save"), true},
    };
    for (const Case& c : cases) {
        // Every drag enters first; the frame accepts each entry.
        QDragEnterEvent enter(QPoint(1, 1), Qt::MoveAction, c.mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f, &enter);
        EXPECT_TRUE(enter.isAccepted()) << c.what;
        QDragMoveEvent move(QPoint(1, 1), Qt::MoveAction, c.mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f, &move);
        EXPECT_EQ(move.isAccepted(), c.droppable) << c.what;
        QDropEvent drop(QPoint(1, 1), Qt::MoveAction, c.mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&f, &drop);
        EXPECT_EQ(spy.count(), c.droppable ? 1 : 0) << c.what;
        delete c.mime;
    }
    EXPECT_EQ(ZorUiQt::ZorCommandDropFrame::displacedCommandPath(), QStringLiteral("dropTest/open"));
}

// The rows and columns that hold drawn pixels.
struct Ink {
    std::vector<bool> rows;
    int left = -1, right = -1;
};

Ink InkOf(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    Ink ink;
    ink.rows.assign(image.height(), false);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) {
                ink.rows[y] = true;
                if (ink.left < 0 || x < ink.left) ink.left = x;
                ink.right = std::max(ink.right, x);
            }
    return ink;
}

int Bands(const Ink& ink)
{
    int bands = 0;
    for (size_t y = 0; y < ink.rows.size(); ++y)
        if (ink.rows[y] && (y == 0 || !ink.rows[y - 1])) ++bands;
    return bands;
}

TEST(TextPixmap, OneCentredLinePerWordAndLongWordsShrinkToFit)
{
    WidgetsTestApp();
    const Ink two = InkOf(ZorUiQt::textPixmap("Select All", QSize(120, 120)));
    EXPECT_EQ(Bands(two), 2);
    ASSERT_GE(two.left, 0);
    EXPECT_LE(std::abs(two.left - (119 - two.right)), 2);

    // Unscaled this word is far wider than 50 pixels.
    QFont font(QStringLiteral("Arial"), 15);
    ASSERT_GT(QFontMetrics(font).horizontalAdvance("Straightforwardness"), 100);
    const Ink one = InkOf(ZorUiQt::textPixmap("Straightforwardness", QSize(50, 50)));
    EXPECT_EQ(Bands(one), 1);
    ASSERT_GE(one.left, 0);
    EXPECT_LE(one.right, 49);
    // Shrunk to the width, not cut: it spans most of it.
    EXPECT_GE(one.right - one.left, 40);

    // A short word is never enlarged: it stays narrower than the pixmap.
    const Ink small = InkOf(ZorUiQt::textPixmap("a", QSize(100, 100)));
    EXPECT_LT(small.right - small.left, QFontMetrics(font).horizontalAdvance("a") + 2);
    EXPECT_TRUE(ZorUiQt::textIcon("a", QSize(20, 20)).availableSizes().contains(QSize(20, 20)));
}

}  // namespace
