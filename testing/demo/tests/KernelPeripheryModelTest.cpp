// The mesh projection model read back: the scan is the cylinder's mesh with
// its hole, the guide lies above it and crosses the hole seen from above.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/mesh/opennurbs_mesh.h"
#include "testing/demo/OrvaneKernelPeripheryModel.h"

namespace {

namespace fs = std::filesystem;

// Finds the first live object whose name matches exactly, case included. The geometry still
// belongs to the document, so the pointer must not be deleted; null means no such object.
const ON_Geometry* PeripheryNamed(const CRhinoDoc& doc, const char* name)
{
    for (const CRhinoObject* o : doc.ObjectTable()) {
        if (!o->IsDeleted() && o->Attributes().Name().ToUtf8() == name) return o->Geometry();
    }
    return nullptr;
}

TEST(KernelPeripheryModel, ScanWithAHoleAndAGuideAcrossIt)
{
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("orvane_kernel_periphery_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "kernel-periphery.zh3dm";
    // std::system returns a wait status, not the exit code, hence the two macros below.
    const int status =
        std::system((std::string(ORVANE_WRITE_DEMO) + " --kernel-periphery '" + file.string() + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    zh::DocumentFileReport report;
    CRhinoDoc* doc = zh::App::OpenDocumentFile(file.u16string(), &report);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(report.messages.empty());
    EXPECT_EQ(doc->ObjectTable().size(), 2u);

    const ScanCylinder::Shape shape = orvane_demo::KernelPeripheryScanShape();
    // Cast also gives null for geometry of another type, so the assertion covers a missing and a
    // mistyped scan.
    const ON_Mesh* scan = ON_Mesh::Cast(PeripheryNamed(*doc, "Scan"));
    ASSERT_NE(scan, nullptr);
    const int cells = shape.angleCells * shape.heightCells;
    const int holeCells = (shape.holeA1 - shape.holeA0) * (shape.holeY1 - shape.holeY0);
    // Two triangles per cell outside the hole: 10 x 6 cells with a 2 x 3 hole would give 2 * (60 -
    // 6) = 108.
    EXPECT_EQ(scan->FaceCount(), 2 * (cells - holeCells));
    // The hole drops faces but no vertices, so the full grid counts: 11 * 7 = 77 there.
    EXPECT_EQ(scan->VertexCount(), (shape.angleCells + 1) * (shape.heightCells + 1));
    for (int i = 0; i < scan->VertexCount(); ++i) {
        const ON_3fPoint& p = scan->m_V[i];
        // The axis is y; m_V is single precision, hence the wide tolerance.
        EXPECT_NEAR(std::hypot(p.x, p.z), shape.radius, 1e-4);
    }

    const ON_Curve* guide = ON_Curve::Cast(PeripheryNamed(*doc, "Guide"));
    ASSERT_NE(guide, nullptr);
    const ScanCylinder::Box hole = ScanCylinder::HoleBox(shape);
    bool overHole = false;
    for (int i = 0; i <= 200; ++i) {
        const ON_3dPoint p = guide->PointAt(guide->Domain().ParameterAt(i / 200.0));
        EXPECT_NEAR(p.z, 80.0, 1e-9);
        // Seen along z, one sample strictly inside the box is enough.
        overHole = overHole || (p.x > hole.x0 && p.x < hole.x1 && p.y > hole.y0 && p.y < hole.y1);
    }
    EXPECT_TRUE(overHole);
    fs::remove_all(dir);
}

}  // namespace
