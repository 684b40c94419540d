// Fuzz target: a brep record as the document file stores it (zh::ReadObject),
// converted across the OpenCASCADE border and back. A record that reads is a
// valid brep; converting it either fails cleanly or gives a shape whose
// conversion back is a valid brep with the same faces, and the brep read is
// left as it was. Built with ZH_BREP_BORDER_SEEDS, the same source writes the
// seed records (breps the stand-in builds) into the directory it is given.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/algorithms/src/zh_occt_shape.h"
#include "platform/host/archive/zh_archive_chunks.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/brep/zh_object_io.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_planesurface.h"

namespace {

std::vector<std::uint8_t> BytesOf(const ON_Object& o)
{
    zh::MemoryArchive a;
    if (!zh::WriteObject(a, o)) return {};
    return a.Buffer();
}

}  // namespace

#ifndef ZH_BREP_BORDER_SEEDS

namespace {

void Require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zh::MemoryArchive archive(data, size);
    std::unique_ptr<ON_Object> object = zh::ReadObject(archive);
    const auto* brep = dynamic_cast<const ON_Brep*>(object.get());
    if (!brep) return 0;
    const std::vector<std::uint8_t> before = BytesOf(*brep);
    for (double tolerance : {1e-3, 0.0}) {
        TopoDS_Shape shape;
        zh::ShapeIndexMaps maps;
        const bool ok = zh::ToShape(*brep, tolerance, shape, &maps);
        Require(BytesOf(*brep) == before, "the conversion changed its input");
        if (!ok) {
            Require(shape.IsNull(), "a failed conversion left a shape");
            continue;
        }
        zh::FromShapeInfo info;
        std::unique_ptr<ON_Brep> back(zh::FromFaces(maps.faces, tolerance, &info));
        if (!back) continue;  // a clean failure (a tolerance above the cap, a face dropped)
        Require(back->IsValid(), "the conversion back is not valid");
        Require(back->m_F.Count() == brep->m_F.Count(), "the conversion back lost faces");
        std::unique_ptr<ON_Brep> whole(zh::FromShape(shape, tolerance));
        if (whole) Require(whole->IsValid(), "the shape's conversion is not valid");
    }
    return 0;
}

#else

// Seed writer: a few breps the stand-in builds, one record per file.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <seed directory>\n", argv[0]);
        return 2;
    }
    std::vector<std::unique_ptr<ON_Brep>> breps;
    {
        ON_Surface* plane = new ON_PlaneSurface(ON_Plane::World_xy);
        breps.emplace_back(ON_Brep::Create(plane));
    }
    {
        auto* patch = new ON_NurbsSurface(3, false, 4, 3, 5, 4);
        patch->MakeClampedUniformKnotVector(0);
        patch->MakeClampedUniformKnotVector(1);
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 4; ++j) patch->SetCV(i, j, ON_3dPoint(i, j, 0.2 * ((i * j) % 3)));
        ON_Surface* s = patch;
        breps.emplace_back(ON_Brep::Create(s));
    }
    {
        // A closed tube on a periodic cubic: seam trims.
        const int n = 11;
        auto* tube = new ON_NurbsSurface(3, false, 4, 2, n, 2);
        for (int k = 0; k < tube->KnotCount(0); ++k) tube->SetKnot(0, k, k);
        tube->SetKnot(1, 0, 0.0);
        tube->SetKnot(1, 1, 1.0);
        const double c[8][2] = {{1, 0}, {0.7, 0.7}, {0, 1}, {-0.7, 0.7}, {-1, 0}, {-0.7, -0.7}, {0, -1}, {0.7, -0.7}};
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < 2; ++j) tube->SetCV(i, j, ON_3dPoint(c[i % 8][0], c[i % 8][1], j));
        ON_Surface* s = tube;
        breps.emplace_back(ON_Brep::Create(s));
    }
    {
        // Two faces in one brep, the second reversed.
        auto b = std::make_unique<ON_Brep>();
        ON_PlaneSurface a(ON_Plane::World_xy), d(ON_Plane::World_yz);
        b->NewFace(a);
        b->NewFace(d);
        b->m_F[1].m_bRev = true;
        b->SetTolerancesBoxesAndFlags();
        breps.push_back(std::move(b));
    }
    int n = 0;
    for (const auto& b : breps) {
        if (!b) continue;
        const std::vector<std::uint8_t> bytes = BytesOf(*b);
        if (bytes.empty()) continue;
        const std::string path = std::string(argv[1]) + "/brep" + std::to_string(n++);
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }
    return 0;
}

#endif
