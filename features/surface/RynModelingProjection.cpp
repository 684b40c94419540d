// The projection patch over the selected datums and the transfer of its
// deformation onto them.
#include "features/surface/RynModelingCmdOperator.h"

#include "framework/HevKrConfig.h"
#include "framework/HevKrParList.h"
#include "kernel/continuity/KrxMorphing.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/primitives/Krx3DBox.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "kernel/queries/KrxGeometricUtilities.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "kernel/surfaces/KrxNurbsDiParExtrapolate.h"
#include "model/features/HevKrNurbsParameters.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "model/parameters/HevKrParArray.h"
#include "operators/base/HevKrBoundTopFactory.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopVertex.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One value serves both trim tests: RunDatumProjection uses it to decide whether vertices may
// become patch corners, and TransferDeformation uses it to choose between a plain body and a
// copied trimmed face.
constexpr double kProjectionUntrimmedTolerance = 0.001;
// A projection line needs end points farther apart than this; snapped patch
// corners must stay farther apart than this.
constexpr double kProjectionMinimalSpan = 1.0;
constexpr double kProjectionKnotSpacing = 0.001;
// The datums are morphed over the patch extended by this share of its
// ranges at each side.
constexpr double kProjectionExtension = 0.2;

double ProjectionDistance(const Krx3DPoint& a, const Krx3DPoint& b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The first face of a slot body; null for a curve body.
HevKrRefPtr<HevKrTopFace> ProjectionFirstFace(const HevKrRefPtr<HevKrTopObject>& object) {
    auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
    // A null slot also ends up here, because dynamic_cast of a null pointer gives null.
    // TransferDeformation reads the empty result as "no surface datum" and takes its curve path.
    if (body == nullptr) {
        return HevKrRefPtr<HevKrTopFace>();
    }
    std::vector<HevKrRefPtr<HevKrTopFace>> faces;
    body->GetFaces(faces);
    return faces.empty() ? HevKrRefPtr<HevKrTopFace>() : faces.front();
}

// The surface extended by the share of its ranges at all four sides (the
// surface itself when the extension gives nothing). The patch spans the
// datums' box exactly, so datum points lie on all four of its sides; a side
// left unextended puts them at the edge of the foot search, where they
// drift under drags that do not reach them.
HevKrRefPtr<KrxNurbsDiPar> ProjectionExtend(const HevKrRefPtr<KrxNurbsDiPar>& surface) {
    // The extrapolation is handed a local copy because the surface passed in is still needed: it
    // is the fallback result, and TransferDeformation also keeps the edited one as
    // m_previousSurface for the next step.
    KrxNurbsDiPar copy(*surface);
    const double u0 = surface->GetStartU(), u1 = surface->GetEndU();
    const double v0 = surface->GetStartV(), v1 = surface->GetEndV();
    const double ru = u1 - u0, rv = v1 - v0;
    // With a share of 0.2, a range of 2 to 7 has length 5 and is extended to 1 to 8. Source and
    // target are extended by the same rule, so equal ranges before and after an edit stay equal
    // here.
    KrxNurbsDiParExtrapolation extension(&copy, u0 - kProjectionExtension * ru, u1 + kProjectionExtension * ru,
                                         v0 - kProjectionExtension * rv, v1 + kProjectionExtension * rv, true, 1);
    extension.Compute();
    HevKrRefPtr<KrxNurbsDiPar> result;
    extension.GetResult(result);
    return result ? result : surface;
}

// The ribbon that stands for a curve in the morphing: the curve swept by
// -offset to +offset, linear across (three rows of order 3). The ribbon
// runs over the curve's own knots and all its control points, so an edit
// of any span of a multi-span curve is carried over.
HevKrRefPtr<KrxNurbsDiPar> ProjectionRibbon(const KrxNurbsMonoForm& curve, const Krx3DVector& offset) {
    const int n = curve.GetNumberOfControlPoints();
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(9) * n);
    // Three points are written per control point, with the cross direction running fastest. For p
    // = (1, 2, 0) and offset (0, 0, 5) they are (1, 2, -5), (1, 2, 0) and (1, 2, 5). Even spacing
    // keeps the order 3 direction linear, and a curve of 4 control points gives 36 values.
    for (int j = 0; j < n; ++j) {
        Krx3DPoint p;
        curve.GetControlPoint(0, j, p);
        for (int side = -1; side <= 1; ++side) {
            values.insert(values.end(), {p[0] + side * offset[0], p[1] + side * offset[1], p[2] + side * offset[2]});
        }
    }
    return HevKrMakeRef<KrxNurbsDiPar>(values, curve.GetKnotVectorConst(),
                                       KrxKnotVector(3, 0.0, 1.0, kProjectionKnotSpacing), 3, false);
}

}  // namespace

