// A fillet between a post and a floor each of two joined faces, made in
// zorhost as a new user makes it, with the default options (the fillet kept
// as plain surfaces): the post's halves joined along x = +-8, y = 0 and the
// floor's panels along x = 0, both seams through the post's axis at right
// angles (post-halves-on-floor.zh3dm). The macro picks both objects, sets
// the radius 2, at the dialog's default continuity (2) and with circular
// sections (continuity 1), and saves each; the run reopens each saved model
// and shows it in the four views (shots/<case>.png, the whole screen). The
// saved files are read back and measured by OpenCASCADE: the faces sorted by
// where their mesh nodes lie (closed-form distance to the floor and the post
// below 0.02), their areas, the shells and the free boundary of the visible
// faces sewn together and where every free edge lies. A fillet that reaches
// w from the floor and up the post (w = r with circular sections, 1.5 r at
// continuity 2) leaves the floor 60^2 - pi (8 + w)^2 and the post 2 pi 8 (30
// - w); with circular sections the fillet is 2 pi r (8 pi / 2 + r (pi / 2 -
// 1)), at continuity 2 its section is longer than the chord from (8 + w, 0)
// to (8, w) and shorter than 2 w, on radii between 8 and 8 + w (Pappus). The
// free boundary is the floor's border and the post's top circle, 240 + 16
// pi: every face of both supports trimmed along the contact, none running on
// through the fillet. Without a display the run fails.
#include <gtest/gtest.h>

#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepAdaptor_Curve.hxx>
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

// The saved model's visible faces, sorted: 0 on the floor, 1 on the post,
// 2 neither (the fillet's).
struct SplitPostFigures {
    int objects = 0, faces[3] = {0, 0, 0};
    double area[3] = {0.0, 0.0, 0.0};
    double lowestOnPost = 1e300, nearestOnFloor = 1e300;  // of the supports' mesh nodes
    bool valid = true;
    double freeBoundary = 0.0;
    int shells = 0;  // of the visible faces sewn together
    std::vector<gp_Pnt> freeMiddles;
    std::string why;
};

