// The build operator of the surface join ("HevKrJoin") and of the curve
// join ("HevKrCurveJoin"): one class, the mode fixed at construction. It
// joins the selected surfaces (or curves) into one object, closing gaps up
// to "ConnectTolerance", hides the joined inputs while the feature exists
// and, when asked, deletes them from the document.
#pragma once

#include "framework/HevKrString.h"
#include "model/features/HevKrBuildOperator.h"

#include <cstdint>

class HevKrFeatureInput;
class HevKrParFactory;

class RynJoinOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(RynJoinOperator, HevKrBuildOperator)

public:
    // 1 joins curves, any other value surfaces. Registers the template of
    // the mode's feature type on first use.
    explicit RynJoinOperator(std::int32_t curveMode);
    ~RynJoinOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 with a joined result, 3 without (fewer than two objects of the
    // mode's input, or pieces that do not join within the tolerance); no
    // message. The mode is not read.
    int Execute(int mode) override;
    // "Surfaces" or "Curves" holds a reference, whatever the mode.
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;
    // Whether giving the mode's input its display would change what is shown.
    bool PrepareTrim() override;
    // The joined inputs are hidden while the feature exists; after a build
    // that failed they are shown.
    void ApplyTrim(int option) override;

    // "RemoveInput".
    bool RemovesInput();
    // With "RemoveInput": deletes the referenced objects of the mode's kind
    // (curves or surfaces), the open-undo flag given with the first only,
    // and closes the record at the end when asked. True when one went.
    bool ReplaceInputObjects(bool openUndo, bool closeUndo);

    bool IsCurveMode() const { return m_curveMode == 1; }

private:
    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);
    const char16_t* InputName() const { return IsCurveMode() ? u"Curves" : u"Surfaces"; }
    HevKrFeatureInput* FindInput(const char16_t* name) const;

    std::int32_t m_curveMode = 0;
};
