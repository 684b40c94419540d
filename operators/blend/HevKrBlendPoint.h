// One cross-section station of a blend segment: the two contacts where the
// blend's section meets the two supports at one blend parameter, with the
// local geometry of the supports and of the two rails there. The segment
// keeps its points in rail order and asks each for its cross directions,
// its section polygon or section curve, the curvature and third-order end
// conditions of a section polygon, and the contact geometry queries.
//
// Side 1 belongs to the first support and rail, side 2 to the second; a
// section runs from point1 to point2. Conventions shared by the operations:
// - continuity order of a side: 0 none, 1 tangent, 2 curvature, 3 third order;
// - orientation of a side: -1 reverses that support's normal, any other
//   value keeps it;
// - a section polygon is a list of x, y, z of every control point together
//   with a separate point count, read as a Bezier curve of degree count - 1
//   from the side-1 contact to the side-2 contact;
// - the support normal is the unit vector along dS/du x dS/dv.
//
// Only HevKrBlendPoint320 is ever made (MakeBlendPoint); the base keeps the
// data, the non-virtual operations and the earlier versions of the section
// operations.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "kernel/primitives/Krx2D.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"

class HevKrTopBody;
class KrxG2G3FilletProfile;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;

class HevKrBlendPoint : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrBlendPoint, HevKrBaseUnknown)

    HevKrBlendPoint();
    ~HevKrBlendPoint() override;
    HevKrBlendPoint(const HevKrBlendPoint&) = delete;
    HevKrBlendPoint& operator=(const HevKrBlendPoint&) = delete;

    // --- virtual operations, in slot order

    // Same support object on each side (or none on both), exactly equal
    // contact parameters and blend parameters closer than 1e-8.
    virtual bool IsEqual(const HevKrBlendPoint& other) const;

    // Unit cross-boundary directions of the two contacts (the blend modes are
    // accepted and not used). reEvaluate1/2 first replace a contact point by
    // its support's point. When no side has a support and a continuity above
    // 0, both outputs keep their values; a qualifying side without a usable
    // derivative gives the zero vector.
    virtual void ComputeCrossDirections(int blendMode1, int blendMode2, int continuity1, int useV1,
                                        int orientation1, int continuity2, int useV2, int orientation2,
                                        bool reEvaluate1, bool reEvaluate2, Krx3DVector& direction1,
                                        Krx3DVector& direction2);

    // Control polygon of the section (contact 1, at most one inner control
    // point per side, contact 2), then its curvature end conditions. Returns
    // 1 when the side-1 leg was clamped or stretched to a tenth of the chord,
    // plus 2 for the side-2 leg. centreChoice: -1 undecided, 0 standard leg
    // directions, 1 legs toward the tangent-plane centre; decided once.
    virtual int BuildSectionPolygon(int sideMode1, int sideMode2, int sectionMode, int innerCount1,
                                    int isoDirection1, int orientation1, double tension1, int innerCount2,
                                    int isoDirection2, int orientation2, double tension2, int& pointCount,
                                    std::vector<double>& coordinates, bool reEvaluate1, bool reEvaluate2,
                                    int approachState1, int approachState2, int legState1, int legState2,
                                    int sectionOption, int debugMode, int& centreChoice);

    // Curvature end conditions of a section polygon: raises its degree once
    // per side of continuity 2 or more and places the third control point of
    // that side so that the section's normal curvature at the contact equals
    // the support's along the first leg. planeMode 1 keeps the point in the
    // plane through the contact normal to the rail tangent; coplanar keeps it
    // in the plane of the first, second and last control points.
    // configVersion is accepted and not used. The point is not changed.
    virtual void ApplyCurvatureConditions(int planeMode1, int planeMode2, int continuity1, int orientation1,
                                          int continuity2, int orientation2, int g2Alignment, int& pointCount,
                                          std::vector<double>& polygon, bool coplanar, int configVersion);

    // Third-order end conditions: raises the polygon to continuity1 +
    // continuity2 + 2 points and places the fourth control point of each
    // side of continuity 3 so that the derivative of the section's normal
    // curvature at the contact equals the support's. Nothing in the base.
    virtual void ApplyThirdOrderConditions(int continuity1, int orientation1, int continuity2, int orientation2,
                                           int g2Alignment, int& pointCount, std::vector<double>& polygon);

    // Curve-line-curve section curve of the point (mode 1 to 7); the curve is
    // placed in sectionCurve, which stays empty when no section could be
    // built. normalOut1/2 receive the support normals at the contacts.
    // Failures of the curve-line-curve construction leave as HevKrException.
    virtual void SolveSection(int mode, KrxG2G3FilletProfile* profile1, bool restartProfile1,
                              KrxG2G3FilletProfile* profile2, bool restartProfile2,
                              KrxG2G3FilletProfile* middleProfile, bool* middleRestart, double radius1,
                              double radius2, int continuity1, int continuity2,
                              HevKrRefPtr<KrxNurbsMonoForm>& sectionCurve, Krx3DVector& normalOut1,
                              Krx3DVector& normalOut2, const Krx3DVector& crossDirection1,
                              const Krx3DVector& crossDirection2, int overcrowningType, double overcrowningLength,
                              bool display);

    // --- accessors and simple queries

    double GetParameter() const { return parameter; }
    void SetParameter(double value) { parameter = value; }
    // Stores 0, 1 or 2; any other value leaves the mode unchanged.
    void SetTangentLengthMode(unsigned int mode);
    void GetContactParameters1(double uv[2]) const;
    void GetContactParameters2(double uv[2]) const;
    void GetContactPoints(Krx3DPoint& contact1, Krx3DPoint& contact2) const;
    void GetContactTangents(Krx3DVector& contactTangent1, Krx3DVector& contactTangent2) const;
    void GetContactCurvatures(double& curvature1, double& curvature2) const;
    double GetRailParameter1() const { return railParameter1; }
    double GetRailParameter2() const { return railParameter2; }
    void SetCurvatureFactors(double factor1, double factor2);
    // The larger of the distances between the two side-1 contacts and
    // between the two side-2 contacts.
    double DistanceTo(const HevKrBlendPoint& other) const;
    // Per side the support's unit normal at the contact, negated for
    // orientation -1; the zero vector without a support.
    void GetOrientedNormals(Krx3DVector& orientedNormal1, Krx3DVector& orientedNormal2, int orientation1,
                            int orientation2) const;
    // Per side with a support: dS/du when the flag is non-zero, dS/dv when it
    // is 0; untouched without a support.
    void GetCrossPartials(Krx3DVector& partial1, Krx3DVector& partial2, int flag1, int flag2) const;
    // Per side with a support: rail curvature times the dot product of the
    // support normal with the unit rail principal normal ((1, 0, 0) when it
    // is zero); untouched without a support.
    void GetNormalCurvatures(double& normalCurvature1, double& normalCurvature2) const;
    // Per side with a support: the support's normal curvature along the
    // parameter direction of the given 3-D direction; untouched without one.
    void GetSupportNormalCurvatures(const Krx3DVector& crossDirection1, double& normalCurvature1,
                                    const Krx3DVector& crossDirection2, double& normalCurvature2) const;

    // --- contact geometry queries (the point and its supports are not changed)

    // Line angles (degrees) between the oriented support normals and the
    // chord, the crossings of the two in-plane leg lines, and the
    // configuration code 1-6 of how they cross. A chord shorter than 0.001
    // answers 1 with zero crossings and leaves the angles untouched.
    int ComputeContactAngles(int orientation1, int orientation2, double& angle1, double& angle2,
                             double& crossing1, double& crossing2) const;
    // State 2 for a side whose support normal runs within the given angle
    // (radians) of the chord's line, else -1; alignments of the rail's cross
    // direction with the chord and with the tangent-plane corner.
    void ComputeApproachStates(double angle, int& state1, int& state2, double& alignment1, double& alignment2,
                               double& cornerAlignment1, double& cornerAlignment2) const;
    // Both in-plane chord legs meet over the chord (feet in [0, 1]).
    bool HasProperChordCrossing() const;
    // Per side with a support: dS/du for choice 0, dS/dv for 1; any other
    // choice picks the one further from the contact tangent and writes 0 or
    // 1 back. Untouched without a support.
    void GetCrossDerivatives(Krx3DVector& derivative1, Krx3DVector& derivative2, int& choice1, int& choice2) const;
    // Curvature and in-plane curvature direction of each support's cross
    // iso-line within its tangent plane; a sharp edge of the support shape
    // near the contact may decide the cross parameter direction.
    void ComputeCrossCurvatureFrames(double distance, HevKrTopBody* supportShape1, HevKrTopBody* supportShape2,
                                     double& curvature1, Krx3DVector& direction1, double& curvature2,
                                     Krx3DVector& direction2, int& choice1, int& choice2,
                                     int configVersion) const;
    // Per side with a shape: the tangent of an edge at a vertex (or of the
    // nearest face boundary) closer than the given distance that runs across
    // the contact tangent.
    void FindSharpEdgeDirections(double distance, HevKrTopBody* supportShape1, HevKrTopBody* supportShape2,
                                 int& found1, Krx3DVector& edgeDirection1, int& found2,
                                 Krx3DVector& edgeDirection2, int configVersion) const;
    // Three-point polygon point1, C, point2 with C on the line where the two
    // tangent planes meet; both supports required.
    void ComputeTurnedSectionPolygon(std::vector<double>& polygon, const Krx3DVector* referenceDirection,
                                     double offset) const;
    // Signed distance along the tangent-plane line between the foot of the
    // chord midpoint and the line's crossing with the plane through point1
    // (mode 2: point2) normal to the neighbour normal; both supports required.
    double ComputeTwist(int mode, const Krx3DVector& neighbourNormal, Krx3DVector& lineDirection,
                        std::vector<double>& polygon) const;
    // Per side: whether the chosen iso derivative (reversed for keep 0) runs
    // along the rail's cross direction (1) or against it (-1); 0 when not
    // asked or without a support.
    void GetIsoOrientationSigns(int choice1, int keep1, int choice2, int keep2, int& sign1, int& sign2) const;

    // --- data, in declaration order (side 1, then the same eleven for side 2)
    int tangentLengthMode = 1;
    double parameter = 0.0;
    HevKrRefPtr<KrxNurbsDiPar> surface1;
    double uv1[2] = {0.0, 0.0};
    Krx3DPoint point1;
    Krx3DVector tangent1;
    Krx3DVector normal1;
    double railSpeed1 = 0.0;
    double railCurvature1 = 0.0;
    double curvatureFactor1 = 1.0;
    Krx3DVector railPrincipalNormal1;
    HevKrRefPtr<KrxNurbsMonoForm> rail1;
    double railParameter1 = 0.0;
    HevKrRefPtr<KrxNurbsDiPar> surface2;
    double uv2[2] = {0.0, 0.0};
    Krx3DPoint point2;
    Krx3DVector tangent2;
    Krx3DVector normal2;
    double railSpeed2 = 0.0;
    double railCurvature2 = 0.0;
    double curvatureFactor2 = 1.0;
    Krx3DVector railPrincipalNormal2;
    HevKrRefPtr<KrxNurbsMonoForm> rail2;
    double railParameter2 = 0.0;
    double crownRadius = -1.0;
    Krx3DPoint lineMidPoint;
};

