// The build operator of the blend-curve feature ("HevKrXBlendCrv"): one
// smooth curve that leaves a first input curve at a chosen position and
// arrives at a second one, matching position, tangent, curvature and the
// curvature's derivative up to a level chosen per end, shaped by tension
// factors. The curve comes from the kernel blend-curve computation; it may
// be joined with the trimmed inputs into one curve body and projected onto
// an optional support surface.
//
// The end data are read from the inputs' wires by arc length at the
// fractions "ToolPosPar1" and "ToolPosPar2" of their lengths. The kernel
// takes each end tangent as pointing from the end point into the blend, so
// a curve the blend should continue (arriving at its start) is reversed with
// "TensionInvert1"/"TensionInvert2"; the same switches decide which piece of
// a trimmed input is kept (set: from the blend end to the input's end).
//
// Operations of the build operator base that carry other names here:
// GetSupportInputs hands out the input replacements (the trimmed inputs)
// and GetSupportInfos the input objects (GetInputObjects).
#pragma once

#include "features/surface/RynDatumModelingOperator.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/Krx3DPoint.h"

class HevKrParFactory;
class KrxNurbsMonoForm;

class RynBlendCrvOperator : public RynDatumModelingOperator {
    HEVKR_DECLARE_CLASS(RynBlendCrvOperator, RynDatumModelingOperator)

public:
    // Registers the parameter template on first use.
    RynBlendCrvOperator();
    ~RynBlendCrvOperator() override;

    // ---- operations of the build operator replaced here ----
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // 0 when the result cell then holds a valid result, else 3 (the mode is
    // not used). The result is the plain blend, or the blend joined with
    // the trimmed inputs, projected onto "Support1Input" when one is given.
    int Execute(int mode) override;
    // Both "BlendCrvInput1" and "BlendCrvInput2" hold a reference.
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;
    // The input replacements: the host objects of "BlendCrvInput1" with the
    // trimmed first input, those of "BlendCrvInput2" with the trimmed
    // second input (an entry may be empty).
    void GetSupportInputs(InfoList& references1, TopObjectList& objects1, InfoList& references2,
                          TopObjectList& objects2) override;
    // The plain blend of the last build (a new reference; out is emptied
    // without one).
    void GetTopOperatorResult(HevKrRefPtr<HevKrTopObject>& out) override;
    // Each input's display follows its trim switch; nothing is hidden when
    // the option is 0 or "ModifyReferences" is set.
    void ApplyTrim(int option) override;
    // Whether applying the trim switches would change an input's display.
    bool PrepareTrim() override;
    // The input objects (GetInputObjects).
    void GetSupportInfos(InfoList& out) override;

    // The first host object of each input, first input first (the list is
    // emptied first); an input without a reference adds nothing.
    void GetInputObjects(InfoList& out) const;

    // ---- the blend ----
    // The kernel blend curve from the parameter list; false without both
    // inputs, when the kernel fails or when a control coordinate lies
    // beyond 1e8 (the curve is then still handed out). out receives a
    // reference of its own (released by the caller).
    bool ComputeBlendCurve(HevKrRefPtr<KrxNurbsMonoForm>& out);
    // Moves the dialog's tool points to the nearer ends of open inputs when
    // the inputs are at least one unit apart; false (points unchanged) when
    // they touch or cross, or without both inputs.
    bool SnapToolPositions(Krx3DPoint& first, Krx3DPoint& second);

    // ---- trimming and joining ----
    // The kept piece of the input at the fraction of its length: with
    // keepEnd from there to the input's end, else from its start; the input
    // itself when there is nothing to cut.
    HevKrRefPtr<HevKrTopObject> TrimInputCurve(const HevKrRefPtr<HevKrTopObject>& input, double fraction,
                                               bool keepEnd);
    // The blend joined with the trimmed inputs (first, blend, second; for
    // one curve trimmed at both ends the blend and the kept middle piece);
    // the blend itself when the join fails.
    HevKrRefPtr<HevKrTopObject> TrimAndAssemble(const HevKrRefPtr<HevKrTopObject>& blend, bool trim1, bool trim2);
    // Both inputs reference exactly one host object, the same one.
    bool InputsOnSameObject() const;

    const HevKrRefPtr<HevKrTopObject>& GetTrimmedFirstInput() const { return m_trimmedFirst; }
    const HevKrRefPtr<HevKrTopObject>& GetTrimmedSecondInput() const { return m_trimmedSecond; }
    const HevKrRefPtr<HevKrTopObject>& GetPlainBlend() const { return m_plainBlend; }

    // The topology object of the named input (restored once when it no
    // longer reports itself valid); empty without a reference.
    HevKrRefPtr<HevKrTopObject> InputObject(const char16_t* name) const;

private:
    // The build of Execute: 0 with a valid result in the cell, else 3.
    int BuildResult();
    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);

    HevKrRefPtr<HevKrTopObject> m_trimmedFirst;
    HevKrRefPtr<HevKrTopObject> m_trimmedSecond;
    HevKrRefPtr<HevKrTopObject> m_plainBlend;
};
