// Records turned into kernel geometry and host objects: the checks that refuse
// unsound records, the objects made in the stand-in document (evaluated by
// the host against the kernel and against closed forms), one undo record for
// all of them, and the file written through a temporary file and a rename.
#include "features/edf/HevKrEDFEntity.h"
#include "features/edf/HevKrEDFReader.h"
#include "features/edf/HevKrEDFWriteFile.h"

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "model/document/HevKrFeatureInfo.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrPartDocument.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/mesh/opennurbs_mesh.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using Ints = std::vector<int>;
using Reals = std::vector<double>;
using Fault = HevKrEDFRecordFault;

// NaN needs a test of its own: it compares false with everything, so a check that only looks for a
// decreasing pair of knots would let it through.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Binary mode keeps the line ends as stored, since callers compare whole files byte for byte. A
// file that cannot be opened gives an empty string, so it shows up as a content mismatch and not
// as a read error.
std::string ReadFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The path comes from __FILE__, so the golden files are read from the source tree and must still
// be there when the test runs.
std::string Golden(const char* name) {
    return ReadFileText(std::filesystem::path(__FILE__).parent_path() / "golden" / name);
}

// Fills a record directly, without the parser, so a test can hold combinations of counts and
// values that are refused only when the geometry is built.
template <typename E>
E Record(Ints ns, Ints ni, Reals nr) {
    E e;
    e.SetNS(std::move(ns));
    e.SetNI(std::move(ni));
    e.SetNR(std::move(nr));
    return e;
}

// All points fall on the origin. The cases that expect Ok with such points show that the checks
// look at counts, knots and finiteness, not at whether the shape is degenerate.
Reals Zeros(std::size_t n) { return Reals(n, 0.0); }

// A kind-4 curve record: order 4, knots 0, 1, 2 with the multiplicities
// given, n points.
HevKrEDFCurve NurbsCurve(Ints mults, int n, Reals knots = {0, 1, 2}) {
    // NI holds the order, a 1, the number of distinct knots, the number of points, then one
    // multiplicity per distinct knot. The 3 is fixed here, so a caller must pass three knots and
    // three multiplicities. They agree with n when their sum is n + 4: {4, 1, 4} sums to 9 and so
    // needs n = 5.
    Ints ni = {4, 1, 3, n};
    ni.insert(ni.end(), mults.begin(), mults.end());
    // NR starts with the parameter range, then the distinct knots, then three values a point. With
    // three knots the points start at index 5, and five points give 2 + 3 + 15 = 20 values.
    Reals nr = {knots.front(), knots.back()};
    nr.insert(nr.end(), knots.begin(), knots.end());
    for (int i = 0; i < n; ++i) {
        nr.insert(nr.end(), {double(i), double(i * i), 0.0});
    }
    return Record<HevKrEDFCurve>({260}, ni, nr);
}

// The record is built when the table is filled, but the check runs only when run is called, so one
// table can hold records of different types.
struct CheckCase {
    const char* what;
    std::function<Fault()> run;
    Fault expected;
};

// The general template has no body: a record type can be used in the table only once it has a
// specialisation, which must stand before the first use through Check.
template <typename E>
Fault FaultOf(const E& e);
template <>
Fault FaultOf(const HevKrEDFSurface& e) {
    // Only the fault is kept and the geometry is released at once. Cases that expect Ok therefore
    // rely on the build call writing f on success as well as on refusal.
    Fault f;
    e.BuildSurface(&f);
    return f;
}
template <>
Fault FaultOf(const HevKrEDFCurve& e) {
    Fault f;
    e.BuildCurve(&f);
    return f;
}
template <>
Fault FaultOf(const HevKrEDFPoint& e) {
    Fault f;
    double xyz[3];
    e.BuildPoint(xyz, &f);
    return f;
}
template <>
Fault FaultOf(const HevKrEDFMesh& e) {
    Fault f;
    // The mesh data is thrown away here; what it holds after a successful build is checked in
    // MeshFacesOutsideTheVerticesAreLeftOut.
    HevKrEDFMeshData data;
    e.BuildMesh(data, &f);
    return f;
}

template <typename E>
std::function<Fault()> Check(E e) {
    // The record is captured by value, so the closure stays valid after the temporary passed to
    // Check is gone and can be run more than once.
    return [e]() { return FaultOf(e); };
}

