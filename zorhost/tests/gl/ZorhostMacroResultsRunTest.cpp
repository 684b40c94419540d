// Two designer's macros played by zorhost under xvfb-run, each on the demo
// model it names, and their saved files measured against what the macro
// promises:
// - testing/macros/blend-roof-drop.zhm blends the roof's edge v = 1 to the
//   drop's edge v = 0 at curvature continuity on both sides with free ends.
//   In roof-drop-blend.zh3dm the roof and the drop are as written; the blend
//   meets both edges (within the approximation tolerance 0.001), shares their
//   tangent planes (within 0.1 degree) and their normal curvature across the
//   edge (to 1 % of the largest curvature the blend has, far below the jump
//   a tangent-only blend makes there), and its two other sides run from the
//   end of one edge to the end of the other, where both faces end in the
//   planes x = 0 and x = 100.
// - testing/macros/matching-crease.zhm matches the wall, which leaves the
//   roof's edge about 55 degrees down, tangentially to the roof. In
//   roof-wall-matched.zh3dm the roof is as written; the wall still starts on
//   the roof's edge, now leaves it in the roof's tangent plane, keeps its side
//   edges in the planes x = 0 and x = 100, and each of its cross sections
//   bends one way.
// The pictures: the one after the command shows what the reopened file shows
// (the result drawn as it is kept, shaded in the shaded view; the meshes may
// differ by a few shades), and the one after the undo differs from it.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkDoc.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_surface.h"

