// The control-point modelling operator ("HevKrXModelingCmd"), behind the
// control-point modelling and matching commands that share one dialog. It
// builds no result of its own: it edits existing host objects (datums) in
// place. The dialog writes an action code into "OperatorType"; the next
// datum action runs it on the operator's copies of the datums and resets the
// code to 2.
//
// The datums are read into face slots: a surface or polysurface datum owns
// one slot per face, a curve datum one per curve of its wire. The slots
// active for modelling get an element of "ControlPtNurbsSurfaces" or
// "ControlPtNurbsCurves" holding their net; the tools edit the slots'
// geometry and write it back into those elements, and the feature execution
// writes the edited datums back into the document (a polysurface joined
// again, a face edge never).
//
// The actions of the control-point changes, matchings, creation from points
// and the projection patch live in files of their own, and so do the
// smoothing and split tools, and the tools that move many control points at
// once (mesh symmetry, scaling, the compass).
#pragma once

#include "kernel/primitives/Krx3DPoint.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/Krx3x3Matrix.h"
#include "model/features/HevKrDatumOperator.h"

#include <cstdint>
#include <vector>

class HevKrBRepAccess;
class HevKrParArray;
class HevKrParCurveAccess;
class HevKrParNurbsDiParAccess;
class HevKrTopBody;
class KrxCurve;
class KrxNurbsDiPar;
class KrxNurbsMonoForm;

class RynModelingCmdOperator : public HevKrDatumOperator {
    HEVKR_DECLARE_CLASS(RynModelingCmdOperator, HevKrDatumOperator)

    RynModelingCmdOperator();
    ~RynModelingCmdOperator() override;

    // A copy of the "HevKrXModelingCmd" template (built and registered on
    // first use); reads the four global tolerances every time.
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // Builds nothing.
    int Execute(int mode) override;
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;

    // After the base applies the records to the list: the datums read again,
    // their slots rebuilt (no new baseline) and the nets rebuilt when datums
    // were added since. The base's answer.
    bool ApplyModificationInfoToInputs(const HevKrModificationList& records,
                                       HevKrModificationList* applied) override;

    // ---- the datum operator's hooks (the feature execution calls them
    // before writing the datums back)

    // The action run: RunDatumAction.
    int CheckBuildMode(int mode) override;
    // No quick analysis follows a modelling step.
    void UpdateQuickAnalysis(bool first, bool second) override;
    // The datums to write back: CollectModifiedDatums.
    void GetModifiedDatums(DatumList& out) override;
    // Host objects undone or redone: OnDatumsChanged.
    void OnDatumHook() override;

    // Runs the action of "OperatorType", then sets it back to 2; in the
    // modes 0 and 2 publishes the queued messages. Always 0.
    virtual int RunDatumAction(int mode);
    // Nothing to show after a modelling step.
    virtual void ShowQuickAnalysis();
    // One record per datum that is not a face edge: its slot's body, or the
    // bodies of its slots joined back into one (no body when they do not
    // join).
    virtual void CollectModifiedDatums(DatumList& out);
    // The datums read again with a new baseline, the nets rebuilt; with
    // "DisplayDeviation" on, the temporary display is cleared.
    virtual void OnDatumsChanged();
    // After an undo of host objects: datums, slots with baseline and nets.
    void RefreshAfterUndo();
    // The build operator's names of the last two: the objects the operator
    // edits in place (the command records them as its results) and the
    // reset of its working data.
    void GetModifiedObjects(InfoList& out) override;
    void ResetState() override;

    // ---- datums and face slots