// Several cases pass every rule but one. The curve {5, 1, 4} with 6 points has the right sum, 10 =
// 6 + 4, and is refused only because 5 exceeds the order 4. The negative counts -2 and -2 give
// (-2)(-2)3 = 12, exactly the length supplied, so a test of the product alone would accept them.
// Keep such numbers matched when changing a case, or it will be refused for another reason.
TEST(EdfRecordChecks, RefuseUnsoundRecords) {
    // These eight values are the two parameter ranges followed by the two U knots and the two V
    // knots. The twelve added below are four points of three values, 20 in all. Kind 5 takes four
    // values a point and would need 8 + 16 = 24, so the same numbers are refused there as
    // BadLength.
    Reals bilinear = {0, 1, 0, 1, 0, 1, 0, 1};
    const Reals grid = Zeros(12);
    bilinear.insert(bilinear.end(), grid.begin(), grid.end());
    // Orders at 0 and 1, distinct knot counts at 4 and 5, point counts at 6 and 7, then the
    // multiplicities. In each direction these must sum to points plus order: 2 + 2 = 2 + 2. The
    // case with a 1 among them gives 3 against 4.
    const Ints bilinearNI = {2, 2, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2};
    Reals nanPoint = bilinear;
    // Index 10 is past the eight leading values, so this is the third coordinate of the first
    // point.
    nanPoint[10] = kNaN;
    Reals infKnot = bilinear;
    // The last U knot. It is still not below the knot before it, so the order of the knots is
    // sound and only the finiteness check can refuse it.
    infKnot[5] = kInf;
    Reals decreasing = bilinear;
    decreasing[4] = 3.0; // U knots 3, 1
    // The large counts are chosen against wrapped arithmetic. 65536 x 65536 is 2^32, which is 0 in
    // 32 bits and would match the empty NR. For the NURBS case, 2147483647 squared times 3 is
    // about 1.4e19, beyond even a signed 64-bit integer, so widening alone is not enough. The mesh
    // with NI[7] = 2147483647 does the same to a sum: adding the eight leading entries and the
    // final 0 to it leaves the int range.
    const std::vector<CheckCase> cases = {
        {"surface without NS", Check(Record<HevKrEDFSurface>({}, {2, 2}, Zeros(12))), Fault::NoKind},
        {"surface of another kind", Check(Record<HevKrEDFSurface>({2}, {2, 2}, Zeros(12))), Fault::WrongKind},
        {"bicubic patch", Check(Record<HevKrEDFSurface>({1}, {4, 4}, Zeros(48))), Fault::Ok},
        {"single-span surface, 4 values a point (rational)", Check(Record<HevKrEDFSurface>({1}, {2, 2}, Zeros(16))),
         Fault::BadLength},
        {"single-span surface with one point in V", Check(Record<HevKrEDFSurface>({1}, {3, 1}, Zeros(9))),
         Fault::BadCounts},
        {"NI products beyond 32 bits", Check(Record<HevKrEDFSurface>({1}, {65536, 65536}, Zeros(0))),
         Fault::BadLength},
        {"NI products beyond 32 bits, NURBS",
         Check(Record<HevKrEDFSurface>({4}, {2, 2, 1, 1, 2, 2, 2147483647, 2147483647, 2, 2, 2, 2}, Zeros(8))),
         Fault::BadLength},
        {"negative counts", Check(Record<HevKrEDFSurface>({1}, {-2, -2}, Zeros(12))), Fault::BadLength},
        {"bilinear NURBS", Check(Record<HevKrEDFSurface>({4}, bilinearNI, bilinear)), Fault::Ok},
        {"kind 5 with 3 values a point", Check(Record<HevKrEDFSurface>({5}, bilinearNI, bilinear)),
         Fault::BadLength},
        {"multiplicities that disagree with the point count",
         Check(Record<HevKrEDFSurface>({4}, {2, 2, 1, 1, 2, 2, 2, 2, 2, 1, 2, 2}, bilinear)), Fault::BadCounts},
        {"decreasing knots", Check(Record<HevKrEDFSurface>({4}, bilinearNI, decreasing)), Fault::DecreasingKnots},
        {"a NaN coordinate", Check(Record<HevKrEDFSurface>({4}, bilinearNI, nanPoint)), Fault::NotFinite},
        {"an infinite knot", Check(Record<HevKrEDFSurface>({4}, bilinearNI, infKnot)), Fault::NotFinite},
        {"order-4 curve", Check(NurbsCurve({4, 1, 4}, 5)), Fault::Ok},
        {"curve whose multiplicities give 4 points for 5", Check(NurbsCurve({4, 0, 4}, 5)), Fault::BadCounts},
        {"curve with a multiplicity above its order", Check(NurbsCurve({5, 1, 4}, 6)), Fault::BadCounts},
        {"curve with decreasing knots", Check(NurbsCurve({4, 1, 4}, 5, {0, 2, 1})), Fault::DecreasingKnots},
        {"curve with equal knots (moved apart, kept)", Check(NurbsCurve({4, 1, 4}, 5, {0, 1, 1})), Fault::Ok},
        {"curve of order 1", Check(Record<HevKrEDFCurve>({260}, {1, 1, 2, 1, 1, 1}, Zeros(7))), Fault::BadCounts},
        {"kind-257 with 4 values a point", Check(Record<HevKrEDFCurve>({257}, {3}, Zeros(12))), Fault::BadLength},
        {"kind-257 with one point", Check(Record<HevKrEDFCurve>({257}, {1}, Zeros(3))), Fault::BadCounts},
        {"kind-257 NI=3, nine values", Check(Record<HevKrEDFCurve>({257}, {3}, Zeros(9))), Fault::Ok},
        {"kind-261 with a NaN weight",
         Check(Record<HevKrEDFCurve>({261}, {2, 1, 2, 2, 2, 2}, {0, 1, 0, 1, 0, 0, 0, 1, 1, 0, 0, kNaN})),
         Fault::NotFinite},
        {"point", Check(Record<HevKrEDFPoint>({256}, {}, {1, 2, 3})), Fault::Ok},
        {"point with four values", Check(Record<HevKrEDFPoint>({256}, {}, {1, 2, 3, 4})), Fault::BadLength},
        {"point at infinity", Check(Record<HevKrEDFPoint>({256}, {}, {1, -kInf, 3})), Fault::NotFinite},
        {"point of another kind", Check(Record<HevKrEDFPoint>({257}, {}, {1, 2, 3})), Fault::WrongKind},
        {"mesh without its final 0",
         Check(Record<HevKrEDFMesh>({769}, {3, 0, 1, -3, 0, 0, 1, 4, 3, 1, 2, 3}, Zeros(9))), Fault::BadLength},
        {"mesh whose NI[7] overflows", Check(Record<HevKrEDFMesh>({769}, {3, 0, 1, -3, 0, 0, 1, 2147483647, 0},
                                                                  Zeros(9))),
         Fault::BadLength},
        {"mesh with a negative vertex count", Check(Record<HevKrEDFMesh>({769}, {-3, 0, 1, 3, 0, 0, 0, 0, 0}, {})),
         Fault::BadLength},
        {"mesh with a NaN vertex",
         Check(Record<HevKrEDFMesh>({769}, {3, 0, 1, -3, 0, 0, 1, 4, 3, 1, 2, 3, 0}, {0, 0, 0, 1, 0, 0, kNaN, 1, 0})),
         Fault::NotFinite},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The message runs the check a second time, but only when the comparison has failed.
        EXPECT_EQ(c.run(), c.expected) << HevKrEDFFaultText(c.run());
    }
}

