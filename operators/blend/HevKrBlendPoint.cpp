// Blend point: creation, the stored data and the simple queries on it.
#include "operators/blend/HevKrBlendPoint.h"

#include <algorithm>
#include <cmath>

#include "kernel/curves/KrxNurbsMonoForm.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "operators/blend/HevKrBlendPointInternal.h"

// The header only declares the surface and curve classes. Their headers are included here, so the
// member handles are constructed and destroyed with complete types.
HevKrBlendPoint::HevKrBlendPoint() = default;
HevKrBlendPoint::~HevKrBlendPoint() = default;

HevKrBlendPoint320::HevKrBlendPoint320() = default;
HevKrBlendPoint320::~HevKrBlendPoint320() = default;

HevKrRefPtr<HevKrBlendPoint>& MakeBlendPoint(
    HevKrRefPtr<HevKrBlendPoint>& handle, double parameter, KrxNurbsDiPar* surface1, const double uv1[2],
    const Krx3DPoint& point1, const Krx3DVector& tangent1, const Krx3DVector& normal1, double railSpeed1,
    double railCurvature1, const Krx3DVector& railPrincipalNormal1, KrxNurbsMonoForm* rail1, double railParameter1,
    KrxNurbsDiPar* surface2, const double uv2[2], const Krx3DPoint& point2, const Krx3DVector& tangent2,
    const Krx3DVector& normal2, double railSpeed2, double railCurvature2, const Krx3DVector& railPrincipalNormal2,
    KrxNurbsMonoForm* rail2, double railParameter2, int tangentLengthMode) {
    // curvatureFactor1 and curvatureFactor2, crownRadius and lineMidPoint have no argument here
    // and keep their defaults until set later.
    HevKrRefPtr<HevKrBlendPoint> made = HevKrRefPtr<HevKrBlendPoint>::Adopt(new HevKrBlendPoint320());
    HevKrBlendPoint& p = *made;
    p.tangentLengthMode = tangentLengthMode;
    p.parameter = parameter;
    p.surface1 = surface1;
    // A null parameter pair is accepted and stored as (0, 0), which later queries use as the
    // contact position if the side has a support.
    p.uv1[0] = uv1 ? uv1[0] : 0.0;
    p.uv1[1] = uv1 ? uv1[1] : 0.0;
    p.point1 = point1;
    p.tangent1 = tangent1;
    p.normal1 = normal1;
    p.railSpeed1 = railSpeed1;
    p.railCurvature1 = railCurvature1;
    p.railPrincipalNormal1 = railPrincipalNormal1;
    p.rail1 = rail1;
    p.railParameter1 = railParameter1;
    p.surface2 = surface2;
    p.uv2[0] = uv2 ? uv2[0] : 0.0;
    p.uv2[1] = uv2 ? uv2[1] : 0.0;
    p.point2 = point2;
    p.tangent2 = tangent2;
    p.normal2 = normal2;
    p.railSpeed2 = railSpeed2;
    p.railCurvature2 = railCurvature2;
    p.railPrincipalNormal2 = railPrincipalNormal2;
    p.rail2 = rail2;
    p.railParameter2 = railParameter2;
    // The handle is replaced last. A surface or rail that only the old point keeps alive is thus
    // already referenced by the new point when the old one is released.
    handle = std::move(made);
    return handle;
}

// Contact points, tangents and rails are not compared. Blend parameters 1 and 1.000000005 match,
// whereas contact parameters differing only in their last digit do not.
bool HevKrBlendPoint::IsEqual(const HevKrBlendPoint& other) const {
    return surface1.Get() == other.surface1.Get() && surface2.Get() == other.surface2.Get() &&
           uv1[0] == other.uv1[0] && uv1[1] == other.uv1[1] && uv2[0] == other.uv2[0] &&
           uv2[1] == other.uv2[1] && std::fabs(parameter - other.parameter) < 1e-8;
}

void HevKrBlendPoint::SetTangentLengthMode(unsigned int mode) {
    // The unsigned type also covers negative input: -1 arrives as a huge value and is ignored.
    if (mode <= 2) {
        tangentLengthMode = static_cast<int>(mode);
    }
}

void HevKrBlendPoint::GetContactParameters1(double uv[2]) const {
    uv[0] = uv1[0];
    uv[1] = uv1[1];
}

void HevKrBlendPoint::GetContactParameters2(double uv[2]) const {
    uv[0] = uv2[0];
    uv[1] = uv2[1];
}

void HevKrBlendPoint::GetContactPoints(Krx3DPoint& contact1, Krx3DPoint& contact2) const {
    contact1 = point1;
    contact2 = point2;
}

// The tangents are copied as stored and are not normalised here.
void HevKrBlendPoint::GetContactTangents(Krx3DVector& contactTangent1, Krx3DVector& contactTangent2) const {
    contactTangent1 = tangent1;
    contactTangent2 = tangent2;
}