    // Reads "SelectedDatums" (active, mark 16) and the two inputs of every
    // matching (inactive, marks 16 and 17) into datums.
    void ReadDatumInputs();
    // One face slot per face of every datum (per curve of a wire datum);
    // keepBaseline also makes these the baseline.
    void BuildDatumTopology(bool keepBaseline);
    // The first face slot of the item's datum (whole object) or of its
    // picked component; -1 without an item.
    int AddDatumInput(const HevKrBRepAccess* item, bool active, int markCode);
    // True when info is not a datum yet; count receives the face slots of
    // the datums before it (of all datums when it is new).
    bool FindDatum(const HevKrFeatureInfo* info, int& count) const;
    // The match data and nets brought up to date: with on the datums'
    // selection marks are cleared first; then the datums are read again,
    // their slots rebuilt with a baseline, the nets rebuilt and the
    // matchings evaluated.
    void SetControlPointMatching(bool on);
    // The same refresh under the name the datum pick uses.
    void Refresh(bool clearMarks) { SetControlPointMatching(clearMarks); }
    // The morphing of one datum (an index into "SelectedDatums"): it becomes
    // the morph target, and the last face slot (the target's, as it is the
    // datum added last) the edited slot whose net changes are carried onto
    // the others.
    void SetMorphTarget(int index);
    // Ends the morphing: a target still valid is taken out of
    // "SelectedDatums", its object deleted (undo record "Delete Freeform")
    // and the data refreshed; the morph index is -1 afterwards in any case.
    void EndMorphing();
    // Clears the changed marks of "SplitToolArray" and "SmoothToolArray".
    void ClearToolArrayChanges();
    // The pending rigid motion of the marked control points: translation,
    // rotation matrix and the centre the rotation turns about.
    void SetTransformation(const Krx3DVector& translation, const Krx3x3Matrix& rotation, const Krx3DPoint& centre);
    const Krx3DVector& GetTransformationVector() const { return m_transformationVector; }
    const Krx3x3Matrix& GetTransformationMatrix() const { return m_transformationMatrix; }
    const Krx3DPoint& GetTransformationCentre() const { return m_transformationCentre; }
    // Saves the body as a new datum object and appends it to
    // "SelectedDatums"; the nets are rebuilt with the next modification.
    void AddCreatedDatum(HevKrRefPtr<HevKrTopObject> body);
    // The datum a tool of a net element works on: surface elements first,
    // then curve elements. Outputs cleared; false for an index out of range.
    bool GetToolTarget(int element, HevKrRefPtr<HevKrTopObject>& body, HevKrRefPtr<KrxNurbsDiPar>& surface,
                            HevKrRefPtr<KrxCurve>& curve) const;
    // Copies the datum references (nothing when out is the own vector).
    void GetDatumInfos(InfoList& out) const;

    // ---- control nets

    // Rebuilds both net arrays from the active slots (4 x 4 simulated nets
    // with "NurbsBezierModelling"), places the smoothing tools and looks
    // for a mirror symmetry.
    void RebuildControlPointArrays();
    // Writes the slot's full geometry into its element, then places its
    // smoothing tool and looks for its symmetry. Nothing for an inactive
    // slot.
    void UpdateControlNet(int slot);
    // Moves the smoothing tool of a surface slot to the surface's middle;
    // the flag is not read.
    void PlaceSmoothingTool(int slot, bool flag = false);
    // True when the slot's net is mirror-symmetric; then "MeshSymmetry" and
    // "MeshSymmetryPlaneXYZ" are set (published with publish).
    bool UpdateMeshSymmetry(int slot, bool publish);
    // The mirror plane of the slot's net: 0, 1, 2 the planes x, y, z = 0,
    // 5 another plane; code -1 and false when the net is not symmetric.
    bool DetectSymmetryPlane(int slot, int& code) const;
    // The index of the first element whose named child was modified; -1.
    static int FindModifiedElement(HevKrParArray* array, const HevKrWString& child);
    // The first active slot's element (surface or curve, the other -1)
    // whose net differs from the slot's geometry; both -1 when none does.
    void FindChangedElement(HevKrParArray* surfaces, HevKrParArray* curves, int& surface, int& curve);

