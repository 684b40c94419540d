// Stands in for the host SDK: the trimmed region of a face as the point-on-face and
// closest-point queries see it. Each trim becomes a polyline in (u, v) refined until the
// image of every piece on the surface deviates from its 3-D chord (and from the image of
// its 2-D chord) by at most a chord tolerance of 1e-6 of the surface's size. Inside means
// an odd winding number of the loops about the point (so the answer does not depend on
// how the loops are oriented); the boundary tolerance is measured in 3-D from the surface
// point to the images of the trims, exactly near the threshold (a local minimisation on
// the real trim curve when the polyline cannot decide).
#pragma once

#include "platform/host/geometry/opennurbs_curve.h"
#include "platform/host/geometry/opennurbs_surface.h"

#include <cstdint>
#include <vector>

namespace zh {

struct FaceqTrimSource {
    const ON_Curve* curve = nullptr;  // the 2-D trim, evaluated over its Domain()
    bool band = true;                 // counts as boundary for the 3-D tolerance
};
using FaceqLoopSource = std::vector<FaceqTrimSource>;

class FaceqRegion {
public:
    // Builds the polylines. False (and an empty region) when there is no loop, a trim is
    // null or has no increasing finite domain, or an evaluation fails or is not finite.
    bool Build(const ON_Surface& srf, const std::vector<FaceqLoopSource>& loops);
    bool IsBuilt() const { return m_built; }

    // Inside the polygon of the loops (no tolerance). A region whose single loop runs
    // along the sides of the surface domain answers by that box.
    bool InsidePolygon(double u, double v) const;
    // True when the image of a boundary trim lies within tol of P (3-D).
    bool NearBoundary(const ON_3dPoint& P, double tol) const;
    // The point-on-face rule: a point whose surface point lies within tol of the boundary
    // answers bBoundaryCounts, any other point whether it is inside. False for
    // non-finite parameters or a failed evaluation.
    bool Classify(double u, double v, double tol, bool bBoundaryCounts) const;

    // The box of the loops in (u, v).
    double UMin() const { return m_umin; }
    double UMax() const { return m_umax; }
    double VMin() const { return m_vmin; }
    double VMax() const { return m_vmax; }
    bool IsDomainBox() const { return m_domainBox; }
    int SegmentCount() const { return static_cast<int>(m_seg.size()); }
    double ChordTolerance() const { return m_chord; }

    // The surface and trims the region was built from are used again by the exact
    // refinement; a caller that keeps a region re-points it after checking that their
    // contents did not change.
    void Rebind(const ON_Surface& srf, const std::vector<const ON_Curve*>& trims);

private:
    struct Seg {
        double u0, v0, u1, v1;   // 2-D chord
        double p0[3], p1[3];     // 3-D chord
        double dev;              // bound of the image's distance from the 3-D chord
        double t0, t1;           // trim parameters
        int trim;                // index into m_trims
        bool band;
    };
    struct Node {
        double lo[3], hi[3];
        int first, count;  // leaf: segments m_order[first .. first+count); inner: count < 0
        int left, right;
    };

    bool AppendTrim(const ON_Surface& srf, const ON_Curve& c, int trimIndex, bool band, double chord3,
                    double chord2);
    // Joins the polylines of the loop that starts at segment `first` into one closed polygon.
    void CloseLoop(int first);
    int BuildNode(int first, int count);
    double ExactDistance(const Seg& s, const ON_3dPoint& P, double tol) const;

    bool m_built = false;
    bool m_domainBox = false;
    double m_chord = 0.0;
    double m_umin = 0.0, m_umax = 0.0, m_vmin = 0.0, m_vmax = 0.0;
    const ON_Surface* m_srf = nullptr;
    std::vector<const ON_Curve*> m_trims;
    std::vector<Seg> m_seg;
    // Rows in v for the crossing count: row r holds the segments whose v-range meets it.
    int m_rows = 0;
    double m_rowH = 0.0;
    std::vector<int> m_rowStart;
    std::vector<int> m_rowSeg;
    // Bounding volume hierarchy over the band segments' 3-D boxes (grown by dev).
    std::vector<Node> m_nodes;
    std::vector<int> m_order;
};

// Appends words that change whenever the curve's or surface's shape or parameters change
// (the data of NURBS, line, polyline, poly and proxy curves and of NURBS, plane and proxy
// surfaces, else points sampled over the domain). The words leave out where the objects live, so that
// equal copies give equal words; `shape` turns false when some part is known only by
// samples (such words do not tell two copies' shapes apart).
void AppendCurveKey(const ON_Curve* c, std::vector<std::uint64_t>& key, bool& shape);
void AppendSurfaceKey(const ON_Surface* s, std::vector<std::uint64_t>& key, bool& shape);

}  // namespace zh
