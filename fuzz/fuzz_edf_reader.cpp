// Fuzz target: the EDF reader. Any bytes are read (or refused as a whole,
// with its reason) without a crash, a leak or an allocation beyond the
// input; the entities read make their objects in a headless document; what
// was read is written, read back and written again to the same bytes; every
// record that makes an object is written again from its geometry, and that
// record reads back to the same geometry within the written precision.
//
// Built with ZH_EDF_READER_SEEDS, the same source is a program that writes
// seed files (from the project's writer) into the folder given.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "features/edf/HevKrEDFEntity.h"
#include "features/edf/HevKrEDFReader.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "platform/host/document/rhinoSdk.h"

namespace {

// Aborts rather than returning an error, so the fuzzer records the input that broke the check as a
// crash. Being a plain function and not assert, it still checks when NDEBUG is defined.
void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// The tolerance is relative for large values and absolute below 1. For 1e13 a difference up to 1e7
// passes, while 0 and 5e-7 agree because the scale never falls under 1. Two NaNs count as equal,
// which the subtraction alone would deny.
bool Close(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b);
    }
    return std::fabs(a - b) <= 1e-6 * std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b)));
}

// Compares by position, so both lists must have been flattened in the same order. The size test
// comes first because the loop indexes b with a's range.
bool SameValues(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!Close(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

// The entity written from the record's geometry reads back to an entity with
// the same counts whose geometry has the same values.
template <typename E, typename Build, typename Values>
void CheckRebuilt(const E& record, const E& rebuilt, Build build, Values values) {
    HevKrEDFContent back;
    std::string text;
    rebuilt.AppendText(text);
    Require(ParseEdfText(text, back), "a rebuilt record reads");
    const E* again = nullptr;
    // The branch must be chosen at compile time: for a curve record, taking the address of a
    // surface would not convert to the type of again, and the reverse holds for surfaces.
    if constexpr (std::is_same_v<E, HevKrEDFSurface>) {
        Require(back.surfaces.size() == 1, "one surface back");
        // This points into back, which therefore has to stay alive and unchanged until the last
        // comparison below.
        again = &back.surfaces[0];
    } else {
        Require(back.curves.size() == 1, "one curve back");
        again = &back.curves[0];
    }
    // Counts are compared exactly, before the geometry, which is compared only within the
    // tolerance of Close.
    Require(again->GetNI() == rebuilt.GetNI(), "the rebuilt counts read back");
    // The first geometry comes from the original record and the second from the text that was read
    // back, so the comparison spans the whole way from geometry to record to text and back.
    auto first = build(record);
    auto second = build(*again);
    Require(first && second, "a rebuilt record builds again");
    Require(SameValues(values(*first.Get()), values(*second.Get())), "the rebuilt geometry equals the record's");
}

// Flattens the surface to U knots, V knots, then control points with v running fastest. SameValues
// relies on this fixed order, and including the knots means a changed parametrization fails even
// where the control points agree.
std::vector<double> SurfaceValues(const KrxNurbsDiPar& s) {
    std::vector<double> out(s.GetKnotVectorU().GetKnots());
    out.insert(out.end(), s.GetKnotVectorV().GetKnots().begin(), s.GetKnotVectorV().GetKnots().end());
    std::vector<double> p;
    for (int u = 0; u < s.GetNumberOfControlPointsU(); ++u) {
        for (int v = 0; v < s.GetNumberOfControlPointsV(); ++v) {
            s.GetControlPoint(u, v, p);
            out.insert(out.end(), p.begin(), p.end());
        }
    }
    return out;
}

// The curve counterpart of SurfaceValues: knots first, then the control points in index order.
std::vector<double> CurveValues(const KrxNurbsMonoForm& c) {
    std::vector<double> out(c.GetKnotVectorConst().GetKnots());
    std::vector<double> p;
    for (int i = 0; i < c.GetTotalNumberOfControlPoints(); ++i) {
        c.GetControlPointsAt(i, p);
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

[[maybe_unused]] void FuzzOne(const std::string& text) {
    HevKrEDFContent content;
    HevKrEDFReadStatus status;
    if (!ParseEdfText(text, content, status)) {
        // Too many records is the only refusal accepted here. Malformed text that is refused with
        // some other code therefore fails the check.
        Require(status.code == HevKrEDFReadCode::TooManyRecords && !status.message.empty(), "a refusal has a reason");
        Require(content.GetEntityCount() == 0, "a refused text appends nothing");
        return;
    }
    // Written, read back and written again: the same bytes.
    const std::string written = content.ToText();
    HevKrEDFContent back;
    Require(ParseEdfText(written, back), "the written text reads");
    Require(back.surfaces.size() == content.surfaces.size() && back.curves.size() == content.curves.size() &&
                back.points.size() == content.points.size() && back.meshes.size() == content.meshes.size(),
            "the written text holds every record");
    // Compares the two written texts and not the fuzz input, whose layout and digits may differ
    // from what the writer produces. Equality has to be exact, so rounding in the first write must
    // not drift in a second.
    Require(back.ToText() == written, "written twice, the same bytes");

    // The objects, in a fresh headless document.
    CRhinoDoc* doc = zh::App::NewDocument();
    HevKrEDFCreateCounts counts;
    const int made = content.CreateDocumentObjects(nullptr, &counts);
    // Each entity must be counted exactly once: with five entities and two refused, created and
    // the returned number must both be 3.
    Require(made == counts.created && counts.created + counts.refused == static_cast<int>(content.GetEntityCount()),
            "every record is made or refused");
    int live = 0;
    for (const CRhinoObject* o : doc->ObjectTable()) {
        // The table can still list deleted objects, so they are skipped. The count matches made
        // only because the document was created just above and held nothing else.
        live += o->IsDeleted() ? 0 : 1;
    }
    Require(live == made, "one object per record made");

    for (const HevKrEDFSurface& s : content.surfaces) {
        HevKrRefPtr<KrxNurbsDiPar> geometry = s.BuildSurface();
        // A record without geometry is passed over here, since only one that builds can be written
        // again from its geometry.
        if (geometry) {
            CheckRebuilt(s, HevKrEDFSurface(geometry, s.GetKind()), [](const HevKrEDFSurface& e) { return e.BuildSurface(); },
                         [](const KrxNurbsDiPar& g) { return SurfaceValues(g); });
        }
    }
    for (const HevKrEDFCurve& c : content.curves) {
        HevKrRefPtr<KrxNurbsMonoForm> geometry = c.BuildCurve();
        if (geometry) {
            CheckRebuilt(c, HevKrEDFCurve(geometry, c.GetKind()), [](const HevKrEDFCurve& e) { return e.BuildCurve(); },
                         [](const KrxNurbsMonoForm& g) { return CurveValues(g); });
        }
    }
    for (const HevKrEDFMesh& m : content.meshes) {
        HevKrEDFMeshData data;
        if (m.BuildMesh(data)) {
            // Rebuilt from the data BuildMesh returned, not from the record's own lists. Faces
            // dropped in the first pass are thus already gone, and the second pass must drop none
            // and keep the same face list.
            const HevKrEDFMesh rebuilt(data.faceCount, data.faceList, data.vertices);
            HevKrEDFMeshData again;
            Require(rebuilt.BuildMesh(again) && again.faceList == data.faceList && again.droppedFaces == 0,
                    "a rebuilt mesh keeps its faces");
        }
    }
}

} // namespace

#ifdef ZH_EDF_READER_SEEDS

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // The folder must already exist, since ofstream does not create it. Binary mode keeps line
    // ends as the writer made them.
    auto put = [&](const char* name, const HevKrEDFContent& c) {
        std::ofstream(folder + "/" + name, std::ios::binary) << c.ToText();
    };
    HevKrEDFContent points;
    points.points.emplace_back(Krx3DPoint(1.5, -0.25, 1234.5));
    points.points.emplace_back(Krx3DPoint(1e13, -2e11, 3.14159265358979));
    put("points.edf", points);

    HevKrEDFContent curves;
    {
        // Order 4 with multiplicities 4, 1 and 4 gives 9 knots, hence 9 - 4 = 5 control points,
        // which is why v holds 15 coordinates. Changing one of these without the others breaks the
        // match.
        KrxKnotVector k(4, 3, std::vector<double>{0, 1, 2}, std::vector<int>{4, 1, 4}, 0.001);
        const std::vector<double> v = {0, 0, 0, 1, 2, 0, 2, -1, 0.5, 3, 0, 1, 4, 1, -2};
        curves.curves.emplace_back(HevKrMakeRef<KrxNurbsMonoForm>(v, k, 3, 1, false), kEdfCurveNurbs);
        KrxKnotVector b(3, 0.0, 1.0, 0.001);
        const double w = std::sqrt(0.5);
        // Four values per point, the coordinates already multiplied by the weight: the middle
        // point divided by w is (1, 1, 0), the corner of a quarter of the unit circle.
        const std::vector<double> r = {1, 0, 0, 1, w, w, 0, w, 0, 1, 0, 1};
        curves.curves.emplace_back(HevKrMakeRef<KrxNurbsMonoForm>(r, b, 4, 1, true), kEdfCurveRational);
        curves.curves.emplace_back(HevKrMakeRef<KrxNurbsMonoForm>(std::vector<double>{0, 0, 0, 1, 1, 0, 2, 0, 0}, b, 3,
                                                                  1, false),
                                   kEdfCurveBezier);
    }
    put("curves.edf", curves);

    HevKrEDFContent surfaces;
    {
        KrxKnotVector k(4, 0.0, 1.0, 0.001);
        HevKrRefPtr<KrxNurbsDiPar> s = HevKrMakeRef<KrxNurbsDiPar>(k, k, 3, false);
        for (int u = 0; u < 4; ++u) {
            for (int v = 0; v < 4; ++v) {
                // Raises the four inner points of the 4 by 4 net to height 1 and leaves the border
                // flat.
                s->SetControlPoint(u, v, Krx3DPoint(u, v, (u == 1 || u == 2) && (v == 1 || v == 2) ? 1.0 : 0.0));
            }
        }
        surfaces.surfaces.emplace_back(s, kEdfSurfaceBezier);
        // The same geometry goes out under a second kind, so the seeds cover both record forms of
        // one surface.
        surfaces.surfaces.emplace_back(s, kEdfSurfaceNurbs);
        // The multiplicities sum to 7, and 7 - 3 gives 4 control points in U; order 2 on a single
        // span gives 2 in V. The loops below use these counts.
        KrxKnotVector u3(3, 3, std::vector<double>{0, 0.5, 1}, std::vector<int>{3, 1, 3}, 0.001);
        KrxKnotVector v2(2, 0.0, 1.0, 0.001);
        HevKrRefPtr<KrxNurbsDiPar> r = HevKrMakeRef<KrxNurbsDiPar>(u3, v2, 4, true);
        for (int u = 0; u < 4; ++u) {
            for (int v = 0; v < 2; ++v) {
                // The fourth value is the weight, rising from 1 at u = 0 to 1.75 at u = 3, so the
                // surface is truly rational.
                const double values[4] = {double(u), double(v), 0.5 * u * v, 1.0 + 0.25 * u};
                r->SetControlPointRaw(u, v, values);
            }
        }
        surfaces.surfaces.emplace_back(r, kEdfSurfaceRational);
    }
    put("surfaces.edf", surfaces);

    HevKrEDFContent meshes;
    // Each face is its corner count followed by vertex numbers starting at 1. The last face names
    // vertex 9 although there are only five vertices, so the seed includes a bad index.
    meshes.meshes.emplace_back(3, std::vector<int>{3, 1, 2, 3, 4, 1, 3, 4, 5, 3, 2, 9, 1},
                               std::vector<double>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0.5, 0.5, 1});
    put("meshes.edf", meshes);
    return 0;
}

#else

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The length is passed explicitly, so zero bytes inside the input stay part of the text.
    FuzzOne(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}

#endif
