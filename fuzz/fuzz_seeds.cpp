// Writes the seed inputs of the dump-reader fuzz targets with the project's
// own writers: one directory per target under the given directory.
#include "fuzz/FuzzSupport.h"
#include "kernel/blends/KrxNurbsBlendLaw.h"
#include "kernel/curves/KrxCircle.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxLine.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/curves/KrxNurbsPCurve.h"
#include "kernel/curves/KrxWire.h"
#include "kernel/fitting/KrxInterpol.h"
#include "kernel/queries/KrxMovingFrame.h"
#include "kernel/queries/KrxNewMovingFrame.h"
#include "kernel/queries/KrxSnapProfile.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/zh_object_io.h"
#include "platform/host/geometry/opennurbs_arccurve.h"
#include "platform/host/geometry/opennurbs_linecurve.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"
#include "platform/host/geometry/opennurbs_pointcloud.h"
#include "platform/host/geometry/opennurbs_pointgeometry.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "platform/host/mesh/opennurbs_mesh.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace OrvaneFuzz;

namespace {

namespace fs = std::filesystem;

// Set once by main before the first Seed call, as Seed builds every path from it.
fs::path g_root;

// Works for any type with a Write(HevKrFile&) that can be called on a const object. The surfaces
// are dumped with WriteDump instead and go to TextOf directly.
template <class Object>
std::string Text(const Object& object) {
    return TextOf([&](HevKrFile& f) { object.Write(f); });
}

// Writes one input to root/target/name, so "line" and "seed0" give line/seed0 under the root.
// Missing directories are made, an existing file of that name is replaced, and binary mode keeps
// the bytes as they are, which the archive seeds need.
void Seed(const char* target, const std::string& name, const std::string& text) {
    const fs::path dir = g_root / target;
    fs::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary) << text;
}

// Takes distinct knots with their multiplicities. Only the length of knots is passed on, so mults
// must have at least as many entries.
KrxKnotVector Knots(int order, const std::vector<double>& knots, const std::vector<int>& mults) {
    return KrxKnotVector(order, static_cast<int>(knots.size()), knots.data(), mults.data());
}

// Builds made-up control points in the order the loops run: control point outermost, then form,
// then coordinate. Seven control points with two forms in three dimensions give 7 * 2 * 3 = 42
// values. With rational set, the last coordinate is the weight, so dimension has to count it.
KrxNurbsMonoForm Family(int dimension, int forms, bool rational, const KrxKnotVector& knots) {
    std::vector<double> values;
    for (int i = 0; i < knots.GetNumberOfControlPoints(); ++i) {
        for (int f = 0; f < forms; ++f) {
            for (int c = 0; c < dimension; ++c) {
                const bool weight = rational && c == dimension - 1;
                // The formulas use no random numbers, so a rerun computes the same values. Weights
                // start at 0.5 and grow, so they stay positive: seven points of one form run from
                // 0.5 to 1.1.
                values.push_back(weight ? 0.5 + 0.1 * (i + f) : std::sin(1.0 + 3.1 * i + 1.7 * f + 0.9 * c));
            }
        }
    }
    return KrxNurbsMonoForm(values, knots, dimension, forms, rational);
}

// Clamped in both directions, with one inner knot in u. That gives orderU + 1 by orderV control
// points: 5 by 3 for orders 4 and 3, 4 by 2 for orders 3 and 2.
KrxNurbsDiPar Surface(int orderU, int orderV, bool rational) {
    const KrxKnotVector ku = Knots(orderU, {0.0, 0.4, 1.0}, {orderU, 1, orderU});
    const KrxKnotVector kv = Knots(orderV, {0.0, 1.0}, {orderV, orderV});
    const int dimension = rational ? 4 : 3;
    KrxNurbsDiPar surface(ku, kv, dimension, rational);
    for (int j = 0; j < kv.GetNumberOfControlPoints(); ++j) {
        for (int i = 0; i < ku.GetNumberOfControlPoints(); ++i) {
            // The weight cycles through 0.7, 0.8 and 0.9, and the coordinates are multiplied by it
            // before it is appended. For i = 1 and j = 1 it is 0.9, and the point stored is (0.9,
            // 0.9, 0.9 * sin(1.0), 0.9). Without rational the factor is 1 and changes nothing.
            const double w = rational ? 0.7 + 0.1 * ((i + j) % 3) : 1.0;
            std::vector<double> p = {w * i, w * j, w * std::sin(0.7 * i + 0.3 * j)};
            if (rational) {
                p.push_back(w);
            }
            surface.SetControlPoint(i, j, p);
        }
    }
    return surface;
}