TEST(EdfRecordChecks, MeshFacesOutsideTheVerticesAreLeftOut) {
    // Faces: a good triangle, one naming vertex 0, one naming vertex 5 of 4,
    // one of 5 corners, a good quad, and an entry running past the list.
    const Ints faces = {3, 1, 2, 3, 3, 0, 1, 2, 3, 1, 2, 5, 5, 1, 2, 3, 4, 1, 4, 1, 2, 3, 4, 4, 1, 2};
    // NI[6] is set to a huge value on purpose: the build must succeed without trusting it, whether
    // as a loop bound or as a size to reserve. NI[7] is the length of the face list in ints, here
    // 26, not a number of faces.
    Ints ni = {4, 0, 1, -4, 0, 0, 2147483647, static_cast<int>(faces.size())};
    ni.insert(ni.end(), faces.begin(), faces.end());
    // The closing 0 lies outside the 26 listed values. The last entry promises four corners and
    // has two left, so it must be dropped and not completed from this 0.
    ni.push_back(0);
    const HevKrEDFMesh mesh = Record<HevKrEDFMesh>({769}, ni, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    HevKrEDFMeshData data;
    ASSERT_TRUE(mesh.BuildMesh(data));
    EXPECT_EQ(data.faceCount, 2);
    // Kept faces retain their corner count and their numbering from 1. The quad after the
    // five-corner entry survives only if that entry is skipped whole, all six of its values;
    // otherwise reading would resume in the middle of it.
    EXPECT_EQ(data.faceList, (Ints{3, 1, 2, 3, 4, 1, 2, 3, 4}));
    EXPECT_EQ(data.droppedFaces, 4);
}

TEST(EdfRecordChecks, SingleSpanCurveComesBackOnTheUnitInterval) {
    // Kind 257 stores points alone, so the order follows from their number, three points giving
    // order 3, and the interval is supplied by the build.
    const HevKrEDFCurve e = Record<HevKrEDFCurve>({257}, {3}, {0, 0, 0, 1, 2, 0, 2, 0, 0});
    HevKrRefPtr<KrxNurbsMonoForm> c = e.BuildCurve();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetKnotVectorConst().GetOrder(), 3);
    EXPECT_EQ(c->GetKnotVectorConst().GetFirstKnot(), 0.0);
    EXPECT_EQ(c->GetKnotVectorConst().GetLastKnot(), 1.0);
    // A quadratic Bezier: at 1/2 the point is (P0 + 2 P1 + P2) / 4.
    double p[3];
    c->Evaluate(0.5, p);
    // With points (0,0), (1,2) and (2,0), x is (0 + 2 + 2) / 4 = 1 and y is (0 + 4 + 0) / 4 = 1.
    EXPECT_NEAR(p[0], 1.0, 1e-12);
    EXPECT_NEAR(p[1], 1.0, 1e-12);
}

