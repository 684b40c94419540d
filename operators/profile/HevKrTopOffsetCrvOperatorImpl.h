// The offset of a curve on a support body by a distance law: every point of
// the input's edge chain moves along the support, across the curve (along
// the support's normal crossed with the curve's tangent; a negative distance
// the other way), by the law's distance at its place along the chain. The
// distance is measured on the support (a walk along it that keeps straight
// ahead), so on a plane it is the plane's distance and on a cylinder the
// arc along it. Each edge gives one offset curve fitted through the moved
// points; the offset curves form the result body. The law's parameters run
// from the chain's start (first entry) to its end (last entry): kind 0 is
// the first distance throughout, kind 1 linear between the entries, kind 2
// a smooth step between them (zero slope at each entry).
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

    // The offset; false (no result) without input, support or law, for
    // distances that are not finite, or when a point cannot be moved along
    // the support or its curve cannot be fitted.
    virtual bool Run();
    // The law's distance at the fraction s in [0, 1] along the chain.
    double LawDistance(double s) const;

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
    // Drops the result when there is one.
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
