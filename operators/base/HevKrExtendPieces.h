// Steps that the extend operator's revisions share: which side of its
// surface a boundary piece runs along, the iso-curves across it extended
// outward, the rows they give for the fit, the corner surface between two
// pieces on two sides of one face, and the join of the resulting bodies.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

#include <vector>

class HevKrJournal;
class HevKrTopObject;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;
class KrxNurbsPCurve;

// What a piece's extension needs to meet its neighbours: the side of the
// surface it extends, the across intervals of its first and last rows, its
// first and last boundary points and outward extension directions.
struct HevKrExtendPieceSide {
    bool valid = false;
    int side = 0;
    double firstInterval[2] = {0.0, 0.0}, lastInterval[2] = {0.0, 0.0};
    Krx3DPoint firstPoint, lastPoint;
    Krx3DVector firstDirection, lastDirection;
};

// Which surface parameter is constant along the curve (0: u, 1: v) and
// whether it sits at the start of its domain.
void HevKrExtendBoundarySide(const KrxNurbsPCurve& curve, int& side, bool& atStart);

bool HevKrExtendSameFace(const HevKrRefPtr<HevKrTopObject>& a, const HevKrRefPtr<HevKrTopObject>& b);

// The iso-curve across the boundary extended outward so that it reaches the
// parameter at the extension length beyond the boundary (measured along the
// extended curve, tolerance 0.001), cut to the interval between the two.
// `direction` is the outward unit tangent at the boundary, `reached` the
// parameter at the length. Null when it cannot be measured.
HevKrRefPtr<KrxNurbsMonoForm> HevKrExtendIsoAcross(const KrxNurbsDiPar& surface, double along, bool fixedU,
                                                  double boundary, bool atStart, double length, int mode,
                                                  Krx3DVector& direction, double& reached);

// The rows of one piece: an extended iso-curve at each boundary parameter
// `onCurve` of its parameter-space curve, with the running boundary length
// as row parameter. Fills `pieceSide` (valid on success); false when a row
// fails, the rows differ in size or the boundary does not advance.
struct HevKrExtendRows {
    std::vector<HevKrRefPtr<KrxNurbsMonoForm>> rows;
    std::vector<double> parameters;
    // The rows' control points, row after row, x y z each.
    std::vector<double> ControlPoints() const;
};
bool HevKrSampleExtendRows(const KrxNurbsMonoForm& curve2D, const KrxNurbsDiPar& surface,
                           const std::vector<double>& onCurve, int side, bool atStart, double length, int mode,
                           HevKrExtendPieceSide& pieceSide, HevKrExtendRows& rows);

// A fitted extension is plausible while its cross polygons at 10 and 90
// percent along stay within 20 extension lengths.
bool HevKrExtendCrossPolygonsShort(const KrxNurbsDiPar& surface, double length);

// The face's surface extended over both pieces' intervals at once: the
// corner between two pieces on different sides of one face. Null when the
// extension does not reach the corner.
HevKrRefPtr<KrxNurbsDiPar> HevKrExtendCornerSurface(KrxNurbsDiPar& surface, const HevKrExtendPieceSide& before,
                                                    const HevKrExtendPieceSide& after, int mode);

// One body of the extension bodies (and the support, when kept): the single
// body itself, else their join; null when the join fails.
HevKrRefPtr<HevKrTopObject> HevKrJoinExtendBodies(std::vector<HevKrRefPtr<HevKrTopObject>> bodies,
                                                  const HevKrRefPtr<HevKrTopObject>& keptSupport,
                                                  HevKrJournal* journal, double tolerance);