class EdfDocumentTest : public StandInDocumentTest {
protected:
    // Deleted objects can still be in the table, so its length is not the number of objects
    // present. The undo check depends on this.
    int LiveObjects() const {
        int n = 0;
        for (const CRhinoObject* o : Doc()->ObjectTable()) {
            n += o->IsDeleted() ? 0 : 1;
        }
        return n;
    }
    // Keeps the order of the table, which the tests rely on when they pick objects by index. The
    // pointers are borrowed from the document.
    std::vector<const CRhinoObject*> Live() const {
        std::vector<const CRhinoObject*> out;
        for (const CRhinoObject* o : Doc()->ObjectTable()) {
            if (!o->IsDeleted()) {
                out.push_back(o);
            }
        }
        return out;
    }
};

// The file of every kind becomes eight objects in one undo record, evaluated
// by the host as the kernel evaluates the records.
TEST_F(EdfDocumentTest, EveryKindBecomesAnObjectInOneUndoRecord) {
    HevKrEDFContent content;
    ASSERT_TRUE(ParseEdfText(Golden("all-kinds.edf"), content));
    const int records = Doc()->UndoRecordCount();
    HevKrEDFCreateCounts counts;
    // A null document stands for the current one, unlike a document object with nothing behind it,
    // for which nothing is made.
    EXPECT_EQ(content.CreateDocumentObjects(nullptr, &counts), 8);
    EXPECT_EQ(counts.refused, 0);
    EXPECT_EQ(LiveObjects(), 8);
    EXPECT_EQ(Doc()->UndoRecordCount(), records + 1);
    EXPECT_EQ(std::u16string(Doc()->UndoRecordName().Str()), u"EDF Import");

    // Objects come in the order surfaces, curves, points, meshes: 0 to 2 are surfaces, 3 to 5
    // curves, 6 the point and 7 the mesh. The indices below depend on that.
    const std::vector<const CRhinoObject*> objects = Live();
    // Surfaces: the host face against the kernel surface of the record.
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        const ON_Brep* brep = ON_Brep::Cast(objects[s]->Geometry());
        ASSERT_NE(brep, nullptr);
        ASSERT_EQ(brep->m_S.Count(), 1);
        HevKrRefPtr<KrxNurbsDiPar> kernel = content.surfaces[s].BuildSurface();
        ASSERT_TRUE(kernel);
        for (double u : {0.0, 0.3, 0.77, 1.0}) {
            for (double v : {0.0, 0.5, 1.0}) {
                const ON_Interval du = brep->m_S[0]->Domain(0);
                const ON_Interval dv = brep->m_S[0]->Domain(1);
                // The fractions are mapped onto the host's domain, and the same parameters go to
                // the kernel. This also shows that the parameter range was carried over unchanged:
                // a host surface rescaled to another range would give different points.
                const double uv[2] = {du[0] + u * (du[1] - du[0]), dv[0] + v * (dv[1] - dv[0])};
                std::vector<double> S;
                kernel->EvaluatePoint(uv, S);
                const ON_3dPoint h = brep->m_S[0]->PointAt(uv[0], uv[1]);
                EXPECT_NEAR(h.x, S[0], 1e-9);
                EXPECT_NEAR(h.y, S[1], 1e-9);
                EXPECT_NEAR(h.z, S[2], 1e-9);
                if (s == 2) {
                    // The quarter cylinder of radius 1: every point at
                    // distance 1 from the axis (to the written weight).
                    EXPECT_NEAR(std::hypot(h.x, h.y), 1.0, 1e-9);
                }
            }
        }
    }
    // Curves: clamped ends on the first and last control points; the arc on
    // the unit circle.
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        const ON_Curve* curve = ON_Curve::Cast(objects[3 + c]->Geometry());
        ASSERT_NE(curve, nullptr);
        const Reals& nr = content.curves[c].GetNR();
        // Index in NR of the first control point. The first curve stores points only; the second
        // has a range of 2 values and 3 knots before them, the third a range of 2 and 2 knots.
        const std::size_t at = c == 0 ? 0 : c == 1 ? 5 : 4;
        // The third curve is rational, with a weight as the fourth value of each point.
        const std::size_t d = c == 2 ? 4 : 3;
        const std::size_t last = nr.size() - d;
        const ON_3dPoint start = curve->PointAtStart();
        const ON_3dPoint end = curve->PointAtEnd();
        // Rational points are stored already multiplied by their weight, so the position is the
        // stored value divided by it.
        EXPECT_NEAR(start.x, nr[at] / (d == 4 ? nr[at + 3] : 1.0), 1e-12);
        EXPECT_NEAR(start.y, nr[at + 1] / (d == 4 ? nr[at + 3] : 1.0), 1e-12);
        EXPECT_NEAR(end.x, nr[last] / (d == 4 ? nr[last + 3] : 1.0), 1e-12);
        EXPECT_NEAR(end.y, nr[last + 1] / (d == 4 ? nr[last + 3] : 1.0), 1e-12);
        if (c == 2) {
            // The end points depend only on the end control points, so a wrong weight in between
            // shows only at inner parameters.
            for (double t : {0.1, 0.5, 0.9}) {
                const ON_Interval d = curve->Domain();
                const ON_3dPoint p = curve->PointAt(d[0] + t * (d[1] - d[0]));
                EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-9);
            }
        }
    }
    const ON_Point* point = ON_Point::Cast(objects[6]->Geometry());
    ASSERT_NE(point, nullptr);
    // Exact comparison is sound here because 1.5, -0.25 and 1234.5 have exact binary values, so no
    // rounding enters on the way from the text.
    EXPECT_EQ(point->point, ON_3dPoint(1.5, -0.25, 1234.5));
    const ON_Mesh* mesh = ON_Mesh::Cast(objects[7]->Geometry());
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->VertexCount(), 4);
    EXPECT_EQ(mesh->FaceCount(), 2);
    EXPECT_EQ(std::u16string(objects[7]->Attributes().Name().Str()), u"Mesh.1");

    // One undo takes every object back, one redo brings them all back.
    ASSERT_TRUE(Doc()->Undo());
    // Undo was called once. Had each object its own record, seven would still be live here.
    EXPECT_EQ(LiveObjects(), 0);
    ASSERT_TRUE(Doc()->Redo());
    EXPECT_EQ(LiveObjects(), 8);
}