// The revision that is made: no data of its own, its own versions of the
// section operations.
class HevKrBlendPoint320 : public HevKrBlendPoint {
    HEVKR_DECLARE_CLASS(HevKrBlendPoint320, HevKrBlendPoint)

    HevKrBlendPoint320();
    ~HevKrBlendPoint320() override;

    void ComputeCrossDirections(int blendMode1, int blendMode2, int continuity1, int useV1, int orientation1,
                                int continuity2, int useV2, int orientation2, bool reEvaluate1, bool reEvaluate2,
                                Krx3DVector& direction1, Krx3DVector& direction2) override;
    int BuildSectionPolygon(int sideMode1, int sideMode2, int sectionMode, int innerCount1, int isoDirection1,
                            int orientation1, double tension1, int innerCount2, int isoDirection2, int orientation2,
                            double tension2, int& pointCount, std::vector<double>& coordinates, bool reEvaluate1,
                            bool reEvaluate2, int approachState1, int approachState2, int legState1, int legState2,
                            int sectionOption, int debugMode, int& centreChoice) override;
    void ApplyCurvatureConditions(int planeMode1, int planeMode2, int continuity1, int orientation1,
                                  int continuity2, int orientation2, int g2Alignment, int& pointCount,
                                  std::vector<double>& polygon, bool coplanar, int configVersion) override;
    void ApplyThirdOrderConditions(int continuity1, int orientation1, int continuity2, int orientation2,
                                   int g2Alignment, int& pointCount, std::vector<double>& polygon) override;
    void SolveSection(int mode, KrxG2G3FilletProfile* profile1, bool restartProfile1,
                      KrxG2G3FilletProfile* profile2, bool restartProfile2, KrxG2G3FilletProfile* middleProfile,
                      bool* middleRestart, double radius1, double radius2, int continuity1, int continuity2,
                      HevKrRefPtr<KrxNurbsMonoForm>& sectionCurve, Krx3DVector& normalOut1,
                      Krx3DVector& normalOut2, const Krx3DVector& crossDirection1,
                      const Krx3DVector& crossDirection2, int overcrowningType, double overcrowningLength,
                      bool display) override;

