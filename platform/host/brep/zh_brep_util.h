// Stands in for the host SDK: helpers shared by the ON_Brep stand-in's sources
// (trim sampling, boxes, iso flags, loop areas and measured tolerances).
#pragma once

#include "platform/host/brep/opennurbs_brep.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace zh {

// Words of an image of some content, to tell contents apart: integers as they are,
// reals by their bits, a run of reals after its length, so two different runs never
// give the same words.
class ImageWords {
public:
    explicit ImageWords(std::vector<std::uint64_t>& words) : m_w(words) {}
    void Int(long long v) { m_w.push_back(static_cast<std::uint64_t>(v)); }
    void Real(double x)
    {
        std::uint64_t u;
        std::memcpy(&u, &x, sizeof u);
        m_w.push_back(u);
    }
    void Reals(const std::vector<double>& v)
    {
        Int(static_cast<long long>(v.size()));
        const std::size_t at = m_w.size();
        m_w.resize(at + v.size());
        if (!v.empty()) std::memcpy(&m_w[at], v.data(), v.size() * sizeof(double));
    }
    // A run of integers (an array with Count() and []) after its length.
    template <class Array>
    void Ints(const Array& a)
    {
        Int(a.Count());
        for (int i = 0; i < a.Count(); ++i) Int(a[i]);
    }

protected:
    std::vector<std::uint64_t>& m_w;
};

// Parameters at which a curve is sampled densely enough for polygon work: the span
// ends plus `per_span` points inside each span (at least `min_total` overall).
std::vector<double> CurveSampleParameters(const ON_Curve& c, int per_span, int min_total = 0);

// Box in (u, v, 0) of the trim's part of the 2-D curve c (the whole curve when the trim
// does not view it).
ON_BoundingBox TrimBox(const ON_Curve* c, const ON_BrepTrim& trim);

// The iso flag a trim deserves from its 2-D curve and its face's surface domain.
ON_BrepTrim::ISO TrimIsoFlag(const ON_Brep& brep, const ON_BrepTrim& trim);

// Signed area in (u, v) enclosed by the loop's trims (positive counter-clockwise).
double LoopSignedArea(const ON_Brep& brep, const ON_BrepLoop& loop);

// Largest distance, over samples, between the edge and the surface along each of its
// trims (0 when nothing can be measured).
double EdgeDeviation(const ON_Brep& brep, const ON_BrepEdge& edge);

// Largest distance from the vertex to the edge ends and trim images that meet it.
double VertexDeviation(const ON_Brep& brep, const ON_BrepVertex& vertex);

// Transforms the curve or surface in the slot; one that cannot take the map itself (an
// arc under a non-uniform scale, a plane surface under a shear) is replaced by its
// transformed NURBS form over the same domain. False when neither works (the slot is
// unchanged).
bool TransformCurveSlot(ON_Curve*& slot, const ON_Xform& xf);
bool TransformSurfaceSlot(ON_Surface*& slot, const ON_Xform& xf);

// Points the proxy at another curve over the same real domain, keeping its own domain
// and direction.
void RepointCurveProxy(ON_CurveProxy& proxy, const ON_Curve* c);

// Applies an affine map of (u, v) to the 2-D curves of the face's trims (copying a curve
// that other faces' trims share) and to the trim and loop boxes. False, with nothing
// changed, when a curve cannot be mapped.
bool TransformFaceTrims(ON_Brep& brep, ON_BrepFace& face, const ON_Xform& xf);

}  // namespace zh