    int GetFaceSlotCount() const { return static_cast<int>(m_faces.size()); }
    int GetDatumCount() const { return static_cast<int>(m_datumInfos.size()); }
    int GetFirstSlot(int datum) const { return datum >= 0 && datum < GetDatumCount() ? m_firstSlot[datum] : -1; }
    int GetLastSlot(int datum) const { return datum >= 0 && datum < GetDatumCount() ? m_lastSlot[datum] : -1; }
    bool IsSlotActive(int slot) const;
    const HevKrRefPtr<HevKrTopObject>& GetSlotBody(int slot) const { return m_faces[slot]; }
    const HevKrRefPtr<KrxNurbsDiPar>& GetSlotSurface(int slot) const { return m_surfaces[slot]; }
    const HevKrRefPtr<KrxCurve>& GetSlotCurve(int slot) const { return m_curves[slot]; }
    // A tool's change of a slot's geometry (written back by UpdateControlNet).
    void SetSlotSurface(int slot, const HevKrRefPtr<KrxNurbsDiPar>& surface);
    const std::vector<int>& GetSurfaceElementSlots() const { return m_surfaceElementSlots; }
    const std::vector<int>& GetCurveElementSlots() const { return m_curveElementSlots; }
    int GetBaselineCount() const { return static_cast<int>(m_baselineFaces.size()); }
    int GetEditedSlot() const { return m_editedSlot; }
    // The datum being morphed (the datum under edit), -1 when none.
    int GetMorphIndex() const { return m_editedDatum; }
    // Per matching: the slots and sides found when the inputs were read.
    const std::vector<int>& GetMatchedSlots() const { return m_matchedSlot; }
    const std::vector<int>& GetReferenceSlots() const { return m_referenceSlot; }

    // The first index of values holding value; -1 when none.
    static int FindIndexOf(const std::vector<int>& values, int value);

    // ---- applying edited nets and creating datums from points

    // Action 2: the edited nets of "ControlPtNurbsSurfaces" and
    // "ControlPtNurbsCurves" applied to their slots.
    virtual void ApplyControlPointChanges(int mode);
    // Action 17: a patch through four picked points.
    void CreateFourPointPatch();
    // Actions 20 (interpolating) and 29 (the points as control points).
    void CreateCurveFromPoints(int code);
    // The slot body f put onto the surface x: a plain face of x when f is
    // missing or untrimmed, else f's face on x with its trims kept in
    // parameter space (a copy of f when that face cannot be made). Also
    // returned through out.
    HevKrRefPtr<HevKrTopObject>& RebuildFace(HevKrRefPtr<HevKrTopObject>& out, const HevKrRefPtr<HevKrTopObject>& f,
                                             const HevKrRefPtr<KrxNurbsDiPar>& x);
    // The largest distance of the modified body from the reference body as
    // a temporary text at the farther point ("%.3lf mm").
    void ShowDeviationLabel(const HevKrRefPtr<HevKrTopObject>& reference,
                            const HevKrRefPtr<HevKrTopObject>& modified);
    // Bezier modelling: the full geometry d of a slot after the edit of its
    // substitute net x (orders changed instead when x asks for more than d
    // has; d unchanged on the first step after a change of the substitute's
    // orders, or when no transfer can be made).
    HevKrRefPtr<KrxNurbsDiPar> ApplySubstituteSurface(HevKrParNurbsDiParAccess& access,
                                                      const HevKrRefPtr<KrxNurbsDiPar>& x,
                                                      const HevKrRefPtr<KrxNurbsDiPar>& d);
    HevKrRefPtr<KrxCurve> ApplySubstituteCurve(HevKrParCurveAccess& access, const HevKrRefPtr<KrxCurve>& x,
                                               const HevKrRefPtr<KrxCurve>& d);

    // ---- matchings

