// The three edges of a box's corner rounded in zorhost by two fillet
// features, as a designer rounds them: on box-corner.zh3dm (the top z = 40
// over [0, 40]^2, the sides y = 40 and x = 40 joined along their upright
// edge), the upright edge between the two sides first at ru, then the top
// against the first feature's result (HevKrXFillet.1) at rt. The runs work
// with features ("HevKrFeatureCreationMode" 2); the preview a pick starts
// runs at the dialog's defaults and raises no box. Each case
// is saved, reopened and shown (shots/<case>.png); the saved files are read
// back and measured by OpenCASCADE: the faces sorted by where their mesh
// nodes lie (on the top, on either side, or neither: the fillets), their
// areas, the shells and the free boundary of the visible faces sewn
// together. Closed forms: each side keeps the rectangle (40 - ru)(40 - rt),
// the top the square (40 - rt)^2, less (ru - rt)^2 (1 - pi / 4) where the
// ball rolls round the upright fillet (ru > rt); the free boundary is the
// straight edges on x, y or z = 0, 4 (40 - rt) + 2 (40 - ru), and the
// fillets' quarter arcs there, pi rt + pi ru / 2. At the dialog's
// curvature continuity the sections' contacts lie 1.5 r from the edges (as
// on a straight edge): the sides (40 - 1.5 ru)(40 - 1.5 rt), the top
// (40 - 1.5 rt)^2, every free edge on x, y or z = 0; with the upright a
// little wider (3.05 / 3, 6.2 / 6, 8.3 / 8, 10.5 / 10) the strips rolling round the
// upright fillet take off the top and the sides less than a thousandth of
// these. After an upright
// fillet at tangent continuity (meeting the sides with a jump in
// curvature) the top at curvature continuity with the upright tighter
// cannot be closed: the second build is refused by one box that names the
// corner and tangent continuity, and the macro ends there as a failed
// script: the save after it does not run. Without a display the run fails.
#include <gtest/gtest.h>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <Poly_Triangulation.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZorhostProcessRun.h"
#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSide = 40.0;

// The saved model's visible faces, sorted: 0 on the top, 1 on the side
// x = 40, 2 on the side y = 40, 3 on none of them (the fillets').
struct CornerFigures {
    int objects = 0, faces[4] = {0, 0, 0, 0};
    double area[4] = {0.0, 0.0, 0.0, 0.0};
    bool valid = true;
    double freeBoundary = 0.0;
    int shells = 0;
    std::vector<gp_Pnt> freeMiddles;
    std::string why;
};

CornerFigures MeasureSaved(const CRhinoDoc& doc)
{
    CornerFigures f;
    BRepBuilderAPI_Sewing sewing(0.01);
    for (const CRhinoObject* o : doc.ObjectTable()) {
        const bool shown = !o->IsDeleted() && o->IsVisible() && !o->IsHidden();
        const ON_Brep* brep = shown ? ON_Brep::Cast(o->Geometry()) : nullptr;
        if (brep == nullptr) continue;
        ++f.objects;
        TopoDS_Shape shape;
        std::string why;
        if (!zh::ToShape(*brep, 1e-7, shape, nullptr, &why)) {
            f.why += why + "; ";
            continue;
        }
        f.valid = f.valid && BRepCheck_Analyzer(shape).IsValid();
        BRepMesh_IncrementalMesh mesh(shape, 0.02, false, 0.2);
        for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
            const TopoDS_Face face = TopoDS::Face(it.Current());
            TopLoc_Location location;
            const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(face, location);
            bool on[3] = {!t.IsNull() && t->NbNodes() > 0, !t.IsNull() && t->NbNodes() > 0,
                          !t.IsNull() && t->NbNodes() > 0};
            for (int i = 1; !t.IsNull() && i <= t->NbNodes(); ++i) {
                const gp_Pnt p = t->Node(i).Transformed(location.Transformation());
                on[0] = on[0] && std::fabs(p.Z() - kSide) < 0.02;
                on[1] = on[1] && std::fabs(p.X() - kSide) < 0.02;
                on[2] = on[2] && std::fabs(p.Y() - kSide) < 0.02;
            }
            const int which = on[0] ? 0 : on[1] ? 1 : on[2] ? 2 : 3;
            GProp_GProps props;
            BRepGProp::SurfaceProperties(face, props, 1e-9);
            ++f.faces[which];
            f.area[which] += props.Mass();
            sewing.Add(face);
        }
    }
    sewing.Perform();
    for (TopExp_Explorer it(sewing.SewedShape(), TopAbs_SHELL); it.More(); it.Next()) ++f.shells;
    const ShapeAnalysis_FreeBounds bounds(sewing.SewedShape(), 1e-4, false, false);
    for (const TopoDS_Compound& wires : {bounds.GetClosedWires(), bounds.GetOpenWires()}) {
        for (TopExp_Explorer it(wires, TopAbs_EDGE); it.More(); it.Next()) {
            const TopoDS_Edge edge = TopoDS::Edge(it.Current());
            if (BRep_Tool::Degenerated(edge)) continue;
            const BRepAdaptor_Curve curve(edge);
            f.freeBoundary += GCPnts_AbscissaPoint::Length(curve);
            f.freeMiddles.push_back(curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter())));
        }
    }
    return f;
}

