// The match sets of the control-point modelling controller.
#include "interaction/controllers/RynUIModelingCmdCtrl.h"

#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrParArray.h"

int RynUIModelingCmdCtrl::GetMatchSetCount() const { return m_matchArray ? m_matchArray->GetCount() : 0; }
HevKrParList* RynUIModelingCmdCtrl::MatchSet(int index) const {
    HevKrRefPtr<HevKrParList> element;
    return m_matchArray && m_matchArray->GetElement(index, element) ? element.Get() : nullptr;
}
void RynUIModelingCmdCtrl::SetPendingFreeform(const HevKrRefPtr<HevKrFeatureInfo>& freeform) { m_pendingFreeform = freeform; }
void RynUIModelingCmdCtrl::NewMatchSet(int) {}
HevKrWString RynUIModelingCmdCtrl::MakeMatchSetName() { return HevKrWString(); }
void RynUIModelingCmdCtrl::DeleteMatchSet(int) {}
void RynUIModelingCmdCtrl::ClearMatchSetInputs(int) {}
void RynUIModelingCmdCtrl::ApplyMatchDefaults() {}
void RynUIModelingCmdCtrl::SyncCurrentMatchSet() {}
void RynUIModelingCmdCtrl::FindImplicitMatchings() {}
void RynUIModelingCmdCtrl::FillDatumsFromMatchInputs(bool) {}
void RynUIModelingCmdCtrl::EndRepeatToggle() {}
void RynUIModelingCmdCtrl::ResetDynamicFactors() {}
void RynUIModelingCmdCtrl::EndPlaneMatching() {}
void RynUIModelingCmdCtrl::StoreCurrentMatchInputs() {}
void RynUIModelingCmdCtrl::LoadCurrentMatchSet() {}
void RynUIModelingCmdCtrl::UpdateMatchEdgeIndex(HevKrParUISelInfo*, const HevKrWString&) {}
void RynUIModelingCmdCtrl::UpdateMatchNameList() {}
void RynUIModelingCmdCtrl::RefreshMatchSets() {}
void RynUIModelingCmdCtrl::UpdatePartlyTools() {}
void RynUIModelingCmdCtrl::UpdateEdgeSupportTools() {}
void RynUIModelingCmdCtrl::UpdateDynamicMatchingTools() {}
