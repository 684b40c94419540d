/*
 * Keeps analysis marks on part objects and redraws the quick analyses of the marked objects in a
 * display group of their own. Control starts at the options: FollowOptions compares the switches
 * with the bits of m_flags and, on a difference, switches an analysis or reworks the marks. The
 * marks live in one static table by object id; Collect turns them into m_active, the objects to
 * analyse, and m_references, their neighbours. Refresh hands both lists to the runner after
 * emptying the group. Viewer updates call Refresh without force, so they redraw when a list or the
 * neighbour option has changed. The instance and the hooks are statics too, and GetInstance
 * already uses the hooks.
 */
#include "interaction/commands/HevKrQuickAnalysisControl.h"

#include <map>

#include "analysis/computations/HevKrTopQuickAnalysis.h"
#include "framework/HevKrEventHubs.h"
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParValue.h"
#include "framework/HevKrParUIValue.h"
#include "interaction/commands/HevKrCommand.h"
#include "interaction/commands/HevKrTmpDisplay.h"
#include "interaction/tools/HevKrViewManip.h"
#include "kernel/primitives/HevKrTmpDataContainer.h"
#include "kernel/primitives/Krx3DBox.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/document/HevKrModelAccess.h"
#include "model/features/HevKrPartDocument.h"
#include "model/features/HevKrPartIterator.h"
#include "model/parameters/HevKrFeatureInput.h"
#include "platform/host/document/rhinoSdkObject.h"
#include "topology/HevKrTopBody.h"
#include "topology/HevKrTopFace.h"
#include "topology/HevKrTopObject.h"

// ---- marks

namespace {

// The marks of one object: a set of kMark bits, and the id of the command that set them, with -1
// for no owner.
struct MarkEntry {
    int marks = 0;
    int owner = -1;
};

// Built on the first call, as are the other statics here, so code that runs during static
// initialisation can use it whatever the order of the source files.
std::map<ON_UUID, MarkEntry>& MarkTable() {
    static std::map<ON_UUID, MarkEntry> table;
    return table;
}

// Marks hang on the id of the host object, so two HevKrFeatureInfo for the same object share them.
// Returns false and leaves id untouched when the info has no host object; Get then answers 0 and
// Set stores nothing.
bool ObjectId(const HevKrFeatureInfo& info, ON_UUID& id) {
    const CRhinoObject* object = info.GetObject();
    if (object == nullptr) {
        return false;
    }
    id = object->ModelObjectId();
    return true;
}

}  // namespace

// Answers 0 for an object without an entry, the same as for one without a host object. The owner
// is preset to -1, so a caller gets a defined value on each way out.
int HevKrQuickMarks::Get(const HevKrFeatureInfo& info, int* owner) {
    if (owner != nullptr) {
        *owner = -1;
    }
    ON_UUID id;
    if (!ObjectId(info, id)) {
        return 0;
    }
    const auto it = MarkTable().find(id);
    if (it == MarkTable().end()) {
        return 0;
    }
    if (owner != nullptr) {
        *owner = it->second.owner;
    }
    return it->second.marks;
}

// Replaces the whole entry, owner included. To change one bit, callers read Get first and write
// the result back, as in Get(info) | kMarkNeighbour; passing the bare bit would wipe the others.
void HevKrQuickMarks::Set(const HevKrFeatureInfo& info, int owner, int marks) {
    ON_UUID id;
    if (!ObjectId(info, id)) {
        return;
    }
    // No marks means no entry, so the table holds just the marked objects and an owner given along
    // with 0 is dropped.
    if (marks == 0) {
        MarkTable().erase(id);
        return;
    }
    MarkTable()[id] = MarkEntry{marks, owner};
}

// Empties the table alone. The control's lists keep their objects until the next Collect reads the
// marks again.
void HevKrQuickMarks::ClearAll() { MarkTable().clear(); }

// ---- hooks

namespace {

std::function<bool()>& ActiveCommandQuery() {
    static std::function<bool()> query;
    return query;
}

// Read once, when GetInstance makes the control; a source set after that no longer changes the
// group number.
std::function<int()>& SerialSource() {
    static std::function<int()> source;
    return source;
}

HevKrQuickAnalysisControl::AnalysisRunner& Runner() {
    static HevKrQuickAnalysisControl::AnalysisRunner runner;
    return runner;
}

// Without a runner of its own the control runs the quick analyses on the
// objects behind the references.
void RunQuickAnalysesOf(const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& analysed,
                        const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& neighbours) {
    // Null infos and infos without a topological object are left out, so the result can be shorter
    // than the input and its indexes need not match.
    auto objectsOf = [](const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& infos) {
        HevKrQuickObjects objects;
        for (const HevKrRefPtr<HevKrFeatureInfo>& info : infos) {
            if (info) {
                if (HevKrRefPtr<HevKrTopObject> object = info->GetTopObject()) {
                    objects.push_back(object);
                }
            }
        }
        return objects;
    };
    RunQuickAnalysesForViewer(objectsOf(analysed), objectsOf(neighbours));
}

std::shared_ptr<HevKrQuickHighlightsService>& HighlightsService() {
    static std::shared_ptr<HevKrQuickHighlightsService> service;
    return service;
}

// A borrowed pointer: the cell does not own the container, so whoever sets it must keep it alive
// or set null again. With null, Container falls back to the shared instance.
HevKrTmpDataContainer*& ContainerCell() {
    static HevKrTmpDataContainer* container = nullptr;
    return container;
}

// This reference keeps the control alive between calls. Methods that can lead to outside code take
// a further one, named keep, so that DestroyInstance called from there cannot delete the control
// under them.
HevKrRefPtr<HevKrQuickAnalysisControl>& InstanceCell() {
    static HevKrRefPtr<HevKrQuickAnalysisControl> instance;
    return instance;
}

// Options read by name; a missing option reads false, 0 or the default.
HevKrRefPtr<HevKrParUIValue> Option(const char16_t* name) {
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    if (!options) {
        return {};
    }
    return options->GetOption(HevKrWString(name));
}

bool OptionBool(const char16_t* name) {
    const HevKrRefPtr<HevKrParUIValue> option = Option(name);
    return option && option->GetBool();
}

int OptionInt(const char16_t* name) {
    const HevKrRefPtr<HevKrParUIValue> option = Option(name);
    return option ? option->GetInt() : 0;
}

double OptionDouble(const char16_t* name, double missing) {
    const HevKrRefPtr<HevKrParUIValue> option = Option(name);
    return option ? option->GetDouble() : missing;
}

// Stops at the first switch that is on. An option that is missing counts as off.
bool AnyOption(std::initializer_list<const char16_t*> names) {
    for (const char16_t* name : names) {
        if (OptionBool(name)) {
            return true;
        }
    }
    return false;
}

// The switches that turn each analysis of the control on.
bool QuickControlPointSwitchOn() {
    return AnyOption({u"QuickControlPointGlobalSwitch", u"QuickControlPointLocalSwitch", u"QuickControlPointAngleSwitch",
                      u"QuickControlPointTwistSwitch", u"QuickControlPointDistanceSwitch",
                      u"QuickControlPointCrossAngleSwitch"});
}

bool QuickConnectSwitchOn() { return AnyOption({u"QuickConnectGlobalSwitch", u"QuickConnectLocalSwitch"}); }

bool QuickGeoInfoSwitchOn() { return AnyOption({u"QuickGeoInfoGlobalSwitch", u"QuickGeoInfoLocalSwitch"}); }

// Two of the four options are numbers, not switches: a value other than 0 turns the analysis on.
bool QuickCurvatureSwitchOn() {
    return AnyOption({u"QuickCurvatureSwitch", u"QuickCurvatureLocalSwitch"}) ||
           OptionInt(u"QuickIsolinesLocalSwitch") != 0 || OptionInt(u"QuickSectionsLocalSwitch") != 0;
}

// Covers the switches that stay on for an analysis or for the global mode. The one-time actions
// QuickSelAllVisible and QuickSelRemoveAll are not asked, so they alone do not make GetInstance
// follow the options.
bool QuickAnySwitchOn() {
    return QuickControlPointSwitchOn() || QuickConnectSwitchOn() || QuickGeoInfoSwitchOn() || QuickCurvatureSwitchOn() ||
           OptionBool(u"QuickHighlightsSwitch") || OptionBool(u"QuickGlobalSwitch");
}

// Compares by position, so {A, B} and {B, A} differ. A null entry equals nothing, not even another
// null; for Collect that means one refresh too many rather than one missed.
bool QuickSameObjects(const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& a,
                 const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!a[i] || !b[i] || !a[i]->IsSameObject(b[i].Get())) {
            return false;
        }
    }
    return true;
}

