// The build operator of the curve trim feature ("HevKrTrimCrv"): cuts one
// curve at a point, a curve, a surface or a construction plane, keeps the
// piece on the side the curve was picked (or the other one, or both), can
// cut a reference curve at the same place, can extend curves that do not
// reach the reference, and can cut two curves at their closest points
// though they do not touch. Afterwards the command either keeps the result
// as a feature beside its hidden inputs or writes the pieces over them.
#pragma once

#include "features/other/RynTrimOperatorServices.h"
#include "features/surface/RynDatumModelingOperator.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "topology/HevKrTopObject.h"

#include <vector>

class HevKrFeatureInput;
class HevKrParFactory;
class HevKrTopBody;
class KrxMatPlane;
class KrxWire;

class RynTrimCrvOperator : public RynDatumModelingOperator, public RynTrimCrvOperatorServices {
    HEVKR_DECLARE_CLASS(RynTrimCrvOperator, RynDatumModelingOperator)

public:
    using ObjectList = std::vector<HevKrRefPtr<HevKrTopObject>>;

    // Which parameters belong to the curve being cut, and where its kept
    // pieces go.
    struct SideNames {
        const char16_t* invertByPick;
        const char16_t* pickPosition;
        const char16_t* invert;
        bool reference;
    };
    static const SideNames kInputSide;
    static const SideNames kReferenceSide;

    // Registers the parameter template on first use.
    RynTrimCrvOperator();
    ~RynTrimCrvOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 with a result, 3 without (the mode is not read). Pieces that cannot
    // be made post "CheckInput" in "ZorTrimCrvDlgWnd"; a missing curve or
    // reference answers 3 without a message.
    int Execute(int mode) override;
    // Both "TrimCrvInputCrv" and "TrimCrvReference" hold a reference.
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;
    // As the surface trim's: whether applying the input display would
    // change what is shown, and applying it (the curve hidden, the
    // reference too when it is cut; shown again after a failed build and
    // when the result is written over them).
    bool PrepareTrim() override;
    void ApplyTrim(int option) override;

    // ---- services of the dialog and the command ----

    // Only in freeform creation ("CreateFeature" 2), and only when neither
    // the curve nor, when it is cut too, the reference is a feature's result.
    bool RemovesInput() override;
    // Writes the kept pieces over their input objects and makes every
    // split-off piece a freeform object; nothing unless RemovesInput.
    void ReplaceInputObjects();
    void ReplaceInputGeometry(const HevKrWString& inputName, const ObjectList& results);

    // ---- the cuts (each appends its pieces) ----

    void TrimAtCurve(HevKrRefPtr<HevKrTopObject> input, HevKrRefPtr<HevKrTopObject> reference, ObjectList& pieces);
    void TrimAtPlane(HevKrRefPtr<HevKrTopObject> input, const KrxMatPlane& plane, bool extend, ObjectList& pieces);
    void TrimAtPoint(HevKrRefPtr<HevKrTopObject> input, const HevKrRefPtr<HevKrTopObject>& reference,
                     ObjectList& pieces);
    void TrimAtSurface(HevKrRefPtr<HevKrTopObject> input, const HevKrRefPtr<HevKrTopObject>& reference, bool extend,
                       ObjectList& pieces);
    // Splits the wire at the foot of the point and selects the surviving
    // piece (both with "TrimCrvSplit"); false when the cut leaves no second
    // piece.
    bool SplitAndSelect(const KrxWire& wire, const Krx3DPoint& point, const SideNames& side, ObjectList& pieces);
    // The curve body extended at the end nearer to the point; the wire
    // becomes the extended body's.
    void ExtendTowardsPoint(HevKrRefPtr<KrxWire>& wire, const Krx3DPoint& point, HevKrRefPtr<HevKrTopObject>& body);
    // The curve body's ends extended by factor times its length (the
    // edges touching the ends, each on its own), assembled again.
    void ExtendCurveEnds(HevKrRefPtr<HevKrTopObject>& body, double factor, bool atStart, bool atEnd);

    const ObjectList& GetTrimmedInputs() const { return m_trimmedInputs; }
    const ObjectList& GetTrimmedReferences() const { return m_trimmedReferences; }
    const ObjectList& GetSplitOffPieces() const { return m_splitOff; }

private:
    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);
    int Build();
    HevKrFeatureInput* FindInput(const char16_t* name) const;
    HevKrRefPtr<HevKrTopObject> InputTopObject(const char16_t* name);
    bool Flag(const char16_t* name) const;
    bool AnyFeatureResult(const char16_t* name) const;
    void ClearPieces();

    bool m_minimumDistance = false;
    bool m_extrapolate = false;
    ObjectList m_trimmedReferences;
    ObjectList m_trimmedInputs;
    ObjectList m_splitOff;
};
