/*
 * Carries a camera between a host viewport, the plain HevKrViewCamera values and the named
 * parameters of a view's operator. Capturing goes from FromViewport to WriteToList, restoring from
 * ReadFromList to ApplyToViewport. The parameter list comes from a template that is built and
 * registered on first use and copied from then on. Reading and writing both skip parameters that
 * the list lacks, so the names used here and in the template have to agree.
 */
#include "model/document/HevKrViewOperator.h"

#include "framework/HevKrParValue.h"
#include "model/document/HevKrNamedListValues.h"
#include "model/features/HevKrParFactory.h"
#include "platform/host/geometry/opennurbs_viewport.h"

#include <cmath>
#include <vector>

namespace {

// Copies the value's numbers when it holds exactly count of them; false for
// another count. A missing value is skipped (true).
bool ReadVector(const HevKrParList* list, const char16_t* name, double* out, int count) {
    HevKrRefPtr<HevKrParValue> value = HevKrNamedChildValue(list, name);
    if (!value) {
        return true;
    }
    const std::vector<double>& numbers = value->GetDoubles();
    if (static_cast<int>(numbers.size()) != count) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        out[i] = numbers[static_cast<std::size_t>(i)];
    }
    return true;
}

// Fills an existing parameter only and never adds one, so a list without the name stays as it is.
void WriteVector(HevKrParList* list, const char16_t* name, const double* numbers, int count) {
    HevKrRefPtr<HevKrParValue> value = HevKrNamedChildValue(list, name);
    if (value) {
        value->SetDoubles(std::vector<double>(numbers, numbers + count));
    }
}

