// The swept surface of the profile operator over one interval of the spine.
//
// The operator cuts its spine at the knots into intervals and, for each,
// configures one segment with the spine piece, its moving frame, the snap
// profile (which holds the profile family and the guides) and the guides
// themselves, then calls Solve. The segment turns the snapping of the profile
// into an initial-value problem along the spine: a small vector of solver
// variables (contact parameters of the profile on guide 1 and guide 2,
// optional sliding parameters on the profile, translations, a rotation angle
// and a scale) is integrated by KrxNewMovingFrame from start values at the
// interval start to its end, with dense output in a KrxInterpol. The solved
// variables are sampled, each sample gives a section curve (KrxEvalSweep),
// and the section curves are fitted into one NURBS surface, the result.
//
// Guides given as curves (modes 0, 1, 2) take the curve path
// (SolveAlongCurves); guides given by support faces alone (modes 3, 4) take
// the face path (SolveOnFaces), which follows the contacts from face to face
// as a chain of HevKrProfileContactInfo pieces. Both share the section
// sampling and the end treatment (SampleSections).
//
// Status: 1 before and during a solve, 0 after success, 9 (snapping failed at
// the start of the interval) or 10 (inside it). Warning 5: the result exists
// but is incomplete (the fit never met its control-point limit, or the last
// start angle was taken although the profile ran along the support, or a
// contact piece could not be solved).
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "kernel/curves/KrxKnotVector.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3x3Matrix.h"

#include <vector>

class HevKrConfig;
class HevKrCurve;
class HevKrFile;
class HevKrProfileContactInfo;
class HevKrTopBody;
class HevKrTopDirectionalEvaluator;
class HevKrTopFace;
class KrxEvalSweep;
class KrxInterpol;
class KrxMovingFrame;
class KrxNewMovingFrame;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;
class KrxNurbsPCurve;
class KrxNurbsProfile;
class KrxSnapProfile;