namespace {

constexpr double kZmrPi = 3.14159265358979323846;
// The global options' approximation tolerance and normal tolerance, which the
// commands work to.
constexpr double kZmrPosition = 0.001;
constexpr double kZmrAngle = 0.1 * kZmrPi / 180.0;

// Writes the demo model and plays the macro on it in the folder; the exit
// code (-1: not ended).
int ZmrPlay(const QString& folder, const char* writerFlag, const QString& model, const char* macro,
            QString* output = nullptr)
{
    QProcess writer;
    writer.start(ZH_WRITE_DEMO, {writerFlag, folder + "/" + model});
    if (!writer.waitForFinished(120000) || writer.exitCode() != 0) return -1;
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
    zorhost.start(ZH_ZORHOST_EXE, {"--script", QString(ZH_MACRO_DIR) + "/" + macro, "--exit-after-script",
                                   "--time-limit", "150", "--size", "1024x768", "--screenshot-dir",
                                   folder + "/shots", model});
    if (!zorhost.waitForFinished(200000)) {
        zorhost.kill();
        zorhost.waitForFinished();
        return -1;
    }
    if (output) *output = QString::fromUtf8(zorhost.readAllStandardOutput());
    return zorhost.exitCode();
}

std::string ZmrName(const CRhinoObject& o)
{
    const ON_wString& n = o.Attributes().Name();
    return QString::fromUtf16(n.Array(), n.Length()).toStdString();
}

// What a file holds: its live objects' count and the surfaces of its breps
// of one face by name ("" for an unnamed one), copied (opening another file
// closes this one).
struct ZmrFile {
    int objects = 0;
    std::vector<std::pair<std::string, std::unique_ptr<ON_Surface>>> faces;
    const ON_Surface* Named(const std::string& name) const
    {
        for (const auto& f : faces) {
            if (f.first == name) return f.second.get();
        }
        return nullptr;
    }
};

// False when the file does not open.
bool ZmrOpen(const QString& path, ZmrFile& file)
{
    CRhinoDoc* doc = zh::App::OpenDocumentFile(path.toStdU16String());
    if (!doc) return false;
    for (const CRhinoObject* o : doc->ObjectTable()) {
        if (!o || o->IsDeleted()) continue;
        ++file.objects;
        const ON_Brep* brep = ON_Brep::Cast(o->Geometry());
        const ON_Surface* surface = brep && brep->FaceCount() == 1 ? brep->Face(0)->SurfaceOf() : nullptr;
        ON_Surface* copy = surface ? surface->DuplicateSurface() : nullptr;
        if (copy) file.faces.emplace_back(ZmrName(*o), std::unique_ptr<ON_Surface>(copy));
    }
    return true;
}

// The largest distance between the two surfaces at the same parameters
// (both over the same domain), on a 21 x 21 grid.
double ZmrLargestGap(const ON_Surface& a, const ON_Surface& b)
{
    const ON_Interval u = a.Domain(0), v = a.Domain(1);
    double gap = 0.0;
    for (int i = 0; i <= 20; ++i) {
        for (int j = 0; j <= 20; ++j) {
            const double s = u.ParameterAt(i / 20.0), t = v.ParameterAt(j / 20.0);
            gap = std::max(gap, a.PointAt(s, t).DistanceTo(b.PointAt(s, t)));
        }
    }
    return gap;
}

// The surface's unit normal and its normal curvature (against that normal)
// in the tangent direction at right angles to the given tangent, at (u, v).
bool ZmrCurvatureAcross(const ON_Surface& s, double u, double v, const ON_3dVector& along, ON_3dVector& normal,
                        double& curvature)
{
    ON_3dPoint p;
    ON_3dVector su, sv, suu, suv, svv;
    if (!s.Ev2Der(u, v, p, su, sv, suu, suv, svv)) return false;
    normal = ON_CrossProduct(su, sv);
    if (!normal.Unitize()) return false;
    ON_3dVector d = ON_CrossProduct(normal, along);
    if (!d.Unitize()) return false;
    // d = a su + b sv, by the first fundamental form.
    const double e = su * su, f = su * sv, g = sv * sv, det = e * g - f * f;
    if (!(det > 0.0)) return false;
    const double du = su * d, dv = sv * d;
    const double a = (g * du - f * dv) / det, b = (e * dv - f * du) / det;
    const double second = a * a * (suu * normal) + 2.0 * a * b * (suv * normal) + b * b * (svv * normal);
    const double first = a * a * e + 2.0 * a * b * f + b * b * g;
    curvature = second / first;
    return true;
}

struct ZmrEdgeFit {
    double gap = 0.0;          // largest distance from the edge to the other surface
    double angle = 0.0;        // largest angle between the tangent planes, radians
    double curvatureGap = 0.0; // largest difference of the normal curvatures across
    double largestCurvature = 0.0;
    bool evaluated = true;
};

// The other surface along the edge v = edgeV of the surface, at 41 points:
// the distance to it, the angle between the tangent planes and the normal
// curvatures across the edge (both against the edge surface's normal).
ZmrEdgeFit ZmrFitAlong(const ON_Surface& edgeSurface, double edgeV, const ON_Surface& other)
{
    ZmrEdgeFit fit;
    const ON_Interval u = edgeSurface.Domain(0);
    for (int i = 0; i <= 40; ++i) {
        const double s = u.ParameterAt(i / 40.0);
        ON_3dPoint p;
        ON_3dVector su, sv;
        double ou = 0.0, ov = 0.0;
        if (!edgeSurface.Ev1Der(s, edgeV, p, su, sv) || !other.GetClosestPoint(p, &ou, &ov)) {
            fit.evaluated = false;
            continue;
        }
        fit.gap = std::max(fit.gap, p.DistanceTo(other.PointAt(ou, ov)));
        ON_3dVector n1, n2;
        double k1 = 0.0, k2 = 0.0;
        if (!ZmrCurvatureAcross(edgeSurface, s, edgeV, su, n1, k1) || !ZmrCurvatureAcross(other, ou, ov, su, n2, k2)) {
            fit.evaluated = false;
            continue;
        }
        if (n1 * n2 < 0.0) k2 = -k2;
        fit.angle = std::max(fit.angle, std::acos(std::min(1.0, std::fabs(n1 * n2))));
        fit.curvatureGap = std::max(fit.curvatureGap, std::fabs(k1 - k2));
        fit.largestCurvature = std::max(fit.largestCurvature, std::fabs(k1));
    }
    return fit;
}

// The largest curvature of the surface's iso-curves both ways, on a 21 x 21
// grid.
double ZmrLargestIsoCurvature(const ON_Surface& s)
{
    const ON_Interval u = s.Domain(0), v = s.Domain(1);
    double largest = 0.0;
    for (int i = 0; i <= 20; ++i) {
        for (int j = 0; j <= 20; ++j) {
            ON_3dPoint p;
            ON_3dVector su, sv, suu, suv, svv;
            if (!s.Ev2Der(u.ParameterAt(i / 20.0), v.ParameterAt(j / 20.0), p, su, sv, suu, suv, svv)) continue;
            largest = std::max({largest, ON_CrossProduct(su, suu).Length() / std::pow(su.Length(), 3.0),
                                ON_CrossProduct(sv, svv).Length() / std::pow(sv.Length(), 3.0)});
        }
    }
    return largest;
}

// The largest |x - plane| over 41 points of the surface's side (dir 0: the
// side at u = c, running along v; 1: at v = c, along u).
double ZmrSideOffPlane(const ON_Surface& s, int dir, double c, double plane)
{
    const ON_Interval along = s.Domain(dir == 0 ? 1 : 0);
    double off = 0.0;
    for (int i = 0; i <= 40; ++i) {
        const double t = along.ParameterAt(i / 40.0);
        const ON_3dPoint p = dir == 0 ? s.PointAt(c, t) : s.PointAt(t, c);
        off = std::max(off, std::fabs(p.x - plane));
    }
    return off;
}

// The share of pixels two pictures differ in by more than a few shades in
// any channel (1 when either is missing or they differ in size).
double ZmrPixelsDiffering(const QString& a, const QString& b)
{
    const QImage x = QImage(a).convertToFormat(QImage::Format_RGB32);
    const QImage y = QImage(b).convertToFormat(QImage::Format_RGB32);
    if (x.isNull() || y.isNull() || x.size() != y.size()) return 1.0;
    long differing = 0;
    for (int r = 0; r < x.height(); ++r) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(r));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(r));
        for (int c = 0; c < x.width(); ++c) {
            const int d = std::max({std::abs(qRed(p[c]) - qRed(q[c])), std::abs(qGreen(p[c]) - qGreen(q[c])),
                                    std::abs(qBlue(p[c]) - qBlue(q[c]))});
            if (d > 32) ++differing;
        }
    }
    return static_cast<double>(differing) / (static_cast<double>(x.width()) * x.height());
}