// Save -> open -> save: every record of the file of every kind, turned into
// its geometry (the mesh into a host object) and written again from it,
// gives the same bytes.
TEST_F(EdfDocumentTest, RecordsWrittenFromTheirGeometryGiveTheSameBytes) {
    HevKrEDFContent content;
    ASSERT_TRUE(ParseEdfText(Golden("all-kinds.edf"), content));
    HevKrEDFContent again;
    for (const HevKrEDFSurface& s : content.surfaces) {
        // The kind is passed along with the geometry because the shape does not settle it: a
        // single-span patch can also be written as a NURBS record.
        again.surfaces.emplace_back(s.BuildSurface(), s.GetKind());
    }
    for (const HevKrEDFCurve& c : content.curves) {
        again.curves.emplace_back(c.BuildCurve(), c.GetKind());
    }
    double xyz[3];
    ASSERT_TRUE(content.points[0].BuildPoint(xyz));
    again.points.emplace_back(Krx3DPoint(xyz[0], xyz[1], xyz[2]));
    HevKrEDFContent meshOnly;
    // Only the mesh is made in the document, so the last live object is certain to be the mesh
    // that is wrapped below.
    meshOnly.meshes = content.meshes;
    ASSERT_EQ(meshOnly.CreateDocumentObjects(), 1);
    HevKrRefPtr<HevKrFeatureInfoImpl> ref = HevKrMakeRef<HevKrFeatureInfoImpl>();
    ref->SetObject(Live().back());
    const HevKrRefPtr<HevKrFeatureInfo> info = HevKrMakeRef<HevKrFeatureInfo>(ref);
    again.meshes.emplace_back(info.Get());
    // Comparing the whole text also covers the order of the records and the way numbers are
    // printed, not just their values.
    EXPECT_EQ(again.ToText(), Golden("all-kinds.edf"));
}

