// The demo model a new user first sees in zorhost, written without
// OpenCASCADE through the host's document file: an L of two planar faces,
// a bicubic patch, a NURBS curve and a point, on two layers of their own,
// with a material on the patch, a named construction plane, the four views
// framing the model, and the plug-in's data block holding a display list,
// a view and the construction-plane attributes.
#pragma once

#include <string>
#include <vector>

#include "kernel/curves/KrxKnotVector.h"
#include "kernel/curves/KrxNurbsMonoForm.h"

class CRhinoDoc;
class ON_Brep;
class ON_BrepFace;
class ON_3dmObjectAttributes;
class KrxCurve;

namespace orvane_demo {

// The plug-in id the block is stored under when the process has none set
// yet; the loaded plug-in must answer the same id to read the block.
extern const char* const kDemoPlugInUuid;

// Where the demo's pieces lie (world coordinates), for tests that look
// for them in pictures.
struct DemoLayout {
    // The L: a floor in z = 0 and a wall in y = 0 sharing the edge on the x axis.
    static constexpr double kLength = 30.0;   // along x
    static constexpr double kDepth = 20.0;    // floor, along y
    static constexpr double kHeight = 15.0;   // wall, along z
    // The patch over [kPatchX0, kPatchX0 + kPatchSize] x [0, kPatchSize], bulging up by kPatchRise at its middle.
    static constexpr double kPatchX0 = 40.0;
    static constexpr double kPatchSize = 20.0;
    static constexpr double kPatchRise = 8.0;
    // The curve runs from (0, kCurveY, 0) to (60, kCurveY, 0) (its ends).
    static constexpr double kCurveY = 30.0;
    static constexpr double kPointX = 66.0, kPointY = 26.0, kPointZ = 4.0;
};

// Adds the demo's layers, material, named plane and objects to the document
// and frames its four views on them. False when the host refuses a piece.
bool BuildDemoDocument(CRhinoDoc& doc, std::string* error = nullptr);

// Opens a new document, builds the demo, fills the plug-in's display list,
// view and construction-plane managers, and saves it all to the path (the
// plug-in block through the model's document hooks). The old file, if any,
// stays untouched on failure. False with the reason in error.
bool WriteDemoModel(const std::string& utf8_path, std::string* error = nullptr);

// The fillet model (post-on-floor.zh3dm): a planar face "Floor", 200 x 200
// in z = 0 centred on the origin, and a cylinder face "Post" of radius 20
// about the z axis from z = 0 to z = 60, standing on it, both on the layer
// "Surfaces"; the four views frame them.
struct PostOnFloorLayout {
    static constexpr double kFloorHalf = 100.0;
    static constexpr double kPostRadius = 20.0;
    static constexpr double kPostHeight = 60.0;
};

// Adds the floor and the post to the document and frames its views on them.
bool BuildPostOnFloorDocument(CRhinoDoc& doc, std::string* error = nullptr);

// Opens a new document, builds the fillet model and saves it to the path
// (the document file alone, no plug-in block). The old file, if any, stays
// untouched on failure. False with the reason in error.
bool WritePostOnFloorModel(const std::string& utf8_path, std::string* error = nullptr);

// A fillet no ball can make (strip-on-floor.zh3dm): the floor of the fillet
// model, "Floor", and "Strip", a narrow upright planar face in y = 0 over
// x in [-kStripHalf, kStripHalf] and z in [kStripBottom, kStripTop], both on
// the layer "Surfaces". A ball of radius kStripRadius touching the floor
// touches the strip's plane at height kStripRadius, below the strip.
struct StripOnFloorLayout {
    static constexpr double kFloorHalf = 100.0;
    static constexpr double kStripHalf = 20.0;
    static constexpr double kStripBottom = 10.0;
    static constexpr double kStripTop = 12.0;
    static constexpr double kStripRadius = 5.0;
};

bool BuildStripOnFloorDocument(CRhinoDoc& doc, std::string* error = nullptr);
// Opens a new document, builds the strip model and saves it to the path, as
// WritePostOnFloorModel does.
bool WriteStripOnFloorModel(const std::string& utf8_path, std::string* error = nullptr);

// The box corner (box-corner.zh3dm): the corner of a box of side kSide,
// its top z = kSide over [0, kSide]^2, the object "Top", and its two sides
// y = kSide and x = kSide, kSide high, joined along their upright edge into
// the object "Sides", all on the layer "Surfaces". The faces' normals point
// into the box, where the fillet's ball rolls: the fillet rounds the two top
// edges and meets itself at the corner (kSide, kSide, kSide).
struct BoxCornerLayout {
    static constexpr double kSide = 40.0;
    // The upright edge's radius of the rounded corner.
    static constexpr double kUprightRadius = 2.0;
};

bool BuildBoxCornerDocument(CRhinoDoc& doc, std::string* error = nullptr);
// Opens a new document, builds the box corner and saves it to the path, as
// WritePostOnFloorModel does.
bool WriteBoxCornerModel(const std::string& utf8_path, std::string* error = nullptr);
// The box corner with its upright edge rounded, the sides and the rounded
// edge one object "Sides" (box-corner-rounded.zh3dm).
bool BuildBoxCornerRoundedDocument(CRhinoDoc& doc, std::string* error = nullptr);
bool WriteBoxCornerRoundedModel(const std::string& utf8_path, std::string* error = nullptr);

// A box leaning on a plate (leaning-box.zh3dm), on the layer "Surfaces":
// the object "Plate", z = 0 over [-kHalf, kHalf]^2 with its normal up, and
// the object "Sides" of two joined faces along the box's edge, which rises
// from the origin leaning over +x by kLean degrees to the height kHeight:
// the side y = 0 from x = -kHalf to the edge (normal +y) and the side from
// the edge back to y = -kHalf (normal about +x).
struct LeaningBoxLayout {
    static constexpr double kHalf = 100.0;
    static constexpr double kHeight = 100.0;
    static constexpr double kLean = 8.0;
};

bool BuildLeaningBoxDocument(CRhinoDoc& doc, std::string* error = nullptr);
bool WriteLeaningBoxModel(const std::string& utf8_path, std::string* error = nullptr);
// The same box leaning back by kLean degrees (over -x, its top narrower than
// its foot).
bool BuildLeaningBackBoxDocument(CRhinoDoc& doc, std::string* error = nullptr);
bool WriteLeaningBackBoxModel(const std::string& utf8_path, std::string* error = nullptr);
// The same box leaning back by 3 degrees only: its two strips end on the
// upright edge nearly along it.
bool WriteNearlyUprightBackBoxModel(const std::string& utf8_path, std::string* error = nullptr);

// The demo's L with a third face (l-back-panel.zh3dm): the object "L" of
// three faces, not joined, on the layer "Surfaces": the floor z = 0 over
// [0, kLength] x [0, kDepth] (face 0), the wall y = 0 (face 1) and the back
// panel y = kDepth (face 2), both over x in [0, kLength], z in [0, kHeight]
// (DemoLayout's sizes).
bool BuildLBackPanelDocument(CRhinoDoc& doc, std::string* error = nullptr);
bool WriteLBackPanelModel(const std::string& utf8_path, std::string* error = nullptr);

// The same three faces as two objects (l-split.zh3dm): "Floor", the floor
// (face 0) and the back panel (face 1), and "Wall", the wall.
bool BuildLSplitDocument(CRhinoDoc& doc, std::string* error = nullptr);
bool WriteLSplitModel(const std::string& utf8_path, std::string* error = nullptr);

// A hood and a side that cross (hood-side.zh3dm), two bicubics of 6 x 6
// control points with uniform inner knots, the control point (i, j) at
// u = i / 5, v = j / 5: "Hood" at (100 u, 60 v, 8 sin(pi u) (1 - 0.3 v) +
// 3 v^2), "Side" at (100 u, 50 + 6 sin(pi u) + 12 v, 20 - 40 v), on the
// layer "Surfaces". They cross along y of about 55 to 59; the side's normal
// points away from the hood, so that no ball touches both on the sides the
// normals choose.
bool BuildHoodSideDocument(CRhinoDoc& doc, std::string* error = nullptr);
bool WriteHoodSideModel(const std::string& utf8_path, std::string* error = nullptr);
// A cylinder of radius 10 lying on a plane: the "Plane" z = 0 over
// [-30, 30]^2 and the "Cylinder" about the line y = 0, z = 10 for x in
// [-30, 30] (one closed face of rational quadratic quarters, its seam at
// y = 10), touching the plane along y = 0.
bool BuildCylinderOnPlaneDocument(CRhinoDoc& doc, std::string* error = nullptr);
bool WriteCylinderOnPlaneModel(const std::string& utf8_path, std::string* error = nullptr);

// A rib tapering along y (rib.zh3dm), three planar faces as three objects
// on the layer "Surfaces": "WallA" in x = 0 and "WallB", the upright plane
// through (kWidthAtStart, 0, z) and (kWidthAtEnd, kLength, z), both over
// y in [0, kLength] and z in [0, kHeight], and "Top" in z = kHeight, the
// quadrilateral between the walls' upper edges. Every normal points into
// the rib, where the ball of a full round touching all three lies.
struct RibLayout {
    static constexpr double kLength = 80.0;
    static constexpr double kHeight = 30.0;
    static constexpr double kWidthAtStart = 16.0;
    static constexpr double kWidthAtEnd = 8.0;
};

bool BuildRibDocument(CRhinoDoc& doc, std::string* error = nullptr);
// Opens a new document, builds the rib and saves it to the path, as
// WritePostOnFloorModel does.
bool WriteRibModel(const std::string& utf8_path, std::string* error = nullptr);

// Frames the whole model in every view of the document.
void FrameViews(CRhinoDoc& doc);

// A plate and two lines for the flange and the blend curve (flange.zh3dm),
// on the layer "Surfaces": "Plate", the planar face x in [0, kPlateX],
// y in [0, kPlateY] at z = 0, its normal +z; "CurveA", the line from
// (0, kCurveAY, 0) to (kCurveAEndX, kCurveAY, 0); "CurveB", the line from
// (kCurveBStartX, kCurveBY, 0) to (kPlateX, kCurveBY, 0). Each line is one
// span of order 2 parametrised by its length.
struct FlangeLayout {
    static constexpr double kPlateX = 100.0;
    static constexpr double kPlateY = 60.0;
    static constexpr double kCurveAY = 80.0;
    static constexpr double kCurveAEndX = 40.0;
    static constexpr double kCurveBY = 100.0;
    static constexpr double kCurveBStartX = 60.0;
};

bool BuildFlangeDocument(CRhinoDoc& doc, std::string* error = nullptr);
// Opens a new document, builds the plate and the lines and saves them to
// the path, as WritePostOnFloorModel does.
bool WriteFlangeModel(const std::string& utf8_path, std::string* error = nullptr);

// Two plates meeting at 90 degrees and an adapter (adapter-plates.zh3dm):
// "Floor" z = 0 and "Wall" y = 0 (two panels joined at x = kLength / 2),
// both over x in [0, kLength] and kWidth wide, their normals towards the quadrant y, z > 0 where the ball rolls, and
// "Adapter", a band of the wall's plane over x in [kAdapterX0, kAdapterX1]
// and z in [kAdapterZ0, kAdapterZ1], across the line where a fillet of
// radius kRadius touches the wall (z = kRadius); all on the layer
// "Surfaces".
struct AdapterPlatesLayout {
    static constexpr double kLength = 100.0;
    static constexpr double kWidth = 60.0;
    static constexpr double kAdapterX0 = 40.0;
    static constexpr double kAdapterX1 = 60.0;
    static constexpr double kAdapterZ0 = 2.0;
    static constexpr double kAdapterZ1 = 8.0;
    static constexpr double kRadius = 5.0;
};

bool BuildAdapterPlatesDocument(CRhinoDoc& doc, std::string* error = nullptr);
// Opens a new document, builds the plates and the adapter and saves them to
// the path, as WritePostOnFloorModel does.
bool WriteAdapterPlatesModel(const std::string& utf8_path, std::string* error = nullptr);

// Two plates and the blend between them (blend-plates.zh3dm): "Plate1" in
// z = 0 over x in [-kLength, 0], y in [0, kWidth], its normal +z; "Plate2"
// rising from its near edge x = kGap, z = 0 at kTiltDegrees over kLength,
// the same width, its normal upwards; their near edges run parallel kGap
// apart. "Blend" is the body the blend operator makes between the near
// edges with the given continuities (trims off, so both plates stay whole);
// all on the layer "Surfaces".
struct BlendPlatesLayout {
    static constexpr double kLength = 40.0;
    static constexpr double kWidth = 60.0;
    static constexpr double kGap = 20.0;
    static constexpr double kTiltDegrees = 30.0;
    // The perspective view's up direction (its direction looks down onto
    // the plates square to it), the light axis of a highlight analysis
    // started in it: against it Plate1's normal has the cosine 0.40 and
    // Plate2's 0.45, and the blend's normals run between (up to 0.4505).
    static constexpr double kBlendViewUp[3] = {-0.20718, 0.892791, 0.4};
    static constexpr double kBlendViewMargin = 6.0;
};

// The settings of a new blend feature made through its command that the
// model's blend is built with: the feature's approximation order and
// smoothing, the order definition the dialog derives from the default
// segmentation (-1: the lowest order of the supports), and the tolerances a
// new blend takes from the global options at their defaults (the point
// tolerance, the new-normal tolerance, the width as the segment tolerance).
struct BlendFeatureDefaults {
    static constexpr int kApproxOrder = 6;
    static constexpr int kOrderDefMode = -1;
    static constexpr double kApproxTolerance = 0.001;
    static constexpr double kSmoothingFactor = 0.1;
    static constexpr double kSegmentTolerance = 1.0;
    static constexpr double kNewNormalTolerance = 0.0017453292519943296;  // 0.1 degree
};

// The blend the bare blend operator makes between the plates' near edges
// (x = 0 on the first, x = kGap on the second, z = 0) with these settings and
// the continuities given, trims off. False with the reason in error (the
// operator's message when it posted one). runMilliseconds, when given,
// receives the time of the operator's run alone.
bool MakeBlendBetweenPlates(const ON_Brep& plate1, const ON_Brep& plate2, int continuity1, int continuity2,
                            ON_Brep& blend, std::string* error = nullptr, double* runMilliseconds = nullptr);

bool BuildBlendPlatesDocument(CRhinoDoc& doc, int continuity1, int continuity2, std::string* error = nullptr);
// Opens a new document, builds the plates and their blend with continuities
// (2, 2) and saves them to the path, as WritePostOnFloorModel does.
bool WriteBlendPlatesModel(const std::string& utf8_path, std::string* error = nullptr);
// The same with position only on the side of Plate1 (continuities 0, 2).
bool WriteBlendPlatesPositionOnlyModel(const std::string& utf8_path, std::string* error = nullptr);

// The supports of the blend alone (blend-supports.zh3dm): "Plate1" and
// "Plate2" of the blend model, as there, with the views framed as there, so
// that a blend made between them is seen as the model's blend is.
bool BuildBlendSupportsDocument(CRhinoDoc& doc, std::string* error = nullptr);
// Opens a new document, builds the two plates and saves them to the path,
// as WritePostOnFloorModel does.
bool WriteBlendSupportsModel(const std::string& utf8_path, std::string* error = nullptr);

// A panel with a flange, and a reference face with a patch matched to it
// (flange-match.zh3dm), all on the layer "Surfaces":
// - "Panel", a bicubic panel over x in [0, kPanelLength], y in
//   [-kPanelWidth, 0], bent across y and along x, its normal upwards;
//   "Flange", the body the flange operator makes on its boundary y = 0 (the
//   flange curve), continuing the panel (the angle of the flange direction
//   rule that turns the flange into the panel's tangent plane) with tangent
//   continuity, kFlangeLength long and crowned to a circular section of
//   radius kCrowningRadius;
// - "Reference", a bicubic face over x in [kMatchX0, kMatchX0 + kMatchLength]
//   and y in [kMatchY - kMatchReferenceWidth, kMatchY], falling towards its
//   edge y = kMatchY, z = 0, bending down away from it and twisted about
//   it; "Patch", a bicubic patch, straight across and twisted alike,
//   beyond that edge whose V-start side started kMatchOffset above it and
//   kMatchTurnDegrees askew, matched to the edge by the edge matching
//   operator with the continuity given (2 for the model, 0 for its
//   position-only twin) and the blend kMatchBlendOption, which spreads the
//   offset over the patch up to its far side.
// The perspective view looks down onto both joints with its up direction,
// the light axis of a highlight analysis started in it, tilted
// kLightTiltDegrees from the vertical towards +x and turned
// kLightTurnDegrees about the vertical: the normals of all four
// objects turn along the joints (the panel's bend along x, the reference's
// twist), so the stripes cross both joints. It frames both joints with
// kViewMargin of each side.
struct FlangeMatchLayout {
    static constexpr double kPanelLength = 40.0;
    static constexpr double kPanelWidth = 20.0;
    static constexpr double kPanelBend = 0.008;  // z grows by kPanelBend (x - 20)^2
    static constexpr double kFlangeLength = 8.0;
    static constexpr double kCrowningRadius = 60.0;
    static constexpr double kMatchX0 = 2.0;
    static constexpr double kMatchY = 36.0;
    static constexpr double kMatchLength = 36.0;
    static constexpr double kMatchReferenceWidth = 20.0;
    static constexpr double kMatchPatchWidth = 20.0;
    static constexpr double kMatchSlope = 0.4;       // the fall towards the edge, across it
    static constexpr double kMatchPatchSlope = 0.4;  // the patch's fall before the matching
    static constexpr double kMatchTwist = 0.02;      // the slope across the edge grows by kMatchTwist along x
    static constexpr double kMatchOffset = 1.0;
    static constexpr double kMatchTurnDegrees = 5.0;
    static constexpr int kMatchBlendOption = 10;  // moves followed across, the far row kept, linear share
    static constexpr double kLightTiltDegrees = 60.0;
    static constexpr double kLightTurnDegrees = -20.0;
    static constexpr double kViewMargin = 8.0;
    static constexpr double kViewDistanceFactor = 0.7;
};

// The flange on the panel's boundary y = 0 as the model's "Flange" is made:
// the flange operator with the model's settings. False with the reason in
// error. runMilliseconds, when given, receives the time of the run alone.
bool MakeFlangeOnPanel(const ON_Brep& panel, ON_Brep& flange, std::string* error = nullptr,
                       double* runMilliseconds = nullptr);
// The patch matched to the reference's edge y = kMatchY with the continuity, as
// the model's "Patch" is made. False with the reason in error.
bool MakeMatchedPatch(const ON_Brep& reference, const ON_Brep& patch, int continuity, ON_Brep& matched,
                      std::string* error = nullptr);

bool BuildFlangeMatchDocument(CRhinoDoc& doc, int matchContinuity, std::string* error = nullptr);
// Opens a new document, builds the panel, its flange, the reference and the
// patch matched with G2, and saves them to the path.
bool WriteFlangeMatchModel(const std::string& utf8_path, std::string* error = nullptr);
// The same with the patch matched in position only (G0).
bool WriteFlangeMatchPositionOnlyModel(const std::string& utf8_path, std::string* error = nullptr);

// Two faces for control-point modelling (patches.zh3dm), on the layer
// "Surfaces":
// - "Patch", an untrimmed bicubic face (one span each way, knots 0 and 1) of
//   4 x 4 control points evenly spaced over x in [0, kPatchX],
//   y in [0, kPatchY], its four inner points at z = kPatchRise, the outer
//   ones at z = 0; control point (i, j) lies at x = kPatchX i / 3,
//   y = kPatchY j / 3;
// - "Panel", the flat rectangle x in [kPanelX0, kPanelX1], y in
//   [0, kPanelY] at z = 0 as a non-rational face of 6 x 5 control points of
//   orders 4 x 3 on uniform knots, the points at the Greville abscissae so
//   that the surface parameters are the world x and y; a circular hole of
//   radius kHoleRadius at (kHoleX, kHoleY) is its inner loop: one trim and
//   one edge, both the rational quadratic circle, running clockwise in the
//   parameter plane (the face on its left);
// - "Curve", a cubic NURBS curve of kCurveCount control points at
//   (kCurveXY[i], kCurveZ), above Patch, on uniform clamped knots over [0, 1];
// - "Bent", a curve on Patch: the parameter line v = kBentV, u in
//   [0, kBentU], as a 2-D cubic of 4 evenly spaced control points on a copy
//   of Patch's surface;
// - "PatchB", Patch's neighbour: an untrimmed bicubic face of 4 x 4 control
//   points evenly spaced over x in [kPatchX, kPatchBX1], y in [0, kPatchY],
//   its four inner points at z = kPatchBRise; its control points at
//   x = kPatchX are Patch's there point for point, so the two meet in
//   position with a kink across the common boundary;
// - "CurveB", a cubic NURBS curve of kCurveBCount control points at
//   (kCurveBXY[i], kCurveZ) on clamped knots 0 and 1, starting at Curve's
//   end.
struct PatchesLayout {
    static constexpr double kPatchX = 60.0;
    static constexpr double kPatchY = 40.0;
    static constexpr double kPatchRise = 5.0;
    static constexpr double kPanelX0 = 80.0;
    static constexpr double kPanelX1 = 160.0;
    static constexpr double kPanelY = 40.0;
    static constexpr int kPanelCount[2] = {6, 5};
    static constexpr int kPanelOrder[2] = {4, 3};
    static constexpr double kHoleX = 120.0;
    static constexpr double kHoleY = 20.0;
    static constexpr double kHoleRadius = 8.0;
    static constexpr int kCurveCount = 6;
    static constexpr double kCurveZ = 10.0;
    static constexpr double kCurveXY[6][2] = {{5, 5}, {15, 30}, {25, 10}, {35, 35}, {45, 12}, {55, 32}};
    static constexpr double kBentV = 0.5;
    static constexpr double kBentU = 0.75;
    static constexpr double kPatchBX1 = 120.0;
    static constexpr double kPatchBRise = 3.0;
    static constexpr int kCurveBCount = 4;
    static constexpr double kCurveBXY[4][2] = {{55, 32}, {70, 22}, {85, 36}, {100, 26}};
};

bool BuildPatchesDocument(CRhinoDoc& doc, std::string* error = nullptr);
// Opens a new document, builds the patches, the panel and the curves and saves them to
// the path, as WritePostOnFloorModel does.
bool WritePatchesModel(const std::string& utf8_path, std::string* error = nullptr);

// Opens a new document, lets build fill it and saves it to the path (the
// document file alone). The old file, if any, stays untouched on failure.
bool WriteDocumentModel(const std::string& utf8_path, bool (*build)(CRhinoDoc&, std::string*),
                        std::string* error = nullptr);
// Frames the document's views on all its objects.
void FrameDocumentViews(CRhinoDoc& doc);

// Clamped knots of the order over [0, spans], the inner knots of the
// multiplicity.
KrxKnotVector DemoClampedKnots(int order, int spans, int innerMultiplicity);
// The non-rational curve over the knots with the control points.
HevKrRefPtr<KrxNurbsMonoForm> DemoCurveThrough(const KrxKnotVector& knots, const std::vector<Krx3DPoint>& points);
// Adds the curve in its host form under the name; false with the reason
// when it has none or the document refuses it.
bool DemoAddCurve(CRhinoDoc& doc, const KrxCurve& curve, ON_3dmObjectAttributes& attrs, const char16_t* name,
                  std::string* error);
// Cuts a circular hole of the radius about (x, y) into the face of a plane
// surface whose parameters are the world x and y: an inner loop of one trim
// on one closed edge, both the rational quadratic circle running clockwise
// seen from +z (the face on the trim's left). False with the reason when the
// B-rep is not valid afterwards.
bool DemoAddCircularHole(ON_Brep& brep, ON_BrepFace& face, double x, double y, double radius, std::string* error);

}  // namespace orvane_demo
