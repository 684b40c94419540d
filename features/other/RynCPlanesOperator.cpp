/*
 * Mirrors the construction planes of the manager in the parameter list and passes the dialog's
 * requests on to the manager. RefreshPlanes rebuilds the mirror from the manager's list; the other
 * services then change single elements or the selected flags. This works only while element i
 * stands for plane i, so a removal has to treat both sides alike. Services that change elements or
 * "Direction" for the dialog end with PublishWorkPlanes, which announces the change of the list.
 */
#include "features/other/RynCPlanesOperator.h"

#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/features/HevKrGeoFeatFactory.h"
#include "model/features/HevKrParFactory.h"
#include "model/features/HevKrParValueAccess.h"
#include "model/features/HevKrPartDocument.h"
#include "model/parameters/HevKrParArray.h"

namespace {

// Key of the template and feature type at once: CreateParameterList registers and instantiates
// under the name that GetFeatureType answers.
constexpr const char16_t* kCPlanesTypeName = u"ZorCPlanes";

HevKrWString CpW(const char16_t* text) { return HevKrWString(text); }

// Null for a missing array as well as for an index the array refuses, so callers need just one
// test.
HevKrRefPtr<HevKrParList> ElementAt(const HevKrParArray* array, int index) {
    HevKrRefPtr<HevKrParList> element;
    if (array == nullptr || !array->GetElement(index, element)) {
        element.Reset();
    }
    return element;
}

void WritePlane(HevKrParList* list, const char16_t* name, const KrxMatPlane& plane) {
    if (list == nullptr || !list->FindParameter(CpW(name))) {
        return;
    }
    HevKrParValueAccess access(list, CpW(name));
    access.SetPlane(plane);
}

// A missing list or parameter gives the default plane, which a caller cannot tell from a parameter
// that holds the default plane.
KrxMatPlane ReadPlane(HevKrParList* list, const char16_t* name) {
    if (list == nullptr || !list->FindParameter(CpW(name))) {
        return KrxMatPlane();
    }
    HevKrParValueAccess access(list, CpW(name));
    return access.GetPlane();
}

}  // namespace

RynCPlanesOperator::RynCPlanesOperator() {
    HevKrRefPtr<HevKrParList> registered;
    // The list itself is dropped; the call is made for its side effect, the registered template.
    CreateParameterList(registered);
}

RynCPlanesOperator::~RynCPlanesOperator() = default;

void RynCPlanesOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    HevKrParFactory& f = HevKrParFactory::Instance();
    if (!f.HasTemplate(kCPlanesTypeName)) {
        HevKrRefPtr<HevKrParList> list;
        f.CreateList(list, kCPlanesTypeName, 0, kCPlanesTypeName, HevKrWString(u"HevKrCPlanes"));
        f.AddFeatureVisible(list);
        // Nothing here is written with the document: the planes are the
        // manager's.
        f.AddTextListParameter(list, CpW(u"PlaneNameList"), 0);
        f.AddBoolParameter(list, CpW(u"PlaneTableModification"), 0, false);
        f.AddIntParameter(list, CpW(u"CurrentPlaneIndex"), 0, -1);
        f.AddIntParameter(list, CpW(u"ExplicitObject"), 0, -1);
        f.AddIntParameter(list, CpW(u"WorkingObject"), 0, -1);
        f.AddIntArrayParameter(list, CpW(u"PlaneVisibleList"), 0);
        f.AddFrameParameter(list, CpW(u"Direction"), 0);
        f.AddWorkPlaneArray(list, CpW(u"WorkPlanes"), 0);
        // Registered last, so that the template is complete before the lookup below first finds
        // it.
        f.RegisterTemplate(list);
    }
    if (!f.CreateFromTemplate(kCPlanesTypeName, out)) {
        out.Reset();
    }
}

int RynCPlanesOperator::Execute(int) { return 0; }

HevKrWString RynCPlanesOperator::GetFeatureType() const { return HevKrWString(kCPlanesTypeName); }

