// Boxes that cull face pairs before a fillet is traced between them: the
// control box of a surface, and cells of sampled points grown so that no
// part of the surface falls outside its cell.
#pragma once

#include <vector>

class KrxNurbsDiPar;

struct HevKrFilletBox {
    double lo[3] = {1e300, 1e300, 1e300};
    double hi[3] = {-1e300, -1e300, -1e300};
    void Add(const double* p);
    void Grow(double margin);
    bool Valid() const { return lo[0] <= hi[0]; }
    bool Intersects(const HevKrFilletBox& o) const;
    // Distance between the boxes (0 when they overlap).
    double DistanceTo(const HevKrFilletBox& o) const;
};

// The box of the finite control points (it bounds the surface).
HevKrFilletBox HevKrFilletControlBox(const KrxNurbsDiPar& s);

// Cells of a surface with about the given edge length (at most 32 × 32):
// boxes of sampled points, grown by the sampling's chord error bound (a
// quarter of the sample spacing).
std::vector<HevKrFilletBox> HevKrFilletCells(const KrxNurbsDiPar& s, double cellLength);

// The boxes that hold the centre of every ball of the radius touching the
// surface, one for each side (the centre at the point plus or minus the
// radius times the unit normal), each grown by the slack. The surface lies
// in the box of its control points and its unit normal in a box bounded by
// the nets of its first derivatives; where no such bound is had (a rational
// or periodic surface, or one whose derivative nets allow a zero normal)
// the unit normal may be any, and both boxes are the control box grown by
// the radius. On a plane the boxes are exact: two faces whose ball centres
// cannot meet can carry no fillet of that radius between them.
struct HevKrFilletCentreBoxes {
    HevKrFilletBox side[2];
    // The box of the unit normal, where the nets bound it.
    bool normalBounded = false;
    double normalLo[3] = {-1.0, -1.0, -1.0};
    double normalHi[3] = {1.0, 1.0, 1.0};
    bool Meet(const HevKrFilletCentreBoxes& o) const;
};
HevKrFilletCentreBoxes HevKrFilletBallCentres(const KrxNurbsDiPar& s, double radius, double slack);

// Whether every run of ball centres shared by the two surfaces is at most
// `length` long. The centre of a ball of the radius rolling on both moves
// along n1 x n2 (the normals at its contacts): where the normal boxes keep
// that product off zero, its direction stays within a cone about an axis,
// and the run is no longer than the overlap of the two surfaces' centre
// ranges along the axis divided by the cone's least cosine. Neighbours along
// a chain that touch only at a junction overlap there in one place. False
// where the normals are not bounded so.
bool HevKrFilletCentreRunsAtMost(const KrxNurbsDiPar& a, const HevKrFilletCentreBoxes& ca, const KrxNurbsDiPar& b,
                                 const HevKrFilletCentreBoxes& cb, double radius, double length);

// How many pairs of cells, one of each list, lie within the distance.
int HevKrCountCloseCellPairs(const std::vector<HevKrFilletBox>& a, const std::vector<HevKrFilletBox>& b,
                             double distance);
// Whether any pair does (stops at the first).
bool HevKrAnyCloseCells(const std::vector<HevKrFilletBox>& a, const std::vector<HevKrFilletBox>& b, double distance);
