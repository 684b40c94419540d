// The build operator of the blend surface feature: a surface joining two edge
// chains, each on a support surface, with a continuity per side, optional
// boundaries at the open ends, tension and curvature controls and an
// optional manual coupling of the two chains. It owns the blend's parameter
// list (one template, built on first use).
//
// The topology blend operator that computes the surface is not part of this
// build: a blend feature keeps and stores its parameters, and a build answers
// 3 (no result).
#pragma once

#include "features/surface/RynDatumModelingOperator.h"

class HevKrTopBlendOperator310;
class HevKrParFactory;

class RynBlendOperator : public RynDatumModelingOperator {
    HEVKR_DECLARE_CLASS(RynBlendOperator, RynDatumModelingOperator)

public:
    RynBlendOperator();
    ~RynBlendOperator() override;

    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // No topology blend operator in this build: 3.
    int Execute(int mode) override;
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;
    bool CreateTopOperator() override;

    // Whether the blend can be built from the inputs: side 1 ready (a curve
    // edge with a support), side 2 ready, and whether the single chain was
    // derived from the two supports (no edge given).
    bool CheckBlendInputs(bool& side1Ready, bool& side2Ready, bool& derived);
    // The one wire in which the two supports meet; false when they do not
    // meet or meet in several pieces.
    bool DeriveChainFromSupports(HevKrRefPtr<HevKrTopObject>& chain);

    int GetCouplingSign(int side) const { return side == 1 ? m_couplingSign1 : m_couplingSign2; }

private:
    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);
    HevKrRefPtr<HevKrTopObject> InputObject(const char16_t* name);
    int InputCount(const char16_t* name) const;

    // The topology blend operator; stays empty in this build.
    HevKrRefPtr<HevKrBaseUnknown> m_topOperator;
    HevKrRefPtr<HevKrTopObject> m_couplingChain1;
    HevKrRefPtr<HevKrTopObject> m_couplingChain2;
    int m_couplingSign1 = 1;
    int m_couplingSign2 = 1;
    HevKrRefPtr<HevKrTopObject> m_edgeChain1;
    HevKrRefPtr<HevKrTopObject> m_edgeChain2;
};
