// The build operator of the surface fillet and of the edge fillet. One class
// serves both; the mode fixed at construction tells them apart (0 surface
// fillet, 1 edge fillet). The operator owns the fillet's parameter list (one
// template per feature type, built on first use) and drives one topology
// fillet operator that does the geometry.
//
// Only the revision RynFilletOperator220 is ever made (MakeFilletOperator220):
// it replaces the build, the required-input test, the radius law and the
// replacement of trimmed supports and keeps everything else of this class.
#pragma once

#include <vector>

#include "framework/HevKrString.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/features/HevKrBuildOperator.h"
#include "operators/fillet/HevKrTopFilletOperator.h"

class HevKrFeatureInput;
class HevKrTopBody;
class HevKrParArray;
class HevKrParFactory;

// A point with its directions, handed to the fillet dialog's 3D tools.
struct RynFilletToolData {
    Krx3DPoint point;
    Krx3DVector direction;
    int flag = 1;
};

class RynFilletOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynFilletOperator, HevKrBuildOperator)

public:
    explicit RynFilletOperator(int mode);
    ~RynFilletOperator() override;

    // ---- operations of the build operator replaced here ----
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // Hands every setting to the topology operator but never computes: the
    // revision supplies the real build. 0 with a valid result, else 3.
    int Execute(int mode) override;
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;
    bool CreateTopOperator() override;
    void ApplyTrim(int option) override;
    bool PrepareTrim() override;

    // ---- operations of the fillet, in slot order ----
    virtual void ReleasePreparedSupports();
    // Prepares the topology operator from the dialog's selection without
    // running the fillet: the preview result, the side orientations (0 when
    // unknown, filled here) and the placements of the dialog's 3D tools (one
    // per support, then four along the fillet when a preview exists).
    virtual void CreateDefaults(HevKrRefPtr<HevKrTopObject>& result, const HevKrRefPtr<HevKrTopObject>& support1,
                                const HevKrRefPtr<HevKrTopObject>& support2,
                                const HevKrRefPtr<HevKrTopObject>& holdCurve1,
                                const HevKrRefPtr<HevKrTopObject>& holdCurve2, HevKrRefPtr<HevKrTopObject> spine,
                                bool skipSpineChecks, bool variable, bool inputsChanged, int& orientation1,
                                int& orientation2, double radius1, double radius2, bool& toolsFlag,
                                std::vector<RynFilletToolData>& tools, bool& singleSpan, bool clearDisplay,
                                const Krx3DPoint* pick1, const Krx3DPoint* pick2);
    virtual HevKrRefPtr<HevKrTopObject> GetSpineObject();
    virtual void GetRadiusLaw(std::vector<double>& parameters, std::vector<double>& radii);
    virtual void GetPreparedSupports(HevKrRefPtr<HevKrTopObject>& support1, HevKrRefPtr<HevKrTopObject>& support2);
    virtual int InsertTool(int index);
    virtual bool MoveTool(int index);
    virtual int RemoveTool(int index);
    virtual bool RepositionTools(bool publish);
    virtual void ComputeFillet(int mode);
    // Configures the topology operator like a build and restricts it to the
    // index-th fillet domain; nothing without a topology operator.
    virtual void ComputeDomain(int index);
    virtual void ShowSegments();
    virtual void UpdateTrimmedSupports(int flag);
    virtual bool ComputeCutPlane(const HevKrRefPtr<HevKrTopObject>& limit, bool flag,
                                 const HevKrRefPtr<HevKrTopObject>& wire1, const HevKrRefPtr<HevKrTopObject>& wire2,
                                 const HevKrRefPtr<HevKrTopObject>& body1, const HevKrRefPtr<HevKrTopObject>& body2,
                                 KrxMatPlane& plane);

    // ---- result objects ----
    void UpdateTraceCurves();
    // The object projected normally onto the input surface's topology; the
    // object itself when the input has none or nothing comes out.
    HevKrRefPtr<HevKrTopObject> ProjectOntoInput(const HevKrRefPtr<HevKrTopObject>& object, const char16_t* input);
    // A new document object made from the side's contact curve projected
    // onto its input surface; empty without one. Each call adds an object.
    HevKrRefPtr<HevKrFeatureInfo> GetSupportFeatureInfo(int side);
    void GetInputSurfaceInfos(HevKrRefPtr<HevKrFeatureInfo>& surface1, HevKrRefPtr<HevKrFeatureInfo>& surface2);
    void AreInputsFree(bool& free1, bool& free2);

    // ---- access ----
    int GetMode() const { return m_mode; }
    HevKrTopFilletOperator* GetTopFilletOperator() const { return m_topOperator.Get(); }
    // The fillet type code handed to the topology operator: 4 with a hold
    // curve, else 2 x chordal + (1 when a spine is set or the radius varies).
    static int ComputeTypeCode(bool holdCurve, bool chordal, bool spine, double radius, double radius2,
                               const std::vector<double>& lawRadii);
    // The sides are exchanged when only the second hold curve is set.
    bool IsSideSwapped() const;
    // The projection of a point onto the spine as a relative parameter in
    // [0, 1]; false without a spine.
    bool ProjectOntoSpine(const Krx3DPoint& point, double& parameter);
    // Point, direction and radius of the fillet at a relative parameter;
    // false outside the law's range or without a spine.
    bool EvaluateAtParameter(double parameter, Krx3DPoint& point, Krx3DVector& direction, double& radius);

    // The named input of the list; null when missing or of another kind.
    HevKrFeatureInput* FindInput(const char16_t* name) const;
    HevKrParArray* FindToolArray() const;
    // The number of references the input holds; 0 when it is missing.
    int GetInputCountOf(const char16_t* name) const;
    // The first host reference of the input; empty when none.
    HevKrRefPtr<HevKrFeatureInfo> FirstInfo(const char16_t* name) const;
    // The topology object of the input (one object, several joined).
    HevKrRefPtr<HevKrTopObject> InputObject(const char16_t* name);

