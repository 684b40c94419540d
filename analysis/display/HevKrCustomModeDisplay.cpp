// The object display of the two custom display modes: the feature display
// conduit restyles each curve and B-rep object while the host draws it and
// draws the construction of the objects in focus.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/computations/Curvature_Comb.h"
#include "analysis/display/HevKrConnectionLabels.h"
#include "analysis/display/HevKrDisplayRHNImpl.h"
#include "model/document/HevKrDirectionLabelCache.h"
#include "model/document/HevKrDisplayManagerAttributes.h"
#include "model/document/HevKrDisplayServices.h"
#include "model/document/HevKrObjectStatus.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "platform/host/display/rhinoSdkDisplayAttributes.h"
#include "platform/host/display/rhinoSdkDisplayPipeline.h"
#include "platform/host/document/rhinoSdk.h"
#include "platform/host/document/rhinoSdkMaterial.h"
#include "platform/host/geometry/opennurbs_nurbscurve.h"
#include "platform/host/geometry/opennurbs_nurbssurface.h"
#include "platform/host/geometry/opennurbs_polycurve.h"
#include "topology/HevKrHostGeometry.h"
#include "topology/HevKrONObjectHolder.h"

namespace {

// The palette slots as used below: 0 curves, 1 Bezier surfaces, 2 shading, 3 trimmed faces, 4
// edges of objects with several faces, 5 NURBS that are not plain Bezier, 6 control nets and
// polygons.
ON_Color GlobalColor(int index) { return HevKrDisplayManagerAttributes::GetInstance().GetColor(index); }

// C is binary 1100, so the pattern repeats two set bits and two clear ones.
constexpr unsigned int kDotted = 0xCCCCCCCCu;

// One polyline, first dotted through the scene when asked.
void DrawNetLine(CRhinoDisplayPipeline& pipeline, const ON_Polyline& line, const ON_Color& color, bool dotted) {
    // The dotted pass ignores depth and therefore shows through the model. The solid pass comes
    // second, with the caller's depth testing back in place, and covers the dots where the line is
    // visible. Restoring the state later would make the hidden parts solid too.
    if (dotted) {
        const bool depth = pipeline.DepthTestingEnabled();
        pipeline.EnableDepthTesting(false);
        pipeline.DrawPolyline(line, color, 1, kDotted);
        pipeline.EnableDepthTesting(depth);
    }
    pipeline.DrawPolyline(line, color, 1);
}

// True for a non-rational NURBS surface with a single span and as many control points as its order
// in both directions. Order 4 with 4 points passes, order 4 with 5 points does not. Surfaces of
// another class fail the cast and count as not Bezier.
bool IsBezierSurface(const ON_Surface* surface) {
    const ON_NurbsSurface* nurbs = ON_NurbsSurface::Cast(surface);
    if (nurbs == nullptr) {
        return false;
    }
    for (int dir = 0; dir < 2; ++dir) {
        if (nurbs->SpanCount(dir) != 1 || nurbs->CVCount(dir) != nurbs->Order(dir)) {
            return false;
        }
    }
    return !nurbs->IsRational();
}

bool IsBezierCurve(const ON_NurbsCurve& curve) {
    return !curve.IsRational() && curve.SpanCount() == 1 && curve.CVCount() == curve.Order();
}

// A face is trimmed when it has inner loops or its outer loop leaves the
// border of its surface's domain.
bool IsTrimmedFace(const ON_BrepFace& face) {
    if (face.LoopCount() > 1) {
        return true;
    }
    const ON_BrepLoop* loop = face.OuterLoop();
    const ON_Surface* surface = face.SurfaceOf();
    const ON_Brep* brep = face.Brep();
    // Without an outer loop, surface or B-rep there is nothing to test, and the face counts as
    // untrimmed.
    if (loop == nullptr || surface == nullptr || brep == nullptr) {
        return false;
    }
    const ON_Interval u = surface->Domain(0);
    const ON_Interval v = surface->Domain(1);
    // The tolerance grows with the domain but never falls below 1e-9: a domain of length 10 gives
    // 1.1e-8.
    const double tu = 1e-9 * (1.0 + u.Length());
    const double tv = 1e-9 * (1.0 + v.Length());
    for (int i = 0; i < loop->m_ti.Count(); ++i) {
        const ON_BrepTrim* trim = brep->Trim(loop->m_ti[i]);
        if (trim == nullptr) {
            continue;
        }
        const ON_Interval d = trim->Domain();
        // Nine points per trim, both ends included. The ends alone would not do: a diagonal from
        // (0, 0) to (1, 1) on a unit domain has both ends on the border, but its second sample
        // (0.125, 0.125) lies inside and proves the trim.
        for (int k = 0; k <= 8; ++k) {
            const ON_3dPoint p = trim->PointAt(d.ParameterAt(k / 8.0));
            const bool onU = std::fabs(p.x - u[0]) <= tu || std::fabs(p.x - u[1]) <= tu;
            const bool onV = std::fabs(p.y - v[0]) <= tv || std::fabs(p.y - v[1]) <= tv;
            // A point is on the border when it lies on a side of either direction; only a point
            // that is off both pairs of sides makes the face trimmed.
            if (!onU && !onV) {
                return true;
            }
        }
    }
    return false;
}

void DrawControlNet(CRhinoDisplayPipeline& pipeline, const ON_Surface* surface, bool dotted) {
    const ON_NurbsSurface* nurbs = ON_NurbsSurface::Cast(surface);
    if (nurbs == nullptr) {
        return;
    }
    const ON_Color color = GlobalColor(6);
    const int nu = nurbs->CVCount(0);
    const int nv = nurbs->CVCount(1);
    // Filled row by row with j running fastest, so control point (i, j) is at i * nv + j; with nv
    // = 4, point (2, 1) is at 9. Both loops that draw lines below rely on this order.
    std::vector<ON_3dPoint> points;
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            ON_3dPoint p;
            nurbs->GetCV(i, j, p);
            points.push_back(p);
        }
    }
    if (points.empty()) {
        return;
    }
    pipeline.DrawPoints(static_cast<int>(points.size()), points.data(), 3, 102, color);
    for (int i = 0; i < nu; ++i) {
        ON_Polyline row;
        for (int j = 0; j < nv; ++j) {
            row.Append(points[static_cast<size_t>(i * nv + j)]);
        }
        DrawNetLine(pipeline, row, color, dotted);
    }
    for (int j = 0; j < nv; ++j) {
        ON_Polyline column;
        for (int i = 0; i < nu; ++i) {
            column.Append(points[static_cast<size_t>(i * nv + j)]);
        }
        DrawNetLine(pipeline, column, color, dotted);
    }
}

