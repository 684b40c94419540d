// The build operator of the surface trim feature ("HevKrTrim"): cuts the
// selected surfaces by a reference (curves, surfaces, one construction plane,
// or the iso-curve through a picked position), keeps one side or both, can
// trim a reference surface by the surfaces in turn, and afterwards either
// hides the trimmed inputs or writes the trimmed geometry over them.
//
// One untrimmed single-face surface without reference is split exactly
// along the iso line through the projected position; everything else goes
// through the trim topology operator.
#pragma once

#include "framework/HevKrString.h"
#include "kernel/surfaces/KrxNurbsDiPar.h"
#include "features/other/RynTrimOperatorServices.h"
#include "model/features/HevKrBuildOperator.h"
#include "topology/HevKrTopObject.h"

#include <vector>

class HevKrParFactory;
class HevKrTopTrimParameter;

class RynTrimOperator : public HevKrBuildOperator, public RynTrimOperatorServices {
    HEVKR_DECLARE_CLASS(RynTrimOperator, HevKrBuildOperator)

public:
    using ObjectList = std::vector<HevKrRefPtr<HevKrTopObject>>;

    // Registers the parameter template on first use.
    RynTrimOperator();
    ~RynTrimOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 when a result was made, 3 when not (the mode is not read). A
    // failed trim posts its error key in "ZorTrimDlgWnd".
    int Execute(int mode) override;
    // "Surface" holds at least one reference.
    bool HasRequiredInputs() override;
    // Without its cutters a trim is no trim: a deletion that leaves
    // "Reference" empty where it held objects breaks it (an empty
    // reference would make the iso split through "Position" of it).
    bool KeepsRequiredInputs(const HevKrParList& before) override;
    HevKrWString GetFeatureType() const override;
    // Whether applying the input display would change what is shown.
    bool PrepareTrim() override;
    // Hides the trimmed inputs (a trimmed reference too) while the feature
    // shows its result; shows them again after a failed build, and when
    // replacing writes the result over them.
    void ApplyTrim(int option) override;

    // ---- services of the dialog and the command ----

    // The iso-curve of the "Surface" objects through the origin of
    // "Position", along its X direction; empty when none can be traced.
    HevKrRefPtr<HevKrTopObject> ComputeIsoCurve() override;
    // The iso-curve made a freeform object of the document.
    void CreateIsoCurve() override;
    // Whether the result is written over the inputs: only in freeform
    // creation, and only when no input object is itself a feature's result.
    bool RemovesInput() override;
    // Writes the kept pieces over their input objects and makes every
    // split-off piece a freeform object; nothing unless RemovesInput.
    void ReplaceInputObjects() override;
    // Writes the results over the objects of the named input, item by item.
    void ReplaceInputGeometry(const HevKrWString& inputName, const ObjectList& results);

    // ---- the records ----

    // Fills the record of one pass: 0 the trim of the surfaces, 1 the trim
    // of the reference by the surfaces.
    void FillTrimParameter(HevKrTopTrimParameter& record, int pass);
    // The record's pieces: the first to `kept`, a second to the split-off
    // pieces; all of them to `all`.
    void CollectTrimResults(const HevKrTopTrimParameter& record, ObjectList& all, ObjectList& kept);

    const ObjectList& GetTrimmedSurfaces() const { return m_trimmedSurfaces; }
    const ObjectList& GetTrimmedReferences() const { return m_trimmedReferences; }
    const ObjectList& GetSplitOffPieces() const { return m_splitOff; }
    // The surface of the exact iso split of the last build, when it ran.
    const HevKrRefPtr<KrxNurbsDiPar>& GetWorkingSurface() const { return m_workingSurface; }

private:
    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);
    // The build of Execute.
    int Build();
    // The exact split of the working surface at the foot of "Position".
    int SplitExactly(ObjectList& all);
    HevKrFeatureInput* FindInput(const char16_t* name) const;
    // The topology object of the named input, several items joined into
    // one (restored when it no longer reports itself valid); empty without
    // a reference.
    HevKrRefPtr<HevKrTopObject> InputTopObject(const char16_t* name);
    // Extends the cutting object when the extension runs; unchanged else.
    HevKrRefPtr<HevKrTopObject> Extended(const HevKrRefPtr<HevKrTopObject>& object, double extent);
    // Whether some object of the named input is the result of a feature.
    bool AnyFeatureResult(const char16_t* name) const;
    // Whether "Surface" and "Reference" name one host object.
    bool ReferenceIsSurface() const;

    HevKrRefPtr<KrxNurbsDiPar> m_workingSurface;
    ObjectList m_trimmedSurfaces;
    ObjectList m_trimmedReferences;
    ObjectList m_splitOff;
    // The last pass found no reference that could cut.
    bool m_noCutter = false;
};