protected:
    // The parameters of the fillet template, in table order.
    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list, int mode);
    void HandOverCommonSettings(bool swapped);
    // Posts the spine warnings: kinks, and the first law radius above the
    // spine's smallest radius of curvature (shown at its point).
    void CheckSpine(const std::vector<double>& radii);
    // The four default placements along the fillet from the topology
    // operator's copy of its last fillet surfaces; false without one.
    bool ComputeDefaultToolPositions(bool& flag, RynFilletToolData placements[4]);
    // Releases what the topology operator keeps from its last preparation:
    // prepared supports, hold-curve data, results.
    void ResetTopCaches();
    void SetOvercrowningFromList();
    // The same for the topology operator given.
    void SetOvercrowningFromList(HevKrTopFilletOperator& top);
    void ResetResultValues();

    HevKrRefPtr<HevKrTopFilletOperator> m_topOperator;
    // The reference object handed to the topology operator with the result
    // orientation.
    HevKrRefPtr<HevKrTopObject> m_orientationReference;
    HevKrRefPtr<HevKrTopObject> m_spareHolder;
    int m_mode = 0;
};

class RynFilletOperator220 : public RynFilletOperator {
    HEVKR_DECLARE_CLASS(RynFilletOperator220, RynFilletOperator)

public:
    explicit RynFilletOperator220(int mode);
    ~RynFilletOperator220() override;