class HevKrProfileSegment : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrProfileSegment, HevKrBaseUnknown)
public:
    // Most solver variables a layout can have.
    static constexpr int kMaxVariables = 8;
    // Bounds of the integration step count.
    static constexpr int kMinSteps = 100;
    static constexpr int kMaxSteps = 10000;
    // Start angles tried on a guide that lies on its support.
    static constexpr int kStartAngleTries = 12;
    // Fits tried on the curve path before the last one is kept.
    static constexpr int kFitTries = 3;
    // How often the spans of a fit that misses the tolerance are halved
    // (at most 64 times the spine's spans).
    static constexpr int kFitRefinements = 6;

    // All cells empty; the snap profile is borrowed (it must outlive the
    // segment).
    HevKrProfileSegment(const HevKrRefPtr<HevKrConfig>& config, KrxSnapProfile* snapProfile, double tolerance,
                        bool approximateDerivatives, bool runToTolerance, bool forceBezier);
    HevKrProfileSegment(const HevKrProfileSegment&) = delete;
    HevKrProfileSegment& operator=(const HevKrProfileSegment&) = delete;
    ~HevKrProfileSegment() override;

    // ---- configuration
    // Modes, supports and faces of both guides; the trim flag both allows the
    // sections to be cut at and extended to their guide contacts. Rebuilds
    // both surface lists from the faces (their trimmed surfaces).
    void SetGuideFaces(int guide1Mode, const HevKrRefPtr<HevKrTopBody>& guide1Support,
                       const std::vector<HevKrRefPtr<HevKrTopFace>>& guide1Faces, int guide2Mode,
                       const HevKrRefPtr<HevKrTopBody>& guide2Support,
                       const std::vector<HevKrRefPtr<HevKrTopFace>>& guide2Faces, bool trim);
    // The reference curve is the first of the list (none for an empty list).
    void SetSpine(const HevKrRefPtr<KrxNurbsMonoForm>& spineCurve, const HevKrRefPtr<KrxNurbsPCurve>& spineSurfaceCurve,
                  const HevKrRefPtr<KrxNurbsMonoForm>& profileCurve,
                  const HevKrRefPtr<KrxNurbsMonoForm>& secondProfileCurve,
                  const std::vector<HevKrRefPtr<KrxNurbsMonoForm>>& referenceCurves, const std::vector<int>& kinkKnots);
    void SetInterval(double start, double end);
    void SetFrame(const HevKrRefPtr<KrxMovingFrame>& movingFrame, const Krx3DPoint& startPoint,
                  const Krx3x3Matrix& startFrame, bool scaling, bool profileReversed);
    void SetProfiles(const HevKrRefPtr<KrxNurbsProfile>& startProfile, const HevKrRefPtr<KrxNurbsProfile>& endProfile);
    void SetGuideCurves(const HevKrRefPtr<KrxNurbsMonoForm>& guide1Curve, const HevKrRefPtr<KrxNurbsMonoForm>& guide2Curve,
                        const HevKrRefPtr<KrxNurbsPCurve>& guide1SurfaceCurve,
                        const HevKrRefPtr<KrxNurbsPCurve>& guide2SurfaceCurve,
                        const std::vector<HevKrRefPtr<HevKrCurve>>& guide1EdgeCurves,
                        const std::vector<HevKrRefPtr<HevKrCurve>>& guide2EdgeCurves, int guide1Continuity,
                        int guide2Continuity);
    void SetDump(bool dump, const HevKrRefPtr<HevKrFile>& file);
    void SetTangentCorrection(bool on) { m_tangentCorrection = on; }

    // ---- the entry
    // Runs the interval; true when it was solved and its result exists.
    bool Solve(bool startSearch, double startAngle);

    // ---- results
    // Copies the contact chain into `out` (nothing when `out` is the
    // segment's own list).
    void GetContactInfos(std::vector<HevKrRefPtr<HevKrProfileContactInfo>>& out) const;
    // The result surface with a reference added (empty before a solve).
    void GetResult(HevKrRefPtr<KrxNurbsDiPar>& out) const;
    // 0 solved; 9 and 10 snapping failed at the start or further on; 12 a
    // guide's contact left its support faces where no neighbouring face
    // goes on (GetContactLostAt gives the spine parameter); 1 otherwise.
    int GetStatus() const { return m_status; }
    double GetContactLostAt() const { return m_contactLostAt; }
    int GetWarning() const { return m_warning; }
    bool GetExtensionFailed() const { return m_extensionFailed; }
    // The run's "trimming at the guides failed": the extension to the guide
    // contacts failed.
    bool HasTrimmingFailed() const { return m_extensionFailed; }
    bool GetSectionsCut() const { return m_sectionsCut; }
    bool GetSectionReversed() const { return m_sectionReversed; }
    // Largest distance of a section point from the section's ends; the run
    // reads it as the segment's reach.
    double GetSectionExtent() const { return m_sectionExtent; }
    double GetReach() const { return m_sectionExtent; }
    int GetStartConditionCount() const { return m_startConditionCount; }
    int GetEndConditionCount() const { return m_endConditionCount; }
    int GetMatchedEnds() const { return m_matchedEnds; }
    double GetMaxDeviation() const { return m_maxDeviation; }
    double GetStartWidth() const { return m_startWidth; }
    const std::vector<double>& GetVariables() const { return m_variables; }
    int GetVariableCount() const { return m_variableCount; }
    int GetGuide1VariableIndex() const { return m_guide1VariableIndex; }
    int GetGuide2VariableIndex() const { return m_guide2VariableIndex; }
    double GetGuide1StartParameter() const { return m_guide1StartParameter; }
    double GetGuide2StartParameter() const { return m_guide2StartParameter; }
    const KrxNurbsMonoForm* GetGuide1Piece() const { return m_guide1Piece.Get(); }
    const KrxNurbsMonoForm* GetGuide2Piece() const { return m_guide2Piece.Get(); }
    const KrxNurbsPCurve* GetGuide1SurfacePiece() const { return m_guide1SurfacePiece.Get(); }
    const KrxNurbsPCurve* GetGuide2SurfacePiece() const { return m_guide2SurfacePiece.Get(); }
    // The step count and the path of the last Solve (true: the face path).
    int GetStepCount() const { return m_stepCount; }
    bool GetUsedFacePath() const { return m_usedFacePath; }
    // Attempts of the last curve-path solve: start angles run and fits
    // tried.
    int GetStartAttempts() const { return m_startAttempts; }
    int GetFitTries() const { return m_fitTries; }
    double GetIntervalStart() const { return m_intervalStart; }
    double GetIntervalEnd() const { return m_intervalEnd; }
    const KrxKnotVector& GetSectionKnotVector() const { return m_sectionKnots; }

    // ---- variable layout and shared computations
    // The start values by the guide-table entry, written into the segment's
    // variables and given to the moving frame (when there is one) as start
    // values. Scale start type: 0 the scale value, 1 zero, 2 minus the scale
    // value, 3 twice it.
    void SetStartValues(KrxNewMovingFrame* movingFrame, double startAngle, double guide1Parameter,
                        double guide2Parameter, int scaleStartType);
    // Writes the guide parameters into the variables and, per face index
    // given (negative: none), the foot of the point on that guide surface
    // (or the domain centre when not projecting or when the projection
    // fails).
    void SetFaceStartValues(double guide1Parameter, double guide2Parameter, const Krx3DPoint& point, bool project,
                            int guide1FaceIndex, int guide2FaceIndex);
    // The piece of the guide curve that the interval's frame planes cross,
    // and the guide parameter at the start frame.
    double LocateGuideRange(const KrxNurbsMonoForm& guideCurve, HevKrRefPtr<KrxNurbsMonoForm>& piece);
    // Only with scaling: the distance between the two start contacts.
    void ComputeStartWidth(int guide1FaceIndex, int guide2FaceIndex);
    // (start width - c) / (d - c) with d the profile chord and c the
    // reference chord; 0 when the chords are equal within 0.001.
    double ComputeScaleValue() const;
    // A surface from the curve family with an order-2 second direction on
    // [0, height], and the straight curve on it along its first V row.
    void BuildSurfaceGuide(const KrxNurbsMonoForm& guideFamily, HevKrRefPtr<KrxNurbsPCurve>& piece, double height);
    // The section parameters at the guide-1 and the guide-2 end.
    void GetSectionEnds(const double* variables, double& guide1End, double& guide2End) const;

    // ---- the curve path (guide modes 0, 1, 2)
    bool SolveAlongCurves(int stepCount, const KrxKnotVector& spineKnots, bool startSearch, double startAngle);
    bool CheckLeavesSupport(const KrxKnotVector& spineKnots, KrxEvalSweep& sweep);
    bool CheckEndsOnGuides(const KrxKnotVector& spineKnots, KrxEvalSweep& sweep);

    // ---- section sampling and end treatment
    bool SampleSections(double start, double end, const KrxKnotVector& spineKnots, KrxKnotVector& sectionKnots,
                        bool noCut, KrxInterpol& interpolant, KrxEvalSweep& sweep, int samplingLevel,
                        std::vector<double>& sampleParameters, std::vector<double>& coordinates,
                        double& sectionExtent);
    bool ProcessSectionEnds(HevKrRefPtr<KrxNurbsMonoForm>& section, bool noCut, double guide1End, double guide2End,
                            bool endKnots);
    void ExtendSection(double guide1End, double guide2End, HevKrRefPtr<KrxNurbsMonoForm>& section, bool endKnots);
    void StraightenKinks(KrxNurbsMonoForm& section) const;
    bool MatchEndToSupport(int continuity, bool atStart, KrxNurbsMonoForm& section,
                           HevKrRefPtr<HevKrTopDirectionalEvaluator>& evaluator);
    bool MatchEndToSupportCurves(int continuity, bool atStart, KrxNurbsMonoForm& section,
                                 const std::vector<HevKrRefPtr<HevKrCurve>>& edgeCurves);

    // ---- the face path (guide modes 3, 4)
    bool SolveOnFaces(int stepCount, const KrxKnotVector& spineKnots, bool startSearch, double startAngle,
                      const Krx3DPoint& startPoint);
    bool FindFirstContact(int stepCount, const KrxKnotVector& spineKnots, bool startSearch, double startAngle,
                          const Krx3DPoint& startPoint);
    bool SolveContact(KrxNurbsProfile* profileFamily, int pieceIndex, bool first, int stepCount,
                      const KrxKnotVector& spineKnots, bool startSearch, double startAngle, int& exitCode);
    bool FindNextFace(bool guide1, int pieceIndex, HevKrProfileContactInfo& newPiece);
    void RefineRangeStart(KrxInterpol& interpolant, HevKrProfileContactInfo& piece, double good, double bad);
    void RefineRangeEnd(KrxInterpol& interpolant, HevKrProfileContactInfo& piece, double good, double bad);
    void StoreContactSamples(KrxInterpol& interpolant, HevKrProfileContactInfo& piece);
    void CollectSupportNormals(const HevKrProfileContactInfo& piece, std::vector<double>& normals) const;
    void ShowContactFaces(int guide1FaceIndex, int guide2FaceIndex);
    // The face test of the face path: whether the contacts that `variables`
    // hold lie on the piece's faces (tolerance 0.01; a guide without faces
    // always counts as on its face).
    void TestContactsOnFaces(const HevKrProfileContactInfo& piece, const double* variables, bool& guide1On,
                             bool& guide2On) const;

    // The solver variables at spine parameter x: the interpolant's
    // components from index 9 on. False when the interpolant cannot be
    // evaluated there.
    bool EvaluateVariables(KrxInterpol& interpolant, double x, std::vector<double>& out) const;

    // ---- guide-table entry of this segment (false/0 outside the table)
    bool EntrySnapPossible() const;
    int EntryTranslations() const;
    bool EntryRotation() const;
    bool EntryStartSlides() const;
    bool EntryEndSlides() const;

    // ---- configuration read back (tests and the face path)
    int GetGuide1Mode() const { return m_guide1Mode; }
    int GetGuide2Mode() const { return m_guide2Mode; }
    bool GetScaling() const { return m_scaling; }
    bool GetProfileReversed() const { return m_profileReversed; }
    bool GetCutAtGuides() const { return m_cutAtGuides; }
    bool GetExtendToGuides() const { return m_extendToGuides; }

