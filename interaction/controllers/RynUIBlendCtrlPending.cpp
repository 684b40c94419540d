// Neutral bodies of the blend controller's operations that are still being
// written in their own files (change dispatch, tool geometry, reactions).
// Whoever gives an operation its real body removes it from here in the same
// commit. The sections are kept apart so that removals do not collide.
#include "interaction/controllers/RynUIBlendCtrl.h"

#include "kernel/primitives/KrxToolData.h"

// ---- tension, angle and curvature reactions ----

void RynUIBlendCtrl::ReactTensionAngleCurvature(HevKrParBase*) {}

void RynUIBlendCtrl::ReactBlendPositions(bool, HevKrParBase*, ChangeFlags&) {}

// ---- boundary and offset reactions ----

void RynUIBlendCtrl::ReactPlanarBoundaries(HevKrParBase*) {}

void RynUIBlendCtrl::ReactOffsetsAndSupportPoints(HevKrParBase*, ChangeFlags&) {}

void RynUIBlendCtrl::ReactBoundaryOffsetMode(HevKrParBase*) {}

// ---- input, coupling and closing reactions ----

void RynUIBlendCtrl::ReactPageFocus(HevKrParBase*) {}

void RynUIBlendCtrl::ReactInputs(HevKrParBase*, ChangeFlags&) {}

void RynUIBlendCtrl::ReactCouplingModeAndTensionDrags(HevKrParBase*, ChangeFlags&) {}

void RynUIBlendCtrl::ReactCouplingTools(HevKrParBase*, ChangeFlags&) {}

void RynUIBlendCtrl::ReactCouplingCombo(bool, HevKrParBase*, ChangeFlags&) {}

// ---- continuity, CLC, trim, tolerance and command-state reactions ----

void RynUIBlendCtrl::ReactUndoRedoToggle(HevKrParBase*, ChangeFlags&) {}

void RynUIBlendCtrl::ReactSegmentation(HevKrParBase*) {}

void RynUIBlendCtrl::ReactClcAndTrim(HevKrParBase*) {}

void RynUIBlendCtrl::ReactLinksTolerancesContinuityTools(HevKrParBase*) {}

void RynUIBlendCtrl::ReactContinuityConsequences(bool, HevKrParBase*, ChangeFlags&) {}

void RynUIBlendCtrl::ReactOvercrowningAndContinuities(HevKrParBase*) {}

void RynUIBlendCtrl::ReactCommandState(HevKrParBase*) {}

void RynUIBlendCtrl::ReactOvercrowningChecked(HevKrParBase*) {}

void RynUIBlendCtrl::ReactDependencyUpdate(HevKrParBase*) {}