    int Execute(int mode) override;
    bool HasRequiredInputs() override;
    void GetTopOperatorResult(HevKrRefPtr<HevKrTopObject>& out) override;
    bool CreateTopOperator() override;
    void GetRadiusLaw(std::vector<double>& parameters, std::vector<double>& radii) override;
    void CreateDefaults(HevKrRefPtr<HevKrTopObject>& result, const HevKrRefPtr<HevKrTopObject>& support1,
                        const HevKrRefPtr<HevKrTopObject>& support2, const HevKrRefPtr<HevKrTopObject>& holdCurve1,
                        const HevKrRefPtr<HevKrTopObject>& holdCurve2, HevKrRefPtr<HevKrTopObject> spine,
                        bool skipSpineChecks, bool variable, bool inputsChanged, int& orientation1, int& orientation2,
                        double radius1, double radius2, bool& toolsFlag, std::vector<RynFilletToolData>& tools,
                        bool& singleSpan, bool clearDisplay, const Krx3DPoint* pick1,
                        const Krx3DPoint* pick2) override;
    void ComputeDomain(int index) override;
    // The replacements of the trimmed supports: per support input, its host
    // objects and one replacement per object, paired by index (the
    // representation replaces each object's geometry by its replacement).
    void GetSupportInputs(InfoList& references1, TopObjectList& objects1, InfoList& references2,
                          TopObjectList& objects2) override;
    // One host object whose faces the fillet used only in part: the trimmed
    // support joined with the object's untouched faces; empty when no face
    // had to be added or the join failed.
    virtual void AddUntouchedFaces(const HevKrRefPtr<HevKrFeatureInfo>& info, const HevKrRefPtr<HevKrTopObject>& used,
                                   const HevKrRefPtr<HevKrTopObject>& trimmed, HevKrRefPtr<HevKrTopObject>& out,
                                   double distanceTolerance, double joinTolerance);
    // Several single-face host objects: per object the faces of the trimmed
    // support lying on it; nothing unless the trimmed support has one face
    // per object.
    virtual void SplitTrimmedSupport(const InfoList& infos, const HevKrRefPtr<HevKrTopObject>& used,
                                     const HevKrRefPtr<HevKrTopObject>& trimmed, TopObjectList& out,
                                     double distanceTolerance, double joinTolerance);

    // The replacement of one host object: every face of it none of the used
    // supports was made from, with the trimmed pieces, joined where they
    // meet; empty when no piece was trimmed or they cannot be put together.
    HevKrRefPtr<HevKrTopObject> ReplacementOfObject(const HevKrRefPtr<HevKrFeatureInfo>& host,
                                                    const std::vector<HevKrTopBody*>& used,
                                                    const TopObjectList& trimmed);
    // The fillet's result with every face of the supports' host objects
    // that neither support was made from, joined where they meet: a feature
    // hides its inputs, and those faces would be shown nowhere else. The
    // result itself when there are none or they cannot be put with it.
    HevKrRefPtr<HevKrTopObject> WithUntouchedFaces(const HevKrRefPtr<HevKrTopObject>& result);

    // Set by a command that edits the feature with this operator: the build
    // then leaves "ModifyReferences" as it is.
    void SetEditFlag(bool on) { m_editFlag = on; }
    bool GetEditFlag() const { return m_editFlag; }
    bool IsNoTrim() const { return m_noTrim; }
    int GetPassCount() const { return m_passCount; }
    // The largest number of passes "EdgeFilletRunAll" may build: the number
    // of edges of the input plus one.
    int GetPassLimit() const { return m_passLimit; }
    // False for radii that are not positive numbers, a form factor or chord
    // that is none, or tools whose parameters do not rise strictly inside
    // ["StartParameter", "EndParameter"] within [0, 1].
    bool HasValidRadiusSettings();

private:
    // One pass of the build; the run-all loop repeats it.
    int ExecutePass(int mode, int& trimOutcome, bool& stopped);
    // Takes the warnings and notes queued from the given queue position on
    // out of the queue; the errors stay.
    void DropWarningsQueuedSince(int queuedBefore);
    void PostBuildMessages(int mode, int k, bool t1, bool t2, bool hasSurface2, int c1, int c2, int arcMode,
                           double normalTolerance, int polygonsNotOk, int patches, double internalNormal,
                           double angleDeviation, int twists, int domains, int previousDomains);

    bool m_runAll = false;
    int m_passCount = 0;
    int m_passLimit = 0;
    bool m_editFlag = false;
    bool m_noTrim = false;
    HevKrRefPtr<HevKrTopObject> m_previousResult;
};

// A new revision-220 fillet operator of the mode (0 surface, 1 edge).
HevKrRefPtr<RynFilletOperator220> MakeFilletOperator220(int mode);