// Compares the objects behind the infos and not the pointers, since each pass over the part makes
// new infos for the same objects.
bool Contains(const std::vector<HevKrRefPtr<HevKrFeatureInfo>>& list, const HevKrFeatureInfo& info) {
    for (const auto& item : list) {
        if (item && item->IsSameObject(&info)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void HevKrQuickAnalysisControl::SetActiveCommandQuery(std::function<bool()> query) {
    ActiveCommandQuery() = std::move(query);
}

void HevKrQuickAnalysisControl::SetSerialSource(std::function<int()> source) { SerialSource() = std::move(source); }

void HevKrQuickAnalysisControl::SetAnalysisRunner(AnalysisRunner runner) { Runner() = std::move(runner); }

void HevKrQuickAnalysisControl::SetContainer(HevKrTmpDataContainer* container) { ContainerCell() = container; }

void HevKrQuickAnalysisControl::SetHighlightsService(std::shared_ptr<HevKrQuickHighlightsService> service) {
    HighlightsService() = std::move(service);
}

// A query that has been set decides alone; the command framework is asked only without one.
bool HevKrQuickAnalysisControl::CommandActive() {
    if (ActiveCommandQuery()) {
        return ActiveCommandQuery()();
    }
    return HevKrCommand::GetActiveCommand() != nullptr;
}

HevKrTmpDataContainer* HevKrQuickAnalysisControl::Container() const {
    return ContainerCell() != nullptr ? ContainerCell() : HevKrTmpDataContainer::GetInstance();
}

// Calls visit for the objects of the current part, and for none when there is no model access. One
// info is refilled at each step, so a visitor that keeps an object must copy it, as Collect does
// with HevKrMakeRef<HevKrFeatureInfo>(info). Visitors may change marks freely: the walk goes over
// the part, not over the mark table.
template <class Visit>
void HevKrQuickAnalysisControl::ForEachPartObject(bool visibleOnly, Visit visit) {
    const HevKrRefPtr<HevKrModelAccess> access = HevKrModelAccess::Instance();
    if (!access) {
        return;
    }
    HevKrPartIterator iterator(access->GetPartDocument());
    if (visibleOnly) {
        iterator.Reset(true, false);
    }
    auto info = HevKrMakeRef<HevKrFeatureInfo>();
    for (bool more = iterator.GetFirst(*info); more; more = iterator.GetNext(*info)) {
        visit(*info);
    }
}

// ---- instance

HevKrRefPtr<HevKrQuickAnalysisControl> HevKrQuickAnalysisControl::GetInstance() {
    // The cell is filled before FollowOptions runs, so a call to GetInstance from within it finds
    // this control instead of making a second. The group number must be there first as well:
    // Refresh returns while m_groupId is negative, and MakeDisplay hands the number to the
    // display.
    HevKrRefPtr<HevKrQuickAnalysisControl>& cell = InstanceCell();
    if (!cell) {
        cell = HevKrRefPtr<HevKrQuickAnalysisControl>::Adopt(new HevKrQuickAnalysisControl());
        // One number of the command counter, so the group never equals a
        // command's id.
        cell->m_groupId = SerialSource() ? SerialSource()() : HevKrCommand::TakeCommandNumber();
        // Switches already on when the control is made (read from the
        // settings at start) are followed as if they had just changed:
        // otherwise nothing would connect the control until some option
        // changed during the session.
        if (QuickAnySwitchOn()) {
            cell->FollowOptions();
        }
    }
    return cell;
}

HevKrRefPtr<HevKrQuickAnalysisControl> HevKrQuickAnalysisControl::FindInstance() { return InstanceCell(); }

void HevKrQuickAnalysisControl::DestroyInstance() {
    // The local reference holds the control until Disconnect has returned. The forced Disconnect
    // also removes the group's elements from the container, which the destructor does not do.
    const HevKrRefPtr<HevKrQuickAnalysisControl> instance = std::move(InstanceCell());
    if (instance) {
        instance->Disconnect(true);
    }
}

HevKrQuickAnalysisControl::HevKrQuickAnalysisControl() = default;

HevKrQuickAnalysisControl::~HevKrQuickAnalysisControl() {
    // The view manipulator goes first, so no viewer event can reach the control while its lists
    // and display are being taken down.
    DropViewManip();
    m_active.clear();
    m_references.clear();
    m_highlightParameters.Reset();
    m_highlights.Reset();
    if (m_display) {
        m_display->Disconnect();
        m_display.Reset();
    }
}

// ---- the preview display

void HevKrQuickAnalysisControl::HideAndDropDisplay() {
    if (!m_display) {
        return;
    }
    m_display->ReleaseImplementations();
    // Unlike DropIfIdle, this publishes the removal, so the old elements leave the view at once
    // and not with the next change of the container.
    if (HevKrTmpDataContainer* container = Container()) {
        container->RemoveGroup(m_groupId, true, false);
        container->NotifyModified();
    }
    m_display->Disconnect();
    m_display.Reset();
}

// Expects no display in m_display: an earlier one would be replaced without its Disconnect.
// SwitchFlag and ReplaceDisplay therefore call HideAndDropDisplay first.
void HevKrQuickAnalysisControl::MakeDisplay() {
    m_display = HevKrMakeRef<HevKrTmpDisplay>(Container());
    m_display->SetGroup(m_groupId);
}

void HevKrQuickAnalysisControl::ReplaceDisplay() {
    // Without a display there is nothing to replace, and none is made; a new one comes from
    // SwitchFlag when an analysis goes on.
    if (m_display) {
        HideAndDropDisplay();
        MakeDisplay();
    }
}

// Hides the display; drops it with the group's elements (the container's
// change not published) when no analysis is on, or always when forced.
void HevKrQuickAnalysisControl::DropIfIdle(bool force) {
    if (!m_display) {
        return;
    }
    // Done even when the display stays, so after an invalidation with analyses still on, the
    // display object lives on without its implementations.
    m_display->ReleaseImplementations();
    if (m_flags == 0 || force) {
        if (HevKrTmpDataContainer* container = Container()) {
            container->RemoveGroup(m_groupId, true, false);
        }
        m_display->Disconnect();
        m_display.Reset();
    }
}

// ---- flags

void HevKrQuickAnalysisControl::SwitchFlag(bool on, int flag) {
    // Works on a copy and stores it last. With m_flags 5, switching off flag 4 gives 5 & ~4 = 1,
    // so the control stays connected and gets a fresh display; switching off 1 as well gives 0 and
    // leads to Disconnect.
    int flags = m_flags;
    flags = on ? (flags | flag) : (flags & ~flag);
    HideAndDropDisplay();
    if (flags != 0) {
        Connect();
        MakeDisplay();
    } else {
        // Unforced is enough here: HideAndDropDisplay has already dropped the display, so
        // DropIfIdle inside finds none and does not look at the old m_flags.
        Disconnect(false);
    }
    m_flags = flags;
}

// Collect runs even when the flag already has the wanted value, so a call also brings the lists up
// to date with the marks. The flag must be stored before it, because Collect reads kGlobal from
// m_flags to decide whether selected objects count.
void HevKrQuickAnalysisControl::SetAnalysisFlag(bool on, int flag) {
    const HevKrRefPtr<HevKrQuickAnalysisControl> keep(this);
    if (((m_flags & flag) != 0) != on) {
        SwitchFlag(on, flag);
    }
    Collect(true, false);
}

void HevKrQuickAnalysisControl::SetHighlightsAnalysis(bool on) {
    const HevKrRefPtr<HevKrQuickAnalysisControl> keep(this);
    if (((m_flags & kHighlights) != 0) != on) {
        int flags = m_flags;
        if (on) {
            // Uses m_active as the last Collect left it. The Collect at the end of this method
            // ends in UpdateHighlights, which passes on the new list if it differs.
            CreateHighlights();
            flags |= kHighlights;
        } else {
            flags &= ~kHighlights;
            const std::shared_ptr<HevKrQuickHighlightsService> service = HighlightsService();
            if (m_highlights && service) {
                service->SetDisplayFlag(*m_highlights, true);
                service->Deactivate(*m_highlights, false);
                service->UpdateCurrentOperation();
            }
        }
        m_flags = flags;
    }
    Collect(true, false);
}

// Compares the pointers, not the values: the control shares the caller's list, and
// CopyHighlightOptions later writes into that same list.
void HevKrQuickAnalysisControl::SetHighlightParameters(const HevKrRefPtr<HevKrParList>& parameters) {
    if (parameters.Get() != m_highlightParameters.Get()) {
        m_highlightParameters = parameters;
    }
}

namespace {

// Gives null for a missing list, a missing parameter and a parameter of another type alike, so
// callers need a single test.
HevKrRefPtr<HevKrFeatureInput> SurfaceInputOf(HevKrParList* list) {
    if (list == nullptr) {
        return {};
    }
    // Any element index: the input may sit in a sub-list.
    const HevKrRefPtr<HevKrParBase> found = list->FindParameter(HevKrWString(u"Surface"), -1);
    return HevKrRefPtr<HevKrFeatureInput>(dynamic_cast<HevKrFeatureInput*>(found.Get()));
}

}  // namespace

// Needs a service, a parameter list and its "Surface" input; if one is missing, it returns with
// m_highlights unchanged. The objects go into the input before Create, and Activate comes last
// since it takes the highlights Create returned.
void HevKrQuickAnalysisControl::CreateHighlights() {
    const std::shared_ptr<HevKrQuickHighlightsService> service = HighlightsService();
    if (!m_highlightParameters || !service) {
        return;
    }
    const HevKrRefPtr<HevKrFeatureInput> surface = SurfaceInputOf(m_highlightParameters.Get());
    if (!surface) {
        return;
    }
    surface->SetFeatureInfos(m_active);
    m_highlights = service->Create(m_highlightParameters);
    if (!m_highlights) {
        return;
    }
    service->SetDisplayFlag(*m_highlights, true);
    HevKrRefPtr<HevKrPartDocument> document;
    // The document comes from the first active object when there is one, else from the model's
    // current part. It stays null when there is no model access either.
    if (!m_active.empty() && m_active.front()) {
        m_active.front()->GetPartDocument(document);
    } else if (const HevKrRefPtr<HevKrModelAccess> access = HevKrModelAccess::Instance()) {
        document = access->GetPartDocument();
    }
    service->Activate(*m_highlights, document, surface, true, true, false, false);
}

// Carries the options over into the highlight parameters by the table below. Options that are
// missing leave their parameter at its old value.
void HevKrQuickAnalysisControl::CopyHighlightOptions() {
    HevKrParList* list = m_highlightParameters.Get();
    if (list == nullptr || !HevKrGlobalOptions::Instance()) {
        return;
    }
    enum Kind { kBool, kDouble, kInt };
    // Each row pairs an option with a parameter and names the type to copy it as. The row with a
    // null option has no option behind it and gets the fixed value set in the loop.
    static const struct {
        const char16_t* option;
        const char16_t* parameter;
        Kind kind;
    } kRows[] = {
        {u"QuickHighlightsNewTexture", u"NewTexture", kBool},
        {u"QuickHighlightsSubdivide", u"Subdivide", kBool},
        {u"QuickHighlightsPlusRed", u"PlusRed", kBool},
        {u"QuickHighlightsRainbowColors", u"RainbowColors", kBool},
        {u"QuickHighlightsTunnelMode", u"TunnelMode", kBool},
        {u"QuickHighlightsDensity", u"Density", kDouble},
        {u"QuickHighlightsWidth", u"Width", kDouble},
        {u"QuickHighlightsSharpness", u"Sharpness", kDouble},
        {u"QuickHighlightsMaterialMix", u"MaterialMix", kDouble},
        {u"QuickHighlightsRainbowDensity", u"RainbowDensity", kDouble},
        {u"QuickHighlightsTunnelRadius", u"TunnelRadius", kDouble},
        {u"QuickHighlightsIntDensity", u"IntDensity", kInt},
        {u"QuickHighlightsIntWidth", u"IntWidth", kInt},
        {u"QuickHighlightsIntSharpness", u"IntSharpness", kInt},
        {u"QuickHighlightsIntMaterialMix", u"IntMaterialMix", kInt},
        {u"QuickHighlightsIntRainbowDensity", u"IntRainbowDensity", kInt},
        {u"QuickHighlightsPrecise", u"ReTessellate", kBool},
        {nullptr, u"TessellateSAG", kDouble},
        {u"QuickHighlightsGrid", u"Grid", kBool},
        {u"QuickHighlightsAngleDistribution", u"AngleDistribution", kBool},
        {u"QuickHighlightsViewDependent", u"Dir1ViewDependent", kBool},
    };
    // The frame: its point and two directions, nine numbers. An option that
    // was never set holds none and leaves the parameter as it is.
    if (const HevKrRefPtr<HevKrParUIValue> direction = Option(u"QuickHighlightsDirection")) {
        HevKrRefPtr<HevKrParValue> target;
        list->FindValue(HevKrWString(u"Direction"), target, -1);
        const std::vector<double>& frame = direction->GetDoubles();
        // Takes the first nine numbers. A list of twelve loses its last three, and one of six is
        // too short, so the parameter keeps its frame.
        if (target && frame.size() >= 9) {
            target->SetDoubles(std::vector<double>(frame.begin(), frame.begin() + 9));
        }
    }
    for (const auto& row : kRows) {
        const HevKrWString name(row.parameter);
        if (row.option == nullptr) {
            list->SetDouble(name, 0.001);
            continue;
        }
        const HevKrRefPtr<HevKrParUIValue> option = Option(row.option);
        if (!option) {
            continue;
        }
        switch (row.kind) {
            case kBool:
                list->SetBool(name, option->GetBool());
                break;
            case kDouble:
                list->SetDouble(name, option->GetDouble());
                break;
            case kInt:
                list->SetInt(name, option->GetInt());
                break;
        }
    }
}

// Brings the highlights in line with m_active, then moves the frame option to the centre of the
// active objects. FollowOptions runs CopyHighlightOptions after this, which is how the new centre
// gets into the "Direction" parameter.
void HevKrQuickAnalysisControl::UpdateHighlights() {
    const std::shared_ptr<HevKrQuickHighlightsService> service = HighlightsService();
    if (!m_highlights || !service) {
        return;
    }
    service->SetDisplayFlag(*m_highlights, true);
    if (const HevKrRefPtr<HevKrFeatureInput> surface = SurfaceInputOf(m_highlightParameters.Get())) {
        const HevKrFeatureInput::InfoList held = surface->GetFeatureInfos(false, false);
        // The sizes are compared first and the loop runs only while same holds, so m_active[i]
        // stays in range: with two held and three active objects it is not entered. The mapping is
        // renewed just for a changed list, since Collect comes here on each run.
        bool same = held.size() == m_active.size();
        for (std::size_t i = 0; same && i < held.size(); ++i) {
            same = held[i] && m_active[i] && held[i]->IsSameObject(m_active[i].Get());
        }
        if (!same) {
            surface->SetFeatureInfos(m_active);
            service->UpdateMapping(*m_highlights, 0);
        }
    }
    if (!OptionBool(u"QuickHighlightsSwitch")) {
        return;
    }
    Krx3DBox all;
    for (const auto& info : m_active) {
        if (!info || !info->IsValid()) {
            continue;
        }
        if (const HevKrRefPtr<HevKrTopObject> body = info->GetTopObject()) {
            Krx3DBox box;
            body->GetBoundingBox(box);
            all.Union(box);
        }
    }
    // Reached without a usable body, for instance with an empty m_active; the option then keeps
    // its last centre.
    if (all.IsEmpty()) {
        return;
    }
    if (const HevKrRefPtr<HevKrParUIValue> direction = Option(u"QuickHighlightsDirection")) {
        Krx3DPoint centre;
        all.GetCenter(centre);
        std::vector<double> frame = direction->GetDoubles();
        // Fills a short or empty list up to nine numbers with zeros, so that the three writes
        // below are in range. Numbers from the fourth on keep their values, so the directions stay
        // and the point alone moves.
        frame.resize(std::max<std::size_t>(frame.size(), 9), 0.0);
        frame[0] = centre.GetX();
        frame[1] = centre.GetY();
        frame[2] = centre.GetZ();
        direction->SetDoubles(frame);
    }
}

// ---- connections

void HevKrQuickAnalysisControl::MakeViewManip() {
    // A new manipulator starts without subscriptions, so the three viewer events are joined here
    // each time. DropViewManip is its counterpart and must run before m_viewManip is replaced.
    m_viewManip = HevKrMakeRef<HevKrViewManip>();
    Subscribe(m_viewManip.Get(), HevKrUIViewerUpdateEvent(), &HevKrQuickAnalysisControl::OnViewerUpdate, 0);
    Subscribe(m_viewManip.Get(), HevKrInvalidateEvent(), &HevKrQuickAnalysisControl::OnInvalidate, 0);
    Subscribe(m_viewManip.Get(), HevKrUIViewerDestroyedEvent(), &HevKrQuickAnalysisControl::OnViewerDestroyed, 0);
}

void HevKrQuickAnalysisControl::DropViewManip() {
    if (m_viewManip) {
        // Unsubscribed while the manipulator still exists; after Reset there would be no sender
        // left to name.
        Unsubscribe(m_viewManip.Get());
        m_viewManip->ReleaseImpl();
        m_viewManip.Reset();
    }
}

// Lifts the block that OnInvalidate and OnPartClose set through m_displayInvalid, on a repeated
// call too.
void HevKrQuickAnalysisControl::Connect() {
    m_displayInvalid = false;
    // SwitchFlag comes here for each change that leaves an analysis on. The early return keeps the
    // option and model events from being subscribed twice, while the view manipulator is made
    // anew.
    if (m_connected) {
        if (m_viewManip) {
            DropViewManip();
            MakeViewManip();
        }
        return;
    }
    m_connected = true;
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        Subscribe(options.Get(), HevKrParModifyEvent(), &HevKrQuickAnalysisControl::OnOptionsModified, 0);
    }
    HevKrModelEventHandler* model = HevKrModelEventHandler::Instance();
    Subscribe(model, HevKrPartClose(), &HevKrQuickAnalysisControl::OnPartClose, 0);
    Subscribe(model, HevKrParUIInitWB(), &HevKrQuickAnalysisControl::OnWorkbenchInit, 0);
    DropViewManip();
    MakeViewManip();
}

// Undoes Connect and clears m_connected, so that a later Connect subscribes again. With force the
// display and the group's elements go even if analyses are on; m_flags itself is not changed.
void HevKrQuickAnalysisControl::Disconnect(bool force) {
    if (const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance()) {
        Unsubscribe(options.Get());
    }
    DropIfIdle(force);
    if (HevKrModelEventHandler* model = HevKrModelEventHandler::Get()) {
        Unsubscribe(model);
    }
    DropViewManip();
    m_connected = false;
}

// ---- lists

void HevKrQuickAnalysisControl::Collect(bool refreshNeighbours, bool global) {
    const HevKrRefPtr<HevKrQuickAnalysisControl> keep(this);
    // Worked out afresh by the walk below, so it is true only if an object found now has a command
    // mark.
    m_hasCommandMarked = false;
    const bool globalMode = (m_flags & kGlobal) != 0 || global;
    // A call with global set leaves the mode on: the bit stays in m_flags for later calls as well.
    if (global) {
        m_flags |= kGlobal;
    }
    const bool hadActive = !m_active.empty();
    // Kept to tell at the end whether the objects changed; m_active is rebuilt from the marks and
    // not edited in place.
    const std::vector<HevKrRefPtr<HevKrFeatureInfo>> before = m_active;
    m_active.clear();
    for (const auto& reference : m_references) {
        if (reference && reference->IsValid()) {
            int owner = -1;
            const int marks = HevKrQuickMarks::Get(*reference, &owner);
            // Takes the neighbour mark off the old references before the walk, or they would all
            // be found again and objects that have moved away would stay neighbours. An object
            // with no other mark drops out of the table here.
            HevKrQuickMarks::Set(*reference, -1, marks & ~kMarkNeighbour);
        }
    }
    m_references.clear();

    // An object goes into one list at most here, and active wins over neighbour. Selected objects
    // count in global mode only: with selected and command marks both set and the mode off, the
    // second branch still takes the object for its command mark, while one that is just selected
    // is passed over.
    ForEachPartObject(false, [&](const HevKrFeatureInfo& info) {
        const int marks = HevKrQuickMarks::Get(info);
        if ((marks & kMarkSelected) != 0 && globalMode) {
            m_active.push_back(HevKrMakeRef<HevKrFeatureInfo>(info));
            if ((marks & kMarkCommand) != 0) {
                m_hasCommandMarked = true;
            }
        } else if ((marks & kMarkCommand) != 0) {
            m_hasCommandMarked = true;
            m_active.push_back(HevKrMakeRef<HevKrFeatureInfo>(info));
        } else if ((marks & kMarkNeighbour) != 0) {
            m_references.push_back(HevKrMakeRef<HevKrFeatureInfo>(info));
        }
    });

    // Neighbours are found by bounding box, not by true distance, with one more walk over the part
    // for each active object. Callers that pass false get just the neighbours whose marks were
    // still in the table.
    if (refreshNeighbours && m_useNeighbours) {
        const double gap = OptionDouble(u"QuickConnectMaximumGap", 1.0);
        for (const auto& active : std::vector<HevKrRefPtr<HevKrFeatureInfo>>(m_active)) {
            if (!active || !active->IsValid()) {
                continue;
            }
            const HevKrRefPtr<HevKrTopObject> body = active->GetTopObject();
            if (!body) {
                continue;
            }
            Krx3DBox box;
            body->GetBoundingBox(box);
            box.Inflate(gap);
            ForEachPartObject(false, [&](const HevKrFeatureInfo& info) {
                if (!info.IsVisible() || !IsAnalysable(info) || !info.IsValid()) {
                    return;
                }
                const HevKrRefPtr<HevKrTopObject> other = info.GetTopObject();
                if (!other) {
                    return;
                }
                Krx3DBox otherBox;
                other->GetBoundingBox(otherBox);
                // The test against m_references keeps an object near two active ones from being
                // listed twice; the second active object finds it already there.
                if (!otherBox.Intersects(box, 0.0) || Contains(m_references, info)) {
                    return;
                }
                m_references.push_back(HevKrMakeRef<HevKrFeatureInfo>(info));
                HevKrQuickMarks::Set(info, -1, HevKrQuickMarks::Get(info) | kMarkNeighbour);
            });
        }
    }

    // Going from some objects to none leaves nothing to analyse, and RefreshLists skips its
    // drawing step for an empty list. The old elements must therefore be removed here.
    if (hadActive && m_active.empty()) {
        if (HevKrTmpDataContainer* container = Container()) {
            const int current = container->GetCurrentGroup();
            container->RemoveGroup(m_groupId, true, false);
            container->SetCurrentGroup(m_groupId);
            container->NotifyModified();
            container->SetCurrentGroup(current);
        }
    }
    UpdateHighlights();
    // New objects to analyse are drawn at once: a viewer update refreshes
    // only what became invalid, so without this the objects a command marks
    // would wait for the next option change.
    if (m_connected && !m_inRefresh && !QuickSameObjects(before, m_active)) {
        Refresh(true);
    }
}

// Takes the command mark from the objects of one command. With owner 7 on an object, a call for 7
// clears it and a call for 8 leaves it; -1 clears it whatever the owner, and an object with owner
// -1 is cleared by any call. The lists still hold the objects until the next Collect.
void HevKrQuickAnalysisControl::ClearCommandMarks(int ownerId) {
    ForEachPartObject(false, [&](const HevKrFeatureInfo& info) {
        int owner = -1;
        const int marks = HevKrQuickMarks::Get(info, &owner);
        if ((marks & kMarkCommand) != 0 && (owner == ownerId || ownerId == -1 || owner == -1)) {
            HevKrQuickMarks::Set(info, -1, marks & ~kMarkCommand);
        }
    });
}

// Deselects the active objects. Command marks stay, so the Collect at the end brings objects
// marked by a command back into m_active.
void HevKrQuickAnalysisControl::UnmarkAll() {
    for (auto it = m_active.rbegin(); it != m_active.rend(); ++it) {
        const HevKrRefPtr<HevKrFeatureInfo>& info = *it;
        if (info && info->IsValid()) {
            const int marks = HevKrQuickMarks::Get(*info);
            if ((marks & kMarkSelected) != 0) {
                HevKrQuickMarks::Set(*info, -1, marks & ~(kMarkSelected | kMarkNeighbour));
            }
        }
    }
    // With the list emptied beforehand, Collect sees no change from some objects to none and does
    // not remove the group. FollowOptions does that with ReplaceDisplay right after this call.
    m_active.clear();
    Collect(true, false);
}

// Expects kGlobal to be set already, as FollowOptions does: in Collect the selected mark counts in
// global mode only, and the objects just marked would otherwise drop out of m_active again.
void HevKrQuickAnalysisControl::SelectAllVisible() {
    for (const auto& info : m_active) {
        if (info && info->IsValid()) {
            const int marks = HevKrQuickMarks::Get(*info);
            if ((marks & kMarkSelected) != 0) {
                HevKrQuickMarks::Set(*info, -1, marks & ~(kMarkSelected | kMarkNeighbour));
            }
        }
    }
    m_active.clear();
    ForEachPartObject(false, [&](const HevKrFeatureInfo& info) {
        if (info.IsVisible() && IsAnalysable(info) && info.IsValid()) {
            m_active.push_back(HevKrMakeRef<HevKrFeatureInfo>(info));
            HevKrQuickMarks::Set(info, -1, HevKrQuickMarks::Get(info) | kMarkSelected);
        }
    });
    Collect(false, false);
}

// Counts marks in the part, not entries of m_active, so selected objects are counted even while
// the global mode is off.
int HevKrQuickAnalysisControl::CountSelected() const {
    int count = 0;
    ForEachPartObject(false, [&](const HevKrFeatureInfo& info) {
        if ((HevKrQuickMarks::Get(info) & kMarkSelected) != 0) {
            ++count;
        }
    });
    return count;
}

// Decides which objects SelectAllVisible may select and which may become neighbours. Collect does
// not ask it for objects that are already marked, so a command can mark others too.
bool HevKrQuickAnalysisControl::IsAnalysable(const HevKrFeatureInfo& info) {
    const int type = info.GetObjectType();
    if (type != 1 && type != 2) {
        return false;
    }
    const CRhinoObject* object = info.GetObject();
    if (object == nullptr) {
        return false;
    }
    // The system's construction datums are never analysed.
    static const char16_t* const kDatums[] = {u"GSMPlane", u"GSMPoint", u"GSMDirection", u"2DAxis_HDirection",
                                              u"2DAxis_VDirection"};
    const ON_wString& name = object->Attributes().Name();
    for (const char16_t* datum : kDatums) {
        if (name == ON_wString(datum)) {
            return false;
        }
    }
    return true;
}

// ---- refresh

void HevKrQuickAnalysisControl::Refresh(bool force) {
    if (m_flags == 0 || m_groupId < 0) {
        return;
    }
    const HevKrRefPtr<HevKrQuickAnalysisControl> keep(this);
    // The former value is put back instead of false, so an inner call does not end the guard of an
    // outer one.
    const bool wasInRefresh = m_inRefresh;
    m_inRefresh = true;
    RefreshLists(force);
    m_inRefresh = wasInRefresh;
}

// Sorts out which objects to analyse, rereads the options that shape the analysis, draws if
// something changed or force is set, and then repairs the lists through Collect. The order
// matters: the command state settles first because the choice of objects depends on it.
void HevKrQuickAnalysisControl::RefreshLists(bool force) {
    bool changed = false;

    const bool active = CommandActive();
    // Taken before m_globalBySelection is cleared below, so the end of a choice made through the
    // options takes effect at the next refresh. The comparison after it likewise needs
    // m_commandSeen as the last refresh left it.
    const bool ruleInForce = m_onlyActive && !m_globalBySelection;
    const bool presenceChanged = (m_commandSeen && !active) || (!m_commandSeen && active);
    if (ruleInForce && !active) {
        m_commandSeen = false;
    } else {
        m_commandSeen = true;
        if (active) {
            m_globalBySelection = false;
        }
    }

    std::vector<HevKrRefPtr<HevKrFeatureInfo>> analysed;
    for (const auto& info : m_active) {
        const int marks = info ? HevKrQuickMarks::Get(*info) : 0;
        if ((marks & kMarkCommand) != 0) {
            m_hasCommandMarked = true;
        }
        if (!info || !info->IsValid()) {
            // An object that has become invalid counts as a change, except while a command's apply
            // is in progress; it is left out of this run in both cases.
            if (!m_applyInProgress) {
                changed = true;
            }
            continue;
        }
        // With m_commandSeen false, which means the active-command rule holds and no command runs,
        // just the objects with a command mark are analysed. Otherwise all valid ones are.
        if (m_commandSeen || (marks & kMarkCommand) != 0) {
            analysed.push_back(info);
        }
    }

    const HevKrRefPtr<HevKrParUIValue> neighboursOption = Option(u"QuickConnectUseNeighboursSwitch");
    if (neighboursOption) {
        if (neighboursOption->GetBool() != m_useNeighbours) {
            m_useNeighbours = neighboursOption->GetBool();
            changed = true;
        }
    } else {
        m_useNeighbours = false;
    }

    // Trimmed references: each present switch replaces the answer, the next
    // one is read only while it stands.
    m_wholeBodies = true;
    for (const char16_t* name :
         {u"QuickConnectTrimmedRefSwitch", u"QuickControlPointTrimmedRefSwitch", u"QuickGeoInfoTrimmedRefSwitch"}) {
        if (!m_wholeBodies) {
            break;
        }
        if (const HevKrRefPtr<HevKrParUIValue> option = Option(name)) {
            m_wholeBodies = option->GetBool();
        }
    }
    if (!m_wholeBodies) {
        // Faces alone only when every analysed object is a command's result
        // made from input objects.
        bool everyFromInputs = !m_active.empty();
        for (const auto& info : m_active) {
            if (!info || !info->HasInputObjects() || (HevKrQuickMarks::Get(*info) & kMarkCommand) == 0) {
                everyFromInputs = false;
                break;
            }
        }
        m_wholeBodies = !everyFromInputs;
    }
    if (m_wholeBodies) {
        // With changed and force both false, neither branch runs when faces are wanted, and the
        // faces of the last refresh stay.
        m_faces.clear();
    } else if (changed || force) {
        m_faces.clear();
        m_faces.reserve(100);
        for (const auto& info : m_active) {
            if (!info) {
                continue;
            }
            const std::size_t before = m_faces.size();
            GetNewFaces(*info, m_faces);
            // An unchanged count means that GetNewFaces could not tell new faces from old ones;
            // the body's cells of its own dimension are taken instead.
            if (m_faces.size() != before) {
                continue;
            }
            HevKrRefPtr<HevKrTopObject> top = info->GetTopObject();
            if (auto* body = dynamic_cast<HevKrTopBody*>(top.Get())) {
                body->GetCellsOfDimension(body->GetDimensionKind(), m_faces);
            }
        }
    }

    std::vector<HevKrRefPtr<HevKrFeatureInfo>> neighbours;
    for (const auto& info : m_references) {
        if (!info || !info->IsValid()) {
            if (!m_applyInProgress) {
                changed = true;
            }
            continue;
        }
        neighbours.push_back(info);
    }

    // Without a change or force the drawn elements are still right and stay. The old group is
    // removed before the runner starts, so results do not pile up.
    if ((changed || force) && !analysed.empty()) {
        if (!m_commandSeen && !m_hasCommandMarked) {
            analysed.clear();
        }
        if (HevKrTmpDataContainer* container = Container()) {
            const int current = container->GetCurrentGroup();
            container->RemoveGroup(m_groupId, true, false);
            // Elements are made in the container's current group, so the control's group must be
            // current while the runner works. The former group and the element marks are restored
            // afterwards, or the elements of others would land in this group.
            container->SetCurrentGroup(m_groupId);
            container->SetNewElementMarks(true, true);
            ++m_runs;
            if (Runner()) {
                Runner()(analysed, neighbours);
            } else {
                RunQuickAnalysesOf(analysed, neighbours);
            }
            container->SetNewElementMarks(false, false);
            container->NotifyModified();
            container->SetCurrentGroup(current);
        }
    }
    // Drops the invalid objects from the lists and finds the neighbours again. It cannot lead to
    // another refresh, since m_inRefresh is set for the whole of this method.
    if (changed) {
        Collect(true, false);
    }
    // Runs once when a command ends under the active-command rule: m_commandSeen was true and
    // becomes false, while at the next refresh both sides are false and nothing has changed.
    // Option and flag are cleared together, so FollowOptions finds them equal.
    if (ruleInForce && presenceChanged && !m_commandSeen) {
        if (const HevKrRefPtr<HevKrParUIValue> global = Option(u"QuickGlobalSwitch")) {
            global->SetBool(false);
        }
        m_flags &= ~kGlobal;
    }
}

// Adds the faces an operation made, which are those whose names occur in none of its input
// objects. With own faces F1, F2, F3 and an input holding F1 and F2, F3 is added. If nothing can
// be told apart, faces stays as it was, and the caller takes that as its sign to use the whole
// body.
void HevKrQuickAnalysisControl::GetNewFaces(const HevKrFeatureInfo& object,
                                            std::vector<HevKrRefPtr<HevKrTopCell>>& faces) {
    if (object.HasNoInputObjects()) {
        return;
    }
    // The object's faces with their element names.
    struct Named {
        HevKrRefPtr<HevKrTopCell> face;
        HevKrString name;
    };
    auto namedFaces = [](const HevKrFeatureInfo& owner, std::vector<Named>& out) {
        std::vector<HevKrRefPtr<HevKrFeatureInfo>> elements;
        owner.GetElements(elements);
        for (const auto& element : elements) {
            HevKrRefPtr<HevKrTopObject> top = element ? element->GetTopObject() : HevKrRefPtr<HevKrTopObject>();
            auto* cell = dynamic_cast<HevKrTopCell*>(top.Get());
            if (cell == nullptr || !HevKrIsA<HevKrTopFace>(cell)) {
                continue;
            }
            Named named{HevKrRefPtr<HevKrTopCell>(cell), HevKrString()};
            owner.GetElementName(element.Get(), named.name);
            out.push_back(named);
        }
    };
    std::vector<Named> own;
    namedFaces(object, own);
    if (own.empty()) {
        return;
    }
    // One face without a name spoils the comparison by name, so the method gives up before adding
    // any.
    for (const Named& named : own) {
        if (named.name.GetLength() == 0) {
            return;
        }
    }
    const std::size_t start = own.size();
    std::vector<HevKrRefPtr<HevKrFeatureInfo>> inputs;
    object.GetInputObjects(2, inputs);
    for (const auto& input : inputs) {
        if (!input) {
            continue;
        }
        std::vector<Named> theirs;
        namedFaces(*input, theirs);
        for (const Named& other : theirs) {
            // Runs from the back because erase moves the later entries down; going forward, the
            // entry after an erased one would be skipped.
            for (std::size_t i = own.size(); i-- > 0;) {
                if (own[i].name == other.name) {
                    own.erase(own.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
        }
    }
    // At least one name must have matched. If the inputs share no name with the object, all its
    // faces would look new, which says nothing; if all matched, none is new.
    if (!own.empty() && own.size() < start) {
        for (const Named& named : own) {
            faces.push_back(named.face);
        }
    }
}

void HevKrQuickAnalysisControl::RefreshNow() {
    // While this is set, OnViewerUpdate turns away viewer updates that the refresh itself brings
    // about.
    m_inUpdate = true;
    Refresh(false);
    m_inUpdate = false;
}

// ---- events

void HevKrQuickAnalysisControl::OnOptionsModified(HevKrParModifyEvent&, HevKrEventSender&, int) { FollowOptions(); }

// Acts on differences: each switch is compared with its bit in m_flags, so an event about some
// other option does not switch anything. The variable noted records that a switch was handled,
// which makes the forced refresh at the end unnecessary.
void HevKrQuickAnalysisControl::FollowOptions() {
    const HevKrRefPtr<HevKrQuickAnalysisControl> keep(this);
    bool noted = false;
    // With all bits at 0, the switches that are still on differ from their flags below and are
    // switched on anew. The option is turned off again, so the reset happens once.
    if (OptionBool(u"QuickResetAllFlags")) {
        m_flags = 0;
        Option(u"QuickResetAllFlags")->SetBool(false);
    }
    const bool global = OptionBool(u"QuickGlobalSwitch");
    if (global != ((m_flags & kGlobal) != 0)) {
        if (global) {
            // A global mode chosen through the options suspends the active-command rule until a
            // command runs; RefreshLists clears this again. It is set first because
            // SetAnalysisFlag can already lead to a refresh.
            m_globalBySelection = true;
        }
        SetAnalysisFlag(global, kGlobal);
        noted = true;
    }
    m_onlyActive = OptionBool(u"QuickOnlyOnActiveCommand");

    const struct {
        int flag;
        bool on;
    } analyses[] = {
        {kControlPoints, QuickControlPointSwitchOn()},
        {kConnect, QuickConnectSwitchOn()},
        {kGeoInfo, QuickGeoInfoSwitchOn()},
    };
    for (const auto& analysis : analyses) {
        if (analysis.on != ((m_flags & analysis.flag) != 0)) {
            SwitchFlag(analysis.on, analysis.flag);
            // Follows SwitchFlag for each analysis, so the lists are rebuilt with the new flags,
            // as SetAnalysisFlag does.
            Collect(true, false);
            noted = true;
        }
    }

    const bool highlights = OptionBool(u"QuickHighlightsSwitch");
    if (highlights != ((m_flags & kHighlights) != 0)) {
        SetHighlightsAnalysis(highlights);
        noted = true;
    }
    // Runs on each option event while highlights are on, since any of the copied values may have
    // changed. The parameters must be written before the mapping is renewed from them.
    if (highlights && m_highlights) {
        if (const std::shared_ptr<HevKrQuickHighlightsService> service = HighlightsService()) {
            CopyHighlightOptions();
            service->SetDisplayFlag(*m_highlights, true);
            service->UpdateMapping(*m_highlights, 0);
        }
    }

    const bool curvature = QuickCurvatureSwitchOn();
    if (curvature != ((m_flags & kCurvature) != 0)) {
        SetAnalysisFlag(curvature, kCurvature);
        noted = true;
    }

    const bool allVisible = OptionBool(u"QuickSelAllVisible");
    // The flag remembers the last state of the option, so the selection is made once, when the
    // option goes on. Turning it off clears the flag and leaves the objects selected.
    if (allVisible != ((m_flags & kAllVisible) != 0)) {
        if (allVisible) {
            m_globalBySelection = true;
            // The flags go in before the call, because SelectAllVisible ends in Collect, which
            // needs the global mode.
            m_flags |= kGlobal | kAllVisible;
            SelectAllVisible();
            ReplaceDisplay();
            Publish(HevKrParUIInitSel(), 0);
        } else {
            m_flags &= ~kAllVisible;
        }
        noted = true;
    }

    const bool removeAll = OptionBool(u"QuickSelRemoveAll");
    const bool removeChanged = removeAll != ((m_flags & kRemoved) != 0);
    if (removeChanged) {
        if (removeAll) {
            m_globalBySelection = true;
            m_flags |= kRemoved | kGlobal;
            UnmarkAll();
            ReplaceDisplay();
            Publish(HevKrParUIInitSel(), 0);
        } else {
            m_flags &= ~kRemoved;
        }
    }

    // No switch changed, so it was another option, perhaps one that shapes the drawing; a plain
    // refresh would see no changed list and keep the old picture. Highlights are not in the mask,
    // as they were updated above.
    if (!removeChanged && !noted && (m_flags & (kControlPoints | kConnect | kGeoInfo | kCurvature)) != 0 &&
        !m_displayInvalid) {
        Refresh(true);
    }
}

void HevKrQuickAnalysisControl::OnViewerUpdate(HevKrEvent& event, HevKrEventSender&, int) {
    if (!HevKrIsA<HevKrUIViewerUpdateEvent>(&event)) {
        return;
    }
    // Each handled update sets m_skipNextUpdate: the first update is handled, the second just
    // clears the flag, the third is handled again. This keeps the control from answering the
    // update that its own drawing causes.
    if (m_inUpdate || m_skipNextUpdate) {
        m_skipNextUpdate = false;
        return;
    }
    const HevKrRefPtr<HevKrQuickAnalysisControl> keep(this);
    m_inUpdate = true;
    if (!m_displayInvalid) {
        // With no command active, marks left by a finished one are cleared once, before the
        // refresh, which reads the marks from the table again and so no longer counts them.
        if (!CommandActive() && m_marksNotYetCleared) {
            m_marksNotYetCleared = false;
            ClearCommandMarks(-1);
        }
        Refresh(false);
    }
    m_inUpdate = false;
    m_skipNextUpdate = true;
}

void HevKrQuickAnalysisControl::OnInvalidate(HevKrInvalidateEvent&, HevKrEventSender&, int) {
    DropIfIdle(false);
    // Stops refreshes from viewer updates and from the end of FollowOptions until Connect clears
    // it.
    m_displayInvalid = true;
}

void HevKrQuickAnalysisControl::OnViewerDestroyed(HevKrEvent&, HevKrEventSender&, int) {}

// Treated as an invalidation: the lists and marks are left alone, and drawing waits for the next
// Connect.
void HevKrQuickAnalysisControl::OnPartClose(HevKrPartClose&, HevKrEventSender&, int) {
    DropIfIdle(false);
    m_displayInvalid = true;
}

void HevKrQuickAnalysisControl::OnWorkbenchInit(HevKrParUIInitWB&, HevKrEventSender&, int) {
    // Disconnect ends the subscription this very call came through, so the control holds itself
    // until the method is done.
    const HevKrRefPtr<HevKrQuickAnalysisControl> keep(this);
    // The value -1 takes the command marks of every owner. The selected marks remain in the table,
    // and a later Collect in global mode finds those objects again.
    ClearCommandMarks(-1);
    m_active.clear();
    m_references.clear();
    Disconnect(true);
    DropViewManip();
}