// Refused records are counted and the others still made; an open undo
// record is joined, not closed.
TEST_F(EdfDocumentTest, RefusedRecordsAreCountedAndTheRestIsMade) {
    HevKrEDFContent content;
    content.points.push_back(Record<HevKrEDFPoint>({256}, {}, {1, 2, 3}));
    content.points.push_back(Record<HevKrEDFPoint>({256}, {}, {kNaN, 2, 3}));
    content.curves.push_back(NurbsCurve({4, 1, 4}, 5, {0, 2, 1}));
    // The second triangle names vertex 9 of 3. This costs the mesh one face but does not refuse
    // it, so it counts under created and droppedFaces, not under refused.
    content.meshes.push_back(Record<HevKrEDFMesh>({769}, {3, 0, 1, -3, 0, 0, 2, 8, 3, 1, 2, 3, 3, 1, 2, 9, 0},
                                                  {0, 0, 0, 1, 0, 0, 0, 1, 0}));
    HevKrRefPtr<HevKrPartDocument> document = HevKrPartDocument::GetCurrent();
    document->BeginUndoRecord(HevKrWString(u"Outer"), false);
    // Taken while the caller's record is open. An unchanged serial number after the objects are
    // made shows that it was neither closed nor replaced.
    const unsigned int outer = Doc()->CurrentUndoRecordSerialNumber();
    HevKrEDFCreateCounts counts;
    EXPECT_EQ(content.CreateDocumentObjects(document.Get(), &counts), 2);
    EXPECT_EQ(counts.created, 2);
    EXPECT_EQ(counts.refused, 2);
    EXPECT_EQ(counts.droppedFaces, 1);
    EXPECT_EQ(Doc()->CurrentUndoRecordSerialNumber(), outer);
    document->EndUndoRecord();
    EXPECT_EQ(LiveObjects(), 2);
}

TEST_F(EdfDocumentTest, CreatesNothingWithoutADocument) {
    // The cast gives the null pointer a type, selecting the constructor that takes an
    // implementation pointer. The result is a document object with no document behind it.
    HevKrPartDocument none(static_cast<HevKrPartDocumentImpl*>(nullptr));
    HevKrEDFContent content;
    content.points.push_back(Record<HevKrEDFPoint>({256}, {}, {1, 2, 3}));
    const int records = Doc()->UndoRecordCount();
    EXPECT_EQ(content.CreateDocumentObjects(&none, nullptr), 0);
    EXPECT_EQ(content.points[0].CreateObjectIn(&none), HevKrEDFRecordFault::NoObject);
    // Not even an empty undo record may be left behind, or the user would have an undo step that
    // does nothing.
    EXPECT_EQ(Doc()->UndoRecordCount(), records);
    EXPECT_EQ(LiveObjects(), 0);
}