// One NaN or infinity among the numbers is enough for false.
bool AllFinite(const double* numbers, int count) {
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(numbers[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- camera

HevKrViewCamera HevKrViewCamera::FromViewport(const ON_Viewport& viewport) {
    HevKrViewCamera camera;
    camera.centralProjection = viewport.IsPerspectiveProjection();
    double lens = 0.0;
    // A parallel view has no lens length to ask for; the camera then keeps its default, as it also
    // does when the viewport cannot tell the length.
    if (camera.centralProjection && viewport.GetCamera35mmLensLength(&lens)) {
        camera.lensLength = lens;
    }
    const ON_3dPoint& location = viewport.CameraLocation();
    const ON_3dVector& direction = viewport.CameraDirection();
    const ON_3dVector& up = viewport.CameraUp();
    const double l[3] = {location.x, location.y, location.z};
    const double d[3] = {direction.x, direction.y, direction.z};
    const double u[3] = {up.x, up.y, up.z};
    for (int i = 0; i < 3; ++i) {
        camera.location[i] = l[i];
        camera.direction[i] = d[i];
        camera.up[i] = u[i];
    }
    double* f = camera.frustum;
    // The order is left, right, bottom, top, near, far; ApplyToViewport hands the six numbers to
    // SetFrustum in the same order.
    viewport.GetFrustum(&f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
    return camera;
}

bool HevKrViewCamera::ApplyToViewport(ON_Viewport& viewport) const {
    // Tested before the zero checks below, because a NaN component is not equal to zero and would
    // pass them. The lens length takes no part in this method: in a perspective viewport it
    // follows from the frustum.
    if (!AllFinite(location, 3) || !AllFinite(direction, 3) || !AllFinite(up, 3) || !AllFinite(frustum, 6)) {
        return false;
    }
    const ON_3dVector d(direction[0], direction[1], direction[2]);
    const ON_3dVector u(up[0], up[1], up[2]);
    // Direction and up must span a plane, or the camera has no defined orientation. Direction (0,
    // 0, -1) with up (0, 0, 2) has the cross product (0, 0, 0) and is refused, although neither
    // vector is zero.
    if (d.IsZero() || u.IsZero() || ON_CrossProduct(d, u).IsZero()) {
        return false;
    }
    // Worked on a copy so that a refused value leaves the viewport as it was.
    ON_Viewport result(viewport);
    // The steps run from left to right and stop at the first one refused. The frustum is set while
    // the copy is a parallel view, and the stored projection is chosen after it. IsValidCamera
    // comes last because it judges location, direction and up together.
    if (!result.SetProjection(ON::parallel_view) ||
        !result.SetFrustum(frustum[0], frustum[1], frustum[2], frustum[3], frustum[4], frustum[5]) ||
        !result.SetProjection(centralProjection ? ON::perspective_view : ON::parallel_view) ||
        !result.SetCameraLocation(ON_3dPoint(location[0], location[1], location[2])) ||
        !result.SetCameraDirection(d) || !result.SetCameraUp(u) || !result.IsValidCamera()) {
        return false;
    }
    viewport = result;
    return true;
}

// Overwrites the members in place and stops at the first vector with a wrong count. If
// "ViewCameraUp" holds 2 numbers, the answer is false, but projection, lens length, location and
// direction have already been replaced. Use the camera only after true. A parameter that is
// missing keeps the member's former value and does not make the answer false; one that is present
// but empty does, since 0 is not 3.
bool HevKrViewCamera::ReadFromList(const HevKrParList* list) {
    if (list == nullptr) {
        return false;
    }
    if (HevKrRefPtr<HevKrParValue> value = HevKrNamedChildValue(list, u"ViewCentralProjection")) {
        centralProjection = value->GetBool();
    }
    if (HevKrRefPtr<HevKrParValue> value = HevKrNamedChildValue(list, u"ViewCameraLensLength")) {
        lensLength = value->GetDouble();
    }
    return ReadVector(list, u"ViewCameraLocation", location, 3) &&
           ReadVector(list, u"ViewCameraDirection", direction, 3) && ReadVector(list, u"ViewCameraUp", up, 3) &&
           ReadVector(list, u"ViewFrustum", frustum, 6);
}

void HevKrViewCamera::WriteToList(HevKrParList* list) const {
    if (list == nullptr) {
        return;
    }
    // The lookup only tests that the parameter exists; the value is written through the list by
    // name.
    if (HevKrRefPtr<HevKrParValue> value = HevKrNamedChildValue(list, u"ViewCentralProjection")) {
        list->SetBool(HevKrWString(u"ViewCentralProjection"), centralProjection);
    }
    if (HevKrRefPtr<HevKrParValue> value = HevKrNamedChildValue(list, u"ViewCameraLensLength")) {
        list->SetDouble(HevKrWString(u"ViewCameraLensLength"), lensLength);
    }
    WriteVector(list, u"ViewCameraLocation", location, 3);
    WriteVector(list, u"ViewCameraDirection", direction, 3);
    WriteVector(list, u"ViewCameraUp", up, 3);
    WriteVector(list, u"ViewFrustum", frustum, 6);
}

// These six names are repeated in ReadFromList and WriteToList. A name changed in one place only
// raises no error: the write is skipped and the read leaves the member untouched.
void HevKrViewCamera::AddParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list) {
    factory.AddBoolParameter(list, u"ViewCentralProjection", 1, false, 0, true, false, true);
    factory.AddDoubleParameter(list, u"ViewCameraLensLength", 1, 0.0, 0, true, false, true);
    factory.AddDoubleArrayParameter(list, u"ViewCameraLocation", 1, false);
    factory.AddDoubleArrayParameter(list, u"ViewCameraDirection", 1, false);
    factory.AddDoubleArrayParameter(list, u"ViewCameraUp", 1, false);
    factory.AddDoubleArrayParameter(list, u"ViewFrustum", 1, false);
}

void HevKrCreateOwnedTemplateList(HevKrRefPtr<HevKrParList>& out, const HevKrWString& typeName,
                                  const HevKrWString& ownerClass,
                                  void (*addParameters)(HevKrParFactory&, const HevKrRefPtr<HevKrParList>&)) {
    HevKrParFactory& factory = HevKrParFactory::Instance();
    // The parameters are added once per type name, by whichever call finds no template. A later
    // call with the same type name but another addParameters function still gets the list of the
    // first.
    if (!factory.HasTemplate(typeName)) {
        HevKrRefPtr<HevKrParList> list;
        factory.CreateList(list, typeName, 1, typeName, ownerClass);
        addParameters(factory, list);
        factory.RegisterTemplate(list);
    }
    if (!factory.CreateFromTemplate(typeName, out)) {
        // Clears whatever list the caller passed in, so a failure shows as null and not as an
        // older list.
        out.Reset();
    }
}

// ---------------------------------------------------------------- view operator

HevKrViewOperator::HevKrViewOperator() = default;
HevKrViewOperator::~HevKrViewOperator() = default;

void HevKrViewOperator::AddTemplateParameters(HevKrParFactory& factory, const HevKrRefPtr<HevKrParList>& list) {
    factory.AddStringParameter(list, u"ViewName", 1, HevKrWString(), false, true);
    factory.AddBoolParameter(list, u"Active", 1, false, 0, true, false, true);
    HevKrViewCamera::AddParameters(factory, list);
}

// The feature type doubles as the template's name, so it must differ from that of other operators
// whose lists hold other parameters.
void HevKrViewOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrCreateOwnedTemplateList(out, GetFeatureType(), HevKrWString(u"HevKrView"), &AddTemplateParameters);
}

// A view computes nothing and waits for no inputs; the operator serves to hold the parameter list.
int HevKrViewOperator::Execute(int) { return 0; }

bool HevKrViewOperator::HasRequiredInputs() { return true; }

HevKrWString HevKrViewOperator::GetFeatureType() const { return HevKrWString(u"ZorView"); }

HevKrWString HevKrViewOperator::GetViewName() const { return HevKrGetNamedWString(GetParameterList(), u"ViewName"); }

void HevKrViewOperator::SetViewName(const HevKrWString& name) {
    HevKrSetNamedWString(GetParameterList(), u"ViewName", name);
}

bool HevKrViewOperator::IsActive() const { return HevKrGetNamedBool(GetParameterList(), u"Active"); }

void HevKrViewOperator::SetActive(bool active) { HevKrSetNamedBool(GetParameterList(), u"Active", active); }

// The caller's camera is filled directly, so after false it can be partly changed.
bool HevKrViewOperator::GetCamera(HevKrViewCamera& camera) const { return camera.ReadFromList(GetParameterList()); }

bool HevKrViewOperator::SetCamera(const HevKrViewCamera& camera) {
    camera.WriteToList(GetParameterList());
    return true;
}