HevKrParArray* RynCPlanesOperator::GetWorkPlanes() const {
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return nullptr;
    }
    HevKrRefPtr<HevKrParBase> child;
    list->FindChild(CpW(u"WorkPlanes"), child);
    // The type is tested before the static cast, which checks nothing itself. The local reference
    // ends here, so the pointer is good only while the parameter list keeps the array.
    return child && HevKrIsA<HevKrParArray>(child.Get()) ? static_cast<HevKrParArray*>(child.Get()) : nullptr;
}

void RynCPlanesOperator::PublishWorkPlanes() {
    if (HevKrParList* list = GetParameterList()) {
        list->PublishModify();
    }
}

int RynCPlanesOperator::RefreshPlanes(std::vector<HevKrWString>& names, std::vector<std::uint8_t>& visible) {
    HevKrCPlanesManagerImpl& manager = HevKrCPlanesManagerImpl::Instance();
    names.clear();
    visible.clear();
    std::vector<bool> flags;
    int viewPlanes = 0;
    const std::vector<HevKrWString>& listed = manager.ListPlanes(flags, viewPlanes);
    // The manager answers a reference to its list, so the names are copied before it is called
    // again.
    names.assign(listed.begin(), listed.end());
    for (bool flag : flags) {
        visible.push_back(flag ? 1 : 0);
    }
    // The dialog's work-plane tools draw the planes while it is open.
    manager.SetShowPlanes(false);
    if (visible.size() < names.size()) {
        // Five names with three flags get two more entries of 0, so a caller can index both lists
        // by the same row.
        visible.resize(names.size(), 0);
    }
    if (HevKrParArray* array = GetWorkPlanes()) {
        array->RemoveElements(true, false);
        const int current = manager.GetCurrentIndex();
        for (int i = 0; i < static_cast<int>(names.size()); ++i) {
            array->AddElement(-1, -1, false);
            // The array was emptied above and gains one element per pass, so the last element is
            // row i: in the third pass i is 2, the count 3 and the index 2.
            HevKrRefPtr<HevKrParList> element = ElementAt(array, array->GetCount() - 1);
            if (!element) {
                continue;
            }
            KrxMatPlane plane;
            manager.GetPlane(i, plane);
            WritePlane(element.Get(), u"WorkPlanePlane", plane);
            // A current index outside the rows leaves every element unselected.
            element->SetBool(CpW(u"WorkPlaneSelected"), i == current);
        }
    }
    PublishWorkPlanes();
    return viewPlanes;
}

int RynCPlanesOperator::GetCurrentPlaneIndex() const { return HevKrCPlanesManagerImpl::Instance().GetCurrentIndex(); }

KrxMatPlane RynCPlanesOperator::GetPlane(int index) const {
    KrxMatPlane plane;
    if (!HevKrCPlanesManagerImpl::Instance().GetPlane(index, plane)) {
        // A new plane rather than the local one, which the refused call may have written to.
        return KrxMatPlane();
    }
    return plane;
}

void RynCPlanesOperator::SelectPlane(int index) {
    HevKrCPlanesManagerImpl& manager = HevKrCPlanesManagerImpl::Instance();
    manager.Select(index, false);
    manager.Redraw();
    // The index is read back instead of taken from the argument, because the manager may refuse
    // the row: with row 2 current and row 9 of 4 asked for, the mark stays on row 2.
    MarkSelectedPlane(manager.GetCurrentIndex());
    PublishWorkPlanes();
}

// Writes the flag of each element, not just the new one, so the former mark goes away; an index of
// -1 clears them all. Publishing is left to the caller.
void RynCPlanesOperator::MarkSelectedPlane(int index) {
    HevKrParArray* array = GetWorkPlanes();
    if (array == nullptr) {
        return;
    }
    for (int i = 0; i < array->GetCount(); ++i) {
        if (HevKrRefPtr<HevKrParList> element = ElementAt(array, i)) {
            element->SetBool(CpW(u"WorkPlaneSelected"), i == index);
        }
    }
}

void RynCPlanesOperator::AddPlaneCopy(int index) {
    if (index < 0) {
        return;
    }
    KrxMatPlane plane;
    if (!HevKrCPlanesManagerImpl::Instance().GetPlane(index, plane)) {
        return;
    }
    // The copy is made as a feature of the current document, not through the manager. No element
    // is added to "WorkPlanes" here; the new plane gets its row at the next RefreshPlanes.
    HevKrGeoFeatFactory factory(HevKrPartDocument::GetCurrent());
    factory.CreatePlane(plane);
}

