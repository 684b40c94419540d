// zorhost itself on the demo model, as a person sees it: the window (menu
// bar with the plug-in's "Orvane" menu, the four OpenGL views, the command
// line) grabbed by zorhost's --screenshot at 1024 x 768, compared with the
// golden picture. Runs under xvfb-run with Mesa's software renderer; without
// a display it fails.
//
// A failure writes the actual picture and the difference into
// ORVANE_GOLDEN_OUT (or the temporary folder). Goldens are written only by
// hand: with ORVANE_WRITE_GOLDEN=1 the actual picture replaces the golden.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "testing/OrvaneGoldenImage.h"

namespace {

int RunProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env, QByteArray* output = nullptr)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(90000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (output) *output = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool IsViewBackground(QRgb p)
{
    return std::abs(qRed(p) - 160) <= 8 && std::abs(qGreen(p) - 160) <= 8 && std::abs(qBlue(p) - 160) <= 8;
}

// Pixels of the rectangle clearly darker than the views' grey: text or lines.
int DarkPixels(const QImage& image, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) n += qGray(image.pixel(x, y)) < 100;
    }
    return n;
}

// The top-left corners of the four views in a picture of the window: where
// the views' grey begins below the menu bar and right of the middle gap.
std::vector<QPoint> ViewCorners(const QImage& image)
{
    int top = -1;
    for (int y = 0; y < image.height() && top < 0; ++y) {
        if (IsViewBackground(image.pixel(2, y))) top = y;
    }
    if (top < 0) return {};
    int bottomTop = -1;
    for (int y = top + 40; y < image.height() && bottomTop < 0; ++y) {
        if (!IsViewBackground(image.pixel(2, y))) {
            for (int z = y; z < image.height(); ++z) {
                if (IsViewBackground(image.pixel(2, z))) {
                    bottomTop = z;
                    break;
                }
            }
            if (bottomTop < 0) bottomTop = image.height();
        }
    }
    int rightLeft = -1;
    for (int x = 40; x < image.width() && rightLeft < 0; ++x) {
        if (!IsViewBackground(image.pixel(x, top + 2))) {
            for (int z = x; z < image.width(); ++z) {
                if (IsViewBackground(image.pixel(z, top + 2))) {
                    rightLeft = z;
                    break;
                }
            }
            if (rightLeft < 0) rightLeft = image.width();
        }
    }
    if (bottomTop >= image.height() || rightLeft >= image.width()) return {};
    return {QPoint(0, top), QPoint(rightLeft, top), QPoint(0, bottomTop), QPoint(rightLeft, bottomTop)};
}

TEST(ZorhostGolden, DemoInZorhostMatchesTheGoldenPicture)
{
    // A real X display (xvfb-run), so the views draw through OpenGL.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display: run under xvfb-run";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString demo = dir.path() + "/demo.zh3dm";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.remove("ORVANE_LIGHT");
    env.remove("ZOR_LOAD_L18N");
    env.insert("LIBGL_ALWAYS_SOFTWARE", "1");
    env.insert("XDG_RUNTIME_DIR", dir.path());
    ASSERT_EQ(RunProgram(ZH_WRITE_DEMO, {demo}, env), 0);

    const QString shot = dir.path() + "/zorhost.png";
    QByteArray output;
    const int code = RunProgram(ZH_ZORHOST_EXE, {"--size", "1024x768", "--screenshot", shot, demo}, env, &output);
    ASSERT_EQ(code, 0) << output.constData();
    const QImage actual(shot);
    ASSERT_EQ(actual.size(), QSize(1024, 768));

    // Each view shows its name in its top-left corner (the demo draws
    // nothing there), also in the picture of the whole window.
    const std::vector<QPoint> corners = ViewCorners(actual);
    ASSERT_EQ(corners.size(), 4u);
    for (const QPoint& corner : corners) {
        EXPECT_GE(DarkPixels(actual, QRect(corner + QPoint(2, 2), QSize(110, 20))), 15)
            << "no name in the view at " << corner.x() << ", " << corner.y();
    }

    const QString goldenPath = QStringLiteral(ZH_GOLDEN_DIR "/zorhost_demo.png");
    if (qEnvironmentVariableIntValue("ORVANE_WRITE_GOLDEN") == 1) {
        ASSERT_TRUE(actual.save(goldenPath));
        std::printf("golden written to %s\n", goldenPath.toUtf8().constData());
    }
    const std::string mismatch = orvane_golden::CheckAgainstGolden(actual, goldenPath, "zorhost_demo");
    EXPECT_TRUE(mismatch.empty()) << mismatch;
}

// "screenshot <name> screen" in a script: the whole screen, zorhost's window
// in it, at the screen's size; the view's screenshot beside it stays a view.
TEST(ZorhostGolden, AScreenScreenshotIsThePrimaryScreenAtItsSize)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display: run under xvfb-run";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.insert("LIBGL_ALWAYS_SOFTWARE", "1");
    env.insert("XDG_RUNTIME_DIR", dir.path());
    const QString script = dir.path() + "/shots.zhm";
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("screenshot whole screen\nscreenshot view\n");
    }
    QByteArray output;
    const int code = RunProgram(ZH_ZORHOST_EXE,
                                {"--no-plugin", "--size", "640x480", "--screenshot-dir", dir.path(), "--script", script,
                                 "--exit-after-script"},
                                env, &output);
    ASSERT_EQ(code, 0) << output.constData();

    // The screen's size as this display gives it to any Qt program.
    static int argc = 1;
    static char name[] = "zorhost_gl_tests";
    static char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    const QSize screen = QGuiApplication::primaryScreen()->size() * QGuiApplication::primaryScreen()->devicePixelRatio();

    const QImage whole(dir.path() + "/whole.png");
    ASSERT_FALSE(whole.isNull()) << output.constData();
    EXPECT_EQ(whole.size(), screen);
    const QImage view(dir.path() + "/view.png");
    ASSERT_FALSE(view.isNull());
    EXPECT_LT(view.width(), 640);
    // zorhost's views are in the picture: their grey covers more than a
    // tenth of the 640 x 480 window.
    int grey = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) grey += IsViewBackground(whole.pixel(x, y));
    }
    EXPECT_GT(grey, 640 * 480 / 10);
}

}  // namespace
