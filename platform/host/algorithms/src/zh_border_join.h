// Stands in for the host's brep join: the part that needs no OpenCASCADE. Where the
// naked edges of the breps pair off end to end within the tolerance, the join is
// bookkeeping (one edge for both trims, merged vertices, faces turned to agree) and
// is done here on the breps' own geometry; whatever sewing might decide otherwise
// (partly overlapping edges, an edge near two others, closed or tiny edges, curves
// without an exact NURBS form) is left to OpenCASCADE's sewing.
#pragma once

#include <memory>
#include <vector>

class ON_Brep;

namespace zh {
namespace border {

// What the join of matching edges made of the breps.
enum class EdgeJoin {
    kJoined,     // `out` holds every input face once, in input order, joined
    kUndecided,  // sewing must decide (nothing made)
};

// The faces of the breps in one new brep (inputs unchanged), every pair of naked
// edges of two faces whose ends meet and whose curves lie within `tol` of each other
// made one edge with both trims, their vertices merged, and the faces turned so that
// each joined edge runs opposite ways in its two faces. Curves and surfaces come as
// their exact NURBS forms, as sewing's result does. Edge and vertex tolerances grow
// to the measured gaps.
EdgeJoin JoinMatchingEdges(const std::vector<const ON_Brep*>& breps, double tol, std::unique_ptr<ON_Brep>& out);

// The join of matching edges where some naked edge is tiny (its ends within 2 tol,
// all of it near them): each tiny edge's ends split the naked edges of other faces
// they lie on away from those edges' own ends, and each tiny edge is paired with the
// one tiny naked edge of another face it then meets end to end, the nearer ends
// together; the rest pairs as in JoinMatchingEdges. Undecided where there is no
// tiny edge, a split cannot be made, a tiny edge finds no single partner whose curve
// lies within tol of its own, or the rest does not pair.
EdgeJoin JoinAlongTinyEdges(const std::vector<const ON_Brep*>& breps, double tol, std::unique_ptr<ON_Brep>& out);

}  // namespace border
}  // namespace zh