// Draws the curve's control points in order, joined by one open polyline. For a polycurve the
// caller passes each NURBS segment by itself, so no line joins one segment's polygon to the next.
void DrawControlPolygon(CRhinoDisplayPipeline& pipeline, const ON_NurbsCurve& curve, bool dotted) {
    const ON_Color color = GlobalColor(6);
    ON_Polyline polygon;
    for (int i = 0; i < curve.CVCount(); ++i) {
        ON_3dPoint p;
        curve.GetCV(i, p);
        polygon.Append(p);
    }
    if (polygon.Count() == 0) {
        return;
    }
    DrawNetLine(pipeline, polygon, color, dotted);
    pipeline.DrawPoints(polygon.Count(), polygon.Array(), 3, 102, color);
}

// The iso-curves at the interior knots of each direction with more than one
// span, cut to the face.
void DrawSpanLines(CRhinoDisplayPipeline& pipeline, const ON_BrepFace& face, bool trimmed, const ON_Color& color) {
    // Uses the surface under the face, whose iso-curves span the full domain; the cutting to the
    // face is done per curve below.
    const ON_Surface* surface = face.SurfaceOf();
    if (surface == nullptr) {
        return;
    }
    for (int dir = 0; dir < 2; ++dir) {
        const int spans = surface->SpanCount(dir);
        if (spans <= 1) {
            continue;
        }
        // GetSpanVector writes one value more than there are spans, so the buffer has to be that
        // long before the call.
        std::vector<double> knots(static_cast<size_t>(spans + 1));
        if (!surface->GetSpanVector(dir, knots.data())) {
            continue;
        }
        // The first and last values are the borders of the domain and are left out: 3 spans have 4
        // values and give lines at k = 1 and 2.
        for (int k = 1; k < spans; ++k) {
            // A knot of u gives the curve along v at that u.
            std::unique_ptr<ON_Curve> iso(surface->IsoCurve(dir == 0 ? 1 : 0, knots[static_cast<size_t>(k)]));
            if (!iso) {
                continue;
            }
            // A trimmed face is passed itself, so that its loops cut the curve; otherwise the
            // surface is enough.
            const ON_Object* on = trimmed ? static_cast<const ON_Object*>(&face) : surface;
            const ON_SimpleArray<ON_Interval> parts = CurveIntervalsOnFace(iso.get(), on, 0.01);
            const int c = parts.Count();
            if (c == 0) {
                continue;
            }
            // About 20 points are shared among the parts: one part gets 20, three parts get 20 / 3
            // + 1 = 7 each. Beyond 20 parts the division gives 0 and m is 1, which is why the
            // parameter below guards against dividing by m - 1 = 0.
            const int m = c == 1 ? 20 : 20 / c + 1;
            for (int p = 0; p < c; ++p) {
                ON_Polyline line;
                for (int i = 0; i < m; ++i) {
                    line.Append(iso->PointAt(parts[p].ParameterAt(m > 1 ? static_cast<double>(i) / (m - 1) : 0.0)));
                }
                pipeline.DrawPolyline(line, color, 1);
            }
        }
    }
}

