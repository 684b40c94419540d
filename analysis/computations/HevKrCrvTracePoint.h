// One zero crossing found on an edge of the tracer's sample grid: where it
// lies (in space and on the face), the functional's extra value there, and
// which grid edge it was found on. The edge index is the key under which the
// tracer files the point.
#pragma once

#include "analysis/computations/HevKrKeyedRefArray.h"
#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"

class HevKrCrvTracePoint : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrCrvTracePoint, HevKrBaseUnknown)
public:
    // direction: 0 for an edge along u, 1 for one along v.
    HevKrCrvTracePoint(const Krx3DPoint& point, const Krx2DPoint& uv, int edgeIndex, bool boundary, double extra,
                       int direction);

    virtual int GetEdgeIndex() const { return m_edgeIndex; }
    virtual void SetEdgeIndex(int index) { m_edgeIndex = index; }

    bool IsBoundary() const { return m_interior == 0; }
    int GetEdgeDirection() const { return m_direction; }
    const Krx3DPoint& GetPoint() const { return m_point; }
    const Krx2DPoint& GetUV() const { return m_uv; }
    double GetExtra() const { return m_extra; }

    // The key function of the tracer's point arrays.
    static int KeyOf(const HevKrCrvTracePoint* point) { return point->GetEdgeIndex(); }

private:
    Krx3DPoint m_point;
    Krx2DPoint m_uv;
    double m_extra;
    int m_edgeIndex;
    int m_interior;
    int m_direction;
};

using HevKrTracePointArray = HevKrKeyedRefArray<HevKrCrvTracePoint>;