    // What one matching hands to the edge matching operator, read from its
    // element of "MatchingParArray" and the operator's own parameters.
    struct MatchingSettings {
        // Slots and stored sides, swapped for a bidirectional inverse run.
        int matchedSlot = -1;
        int referenceSlot = -1;
        int matchedSide = -1;
        int referenceSide = -1;
        int continuity = 0;
        // -1, or ten times the fixed blend option.
        int blendOption = -1;
        int exactG1 = 0;
        int factorMode = 0;
        int paramFlag = 0;
        bool inside = false;
        // 1 when "Direction" has a direction, else 0.
        int insideMode = 0;
        bool extrapolate = false;
        int insideTrim = 0;
        Krx3DPoint directionPoint;
        Krx3DVector direction;
        // Each end follows the continuity (edge mode 5) or is handed its
        // own mode; both 0 without "MatchEdges".
        int edge1Continuity = 0;
        int edge2Continuity = 0;
        int edge1Mode = 0;
        int edge2Mode = 0;
        bool planeMatching = false;
        double planeAngle = 0.0;
        bool toBasicSurface = false;
        bool partly = false;
        // A dynamic run of the matching under edit starts from the baseline.
        bool dynamic = false;
        int dynamicMode = 0;
        double dynamicWeight1 = 1.0;
        double dynamicWeight2 = 1.0;
    };
    // False (out left as it is) for an index without an element or slots.
    bool ReadMatchingSettings(int index, bool inverse, MatchingSettings& out) const;
    // The settings in the order the operator takes them, with the fixed
    // tolerances of a matching run. The explicit edge modes have no channel
    // in the operator and stay in the record.
    static void ApplyMatchingSettings(class HevKrMatchingOperator& matcher, const MatchingSettings& settings);

    // Runs matching index of "MatchingParArray"; inverse matches the
    // reference onto the matched datum (its own datum was edited).
    void RunMatching(int index, bool inverse);

    // One matching evaluated: its sides, deviations, tolerance flag and
    // tools; the result maxima raised when it is the explicit one.
    void EvaluateMatching(int index);
    // 20 samples along side `side` of the matched surface against the
    // reference surface: largest distance, normal angle (radians),
    // curvature deviation (percent) and G3 angle (radians); all 0 without
    // surfaces or sides. Draws the boundary (and the combs) in the
    // temporary display container.
    void MeasureMatchEdge(const KrxNurbsDiPar* matched, const KrxNurbsDiPar* reference, int side,
                          int referenceSide, int continuity, double& distance, double& angle, double& curvature,
                          double& g3);
    // The two dynamic matching tools of a matching: where its matching
    // starts and ends on the reference (the reference boundary's ends, a
    // reference curve's ends), each with the reference's surface direction
    // there that runs across the boundary, turned against a (for a curve
    // reference: -a). a may be the same vector as firstDirection. False for
    // an index out of range, without a reference or a matched boundary.
    bool GetDynamicSupports(int index, Krx3DVector& a, Krx3DPoint& first, Krx3DPoint& second,
                            Krx3DVector& firstDirection, Krx3DVector& secondDirection) const;
    // The two edge supports of a matching: start and end of the matched
    // surface's boundary on its matched side.
    bool GetEdgeSupports(int index, Krx3DPoint& start, Krx3DPoint& end) const;
    // The default tool points of a partial matching on the reference
    // boundary, and a body of that boundary (emptied first).
    bool GetPartlyPositions(HevKrRefPtr<HevKrTopObject>& body, int index, Krx3DPoint& first,
                            Krx3DPoint& second) const;
    // Largest distance from count samples of a to b; stops once above the
    // limit; 0 for count < 2 or a missing curve.
    static double MaxCurveDeviation(const KrxCurve* a, const KrxCurve* b, double limit, int count);
    const std::vector<int>& GetMatchedSides() const { return m_matchedSide; }
    const std::vector<int>& GetReferenceSides() const { return m_referenceSide; }
    // The evaluation's maxima of the explicit matching: distance, normal
    // angle, curvature deviation, G3 angle.
    double GetMatchResultMaximum(int which) const {
        return which >= 0 && which < 4 ? m_matchResultMaxima[which] : 0.0;
    }
    // Runs the evaluation of every matching on the current slots.
    void EvaluateAllMatchings() { EvaluateMatchings(); }

    // ---- projection patch and deformation transfer

