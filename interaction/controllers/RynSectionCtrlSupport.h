// The rules the section and dynamic-section controllers share on their
// common group "RynSection": which stored factor "ScalingFactor" edits for
// each add-on display, the clipping plane that follows the "Direction"
// frame, and the add-on switch. Missing values are skipped.
#pragma once

#include "framework/HevKrParUIValue.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/parameters/HevKrParUI.h"

namespace RynSectionCtrlRules {

// The stored factor "AddOnMode" makes "ScalingFactor" edit, and its step:
// 0 the curvature comb, 1 the radius comb, 2 the distance to a scan. Null
// for any other mode.
const char16_t* FactorOfMode(int mode, double* step = nullptr);

HevKrParUIValue* UIValue(HevKrParUI& group, const char16_t* name);
bool GetBool(HevKrParUI& group, const char16_t* name);
void SetBool(HevKrParUI& group, const char16_t* name, bool value);
int GetInt(HevKrParUI& group, const char16_t* name);
void SetInt(HevKrParUI& group, const char16_t* name, int value);
double GetDouble(HevKrParUI& group, const char16_t* name);
void SetDouble(HevKrParUI& group, const char16_t* name, double value);
void SetEnabled(HevKrParUI& group, const char16_t* name, bool enabled);
void SetVisible(HevKrParUI& group, const char16_t* name, bool visible);

// "ScalingFactor" takes the stored factor of the current add-on mode and
// its step. False (nothing changed) for a mode without factor.
bool ApplyScalingRule(HevKrParUI& group);
// The stored factor of the current add-on mode takes "ScalingFactor".
void StoreScalingFactor(HevKrParUI& group);
// "AddOnMode" is enabled only while "ShowAddOn" is on.
void UpdateAddOnEnabled(HevKrParUI& group);
// "Clipping" off takes the process-wide clipping plane out of the views;
// on replaces it by the "Direction" frame.
void UpdateClipping(HevKrParUI& group);

KrxMatPlane GetFrame(HevKrParUI& group);
void SetFrame(HevKrParUI& group, const KrxMatPlane& plane);

}  // namespace RynSectionCtrlRules
