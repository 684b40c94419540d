/*
 * Ignores the object, null included, and hands the query point back with false, so callers must
 * test the result.
 */
#include "operators/profile/HevKrWireReferenceData.h"

bool GetWireReferenceData(const Krx3DPoint& query, const HevKrTopBody* /*object*/, Krx3DPoint& point,
                          Krx3DVector& /*tangent*/, Krx3DVector& /*normal*/, double& /*curvature*/,
                          double& /*curvatureDerivative*/, double& /*further*/) {
    point = query;
    return false;
}