// Builds one datum and hands it to AddCreatedDatum: a patch when the selection has surfaces, a
// line when it has none. Each path also leaves behind what TransferDeformation needs later,
// m_morphingDirection for the patch and m_ribbonOffset for the line. The early returns add no
// datum.
void RynModelingCmdOperator::RunDatumProjection() {
    HevKrParList* list = GetParameterList();
    HevKrRefPtr<HevKrParBase> found;
    if (list != nullptr) {
        list->FindChild(HevKrWString(u"SelectedDatums"), found);
    }
    auto* datums = dynamic_cast<HevKrFeatureInput*>(found.Get());
    if (datums == nullptr || datums->GetBRepAccessCount() == 0) {
        return;
    }
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);
    if (!factory) {
        return;
    }
    HevKrRefPtr<HevKrConfig> config = OperatorConfig();

    // The box of all selected surfaces, and whether all their faces are
    // untrimmed.
    HevKrFeatureInput::TopObjectList objects;
    datums->CollectTopObjects(2, objects, true, false, true, false);
    Krx3DBox box;
    bool untrimmed = true;
    for (const HevKrRefPtr<HevKrTopObject>& object : objects) {
        auto* body = dynamic_cast<HevKrTopBody*>(object.Get());
        if (body == nullptr) {
            continue;
        }
        std::vector<HevKrRefPtr<HevKrTopFace>> faces;
        body->GetFaces(faces);
        for (const HevKrRefPtr<HevKrTopFace>& face : faces) {
            HevKrRefPtr<KrxNurbsDiPar> surface;
            if (!face->GetSurface(surface, true) || !surface) {
                continue;
            }
            box.Union(surface->ComputeBoundingBox());
            // One trimmed face settles the flag for the whole selection, so later faces are no
            // longer asked. Faces without a surface are passed over and influence neither the flag
            // nor the box.
            if (untrimmed) {
                untrimmed = face->IsUntrimmed(true, kProjectionUntrimmedTolerance);
            }
        }
    }

    HevKrRefPtr<HevKrTopObject> built;
    // The box grows only by faces that yield a surface, so a selection without any is handled
    // here, from m_curves instead of the collected objects.
    if (box.IsEmpty()) {
        // Curves only: a cubic line between the two end points farthest
        // apart.
        std::vector<Krx3DPoint> ends, middles;
        for (const HevKrRefPtr<KrxCurve>& curve : m_curves) {
            if (!curve) {
                continue;
            }
            Krx3DPoint start, end, middle;
            curve->GetEndPointsAndTangents(start, end, nullptr, nullptr);
            curve->GetMidPoint(middle);
            ends.push_back(start);
            ends.push_back(end);
            middles.push_back(middle);
        }
        // All pairs of ends are compared, including the two ends of the same curve; two curves
        // give four ends and six pairs. Of equally distant pairs the first one found wins, because
        // the test is strict.
        int first = -1, second = -1;
        double farthest = -1.0;
        for (std::size_t i = 0; i < ends.size(); ++i) {
            for (std::size_t j = i + 1; j < ends.size(); ++j) {
                const double d = ProjectionDistance(ends[i], ends[j]);
                if (d > farthest) {
                    farthest = d;
                    first = static_cast<int>(i);
                    second = static_cast<int>(j);
                }
            }
        }
        // Without any curve, first is still -1. A single closed curve has coinciding ends, so its
        // distance of 0 is refused as well, and so is a distance of exactly 1.0.
        if (first < 0 || !(farthest > kProjectionMinimalSpan)) {
            return;
        }
        const Krx3DPoint& a = ends[first];
        const Krx3DPoint& b = ends[second];
        auto line = HevKrMakeRef<KrxNurbsMonoForm>(std::vector<double>{a[0], a[1], a[2], b[0], b[1], b[2]},
                                                   KrxKnotVector(2, 0.0, 1.0, kProjectionKnotSpacing), 3, 1, false);
        // Raising order 2 by 2 gives order 4 and leaves the line straight. A line from x = 0 to x
        // = 9 then has control points at 0, 3, 6 and 9, so it can be bent between its ends.
        if (!line->ElevateOrder(2)) {
            return;
        }
        built = HevKrRefPtr<HevKrTopObject>(
            factory->CreateBodyFromCurve(config.Get(), HevKrRefPtr<KrxCurve>(line), true));
        // The curve middles are what determines the plane here, since the two line ends alone
        // leave it free to turn about the line. If no plane is found, m_ribbonOffset is not
        // touched.
        std::vector<Krx3DPoint> fitted;
        fitted.push_back(a);
        fitted.insert(fitted.end(), middles.begin(), middles.end());
        fitted.push_back(b);
        KrxMatPlane plane;
        if (PlaneFromPointList(fitted, plane)) {
            Krx3DVector normal;
            plane.GetNormal(normal);
            const double length = normal.Length();
            Krx3DBox extent;
            datums->GetBoundingBoxOfKind(-1, extent, false, false);
            Krx3DPoint low, high;
            extent.GetMin(low);
            extent.GetMax(high);
            // The diagonal of the datums' box sets the reach of the ribbon on either side of the
            // curve. A normal of (0, 0, 2) and a diagonal of 50 give the offset (0, 0, 50). An
            // empty extent gives a zero offset, and TransferDeformation then leaves the other
            // curves as they are.
            const double diagonal = extent.IsEmpty() ? 0.0 : ProjectionDistance(low, high);
            if (length > 0.0) {
                m_ribbonOffset = Krx3DVector(normal[0] * diagonal / length, normal[1] * diagonal / length,
                                             normal[2] * diagonal / length);
            }
        }
    } else {
        double lo[3], hi[3];
        box.GetCorners(lo, hi);
        int axis = list->GetInt(HevKrWString(u"ProjectionType"));
        // Values 1, 2 and 3 select x, y and z directly; any other value leaves the choice to the
        // face normals.
        if (axis < 1 || axis > 3) {
            // The axis the selected faces' normals stay closest to.
            double largest[3] = {0.0, 0.0, 0.0};
            bool any = false;
            const Krx3DVector axes[3] = {Krx3DVector(1.0, 0.0, 0.0), Krx3DVector(0.0, 1.0, 0.0),
                                         Krx3DVector(0.0, 0.0, 1.0)};
            for (const HevKrRefPtr<HevKrTopObject>& object : objects) {
                // A body is judged by its first face alone, although all its faces with a surface
                // went into the box.
                HevKrRefPtr<HevKrTopFace> face = ProjectionFirstFace(object);
                if (!face) {
                    continue;
                }
                Krx3DPoint middle;
                Krx3DVector normal;
                face->GetMidPoint(middle, true, &normal);
                any = true;
                for (int a = 0; a < 3; ++a) {
                    // Keeps the worst angle per axis, and the axis with the smallest worst angle
                    // is chosen below. For one normal along z and one tilted 30 degrees from z
                    // towards x, the worst angles are 90 for x, 90 for y and 30 for z, so z wins.
                    largest[a] = std::max(largest[a], normal.LineAngleTo(axes[a]));
                }
            }
            // Without a face to judge by, z is taken. Ties go to the later axis: worst angles of
            // 40, 40 and 70 give y, and three equal ones give z.
            if (!any) {
                axis = 3;
            } else if (largest[0] < largest[1] && largest[0] < largest[2]) {
                axis = 1;
            } else if (largest[1] < largest[2]) {
                axis = 2;
            } else {
                axis = 3;
            }
        }
        // The patch plane lies beyond the box along the axis by half the
        // box's extent there; its corners span the box in the other two.
        Krx3DPoint corners[4];
        if (axis == 1) {
            // For a box from 2 to 6 in x, the plane lies at 6 + 0.5 * 4 = 8. A box that is flat in
            // this direction has its patch plane in the box itself. In all three cases the corners
            // go round the rectangle, so corners 0 and 2 are opposite; the net built below relies
            // on that.
            const double c = hi[0] + 0.5 * (hi[0] - lo[0]);
            corners[0] = Krx3DPoint(c, lo[1], lo[2]);
            corners[1] = Krx3DPoint(c, lo[1], hi[2]);
            corners[2] = Krx3DPoint(c, hi[1], hi[2]);
            corners[3] = Krx3DPoint(c, hi[1], lo[2]);
        } else if (axis == 2) {
            const double c = hi[1] + 0.5 * (hi[1] - lo[1]);
            corners[0] = Krx3DPoint(lo[0], c, lo[2]);
            corners[1] = Krx3DPoint(lo[0], c, hi[2]);
            corners[2] = Krx3DPoint(hi[0], c, hi[2]);
            corners[3] = Krx3DPoint(hi[0], c, lo[2]);
        } else {
            const double c = hi[2] + 0.5 * (hi[2] - lo[2]);
            corners[0] = Krx3DPoint(lo[0], lo[1], c);
            corners[1] = Krx3DPoint(lo[0], hi[1], c);
            corners[2] = Krx3DPoint(hi[0], hi[1], c);
            corners[3] = Krx3DPoint(hi[0], lo[1], c);
        }
        // A selection that is one untrimmed body lends the patch its
        // vertices as corners.
        const HevKrFeatureInput::TopObjectList& bodies = objects;
        if (!bodies.empty() && untrimmed) {
            HevKrRefPtr<HevKrTopObject> single = bodies.front();
            // A lone body counts as one piece without being assembled. Several bodies must first
            // join into exactly one; if the assembly fails, single is null and pieces is 0, and
            // the corners stay on the box.
            int pieces = 1;
            if (bodies.size() >= 2) {
                auto assembler = HevKrMakeRef<HevKrTopAssembleOperator>(bodies, GetJournal().Get());
                assembler->SetTolerances(1.0, 1.0);
                single.Reset();
                pieces = 0;
                if (assembler->Execute()) {
                    assembler->GetResultInfo(single, pieces);
                }
            }
            auto* body = dynamic_cast<HevKrTopBody*>(single.Get());
            if (body != nullptr && pieces == 1) {
                Krx3DPoint snapped[4];
                // Snapping is all or nothing. The first corner without a vertex ends both loops
                // and leaves the box corners in place, so box corners and vertices are not mixed
                // in one patch.
                bool all = true;
                for (int k = 0; k < 4 && all; ++k) {
                    HevKrRefPtr<HevKrTopVertex> vertex;
                    all = body->ClosestVertex(corners[k], vertex) >= 0.0 && vertex;
                    if (all) vertex->GetPoint(snapped[k]);
                }
                // Two box corners can find the same vertex, for example on a body with three
                // vertices. Their distance is then 0, and the patch would collapse along a side,
                // so all six pairs are checked before the corners are replaced.
                for (int i = 0; i < 4 && all; ++i) {
                    for (int j = i + 1; j < 4 && all; ++j) {
                        all = ProjectionDistance(snapped[i], snapped[j]) > kProjectionMinimalSpan;
                    }
                }
                if (all) {
                    // From here on the corners are points of the selected body itself, so the
                    // patch need not be flat or lie beyond the box.
                    std::copy(snapped, snapped + 4, corners);
                }
            }
        }
        // The 2 x 2 net (0, 0) first, (0, 1) fourth, (1, 0) second, (1, 1)
        // third corner, raised to a bicubic Bezier patch.
        const Krx3DPoint* net[4] = {&corners[0], &corners[3], &corners[1], &corners[2]};
        std::vector<double> values;
        for (const Krx3DPoint* p : net) {
            values.insert(values.end(), {(*p)[0], (*p)[1], (*p)[2]});
        }
        const KrxKnotVector linear(2, 0.0, 1.0, kProjectionKnotSpacing);
        KrxNurbsDiPar patch(values, linear, linear, 3, false);
        // Order 2 becomes 4 in both directions, so the 2 x 2 net grows to 4 x 4 control points
        // without changing the shape.
        if (!patch.ElevateOrderU(2) || !patch.ElevateOrderV(2)) {
            return;
        }
        built = HevKrRefPtr<HevKrTopObject>(factory->CreateBodyFromSurfacePtr(config.Get(), &patch, 1));
        // Stored for TransferDeformation, which passes it to the morphing of surfaces. A patch
        // that could not be elevated has already returned, leaving the former direction in place.
        m_morphingDirection = axis;
    }
    AddCreatedDatum(built);
}

