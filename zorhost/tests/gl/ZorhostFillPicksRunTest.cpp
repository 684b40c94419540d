// testing/macros/fill-ok-before-enter.zhm played by zorhost under xvfb-run
// on construction.zh3dm: the fill of the four boundary curves made with
// Enter before OK, and again with OK while the picks still wait for Enter.
// The two saved files hold one fill each, and the two fills' surfaces are
// the same NURBS: orders, knots, control points and weights equal.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <set>
#include <string>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"

namespace {

std::string ZfpId(const CRhinoObject& o)
{
    char text[64];
    return ON_UuidToString(o.ModelObjectId(), text);
}

// The ids of the file's live objects.
std::set<std::string> ZfpIds(const QString& path)
{
    std::set<std::string> ids;
    if (CRhinoDoc* doc = zh::App::OpenDocumentFile(path.toStdU16String())) {
        for (const CRhinoObject* o : doc->ObjectTable()) {
            if (o && !o->IsDeleted()) ids.insert(ZfpId(*o));
        }
    }
    return ids;
}

// The NURBS of the file's breps of one face that the model did not hold (the
// fill), as text; count is how many there are.
std::string ZfpFillOf(const QString& path, const std::set<std::string>& model, int& count)
{
    count = 0;
    CRhinoDoc* doc = zh::App::OpenDocumentFile(path.toStdU16String());
    if (!doc) return std::string();
    std::string out;
    for (const CRhinoObject* o : doc->ObjectTable()) {
        if (!o || o->IsDeleted() || model.count(ZfpId(*o)) > 0) continue;
        const ON_Brep* brep = ON_Brep::Cast(o->Geometry());
        if (!brep || brep->m_F.Count() != 1) continue;
        ++count;
        ON_NurbsSurface s;
        if (!brep->m_F[0].GetNurbForm(s)) continue;
        char text[160];
        for (int dir = 0; dir < 2; ++dir) {
            out += "order " + std::to_string(s.Order(dir)) + " knots";
            for (int k = 0; k < s.KnotCount(dir); ++k) {
                std::snprintf(text, sizeof text, " %.17g", s.Knot(dir, k));
                out += text;
            }
            out += "\n";
        }
        for (int i = 0; i < s.CVCount(0); ++i) {
            for (int j = 0; j < s.CVCount(1); ++j) {
                ON_4dPoint p;
                s.GetCV(i, j, p);
                std::snprintf(text, sizeof text, "%.17g %.17g %.17g %.17g\n", p.x, p.y, p.z, p.w);
                out += text;
            }
        }
    }
    return out;
}

TEST(ZorhostFillPicks, OkWhileThePicksWaitMakesTheFillThatEnterAndOkMake)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    QProcess writer;
    writer.start(ZH_WRITE_DEMO, {"--construction", folder + "/construction.zh3dm"});
    ASSERT_TRUE(writer.waitForFinished(120000) && writer.exitCode() == 0);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("ZH_UUID_SEED", "52");
    env.insert("APPDATA", folder + "/appdata");
    env.insert("XDG_CONFIG_HOME", folder + "/config");
    QDir().mkpath(folder + "/appdata");
    QDir().mkpath(folder + "/shots");
    QProcess zorhost;
    zorhost.setProcessEnvironment(env);
    zorhost.setWorkingDirectory(folder);
    zorhost.start(ZH_ZORHOST_EXE, {"--script", QString(ZH_MACRO_DIR) + "/fill-ok-before-enter.zhm",
                                   "--exit-after-script", "--time-limit", "150", "--size", "1024x768",
                                   "--screenshot-dir", folder + "/shots", "construction.zh3dm"});
    ASSERT_TRUE(zorhost.waitForFinished(200000));
    const QString output = QString::fromUtf8(zorhost.readAllStandardOutput());
    ASSERT_EQ(zorhost.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("not taken yet"))) << output.toStdString();
    const std::set<std::string> model = ZfpIds(folder + "/construction.zh3dm");
    ASSERT_FALSE(model.empty());
    int withEnterCount = 0, withoutEnterCount = 0;
    const std::string withEnter = ZfpFillOf(folder + "/fill-enter.zh3dm", model, withEnterCount);
    const std::string withoutEnter = ZfpFillOf(folder + "/fill-ok-before-enter.zh3dm", model, withoutEnterCount);
    EXPECT_EQ(withEnterCount, 1) << "fills in the file saved after Enter and OK";
    EXPECT_EQ(withoutEnterCount, 1) << "fills in the file saved after OK before Enter";
    ASSERT_FALSE(withEnter.empty());
    EXPECT_EQ(withoutEnter, withEnter);
    EXPECT_TRUE(QFileInfo::exists(folder + "/shots/fill-picks-waiting.png"));
}

}  // namespace