SplitPostFigures MeasureSaved(const CRhinoDoc& doc)
{
    SplitPostFigures f;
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
        BRepMesh_IncrementalMesh mesh(shape, 0.05, false, 0.2);
        for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
            const TopoDS_Face face = TopoDS::Face(it.Current());
            TopLoc_Location location;
            const Handle(Poly_Triangulation) t = BRep_Tool::Triangulation(face, location);
            bool floor = !t.IsNull() && t->NbNodes() > 0, post = floor;
            double lowest = 1e300, nearest = 1e300;
            for (int i = 1; !t.IsNull() && i <= t->NbNodes(); ++i) {
                const gp_Pnt p = t->Node(i).Transformed(location.Transformation());
                floor = floor && std::fabs(p.Z()) < 0.02;
                post = post && std::fabs(std::hypot(p.X(), p.Y()) - 8.0) < 0.02;
                lowest = std::min(lowest, p.Z());
                nearest = std::min(nearest, std::hypot(p.X(), p.Y()));
            }
            const int which = floor ? 0 : post ? 1 : 2;
            if (which == 0) f.nearestOnFloor = std::min(f.nearestOnFloor, nearest);
            if (which == 1) f.lowestOnPost = std::min(f.lowestOnPost, lowest);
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

struct SplitPostCase {
    const char* name;  // the saved file's and the screenshot's name
    int continuity;    // 0 the dialog's default (2), 1 circular sections
};

const SplitPostCase kSplitPostCases[] = {{"post-halves", 0}, {"post-halves-circular", 1}};

TEST(ZorhostSplitPostFillet, BothSupportsOfJoinedFacesAreTrimmedAlongTheRing)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display: run under xvfb-run";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    ASSERT_TRUE(QDir().mkpath(folder + "/shots"));
    ASSERT_TRUE(QDir().mkpath(folder + "/appdata"));
    ASSERT_TRUE(zorhost_test::WriteDemoModel("--post-halves-on-floor", folder + "/post-halves-on-floor.zh3dm"));
    QByteArray macro;
    for (const SplitPostCase& c : kSplitPostCases) {
        const QByteArray name(c.name);
        macro += "!_Open post-halves-on-floor.zh3dm\n!ZorFillet\npick Floor at 20,20,0\nenter\npick Post at 0,8,15\n"
                 "enter\n";
        if (c.continuity != 0) macro += "set Continuity=" + QByteArray::number(c.continuity) + "\n";
        macro += "set Radius=2\ndialog OK\n!_SaveAs " + name + ".zh3dm\n!_Open " + name + ".zh3dm\nscreenshot " + name +
                 " screen\n";
    }
    ASSERT_TRUE(zorhost_test::WriteFile(folder + "/run.zhm", macro));
    QProcessEnvironment env;
    env.insert("APPDATA", folder + "/appdata");
    const zorhost_test::HostRun run =
        zorhost_test::RunZorhost("xcb", folder,
                                 {"--script", "run.zhm", "--exit-after-script", "--time-limit", "100",
                                  "--screenshot-dir", "shots", "--size", "1280x1000"},
                                 env);
    ASSERT_EQ(run.code, 0) << run.output.toStdString();
    for (const SplitPostCase& c : kSplitPostCases) {
        SCOPED_TRACE(c.name);
        const QString shot = folder + "/shots/" + c.name + ".png";
        if (const char* keep = std::getenv("ORVANE_SPLIT_POST_SHOTS")) {
            QFile::copy(shot, QString(keep) + "/" + c.name + ".png");
        }
        EXPECT_FALSE(QImage(shot).isNull());
        ASSERT_TRUE(zh::App::OpenDocumentFile((folder + "/" + c.name + ".zh3dm").toStdU16String()));
        const SplitPostFigures f = MeasureSaved(*RhinoApp().ActiveDoc());
        std::printf("%s saved: %d object(s); floor %.3f (%d faces), post %.3f (%d), fillet %.3f (%d); lowest post "
                    "node %.4f, nearest floor node %.4f; free %.3f, %d shell(s); valid %d %s\n",
                    c.name, f.objects, f.area[0], f.faces[0], f.area[1], f.faces[1], f.area[2], f.faces[2],
                    f.lowestOnPost, f.nearestOnFloor, f.freeBoundary, f.shells, int(f.valid), f.why.c_str());
        ASSERT_TRUE(f.why.empty()) << f.why;
        EXPECT_TRUE(f.valid);
        const double r = 2.0, w = c.continuity == 1 ? r : 1.5 * r;
        const double floorArea = 3600.0 - kPi * (8.0 + w) * (8.0 + w), postArea = 2.0 * kPi * 8.0 * (30.0 - w);
        const double freeBoundary = 240.0 + 16.0 * kPi;
        // Both supports' faces kept, each trimmed along the contact.
        EXPECT_EQ(f.faces[0], 2);
        EXPECT_EQ(f.faces[1], 2);
        EXPECT_GE(f.faces[2], 1);
        EXPECT_GT(f.lowestOnPost, w - 0.02);
        EXPECT_GT(f.nearestOnFloor, 8.0 + w - 0.02);
        EXPECT_NEAR(f.area[0], floorArea, 0.001 * floorArea);
        EXPECT_NEAR(f.area[1], postArea, 0.001 * postArea);
        if (c.continuity == 1) {
            const double ringArea = 2.0 * kPi * r * (8.0 * kPi / 2.0 + r * (kPi / 2.0 - 1.0));
            EXPECT_NEAR(f.area[2], ringArea, 0.001 * ringArea);
        } else {
            EXPECT_GT(f.area[2], 2.0 * kPi * 8.0 * w * std::sqrt(2.0));
            EXPECT_LT(f.area[2], 2.0 * kPi * (8.0 + w) * 2.0 * w);
        }
        EXPECT_EQ(f.shells, 1);
        EXPECT_NEAR(f.freeBoundary, freeBoundary, 0.001 * freeBoundary);
        for (const gp_Pnt& m : f.freeMiddles) {
            const bool border = std::fabs(m.Z()) < 1e-3 && (std::fabs(std::fabs(m.X()) - 30.0) < 1e-3 ||
                                                            std::fabs(std::fabs(m.Y()) - 30.0) < 1e-3);
            const bool top = std::fabs(m.Z() - 30.0) < 1e-3 && std::fabs(std::hypot(m.X(), m.Y()) - 8.0) < 1e-3;
            EXPECT_TRUE(border || top) << "a free edge at " << m.X() << " " << m.Y() << " " << m.Z();
        }
    }
}

}  // namespace