// Chooses the shape the edit is measured from and leaves the rest to TransferDeformation. An
// incremental call starts from the shape stored by the previous transfer, so a drag is carried
// over in small steps; a full call starts from the geometry held in the slot.
void RynModelingCmdOperator::PropagateDeformation(bool incremental) {
    const int d = m_editedSlot;
    if (d < 0 || d >= GetFaceSlotCount()) {
        return;
    }
    HevKrRefPtr<KrxNurbsDiPar> beforeSurface;
    HevKrRefPtr<KrxNurbsMonoForm> beforeCurve;
    // The stored shape belongs to m_previousSlot. When another slot is being edited it would be
    // the wrong start, so an incremental call then also reads the slot.
    if (incremental && m_previousSlot == d) {
        beforeSurface = m_previousSurface;
        beforeCurve = m_previousCurve;
    } else {
        if (HevKrRefPtr<HevKrTopFace> face = ProjectionFirstFace(m_faces[d])) {
            face->GetSurface(beforeSurface, true);
        }
        beforeCurve = HevKrRefPtr<KrxNurbsMonoForm>(dynamic_cast<KrxNurbsMonoForm*>(m_curves[d].Get()));
    }
    // Only full calls ask for the comparison of orders; incremental ones pass false.
    TransferDeformation(beforeSurface, beforeCurve, !incremental);
}