    // Normal curvature k of the support along the parameter direction d (for
    // the normal along dS/du x dS/dv), its derivative g with respect to arc
    // length, and in a the first partial derivative further from the leg.
    // Without a support k = g = 0 and a is untouched.
    static double NormalCurvatureAlongLeg(const KrxNurbsDiPar* support, const double uv[2], const Krx3DVector& leg,
                                          const Krx2DVector& d, double& g, Krx3DVector& a);
};

// Makes a HevKrBlendPoint320 (count 1) with the given values, releases what
// the handle held and stores the new point in it; returns the handle. The
// point takes a reference on each non-empty support and rail.
HevKrRefPtr<HevKrBlendPoint>& MakeBlendPoint(
    HevKrRefPtr<HevKrBlendPoint>& handle, double parameter, KrxNurbsDiPar* surface1, const double uv1[2],
    const Krx3DPoint& point1, const Krx3DVector& tangent1, const Krx3DVector& normal1, double railSpeed1,
    double railCurvature1, const Krx3DVector& railPrincipalNormal1, KrxNurbsMonoForm* rail1, double railParameter1,
    KrxNurbsDiPar* surface2, const double uv2[2], const Krx3DPoint& point2, const Krx3DVector& tangent2,
    const Krx3DVector& normal2, double railSpeed2, double railCurvature2, const Krx3DVector& railPrincipalNormal2,
    KrxNurbsMonoForm* rail2, double railParameter2, int tangentLengthMode);
