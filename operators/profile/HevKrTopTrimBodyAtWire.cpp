/*
 * Cuts a body with a curve body: the constructor settles which curve to cut with and builds the
 * worker, the setters pass settings on to it, and Execute runs it. Setters therefore belong
 * between construction and Execute. GetResults and GetResult wrap the worker's current pieces
 * afresh on each call, whereas GetTrimmedBody hands out the first piece as Execute stored it.
 */
#include "operators/profile/HevKrTopTrimBodyAtWire.h"

#include "operators/base/HevKrProjectionTopOperator.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/base/HevKrWireBodyUtilities.h"
#include "operators/profile/HevKrTopTrimBodyAtWireImpl.h"
#include "topology/HevKrJournalImpl.h"
#include "topology/HevKrTopBodyImpl.h"
#include "topology/HevKrTopFactory.h"
#include "topology/HevKrTopFactoryImpl.h"

namespace {

HevKrRefPtr<HevKrTopBodyImpl> BodyImplOf(const HevKrTopBody* body) {
    HevKrRefPtr<HevKrTopObjectImpl> impl = GetTopObjectImpl(body);
    HevKrRefPtr<HevKrTopBodyImpl> out;
    out = impl;
    return out;
}

}  // namespace

void PreProjectTrimCurve(HevKrRefPtr<HevKrTopBody>& out, const HevKrRefPtr<HevKrTopBody>& curve,
                         const HevKrRefPtr<HevKrTopBody>& body, HevKrJournal* journal, HevKrConfig* config) {
    // The slot is emptied before the inputs are read, so it must not be the same pointer as the
    // curve or the body.
    out.Reset();
    if (!curve || !body) return;
    Krx3DPoint mid;
    Krx3DVector direction;
    curve->GetMidPoint(mid, direction);

    HevKrRefPtr<HevKrProjectionTopOperator> projection;
    CreateProjectionTopOperator(projection, config);
    if (!projection) return;
    projection->SetInput(curve.Get(), body.Get(), journal);
    // Along the body's normal (or the nearest way), order 6, traced face by
    // face.
    projection->SetProjectionMode(true, true, Krx3DDirection(), false, 0, 6, true);
    projection->SetDisplayTangentDeviation(false, false);
    projection->SetTolerances(0.001, 0.001, 0.5, 0.00872664626, 0.00017453292519943296, 0.0, true, true, false);
    projection->SetExtrapolation(true, 1.0);
    HevKrRefPtr<HevKrTopObject> result;
    if (!projection->Run(result) || !result) return;
    HevKrRefPtr<HevKrTopBody> projected;
    projected = result;
    if (!projected) return;

    // Turned to run like the curve at its representative point.
    Krx3DPoint foot;
    Krx3DVector tangent;
    // A negative distance means no foot was found; the projection's own representative tangent is
    // compared instead.
    if (projected->ClosestPoint(mid, &foot, &tangent, 0.0) < 0.0) {
        Krx3DPoint ownMid;
        projected->GetMidPoint(ownMid, tangent);
    }
    // The side a trim keeps depends on which way the cut runs, so a projection running backwards
    // would keep the wrong part. Tangents (1, 0, 0) and (-1, 0, 0) give -1 and the wire is
    // reversed; a product of 0 leaves it alone.
    if (tangent.Dot(direction) < 0.0) {
        HevKrRefPtr<HevKrTopBody> reversed;
        MakeReversedWireBody(reversed, projected, 0.02, 0, true);
        // If the reversal gives nothing, the projection is still handed out as it runs.
        if (reversed) projected = reversed;
    }
    out = projected;
}

HevKrTopTrimBodyAtWire::HevKrTopTrimBodyAtWire(const HevKrRefPtr<HevKrTopBody>& body,
                                               const HevKrRefPtr<HevKrTopBody>& curve, HevKrJournal* journal,
                                               HevKrConfig* config, bool project, bool preProject, bool wideCut)
    : m_journal(journal) {
    if (!body || !curve) return;
    m_cuttingCurve = curve;
    m_cutProjects = project;
    if (project && preProject) {
        HevKrRefPtr<HevKrTopBody> projected;
        PreProjectTrimCurve(projected, curve, body, journal, config);
        // A differing count, such as one wire coming back as two, means the image no longer
        // matches the curve piece for piece, and the given curve stays in use.
        if (projected && projected->GetNumberOfWires() == curve->GetNumberOfWires()) {
            m_cuttingCurve = projected;
            m_cutProjects = false;
        }
    }
    m_factory = GetTopFactoryFor(body.Get());
    // m_cuttingCurve is already settled here, so the fallback asks the curve that will really cut.
    if (!m_factory) m_factory = GetTopFactoryFor(m_cuttingCurve.Get());
    HevKrRefPtr<HevKrTopBodyImpl> bodyImpl = BodyImplOf(body.Get());
    HevKrRefPtr<HevKrTopBodyImpl> curveImpl = BodyImplOf(m_cuttingCurve.Get());
    if (!bodyImpl || !curveImpl) return;
    HevKrJournalImpl* journalImpl = journal != nullptr ? journal->GetImpl() : nullptr;
    // The worker takes m_cutProjects as its flag for using normals. With wideCut set and that flag
    // false, the host cutter is swept along the side direction; otherwise it is swept along the
    // body's normals.
    m_impl = HevKrRefPtr<HevKrTopTrimBodyAtWireImpl>::Adopt(
        new HevKrTopTrimBodyAtWireImpl(bodyImpl.Get(), curveImpl.Get(), journalImpl, m_cutProjects, wideCut));
}

