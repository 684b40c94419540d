// The curvature and deviation analyses of testing/macros/analyses.zhm played
// headless on analysis-patches.zh3dm, their figures read from the running
// command's operator at each screenshot and checked against closed forms and
// independent computations:
// - the quarter cylinder (radius 50 about the y axis): along its straight
//   rulings every tooth has length 0 and both radius labels read 0.00; along
//   its circles every tooth points straight away from the axis with length
//   1/50 (50 in the radius comb) and both labels read 50.00; the suggested
//   scale is 0.1 x the diagonal of the cylinder's box over the largest comb
//   value 1/50;
// - the torus patch (60, 15), both directions: each tooth against
//   OpenCASCADE's curvature (GeomLProp_CLProps) of the iso-curve through its
//   base on the surface's twin, its direction along the surface normal away
//   from the centre of curvature, the radius labels those of the last
//   direction's samples; with the first direction switched off while the
//   second is off, the second comes on;
// - the sphere patch against the triangulated sphere: each sample on the
//   sphere, each foot on the mesh, each sample's distance to the mesh along
//   the sphere's normal by brute force over its triangles, the "Max: " and
//   "Min: " labels the largest and smallest of them; with the U direction
//   switched off the V direction comes on;
// - a ruled edge against the sphere patch's lower edge with "ShowMin": the
//   label at the true closest point, between the graph's samples, with the
//   kernel's global two-curve distance (OpenCASCADE's extrema of the twins
//   agreeing);
// - an edge meeting a face: "Min: 0.0000" where they meet.
// The screenshots' texts are compared with their goldens.
#include <gtest/gtest.h>

#include <GeomLProp_CLProps.hxx>
#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "features/other/RynCurvatureOperator.h"
#include "features/other/RynDeviationOperator.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/queries/KrxDistanceQueries.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "model/document/HevKrAnalysisResults.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/geometry/opennurbs_polylinecurve.h"
#include "testing/OrvaneOcctTwins.h"
#include "testing/demo/OrvaneAnalysisPatches.h"
#include "testing/e2e/E2eAnalysesRun.h"
#include "analysis/computations/Curvature_Comb.h"
#include "testing/e2e/E2eGolden.h"
#include "topology/HevKrONConversions.h"
#include "topology/HevKrTopObjectImpl.h"