// These are the plain curvatures of the rails; GetNormalCurvatures projects them onto the support
// normals.
void HevKrBlendPoint::GetContactCurvatures(double& curvature1, double& curvature2) const {
    curvature1 = railCurvature1;
    curvature2 = railCurvature2;
}

void HevKrBlendPoint::SetCurvatureFactors(double factor1, double factor2) {
    curvatureFactor1 = factor1;
    curvatureFactor2 = factor2;
}

// Taking the maximum means a small result bounds both sides: contacts 0.2 and 0.5 apart give 0.5.
double HevKrBlendPoint::DistanceTo(const HevKrBlendPoint& other) const {
    return std::max(point1.DistanceTo(other.point1), point2.DistanceTo(other.point2));
}

// The normals are evaluated from the supports at the stored parameters, not read from normal1 and
// normal2, so they can differ from the values given at creation.
void HevKrBlendPoint::GetOrientedNormals(Krx3DVector& orientedNormal1, Krx3DVector& orientedNormal2,
                                         int orientation1, int orientation2) const {
    orientedNormal1 = Krx3DVector();
    orientedNormal2 = Krx3DVector();
    if (surface1) {
        orientedNormal1 = BlendPointSupportNormal(*surface1, uv1);
        if (orientation1 == -1) {
            orientedNormal1 = -orientedNormal1;
        }
    }
    if (surface2) {
        orientedNormal2 = BlendPointSupportNormal(*surface2, uv2);
        if (orientation2 == -1) {
            orientedNormal2 = -orientedNormal2;
        }
    }
}

// The derivatives keep their full length. The flags run opposite to the choices of
// GetCrossDerivatives, where 0 stands for dS/du, so the two kinds of value must not be exchanged.
void HevKrBlendPoint::GetCrossPartials(Krx3DVector& partial1, Krx3DVector& partial2, int flag1, int flag2) const {
    if (surface1) {
        Krx3DVector su;
        Krx3DVector sv;
        surface1->EvaluateFirstTo(uv1, su, sv);
        partial1 = flag1 != 0 ? su : sv;
    }
    if (surface2) {
        Krx3DVector su;
        Krx3DVector sv;
        surface2->EvaluateFirstTo(uv2, su, sv);
        partial2 = flag2 != 0 ? su : sv;
    }
}

namespace {

// Uses the relation that a curve's normal curvature is its curvature times the cosine between its
// principal normal and the surface normal. A rail curvature of 0.1 at 60 degrees gives 0.05;
// beyond 90 degrees the result is negative.
double BlendPointRailNormalCurvature(const KrxNurbsDiPar& support, const double* uv, double railCurvature,
                                     const Krx3DVector& principalNormal) {
    Krx3DVector m = principalNormal;
    // A straight rail has no principal normal, and a zero vector cannot be normalised. The
    // substitute direction does no harm there, since a rail curvature of 0 makes the product 0
    // whatever the direction.
    if (!(m.Length() > 0.0)) {
        m = Krx3DVector(1.0, 0.0, 0.0);
    }
    m.Normalize();
    return railCurvature * BlendPointSupportNormal(support, uv).Dot(m);
}

// The support measures curvature along a direction in its parameter plane, so the 3-D direction is
// converted at the same contact first.
double BlendPointNormalCurvatureAlong(const KrxNurbsDiPar& support, const double* uv, const Krx3DVector& direction) {
    Krx2DDirection d;
    support.ParameterDirectionOfTangent(uv, direction, d);
    return support.NormalCurvatureInDirection(uv, d);
}

}  // namespace

// Gives the curvature along the rails, with the sign relative to dS/du x dS/dv. No orientation is
// taken into account, so a caller working with a reversed side has to change the sign itself.
void HevKrBlendPoint::GetNormalCurvatures(double& normalCurvature1, double& normalCurvature2) const {
    if (surface1) {
        normalCurvature1 = BlendPointRailNormalCurvature(*surface1, uv1, railCurvature1, railPrincipalNormal1);
    }
    if (surface2) {
        normalCurvature2 = BlendPointRailNormalCurvature(*surface2, uv2, railCurvature2, railPrincipalNormal2);
    }
}

// The counterpart for freely chosen directions: it asks the support surface itself and uses
// neither the rail curvature nor the principal normal.
void HevKrBlendPoint::GetSupportNormalCurvatures(const Krx3DVector& crossDirection1, double& normalCurvature1,
                                                 const Krx3DVector& crossDirection2,
                                                 double& normalCurvature2) const {
    if (surface1) {
        normalCurvature1 = BlendPointNormalCurvatureAlong(*surface1, uv1, crossDirection1);
    }
    if (surface2) {
        normalCurvature2 = BlendPointNormalCurvatureAlong(*surface2, uv2, crossDirection2);
    }
}
