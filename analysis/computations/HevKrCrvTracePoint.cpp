/*
 * Stores one crossing as given; the boundary flag is kept inverted, so m_interior is 1 off the
 * boundary.
 */
#include "analysis/computations/HevKrCrvTracePoint.h"

HevKrCrvTracePoint::HevKrCrvTracePoint(const Krx3DPoint& point, const Krx2DPoint& uv, int edgeIndex, bool boundary,
                                       double extra, int direction)
    : m_point(point), m_uv(uv), m_extra(extra), m_edgeIndex(edgeIndex), m_interior(boundary ? 0 : 1),
      m_direction(direction) {}
