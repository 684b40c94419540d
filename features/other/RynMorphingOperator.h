// The build operator of the morphing feature ("HevKrMorphing"): the objects
// of "Geometry" are deformed so that they follow the change from a source
// surface ("AnaGeometry") to a target surface ("RefGeometry"), face by face
// through the kernel morphing, curve objects edge by edge; optional guide
// surfaces and alignment points refine the map. The pieces are joined into
// one result. The feature can instead morph every input object by itself
// and let the command write the morphed geometry back into the inputs (and
// into the inputs of the features that made them), and it can rebuild
// trimmed fillets between their morphed supports so that their radii stay.
#pragma once

#include "framework/HevKrString.h"
#include "model/features/HevKrBuildOperator.h"
#include "topology/HevKrTopObject.h"

#include <set>
#include <vector>

class HevKrFeatureInfo;
class HevKrParFactory;

class RynMorphingOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynMorphingOperator, HevKrBuildOperator)

public:
    using ObjectList = std::vector<HevKrRefPtr<HevKrTopObject>>;

    // Registers the parameter template on first use.
    RynMorphingOperator();
    ~RynMorphingOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 with a result, 3 without ("MorphingError" posted). Mode 3 is the
    // update of a stored feature: it never posts "FilletWarning", and with
    // update kind 1 it keeps no radii.
    int Execute(int mode) override;
    // Always true: what is missing shows in the build.
    bool HasRequiredInputs() override;
    // The source, the target and the guides map the geometry together: a
    // deletion among them leaves no morph to rebuild. One of several
    // objects to deform may go.
    bool KeepsRequiredInputs(const HevKrParList& before) override;
    HevKrWString GetFeatureType() const override;

    // The value of "ModifyInput".
    bool RemovesInput();
    // With "ModifyInput": writes every modified result into its input object
    // and lets the feature manager update the dependent features.
    void ReplaceInputObjects();

    // ---- the steps of a build, open to the tests

    // The objects morphed in one pass: the face results, else the curve
    // results, joined when there are several; null when nothing came out
    // (also without a source or a target surface).
    HevKrRefPtr<HevKrTopObject> MorphObjects(const ObjectList& objects);
    // Rebuilds the trimmed fillet whose result the reference names between
    // its morphed supports; false (out empty) when the reference is no such
    // fillet or the rebuild failed (the failure flag is set then).
    bool RebuildFillet(const HevKrRefPtr<HevKrFeatureInfo>& info, HevKrRefPtr<HevKrTopObject>& out);

    bool GetFilletFailed() const { return m_filletFailed; }
    const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& GetModifiedInputs() const { return m_modifiedInputs; }
    const ObjectList& GetModifiedResults() const { return m_modifiedResults; }

private:
    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);
    HevKrFeatureInput* FindInput(const char16_t* name) const;
    // The surface objects of the input (dimension kind 2).
    ObjectList SurfaceObjects(const char16_t* name) const;
    // One object, or the join of several (tolerances 0.01 and 0.01).
    HevKrRefPtr<HevKrTopObject> Joined(const ObjectList& pieces);
    // The inputs of the feature that made the object, walked down through
    // the features that made those, each morphed alone into the modified
    // inputs and results.
    void WalkDependencies(const HevKrRefPtr<HevKrFeatureInfo>& info, bool allInputs,
                          std::set<const HevKrFeatureInfo*>& visiting);
    HevKrRefPtr<HevKrConfig> MorphingConfig();

    bool m_filletFailed = false;
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> m_modifiedInputs;
    ObjectList m_modifiedResults;
};