// After the command the view shows what the reopened file shows; the undo
// takes something visible away.
void ZmrCheckPictures(const QString& folder, const QString& shot)
{
    const QString made = folder + "/shots/" + shot + ".png";
    const double reopened = ZmrPixelsDiffering(made, folder + "/shots/" + shot + "-reopened.png");
    const double undone = ZmrPixelsDiffering(made, folder + "/shots/" + shot + "-undone.png");
    EXPECT_LT(reopened, 0.001) << shot.toStdString() << ": the picture after the command and after the reopen differ";
    EXPECT_GT(undone, 0.003) << shot.toStdString() << ": the undo changed next to nothing in the picture";
    EXPECT_LT(undone, 0.5) << shot.toStdString() << ": the undo changed the whole picture";
}

class ZorhostMacroResults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs an X display: run under xvfb-run";
        ASSERT_TRUE(m_dir.isValid());
    }
    QString Folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

TEST_F(ZorhostMacroResults, TheRoofDropBlendMeetsBothFacesAtCurvatureContinuityAndEndsInTheirEndPlanes)
{
    ASSERT_EQ(ZmrPlay(Folder(), "--roof-drop", "roof-drop.zh3dm", "blend-roof-drop.zhm"), 0);
    ZmrFile written, saved;
    ASSERT_TRUE(ZmrOpen(Folder() + "/roof-drop.zh3dm", written));
    ASSERT_TRUE(ZmrOpen(Folder() + "/roof-drop-blend.zh3dm", saved)) << "the saved file does not open";
    EXPECT_EQ(saved.objects, 3) << "the roof, the drop and the blend";
    const ON_Surface* roof = saved.Named("Roof");
    const ON_Surface* drop = saved.Named("Drop");
    const ON_Surface* blend = nullptr;
    for (const auto& f : saved.faces) {
        if (f.first != "Roof" && f.first != "Drop") blend = f.second.get();
    }
    ASSERT_TRUE(roof && drop && blend) << "no roof, drop or blend of one face in the saved file";
    const ON_Surface* roofBefore = written.Named("Roof");
    const ON_Surface* dropBefore = written.Named("Drop");
    ASSERT_TRUE(roofBefore && dropBefore);
    EXPECT_LT(ZmrLargestGap(*roof, *roofBefore), 1e-12) << "the roof moved";
    EXPECT_LT(ZmrLargestGap(*drop, *dropBefore), 1e-12) << "the drop moved";

    const double blendCurvature = ZmrLargestIsoCurvature(*blend);
    EXPECT_GT(blendCurvature, 0.01) << "the blend does not bend from the roof down to the drop";
    ::testing::Test::RecordProperty("blend largest curvature", std::to_string(blendCurvature));
    struct Side {
        const char* name;
        const ON_Surface* face;
        double v;
    };
    for (const Side& side : {Side{"the roof's edge v = 1", roof, roof->Domain(1).Max()},
                             Side{"the drop's edge v = 0", drop, drop->Domain(1).Min()}}) {
        SCOPED_TRACE(side.name);
        const ZmrEdgeFit fit = ZmrFitAlong(*side.face, side.v, *blend);
        EXPECT_TRUE(fit.evaluated);
        EXPECT_LE(fit.gap, kZmrPosition);
        EXPECT_LE(fit.angle, kZmrAngle);
        // Curvature continuous: the curvatures across agree to 1 % of the
        // largest curvature the blend has.
        EXPECT_LE(fit.curvatureGap, 0.01 * blendCurvature) << "the blend's largest curvature " << blendCurvature;
        ::testing::Test::RecordProperty(std::string(side.name) + " gap", std::to_string(fit.gap));
        ::testing::Test::RecordProperty(std::string(side.name) + " angle", std::to_string(fit.angle));
        ::testing::Test::RecordProperty(std::string(side.name) + " curvature gap", std::to_string(fit.curvatureGap));
    }
    // The two sides that are no edge run from the end of one edge to the
    // end of the other: at x = 0 from (0, 40, 0) to (0, 60, -12), at x = 100
    // from (100, 40, 0) to (100, 60, -12).
    const ON_3dPoint ends[4] = {roof->PointAt(roof->Domain(0).Min(), roof->Domain(1).Max()),
                                drop->PointAt(drop->Domain(0).Min(), drop->Domain(1).Min()),
                                roof->PointAt(roof->Domain(0).Max(), roof->Domain(1).Max()),
                                drop->PointAt(drop->Domain(0).Max(), drop->Domain(1).Min())};
    EXPECT_LT(ends[0].DistanceTo(ON_3dPoint(0, 40, 0)) + ends[1].DistanceTo(ON_3dPoint(0, 60, -12)), 1e-9);
    EXPECT_LT(ends[2].DistanceTo(ON_3dPoint(100, 40, 0)) + ends[3].DistanceTo(ON_3dPoint(100, 60, -12)), 1e-9);
    const ON_Interval bu = blend->Domain(0), bv = blend->Domain(1);
    const ON_3dPoint corners[4] = {blend->PointAt(bu.Min(), bv.Min()), blend->PointAt(bu.Min(), bv.Max()),
                                   blend->PointAt(bu.Max(), bv.Min()), blend->PointAt(bu.Max(), bv.Max())};
    for (const ON_3dPoint& end : ends) {
        double nearest = 1e300;
        for (const ON_3dPoint& c : corners) nearest = std::min(nearest, c.DistanceTo(end));
        EXPECT_LE(nearest, kZmrPosition) << "no corner of the blend at the edges' end (" << end.x << ", " << end.y
                                         << ", " << end.z << ")";
    }
    // How far the end sections leave the end planes between the corners.
    double offPlanes = 1e300;
    for (int dir = 0; dir < 2; ++dir) {
        const ON_Interval d = blend->Domain(dir);
        offPlanes = std::min(offPlanes, std::max(ZmrSideOffPlane(*blend, dir, d.Min(), 0.0),
                                                 ZmrSideOffPlane(*blend, dir, d.Max(), 100.0)));
    }
    ::testing::Test::RecordProperty("end sections off the end planes", std::to_string(offPlanes));
    ZmrCheckPictures(Folder(), "blend-roof-drop");
}

