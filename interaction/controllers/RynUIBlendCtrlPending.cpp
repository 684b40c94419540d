// Neutral bodies of the blend controller's operations that are still being
// written in their own files (change dispatch, tool geometry, reactions).
// Whoever gives an operation its real body removes it from here in the same
// commit. The sections are kept apart so that removals do not collide.
#include "interaction/controllers/RynUIBlendCtrl.h"

#include "kernel/primitives/KrxToolData.h"

// ---- change dispatch and tool recompute ----

void RynUIBlendCtrl::OnParameterChanged(bool, int) {}

void RynUIBlendCtrl::UpdateOrderControls() {}

void RynUIBlendCtrl::RecomputeTools(bool, HevKrParBase*, ChangeFlags&) {}

void RynUIBlendCtrl::FinalRefresh(HevKrParBase*) {}

// ---- tool geometry ----

void RynUIBlendCtrl::PlaceCurvatureSupport(const char16_t*, const Krx3DPoint&, Krx3DVector&, double) {}

void RynUIBlendCtrl::RotateCurvatureSupport(const char16_t*, const char16_t*, const char16_t*) {}

void RynUIBlendCtrl::UpdateTensionTools() {}

void RynUIBlendCtrl::AlignBoundaryPlane(bool) {}

void RynUIBlendCtrl::InitBoundaryPlanes(const std::vector<KrxToolData>&, bool) {}

void RynUIBlendCtrl::PlaceClosingSupports(const HevKrRefPtr<HevKrTopObject>&, const HevKrRefPtr<HevKrTopObject>&,
                                          const KrxCouplingData&) {}

void RynUIBlendCtrl::BindCouplingSupports(const HevKrRefPtr<HevKrTopObject>&, const HevKrRefPtr<HevKrTopObject>&) {}

void RynUIBlendCtrl::SnapSideParameter(int, int, int) {}

void RynUIBlendCtrl::UpdateCurvatureToolModes() {}

void RynUIBlendCtrl::BindTensionSnaps(const HevKrRefPtr<HevKrTopObject>&, const HevKrRefPtr<HevKrTopObject>&) {}

void RynUIBlendCtrl::PlaceCornerTools(const std::vector<KrxToolData>&) {}
