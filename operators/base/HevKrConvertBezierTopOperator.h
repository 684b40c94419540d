// Turns every face of a body into a face on a single-span (Bezier) surface,
// and every edge of a wire body into an edge on a single-span curve, then
// joins the converted pieces into one result body.
//
// Two ways of working: splitting (the default) cuts each face at the inner
// knots of its surface and each edge at the inner knots of its curve;
// fitting replaces each surface (curve) by one least-squares fitted patch
// (curve) whose orders are fixed, taken from the input, or raised until the
// tolerance is met.
//
// The settings are plain public fields: the caller makes the operator with
// CreateConvertBezierTopOperator, sets the input and the settings, calls Run
// and reads the converted faces, the converted edges and the deviation.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "operators/surfaces/HevKrPlanePairSection.h"
#include "topology/HevKrJournal.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopObject.h"

#include <functional>
#include <vector>

class KrxCurve;
class KrxNurbsDiPar;

class HevKrConvertBezierTopOperator : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrConvertBezierTopOperator, HevKrBaseUnknown)

public:
    HevKrConvertBezierTopOperator();
    ~HevKrConvertBezierTopOperator() override;
    HevKrConvertBezierTopOperator(const HevKrConvertBezierTopOperator&) = delete;
    HevKrConvertBezierTopOperator& operator=(const HevKrConvertBezierTopOperator&) = delete;

    // Clears `result` and the outputs, then converts the input into it;
    // `result` stays null without an input (or when nothing at all could be
    // converted). Returns `result`.
    virtual HevKrRefPtr<HevKrTopObject>& Run(HevKrRefPtr<HevKrTopObject>& result);

    // ---- settings, in this order, with the defaults of the constructor
    HevKrRefPtr<HevKrJournal> journal;
    HevKrRefPtr<HevKrTopFactory> factory;  // set by each run
    HevKrRefPtr<HevKrTopObject> input;
    HevKrRefPtr<HevKrTopObject> reference;
    HevKrRefPtr<HevKrConfig> configuration;  // set by the make function
    int recursionDepth = 0;
    bool splitFlag = true;
    bool fitInSpace = false;
    bool keepEndTangents = true;
    bool chordal = false;
    double fixedPointWeight = 200.0;
    int orderU = 6;
    int orderV = 6;
    int maximumOrder = 16;
    bool fixedOrder = false;
    bool useReference = false;
    bool automaticOrder = false;
    bool iterate = false;
    double tolerance = 0.1;
    double angleTolerance = 0.00872664626;
    double smoothingFactorU = 0.8;
    double smoothingFactorV = 0.8;
    double joinTolerance = 0.01;
    // ---- outputs of the last run
    double deviation = 0.0;
    std::vector<HevKrRefPtr<HevKrTopFace>> convertedFaces;
    std::vector<HevKrRefPtr<HevKrTopEdge>> convertedEdges;

    // ---- the single-span fitting of one face and of one edge; each appends
    // what it made to the outputs and raises the deviation. False when no
    // order solved (nothing is appended then).
    bool FitFace(const HevKrRefPtr<HevKrTopFace>& face, const HevKrRefPtr<KrxNurbsDiPar>& surface,
                 const HevKrRefPtr<HevKrTopFace>& referenceFace, HevKrJournal* runJournal,
                 std::vector<HevKrRefPtr<HevKrTopFace>>& out);
    // The fitting of one surface alone: the fitted single-span surface in
    // the source's directions and its deviation; false when no order
    // solved. The reference surface (may be null) lends its orders when the
    // reference flag is set.
    bool FitSurface(const KrxNurbsDiPar& surface, const KrxNurbsDiPar* reference, HevKrRefPtr<KrxNurbsDiPar>& fitted,
                    double& combinedDeviation) const;
    bool FitEdge(const HevKrRefPtr<HevKrTopEdge>& edge, const HevKrRefPtr<KrxCurve>& curve, HevKrJournal* runJournal,
                 std::vector<HevKrRefPtr<HevKrTopEdge>>& out);

    // Sample parameters of a direction: density 2 up to order 7, 3 up to
    // 12, 4 above; knots included; at least 30.
    static void SampleParameters(const KrxKnotVector& knots, int maximumOrder, std::vector<double>& out);

    // The two-plane section object the operator holds from its construction
    // to its destruction; nothing fills its lists.
    HevKrPlanePairSection* GetPlanePairSection() const { return m_planePairSection; }

