// The camera record that display lists and saved views store, and the build
// operator of a saved view.
//
// A saved view keeps all its state in its operator's parameter list (template
// "ZorView": "ViewName", "Active" and the six camera parameters), so that the
// plug-in data stream stores and restores it like a feature's list. The
// operator builds nothing: it declares the template and gives typed access to
// the parameters by name. An accessor whose parameter is missing or of
// another class quietly does nothing (getters answer false, 0 or empty).
#pragma once

#include "framework/HevKrParList.h"
#include "framework/HevKrString.h"
#include "model/features/HevKrBuildOperator.h"

class HevKrParFactory;
class ON_Viewport;

// A camera: projection, lens, location, direction, up vector and frustum
// (left, right, bottom, top, near, far, as the host viewport orders them).
struct HevKrViewCamera {
    bool centralProjection = false;
    double lensLength = 0.0;
    double location[3] = {0.0, 0.0, 0.0};
    double direction[3] = {0.0, 0.0, 0.0};
    double up[3] = {0.0, 0.0, 0.0};
    double frustum[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};

    // The camera of a host viewport (lens length 0 for a parallel view).
    static HevKrViewCamera FromViewport(const ON_Viewport& viewport);
    // Applies the camera to the viewport, all or nothing: false, with the
    // viewport unchanged, when a number is not finite, the direction or up
    // vector is zero or they are parallel, or the frustum is not a valid one
    // for the projection.
    bool ApplyToViewport(ON_Viewport& viewport) const;

    // Reads the six camera parameters of a list, in the stored order;
    // false at the first location, direction, up (3 numbers) or frustum
    // (6 numbers) vector of another length, fields read so far staying
    // written. Missing parameters are skipped.
    bool ReadFromList(const HevKrParList* list);
    // Writes the six camera parameters that exist in the list.
    void WriteToList(HevKrParList* list) const;

    // Appends the six camera parameters to a template under construction.
    static void AddParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);
};

// The parameter list of a display list or view template: a copy of the
// registered template of the type name, which is built and registered by
// build (owner class text, parameter adder) on the first call. Empty when the
// factory refuses the template.
void HevKrCreateOwnedTemplateList(HevKrRefPtr<HevKrParList>& out, const HevKrWString& typeName,
                                  const HevKrWString& ownerClass,
                                  void (*addParameters)(HevKrParFactory&, const HevKrRefPtr<HevKrParList>&));

class HevKrViewOperator : public HevKrBuildOperator {
    HEVKR_DECLARE_CLASS(HevKrViewOperator, HevKrBuildOperator)

    HevKrViewOperator();
    ~HevKrViewOperator() override;

    // A copy of the "ZorView" template.
    void CreateParameterList(HevKrRefPtr<HevKrParList>& out) override;
    // Builds nothing: 0.
    int Execute(int mode) override;
    bool HasRequiredInputs() override;
    HevKrWString GetFeatureType() const override;

    HevKrWString GetViewName() const;
    void SetViewName(const HevKrWString& name);
    bool IsActive() const;
    void SetActive(bool active);
    bool GetCamera(HevKrViewCamera& camera) const;
    // Always true.
    bool SetCamera(const HevKrViewCamera& camera);

    // The template's own parameters after the standard entries.
    static void AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list);
};