// Copies by iterator range, so zero bytes inside the record do not end the string.
std::string Bytes(const zh::MemoryArchive& a) {
    return std::string(a.Buffer().begin(), a.Buffer().end());
}

// The stored geometry classes, one record each, and a chunk stream holding
// some of them as the document file does.
void SeedArchive() {
    // Owns every object put in. The raw pointers kept below serve only to finish an object before
    // or just after it is handed over.
    std::vector<std::unique_ptr<ON_Object>> objects;
    auto* nurbs = new ON_NurbsCurve(3, true, 3, 4);
    nurbs->MakeClampedUniformKnotVector();
    for (int i = 0; i < 4; ++i) {
        // Already homogeneous coordinates, with weights alternating between 1 and 1.25. For i = 1
        // the stored x of 0.5 stands for 0.5 / 1.25 = 0.4.
        const double cv[4] = {0.5 * i, std::sin(1.0 * i), 0.2 * i, 1.0 + 0.25 * (i % 2)};
        nurbs->SetCV(i, ON::homogeneous_rational, cv);
    }
    objects.emplace_back(nurbs);
    objects.emplace_back(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 2, 3)));
    objects.emplace_back(new ON_ArcCurve(ON_Arc(ON_Circle(ON_3dPoint(1, 1, 0), 2.0), 1.5)));
    ON_3dPointArray points;
    for (int i = 0; i < 4; ++i) points.Append(ON_3dPoint(i, i % 2, 0));
    objects.emplace_back(new ON_PolylineCurve(points));
    // The polycurve takes over the two segments appended to it, so they are not put into objects
    // themselves. The second starts at (1, 0, 0), where the first ends.
    auto* chain = new ON_PolyCurve();
    chain->Append(new ON_LineCurve(ON_3dPoint(0, 0, 0), ON_3dPoint(1, 0, 0)));
    chain->Append(new ON_LineCurve(ON_3dPoint(1, 0, 0), ON_3dPoint(1, 1, 0)));
    objects.emplace_back(chain);
    auto* surface = new ON_NurbsSurface(3, false, 2, 3, 2, 3);
    // The constructor only sets sizes; each direction needs its own knots before the surface is
    // usable.
    surface->MakeClampedUniformKnotVector(0);
    surface->MakeClampedUniformKnotVector(1);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) surface->SetCV(i, j, ON_3dPoint(i, j, 0.3 * i * j));
    objects.emplace_back(surface);
    auto* plane = new ON_PlaneSurface(ON_Plane::World_xy);
    plane->SetExtents(0, ON_Interval(-1, 2), true);
    objects.emplace_back(plane);
    objects.emplace_back(new ON_Point(1, 2, 3));
    objects.emplace_back(new ON_PointCloud(points));
    auto* mesh = new ON_Mesh();
    for (int i = 0; i < 4; ++i) mesh->SetVertex(i, points[i]);
    // The quad and the triangle share vertices 0, 2 and 3, and all indices stay below the four
    // vertices set above.
    mesh->SetQuad(0, 0, 1, 2, 3);
    mesh->SetTriangle(1, 0, 2, 3);
    objects.emplace_back(mesh);
    ON_Surface* face_surface = new ON_PlaneSurface(ON_Plane::World_xy);
    // A null result is put into the list like any other entry; the loop below skips it.
    objects.emplace_back(ON_Brep::Create(face_surface));

    int n = 0;
    zh::MemoryArchive stream;
    for (const auto& o : objects) {
        if (!o) continue;
        zh::MemoryArchive a;
        // n grows only when a record was written, so the object names run on without gaps.
        if (zh::WriteObject(a, *o)) Seed("archive", "object" + std::to_string(n++), Bytes(a));
        // With every write succeeding, n is 3, 6 and 9 after the arc, the NURBS surface and the
        // point cloud, and those three also go into the chunk stream.
        if (n % 3 == 0) {
            // Each begin needs its matching end, and the integer comes ahead of the object in the
            // chunk.
            zh::BeginWriteChunk(stream, 20);
            stream.WriteInt32(1);
            zh::WriteObject(stream, *o);
            zh::EndWriteChunk(stream);
        }
    }
    // The last chunk carries an integer and no object.
    zh::BeginWriteChunk(stream, 0xFFFF);
    stream.WriteInt32(1);
    zh::EndWriteChunk(stream);
    Seed("archive", "chunks", Bytes(stream));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    // Has to come before any Seed call, SeedArchive included.
    g_root = argv[1];

    // The end multiplicities equal the order, which clamps the vector. They add up to 4 + 1 + 2 +
    // 4 = 11, and less the order 4 that leaves 7 control points. The double knot at 0.6 lowers the
    // smoothness of a cubic there to one continuous derivative.
    const KrxKnotVector clamped = Knots(4, {0.0, 0.35, 0.6, 1.0}, {4, 1, 2, 4});
    const KrxKnotVector periodic = Knots(3, {0.0, 1.0, 2.0, 3.0}, {1, 1, 1, 1});
    // Begins at -1 rather than 0, so a range other than 0 to 1 is covered too. It has 2 + 1 + 2 -
    // 2 = 3 control points.
    const KrxKnotVector linear = Knots(2, {-1.0, 0.5, 2.0}, {2, 1, 2});
    int n = 0;
    for (const KrxKnotVector* k : {&clamped, &periodic, &linear}) {
        Seed("knot_vector", "seed" + std::to_string(n++), Text(*k));
    }
    // Inputs that once failed stay in the corpus, so that every run tries
    // them again: a periodic vector serving fewer control points than its
    // degree, evaluated at a parameter that is not a number.
    Seed("knot_vector", "found0",
         "KrxKnotVector\nOrder = 8\nNumberOfKnots = 2\nNumberOfControlPoints = 4\nPeriodic = 1\n"
         "knot 0 = 0, mult = 4\nknot 1 = 1, mult = 4\nEnd Of KrxKnotVector\n");

    const KrxNurbsMonoForm space = Family(3, 1, false, clamped);
    const KrxNurbsMonoForm rational = Family(4, 1, true, clamped);
    const KrxNurbsMonoForm plane = Family(2, 1, false, linear);
    const KrxNurbsMonoForm forms = Family(3, 2, false, clamped);
    const KrxNurbsMonoForm closed = Family(3, 1, false, periodic);
    n = 0;
    for (const KrxNurbsMonoForm* f : {&space, &rational, &plane, &forms, &closed}) {
        Seed("curve_family", "seed" + std::to_string(n), Text(*f));
        // The increment sits in this second call, so that both targets number the same curve
        // alike.
        Seed("curve_dump", "family" + std::to_string(n++), Text(*f));
    }

    // Four (u, v) pairs, matching the 3 + 1 + 3 - 3 = 4 control points of the knots below. All lie
    // within 0 to 1, the knot range of both surfaces.
    const std::vector<double> uv = {0.1, 0.2, 0.3, 0.5, 0.6, 0.4, 0.9, 0.8};
    const KrxNurbsMonoForm uvCurve(uv, Knots(3, {0.0, 0.5, 1.0}, {3, 1, 3}), 2, 1, false);
    const KrxNurbsPCurve onPolynomial(uvCurve, Surface(4, 3, false));
    const KrxNurbsPCurve onRational(uvCurve, Surface(3, 2, true));
    Seed("curve_on_surface", "seed0", Text(onPolynomial));
    Seed("curve_on_surface", "seed1", Text(onRational));
    Seed("curve_dump", "pcurve0", Text(onPolynomial));
    Seed("curve_dump", "pcurve1", Text(onRational));

    Seed("surface", "seed0", TextOf([&](HevKrFile& f) { Surface(4, 3, false).WriteDump(f); }));
    Seed("surface", "seed1", TextOf([&](HevKrFile& f) { Surface(3, 2, true).WriteDump(f); }));

    // 1/3 here and 1/7 in the circle's centre have no finite decimal form, so their text depends
    // on how many digits the writer prints.
    const KrxLine segment(Krx3DPoint(0.1, -0.2, 0.3), Krx3DPoint(1.0 / 3.0, 2.0, 0.7));
    const double center[3] = {0.5, 1.0 / 7.0, -2.0};
    const double x[3] = {1.0, 0.0, 0.0};
    const double y[3] = {0.0, 1.0, 0.0};
    const KrxCircle arc(center, 1.75, x, y, false, 0.25, 2.0);
    const KrxCircle full;
    Seed("line", "seed0", Text(segment));
    Seed("circle", "seed0", Text(arc));
    Seed("circle", "seed1", Text(full));

    KrxWire mixed;
    // Adopt takes over a heap object, so the wire gets fresh copies; the local curves are
    // destroyed by their own scope and must not be adopted.
    mixed.AddCurve(HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsMonoForm(space)));
    mixed.AddCurve(HevKrRefPtr<KrxCurve>::Adopt(new KrxNurbsPCurve(onRational)));
    mixed.AddCurve(HevKrRefPtr<KrxCurve>::Adopt(new KrxLine(segment)));
    mixed.AddCurve(HevKrRefPtr<KrxCurve>::Adopt(new KrxCircle(arc)));
    KrxWire single(rational);
    KrxWire circles(2);
    Seed("wire", "seed0", Text(mixed));
    Seed("wire", "seed1", Text(single));
    Seed("wire", "seed2", Text(circles));

    const KrxNurbsBlendLaw nurbs({0, 0, 1, 1, 2, 2}, clamped);
    const KrxNurbsBlendLaw constant;
    const KrxNurbsBlendLaw straight(0.5, 2.0);
    Seed("blend_law", "seed0", Text(nurbs));
    Seed("blend_law", "seed1", Text(constant));
    Seed("blend_law", "seed2", Text(straight));

    // The new moving frame: a fresh generator, and one set up on a spine
    // frame with its range and the spine's block in place of its flag.
    Seed("new_moving_frame", "seed0", Text(KrxNewMovingFrame()));
    {
        const std::vector<double> line = {0, 0, 0, 10, 0, 0};
        // Two control points of three coordinates, a straight spine from the origin to (10, 0, 0).
        const KrxNurbsMonoForm spine(line, Knots(2, {0.0, 1.0}, {2, 2}), 3, 1, false);
        HevKrRefPtr<KrxSnapProfile> snapper = HevKrRefPtr<KrxSnapProfile>::Adopt(new KrxSnapProfile());
        HevKrRefPtr<KrxInterpol> frameData = HevKrRefPtr<KrxInterpol>::Adopt(new KrxInterpol());
        // The frame is given a pointer to this copy. Declared before the frame and the generator,
        // it is destroyed after both.
        KrxNurbsMonoForm spineCopy(spine);
        HevKrRefPtr<KrxMovingFrame> frame =
            HevKrRefPtr<KrxMovingFrame>::Adopt(new KrxMovingFrame(&spineCopy, Krx3DVector(0, 0, 1), 1));
        KrxNewMovingFrame generator(snapper.Get(), frameData.Get(), frame.Get(), 10);
        // The current parameter comes first, then the lower and upper ends, and 0.45 lies between
        // them.
        generator.SetRange(0.45, 0.0, 1.0);
        std::string text = Text(generator);
        const std::string flag = "Spine = 0\n";
        const std::size_t at = text.find(flag);
        // If the flag is not found, the text stays as the generator wrote it, and seed1 is then a
        // block without the spine.
        if (at != std::string::npos) {
            text.replace(at, flag.size(), "Spine = 1\n" + Text(spine));
        }
        Seed("new_moving_frame", "seed1", text);
        // Damaged blocks the reader must refuse: counts far beyond their
        // bounds, and a block cut off after the spine.
        std::string rows = text;
        // Relies on the generator set up above printing exactly this row count. If its settings
        // change, nothing matches and found0 becomes a copy of seed1.
        const std::size_t r = rows.find("NbRows = 11");
        if (r != std::string::npos) {
            // The 11 is the length of the text searched for, not the row count it happens to
            // equal.
            rows.replace(r, 11, "NbRows = 100000000");
        }
        Seed("new_moving_frame", "found0", rows);
        const std::size_t cut = text.find("EQSize");
        // Keeps everything ahead of the first EQSize, or the first half of the text if that word
        // does not occur.
        Seed("new_moving_frame", "found1", text.substr(0, cut == std::string::npos ? text.size() / 2 : cut));
    }

    SeedArchive();
    return 0;
}