// ---- writing files

class EdfWriteFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run in parallel out of each other's
        // folders. What an earlier run may have left under the same name is removed first, since
        // the tests count the entries.
        dir = std::filesystem::temp_directory_path() /
              ("edf-write-" + std::to_string(::getpid()) + "-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Counts the direct entries, hidden names included, so a temporary file left beside the target
    // is noticed whatever it is called.
    std::size_t Entries() const {
        std::size_t n = 0;
        for (auto it = std::filesystem::directory_iterator(dir); it != std::filesystem::directory_iterator(); ++it) {
            ++n;
        }
        return n;
    }
    static HevKrWString Wide(const std::filesystem::path& p) { return HevKrWString(p.u16string().c_str()); }
    static HevKrEDFContent OnePoint() {
        HevKrEDFContent c;
        // These values must match golden/point.edf, against which the written file is compared.
        c.points.push_back(Record<HevKrEDFPoint>({256}, {}, {1.5, -0.25, 1234.5}));
        return c;
    }
    std::filesystem::path dir;
};

TEST_F(EdfWriteFileTest, ReplacesAnExistingFileKeepingItsPermissions) {
    const std::filesystem::path target = dir / "out.edf";
    {
        // The unnamed stream is closed at the end of the statement, so the content is on disk
        // before the file is replaced.
        std::ofstream(target) << "old";
    }
    ::chmod(target.c_str(), 0640);
    std::string error;
    ASSERT_TRUE(OnePoint().WriteFile(Wide(target), &error)) << error;
    EXPECT_EQ(ReadFileText(target), Golden("point.edf"));
    struct stat st;
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // A rename puts a new file in place of the old one, with the new file's mode, so the old
    // permissions have to be carried over. The mask drops the file type bits from st_mode.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(EdfWriteFileTest, FailuresAreReportedAndLeaveNoFile) {
    std::string error;
    // A folder that does not exist: the file cannot be made.
    EXPECT_FALSE(OnePoint().WriteFile(Wide(dir / "missing" / "out.edf"), &error));
    EXPECT_FALSE(error.empty());
    // The missing folder must not be created as a side effect of the attempt.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    // A target that is a folder: the rename fails, the folder stays.
    std::filesystem::create_directories(dir / "folder.edf");
    // Cleared so that the message of the first failure cannot satisfy the check on the second.
    error.clear();
    EXPECT_FALSE(OnePoint().WriteFile(Wide(dir / "folder.edf"), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.edf"));
    // The one entry is folder.edf itself, so the temporary file was removed after the failed
    // rename.
    EXPECT_EQ(Entries(), 1u);
    // An empty name.
    EXPECT_FALSE(OnePoint().WriteFile(HevKrWString(u""), &error));
}

// A write that fails half-way (the file size limit of the process stands in
// for a full disk): the old file keeps its content and no temporary file is
// left.
TEST_F(EdfWriteFileTest, AFailedWriteKeepsTheOldFile) {
    const std::filesystem::path target = dir / "out.edf";
    {
        std::ofstream(target) << "old content";
    }
    HevKrEDFContent big;
    // 100 x 100 points of three values are 30000 numbers, well over the 4096-byte limit even at
    // one byte each.
    big.surfaces.push_back(Record<HevKrEDFSurface>({1}, {100, 100}, Reals(30000, 1.25)));
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
    // write return an error instead, so this must come before the limit is lowered.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    // Only the soft limit is lowered. The hard limit stays, so an unprivileged process can raise
    // the soft one again afterwards.
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::string error;
    // The result is kept and checked only after the limit is restored, because the limit holds for
    // the whole process and would also cut off test output that goes to a file.
    const bool written = big.WriteFile(Wide(target), &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(written);
    // The text tells a failed write from a temporary file that could not be created in the first
    // place.
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(ReadFileText(target), "old content");
    EXPECT_EQ(Entries(), 1u);
}

} // namespace