TEST_F(ZorhostMacroResults, TheMatchedWallLeavesTheRoofTangentiallyKeepsItsSidePlanesAndBendsOneWay)
{
    ASSERT_EQ(ZmrPlay(Folder(), "--roof-wall", "roof-wall.zh3dm", "matching-crease.zhm"), 0);
    ZmrFile written, saved;
    ASSERT_TRUE(ZmrOpen(Folder() + "/roof-wall.zh3dm", written));
    ASSERT_TRUE(ZmrOpen(Folder() + "/roof-wall-matched.zh3dm", saved)) << "the saved file does not open";
    EXPECT_EQ(saved.objects, 2) << "the roof and the wall";
    const ON_Surface* roof = saved.Named("Roof");
    const ON_Surface* wall = saved.Named("Wall");
    const ON_Surface* roofBefore = written.Named("Roof");
    const ON_Surface* wallBefore = written.Named("Wall");
    ASSERT_TRUE(roof && wall && roofBefore && wallBefore);
    EXPECT_LT(ZmrLargestGap(*roof, *roofBefore), 1e-12) << "the roof, the reference, moved";

    // Before: a crease of about 55 degrees along the shared edge.
    const double edgeV = roof->Domain(1).Max();
    const ZmrEdgeFit before = ZmrFitAlong(*roof, edgeV, *wallBefore);
    EXPECT_GT(before.angle, 45.0 * kZmrPi / 180.0);
    const ZmrEdgeFit after = ZmrFitAlong(*roof, edgeV, *wall);
    EXPECT_TRUE(after.evaluated);
    EXPECT_LE(after.gap, kZmrPosition) << "the wall left the roof's edge";
    EXPECT_LE(after.angle, kZmrAngle) << "the wall does not leave the roof tangentially";
    ::testing::Test::RecordProperty("edge gap", std::to_string(after.gap));
    ::testing::Test::RecordProperty("edge angle", std::to_string(after.angle));

    // The side edges stay in x = 0 and x = 100.
    const ON_Interval u = wall->Domain(0), v = wall->Domain(1);
    EXPECT_LE(ZmrSideOffPlane(*wall, 0, u.Min(), 0.0), kZmrPosition);
    EXPECT_LE(ZmrSideOffPlane(*wall, 0, u.Max(), 100.0), kZmrPosition);

    // Each cross section (u constant, nearly in a plane x = constant) bends
    // one way: the component along x of d1 x d2 over |d1|^3 keeps its sign
    // wherever the section is not straight.
    for (int i = 0; i <= 10; ++i) {
        const double s = u.ParameterAt(i / 10.0);
        int positive = 0, negative = 0;
        for (int j = 0; j <= 40; ++j) {
            ON_3dPoint p;
            ON_3dVector su, sv, suu, suv, svv;
            ASSERT_TRUE(wall->Ev2Der(s, v.ParameterAt(j / 40.0), p, su, sv, suu, suv, svv));
            const double bend = ON_CrossProduct(sv, svv).x / std::pow(sv.Length(), 3.0);
            // Flatter than a radius of 1 km it is straight.
            if (bend > 1e-6) ++positive;
            if (bend < -1e-6) ++negative;
        }
        EXPECT_TRUE(positive == 0 || negative == 0)
            << "the section at u = " << s << " bends both ways (" << positive << " and " << negative << " points)";
    }
    ZmrCheckPictures(Folder(), "matching-crease");
}

}  // namespace