    // Action 22: a projection patch (or line) over the selected datums,
    // added as a further datum.
    void RunDatumProjection();
    // Carries the change of the edited slot's net (its element against its
    // geometry before the change) onto every other active slot through the
    // morphing; incremental compares against the net of the previous call.
    void PropagateDeformation(bool incremental);
    // How the datums' points are related to the patch: 0 along the normal,
    // 1, 2, 3 along X, Y, Z (the axis of the last patch built).
    int GetMorphingDirectionMode() const { return m_morphingDirection; }
    // Half width of the ribbons that stand for curves (last line built).
    const Krx3DVector& GetRibbonOffset() const { return m_ribbonOffset; }

    // The tolerances read from the global options: point tolerance (length),
    // normal and G3 tolerances in degrees, curvature tolerance in percent.
    double GetPointTolerance() const { return m_pointTolerance; }
    double GetNormalTolerance() const { return m_normalTolerance; }
    double GetCurvatureTolerance() const { return m_curvatureTolerance; }
    double GetG3Tolerance() const { return m_g3Tolerance; }

private:
    void ReadTolerances();
    // Per-matching evaluation (with the matchings' tools).
    void EvaluateMatchings();
    // The associative pass after a modelling action: every matching
    // (global) or those touching the edited slot (local).
    void RunAssociativeMatchings(bool global);
    void RunRefreshSequence();
    // The body a datum stands for: the edge's curve for a face edge, else
    // the object's body.
    HevKrRefPtr<HevKrTopBody> MakeDatumBody(const HevKrFeatureInfo* info) const;
    static int CountSlots(const HevKrTopBody* body);
    static bool IsFaceEdge(const HevKrFeatureInfo* info);
    HevKrParArray* FindArray(const char16_t* name) const;

    std::vector<int> m_surfaceElementSlots;
    std::vector<int> m_curveElementSlots;
    InfoList m_datumInfos;
    // Slots per datum as counted when it was read.
    std::vector<int> m_datumSlotCounts;
    std::vector<HevKrRefPtr<HevKrTopObject>> m_faces;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> m_surfaces;
    std::vector<HevKrRefPtr<KrxCurve>> m_curves;
    std::vector<int> m_firstSlot;
    std::vector<int> m_lastSlot;
    std::vector<std::uint8_t> m_active;
    bool m_inputChanged = false;
    std::vector<HevKrRefPtr<HevKrTopObject>> m_baselineFaces;
    std::vector<HevKrRefPtr<KrxNurbsDiPar>> m_baselineSurfaces;
    int m_editedDatum = -1;
    int m_editedSlot = -1;
    HevKrRefPtr<HevKrFeatureInfo> m_editedDatumInfo;
    std::vector<int> m_matchedSlot;
    std::vector<int> m_referenceSlot;
    std::vector<int> m_matchedSide;
    std::vector<int> m_referenceSide;

    // application and projection
    // The transfer of the edited slot from its geometry before the change
    // (before) to its element's net; noteOrders skips it when the net's
    // orders differ from before's.
    void TransferDeformation(const HevKrRefPtr<KrxNurbsDiPar>& beforeSurface,
                             const HevKrRefPtr<KrxNurbsMonoForm>& beforeCurve, bool noteOrders);
    HevKrRefPtr<HevKrConfig> OperatorConfig();
    int m_morphingDirection = 0;
    Krx3DVector m_ribbonOffset;
    HevKrRefPtr<KrxNurbsDiPar> m_previousSurface;
    HevKrRefPtr<KrxNurbsMonoForm> m_previousCurve;
    // The slot the previous geometry belongs to (-1 none).
    int m_previousSlot = -1;

    Krx3DVector m_transformationVector;
    Krx3x3Matrix m_transformationMatrix;
    Krx3DPoint m_transformationCentre;

    double m_pointTolerance = 0.01;
    double m_normalTolerance = 0.5;
    double m_curvatureTolerance = 1.0;
    double m_g3Tolerance = 1.0;

