/*
 * Runs the cut by fetching the host breps behind both bodies and handing them to CutBrepWithHost,
 * which fills the result list that GetResults copies out. The side counts twice: here it decides
 * whether a flipped cutter is used, and the host cut receives it as well.
 */
#include "operators/profile/HevKrTopTrimBodyAtBRepImpl.h"

#include <memory>

#include "operators/profile/HevKrHostCut.h"
#include "platform/host/brep/opennurbs_brep.h"
#include "topology/HevKrBrepConstruction.h"
#include "topology/HevKrTopFactoryImpl.h"

HevKrTopTrimBodyAtBRepImpl::HevKrTopTrimBodyAtBRepImpl(HevKrTopBodyImpl* body, HevKrTopBodyImpl* cutter)
    : m_body(body), m_cutter(cutter) {}

HevKrTopTrimBodyAtBRepImpl::~HevKrTopTrimBodyAtBRepImpl() = default;

bool HevKrTopTrimBodyAtBRepImpl::Run() {
    // Emptied before the checks, so a run that fails early cannot leave the pieces of the one
    // before.
    m_results.clear();
    if (!m_body || !m_cutter) return false;
    HevKrRefPtr<HevKrTopFactoryImpl> factory = CreateTopFactoryImpl(m_body.Get(), false);
    if (!factory) return false;
    GeometryRef<ON_Brep> brep = CastGeometryRef<ON_Brep>(GetONObjectOf(m_body.Get()));
    GeometryRef<ON_Brep> cutter = CastGeometryRef<ON_Brep>(GetONObjectOf(m_cutter.Get()));
    if (!brep || !cutter) return false;
    // The flipped cutter is a copy: the caller's cutter stays as it was.
    std::unique_ptr<ON_Brep> flipped;
    // Points at the caller's cutter or at the copy owned by `flipped`, which is declared outside
    // the branch so that the copy lives until the host cut returns.
    const ON_Brep* used = cutter.Get();
    if (m_side == -1) {
        flipped.reset(new ON_Brep(*cutter.Get()));
        flipped->Flip();
        used = flipped.get();
    }
    return CutBrepWithHost(factory.Get(), *brep.Get(), *used, m_side, m_tolerance, m_results);
}

void HevKrTopTrimBodyAtBRepImpl::GetResults(std::vector<HevKrRefPtr<HevKrTopBodyImpl>>& out) const {
    if (&out == &m_results) return;
    out = m_results;
}

HevKrTopTrimWireAtEdgeImpl::HevKrTopTrimWireAtEdgeImpl(HevKrTopBodyImpl* wire, HevKrTopObjectImpl* edge,
                                                       HevKrTopBodyImpl* support, HevKrBaseUnknown* journal)
    : m_wire(wire), m_edge(edge), m_support(support), m_journal(journal) {}

HevKrTopTrimWireAtEdgeImpl::~HevKrTopTrimWireAtEdgeImpl() = default;