namespace {

namespace fs = std::filesystem;

using orvane_demo::AnalysisPatchesLayout;
using orvane_e2e::E2eReport;

const char* const kCombShots[] = {"curvature-cylinder-rulings", "curvature-cylinder", "curvature-cylinder-radius",
                                  "curvature-torus",            "curvature-torus-v",  "deviation-mesh",
                                  "deviation-mesh-v",           "deviation-curves",   "deviation-meeting"};

// One comb or deviation graph: its base points and, point by point, its
// unscaled tips (comb) or feet (deviation).
struct CombPolylinePair {
    std::vector<ON_3dPoint> bases, tips;
};

// What the run showed at one screenshot.
struct CombShot {
    bool seen = false;
    bool curvature = false;
    std::vector<std::string> labels;
    std::vector<CombPolylinePair> pairs;
    std::map<std::string, double> values;
    bool extremes = false;
    double minValue = 0.0, maxValue = 0.0;
    ON_3dPoint minPoint, maxPoint;
};

std::vector<ON_3dPoint> CombPolylinePoints(const HevKrRefPtr<HevKrTopObject>& object)
{
    std::vector<ON_3dPoint> points;
    HevKrRefPtr<HevKrTopObjectImpl> impl;
    if (object) object->GetImpl(impl);
    if (!impl) return points;
    const GeometryRef<ON_Object> host = impl->GetONObject();
    if (const ON_PolylineCurve* line = ON_PolylineCurve::Cast(host.Get())) {
        for (int i = 0; i < line->m_pline.Count(); ++i) points.push_back(line->m_pline[i]);
    }
    return points;
}

CombShot CombRecord()
{
    CombShot shot;
    HevKrAnalysisCommand* command = orvane_e2e::E2eRunningAnalysis();
    HevKrBuildOperator* op = command ? command->GetBuildOperator() : nullptr;
    HevKrParList* list = command ? command->GetParameterList() : nullptr;
    if (!op || !list) return shot;
    shot.seen = true;
    const std::vector<HevKrString>* labels = nullptr;
    if (auto* curvature = dynamic_cast<RynCurvatureOperator*>(op)) {
        shot.curvature = true;
        labels = &curvature->GetLabels();
        shot.extremes = curvature->HasExtremes();
        shot.minValue = curvature->GetMinValue();
        shot.maxValue = curvature->GetMaxValue();
        for (const char16_t* name : {u"ScalingFactor", u"CurvatureScalingFactor", u"RadiusScalingFactor"}) {
            shot.values[zh::Utf16ToUtf8(name)] = list->GetDouble(name);
        }
        shot.values["SuggestScale"] = list->GetBool(u"SuggestScale") ? 1.0 : 0.0;
    } else if (auto* deviation = dynamic_cast<RynDeviationOperator*>(op)) {
        labels = &deviation->GetLabels();
        shot.extremes = deviation->HasExtremes();
        shot.minValue = deviation->GetMinValue();
        shot.maxValue = deviation->GetMaxValue();
        const Krx3DPoint& lo = deviation->GetMinPoint();
        const Krx3DPoint& hi = deviation->GetMaxPoint();
        shot.minPoint = ON_3dPoint(lo.GetX(), lo.GetY(), lo.GetZ());
        shot.maxPoint = ON_3dPoint(hi.GetX(), hi.GetY(), hi.GetZ());
    } else {
        return shot;
    }
    for (const char16_t* name : {u"DirectionU", u"DirectionV"}) {
        shot.values[zh::Utf16ToUtf8(name)] = list->GetBool(name) ? 1.0 : 0.0;
    }
    for (const HevKrString& label : *labels) shot.labels.push_back(label.GetData() ? label.GetData() : "");
    const auto* analysis = dynamic_cast<HevKrAnalysisOperator*>(op);
    for (const auto& result : analysis ? analysis->GetResults() : HevKrAnalysisOperator::ResultList()) {
        const auto* curve = dynamic_cast<const HevKrAnalysisResultCurve*>(result.Get());
        HevKrAnalysisResultCurve::TopObjectList bases, tips;
        if (!curve || !curve->GetGraph(bases, tips) || bases.size() != tips.size()) continue;
        for (std::size_t i = 0; i < bases.size(); ++i) {
            // The teeth: a comb's tips may carry its envelope between them.
            const std::vector<ON_3dPoint> base = CombPolylinePoints(bases[i]);
            const std::vector<ON_3dPoint> envelope = CombPolylinePoints(tips[i]);
            const int stride = CombToothStride(static_cast<int>(base.size()), static_cast<int>(envelope.size()));
            std::vector<ON_3dPoint> teeth;
            for (std::size_t k = 0; k * stride < envelope.size(); ++k) teeth.push_back(envelope[k * stride]);
            shot.pairs.push_back({base, teeth});
        }
    }
    return shot;
}

// The labels as the user reads them: blanks run together.
std::string CombSquash(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    return out;
}

std::string CombLabels(const CombShot& shot)
{
    std::string all;
    for (const std::string& label : shot.labels) all += (all.empty() ? "" : " | ") + CombSquash(label);
    return all;
}

// The analysed geometry, copied from the model as it was opened (the later
// sections open other models).
struct CombModel {
    ON_Brep torus, ruled, sphere;
    ON_Mesh mesh;
    bool complete = false;
};

const ON_Brep* CombBrep(CRhinoDoc& doc, const char16_t* name)
{
    for (const CRhinoObject* object : orvane_e2e::E2eLiveObjects(doc)) {
        if (object->Attributes().Name().CompareNoCase(ON_wString(name)) == 0) return ON_Brep::Cast(object->Geometry());
    }
    return nullptr;
}

const ON_Mesh* CombMesh(CRhinoDoc& doc, const char16_t* name)
{
    for (const CRhinoObject* object : orvane_e2e::E2eLiveObjects(doc)) {
        if (object->Attributes().Name().CompareNoCase(ON_wString(name)) == 0) return ON_Mesh::Cast(object->Geometry());
    }
    return nullptr;
}

CombModel CombSnapshot(CRhinoDoc& doc)
{
    CombModel model;
    const ON_Brep* torus = CombBrep(doc, u"Torus");
    const ON_Brep* ruled = CombBrep(doc, u"Ruled");
    const ON_Brep* sphere = CombBrep(doc, u"Sphere");
    const ON_Mesh* mesh = CombMesh(doc, u"Mesh");
    if (!torus || !ruled || !sphere || !mesh) return model;
    model.torus = *torus;
    model.ruled = *ruled;
    model.sphere = *sphere;
    model.mesh = *mesh;
    model.complete = true;
    return model;
}

// The closest point of the triangle a, b, c to p (by its regions).
ON_3dPoint CombClosestOnTriangle(const ON_3dPoint& p, const ON_3dPoint& a, const ON_3dPoint& b, const ON_3dPoint& c)
{
    const ON_3dVector ab = b - a, ac = c - a, ap = p - a;
    const double d1 = ab * ap, d2 = ac * ap;
    if (d1 <= 0.0 && d2 <= 0.0) return a;
    const ON_3dVector bp = p - b;
    const double d3 = ab * bp, d4 = ac * bp;
    if (d3 >= 0.0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) return a + ab * (d1 / (d1 - d3));
    const ON_3dVector cp = p - c;
    const double d5 = ab * cp, d6 = ac * cp;
    if (d6 >= 0.0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double denom = 1.0 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// The triangles of the mesh (quads split along their first diagonal).
std::vector<std::array<ON_3dPoint, 3>> CombTriangles(const ON_Mesh& mesh)
{
    std::vector<std::array<ON_3dPoint, 3>> triangles;
    for (int f = 0; f < mesh.FaceCount(); ++f) {
        const ON_MeshFace& face = mesh.m_F[f];
        triangles.push_back({mesh.Vertex(face.vi[0]), mesh.Vertex(face.vi[1]), mesh.Vertex(face.vi[2])});
        if (face.IsQuad()) {
            triangles.push_back({mesh.Vertex(face.vi[0]), mesh.Vertex(face.vi[2]), mesh.Vertex(face.vi[3])});
        }
    }
    return triangles;
}

// The distance of p to the mesh, over every triangle.
double CombMeshDistance(const std::vector<std::array<ON_3dPoint, 3>>& triangles, const ON_3dPoint& p)
{
    double best = 1e300;
    for (const auto& t : triangles) best = std::min(best, p.DistanceTo(CombClosestOnTriangle(p, t[0], t[1], t[2])));
    return best;
}

// Kernel geometry made by the conversions carries one reference.
struct CombRelease {
    void operator()(HevKrBaseUnknown* object) const
    {
        if (object != nullptr) object->Release();
    }
};
template <class T>
using CombKernelPtr = std::unique_ptr<T, CombRelease>;

std::string CombFormat(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// ---- the curvature checks

void CombCheckCylinder(const CombShot& rulings, const CombShot& circles, const CombShot& radius, E2eReport& report)
{
    const double r = AnalysisPatchesLayout::kCylinderRadius;
    report.Check(rulings.seen && !rulings.pairs.empty(), "the cylinder's rulings gave no comb");
    for (const CombPolylinePair& pair : rulings.pairs) {
        for (std::size_t i = 0; i < pair.bases.size() && i < pair.tips.size(); ++i) {
            report.Check(pair.bases[i].DistanceTo(pair.tips[i]) < 1e-9, "a ruling of the cylinder has a tooth");
        }
    }
    report.Check(CombLabels(rulings) == "Min R: \xE2\x88\x9E | Max R: \xE2\x88\x9E",
                 "the rulings' labels read \"" + CombLabels(rulings) + "\"");

    // Along the circles: 3 combs of 10 teeth, each 1/R straight away from
    // the axis (the y axis), and in the radius comb R.
    for (const CombShot* shot : {&circles, &radius}) {
        const bool radial = shot == &radius;
        const double length = radial ? r : 1.0 / r;
        report.Check(shot->seen && shot->pairs.size() == 3, "the cylinder's circles did not give 3 combs");
        double worst = 0.0;
        for (const CombPolylinePair& pair : shot->pairs) {
            report.Check(pair.bases.size() == 10 && pair.tips.size() == 10, "a circle's comb has not 10 teeth");
            for (std::size_t i = 0; i < pair.bases.size() && i < pair.tips.size(); ++i) {
                const ON_3dPoint& p = pair.bases[i];
                ON_3dVector out(p.x, 0.0, p.z);
                worst = std::max(worst, std::fabs(out.Length() - r));
                out.Unitize();
                worst = std::max(worst, pair.tips[i].DistanceTo(p + out * length) / length);
            }
        }
        report.Check(worst < 1e-9, "the cylinder's teeth are off by " + std::to_string(worst));
        report.Check(CombLabels(*shot) == "Min R: 50.00 | Max R: 50.00",
                     "the circles' labels read \"" + CombLabels(*shot) + "\"");
    }

    // A scale asked for on straight combs waits with the factor as it was
    // (a new analysis's); on the circles it comes: 0.1 x the diagonal of the
    // analysed box over the largest comb value.
    const auto value = [](const CombShot& shot, const char* name) {
        const auto found = shot.values.find(name);
        return found == shot.values.end() ? -1.0 : found->second;
    };
    HevKrRefPtr<HevKrParList> fresh;
    RynCurvatureOperator().CreateParameterList(fresh);
    const double untouched = fresh ? fresh->GetDouble(u"ScalingFactor") : -2.0;
    report.Check(value(rulings, "ScalingFactor") == untouched && value(rulings, "SuggestScale") == 1.0,
                 "straight combs changed the scale or dropped its request");
    const double span = AnalysisPatchesLayout::kCylinderLength;
    const double diagonal = std::sqrt(r * r + r * r + span * span);
    const double suggested = 0.1 * diagonal / (1.0 / r);
    report.Check(std::fabs(value(circles, "ScalingFactor") - suggested) < 1e-9 * suggested &&
                     std::fabs(value(circles, "CurvatureScalingFactor") - suggested) < 1e-9 * suggested,
                 "the suggested scale is " + std::to_string(value(circles, "ScalingFactor")) + ", not " +
                     std::to_string(suggested));
    report.Check(value(circles, "SuggestScale") == 0.0, "the scale request stayed on");
    // The radius comb shows with its own factor, the curvature factor kept.
    report.Check(value(radius, "ScalingFactor") == value(radius, "RadiusScalingFactor") &&
                     std::fabs(value(radius, "CurvatureScalingFactor") - suggested) < 1e-9 * suggested,
                 "the radius comb does not show with its own factor");
}

// firstCount: the combs along iso-curves of constant first parameter (the
// rest run along constant second parameter).
void CombCheckTorus(const CombShot& torus, std::size_t firstCount, const CombModel& model, E2eReport& report)
{
    const ON_Brep* brep = &model.torus;
    report.Check(brep && brep->m_F.Count() == 1, "no torus face");
    if (!brep || brep->m_F.Count() != 1) return;
    ON_NurbsSurface nurbs;
    brep->m_S[brep->m_F[0].m_si]->GetNurbForm(nurbs);
    CombKernelPtr<KrxNurbsDiPar> surface(ONNurbsSurfaceToDiPar(&nurbs));
    report.Check(surface != nullptr, "the torus does not convert");
    if (!surface) return;
    const Handle(Geom_BSplineSurface) twin = OrvaneOcctTwins::SurfaceTwin(*surface);
    // 3 iso-curves per direction.
    const std::size_t combs = firstCount + 3;
    report.Check(torus.seen && torus.pairs.size() == combs,
                 "the torus did not give " + std::to_string(combs) + " combs");
    double worstValue = 0.0, worstDirection = 0.0;
    int teeth = 0;
    double lastMin = 1e300, lastMax = -1e300;
    for (std::size_t k = 0; k < torus.pairs.size(); ++k) {
        const CombPolylinePair& pair = torus.pairs[k];
        const bool constantFirst = k < firstCount;
        for (std::size_t i = 0; i < pair.bases.size() && i < pair.tips.size(); ++i) {
            const ON_3dPoint& p = pair.bases[i];
            GeomAPI_ProjectPointOnSurf projection(gp_Pnt(p.x, p.y, p.z), twin);
            if (projection.NbPoints() == 0) {
                report.Check(false, "a torus tooth's base does not project onto the twin");
                continue;
            }
            double u = 0.0, v = 0.0;
            projection.LowerDistanceParameters(u, v);
            report.Check(projection.LowerDistance() < 1e-6, "a torus tooth's base is off the surface");
            // The torus's normal curvature along the iso-curve (its
            // curvature vector on the unit normal).
            gp_Pnt at;
            gp_Vec du, dv, duu, dvv, duv;
            twin->D2(u, v, at, du, dv, duu, dvv, duv);
            gp_Vec normal = du.Crossed(dv);
            normal.Normalize();
            const gp_Vec& d1 = constantFirst ? dv : du;
            const gp_Vec& d2 = constantFirst ? dvv : duu;
            const double signedKappa = normal.Dot(d2) / d1.SquareMagnitude();
            const double kappa = std::fabs(signedKappa);
            const ON_3dVector tooth = pair.tips[i] - p;
            worstValue = std::max(worstValue, std::fabs(tooth.Length() - kappa));
            // Along the surface normal, away from the centre of curvature.
            const ON_3dVector n(normal.X(), normal.Y(), normal.Z());
            worstDirection = std::max(worstDirection, ON_CrossProduct(tooth, n).Length());
            const double towards = (tooth * n) * signedKappa;
            report.Check(towards < 1e-9 * std::max(1e-300, tooth.Length()) || std::fabs(towards) < 1e-9,
                         "a torus tooth points to the centre of curvature by " + std::to_string(towards));
            if (!constantFirst) {
                lastMin = std::min(lastMin, kappa);
                lastMax = std::max(lastMax, kappa);
            }
            ++teeth;
        }
    }
    report.Check(teeth == static_cast<int>(combs) * 10,
                 "the torus has " + std::to_string(teeth) + " teeth, not " + std::to_string(combs * 10));
    report.Check(worstValue < 1e-6, "a torus tooth differs from the curvature by " + std::to_string(worstValue));
    report.Check(worstDirection < 1e-6, "a torus tooth leaves the normal by " + std::to_string(worstDirection));
    // A flat tooth (the top of the tube) has an infinite radius: "∞".
    const auto radiusOf = [](double kappa) {
        return kappa <= 1e-4 ? std::string("\xE2\x88\x9E") : CombFormat("%7.2f", 1.0 / kappa);
    };
    const std::string expected = CombSquash("Min R: " + radiusOf(lastMax) + " | Max R: " + radiusOf(lastMin));
    report.Check(CombLabels(torus) == expected,
                 "the torus labels read \"" + CombLabels(torus) + "\", not \"" + expected + "\"");
}

// ---- the deviation checks

void CombCheckMesh(const CombShot& shot, const char* name, const CombModel& model, E2eReport& report)
{
    const std::vector<std::array<ON_3dPoint, 3>> triangles = CombTriangles(model.mesh);
    report.Check(!triangles.empty(), "no mesh");
    report.Check(shot.seen && !shot.pairs.empty() && shot.extremes, std::string(name) + ": no deviation graphs");
    if (triangles.empty() || shot.pairs.empty()) return;
    // Each sample of the face is measured to the mesh's closest point (the
    // normal direction is off).
    const ON_3dPoint centre(AnalysisPatchesLayout::kSphereCentre[0], AnalysisPatchesLayout::kSphereCentre[1],
                            AnalysisPatchesLayout::kSphereCentre[2]);
    double largest = -1.0, smallest = 1e300, worstFoot = 0.0, worstTooth = 0.0, worstSphere = 0.0;
    ON_3dPoint largestAt, smallestAt;
    for (const CombPolylinePair& pair : shot.pairs) {
        for (std::size_t i = 0; i < pair.bases.size() && i < pair.tips.size(); ++i) {
            const ON_3dPoint& p = pair.bases[i];
            worstSphere = std::max(worstSphere, std::fabs(p.DistanceTo(centre) - AnalysisPatchesLayout::kSphereRadius));
            const double d = CombMeshDistance(triangles, p);
            worstFoot = std::max(worstFoot, CombMeshDistance(triangles, pair.tips[i]));
            worstTooth = std::max(worstTooth, std::fabs(p.DistanceTo(pair.tips[i]) - d));
            if (d > largest) {
                largest = d;
                largestAt = p;
            }
            if (d < smallest) {
                smallest = d;
                smallestAt = p;
            }
        }
    }
    report.Check(worstSphere < 1e-6, std::string(name) + ": a sample lies off the sphere");
    report.Check(worstFoot < 1e-6, std::string(name) + ": a foot lies " + std::to_string(worstFoot) + " off the mesh");
    report.Check(worstTooth < 1e-6, std::string(name) + ": a tooth differs from the closest distance by " +
                                        std::to_string(worstTooth));
    report.Check(std::fabs(shot.maxValue - largest) < 1e-6 && shot.maxPoint.DistanceTo(largestAt) < 1e-6,
                 std::string(name) + ": the maximum " + std::to_string(shot.maxValue) + " is not the brute force's " +
                     std::to_string(largest));
    // "Min" is the least distance between the patch and the mesh, not the
    // least of the samples: a grid over the patch refined by a compass
    // search, each point's distance to the mesh by brute force.
    const ON_Surface* patch = model.sphere.m_F.Count() > 0 ? model.sphere.m_F[0].SurfaceOf() : nullptr;
    report.Check(patch != nullptr, "no sphere patch");
    if (patch == nullptr) return;
    const ON_Interval du = patch->Domain(0), dv = patch->Domain(1);
    const auto at = [&](double u, double v) {
        return CombMeshDistance(triangles, patch->PointAt(std::clamp(u, du.Min(), du.Max()),
                                                          std::clamp(v, dv.Min(), dv.Max())));
    };
    double least = 1e300, bu = 0.0, bv = 0.0;
    for (int i = 0; i <= 16; ++i) {
        for (int j = 0; j <= 16; ++j) {
            const double u = du.ParameterAt(i / 16.0), v = dv.ParameterAt(j / 16.0);
            const double d = at(u, v);
            if (d < least) least = d, bu = u, bv = v;
        }
    }
    for (double step = du.Length() / 16.0; step > 1e-9 * du.Length(); step *= 0.5) {
        for (bool moved = true; moved;) {
            moved = false;
            for (int k = 0; k < 8; ++k) {
                const double u = bu + step * std::cos(k * 0.7853981633974483) * 1.0;
                const double v = bv + step * std::sin(k * 0.7853981633974483) * dv.Length() / du.Length();
                const double d = at(u, v);
                if (d < least) least = d, bu = std::clamp(u, du.Min(), du.Max()), bv = std::clamp(v, dv.Min(), dv.Max()), moved = true;
            }
        }
    }
    report.Check(shot.minValue <= smallest + 1e-9 && std::fabs(shot.minValue - least) < 1e-5,
                 std::string(name) + ": the minimum " + std::to_string(shot.minValue) +
                     " is not the brute force's least distance " + std::to_string(least));
    report.Check(std::fabs(shot.minPoint.DistanceTo(centre) - AnalysisPatchesLayout::kSphereRadius) < 1e-6,
                 std::string(name) + ": the minimum's point lies off the sphere patch");
    const std::string expected = "Min: " + CombFormat("%6.4f", shot.minValue) + " | Max: " + CombFormat("%6.4f", largest);
    report.Check(CombLabels(shot) == expected,
                 std::string(name) + ": the labels read \"" + CombLabels(shot) + "\", not \"" + expected + "\"");
}

void CombCheckCurves(const CombShot& shot, const CombModel& model, E2eReport& report)
{
    const ON_Brep* ruled = &model.ruled;
    const ON_Brep* sphere = &model.sphere;
    report.Check(ruled && ruled->m_E.Count() > 4 && sphere && sphere->m_E.Count() > 0, "no ruled or sphere edges");
    if (!ruled || ruled->m_E.Count() <= 4 || !sphere || sphere->m_E.Count() == 0) return;
    ON_NurbsCurve a, b;
    ruled->m_E[4].GetNurbForm(a);
    sphere->m_E[0].GetNurbForm(b);
    CombKernelPtr<KrxNurbsMonoForm> first(ONNurbsCurveToMonoForm(&a, false));
    CombKernelPtr<KrxNurbsMonoForm> second(ONNurbsCurveToMonoForm(&b, false));
    report.Check(first && second, "the edges do not convert");
    if (!first || !second) return;
    double t1 = 0.0, t2 = 0.0;
    const double squared = CurveCurveDistance(first.get(), second.get(), t1, t2, false, 0.0, 0, 0.0, 0.0, 0);
    report.Check(squared >= 0.0, "the kernel's two-curve distance found nothing");
    if (squared < 0.0) return;
    const double distance = std::sqrt(squared);
    double closest[3] = {0.0, 0.0, 0.0};
    first->Evaluate(t1, closest);
    const ON_3dPoint at(closest[0], closest[1], closest[2]);
    // OpenCASCADE's extrema of the twins agree.
    GeomAPI_ExtremaCurveCurve extrema(OrvaneOcctTwins::CurveTwin(*first), OrvaneOcctTwins::CurveTwin(*second));
    report.Check(extrema.NbExtrema() > 0 && std::fabs(extrema.LowerDistance() - distance) < 1e-6,
                 "OpenCASCADE's two-curve distance differs from the kernel's " + std::to_string(distance));
    report.Check(shot.seen && shot.extremes && std::fabs(shot.minValue - distance) < 1e-6,
                 "the curves' minimum " + std::to_string(shot.minValue) + " is not the kernel's " +
                     std::to_string(distance));
    report.Check(shot.minPoint.DistanceTo(at) < 1e-6,
                 "the curves' minimum sits " + std::to_string(shot.minPoint.DistanceTo(at)) +
                     " from the true closest point");
    // The true closest point lies between the graph's samples: no sample
    // reaches the minimum.
    double sampled = 1e300;
    for (const CombPolylinePair& pair : shot.pairs) {
        for (std::size_t i = 0; i < pair.bases.size() && i < pair.tips.size(); ++i) {
            sampled = std::min(sampled, pair.bases[i].DistanceTo(pair.tips[i]));
        }
    }
    report.Check(sampled > distance + 1e-6, "the closest point of the curves is one of the samples");
    report.Check(CombLabels(shot) == "Min: " + CombFormat("%6.4f", distance),
                 "the curves' label reads \"" + CombLabels(shot) + "\"");
}

void CombCheckMeeting(const CombShot& shot, E2eReport& report)
{
    const double y0 = AnalysisPatchesLayout::kFacesY0;
    report.Check(shot.seen && shot.extremes && shot.minValue == 0.0, "the meeting edge has no minimum 0");
    report.Check(shot.minPoint.DistanceTo(ON_3dPoint(0.0, y0, 0.0)) < 1e-6,
                 "the meeting edge's minimum is not where it meets the face");
    report.Check(CombLabels(shot) == "Min: 0.0000", "the meeting label reads \"" + CombLabels(shot) + "\"");
}

[[noreturn]] void CombRunChild()
{
    E2eReport report;
    orvane_e2e::E2eToolsPlugIn plugIn;
    CRhinoDoc* doc = orvane_e2e::E2eAnalysesStart(plugIn, report, "orvane-e2e-analyses-comb-");
    if (!doc) orvane_e2e::E2eFinish(report);
    const fs::path work = fs::current_path();
    const CombModel model = CombSnapshot(*doc);
    report.Check(model.complete, "the analysis model misses the torus, the ruled pair, the sphere or the mesh");
    std::map<std::string, CombShot> shots;
    const std::vector<std::string> names(std::begin(kCombShots), std::end(kCombShots));
    orvane_e2e::E2ePlayAnalyses([&](const std::string& item, CRhinoDoc*) {
        const std::string prefix = "screenshot ";
        if (item.rfind(prefix, 0) != 0) return;
        const std::string name = item.substr(prefix.size());
        if (std::find(names.begin(), names.end(), name) == names.end()) return;
        shots[name] = CombRecord();
    });
    for (const std::string& name : names) report.Check(shots[name].seen, "no analysis ran at " + name);
    CombCheckCylinder(shots["curvature-cylinder-rulings"], shots["curvature-cylinder"],
                      shots["curvature-cylinder-radius"], report);
    CombCheckTorus(shots["curvature-torus"], 3, model, report);
    // The first direction switched off while the second was off: the
    // second comes on alone.
    const CombShot& torusV = shots["curvature-torus-v"];
    report.Check(torusV.values.count("DirectionU") && torusV.values.at("DirectionU") == 0.0 &&
                     torusV.values.at("DirectionV") == 1.0,
                 "switching the curvature's U off did not leave V on");
    CombCheckTorus(torusV, 0, model, report);
    CombCheckMesh(shots["deviation-mesh"], "deviation-mesh", model, report);
    // U switched off while V was off: V comes on, the graphs follow.
    const CombShot& onlyV = shots["deviation-mesh-v"];
    report.Check(onlyV.values.count("DirectionU") && onlyV.values.at("DirectionU") == 0.0 &&
                     onlyV.values.at("DirectionV") == 1.0,
                 "switching U off did not leave V on");
    CombCheckMesh(onlyV, "deviation-mesh-v", model, report);
    CombCheckCurves(shots["deviation-curves"], model, report);
    CombCheckMeeting(shots["deviation-meeting"], report);
    orvane_e2e::E2eCheckTextGoldens(names, work / "shots", fs::path(ORVANE_E2E_GOLDEN_DIR),
                                    fs::path(ORVANE_E2E_OUT_DIR) / "analyses-comb", report);
    orvane_e2e::E2eFinish(report);
}

TEST(AnalysesCombRun, CurvatureAndDeviationShowTheirClosedFormsAndIndependentFigures)
{
    EXPECT_EXIT(CombRunChild(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