private:
    // The step count of Solve from the spine length over the interval.
    int ComputeStepCount() const;
    // The stations a moving frame starts with: a few per span of the spine
    // and of the guides over the interval, at most the step count.
    int StationCount(int stepCount) const;
    // Generates the frame data from the start `start` over the interval
    // with the solver's unknowns as start values, and generates it again
    // with more stations (at most the step count) while its interpolation
    // error estimate exceeds its share of the tolerance. False when a
    // generation fails.
    bool GenerateStations(KrxNewMovingFrame& solver, int stepCount, double start);
    // The profile family of a path: the start profile, or its blend with
    // the end profile.
    HevKrRefPtr<KrxNurbsProfile> MakeProfileFamily() const;
    // Marks the result incomplete.
    void MarkIncomplete() { m_warning = 5; }
    // Snapping failed: status 9 with start search, 10 without (only when
    // the table says snapping is possible).
    void SetSnapFailure(bool startSearch);
    // Writes the text dump of a curve into the dump file.
    void DumpCurve(const char* title, const KrxNurbsMonoForm* curve);
    void DumpLine(const char* text);
    // Bisects between a spine parameter where both contacts lie on the
    // piece's faces (good) and one where they do not (bad); the last good
    // parameter. With storeParameters each good step keeps its contacts'
    // face parameters as the piece's end parameters.
    double BisectContactRange(KrxInterpol& interpolant, HevKrProfileContactInfo& piece, double good, double bad,
                              bool storeParameters);

    HevKrRefPtr<HevKrConfig> m_config;
    std::vector<HevKrRefPtr<HevKrTopFace>> m_guide1Faces;
    std::vector<HevKrRefPtr<HevKrTopFace>> m_guide2Faces;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> m_guide1Surfaces;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> m_guide2Surfaces;
    std::vector<HevKrRefPtr<HevKrProfileContactInfo>> m_contactChain;
    HevKrRefPtr<HevKrTopBody> m_guide1Support;
    HevKrRefPtr<HevKrTopBody> m_guide2Support;
    HevKrRefPtr<HevKrTopDirectionalEvaluator> m_guide1Evaluator;
    HevKrRefPtr<HevKrTopDirectionalEvaluator> m_guide2Evaluator;
    std::vector<HevKrRefPtr<HevKrCurve>> m_guide1EdgeCurves;
    std::vector<HevKrRefPtr<HevKrCurve>> m_guide2EdgeCurves;
    HevKrRefPtr<KrxMovingFrame> m_movingFrame;
    KrxSnapProfile* m_snapProfile = nullptr;
    HevKrRefPtr<KrxNurbsProfile> m_startProfile;
    HevKrRefPtr<KrxNurbsProfile> m_endProfile;
    HevKrRefPtr<KrxNurbsMonoForm> m_guide1Curve;
    HevKrRefPtr<KrxNurbsMonoForm> m_guide2Curve;
    HevKrRefPtr<KrxNurbsMonoForm> m_guide1Piece;
    HevKrRefPtr<KrxNurbsMonoForm> m_guide2Piece;
    HevKrRefPtr<KrxNurbsPCurve> m_guide1SurfaceCurve;
    HevKrRefPtr<KrxNurbsPCurve> m_guide2SurfaceCurve;
    HevKrRefPtr<KrxNurbsPCurve> m_guide1SurfacePiece;
    HevKrRefPtr<KrxNurbsPCurve> m_guide2SurfacePiece;
    HevKrRefPtr<KrxNurbsMonoForm> m_spineCurve;
    HevKrRefPtr<KrxNurbsPCurve> m_spineSurfaceCurve;
    HevKrRefPtr<KrxNurbsMonoForm> m_profileCurve;
    HevKrRefPtr<KrxNurbsMonoForm> m_secondProfileCurve;
    HevKrRefPtr<KrxNurbsMonoForm> m_referenceCurve;
    HevKrRefPtr<KrxNurbsDiPar> m_result;
    Krx3DPoint m_startPoint;
    Krx3x3Matrix m_startFrame;
    Krx3x3Matrix m_secondFrame;
    double m_guide1StartParameter = 0.0;
    double m_guide2StartParameter = 0.0;
    int m_guide1VariableIndex = -1;
    int m_guide2VariableIndex = -1;
    int m_bisectionDepth = 8;
    double m_intervalStart = 0.0;
    double m_intervalEnd = 0.0;
    double m_tolerance = 0.0;
    double m_maxDeviation = 0.0;
    double m_startWidth = 0.0;
    bool m_profileReversed = false;
    bool m_sectionReversed = false;
    bool m_scaling = false;
    bool m_approximateDerivatives = false;
    bool m_runToTolerance = false;
    bool m_forceBezier = false;
    int m_startConditionCount = 0;
    int m_endConditionCount = 0;
    int m_matchedEnds = 0;
    int m_guide1Mode = 0;
    int m_guide2Mode = 0;
    int m_guide1Continuity = 0;
    int m_guide2Continuity = 0;
    std::vector<double> m_variables;
    int m_variableCount = -1;
    std::vector<int> m_kinkKnots;
    bool m_cutAtGuides = false;
    bool m_extendToGuides = false;
    bool m_extensionFailed = false;
    bool m_sectionsCut = false;
    double m_sectionExtent = 0.0;
    bool m_dump = false;
    bool m_tangentCorrection = false;
    HevKrRefPtr<HevKrFile> m_dumpFile;
    std::vector<double> m_boundaryDerivatives;
    int m_status = 1;
    int m_warning = 0;
    double m_contactLostAt = 0.0;

    // Not in the saved state: what the last solve did.
    KrxKnotVector m_sectionKnots;
    int m_stepCount = 0;
    bool m_usedFacePath = false;
    int m_startAttempts = 0;
    int m_fitTries = 0;
};
