// Developer views of intermediate results: push bodies, edges, faces,
// framework and kernel curves, kernel wires, planes, points and vectors into
// the process-wide temporary display, each drawn by its own display
// operation and, on request, with sample points along it (plain, or
// labelled with a number).
//
// Every function takes the object, a colour and a show flag; with show false
// or an empty object nothing is drawn. Lists are drawn element by element in
// order, null elements skipped.
//
// Sampling: "twenty samples" are t = start + i/19 (end - start), i = 0..19,
// drawn as plain points for label -1 and as the label number otherwise (in
// the list functions the label is the element's list position). "Ten
// numbered samples" start at the domain start and step by (end - start)/9,
// each drawn as its sample number 0..9.
#pragma once

#include "framework/HevKrBaseUnknown.h"

#include <vector>

class HevKrColor;
class HevKrCurve;
class HevKrTopBody;
class HevKrTopEdge;
class HevKrTopFace;
class Krx3DPoint;
class Krx3DVector;
class KrxCurve;
class KrxMatPlane;
class KrxNurbsMonoForm;
class KrxWire;

using HevKrTopBodyList = std::vector<HevKrRefPtr<HevKrTopBody>>;
using HevKrTopEdgeList = std::vector<HevKrRefPtr<HevKrTopEdge>>;
using HevKrCurveList = std::vector<HevKrRefPtr<HevKrCurve>>;
using KrxCurveList = std::vector<HevKrRefPtr<KrxCurve>>;
using KrxWireList = std::vector<HevKrRefPtr<KrxWire>>;
using KrxMonoFormList = std::vector<KrxNurbsMonoForm>;

// Without withEdges each body's own display; with it, for body number i its
// edges (all of them when allEdges, else those of the outer loop), each as
// ShowTmpEdge with samples labelled i.
void ShowTmpBodies(const HevKrTopBodyList& bodies, const HevKrColor& colour, bool show, bool withEdges,
                   bool allEdges);
// byWires: each wire's own display with its wire number as colour. Else a
// negative label gives the body's own display; otherwise every edge with
// samples labelled with the label.
void ShowTmpBody(const HevKrRefPtr<HevKrTopBody>& body, const HevKrColor& colour, bool show, bool byWires,
                 int label);

void ShowTmpEdge(const HevKrRefPtr<HevKrTopEdge>& edge, const HevKrColor& colour, bool show, bool withSamples,
                 int label);
void ShowTmpCurve(const HevKrRefPtr<HevKrCurve>& curve, const HevKrColor& colour, bool show, bool withSamples,
                  int label);
void ShowTmpKernelCurve(const HevKrRefPtr<KrxCurve>& curve, const HevKrColor& colour, bool show, bool withSamples,
                        int label);
// Samples only for a single curve (a family of several draws no samples).
void ShowTmpMonoForm(const KrxNurbsMonoForm& curve, const HevKrColor& colour, bool show, bool withSamples,
                     int label);

void ShowTmpEdgeNumbered(const HevKrRefPtr<HevKrTopEdge>& edge, const HevKrColor& colour, bool show);
void ShowTmpCurveNumbered(const HevKrRefPtr<HevKrCurve>& curve, const HevKrColor& colour, bool show);
void ShowTmpKernelCurveNumbered(const KrxCurve& curve, const HevKrColor& colour, bool show);
void ShowTmpKernelCurveNumbered(const HevKrRefPtr<KrxCurve>& curve, const HevKrColor& colour, bool show);
// Builds the wire's full parametrisation, then ten numbered samples over
// [0, end]; a sample is drawn only where the wire evaluates.
void ShowTmpWireNumbered(KrxWire& wire, const HevKrColor& colour, bool show);

void ShowTmpEdges(const HevKrTopEdgeList& edges, const HevKrColor& colour, bool show, bool withSamples);
void ShowTmpCurves(const HevKrCurveList& curves, const HevKrColor& colour, bool show, bool withSamples);
void ShowTmpKernelCurves(const KrxCurveList& curves, const HevKrColor& colour, bool show, bool withSamples);
void ShowTmpMonoForms(const KrxMonoFormList& curves, const HevKrColor& colour, bool show, bool withSamples);

void ShowTmpEdgesNumbered(const HevKrTopEdgeList& edges, const HevKrColor& colour, bool show);
void ShowTmpCurvesNumbered(const HevKrCurveList& curves, const HevKrColor& colour, bool show);
void ShowTmpKernelCurvesNumbered(const KrxCurveList& curves, const HevKrColor& colour, bool show);
void ShowTmpKernelCurvesNumbered(const KrxMonoFormList& curves, const HevKrColor& colour, bool show);
void ShowTmpWiresNumbered(const KrxWireList& wires, const HevKrColor& colour, bool show);

// List number k with colour number k, for k below the smaller count.
void ShowTmpMonoFormSets(const std::vector<KrxMonoFormList>& sets, const std::vector<HevKrColor>& colours,
                         bool show, bool withSamples);
void ShowTmpMonoFormSetsNumbered(const std::vector<KrxMonoFormList>& sets, const HevKrColor& colour, bool show);

// Own display and the texts "start" and "end" at the edge's end points.
void ShowTmpEdgeEnds(const HevKrRefPtr<HevKrTopEdge>& edge, const HevKrColor& colour, bool show);
void ShowTmpFace(const HevKrRefPtr<HevKrTopFace>& face, const HevKrColor& colour, bool show);
void ShowTmpPlanes(const std::vector<KrxMatPlane>& planes, const HevKrColor& colour, bool show);
// Plain points, or each labelled with its list position when numbered.
void ShowTmpPoints(const std::vector<Krx3DPoint>& points, const HevKrColor& colour, bool show, bool numbered);
// x, y, z per point; nothing unless the count is a positive multiple of 3.
void ShowTmpPointCoordinates(const std::vector<double>& coordinates, const HevKrColor& colour, bool show,
                             bool numbered);
void ShowTmpFloatPointCoordinates(const std::vector<float>& coordinates, const HevKrColor& colour, bool show,
                                  bool numbered);
// The line from the origin to origin + length * unit(vector); when numbered
// the labels 1 at the origin and 2 at the end. Show comes last here.
void ShowTmpVector(const Krx3DVector& vector, const Krx3DPoint& origin, double length, const HevKrColor& colour,
                   bool numbered, bool show);
