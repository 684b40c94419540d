/*
 * Checks the highlight stripes against closed formulas on generated planes, cylinders and spheres,
 * then the operation that feeds the mapping from its parameters. Control runs from the parameter
 * list through UpdateMapping into the mapping; UpdateForView then prepares the frame, and
 * computeMapping writes two texture coordinates per vertex. A test that skips one of these steps
 * would map with an older frame. The last tests call the mapping without an operation, for bad
 * input and for use from several threads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "analysis/shading/HevKrGlobalShadingInfo.h"
#include "analysis/shading/HevKrHighlightsShading.h"
#include "analysis/shading/tests/HighlightParameters.h"
#include "analysis/shading/tests/ShadingOperationFixture.h"
#include "analysis/shading/tests/MapOnThreads.h"
#include "analysis/shading/tests/ShadingTestDoubles.h"
#include "model/document/tests/StandInDocument.h"
#include "model/features/HevKrFeature.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrBRepAccess.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Keeps the normals twice: as floats for the mapping and in double for the expected values, so
// that the reference carries no float rounding of its own.
struct Mesh {
    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<double> exactNormals;  // the analytic normals, in double
    int Count() const { return static_cast<int>(vertices.size() / 3); }
    // The only place that fills the arrays, which keeps all three at the same length.
    void Add(double px, double py, double pz, double nx, double ny, double nz) {
        vertices.insert(vertices.end(), {float(px), float(py), float(pz)});
        normals.insert(normals.end(), {float(nx), float(ny), float(nz)});
        exactNormals.insert(exactNormals.end(), {nx, ny, nz});
    }
};

// Positions differ but the normal is (0, 0, 1) everywhere, so any spread in the output can only
// come from the positions.
Mesh Plane(int n) {
    Mesh m;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            m.Add(i * 1.5 - 7, j * 0.75 + 3, 2.0, 0, 0, 1);
        }
    }
    return m;
}

// Radius 10 around the z axis, with rings at several heights.
Mesh Cylinder(int around, int rings, double angleOffset = 0.0) {
    Mesh m;
    for (int r = 0; r < rings; ++r) {
        for (int k = 0; k < around; ++k) {
            // The angle stops one step short of a full turn, so no vertex is repeated at the seam.
            // Without an offset vertex 0 has the normal (1, 0, 0).
            const double t = angleOffset + 2 * kPi * k / around;
            m.Add(10 * std::cos(t), 10 * std::sin(t), r * 4.0, std::cos(t), std::sin(t), 0);
        }
    }
    return m;
}

// Radius 5 around (1, 2, 3): normals are the unit offsets.
Mesh Sphere(int latitudes, int longitudes) {
    Mesh m;
    // Both poles are left out, so a ring never collapses into one point. Sphere(12, 24) has 11
    // rings of 24 vertices, stored one ring after the other.
    for (int a = 1; a < latitudes; ++a) {
        const double phi = kPi * a / latitudes;
        for (int b = 0; b < longitudes; ++b) {
            const double theta = 2 * kPi * b / longitudes;
            const double nx = std::sin(phi) * std::cos(theta), ny = std::sin(phi) * std::sin(theta),
                         nz = std::cos(phi);
            m.Add(1 + 5 * nx, 2 + 5 * ny, 3 + 5 * nz, nx, ny, nz);
        }
    }
    return m;
}

// The views mirror the texture at its edges: the coordinate goes unfolded
// and shows the folded value.
double Shown(float coordinate) {
    // A coordinate of 1.3 lies in an odd period and shows 0.7. With -0.2 the floor is -1, also
    // odd, and the part 0.8 shows 0.2.
    const double whole = std::floor(coordinate);
    const double part = coordinate - whole;
    return static_cast<long long>(whole) % 2 != 0 ? 1.0 - part : part;
}

// Maps the whole mesh without surface parameters or a face. The fill value -1 marks entries that
// were not written.
std::vector<float> Map(HevKrDspMapping& mapping, const Mesh& mesh) {
    std::vector<float> out(2 * mesh.Count(), -1.0f);
    mapping.computeMapping(0, mesh.Count(), mesh.normals.data(), mesh.Count(), mesh.vertices.data(), 0, nullptr,
                           out.data(), 0, nullptr);
    return out;
}

class HighlightsTest : public shading_test::OperationFixture<HevKrHighlightsMapping, HevKrHighlightsOperation> {
protected:
    void Activate() {
        operation->Activate(document, HevKrRefPtr<HevKrDspMapping>(mapping), input, true, true, true, false);
    }
    // Writes the frame component by component at the indices 0 to 8. The directions need not have
    // unit length; the tests expect the stripes to follow the normalised direction.
    void SetDirection(const Krx3DVector& first, const Krx3DVector& second, const Krx3DPoint& point = Krx3DPoint()) {
        const HevKrWString name(u"Direction");
        for (int i = 0; i < 3; ++i) {
            parameters->SetDoubleAt(name, i, first[i]);
            parameters->SetDoubleAt(name, 3 + i, second[i]);
            parameters->SetDoubleAt(name, 6 + i, point.GetData()[i]);
        }
    }
};

TEST_F(HighlightsTest, PlaneVerticesShareOneCoordinate) {
    Activate();
    SetDirection(Krx3DVector(0.3, -0.4, 0.8), Krx3DVector(1, 0, 0));
    // Carries the new direction from the parameters to the mapping. UpdateForView has to follow
    // before anything is mapped.
    operation->UpdateMapping(0, false);
    mapping->UpdateForView();
    const Mesh plane = Plane(9);
    const std::vector<float> out = Map(*mapping, plane);
    // The normal is the z axis, so the cosine is the z part of the normalised light: 0.8 /
    // sqrt(0.89), about 0.848.
    const double expected = std::fabs(Krx3DDirection(0.3, -0.4, 0.8)[2]);
    for (int i = 0; i < plane.Count(); ++i) {
        // Compared exactly: equal normals must give equal bits wherever the vertex lies.
        EXPECT_EQ(out[2 * i], out[0]);
        EXPECT_EQ(out[2 * i + 1], out[1]);
    }
    EXPECT_NEAR(out[0], expected, 1e-6);
}

TEST_F(HighlightsTest, CylinderFollowsTheClosedFormWithAndWithoutAngleDistribution) {
    Activate();
    const Krx3DDirection light(1.0, 2.0, 0.5);
    SetDirection(light, Krx3DVector(0, 0, 1));
    for (bool angle : {false, true}) {
        parameters->SetBool(HevKrWString(u"AngleDistribution"), angle);
        operation->UpdateMapping(0, false);
        mapping->UpdateForView();
        // The offset turns the vertices off the coordinate axes, so the formula is not tested on
        // trivial normals alone.
        const Mesh cylinder = Cylinder(37, 3, 0.1);
        const std::vector<float> out = Map(*mapping, cylinder);
        for (int i = 0; i < cylinder.Count(); ++i) {
            const double* n = &cylinder.exactNormals[3 * i];
            // Brightness of a mirror stripe: the cosine between normal and light.
            double c = std::fabs(n[0] * light[0] + n[1] * light[1] + n[2] * light[2]);
            if (angle) {
                // Turns the cosine into an angle with 0 facing the light and 1 at a right angle to
                // it; a cosine of 0.5 gives 60 degrees and thus 2/3. The clamp is needed because
                // rounding can lift the cosine above 1, where acos returns NaN.
                c = std::acos(std::min(1.0, c)) / (kPi / 2);
            }
            // The mapping may return unfolded coordinates, so they are folded as the display would
            // do it before the comparison.
            EXPECT_NEAR(Shown(out[2 * i]), c, 2e-6) << "vertex " << i << " angle " << angle;
        }
    }
}

TEST_F(HighlightsTest, SphereLatitudesShareTheirCoordinate) {
    Activate();
    SetDirection(Krx3DVector(0, 0, 1), Krx3DVector(1, 0, 0));
    parameters->SetBool(HevKrWString(u"AngleDistribution"), true);
    operation->UpdateMapping(0, false);
    mapping->UpdateForView();
    const int longitudes = 24;
    const Mesh sphere = Sphere(12, longitudes);
    const std::vector<float> out = Map(*mapping, sphere);
    for (int v = 0; v < sphere.Count(); ++v) {
        // The first vertex of the same ring: vertex 50 is compared with vertex 48. With the light
        // along z only the latitude counts, so a ring shares one value while the rings at 15 and
        // 30 degrees from the pole differ by about 1/6.
        const int first = v - v % longitudes;
        EXPECT_NEAR(out[2 * v], out[2 * first], 1e-6);
    }
    // Different latitudes north of the equator differ.
    EXPECT_GT(std::fabs(out[0] - out[2 * longitudes]), 0.01);
}

TEST_F(HighlightsTest, MeshNormalsOfAnyLengthGiveTheCoordinateOfTheirDirection) {
    // A triangulated sphere's vertex normals as a mesh from a file may carry
    // them: unit, halved, tripled. The coordinate follows the direction.
    Activate();
    const Krx3DDirection light(1.0, 2.0, 0.5);
    SetDirection(light, Krx3DVector(0, 0, 1));
    for (bool angle : {false, true}) {
        parameters->SetBool(HevKrWString(u"AngleDistribution"), angle);
        operation->UpdateMapping(0, false);
        mapping->UpdateForView();
        for (double length : {1.0, 0.5, 3.0}) {
            Mesh sphere = Sphere(12, 24);
            // Only the float normals are scaled. The positions stay put, and the expected value
            // below is taken from them.
            for (float& n : sphere.normals) n = static_cast<float>(n * length);
            const std::vector<float> out = Map(*mapping, sphere);
            for (int i = 0; i < sphere.Count(); ++i) {
                // The closed-form normal: the vertex's offset from the centre.
                const double d[3] = {sphere.vertices[3 * i] - 1.0, sphere.vertices[3 * i + 1] - 2.0,
                                     sphere.vertices[3 * i + 2] - 3.0};
                // About 5, the radius. Dividing by it yields the cosine for a unit normal,
                // whatever length the mesh normal has.
                const double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
                double c = std::fabs(d[0] * light[0] + d[1] * light[1] + d[2] * light[2]) / r;
                if (angle) {
                    c = std::acos(std::min(1.0, c)) / (kPi / 2);
                }
                EXPECT_NEAR(Shown(out[2 * i]), c, 2e-6) << "vertex " << i << " length " << length << " angle " << angle;
            }
        }
    }
}

TEST_F(HighlightsTest, DynamicDirectionChangeMovesStripesWithoutTessellationOrRefresh) {
    Activate();
    operation->UpdateMapping(0, false);
    const Mesh cylinder = Cylinder(16, 1);
    mapping->UpdateForView();
    const std::vector<float> before = Map(*mapping, cylinder);
    // Taken after the first update, since activation may have tessellated already. This counter is
    // separate from the calls cleared in the next line.
    const int tessellations = shading_test::GetJournal().tessellations;
    shading_test::GetJournal().calls.clear();
    SetDirection(Krx3DVector(1, 0, 0), Krx3DVector(0, 1, 0));
    // The true marks a dynamic update, as while a handle is dragged: the frame moves on, but
    // neither the mesh nor the display is renewed.
    operation->UpdateMapping(0, true);
    EXPECT_EQ(shading_test::GetJournal().tessellations, tessellations);
    EXPECT_EQ(shading_test::GetJournal().Count("Refresh"), 0);
    EXPECT_NEAR(mapping->GetFrameZ()[0], 1.0, 1e-12);
    mapping->UpdateForView();
    const std::vector<float> after = Map(*mapping, cylinder);
    EXPECT_NE(before, after);
    EXPECT_NEAR(after[0], 1.0, 1e-6);  // the normal (1, 0, 0) faces the new light
}

TEST_F(HighlightsTest, MaxTextureSizeBelow256KeepsTheGeneratorLimit) {
    // Below the accepted minimum of 256, so the limit is passed over and the texture comes out
    // wider than 256. The second half sets exactly 256, which does take effect.
    parameters->SetInt(HevKrWString(u"MaxTextureSize"), 128);
    Activate();
    parameters->SetDouble(HevKrWString(u"Density"), 40.0);  // changed: the texture is built
    operation->UpdateMapping(0, false);
    ASSERT_TRUE(operation->GetTexture());
    EXPECT_GT(operation->GetTexture()->GetWidth(), 256);
    EXPECT_EQ(shading_test::ImplOf(operation->GetMaterials()->GetAt(0))->texture, operation->GetTexture());

    parameters->SetInt(HevKrWString(u"MaxTextureSize"), 256);
    parameters->SetDouble(HevKrWString(u"Density"), 50.0);
    operation->UpdateMapping(0, false);
    EXPECT_LE(operation->GetTexture()->GetWidth(), 256);
    EXPECT_GT(operation->GetTexture()->GetWidth(), 0);
}

TEST_F(HighlightsTest, MaterialMixZeroGivesNoTransparencyAndNoMixing) {
    parameters->SetDouble(HevKrWString(u"Transparent"), 80.0);
    Activate();
    shading_test::RecordingMaterialImpl* impl = shading_test::ImplOf(operation->GetMaterials()->GetAt(0));
    // The 80 percent set above has no effect while the mix is 0, because the mix scales the
    // transparency.
    EXPECT_EQ(impl->lighting.transparency, 0.0);
    EXPECT_FALSE(impl->mixWithMaterial);
    EXPECT_TRUE(impl->textureMode);
    EXPECT_FALSE(impl->renderingMode);
    EXPECT_NEAR(impl->lighting.ambient, 0.1, 1e-12);
    parameters->SetDouble(HevKrWString(u"MaterialMix"), 50.0);
    operation->UpdateMapping(0, false);
    EXPECT_TRUE(impl->mixWithMaterial);
    // 80 percent transparency times a mix of 50 percent.
    EXPECT_NEAR(impl->lighting.transparency, 0.4, 1e-12);
    // DiffuseH 20, DiffuseL 90, DiffuseS 20 as HSL.
    EXPECT_EQ(impl->lighting.colour, operation->GetDiffuseColor());
    double h, l, s;
    HevKrSpecialMaterial::RgbToHsl(static_cast<unsigned char>(impl->lighting.colour.GetRed()),
                                   static_cast<unsigned char>(impl->lighting.colour.GetGreen()),
                                   static_cast<unsigned char>(impl->lighting.colour.GetBlue()), h, l, s);
    // At lightness 90 and saturation 20 the colour channels differ by only about ten byte steps,
    // so rounding to bytes shifts hue and saturation noticeably. Lightness hardly suffers and gets
    // the tighter tolerance.
    EXPECT_NEAR(h, 20.0, 3.0);
    EXPECT_NEAR(l, 90.0, 0.5);
    EXPECT_NEAR(s, 20.0, 3.0);
}

TEST_F(HighlightsTest, TessellationOnlyWhenReTessellateIsOn) {
    Activate();
    // Activation may already have tessellated, so the test counts from here.
    const int start = shading_test::GetJournal().tessellations;
    parameters->SetBool(HevKrWString(u"ReTessellate"), false);
    operation->UpdateMapping(0, false);  // "ReTessellate" changed, but it is off
    parameters->SetDouble(HevKrWString(u"TessellateSAG"), 0.5);
    operation->UpdateMapping(0, false);
    EXPECT_EQ(shading_test::GetJournal().tessellations, start);
    parameters->SetBool(HevKrWString(u"ReTessellate"), true);
    parameters->SetBool(HevKrWString(u"LightActive2"), true);
    operation->UpdateMapping(0, false);
    // Several parameters changed before this update, yet the mesh is built once, with the sag that
    // was entered while the switch was off.
    ASSERT_EQ(shading_test::GetJournal().tessellations, start + 1);
    EXPECT_EQ(shading_test::GetJournal().lastSag.back(), 0.5);
    EXPECT_FALSE(parameters->HasChangedParameters());
}

TEST_F(HighlightsTest, ViewDependentFrameFollowsTheView) {
    Activate();
    // Same value: nothing, in tunnel mode as well.
    mapping->SetTunnelMode(true);
    // Setting the value already in force must not touch the frames, even with tunnel mode on.
    mapping->SetViewDependent(false, false);
    EXPECT_FALSE(mapping->IsViewFrameValid());
    mapping->SetTunnelMode(false);

    parameters->SetBool(HevKrWString(u"Dir1ViewDependent"), true);
    operation->UpdateMapping(0, false);
    EXPECT_TRUE(mapping->IsViewDependent());
    // The double's view turns world x into view y.
    EXPECT_NEAR(mapping->GetViewX()[1], 1.0, 1e-12);
    // A view frame set in view coordinates comes back to world on the view update.
    mapping->SetViewFrame(Krx3DDirection(0, 1, 0), Krx3DDirection(0, 0, 1));
    EXPECT_FALSE(mapping->IsWorldFrameValid());
    EXPECT_TRUE(mapping->UpdateForView());
    EXPECT_NEAR(mapping->GetFrameX()[0], 1.0, 1e-12);
    // Reading the change also clears it, so one change is reported once.
    EXPECT_TRUE(mapping->TakeWorldFrameChange());
    EXPECT_FALSE(mapping->TakeWorldFrameChange());
}

TEST_F(HighlightsTest, TunnelModeHandsTheViewAndCentreToTheKernelMapping) {
    // Set before activation, so that the eye point is in place whenever the mapping asks for the
    // view.
    shading_test::GetJournal().perspective = true;
    shading_test::GetJournal().camera = Krx3DPoint(4, 5, 600);
    Activate();
    parameters->SetBool(HevKrWString(u"TunnelMode"), true);
    parameters->SetDouble(HevKrWString(u"TunnelRadius"), 1234.0);
    SetDirection(Krx3DVector(0, 1, 0), Krx3DVector(0, 0, 1), Krx3DPoint(7, 8, 9));
    operation->UpdateMapping(0, false);
    EXPECT_TRUE(mapping->IsTunnelMode());
    EXPECT_TRUE(mapping->UpdateForView());
    // The configuration handed to the kernel is inspected directly: the tunnel's axis runs through
    // the point of "Direction", and the eye point is the camera of the view.
    const HevKrComputeHighlightsMapping compute = mapping->GetConfiguredCompute();
    EXPECT_TRUE(compute.tunnelMode);
    EXPECT_EQ(compute.tunnelRadius, 1234.0);
    EXPECT_EQ(compute.tunnelAxisPoint.GetData()[1], 8.0);
    EXPECT_TRUE(compute.eyePointMode);
    EXPECT_EQ(compute.eyePoint.GetData()[2], 600.0);
    EXPECT_NEAR(compute.firstAxis[2], 1.0, 1e-12);   // second direction of "Direction"
    EXPECT_NEAR(compute.secondAxis[0], 1.0, 1e-12);  // first x second
    // A centre that is not a full update is not taken.
    mapping->SetTunnelCentre(Krx3DPoint(0, 0, 0), false, false);
    EXPECT_EQ(mapping->GetTunnelCentre().GetData()[0], 7.0);
    // Every vertex gets a coordinate in [0, 1].
    const Mesh cylinder = Cylinder(20, 2);
    // Covers both coordinates of each vertex, since the output is interleaved. The -1 from Map
    // would fail here if a vertex were skipped.
    for (float v : Map(*mapping, cylinder)) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
}

TEST_F(HighlightsTest, MappingOfAnotherKindOnlyClearsTheChangedFlags) {
    // A valid mapping of a foreign class that writes nothing. The operation has to notice the
    // class and leave its own settings out.
    class OtherMapping : public HevKrDspMapping {
    public:
        void computeMapping(int, int, const float*, int, const float*, int, const double*, float*, int,
                            HevKrTopFace*) override {}
    };
    operation->Activate(document, HevKrMakeRef<OtherMapping>(), input, true, true, true, false);
    parameters->SetDouble(HevKrWString(u"Density"), 20.0);
    operation->UpdateMapping(0, false);
    EXPECT_FALSE(operation->GetTexture());
    // The flags are cleared even though nothing was applied, so the same change does not come up
    // again at the next update.
    EXPECT_FALSE(parameters->HasChangedParameters());
}

TEST(HighlightsMappingInput, DisagreeingCountsAndNullArraysAreRefused) {
    auto mapping = HevKrHighlightsMapping::Create();
    const Mesh cylinder = Cylinder(8, 1);
    // Filled with 7, which the refused calls must replace by 0.
    std::vector<float> out(2 * cylinder.Count(), 7.0f);
    // Three normals for eight vertices: all (0, 0), nothing beyond the output.
    mapping->computeMapping(0, 3, cylinder.normals.data(), cylinder.Count(), cylinder.vertices.data(), 0, nullptr,
                            out.data(), 0, nullptr);
    for (float v : out) {
        EXPECT_EQ(v, 0.0f);
    }
    // Filled again, because the zeros of the previous call would otherwise pass for the result of
    // this one.
    std::fill(out.begin(), out.end(), 7.0f);
    mapping->computeMapping(0, cylinder.Count(), nullptr, cylinder.Count(), cylinder.vertices.data(), 0, nullptr,
                            out.data(), 0, nullptr);
    EXPECT_EQ(out[3], 0.0f);
    // With no output there is nothing to check but that the call returns.
    mapping->computeMapping(0, cylinder.Count(), cylinder.normals.data(), cylinder.Count(), cylinder.vertices.data(),
                            0, nullptr, nullptr, 0, nullptr);
    // NaN normals map to (0, 0); one normal serves every vertex.
    std::vector<float> nanNormal = {NAN, 0.0f, 1.0f};
    mapping->computeMapping(0, 1, nanNormal.data(), cylinder.Count(), cylinder.vertices.data(), 0, nullptr,
                            out.data(), 0, nullptr);
    EXPECT_EQ(out[0], 0.0f);
    // Index 14, the first coordinate of the last of eight vertices, shows that the single normal
    // was used to the end of the mesh.
    EXPECT_EQ(out[2 * cylinder.Count() - 2], 0.0f);
    // A frame with NaN axes is refused; the previous frame stays.
    mapping->SetFrame(Krx3DDirection(0, 1, 0), Krx3DDirection(1, 0, 0), false, true);
    // Each of the two calls has one NaN axis. A view frame that was accepted would also make the
    // world frame invalid, so the last check covers the second call.
    mapping->SetFrame(Krx3DDirection(NAN, 0, 0), Krx3DDirection(0, 0, 1), false, true);
    mapping->SetViewFrame(Krx3DDirection(0, 0, NAN), Krx3DDirection(0, 0, 1));
    EXPECT_EQ(mapping->GetFrameZ()[0], 1.0);
    EXPECT_TRUE(mapping->IsWorldFrameValid());
}

// Disjoint meshes mapped on 8 threads give the same bits as on one.
TEST(HighlightsMappingThreads, EightThreadsMatchOneThreadBitForBit) {
    auto mapping = HevKrHighlightsMapping::Create();
    mapping->SetFrame(Krx3DDirection(1, 0, 0), Krx3DDirection(0.2, 0.5, 0.9), false, true);
    mapping->SetAngleDistribution(true);
    // Done once before the threads start. After that the shared mapping is only asked to compute,
    // and each thread writes to an output of its own.
    mapping->UpdateForView();
    std::vector<Mesh> meshes;
    for (int i = 0; i < 32; ++i) {
        // Shapes and sizes alternate, so the threads finish at different times and their work
        // overlaps in changing ways.
        meshes.push_back(i % 2 == 0 ? Cylinder(64 + i, 8, 0.01 * i) : Sphere(16, 20 + i));
    }
    std::vector<std::vector<float>> single(meshes.size());
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        single[i] = Map(*mapping, meshes[i]);
    }
    const std::vector<std::vector<float>> parallel =
        MapOnThreads(meshes, 8, [&](const Mesh& mesh) { return Map(*mapping, mesh); });
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        // Must stop the test on a mismatch, as memcmp takes its length from the first array and
        // would read past a shorter second one.
        ASSERT_EQ(single[i].size(), parallel[i].size());
        EXPECT_EQ(std::memcmp(single[i].data(), parallel[i].data(), single[i].size() * sizeof(float)), 0) << i;
    }
}

}  // namespace