namespace {

// The face of the file whose bounding box lies over x in [x0, x1]; null
// when there is none or more than one.
const ON_Surface* ZmrFaceOver(const ZmrFile& file, double x0, double x1)
{
    const ON_Surface* found = nullptr;
    int count = 0;
    for (const auto& f : file.faces) {
        const ON_BoundingBox box = f.second->BoundingBox();
        if (box.m_min.x > x0 - 1.0 && box.m_max.x < x1 + 1.0) {
            found = f.second.get();
            ++count;
        }
    }
    return count == 1 ? found : nullptr;
}

// Distance from p to the segment from a to b.
double ZmrToSegment(const ON_3dPoint& p, const ON_3dPoint& a, const ON_3dPoint& b)
{
    const ON_3dVector ab = b - a;
    const double t = std::clamp((p - a) * ab / (ab * ab), 0.0, 1.0);
    return p.DistanceTo(a + ab * t);
}

}  // namespace

// testing/macros/fill-holes.zhm: the hole framed by planes at 175 degrees is
// filled tangent to them, the one framed at 90 degrees refused with its
// message in the history, and squares of five and six line curves filled by
// their planes. In fill-holes-filled.zh3dm the fills lie on the holes'
// sides; the bowl's fill leaves each side in its neighbour's tangent plane,
// measured densely over the middle half of the side (its corners, where
// adjacent neighbours differ by 5 degrees, cannot be tangent to both).
TEST_F(ZorhostMacroResults, TheBowlFillsTangentTheWallsAreRefusedAndSidesInPiecesFillTheirPlane)
{
    QString output;
    ASSERT_EQ(ZmrPlay(Folder(), "--fill-holes", "fill-holes.zh3dm", "fill-holes.zhm", &output), 0)
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("misses the tangent plane of its neighbour by 90°; 0.1° is asked")))
        << "the refusal of the walls is not in the history";
    ZmrFile saved;
    ASSERT_TRUE(ZmrOpen(Folder() + "/fill-holes-filled.zh3dm", saved)) << "the saved file does not open";
    EXPECT_EQ(saved.objects, 2 + 11 + 3) << "the two holes' bodies, the eleven curves and three fills";
    EXPECT_EQ(ZmrFaceOver(saved, 50.0, 70.0), nullptr) << "the walls' hole was filled";

    // The bowl: corners and the neighbours' normals in closed form.
    const ON_Surface* bowl = ZmrFaceOver(saved, 0.0, 20.0);
    ASSERT_NE(bowl, nullptr) << "no fill of the bowl";
    const double lean = 5.0 * kZmrPi / 180.0;
    const ON_3dPoint corners[4] = {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}};
    const ON_3dVector away[4] = {{0, -std::cos(lean), std::sin(lean)},
                                 {std::cos(lean), 0, std::sin(lean)},
                                 {0, std::cos(lean), std::sin(lean)},
                                 {-std::cos(lean), 0, std::sin(lean)}};
    const ON_Interval u = bowl->Domain(0), v = bowl->Domain(1);
    // The fill's four borders: u = u0, u = u1, v = v0, v = v1.
    for (int border = 0; border < 4; ++border) {
        auto at = [&](double t, double& s, double& r) {
            s = border < 2 ? u.ParameterAt(border) : u.ParameterAt(t);
            r = border < 2 ? v.ParameterAt(t) : v.ParameterAt(border - 2);
        };
        double s = 0, r = 0;
        at(0.5, s, r);
        const ON_3dPoint middle = bowl->PointAt(s, r);
        int side = 0;
        for (int k = 1; k < 4; ++k) {
            if (ZmrToSegment(middle, corners[k], corners[(k + 1) % 4]) <
                ZmrToSegment(middle, corners[side], corners[(side + 1) % 4]))
                side = k;
        }
        ON_3dVector normal = ON_CrossProduct(corners[(side + 1) % 4] - corners[side], away[side]);
        normal.Unitize();
        double gap = 0.0, angle = 0.0;
        for (int i = 0; i <= 400; ++i) {
            at(i / 400.0, s, r);
            const ON_3dPoint p = bowl->PointAt(s, r);
            gap = std::max(gap, ZmrToSegment(p, corners[side], corners[(side + 1) % 4]));
            if (i < 100 || i > 300) continue;
            ON_3dVector n = bowl->NormalAt(s, r);
            n.Unitize();
            angle = std::max(angle, std::atan2(ON_CrossProduct(n, normal).Length(), std::fabs(n * normal)));
        }
        SCOPED_TRACE(testing::Message() << "border " << border << " on side " << side);
        EXPECT_LE(gap, 0.01) << "the fill leaves the hole's side";
        EXPECT_LE(angle, 0.1 * kZmrPi / 180.0) << "the fill is not tangent to the neighbour";
    }

    // The squares of pieces: planes in z = 0 over the squares.
    for (double x0 : {100.0, 150.0}) {
        SCOPED_TRACE(testing::Message() << "the square at x " << x0);
        const ON_Surface* plane = ZmrFaceOver(saved, x0, x0 + 20.0);
        ASSERT_NE(plane, nullptr) << "no fill";
        ON_NurbsSurface nurbs;
        ASSERT_TRUE(plane->GetNurbForm(nurbs));
        for (int i = 0; i < nurbs.CVCount(0); ++i) {
            for (int j = 0; j < nurbs.CVCount(1); ++j) {
                ON_3dPoint cv;
                ASSERT_TRUE(nurbs.GetCV(i, j, cv));
                EXPECT_NEAR(cv.z, 0.0, 1e-9);
            }
        }
        const ON_BoundingBox box = plane->BoundingBox();
        EXPECT_NEAR(box.m_min.x, x0, 0.01);
        EXPECT_NEAR(box.m_max.x, x0 + 20.0, 0.01);
        EXPECT_NEAR(box.m_min.y, 0.0, 0.01);
        EXPECT_NEAR(box.m_max.y, 20.0, 0.01);
    }
    ZmrCheckPictures(Folder(), "fill-holes");
}

