// Matches one surface to up to four references at once, one per side, each
// with its own continuity. For every side the edge matching operator runs on
// the surface the previous matches left, level by level from position (G0)
// up to the curvature derivative (G3); a side is matched at a level only
// while its measure is outside the tolerance of that level. Afterwards every
// side is measured on the final surface, a face and a body are built from it
// and the journal is told which result entities came from where.
//
// Calling protocol: CreateFourSideMatchOperator, SetInputBody, SetSides,
// SetContinuities, SetTolerances, optionally SetEdgeContinuities and the
// inside flag, then Execute and GetResult.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopObject.h"

class HevKrMatchingOperator;

class HevKr4SideMatchOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKr4SideMatchOperator, HevKrBaseUnknown)
public:
    HevKr4SideMatchOperator(const HevKrRefPtr<HevKrConfig>& configuration, const HevKrRefPtr<HevKrJournal>& journal);
    ~HevKr4SideMatchOperator() override;

    HevKr4SideMatchOperator(const HevKr4SideMatchOperator&) = delete;
    HevKr4SideMatchOperator& operator=(const HevKr4SideMatchOperator&) = delete;

    // ---- virtual operations, in slot order ----

    // True when a result body was made. Releases the previous result first;
    // false without an input body, without a surface on its first face, or
    // without a topology factory for it. A body of several faces posts the
    // warning "MultipleInputIgnored" (group "ZorMatchingDlgWnd") and only its
    // first face is matched.
    virtual bool Execute();
    // Per kind (distance, normal angle in radians, curvature deviation in
    // percent, G3 deviation) the largest value over the sides of the last
    // Execute; 0 for a kind no side measured.
    virtual void GetMaxDeviations(double& distance, double& angle, double& curvature, double& g3) const;
    // Copies of the four per-side lists, in side order (-1 for every value of
    // a side that could not be measured, 0 for a kind above its continuity).
    virtual void GetDeviationLists(std::vector<double>& distances, std::vector<double>& angles,
                                   std::vector<double>& curvatures, std::vector<double>& g3s) const;

    // ---- settings ----

    // The body whose first face is matched.
    void SetInputBody(const HevKrRefPtr<HevKrTopObject>& body);
    // Reference edge and reference body of sides 1 to 4; a side takes part
    // when either of its two is set.
    void SetSides(const HevKrRefPtr<HevKrTopObject>& edge1, const HevKrRefPtr<HevKrTopObject>& body1,
                  const HevKrRefPtr<HevKrTopObject>& edge2, const HevKrRefPtr<HevKrTopObject>& body2,
                  const HevKrRefPtr<HevKrTopObject>& edge3, const HevKrRefPtr<HevKrTopObject>& body3,
                  const HevKrRefPtr<HevKrTopObject>& edge4, const HevKrRefPtr<HevKrTopObject>& body4);
    // Highest level matched per side: 0 G0 to 3 G3.
    void SetContinuities(int c1, int c2, int c3, int c4);
    // Handed to every edge matching operator when either is not 0.
    void SetEdgeContinuities(int start, int end);
    void SetTolerances(double distance, double angle, double curvature, double g3);

    // The result body of the last Execute with a reference added (empty when
    // none was made).
    HevKrRefPtr<HevKrTopBody> GetResult() const;

    // ---- data (read and written directly by the profile step) ----

    HevKrRefPtr<HevKrConfig> configuration;
    HevKrRefPtr<HevKrJournal> journal;
    HevKrRefPtr<HevKrTopObject> referenceBody[4];
    HevKrRefPtr<HevKrTopObject> referenceEdge[4];
    int continuity[4] = {0, 0, 0, 0};
    int startEdgeContinuity = 0;
    int endEdgeContinuity = 0;
    HevKrRefPtr<HevKrTopObject> inputBody;
    HevKrRefPtr<HevKrTopBody> result;
    double distanceTolerance = 0.001;
    double angleTolerance = 0.00872664626;
    double curvatureTolerance = 0.1;
    double g3Tolerance = 0.1;
    // When set, the edge matching operators get their inside flag with
    // inside mode 0.
    unsigned char inside = 0;
    std::vector<double> distanceDeviations;
    std::vector<double> angleDeviations;
    std::vector<double> curvatureDeviations;
    std::vector<double> g3Deviations;

protected:
    // A new edge matching operator for one match or measure of a side.
    virtual HevKrRefPtr<HevKrMatchingOperator> CreateSideMatching();
};

// A new operator behind a reference-counted pointer; empty without a
// configuration.
HevKrRefPtr<HevKr4SideMatchOperator> CreateFourSideMatchOperator(const HevKrRefPtr<HevKrConfig>& configuration,
                                                                 const HevKrRefPtr<HevKrJournal>& journal);