HevKrTopTrimBodyAtWire::~HevKrTopTrimBodyAtWire() = default;

void HevKrTopTrimBodyAtWire::SetSidePoint(const Krx3DPoint& point, const Krx3DVector& direction, int index) {
    if (m_impl) m_impl->SetSidePoint(point, direction, index);
}

void HevKrTopTrimBodyAtWire::SetSideNormal(const Krx3DVector& normal) {
    if (m_impl) m_impl->SetSideNormal(normal);
}

void HevKrTopTrimBodyAtWire::SetSide(int side) {
    if (m_impl) m_impl->SetSide(side);
}

// The first is the trim tolerance, the second the one the worker joins pieces within. The join in
// GetResult has fixed tolerances and follows neither.
void HevKrTopTrimBodyAtWire::SetTolerances(double first, double second) {
    if (m_impl) m_impl->SetTolerances(first, second);
}

// With true, a side point already set no longer decides the side, which then follows from the
// curve's own direction.
void HevKrTopTrimBodyAtWire::SetIgnoreSidePoint(bool ignore) {
    if (m_impl) m_impl->SetNoSidePoint(ignore);
}

void HevKrTopTrimBodyAtWire::SetCutWidth(double width) {
    if (m_impl) m_impl->SetWidth(width);
}

void HevKrTopTrimBodyAtWire::SetPullCutOntoDomain(bool pull) {
    if (m_impl) m_impl->SetPullCutOntoDomain(pull);
}

bool HevKrTopTrimBodyAtWire::Execute() {
    if (!m_impl || !m_impl->Run()) return false;
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
    m_impl->GetResults(pieces);
    if (pieces.empty() || !pieces.front()) return false;
    // Execute can still wrap its piece without a factory of its own; GetResults and GetCutter give
    // nothing in that case.
    HevKrRefPtr<HevKrTopFactory> factory = m_factory ? m_factory : HevKrTopFactory::Instance();
    HevKrRefPtr<HevKrTopBody> trimmed = factory->WrapBody(pieces.front().Get());
    if (!trimmed) return false;
    // Replaced only on success, so after a failed run this is still the body of an earlier one,
    // while GetResults follows the worker's latest run.
    m_trimmedBody = trimmed;
    return true;
}

void HevKrTopTrimBodyAtWire::GetResults(std::vector<HevKrRefPtr<HevKrTopBody>>& out) const {
    out.clear();
    if (!m_impl || !m_factory) return;
    std::vector<HevKrRefPtr<HevKrTopBodyImpl>> pieces;
    m_impl->GetResults(pieces);
    for (const auto& piece : pieces) {
        HevKrRefPtr<HevKrTopBody> wrapped = m_factory->WrapBody(piece.Get());
        if (wrapped) out.push_back(wrapped);
    }
}

void HevKrTopTrimBodyAtWire::GetResult(HevKrRefPtr<HevKrTopObject>& out) {
    out.Reset();
    std::vector<HevKrRefPtr<HevKrTopBody>> pieces;
    GetResults(pieces);
    if (pieces.empty()) return;
    if (pieces.size() == 1) {
        out = pieces.front();
        return;
    }
    std::vector<HevKrRefPtr<HevKrTopObject>> objects(pieces.begin(), pieces.end());
    HevKrTopAssembleOperator assemble(objects, m_journal.Get());
    assemble.SetTolerances(0.01, 0.001);
    if (!assemble.Execute()) return;
    assemble.GetResult(out);
}

void HevKrTopTrimBodyAtWire::GetTrimmedBody(HevKrRefPtr<HevKrTopBody>& out) const { out = m_trimmedBody; }

int HevKrTopTrimBodyAtWire::GetSideIndex() const { return m_impl ? m_impl->GetSideValue() : 0; }

void HevKrTopTrimBodyAtWire::GetCutter(HevKrRefPtr<HevKrTopBody>& out) const {
    out.Reset();
    if (!m_impl || !m_factory) return;
    HevKrRefPtr<HevKrTopBodyImpl> cutter = m_impl->GetCutter();
    if (cutter) out = m_factory->WrapBody(cutter.Get());
}
