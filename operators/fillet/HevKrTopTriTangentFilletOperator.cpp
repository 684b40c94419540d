/*
 * Forwards tri-tangent fillet requests to a pluggable implementation and turns its result into the
 * hold curve of an ordinary fillet. The installed maker is process-wide state read once per shell,
 * in the constructor, so it has to be installed before the shell is built. RunTriTangentFillet
 * drives one shell in a fixed order: inputs, journal, execution, status, result. It then keeps the
 * result's boundary edges that touch surface 1 and joins them into one object.
 */
#include "operators/fillet/HevKrTopTriTangentFilletOperator.h"

#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "operators/base/HevKrTopAssembleOperator.h"
#include "operators/fillet/HevKrTopFilletOperator.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopEdge.h"
#include "topology/HevKrTopFactory.h"

namespace {

HevKrTriTangentFilletImplementationMaker& InstalledMaker() {
    // Handing out a reference to this static lets the installer below assign through the call. It
    // starts null, so shells built before any installation stay empty.
    static HevKrTriTangentFilletImplementationMaker maker = nullptr;
    return maker;
}

}  // namespace

HevKrTriTangentFilletImplementationMaker InstallTriTangentFilletImplementationMaker(
    HevKrTriTangentFilletImplementationMaker maker) {
    // Read before the overwrite, so that a caller can put the earlier maker back later.
    HevKrTriTangentFilletImplementationMaker before = InstalledMaker();
    InstalledMaker() = maker;
    return before;
}

HevKrTopTriTangentFilletOperator::HevKrTopTriTangentFilletOperator(const HevKrRefPtr<HevKrConfig>& config) {
    if (HevKrTriTangentFilletImplementationMaker maker = InstalledMaker()) {
        // A maker that returns null leaves the shell in the same state as no maker at all.
        m_implementation = maker(config.Get());
    }
}

HevKrTopTriTangentFilletOperator::~HevKrTopTriTangentFilletOperator() = default;

bool HevKrTopTriTangentFilletOperator::Execute() { return m_implementation && m_implementation->Run(); }

void HevKrTopTriTangentFilletOperator::SetInput(const HevKrRefPtr<HevKrTopObject>& first, int firstSide,
                                                const HevKrRefPtr<HevKrTopObject>& second, int secondSide,
                                                const HevKrRefPtr<HevKrTopObject>& third, int thirdSide) {
    if (m_implementation) {
        m_implementation->SetInputs(first.Get(), firstSide, second.Get(), secondSide, third.Get(), thirdSide);
    }
}

void HevKrTopTriTangentFilletOperator::SetJournal(const HevKrRefPtr<HevKrJournal>& journal) {
    if (m_implementation) {
        m_implementation->SetJournal(journal.Get());
    }
}

int HevKrTopTriTangentFilletOperator::GetStatus() const { return m_implementation ? m_implementation->GetStatus() : -1; }

void HevKrTopTriTangentFilletOperator::GetResult(HevKrRefPtr<HevKrTopObject>& out) const {
    if (m_implementation) {
        m_implementation->GetResult(out);
    }
}

HevKrRefPtr<HevKrTopTriTangentFilletOperator> CreateTopTriTangentFilletOperator(const HevKrRefPtr<HevKrConfig>& config) {
    return HevKrRefPtr<HevKrTopTriTangentFilletOperator>::Adopt(new HevKrTopTriTangentFilletOperator(config));
}

bool RunTriTangentFillet(const HevKrRefPtr<HevKrConfig>& config, const HevKrRefPtr<HevKrJournal>& journal,
                         const HevKrTriTangentFilletInputs& inputs, int& continuity1, int& continuity2,
                         HevKrTopFilletOperator* filletOperator, HevKrRefPtr<HevKrTopObject>& holdCurve) {
    // Tested before the continuities are touched, so this exit posts no message and leaves both as
    // they were. A null fillet operator is not caught here; it ends in the error at the bottom.
    if (!inputs.surface1 || !inputs.surface2 || !inputs.surface3 || !journal) {
        return false;
    }
    // One wrong value is enough: 2 and 1 come back as 1 and 1. The correction stays with the
    // caller even if the fillet then fails.
    if (continuity1 != 1 || continuity2 != 1) {
        continuity1 = 1;
        continuity2 = 1;
        PostErrorMessage("TriTangentFilletWrongContinuity", kFilletGroup, HevKrMessageWarning);
    }
    HevKrTopTriTangentFilletOperator shell(config);
    shell.SetInput(inputs.surface1, inputs.orientSurface1 ? -1 : 1, inputs.surface2, inputs.orientSurface2 ? -1 : 1,
                   inputs.surface3, inputs.orientSurface3 ? -1 : 1);
    shell.SetJournal(journal);
    // The returned bool is not used; the status below decides. Without an implementation it is -1,
    // which leads to the error at the end.
    shell.Execute();

    HevKrRefPtr<HevKrTopObject> joined;
    Krx3DVector direction;
    if (shell.GetStatus() == 0) {
        HevKrRefPtr<HevKrTopObject> result;
        shell.GetResult(result);
        auto* resultBody = dynamic_cast<HevKrTopBody*>(result.Get());
        auto* surface1 = dynamic_cast<HevKrTopBody*>(inputs.surface1.Get());
        if (resultBody != nullptr && surface1 != nullptr) {
            std::vector<HevKrRefPtr<HevKrTopEdge>> edges;
            resultBody->GetOuterLoopEdges(edges);
            std::vector<HevKrRefPtr<HevKrTopObject>> collected;
            for (const HevKrRefPtr<HevKrTopEdge>& edge : edges) {
                if (!edge) {
                    continue;
                }
                Krx3DPoint middle;
                edge->GetMidPointAndTangent(middle);
                const double distance = surface1->ClosestPoint(middle, nullptr, nullptr, 0.0);
                // Written as a negated range test so that a NaN distance is skipped too. With a
                // tolerance of 0.01, a distance of 0.004 is kept, while 0.01 and -1 are skipped.
                if (!(distance >= 0.0 && distance < inputs.approxTolerance)) {
                    continue;
                }
                HevKrRefPtr<HevKrTopBody> edgeBody = CreateBodyFromFaceDefault(HevKrRefPtr<HevKrTopCell>(edge.Get()));
                if (edgeBody) {
                    collected.push_back(HevKrRefPtr<HevKrTopObject>(edgeBody.Get()));
                }
            }
            Krx3DPoint point;
            resultBody->GetMidPoint(point, direction);
            if (!collected.empty()) {
                HevKrTopAssembleOperator joiner(collected, journal.Get());
                joiner.SetTolerances(inputs.approxTolerance, 0.001);
                if (joiner.Execute()) {
                    joiner.GetResult(joined);
                }
            }
        }
    }
    // Every failure after the input check arrives here with joined still null: nonzero status, a
    // result or surface 1 that is no body, no edge near surface 1, or a failed join. The outputs
    // are written only on success, so holdCurve keeps its old value otherwise.
    if (joined && filletOperator != nullptr) {
        holdCurve = joined;
        filletOperator->triTangentDirection = direction;
        filletOperator->holdCurveEndsOnOtherSupport = true;
        return true;
    }
    PostErrorMessage("TriTangentFilletNotPossible", kFilletGroup, HevKrMessageError);
    return false;
}