// Reads the edited shape from the parameter arrays, compares it with the given earlier shape and
// morphs the other active slots by the difference. A surface edit moves surface slots and a curve
// edit moves curve slots. The edited slot itself is not written here.
void RynModelingCmdOperator::TransferDeformation(const HevKrRefPtr<KrxNurbsDiPar>& beforeSurface,
                                                 const HevKrRefPtr<KrxNurbsMonoForm>& beforeCurve, bool noteOrders) {
    HevKrParList* list = GetParameterList();
    HevKrParArray* surfaces = FindArray(u"ControlPtNurbsSurfaces");
    HevKrParArray* curves = FindArray(u"ControlPtNurbsCurves");
    const int d = m_editedSlot;
    if (list == nullptr || surfaces == nullptr || curves == nullptr || d < 0 || d >= GetFaceSlotCount()) {
        return;
    }
    HevKrRefPtr<HevKrConfig> config = OperatorConfig();
    HevKrRefPtr<HevKrTopFactory> factory = GetBoundTopFactory(nullptr);

    if (ProjectionFirstFace(m_faces[d])) {
        HevKrRefPtr<KrxNurbsDiPar> after;
        HevKrRefPtr<HevKrParList> element;
        // Surfaces and curves have separate arrays, so a slot number is not an element index. If
        // the surface elements belong to slots 0, 2 and 5, slot 2 is found at element 1.
        const int e = FindIndexOf(m_surfaceElementSlots, d);
        if (e >= 0 && surfaces->GetElement(e, element) && element) {
            HevKrParNurbsDiParAccess(element).GetSurface(after);
        }
        // A net rebuilt with other orders is no deformation of the old one.
        const bool skip = noteOrders && beforeSurface && after && beforeSurface->GetOrderU() > 0 &&
                          beforeSurface->GetOrderV() > 0 &&
                          (after->GetOrderU() != beforeSurface->GetOrderU() ||
                           after->GetOrderV() != beforeSurface->GetOrderV());
        // The state is stored before the return below, so that even a skipped transfer moves the
        // starting point for the next incremental call. Stored later, the next step would carry
        // over a change that was meant to be skipped.
        m_previousSurface = after;
        m_previousCurve.Reset();
        m_previousSlot = d;
        if (!beforeSurface || !after || skip) {
            return;
        }
        HevKrRefPtr<KrxNurbsDiPar> source = ProjectionExtend(beforeSurface);
        HevKrRefPtr<KrxNurbsDiPar> target = ProjectionExtend(after);

        // Without projection the datums are held on the support surfaces.
        std::vector<HevKrRefPtr<KrxNurbsDiPar>> supports;
        for (int i = 0; i < list->GetChildCount(); ++i) {
            auto* input = dynamic_cast<HevKrFeatureInput*>(list->GetChildAt(i));
            if (input == nullptr || input->GetName() != HevKrWString(u"SupportSurface")) {
                continue;
            }
            // Supports are used only while RunProjection is off. The loop ends at the first input
            // named SupportSurface, whether or not it provides any.
            if (!list->GetBool(HevKrWString(u"RunProjection")) && input->GetBRepAccessCount() > 0) {
                if (auto* support = dynamic_cast<HevKrTopBody*>(input->GetTopObject(0).Get())) {
                    support->GetSurfaces(supports);
                }
            }
            break;
        }
        // These are bare pointers; the references in supports keep the surfaces alive and must
        // outlast the loop over the slots.
        std::vector<KrxNurbsDiPar*> guides;
        for (const auto& s : supports) {
            if (s) guides.push_back(s.Get());
        }

        // Slots are handled independently: when a step fails for one, it keeps its old shape and
        // the loop goes on with the next.
        for (int k = 0; k < GetFaceSlotCount(); ++k) {
            if (k == d || !IsSlotActive(k)) {
                continue;
            }
            HevKrRefPtr<HevKrTopFace> face = ProjectionFirstFace(m_faces[k]);
            HevKrRefPtr<KrxNurbsDiPar> surface;
            if (!face || !face->GetSurface(surface, true) || !surface) {
                continue;
            }
            HevKrRefPtr<KrxMorphing> morphing;
            CreateMorphing(morphing, config);
            if (!morphing) {
                continue;
            }
            morphing->SetDirection(m_morphingDirection);
            morphing->SetSurfaces(source.Get(), 1, target.Get(), 1);
            morphing->SetReferenceSurface(surface.Get());
            if (!guides.empty()) {
                // The same surfaces are given as guides before and after, which says that the
                // guides do not move while the datums deform.
                morphing->SetGuides(guides, guides);
            }
            morphing->MorphSurface(surface.Get(), false);
            HevKrRefPtr<KrxNurbsDiPar> morphed = morphing->GetResultSurface();
            if (!morphed) {
                continue;
            }
            HevKrRefPtr<HevKrTopBody> body;
            if (face->IsUntrimmed(true, kProjectionUntrimmedTolerance)) {
                body = factory->CreateBodyFromSurface(config.Get(), morphed, 1);
            } else {
                // The trimmed face keeps its trims in parameter space on the
                // morphed surface.
                auto journal = HevKrMakeRef<HevKrJournal>();
                // The surface is replaced on a copy, so the slot's own face stays intact if the
                // replacement fails. In that case body remains null and the slot is skipped.
                HevKrRefPtr<HevKrTopFace> copy = factory->CopyFace(config.Get(), journal.Get(), face, false);
                if (copy && copy->ReplaceSurface(morphed.Get())) {
                    body = factory->CreateBodyFromFace(HevKrRefPtr<HevKrTopCell>(copy), 1);
                }
            }
            if (!body) {
                continue;
            }
            // Face and surface are replaced together, and only once the new body exists.
            // UpdateControlNet is given just the slot number, so the new geometry must be in place
            // before the call.
            m_faces[k] = HevKrRefPtr<HevKrTopObject>(body);
            m_surfaces[k] = morphed;
            UpdateControlNet(k);
        }
        return;
    }

    auto* slotCurve = dynamic_cast<KrxNurbsMonoForm*>(m_curves[d].Get());
    if (slotCurve == nullptr) {
        return;
    }
    HevKrRefPtr<KrxNurbsMonoForm> after;
    HevKrRefPtr<HevKrParList> element;
    const int e = FindIndexOf(m_curveElementSlots, d);
    if (e >= 0 && curves->GetElement(e, element) && element) {
        HevKrRefPtr<KrxCurve> read;
        if (HevKrParCurveAccess(element).GetNurbsCurve(read)) {
            after = HevKrRefPtr<KrxNurbsMonoForm>(dynamic_cast<KrxNurbsMonoForm*>(read.Get()));
        }
    }
    const bool skip = noteOrders && beforeCurve && after && after->GetOrder() != beforeCurve->GetOrder();
    // As in the surface path, the state is stored ahead of the checks. Resetting the surface keeps
    // a stale one from being paired with this slot.
    m_previousCurve = after;
    m_previousSurface.Reset();
    m_previousSlot = d;
    // Ribbons of no width stand for nothing.
    if (!beforeCurve || !after || skip || !(m_ribbonOffset.Length() > 0.0) ||
        beforeCurve->GetNumberOfControlPoints() != after->GetNumberOfControlPoints()) {
        return;
    }
    // Both curves have the same number of control points here, so the ribbons correspond row by
    // row. With the same offset on both, source and target differ only by the edit of the curve.
    HevKrRefPtr<KrxNurbsDiPar> source = ProjectionRibbon(*beforeCurve, m_ribbonOffset);
    HevKrRefPtr<KrxNurbsDiPar> target = ProjectionRibbon(*after, m_ribbonOffset);
    for (int k = 0; k < GetFaceSlotCount(); ++k) {
        if (k == d || !IsSlotActive(k)) {
            continue;
        }
        auto* curve = dynamic_cast<KrxNurbsMonoForm*>(m_curves[k].Get());
        if (curve == nullptr) {
            continue;
        }
        HevKrRefPtr<KrxMorphing> morphing;
        CreateMorphing(morphing, config);
        if (!morphing) {
            continue;
        }
        // Neither a direction nor guides are set for curves; the pair of ribbons alone describes
        // the deformation.
        morphing->SetSurfaces(source.Get(), 1, target.Get(), 1);
        morphing->SetReferenceCurve(curve);
        morphing->MorphCurve(curve, false);
        HevKrRefPtr<KrxNurbsMonoForm> morphed = morphing->GetResultCurve();
        if (!morphed) {
            continue;
        }
        HevKrRefPtr<HevKrTopBody> body =
            factory->CreateBodyFromCurve(config.Get(), HevKrRefPtr<KrxCurve>(morphed), true);
        if (!body) {
            continue;
        }
        // The slot body is now one made from a curve, so ProjectionFirstFace still finds no face
        // and the slot continues to count as a curve.
        m_faces[k] = HevKrRefPtr<HevKrTopObject>(body);
        m_curves[k] = HevKrRefPtr<KrxCurve>(morphed);
        UpdateControlNet(k);
    }
}
