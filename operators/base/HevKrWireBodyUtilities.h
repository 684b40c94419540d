// Free functions over topology bodies shared by the feature and topology
// operators: positions along a wire body by relative length and back,
// reversed and flipped bodies, the wire of a body nearest to a point, one
// body per wire, bodies from kernel surfaces, and the few functions whose
// callers expect a journal or a rebuilt body and get none. No state.
//
// Output holders are emptied first and filled only on success.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"

class HevKrJournal;
class HevKrTopBody;
class HevKrTopFace;
class Krx3DPoint;
class Krx3DVector;
class KrxCurve;
class KrxNurbsDiPar;
class KrxWire;

// The relative position (0 at the wire's start, 1 at its end, by length) of
// the point's foot on the wire body. `out` is set to 0 first and written only
// when the wire is longer than 1e-8; beyond the ends of an open wire the
// value may lie outside [0, 1].
void GetRelativePositionOnWire(const Krx3DPoint& point, const HevKrRefPtr<HevKrTopBody>& body, double& out);
// The point (and first derivative, when asked) at relative position s along
// the wire body, evaluated from the right side. Nothing written without a
// wire.
void EvaluateAtRelativePositionOnWire(const HevKrRefPtr<HevKrTopBody>& body, double s, Krx3DPoint& point,
                                      Krx3DVector* vector = nullptr);
// The body's own closest-point query; -1 for an empty holder (nothing written).
double ClosestPointOnBody(const Krx3DPoint& point, const HevKrRefPtr<HevKrTopBody>& body, Krx3DPoint* foot,
                          Krx3DVector* vector);
// -1 when the body's normal at the point's foot points against the
// direction, else +1 (also when no normal is found); 0 for an empty holder.
int GetNormalSideOfBody(const Krx3DPoint& point, const Krx3DVector& direction, const HevKrRefPtr<HevKrTopBody>& body,
                        HevKrJournal* journal);
// A new body holding a copy of the body's brep with every face reversed; the
// input is not touched. Empty when the body holds no brep.
void FlipBody(HevKrRefPtr<HevKrTopBody>& out, const HevKrRefPtr<HevKrTopBody>& body);
// The body's wire reversed (curve order and every curve) as a new wire body.
// With useAllEdges the wire of all edges is tried first, else (or when that
// gives nothing) the oriented edge wire. A negative tolerance is replaced by
// the wire's largest gap plus 0.001, at least 0.02. `unused` is not read.
void MakeReversedWireBody(HevKrRefPtr<HevKrTopBody>& out, const HevKrRefPtr<HevKrTopBody>& body, double tolerance,
                          int unused, bool useAllEdges);
// The wire of the body nearest to the point, as a body of its own; the first
// wire wins ties, wires whose distance query fails are skipped.
void GetNearestWire(HevKrRefPtr<HevKrTopBody>& out, const HevKrRefPtr<HevKrTopBody>& body, const Krx3DPoint& point);
// Clears `out`; one body per wire appended (a one-wire body appends itself).
// Answers the number appended: 0 for an empty holder or no wire.
int SplitIntoWireBodies(const HevKrRefPtr<HevKrTopBody>& body, std::vector<HevKrRefPtr<HevKrTopBody>>& out);
// The last body of the list; empty for an empty list.
void GetLastBody(HevKrRefPtr<HevKrTopBody>& out, const std::vector<HevKrRefPtr<HevKrTopBody>>& bodies);
// One surface: its body. Several: their bodies joined by the assemble
// operator at tolerance T (both tolerances). Empty for an empty list.
void MakeBodyFromSurfaces(HevKrRefPtr<HevKrTopBody>& out, const std::vector<HevKrRefPtr<KrxNurbsDiPar>>& surfaces,
                          HevKrJournal* journal, double tolerance);
// Curve i of the wire at local parameter t: the point, the curve, and, with
// a body, the body's face nearest to the point with its foot parameters.
// `parameter` receives t; both holders are emptied first.
void LocatePointOnWireCurve(KrxWire* wire, double t, int index, Krx3DPoint& point, double& parameter,
                            double faceParameters[2], HevKrRefPtr<KrxCurve>& curve, HevKrRefPtr<HevKrTopFace>& face,
                            const HevKrRefPtr<HevKrTopBody>& body);
// No journal is prepared: the holder stays as it was.
void PrepareJournal(HevKrRefPtr<HevKrJournal>& journal);
// Empties the output whatever the input.
void GetEmptyBody(HevKrRefPtr<HevKrTopBody>& out, const HevKrRefPtr<HevKrTopBody>& body);
// No rebuilt body is made: the output is emptied.
void ReassembleBodyFaces(const HevKrRefPtr<HevKrJournal>& journal, const HevKrRefPtr<HevKrTopBody>& body,
                         HevKrRefPtr<HevKrTopBody>& out);