// Draws the arrows at the middle of the surface's domain, even when that point lies outside the
// trimmed face. A uvTypes of 1 shows the u and v arrows, 0 the normal, 2 all of them.
void DrawUVArrows(CRhinoDisplayPipeline& pipeline, const ON_Surface* surface, bool trimmed, int uvTypes) {
    if (surface == nullptr) {
        return;
    }
    const double u = surface->Domain(0).Mid();
    const double v = surface->Domain(1).Mid();
    ON_3dPoint p;
    ON_3dVector du, dv;
    // Where a derivative vanishes there is no direction to show, and the surface gets no arrows at
    // all.
    if (!surface->Ev1Der(u, v, p, du, dv) || !du.Unitize() || !dv.Unitize()) {
        return;
    }
    // The length comes from the pipeline and not from the surface, so small and large surfaces get
    // the same arrow at the same view scale.
    const double d = 15.0 * TwoPixelLength(pipeline);
    const bool bezier = IsBezierSurface(surface);
    const ON_Color label = trimmed ? GlobalColor(3) : GlobalColor(bezier ? 1 : 5);
    const bool depth = pipeline.DepthTestingEnabled();
    pipeline.EnableDepthTesting(false);
    if (uvTypes == 1 || uvTypes == 2) {
        for (int dir = 0; dir < 2; ++dir) {
            const ON_3dVector& axis = dir == 0 ? du : dv;
            const ON_Color color = dir == 0 ? ON_Color(250, 250, 250) : ON_Color(150, 150, 150);
            ON_Polyline arrow;
            arrow.Append(p);
            arrow.Append(p + axis * d);
            pipeline.DrawPolyline(arrow, color, 2);
            DrawArrowHead(pipeline, p + axis * d, axis, 9.0, color);
            // The arrow ends at d; placing the label at 2.1 d keeps it clear of the head.
            const ON_3dPoint anchor = p + axis * (2.1 * d);
            // The label shows the order, one more than the degree: a cubic direction reads 4. The
            // width returned by that label is passed on to DrawLabelSlash, which adds the span
            // count when there are several spans.
            const int order = surface->Degree(dir) + 1;
            const double width = dir == 0 ? DrawLabelU(pipeline, order, anchor, label, 0.0)
                                          : DrawLabelV(pipeline, order, anchor, label, 0.0);
            const int spans = surface->SpanCount(dir);
            if (!bezier && spans > 1) {
                DrawLabelSlash(pipeline, spans, anchor, label, width);
            }
        }
    }
    if (uvTypes == 0 || uvTypes == 2) {
        // Built from the surface's own u and v directions; the orientation of the face is not
        // consulted.
        const ON_3dVector n = ON_CrossProduct(du, dv);
        const ON_Color color(25, 25, 150);
        ON_Polyline arrow;
        arrow.Append(p);
        arrow.Append(p + n * d);
        pipeline.DrawPolyline(arrow, color, 2);
        DrawArrowHead(pipeline, p + n * d, n, 9.0, color);
    }
    pipeline.EnableDepthTesting(depth);
}