// The elements behind the removed one move down a row, as the manager's planes do when the same
// index is removed there.
void RynCPlanesOperator::RemoveElement(int index) {
    HevKrParArray* array = GetWorkPlanes();
    if (array != nullptr && index >= 0 && index < array->GetCount()) {
        array->RemoveElementAt(index, true, true);
    }
}

void RynCPlanesOperator::DeleteCurrentPlane() { DeletePlane(HevKrCPlanesManagerImpl::Instance().GetCurrentIndex()); }

void RynCPlanesOperator::DeletePlane(int index) {
    if (index < 0) {
        return;
    }
    HevKrCPlanesManagerImpl& manager = HevKrCPlanesManagerImpl::Instance();
    // A view plane stays in the manager's list, so its element stays too:
    // removing it would shift every named plane's element off its row.
    std::vector<bool> flags;
    int viewPlanes = 0;
    manager.ListPlanes(flags, viewPlanes);
    // Tested before the manager removes the plane, while the count still includes it. With 3 view
    // planes among 5 planes, rows 3 and 4 lose their element, while row 1 and row 7 remove none.
    if (index >= viewPlanes && index < manager.GetPlaneCount()) {
        RemoveElement(index);
    }
    manager.Remove(index);
    // Asked for again after the removal, which can change the current row.
    MarkSelectedPlane(manager.GetCurrentIndex());
    PublishWorkPlanes();
}

// Takes the whole name column but uses just the entry at the current row; edits in other rows are
// not passed on.
void RynCPlanesOperator::RenameCurrentPlane(const std::vector<HevKrWString>& names) {
    HevKrCPlanesManagerImpl& manager = HevKrCPlanesManagerImpl::Instance();
    const int current = manager.GetCurrentIndex();
    // The negative case must be caught before the cast to size_t below, which would turn it into a
    // huge index.
    if (current < 0 || current >= static_cast<int>(names.size())) {
        return;
    }
    manager.Rename(current, names[static_cast<size_t>(current)]);
}

// The flags are in row order, as RefreshPlanes gives them, and any value but 0 means visible. The
// elements hold no visibility, so there is nothing to publish.
void RynCPlanesOperator::SetPlaneVisibility(const std::vector<std::uint8_t>& flags) {
    HevKrCPlanesManagerImpl& manager = HevKrCPlanesManagerImpl::Instance();
    std::vector<bool> visible;
    visible.reserve(flags.size());
    for (std::uint8_t flag : flags) {
        visible.push_back(flag != 0);
    }
    manager.AssignVisibilities(visible);
    manager.Redraw();
}

void RynCPlanesOperator::SetPlaneFromDirection(int index) {
    if (index < 0) {
        return;
    }
    HevKrParList* list = GetParameterList();
    if (list == nullptr) {
        return;
    }
    const KrxMatPlane plane = ReadPlane(list, u"Direction");
    HevKrCPlanesManagerImpl::Instance().SetPlane(index, plane);
    // Null without the array or for a row outside it; the manager's plane has been set by then
    // either way.
    if (HevKrRefPtr<HevKrParList> element = ElementAt(GetWorkPlanes(), index)) {
        WritePlane(element.Get(), u"WorkPlanePlane", plane);
    }
    PublishWorkPlanes();
}

void RynCPlanesOperator::SetDirectionFromPlane(int index) {
    if (index < 0) {
        return;
    }
    // A row that names no plane puts the default plane into "Direction". A missing list needs no
    // test, as both calls here cope with it.
    WritePlane(GetParameterList(), u"Direction", GetPlane(index));
    PublishWorkPlanes();
}

// Counterpart of the switch-off in RefreshPlanes: without this call the manager's own drawing
// stays off once the dialog is done.
void RynCPlanesOperator::ShowPlanes() { HevKrCPlanesManagerImpl::Instance().SetShowPlanes(true); }

void RynCPlanesOperator::RedrawPlanes() { HevKrCPlanesManagerImpl::Instance().Redraw(); }