struct CornerCase {
    const char* name;        // the saved file's and the screenshot's name
    double ru, rt;           // the upright fillet's radius, the top's
    int uprightContinuity;   // the first feature's: 2 the dialog's default, 1 circular sections
    int continuity;          // the second feature's
    bool refused;            // the second build refused: no closing at that continuity
    // What the refusal names.
    const char* refusal = "the corner where it meets a rounded edge of its support";
};

const CornerCase kCornerCases[] = {
    {"corner-tighter-default", 2, 6, 2, 2, false},       {"corner-equal", 4, 4, 1, 1, false},
    {"corner-upright-wider", 6, 2, 1, 1, false},         {"corner-upright-tighter", 2, 6, 1, 1, false},
    {"corner-tighter-after-tangent", 2, 6, 1, 2, true},
    // The upright a little wider than the top, both at the dialog's
    // curvature continuity: the strips rolling round the upright fillet
    // are short pieces the dialog's segment tolerance joins to the straight
    // strips. They were refused ("the second support could not be
    // trimmed", the corner not closed) or kept in two pieces.
    {"corner-close-3p05", 3.05, 3, 2, 2, false},         {"corner-close-6p2", 6.2, 6, 2, 2, false},
    {"corner-close-8p3", 8.3, 8, 2, 2, false},
    // 10.5 / 10: the pieces rolled round the upright fillet, joined to the
    // straight strips, left a corner no patch between the strips' ends
    // closed; it was refused naming the corner.
    {"corner-close-10p5", 10.5, 10, 2, 2, false},
    // 6 / 5 at curvature continuity: the top's ball outgrows the upright
    // fillet's curvature and the traces loop. With the loops cut, the
    // strips ended either side of the cut with nothing closing the hole
    // between them (that fillet in pieces was kept with a warning), then
    // it was refused; the strip running through the corner with its ball
    // narrowed over the hole alone lies off the ball asked beyond the
    // dialog's tolerance, and the build is refused saying so.
    {"corner-tight-6-5", 6, 5, 2, 2, true, "its surfaces lie up to "},
};

QByteArray CornerMacro(const CornerCase& c)
{
    const QByteArray name(c.name);
    // The dialog keeps the settings of the command before it, so every case
    // sets its continuity, the default one too.
    const auto continuityOf = [](int value) {
        const QByteArray k = QByteArray::number(value);
        return "set Continuity=" + k + "\nset Continuity2=" + k + "\n";
    };
    const QByteArray continuity = continuityOf(c.continuity);
    QByteArray macro = "!_Open box-corner.zh3dm\n!ZorFillet\npick Sides face 0 at 20,40,20\nenter\n"
                       "pick Sides face 1 at 40,20,20\nenter\n" +
                       continuityOf(c.uprightContinuity) + "set Radius=" + QByteArray::number(c.ru) + "\ndialog OK\n";
    // The model before a command that is to be refused, to compare with.
    if (c.refused) macro += "!_SaveAs " + name + "-before.zh3dm\n";
    // The second support is the first feature's result, picked on the side
    // y = 40. The preview the pick starts runs at the first feature's radius
    // and continuity, which the dialog keeps: at equal radii its corner
    // patch closes over a pole on the top, tangent to it, and it raises no
    // box about the normals. The build at the asked radius raises none.
    macro += "!ZorFillet\npick Top face 0 at 20,20,40\nenter\npick HevKrXFillet.1 at 20,40,20\nenter\n";
    macro += continuity + "set Radius=" + QByteArray::number(c.rt) + "\ndialog OK\n";
    if (c.refused) macro += "answer OK\n";
    macro += "!_SaveAs " + name + ".zh3dm\n!_Open " + name + ".zh3dm\nscreenshot " + name + " screen\n";
    return macro;
}

