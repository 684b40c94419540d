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
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

struct Difference {
    double shareWithin = 0.0;  // of pixels whose channels all differ by at most the tolerance
    double mean = 0.0;         // mean absolute channel difference
    QImage image;              // the differences, amplified
};

Difference Compare(const QImage& a, const QImage& b, int tolerance)
{
    Difference d;
    if (a.size() != b.size()) return d;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    d.image = QImage(x.size(), QImage::Format_RGB32);
    long long within = 0;
    double sum = 0.0;
    for (int j = 0; j < x.height(); ++j) {
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            const int dr = std::abs(qRed(p) - qRed(q)), dg = std::abs(qGreen(p) - qGreen(q)),
                      db = std::abs(qBlue(p) - qBlue(q));
            within += dr <= tolerance && dg <= tolerance && db <= tolerance;
            sum += dr + dg + db;
            d.image.setPixel(i, j, qRgb(std::min(255, dr * 4), std::min(255, dg * 4), std::min(255, db * 4)));
        }
    }
    const double n = static_cast<double>(x.width()) * x.height();
    d.shareWithin = within / n;
    d.mean = sum / (3.0 * n);
    return d;
}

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

    const QString goldenPath = QStringLiteral(ZH_GOLDEN_DIR "/zorhost_demo.png");
    if (qEnvironmentVariableIntValue("ORVANE_WRITE_GOLDEN") == 1) {
        ASSERT_TRUE(actual.save(goldenPath));
        std::printf("golden written to %s\n", goldenPath.toUtf8().constData());
    }
    const QImage golden(goldenPath);
    ASSERT_FALSE(golden.isNull()) << "no golden at " << goldenPath.toStdString();
    const Difference d = Compare(actual, golden, 16);
    const bool match = golden.size() == actual.size() && d.shareWithin >= 0.995 && d.mean <= 1.0;
    if (!match) {
        const QString out = qEnvironmentVariable("ORVANE_GOLDEN_OUT", QDir::tempPath());
        QDir().mkpath(out);
        actual.save(out + "/zorhost_demo.actual.png");
        if (!d.image.isNull()) d.image.save(out + "/zorhost_demo.diff.png");
        ADD_FAILURE() << "zorhost's window differs from the golden: " << d.shareWithin * 100.0
                      << " % of the pixels within 16, mean difference " << d.mean << "; actual and difference in "
                      << out.toStdString();
    }
}

}  // namespace
