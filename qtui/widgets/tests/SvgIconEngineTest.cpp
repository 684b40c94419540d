#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QPainter>
#include <QPalette>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include "qtui/widgets/ZorGuiSvgIconEngine.h"
#include "qtui/widgets/tests/WidgetsTestApp.h"

namespace {

struct WindowColour {
    QPalette previous = QApplication::palette();
    explicit WindowColour(const QColor& c) {
        QPalette p = previous;
        p.setColor(QPalette::Window, c);
        QApplication::setPalette(p);
    }
    ~WindowColour() { QApplication::setPalette(previous); }
};

struct ShadowStrength {
    double previous = OrvaneIconProperties::shared().shadowValue();
    explicit ShadowStrength(double s) { OrvaneIconProperties::shared().setShadowValue(s); }
    ~ShadowStrength() { OrvaneIconProperties::shared().setShadowValue(previous); }
};

// A host deleting its parentless widgets at exit takes the shared icon
// properties with them: the next use gets a fresh instance, and nothing
// deletes the old one again when the program ends.
TEST(ZorGuiSvgIconEngine, SharedPropertiesSurviveAHostDeletingParentlessWidgets)
{
    WidgetsTestApp();
    OrvaneIconProperties* first = &OrvaneIconProperties::shared();
    first->setShadowValue(0.8);
    bool listed = false;
    for (QWidget* w : QApplication::topLevelWidgets()) listed = listed || w == first;
    EXPECT_TRUE(listed);
    delete first;
    OrvaneIconProperties& again = OrvaneIconProperties::shared();
    EXPECT_DOUBLE_EQ(again.shadowValue(), 0.5);
    EXPECT_DOUBLE_EQ(OrvaneIconProperties::shared().shadowValue(), 0.5);
    EXPECT_EQ(&OrvaneIconProperties::shared(), &again);
}

// A thick horizontal stroke across a 20 by 20 view box.
QByteArray LineSvg(const char* strokeSpec)
{
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\" viewBox=\"0 0 20 20\">"
                      "<line x1=\"0\" y1=\"10\" x2=\"20\" y2=\"10\" ") +
           strokeSpec + " /></svg>";
}

QImage Painted(ZorGuiSvgIconEngine& engine, QIcon::Mode mode = QIcon::Normal)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    engine.paint(&painter, image.rect(), mode, QIcon::Off);
    return image;
}

// What Qt's own renderer draws for the data, as reference.
QImage Reference(const QByteArray& svg)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer(svg).render(&painter, QRectF(0, 0, 20, 20));
    return image;
}

TEST(ZorGuiSvgIconEngine, StyleColoursAreRecolouredForABrightPaletteOnly)
{
    WidgetsTestApp();
    const QByteArray styled = LineSvg("style=\"fill:none;stroke:#DCDCDC;stroke-width:8\"");
    const QByteArray attribute = LineSvg("fill=\"none\" stroke=\"#DCDCDC\" stroke-width=\"8\"");
    const struct {
        QColor window;
        const QByteArray* svg;
        QColor stroke;
    } cases[] = {
        {QColor("#e4e4e4"), &styled, QColor("#404040")},
        {QColor("#323232"), &styled, QColor("#DCDCDC")},
        {QColor("#e4e4e4"), &attribute, QColor("#DCDCDC")},
        {QColor("#323232"), &attribute, QColor("#DCDCDC")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.name().toStdString() + " " + c.svg->toStdString());
        WindowColour scoped(c.window);
        ZorGuiSvgIconEngine engine(*c.svg);
        const QImage image = Painted(engine);
        EXPECT_EQ(image.pixelColor(10, 10), c.stroke);
        EXPECT_EQ(image.pixelColor(10, 1).alpha(), 0);
        // Everything else as Qt draws the stroke in that colour.
        const QByteArray expected =
            LineSvg((QByteArray("fill=\"none\" stroke=\"") + c.stroke.name().toLatin1() + "\" stroke-width=\"8\"").constData());
        EXPECT_EQ(image, Reference(expected));
    }
}