TEST(ZorhostBoxCornerTwoFillets, TheTopAgainstTheUprightFilletIsOneShellWithTheClosedFormFaces)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display: run under xvfb-run";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_TRUE(QDir().mkpath(folder + "/shots"));
    ASSERT_TRUE(QDir().mkpath(folder + "/appdata/ZorSettings"));
    ASSERT_TRUE(zorhost_test::WriteFile(folder + "/appdata/ZorSettings/GlobalOptions.settings",
                                        "HevKrFeatureCreationMode=\"2\"\r\n"));
    ASSERT_TRUE(zorhost_test::WriteDemoModel("--box-corner", folder + "/box-corner.zh3dm"));
    // The cases that build in one run; a refused one ends its macro, so
    // each runs alone.
    QByteArray built;
    for (const CornerCase& c : kCornerCases) {
        if (!c.refused) built += CornerMacro(c);
    }
    QProcessEnvironment env;
    env.insert("APPDATA", folder + "/appdata");
    const auto play = [&](const char* script, const QByteArray& macro) {
        EXPECT_TRUE(zorhost_test::WriteFile(folder + "/" + script, macro));
        return zorhost_test::RunZorhost("xcb", folder,
                                        {"--script", script, "--exit-after-script", "--time-limit", "200",
                                         "--screenshot-dir", "shots", "--size", "1280x1000"},
                                        env);
    };
    const zorhost_test::HostRun run = play("run.zhm", built);
    ASSERT_EQ(run.code, 0) << run.output.toStdString();
    const std::string output = run.output.toStdString();
    // No build kept a fillet in pieces.
    EXPECT_EQ(output.find("more than one separate piece"), std::string::npos) << output;
    const std::string refusal = "the corner where it meets a rounded edge of its support";
    EXPECT_EQ(output.find(refusal), std::string::npos) << output;
    for (const CornerCase& c : kCornerCases) {
        if (!c.refused) continue;
        SCOPED_TRACE(c.name);
        const QByteArray macro = CornerMacro(c);
        const zorhost_test::HostRun alone = play("refused.zhm", macro);
        const std::string said = alone.output.toStdString();
        // The refusal is the one box that names the corner, logged by the
        // host and by the macro's answer; the macro fails at the second OK
        // with that reason, and nothing after it runs.
        EXPECT_EQ(alone.code, 1) << said;
        const std::string named = c.refusal;
        int refusals = 0;
        for (std::size_t at = said.find(named); at != std::string::npos; at = said.find(named, at + 1)) ++refusals;
        EXPECT_EQ(refusals, 3) << said;
        int okLine = 0, line = 0;
        for (const QByteArray& l : macro.split('\n')) {
            ++line;
            if (l == "dialog OK") okLine = line;
        }
        EXPECT_NE(said.find("refused.zhm:" + std::to_string(okLine) + ": dialog OK: the build was refused (The fillet "
                            "was not built: " + named),
                  std::string::npos)
            << said;
        EXPECT_EQ(said.find("Command: !_SaveAs " + std::string(c.name) + ".zh3dm"), std::string::npos) << said;
        EXPECT_FALSE(QFile::exists(folder + "/" + c.name + ".zh3dm"));
        // The model before the refused command: the top untouched (the
        // square) and the first feature's result. What the refused command
        // leaves in the document is measured against it object by object
        // by the refused-OK run in a window (ZorhostRefusedOkRunTest).
        ASSERT_TRUE(zh::App::OpenDocumentFile((folder + "/" + c.name + "-before.zh3dm").toStdU16String()));
        const CornerFigures before = MeasureSaved(*RhinoApp().ActiveDoc());
        EXPECT_EQ(before.objects, 2);
        EXPECT_NEAR(before.area[0], kSide * kSide, 1e-6 * kSide * kSide);
    }
    for (const CornerCase& c : kCornerCases) {
        if (c.refused) continue;
        SCOPED_TRACE(c.name);
        const QString shot = folder + "/shots/" + c.name + ".png";
        if (const char* keep = std::getenv("ORVANE_BOX_CORNER_SHOTS")) {
            QFile::remove(QString(keep) + "/" + c.name + ".png");
            QFile::copy(shot, QString(keep) + "/" + c.name + ".png");
        }
        EXPECT_FALSE(QImage(shot).isNull());
        ASSERT_TRUE(zh::App::OpenDocumentFile((folder + "/" + c.name + ".zh3dm").toStdU16String()));
        const CornerFigures f = MeasureSaved(*RhinoApp().ActiveDoc());
        std::printf("%s (upright %g, top %g) saved: %d object(s); top %.3f (%d faces), sides %.3f (%d) / %.3f (%d), "
                    "fillets %.3f (%d); free %.3f, %d shell(s); valid %d %s\n",
                    c.name, c.ru, c.rt, f.objects, f.area[0], f.faces[0], f.area[1], f.faces[1], f.area[2],
                    f.faces[2], f.area[3], f.faces[3], f.freeBoundary, f.shells, int(f.valid), f.why.c_str());
        ASSERT_TRUE(f.why.empty()) << f.why;
        EXPECT_TRUE(f.valid);
        // The contacts' distance from the edges: r for circular sections,
        // 1.5 r for curvature-continuous ones.
        const double du = (c.uprightContinuity == 2 ? 1.5 : 1.0) * c.ru, dt = (c.continuity == 2 ? 1.5 : 1.0) * c.rt;
        const double d = c.continuity == 1 ? std::max(0.0, c.ru - c.rt) : 0.0;
        const double topArea = (kSide - dt) * (kSide - dt) - d * d * (1.0 - kPi / 4.0);
        const double sideArea = (kSide - du) * (kSide - dt);
        EXPECT_EQ(f.shells, 1);
        EXPECT_EQ(f.faces[0], 1);
        EXPECT_EQ(f.faces[1], 1);
        EXPECT_EQ(f.faces[2], 1);
        EXPECT_NEAR(f.area[0], topArea, 1e-3 * topArea);
        EXPECT_NEAR(f.area[1], sideArea, 1e-3 * sideArea);
        EXPECT_NEAR(f.area[2], sideArea, 1e-3 * sideArea);
        if (c.continuity == 1 && c.uprightContinuity == 1) {
            const double freeBoundary = 4.0 * (kSide - c.rt) + 2.0 * (kSide - c.ru) + kPi * c.rt + kPi * c.ru / 2.0;
            EXPECT_NEAR(f.freeBoundary, freeBoundary, 1e-3 * freeBoundary);
        }
        for (const gp_Pnt& m : f.freeMiddles) {
            const bool limit = std::fabs(m.X()) < 1e-3 || std::fabs(m.Y()) < 1e-3 || std::fabs(m.Z()) < 1e-3;
            EXPECT_TRUE(limit) << "a free edge at " << m.X() << " " << m.Y() << " " << m.Z();
        }
    }
}

