// zorhost playing the fillet macro (testing/macros/fillet-highlights.zhm) on
// post-on-floor.zh3dm as a person's run would go, under xvfb-run with Mesa's
// software renderer: the script ends in time and cleanly, its screenshot
// items write the active view's pixels, the stripes change the fillet's
// picture and differ between densities 50 and 25, and the saved model is
// there. Without a display it fails.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

int RunFilletProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                     const QString& folder, QByteArray* output)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(150000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (output) *output = p.readAll();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool FilletPixelsDiffer(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) > 24 || std::abs(qGreen(a) - qGreen(b)) > 24 ||
           std::abs(qBlue(a) - qBlue(b)) > 24;
}

TEST(ZorhostFilletRun, TheMacroRunsInZorhostAndItsStripesShow)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display: run under xvfb-run";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString model = dir.path() + "/post-on-floor.zh3dm";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("LIBGL_ALWAYS_SOFTWARE", "1");
    env.insert("GALLIUM_DRIVER", "llvmpipe");
    env.insert("QT_AUTO_SCREEN_SCALE_FACTOR", "0");
    env.insert("QT_SCALE_FACTOR", "1");
    env.insert("XDG_RUNTIME_DIR", dir.path());
    env.insert("APPDATA", dir.path() + "/appdata");
    env.remove("ORVANE_LIGHT");
    env.remove("ZOR_LOAD_L18N");
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/appdata"));
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/shots"));
    ASSERT_EQ(RunFilletProgram(ZH_WRITE_DEMO, {"--post-on-floor", model}, env, dir.path(), nullptr), 0);

    QByteArray output;
    const int code = RunFilletProgram(ZH_ZORHOST_EXE,
                                      {"--size", "1024x768", "--script", ZH_FILLET_MACRO, "--screenshot-dir",
                                       dir.path() + "/shots", "--time-limit", "120", "--exit-after-script", model},
                                      env, dir.path(), &output);
    EXPECT_EQ(code, 0) << output.toStdString();
    EXPECT_TRUE(QFile::exists(dir.path() + "/post-on-floor-fillet.zh3dm")) << "the macro's save";

    const QImage fillet(dir.path() + "/shots/fillet.png");
    const QImage stripes50(dir.path() + "/shots/stripes50.png");
    const QImage stripes25(dir.path() + "/shots/stripes25.png");
    ASSERT_FALSE(fillet.isNull() || stripes50.isNull() || stripes25.isNull()) << output.toStdString();
    ASSERT_EQ(fillet.size(), stripes50.size());
    ASSERT_EQ(fillet.size(), stripes25.size());

    // Where the stripes changed the picture.
    int changed = 0;
    for (int y = 0; y < fillet.height(); ++y) {
        for (int x = 0; x < fillet.width(); ++x) changed += FilletPixelsDiffer(fillet.pixel(x, y), stripes50.pixel(x, y));
    }
    EXPECT_GT(changed, fillet.width() * fillet.height() / 200) << "the stripes barely change the picture";
    // Density 25 draws other stripes than 50 where the stripes are.
    int between = 0;
    for (int y = 0; y < fillet.height(); ++y) {
        for (int x = 0; x < fillet.width(); ++x) {
            if (FilletPixelsDiffer(fillet.pixel(x, y), stripes50.pixel(x, y))) {
                between += FilletPixelsDiffer(stripes50.pixel(x, y), stripes25.pixel(x, y));
            }
        }
    }
    EXPECT_GT(between, changed / 50) << "density 25 looks like density 50";
}

}  // namespace