TEST(ZorGuiSvgIconEngine, ShadowIsBlurredHalfAlphaOffsetThreePixels)
{
    WidgetsTestApp();
    QImage square(20, 20, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    for (int y = 2; y < 12; ++y)
        for (int x = 2; x < 12; ++x) square.setPixel(x, y, qRgba(255, 255, 255, 255));
    ZorGuiSvgIconEngine engine;
    const QImage shadowed = engine.addShadow(square, 0.5);
    ASSERT_EQ(shadowed.size(), square.size());
    // The square itself is untouched.
    EXPECT_EQ(shadowed.pixel(5, 5), qRgba(255, 255, 255, 255));
    // To the right of the square, on row 8 (inside the shadow's rows), the
    // shadow shows: full half alpha two pixels in from its edge, then fading
    // over two pixels on each side of the edge at 11 + 3, then nothing.
    std::vector<int> alpha;
    for (int x = 12; x <= 17; ++x) {
        EXPECT_EQ(qRed(shadowed.pixel(x, 8)), 0);
        alpha.push_back(qAlpha(shadowed.pixel(x, 8)));
    }
    EXPECT_EQ(alpha[0], 127);
    for (int i = 1; i < 5; ++i) EXPECT_LT(alpha[i], alpha[i - 1]) << i;
    EXPECT_GT(alpha[4], 0);
    EXPECT_EQ(alpha[5], 0);
    // Nothing above or left of the square: the shadow only goes right and down.
    EXPECT_EQ(qAlpha(shadowed.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(shadowed.pixel(8, 1)), 0);

    // The same size and strength reuse the shadow: a blank image gets it too.
    QImage blank(20, 20, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    EXPECT_EQ(qAlpha(engine.addShadow(blank, 0.5).pixel(12, 8)), 127);
}

TEST(ZorGuiSvgIconEngine, BlurKeepsFullAreasAndFadesEdges)
{
    WidgetsTestApp();
    QImage mask(9, 1, QImage::Format_ARGB32);
    mask.fill(qRgba(0, 0, 0, 0));
    for (int x = 0; x < 9; ++x) mask.setPixel(x, 0, qRgba(0, 0, 0, 255));
    const QImage blurred = ZorGuiSvgIconEngine::blurAlpha(mask);
    // One row: the vertical pass keeps only its middle weight 6 of 16.
    EXPECT_EQ(qAlpha(blurred.pixel(4, 0)), 255 * 16 * 6 / 256);
    // At the border the missing neighbours are left out, not renormalised.
    EXPECT_EQ(qAlpha(blurred.pixel(0, 0)), 255 * 11 * 6 / 256);
}

TEST(ZorGuiSvgIconEngine, DisabledWhiteIsGrey204AtHalfAlpha)
{
    WidgetsTestApp();
    ShadowStrength none(0.0);
    WindowColour dark(QColor("#323232"));
    ZorGuiSvgIconEngine engine(QByteArray(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\"><rect width=\"16\" height=\"16\" "
        "fill=\"#ffffff\"/></svg>"));
    const QImage image = engine.pixmap(QSize(16, 16), QIcon::Disabled, QIcon::Off).toImage();
    ASSERT_EQ(image.size(), QSize(16, 16));
    const QRgb p = image.pixel(8, 8);
    EXPECT_EQ(qRed(p), 204);
    EXPECT_EQ(qGreen(p), 204);
    EXPECT_EQ(qBlue(p), 204);
    EXPECT_NEAR(qAlpha(p), 127.5, 1.0);
    // Enabled: white and opaque, and with strength 0 no shadow at all.
    const QImage normal = engine.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off).toImage();
    EXPECT_EQ(normal.pixel(8, 8), qRgba(255, 255, 255, 255));
}

// Pixmaps shared between engines of one picture follow what decides their
// pixels: a changed shadow strength or palette is drawn anew, and a second
// engine of the same file gets what a lone engine draws.
TEST(ZorGuiSvgIconEngine, SharedPixmapsFollowStrengthAndPalette)
{
    WidgetsTestApp();
    const QByteArray svg(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\"><rect x=\"2\" y=\"2\" width=\"8\" "
        "height=\"8\" style=\"fill:#DCDCDC;\"/></svg>");
    const auto draw = [&svg](bool fresh) {
        ZorGuiSvgIconEngine engine(svg);
        if (fresh) QPixmapCache::clear();
        return engine.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off).toImage();
    };
    WindowColour dark(QColor("#323232"));
    QImage shadowed, plain;
    {
        ShadowStrength half(0.5);
        shadowed = draw(true);
        EXPECT_EQ(draw(false), shadowed);
    }
    {
        ShadowStrength none(0.0);
        plain = draw(false);
        EXPECT_EQ(plain, draw(true));
        // The shadow falls right of the square: only the shadowed one has it.
        EXPECT_EQ(qAlpha(plain.pixel(11, 8)), 0);
        EXPECT_GT(qAlpha(shadowed.pixel(11, 8)), 0);
        WindowColour bright(QColor("#f0f0f0"));
        const QImage recoloured = draw(false);
        EXPECT_EQ(recoloured, draw(true));
        EXPECT_NE(recoloured.pixel(5, 5), plain.pixel(5, 5));
    }
}

TEST(ZorGuiSvgIconEngine, PixmapKeepsTheAspectRatioAndEmptyDataGivesNothing)
{
    WidgetsTestApp();
    ShadowStrength none(0.0);
    ZorGuiSvgIconEngine wide(QByteArray(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 50\"><rect width=\"100\" height=\"50\" "
        "fill=\"#808080\"/></svg>"));
    EXPECT_EQ(wide.pixmap(QSize(50, 50), QIcon::Normal, QIcon::Off).size(), QSize(50, 25));

    ZorGuiSvgIconEngine empty;
    EXPECT_TRUE(empty.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off).isNull());
    const QImage image = Painted(empty);
    EXPECT_EQ(image.pixelColor(10, 10).alpha(), 0);
    ZorGuiSvgIconEngine garbage(QByteArray("not an svg"));
    EXPECT_TRUE(garbage.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off).isNull());

    // Through QIcon, which owns the engine; a copy of the icon clones it.
    QIcon icon(new ZorGuiSvgIconEngine(wide.darkSvg()));
    EXPECT_EQ(icon.pixmap(QSize(40, 40)).size(), QSize(40, 20));
}

