/*
 * Turns the dialog's row parameters into view ids and passes the actions on to the view manager
 * singleton, keeping only the entry cache itself. A row is resolved through that cache, so
 * GetViewNames with refresh has to run before an explicit or working view is used. Creating,
 * renaming and deleting change the manager but leave the cache as it was, so rows and names need
 * another refresh afterwards. Cameras pass between the manager and the host view through the
 * display lists operator.
 */
#include "features/other/RynViewsOperator.h"

#include "features/other/RynDisplayListsOperator.h"
#include "features/other/RynManagerRowEntry.h"
#include "framework/HevKrParList.h"
#include "model/document/HevKrViewManager.h"
#include "model/features/HevKrParFactory.h"

namespace {

constexpr const char16_t* kViewsTypeName = u"ZorViews";

HevKrViewManager& ViewManager() { return HevKrViewManager::GetInstance(); }

}  // namespace

RynViewsOperator::RynViewsOperator() {
    HevKrRefPtr<HevKrParList> registered;
    // The list itself is dropped when the constructor returns; the call is made for the template
    // registration.
    CreateParameterList(registered);
}

RynViewsOperator::~RynViewsOperator() = default;

void RynViewsOperator::AddTemplateParameters(HevKrParFactory& f, const HevKrRefPtr<HevKrParList>& list) {
    f.AddBoolParameter(list, u"ObjectTable", 0, false);
    // The start value -1 lies outside every cache, so until a row is set the explicit view id is
    // 0.
    f.AddIntParameter(list, u"ExplicitObject", 0, -1);
    f.AddIntParameter(list, u"WorkingObject", 0, -1);
    f.AddTextListParameter(list, u"ObjectNameList", 0);
    f.AddBoolArrayParameter(list, u"ObjectVisibleList", 0);
    f.AddBoolParameter(list, u"ListModification", 0, false);
}

void RynViewsOperator::CreateParameterList(HevKrRefPtr<HevKrParList>& out) {
    // Nothing of the named views is written with the document.
    HevKrParFactory::Instance().CreateFromFeatureTemplate(kViewsTypeName, &AddTemplateParameters, out,
                                                          HevKrWString(u"HevKrViews"), 0);
}

int RynViewsOperator::Execute(int) { return 0; }

bool RynViewsOperator::HasRequiredInputs() { return true; }

HevKrWString RynViewsOperator::GetFeatureType() const { return HevKrWString(kViewsTypeName); }

int RynViewsOperator::RowId(const char16_t* rowName) const {
    return RynRowEntryId(GetParameterList(), rowName, m_entries);
}

int RynViewsOperator::GetExplicitViewId() const { return RowId(u"ExplicitObject"); }

int RynViewsOperator::GetWorkingViewId() const { return RowId(u"WorkingObject"); }

void RynViewsOperator::GetViewNames(std::vector<HevKrWString>& names, bool refresh) {
    if (refresh) {
        m_entries.clear();
        std::vector<HevKrViewInfo> infos;
        ViewManager().GetViewInfos(infos);
        m_entries.reserve(infos.size());
        for (const HevKrViewInfo& info : infos) {
            // Entries keep the manager's order, so row 2 stands for the third view as of the last
            // refresh.
            m_entries.push_back({info.id, info.name, info.active});
        }
    }
    if (m_entries.empty()) {
        return;
    }
    names.resize(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        names[i] = m_entries[i].name;
    }
}

int RynViewsOperator::GetActiveViewIndex() const { return ViewManager().GetActiveIndex(); }

bool RynViewsOperator::CreateView() {
    const int id = ViewManager().NewView(HevKrWString(u"View"));
    if (id == 0) {
        return false;
    }
    HevKrViewCamera camera;
    // The view is kept and reported as created even when no camera could be read; RestoreView then
    // activates it but answers false.
    if (CaptureCamera(camera)) {
        ViewManager().SetViewCamera(id, camera);
    }
    return true;
}

bool RynViewsOperator::RestoreView(int id) {
    ViewManager().SetActiveView(id);
    HevKrViewCamera camera;
    // The camera is applied only when the manager has one, so a view without it leaves the host
    // view where it was.
    return ViewManager().GetViewCamera(id, camera) && ApplyCamera(camera);
}

void RynViewsOperator::UpdateExplicitView() {
    const int id = GetExplicitViewId();
    HevKrViewCamera camera;
    // The id is checked first, so without an explicit view the host camera is not read at all.
    if (ViewManager().FindView(id) && CaptureCamera(camera)) {
        ViewManager().SetViewCamera(id, camera);
    }
}

bool RynViewsOperator::RenameExplicitView(const HevKrWString& name) {
    return ViewManager().RenameView(GetExplicitViewId(), name);
}

bool RynViewsOperator::DeleteExplicitView() { return ViewManager().DeleteView(GetExplicitViewId()); }

bool RynViewsOperator::IsExplicitViewActive() const { return ViewManager().IsViewActive(GetExplicitViewId()); }

bool RynViewsOperator::GetViewCamera(int id, HevKrViewCamera& camera) const {
    return ViewManager().GetViewCamera(id, camera);
}

bool RynViewsOperator::ApplyCamera(const HevKrViewCamera& camera) {
    return RynDisplayListsOperator::ApplyCamera(camera);
}

bool RynViewsOperator::CaptureCamera(HevKrViewCamera& camera) {
    return RynDisplayListsOperator::CaptureCamera(camera);
}