private:
    void ConvertFace(const HevKrRefPtr<HevKrTopFace>& face, const HevKrRefPtr<HevKrTopFace>& referenceFace,
                     HevKrJournal* runJournal, std::vector<HevKrRefPtr<HevKrTopFace>>& out);
    void ConvertEdge(const HevKrRefPtr<HevKrTopEdge>& edge, HevKrJournal* runJournal,
                     std::vector<HevKrRefPtr<HevKrTopEdge>>& out);
    // Splitting of an edge whose curve has inner knots.
    void SplitEdge(const HevKrRefPtr<HevKrTopEdge>& edge, const HevKrRefPtr<KrxCurve>& curve, HevKrJournal* runJournal,
                   std::vector<HevKrRefPtr<HevKrTopEdge>>& out);
    void RecordHistory(HevKrJournal* runJournal, const HevKrRefPtr<HevKrTopCell>& source,
                       const HevKrRefPtr<HevKrTopCell>& made);
    // Joins the bodies (both tolerances the join tolerance); without a join
    // one body holding every cell unjoined.
    void Join(const std::vector<HevKrRefPtr<HevKrTopObject>>& bodies,
              const std::vector<HevKrRefPtr<HevKrTopCell>>& cells, HevKrJournal* runJournal,
              HevKrRefPtr<HevKrTopObject>& result);

    HevKrPlanePairSectionStorage m_planePairSectionStorage;
    HevKrPlanePairSection* m_planePairSection = nullptr;
};

// Makes the operator with the defaults and a reference to the caller's
// configuration (which may be null), into `result` (what it held is
// released).
void CreateConvertBezierTopOperator(HevKrRefPtr<HevKrConvertBezierTopOperator>& result, HevKrConfig* configuration);

// ---- the splits the converter calls on the caller's side.
//
// Cutting a face at every inner knot of its surface (first in U, then in V)
// into single-span faces that keep the face's trims is the analysis
// computations' SplitFaceIntoPatches, installed by default. Cutting an edge
// at a parameter belongs to the older trim operator; until that is installed
// it answers no pieces. A face (edge) the split gives no pieces for is kept
// whole rather than dropped.

// Empties `pieces` and appends the face handles of the single-span pieces.
using HevKrFaceKnotSplitter =
    std::function<void(const HevKrRefPtr<HevKrTopFace>& face, std::vector<HevKrRefPtr<HevKrTopFace>>& pieces)>;
// Empties `pieces` and appends the edges the edge is cut into at parameter t.
using HevKrEdgeParameterSplitter =
    std::function<void(HevKrConfig* configuration, HevKrJournal* journal, const HevKrRefPtr<HevKrTopEdge>& edge,
                       double t, std::vector<HevKrRefPtr<HevKrTopEdge>>& pieces)>;

// Install a splitter; an empty function restores the default (the face's
// patches; for edges the one that answers no pieces). Each returns the
// splitter installed before.
HevKrFaceKnotSplitter InstallFaceKnotSplitter(HevKrFaceKnotSplitter splitter);
HevKrEdgeParameterSplitter InstallEdgeParameterSplitter(HevKrEdgeParameterSplitter splitter);

void SplitFaceAtKnots(const HevKrRefPtr<HevKrTopFace>& face, std::vector<HevKrRefPtr<HevKrTopFace>>& pieces);
void SplitEdgeAtParameter(HevKrConfig* configuration, HevKrJournal* journal, const HevKrRefPtr<HevKrTopEdge>& edge,
                          double t, std::vector<HevKrRefPtr<HevKrTopEdge>>& pieces);