void DrawDirectionArrow(CRhinoDisplayPipeline& pipeline, const ON_NurbsCurve& curve) {
    const double t = curve.Domain().Mid();
    ON_3dPoint p;
    ON_3dVector tangent;
    if (!curve.Ev1Der(t, p, tangent) || !tangent.Unitize()) {
        return;
    }
    // The unit comes from the view, as for the surface arrows: the shaft is 3 u, or 15 times
    // TwoPixelLength.
    const double u = 5.0 * TwoPixelLength(pipeline);
    const double length = 3.0 * u;
    ON_3dPoint location;
    ON_3dVector cx, cy, cz;
    // Moves the arrow one unit right and one unit down on screen, beside the curve instead of on
    // top of it. Without a camera frame it stays centred on the curve.
    if (pipeline.GetCameraFrame(location, cx, cy, cz)) {
        p = p + cx * u - cy * u;
    }
    const ON_3dPoint s = p - tangent * (length / 2.0);
    const ON_3dPoint e = s + tangent * length;
    const bool bezier = IsBezierCurve(curve);
    const ON_Color color = GlobalColor(bezier ? 0 : 5);
    const bool depth = pipeline.DepthTestingEnabled();
    pipeline.EnableDepthTesting(false);
    ON_Polyline arrow;
    arrow.Append(s);
    arrow.Append(e);
    pipeline.DrawPolyline(arrow, color, 2);
    DrawArrowHead(pipeline, e, tangent, 9.0, color);
    const int order = curve.Order();
    // The text is the order alone for a single span and order/spans otherwise: a cubic with three
    // spans reads 4/3. A rational curve of one span also shows only its order, but in the colour
    // of slot 5.
    const int spans = curve.SpanCount();
    const std::string text =
        bezier || spans == 1 ? std::to_string(order) : std::to_string(order) + "/" + std::to_string(spans);
    zh::Draw2dTextOnBacking(pipeline, ON_wString(text.c_str()), color, zh::LegibleBacking(color),
                            ScreenPosition(pipeline.VP(), s + tangent * (2.1 * length)), true, 16, u"Arial");
    pipeline.EnableDepthTesting(depth);
}

void DrawCurvatureComb(CRhinoDisplayPipeline& pipeline, const ON_Curve& curve) {
    Curvature_Comb comb;
    // The comb owns a duplicate, so its work and its destruction leave the object's curve alone.
    comb.SetCurve(GeometryRef<ON_Curve>::Owning(curve.DuplicateCurve()));
    comb.SetIsoCount(1);
    comb.SetSamples(40);
    comb.SetRadiusMode(false);
    comb.SetScale(200000.0);
    if (!comb.Compute()) {
        return;
    }
    // The arrays hold bare pointers and do not delete what they point to. The loops at the end
    // free each polyline, so a return added between GetPolylines and those loops would leak them.
    ON_SimpleArray<ON_Polyline*> bases;
    ON_SimpleArray<ON_Polyline*> tips;
    comb.GetPolylines(bases, tips);
    for (int i = 0; i < tips.Count(); ++i) {
        if (tips[i] != nullptr) {
            pipeline.DrawPolyline(*tips[i], ON_Color(0, 255, 0), 1);
        }
    }
    // The teeth join the first base to the first tip line, point by point; the smaller count
    // limits the loop when the two differ in length.
    if (bases.Count() > 0 && tips.Count() > 0 && bases[0] != nullptr && tips[0] != nullptr) {
        const int n = std::min(bases[0]->Count(), tips[0]->Count());
        for (int i = 0; i < n; ++i) {
            pipeline.DrawLine((*bases[0])[i], (*tips[0])[i], ON_Color(255, 0, 0), 1);
        }
    }
    for (int i = 0; i < bases.Count(); ++i) {
        delete bases[i];
    }
    for (int i = 0; i < tips.Count(); ++i) {
        delete tips[i];
    }
}

}  // namespace