    // matchings
    // After an inside surface matching: the reference cut at the matched
    // boundary (found again from the run's sides), the piece away from the
    // matched datum kept; "TrimError" when the cut fails.
    void TrimMatchedReference(int index, int matchedSlot, int referenceSlot, int insideTrim, int side,
                              int referenceSide);
    // The curve path: the matched curve's end onto the reference curve,
    // then the inside trim of the reference curve.
    void RunCurveMatching(int index, const MatchingSettings& settings, const HevKrRefPtr<KrxCurve>& matched,
                          const HevKrRefPtr<KrxCurve>& reference);
    // A curve's end (its end unless "MatchSurfaceEdge" is 0) matched onto
    // its foot on the reference surface by the kernel's curve-end matching:
    // position, the surface's tangent plane, the normal curvature along it.
    void MatchCurveOntoSurface(int index, const MatchingSettings& settings, const HevKrRefPtr<KrxCurve>& matched);
    // The tool direction of the evaluation's last matching without a
    // matching operator measurement.
    Krx3DVector MatchToolDirectionFromReference(const HevKrRefPtr<HevKrTopObject>& referenceEdge,
                                                const KrxNurbsDiPar* reference, const KrxNurbsDiPar* matched,
                                                const Krx3DPoint& a, Krx3DPoint& b) const;
    // The default tool points of a partial matching for the given sides.
    bool CreatePartlyReferenceCurveOnSides(HevKrRefPtr<HevKrTopObject>& body, int index, int side,
                                           int referenceSide, Krx3DPoint& first, Krx3DPoint& second) const;
    double m_matchResultMaxima[4] = {0.0, 0.0, 0.0, 0.0};

public:
    // ---- the one-shot tools on single slots: smoothing, untrimming and
    // Bezier conversion (action 3), split, trim and iso-curve (25, 26, 36)

    // Action 3: the tool of "SmoothToolArray" that was pressed (the only
    // one without its button) runs the action its "SmoothSingleName" names
    // on the slot behind it ("SmoothTool", "UntrimTool", "ConvertTool"); the
    // slot's net follows. A single tool is consumed.
    void RunSmoothing();
    // Actions 25 (split), 26 (trim) and 36 (iso-curve): the pressed split
    // tool's position projected onto its slot's surface, the surface cut
    // along the iso-curve through the foot point. Every run that finds its
    // slot empties "SplitToolArray".
    void RunSplit(int operatorType);
    // The first element whose named child carries the change mark of a
    // pressed button (the mark the dialog's values bring over and
    // ClearToolArrayChanges clears); -1 without array or change.
    static int FindPressedElement(HevKrParArray* array, const HevKrWString& child);
    // A further face slot of the datum, right after its last one: the body
    // and its first surface; the slots of the datums after it move up by one.
    void InsertFaceSlot(int datum, const HevKrRefPtr<HevKrTopObject>& body);

    // ---- the tools on many control points: mesh symmetry (action 38),
    // scaling (32) and the compass transformation (31)

    // Every active surface slot that ends on the symmetry plane ("SymmetryPlane"
    // when it gives a construction plane, else the plane x, y or z = 0 of
    // "MeshSymmetryPlaneXYZ") becomes one surface over the half and its
    // mirror image, its net exactly symmetric; "MeshSymmetry" is set. Posts
    // "SymmetryError" when there are no face slots or no slot became
    // symmetric.
    void RunMeshSymmetry();
    // The drag of one control point read as a factor about "ScaleCenter":
    // the points of all active slots (only the selected ones when two or
    // more are selected) scaled by it, uniformly ("Scale3D") or along the
    // drag. A factor of 0.001 or less, or a drag across the centre, moves
    // nothing.
    void RunScale3D();
    // The selected control points of the active surface slots moved by
    // R (P - centre) + centre + translation, or, as "ProjectOnCompass" asks,
    // put onto an axis or the plane of the compass ("TransformationPlane");
    // 5 aligns the compass to them, 6 makes its plane the construction
    // plane. "ProjectOnCompass" reads 0 afterwards.
    void RunTransformation(const Krx3DVector& translation, const Krx3x3Matrix& rotation, const Krx3DPoint& centre);
};