TEST(ZorGuiSvgIconEngine, AnIconIsNullExactlyWhileItsPictureIsNotAcceptedEvenAfterItWasAsked)
{
    WidgetsTestApp();
    const QByteArray square(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"10\"/></svg>");
    const QByteArray garbage("not an svg");
    struct Case {
        QByteArray first;
        QByteArray second;
    };
    // Each engine is asked, then given other data and asked again: the
    // second answer is the new picture's, and engines with equal pictures
    // answer alike whichever was asked first.
    const Case cases[] = {{QByteArray(), square}, {square, garbage}, {garbage, square}, {garbage, QByteArray()},
                          {square, square},       {garbage, garbage}};
    for (const Case& c : cases) {
        auto* engine = new ZorGuiSvgIconEngine;
        QIcon icon(engine);
        if (!c.first.isEmpty()) engine->setSvgData(c.first);
        EXPECT_EQ(icon.isNull(), !QSvgRenderer(c.first).isValid()) << c.first.constData();
        engine->setSvgData(c.second);
        const bool secondNull = !QSvgRenderer(c.second).isValid();
        EXPECT_EQ(icon.isNull(), secondNull) << c.second.constData();
        // A copy of the icon that is changed clones the engine with its answer.
        QIcon copy = icon;
        copy.detach();
        EXPECT_EQ(copy.isNull(), secondNull);
        EXPECT_EQ(QIcon(new ZorGuiSvgIconEngine(c.second)).isNull(), secondNull);
    }
}

TEST(ZorGuiSvgIconEngine, RecolouringNeedsColonAndSemicolon)
{
    const QByteArray in = "a:#DCDCDC; b:#dcdcdc; c=#DCDCDC d:#ffffff; e:#ffffff\" f:#191919;";
    EXPECT_EQ(ZorGuiSvgIconEngine::recolourForBrightPalette(in),
              QByteArray("a:#404040; b:#404040; c=#DCDCDC d:#303030; e:#ffffff\" f:#C0C0C0;"));
}

}  // namespace

TEST(PlainIcon, AResourceIsReadOnceAFileOnDiskEachTime)
{
    WidgetsTestApp();
    const QString folder = QStringLiteral(":/qt-project.org/styles/commonstyle/images/");
    const QStringList images = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files);
    ASSERT_FALSE(images.isEmpty());
    const QString resource = folder + images.first();
    const QIcon first = plainIcon(resource);
    const QIcon second = plainIcon(resource);
    EXPECT_EQ(first.cacheKey(), second.cacheKey());
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(first.pixmap(16).toImage(), QIcon(resource).pixmap(16).toImage());

    // A file on disk that changes shows its new picture.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("dot.png"));
    for (const QColor& colour : {QColor(Qt::red), QColor(Qt::blue)}) {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path));
        EXPECT_EQ(plainIcon(path).pixmap(8).toImage().pixelColor(4, 4), colour);
    }
}

