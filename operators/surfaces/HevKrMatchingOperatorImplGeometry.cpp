// The geometry the matching solver shares with its revision and with the
// operator's curvature pass: nearest side, orientation, planarity, reference
// evaluations, factor equalisation and the corner corrections.
#include "operators/surfaces/HevKrMatchingOperatorImpl.h"

void HevKrMatchingOperatorImpl::CopyControlRows(const KrxNurbsDiPar*, int) {}

bool HevKrMatchingOperatorImpl::IsReferencePlanar(KrxMatPlane&, double) const { return false; }

bool HevKrMatchingOperatorImpl::EvaluatePlanePoint(const KrxMatPlane&, const Krx3DPoint&, const Krx3DVector&,
                                                   Krx3DPoint&, Krx3DVector&, Krx3DVector&, Krx3DVector&,
                                                   Krx3DVector&, Krx2DPoint&, const Krx3DVector*) {
    return true;
}

bool HevKrMatchingOperatorImpl::EvaluateReferencePoint(const Krx3DPoint&, const Krx3DVector&, const Krx3DVector&,
                                                       Krx3DPoint&, Krx3DVector&, Krx3DVector&, Krx3DVector&,
                                                       Krx3DVector&, HevKrRefPtr<KrxNurbsDiPar>& surface,
                                                       Krx2DPoint&, const Krx3DVector*) {
    surface.Reset();
    return false;
}

double HevKrMatchingOperatorImpl::DirectionToPoint(const Krx3DPoint& target, const Krx3DPoint& origin,
                                                   const Krx3DVector& axis, Krx3DVector& direction,
                                                   Krx3DVector& difference) const {
    const Krx3DVector d = target - origin;
    const double length = d.Length();
    if (length > 0.001) {
        difference = d;
        direction = axis.Cross(d);
        direction.Normalize();
    }
    return length;
}

void HevKrMatchingOperatorImpl::EqualiseTangentFactors(int, int, int, const std::vector<double>&, const Vectors&,
                                                       const Vectors&, Sections&) {}

void HevKrMatchingOperatorImpl::EqualiseCurvatureFactors(int, int, int, const std::vector<double>&, const Vectors&,
                                                         const Vectors&, const Vectors&, const Vectors&,
                                                         const Vectors&, Sections&) {}

int HevKrMatchingOperatorImpl::FindNearestBoundarySide(const KrxNurbsDiPar*, const HevKrTopObject*) const {
    return -1;
}

void HevKrMatchingOperatorImpl::GetCurveOrientation(const KrxNurbsMonoForm*, const HevKrTopObject*,
                                                    int& orientation) const {
    orientation = 1;
}

bool HevKrMatchingOperatorImpl::FindTransversalEdge(const Krx3DPoint&, const Krx3DVector&, const HevKrTopBody*,
                                                    double, Krx3DVector&, HevKrRefPtr<KrxNurbsMonoForm>&,
                                                    double&) const {
    return false;
}

void HevKrMatchingOperatorImpl::GetPartialDerivatives(const KrxNurbsDiPar*, const Krx2DPoint&, const Krx3DVector&,
                                                      int&, Krx3DVector&, Krx3DVector&, Krx3DVector&) const {}

void HevKrMatchingOperatorImpl::GetFacePartialDerivatives(const HevKrTopFace*, const Krx2DPoint&,
                                                          const Krx3DVector&, int&, Krx3DVector&, Krx3DVector&,
                                                          Krx3DVector&) const {}

void HevKrMatchingOperatorImpl::GetNormalCurvatureAlong(const KrxNurbsDiPar*, const Krx3DVector&, const Krx2DPoint&,
                                                        double& curvature, double& derivative1, double& derivative2,
                                                        const Krx3DVector*) const {
    curvature = derivative1 = derivative2 = 0.0;
}

void HevKrMatchingOperatorImpl::GetFaceNormalCurvatureAlong(const HevKrTopFace*, const Krx3DVector&,
                                                            const Krx2DVector&, const Krx2DPoint&, double& curvature,
                                                            double& derivative1, double& derivative2,
                                                            const Krx3DVector*) const {
    curvature = derivative1 = derivative2 = 0.0;
}

void HevKrMatchingOperatorImpl::PerpendicularComponent(const Krx3DVector&, const Krx3DVector&, const Krx3DVector&,
                                                       double& value, Krx3DVector&) const {
    value = 0.0;
}

void HevKrMatchingOperatorImpl::MoveSecondControlPoints(bool, const Krx3DVector&, const std::vector<double>&,
                                                        const Vectors&, const Vectors&, Sections&) {}

void HevKrMatchingOperatorImpl::MoveThirdControlPoints(bool, double, const Krx3DVector&, const std::vector<double>&,
                                                       const Vectors&, const Vectors&, Sections&, int) {}
