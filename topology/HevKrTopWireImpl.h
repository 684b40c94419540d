// Wire implementation: an ordered chain of host curves, each with a sense
// (+1 along the curve, -1 against it), standing for one joined curve.
#pragma once

#include "topology/HevKrTopObjectImpl.h"

#include <vector>

class HevKrTopBodyImpl;
class HevKrTopEdgeImpl;
class Krx3DPoint;
class Krx3DVector;
class ON_Curve;

class HevKrTopWireImpl : public HevKrTopDomainImpl {
    HEVKR_DECLARE_CLASS(HevKrTopWireImpl, HevKrTopDomainImpl)

    // No curves, no senses, tolerance 0.001.
    HevKrTopWireImpl();
    // The curve references are taken over, the senses copied.
    HevKrTopWireImpl(std::vector<GeometryRef<ON_Curve>>&& curves, const std::vector<int>& senses,
                     double tolerance);
    // The same with the curve references copied.
    HevKrTopWireImpl(const std::vector<GeometryRef<ON_Curve>>& curves, const std::vector<int>& senses,
                     double tolerance);
    ~HevKrTopWireImpl() override;

    // One curve: that curve (shared). Several: a new joined poly curve in its
    // own holder, curves with sense -1 reversed (within 0.001). Empty
    // without curves. Nothing is cached: every call builds a new curve.
    GeometryRef<ON_Object> GetONObject() const override;
    // A wire's curves are fixed at construction: refused.
    bool SetONObject(const GeometryRef<ON_Object>& object) override;

    const std::vector<GeometryRef<ON_Curve>>& GetCurves() const { return m_curves; }
    const std::vector<int>& GetSenses() const { return m_senses; }
    double GetTolerance() const { return m_tolerance; }

    // Shows every curve with the colour, or with its index when the colour
    // is negative.
    void DisplayTmp(int colour, int mode) const;
    // Smallest distance over the curves (the first wins ties), with the foot
    // point and first derivative there when asked; -1 without curves or when
    // no curve answers.
    double ClosestPoint(const Krx3DPoint& point, Krx3DPoint* foot = nullptr, Krx3DVector* first = nullptr) const;
    // One edge implementation per curve (per segment of a poly curve) with
    // the curve's sense. Both lists are emptied first; they stay empty
    // unless there are exactly as many senses as curves.
    void GetEdges(std::vector<HevKrRefPtr<HevKrTopEdgeImpl>>& edges, std::vector<int>& senses) const;
    // The same; the body is not used.
    void GetEdges(const HevKrTopBodyImpl* body, std::vector<HevKrRefPtr<HevKrTopEdgeImpl>>& edges,
                  std::vector<int>& senses) const;
    // Start point and tangent of the first curve, end point and tangent of
    // the last; nothing without curves.
    void GetEndPoints(Krx3DPoint& start, Krx3DPoint& end, Krx3DVector* startTangent = nullptr,
                      Krx3DVector* endTangent = nullptr) const;

    bool ReservedFalseQuery(const HevKrTopDomainImpl* /*other*/ = nullptr) const override { return false; }
    bool ReservedFalseQuery2() const { return false; }

private:
    std::vector<GeometryRef<ON_Curve>> m_curves;
    std::vector<int> m_senses;
    double m_tolerance = 0.001;
};
