// The inputs and the offset law of the offset-curve-on-body operator. The
// offset itself is not computed here: Run reports failure and both results
// stay empty.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrConfig.h"
#include "topology/HevKrJournalImpl.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopObjectImpl.h"

class KrxMatPlane;

class HevKrTopOffsetCrvOperatorImpl : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrTopOffsetCrvOperatorImpl, HevKrBaseUnknown)

public:
    HevKrTopOffsetCrvOperatorImpl(HevKrTopObjectImpl* input, HevKrTopBodyImpl* support, HevKrJournalImpl* journal,
                                  HevKrConfig* config);
    // With an input, the support is a plane body through the plane's origin
    // with its normal.
    HevKrTopOffsetCrvOperatorImpl(HevKrTopObjectImpl* input, const KrxMatPlane& plane, HevKrJournalImpl* journal,
                                  HevKrConfig* config);
    ~HevKrTopOffsetCrvOperatorImpl() override;

    // Computes nothing: false.
    virtual bool Run();

    void SetLaw(const std::vector<double>& parameters, const std::vector<double>& values, int kind);
    // Parameters {0, 1}, values {start, end}; kind 0 when they differ by less
    // than 0.001.
    void SetConstantLaw(double start, double end, int kind);
    void SetOption(unsigned char option) { m_option = option; }
    void SetInts(int first, int second) {
        m_firstInt = first;
        m_secondInt = second;
    }
    void GetResult(HevKrRefPtr<HevKrTopObjectImpl>& out) const { out = m_result; }
    void GetSecondResult(HevKrRefPtr<HevKrTopObjectImpl>& out) const { out = m_secondResult; }
    void ReleaseResult(int /*which*/, HevKrRefPtr<HevKrTopObjectImpl>& out) const { out.Reset(); }
    // Drops the result when there is one (never, as Run computes none).
    void RefreshResult(double a, double b, double c);
    int GetResultStatus() const { return 0; }

    int GetLawKind() const { return m_lawKind; }
    bool HasPlaneSupport() const { return m_planeSupport; }
    HevKrTopBodyImpl* GetSupport() const { return m_support.Get(); }
    const std::vector<double>& GetLawParameters() const { return m_lawParameters; }
    const std::vector<double>& GetLawValues() const { return m_lawValues; }
    unsigned char GetOption() const { return m_option; }
    int GetFirstInt() const { return m_firstInt; }
    int GetSecondInt() const { return m_secondInt; }

private:
    HevKrRefPtr<HevKrTopObjectImpl> m_input;
    HevKrRefPtr<HevKrTopObjectImpl> m_secondResult;
    HevKrRefPtr<HevKrTopBodyImpl> m_support;
    HevKrRefPtr<HevKrTopObjectImpl> m_result;
    HevKrRefPtr<HevKrJournalImpl> m_journal;
    HevKrRefPtr<HevKrConfig> m_config;
    int m_lawKind = 0;
    bool m_planeSupport = false;
    unsigned char m_option = 0;
    int m_firstInt = 0;
    int m_secondInt = 0;
    std::vector<double> m_lawParameters;
    std::vector<double> m_lawValues;
};
