// The dialog controller of the surface extrapolation (group "RynExtrapol"),
// which extends the chosen surfaces beyond their four sides. The extension
// is edited by four factors, by four handles in the views and by moving the
// control points of the extended surfaces, which the operator keeps in its
// array "ControlPtNurbsSurfaces". The controller keeps these in step: a new
// input or type makes the operator rebuild its control-point surfaces, each
// factor pair keeps a least sum, a typed factor asks for a numerical run,
// "KeepSymmetry" checks the input's symmetry, and after a build that failed
// with a changed topology the operator's per-surface factors come back.
//
// The controller reaches its operator through the extrapolation services;
// without them the dialog values still react, and nothing else is done.
#pragma once

#include <vector>

#include "interaction/commands/HevKrUIControl.h"
#include "interaction/controllers/RynLookedUpName.h"

class HevKrTopBody;
class HevKrTopObject;
class RynExtrapolationOperatorServices;

class RynUIExtrapolationCtrl : public HevKrUIControl {
    HEVKR_DECLARE_CLASS(RynUIExtrapolationCtrl, HevKrUIControl)

    explicit RynUIExtrapolationCtrl(HevKrParList* operatorList);
    ~RynUIExtrapolationCtrl() override;

    void OnInitEvent() override;
    void OnActionEvent() override {}
    void OnResetEvent() override {}
    void OnParameterChanged(bool changed, int idOrCode) override;

    // The operator's values it links, in link order (the array follows).
    static const std::vector<const char16_t*>& GetLinkedNames();
    static const std::vector<RynLookedUpName>& GetLookedUpNames();

    // The least sum of a factor pair after a correction.
    static constexpr double kLeastFactorSum = 1.1;

    // The input's one surface is mirror-symmetric; with "KeepSymmetry" on
    // and a surface that is not (or several faces) the warning
    // "InputNotSymmetric" is posted and "KeepSymmetry" switched off.
    // "MeshSymmetry" becomes the answer.
    bool CheckSymmetry();

private:
    RynExtrapolationOperatorServices* Services() const;
    HevKrRefPtr<HevKrTopObject> InputObject() const;
    HevKrRefPtr<HevKrTopBody> InputBody() const;
    void LinkOperatorParameters(HevKrParList* operatorList);
    void CacheDialogValues();
    void RegisterInputSurface();
    void RefreshControlPointSurfaces(bool notify);
    void ResetSurfaceFactors();
    void UpdateVisibility();
    void ApplyFactorPair(HevKrParBase* changed, const char16_t* minName, const char16_t* maxName, bool strict);
    void SetPreviewAndOk(bool valid);
    void SetBool(HevKrParUIValue* value, bool on);

    HevKrRefPtr<HevKrParUISelInfo> m_input;
    HevKrRefPtr<HevKrParUIValue> m_type;
    HevKrRefPtr<HevKrParUIValue> m_meshVisible;
    HevKrRefPtr<HevKrParUIValue> m_extrapolVisible;
    HevKrRefPtr<HevKrParUIValue> m_handles[4];
    HevKrRefPtr<HevKrParUIValue> m_errorCode;
};