// The other order, as a designer may take it: the top against the sides
// first (its two edges in one feature), then the upright edge picked on
// the first feature's result (HevKrXFillet.1) on both sides of it, the
// side x = 40 or y = 40 first, at equal radii with circular sections.
// The upright fillet ends in the ball standing in the corner, whose
// sphere lies on a top strip along its last section: the dialog's ends
// cut at the supports' limits laid a boundary curve across it there,
// and the build was refused (not joined with its trimmed supports; at 3
// with the x side first, normals apart beside the strip's contact). Each
// case is saved, reopened and measured as above: one shell, the top the
// square (40 - r)^2, each side (40 - r)^2, the free boundary 6 (40 - r)
// + 3 pi r / 2, every free edge on the model's limits.
TEST(ZorhostBoxCornerTwoFillets, TheUprightOnTheTopsResultAtEqualRadiiIsOneShellWithTheClosedFormFaces)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display: run under xvfb-run";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_TRUE(QDir().mkpath(folder + "/shots"));
    ASSERT_TRUE(QDir().mkpath(folder + "/appdata/ZorSettings"));
    ASSERT_TRUE(zorhost_test::WriteFile(folder + "/appdata/ZorSettings/GlobalOptions.settings",
                                        "HevKrFeatureCreationMode=\"2\"\r\n"));
    ASSERT_TRUE(zorhost_test::WriteDemoModel("--box-corner", folder + "/box-corner.zh3dm"));
    struct TopFirstCase {
        const char* name;
        double r;
        bool xFirst;
    };
    const TopFirstCase cases[] = {{"top-first-2-x", 2, true}, {"top-first-2-y", 2, false},
                                  {"top-first-3-x", 3, true}, {"top-first-3-y", 3, false},
                                  {"top-first-5-x", 5, true}};
    QByteArray macro;
    for (const TopFirstCase& c : cases) {
        const QByteArray name(c.name), radius = QByteArray::number(c.r);
        const QByteArray set = "set Continuity=1\nset Continuity2=1\nset Radius=" + radius + "\ndialog OK\n";
        const QByteArray x = "pick HevKrXFillet.1 at 40,20,20\nenter\n", y = "pick HevKrXFillet.1 at 20,40,20\nenter\n";
        macro += "!_Open box-corner.zh3dm\n!ZorFillet\npick Top face 0 at 20,20,40\nenter\npick Sides at 20,40,20\n"
                 "enter\n" + set + "!ZorFillet\n" + (c.xFirst ? x + y : y + x) + set + "!_SaveAs " + name +
                 ".zh3dm\n!_Open " + name + ".zh3dm\nscreenshot " + name + " screen\n";
    }
    ASSERT_TRUE(zorhost_test::WriteFile(folder + "/top-first.zhm", macro));
    QProcessEnvironment env;
    env.insert("APPDATA", folder + "/appdata");
    const zorhost_test::HostRun run =
        zorhost_test::RunZorhost("xcb", folder,
                                 {"--script", "top-first.zhm", "--exit-after-script", "--time-limit", "200",
                                  "--screenshot-dir", "shots", "--size", "1280x1000"},
                                 env);
    ASSERT_EQ(run.code, 0) << run.output.toStdString();
    for (const TopFirstCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shot = folder + "/shots/" + c.name + ".png";
        if (const char* keep = std::getenv("ORVANE_BOX_CORNER_SHOTS")) {
            QFile::remove(QString(keep) + "/" + c.name + ".png");
            QFile::copy(shot, QString(keep) + "/" + c.name + ".png");
        }
        EXPECT_FALSE(QImage(shot).isNull());
        ASSERT_TRUE(zh::App::OpenDocumentFile((folder + "/" + c.name + ".zh3dm").toStdU16String()));
        const CornerFigures f = MeasureSaved(*RhinoApp().ActiveDoc());
        std::printf("%s saved: %d object(s); top %.4f (%d faces), sides %.4f (%d) / %.4f (%d), fillets %.4f (%d); "
                    "free %.4f, %d shell(s); valid %d %s\n",
                    c.name, f.objects, f.area[0], f.faces[0], f.area[1], f.faces[1], f.area[2], f.faces[2], f.area[3],
                    f.faces[3], f.freeBoundary, f.shells, int(f.valid), f.why.c_str());
        ASSERT_TRUE(f.why.empty()) << f.why;
        EXPECT_TRUE(f.valid);
        EXPECT_EQ(f.shells, 1);
        const double square = (kSide - c.r) * (kSide - c.r);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(f.faces[i], 1) << "plane " << i;
            EXPECT_NEAR(f.area[i], square, 1e-3 * square) << "plane " << i;
        }
        // The rounds: two quarter cylinders along the top's edges up to the
        // corner, the upright's below it, and the eighth of the sphere.
        const double rounds = 2.0 * (kPi / 2.0) * c.r * (kSide - c.r) + (kPi / 2.0) * c.r * (kSide - c.r) +
                              4.0 * kPi * c.r * c.r / 8.0;
        EXPECT_NEAR(f.area[3], rounds, 1e-3 * rounds);
        const double freeBoundary = 6.0 * (kSide - c.r) + 1.5 * kPi * c.r;
        EXPECT_NEAR(f.freeBoundary, freeBoundary, 1e-3 * freeBoundary);
        for (const gp_Pnt& m : f.freeMiddles) {
            const bool limit = std::fabs(m.X()) < 1e-3 || std::fabs(m.Y()) < 1e-3 || std::fabs(m.Z()) < 1e-3;
            EXPECT_TRUE(limit) << "a free edge at " << m.X() << " " << m.Y() << " " << m.Z();
        }
    }
}

}  // namespace