// Entry for drawing with a pipeline: supplies the attributes and the shading switch held by the
// conduit.
void HevKrDisplayRHNImpl::DisplayObjectInCustomMode(CRhinoDisplayPipeline& pipeline, const CRhinoObject& object) {
    DisplayObjectInCustomMode(&object, m_pDisplayAttrs, &pipeline, m_shadedCustomMode);
}

// Works in a fixed order: selection and status first, then the override colour, then the
// attributes the host draws with, then the extra construction. A null pipeline still restyles the
// attributes but draws nothing; without an object or attributes nothing happens.
void HevKrDisplayRHNImpl::DisplayObjectInCustomMode(const CRhinoObject* object, CDisplayPipelineAttributes* attrs,
                                                    CRhinoDisplayPipeline* pipeline, bool shaded) {
    if (object == nullptr || attrs == nullptr) {
        return;
    }
    // The shaded argument counts only when there is no pipeline; with one, the conduit's own state
    // replaces it.
    if (pipeline != nullptr) {
        shaded = m_shadedCustomMode;
    }
    const HevKrDisplayRHNSettings& s = m_settings;
    const ON_3dmObjectAttributes& oa = object->Attributes();
    const bool useObjectMaterial =
        shaded && s.individualMaterials && oa.MaterialSource() == ON::material_from_object;

    const HevKrSelectionStatusData* record = nullptr;
    int count = 0;
    ON_Color selectionColor;
    const bool selected = GetSelectionColor(*object, record, count, selectionColor);
    // Active means that the selection record has a nonzero state and covers the whole object, not
    // merely some components of it.
    const bool active = record != nullptr && record->state != 0 && record->wholeObject;
    const unsigned char* working = GetObjectWorkingObjectFlag(object);
    const bool workingMark = working != nullptr && *working != 0;
    // A selected object that is not active is in focus at once. An active one needs showReferences
    // or the working mark: with the switch off and no mark, it is coloured as selected but shows
    // no construction.
    const bool focusBySelection = selected && !active;
    const bool inFocus = focusBySelection || (active && s.showReferences) || workingMark;
    // In focus through the input selection or the working mark, not through
    // the host's selection alone.
    const bool focusByInput = workingMark || (inFocus && record != nullptr && (record->state != 0 || count > 0));

    ON_Color statusColor;
    const bool hasStatus = GetStatusColor(*object, statusColor);
    bool hasOverride = false;
    ON_Color overrideColor;
    // The status colour applies only when neither the object nor any component is selected. With
    // selected components alone, those are drawn in the selection colour while the object keeps
    // its normal colours, as hasOverride then becomes false.
    if (!selected && count <= 0) {
        hasOverride = hasStatus;
        overrideColor = statusColor;
    } else {
        if (pipeline != nullptr) {
            if (record != nullptr) {
                // Bounded by the reported count and by the size of the vector, so a count larger
                // than the list cannot index past its end.
                for (int i = 0; i < count && i < static_cast<int>(record->components.size()); ++i) {
                    DrawComponent(*pipeline, *object, record->components[static_cast<size_t>(i)], selectionColor);
                }
            }
            ON_SimpleArray<ON_COMPONENT_INDEX> hostSelected;
            object->GetSelectedSubObjects(hostSelected);
            for (int i = 0; i < hostSelected.Count(); ++i) {
                DrawComponent(*pipeline, *object, hostSelected[i], selectionColor);
            }
        }
        hasOverride = selected;
        overrideColor = selectionColor;
    }

    ApplyGridSwitch(*attrs);
    int w = 1;
    attrs->m_nLineThickness = w;

    const ON_Geometry* geometry = object->Geometry();
    const ON_Brep* brep = ON_Brep::Cast(geometry);
    const ON_Curve* curve = brep == nullptr ? ON_Curve::Cast(geometry) : nullptr;
    if (brep != nullptr) {
        // Lets the host draw the object or not. The same switch guards the whole block below, so a
        // hidden surface gets no nets, arrows or span lines either.
        if (pipeline != nullptr && m_pChannelAttrs != nullptr) {
            m_pChannelAttrs->m_bDrawObject = s.surfaces;
        }
        if (s.surfaces) {
            // An unselected object in a mode without edges gets width 0 for edges and isocurves; a
            // selected one keeps 1, so that its edges show. This has to read the thicknesses
            // before they are overwritten further down.
            if (!selected && (attrs->m_nEdgeThickness < 1 || attrs->m_nJoinEdgeThickness < 1)) {
                w = 0;
            }
            ON_Color bezierColor = GlobalColor(1);
            const ON_Color shadingColor = s.individualColors ? GlobalColor(2) : attrs->m_ObjectColor;
            ON_Color joinsColor = GlobalColor(4);
            ON_Color facesColor = GlobalColor(3);
            // The override replaces these three colours but not slot 5 of the palette, so the
            // untrimmed case in the face loop tests hasOverride again.
            if (hasOverride) {
                bezierColor = joinsColor = facesColor = overrideColor;
            }
            if (shaded && attrs->m_pMaterial != nullptr) {
                HevKrDisplayManagerAttributes& colors = HevKrDisplayManagerAttributes::GetInstance();
                const CRhinoDoc* doc = RhinoApp().ActiveDoc();
                const int index = oa.m_material_index;
                // The index is checked against the table before it is used. With a document but an
                // index out of range, the branch below falls back to the shading colour; an object
                // material without a document leaves the material unchanged.
                if (useObjectMaterial && doc != nullptr && index >= 0 && index < doc->MaterialTable().MaterialCount()) {
                    const CRhinoMaterial& material = doc->MaterialTable()[index];
                    colors.SetUpMaterial(*attrs->m_pMaterial, material.Diffuse(), material.Specular(),
                                         material.Shine(), 0.0);
                } else if (!useObjectMaterial || doc != nullptr) {
                    colors.SetUpMaterial(*attrs->m_pMaterial, shadingColor, ON_Color(255, 255, 255), 52.0, 0.0);
                }
            }
            attrs->m_bShowSurfaceEdges = true;
            attrs->m_nEdgeColorUsage = 2;
            attrs->m_nJoinEdgeColorUsage = 2;
            attrs->m_nEdgeThickness = w;
            attrs->m_nJoinEdgeThickness = w;
            attrs->m_bIsoThicknessUsed = true;
            attrs->m_IsoThickness = w;
            attrs->m_IsoUThickness = w;
            attrs->m_IsoVThickness = w;
            attrs->m_IsoWThickness = w;
            // The isocurve switch and thickness above decide whether this
            // mode shows isocurves; the object's own wire density is left as
            // it is: other modes draw with it, and drawing changes no object.
            const int faceCount = brep->FaceCount();
            // Edge colours belong to the whole object, so an object with several faces gets the
            // joins colour once. With a single face, the loop below sets the edges to that face's
            // colour.
            if (s.individualColors && faceCount > 1) {
                attrs->m_EdgeColor = joinsColor;
                attrs->m_JoinEdgeColor = joinsColor;
            }
            // Dotted nets need the shaded mode and focus through the input; an object selected
            // only in the host gets solid lines.
            const bool dotted = focusByInput && s.selectedCVs && shaded && m_ghostMode == 1;
            for (int fi = 0; fi < faceCount; ++fi) {
                const ON_BrepFace* face = brep->Face(fi);
                if (face == nullptr) {
                    continue;
                }
                const ON_Surface* surface = face->SurfaceOf();
                const bool trimmed = IsTrimmedFace(*face);
                ON_Color faceColor = facesColor;
                bool showNet = false;
                if (trimmed) {
                    // Trimmed and untrimmed faces have separate switches for showing nets without
                    // focus; with focus, selectedCVs covers both.
                    showNet = (inFocus && s.selectedCVs) || s.surfacesFaceCVs;
                } else {
                    if (hasOverride) {
                        faceColor = overrideColor;
                    } else {
                        const bool nurbsNotBezier = ON_NurbsSurface::Cast(surface) != nullptr && !IsBezierSurface(surface);
                        faceColor = nurbsNotBezier ? GlobalColor(5) : bezierColor;
                    }
                    showNet = (inFocus && s.selectedCVs) || s.surfacesCVs;
                }
                if (s.individualColors) {
                    if (faceCount == 1) {
                        attrs->m_EdgeColor = faceColor;
                        attrs->m_JoinEdgeColor = faceColor;
                    }
                    attrs->m_IsoUColor = faceColor;
                    attrs->m_IsoVColor = faceColor;
                    attrs->m_nIsoColorUsage = 2;
                }
                // The colours above are needed without a pipeline too, so the test comes after
                // them and skips only the drawing.
                if (pipeline == nullptr) {
                    continue;
                }
                if (showNet) {
                    DrawControlNet(*pipeline, surface, dotted);
                }
                if (inFocus && s.showUV) {
                    DrawUVArrows(*pipeline, surface, trimmed, s.uvTypes);
                }
                if (inFocus && s.showSpans) {
                    // Passes facesColor, which is the override colour when there is one, also for
                    // faces that are not trimmed.
                    DrawSpanLines(*pipeline, *face, trimmed, facesColor);
                }
            }
        }
    } else if (curve != nullptr) {
        if (pipeline != nullptr && m_pChannelAttrs != nullptr) {
            m_pChannelAttrs->m_bDrawObject = s.curves;
        }
        if (s.curves) {
            ON_Color curveColor = GlobalColor(0);
            if (hasOverride || selected) {
                curveColor = hasOverride ? overrideColor : selectionColor;
            }
            // Without individual colours the curve keeps the colour and thickness already in the
            // attributes. The end points below read m_ObjectColor, so they have to be drawn after
            // this.
            if (s.individualColors) {
                attrs->m_ObjectColor = curveColor;
                attrs->m_nCurveThickness = w;
            }
            const ON_PolyCurve* poly = ON_PolyCurve::Cast(curve);
            if (pipeline != nullptr && s.curvesEnds) {
                // Each segment contributes both of its ends, so a joint between segments appears
                // twice: 3 segments give 6 points.
                std::vector<ON_3dPoint> ends;
                if (poly != nullptr) {
                    for (int i = 0; i < poly->SegmentCount(); ++i) {
                        if (const ON_Curve* segment = poly->SegmentCurve(i)) {
                            ends.push_back(segment->PointAtStart());
                            ends.push_back(segment->PointAtEnd());
                        }
                    }
                } else {
                    ends.push_back(curve->PointAtStart());
                    ends.push_back(curve->PointAtEnd());
                }
                if (!ends.empty()) {
                    pipeline->DrawPoints(static_cast<int>(ends.size()), ends.data(), 2, 50, attrs->m_ObjectColor);
                }
            }
            const ON_NurbsCurve* nurbs = ON_NurbsCurve::Cast(curve);
            // A polycurve gets no direction arrow, since it is not a NURBS curve itself.
            if (pipeline != nullptr && s.showUV && inFocus && nurbs != nullptr) {
                DrawDirectionArrow(*pipeline, *nurbs);
            }
            if (pipeline != nullptr && ((inFocus && s.selectedCVs) || s.curvesCVs)) {
                const bool dotted = inFocus && shaded && m_ghostMode == 1;
                if (nurbs != nullptr) {
                    DrawControlPolygon(*pipeline, *nurbs, dotted);
                } else if (poly != nullptr) {
                    // Segments of other classes, such as lines, are passed over without a polygon.
                    for (int i = 0; i < poly->SegmentCount(); ++i) {
                        if (const ON_NurbsCurve* segment = ON_NurbsCurve::Cast(poly->SegmentCurve(i))) {
                            DrawControlPolygon(*pipeline, *segment, dotted);
                        }
                    }
                }
            }
            if (pipeline != nullptr && s.curvatures && inFocus) {
                DrawCurvatureComb(*pipeline, *curve);
            }
        }
    }

    // Stands outside the surface and curve switches, so an object in focus is checked even when
    // its own drawing is off. At most one of brep and curve is non-null here. The return keeps the
    // depth mode that DrawConnectionLabels set, instead of the one for selected objects below.
    if (inFocus && pipeline != nullptr && s.connectChecker) {
        DrawConnectionLabels(*pipeline, brep, curve, s.connectCheckerCont);
        return;
    }
    if (selected && pipeline != nullptr) {
        pipeline->SetDepthMode(7);
    }
}
