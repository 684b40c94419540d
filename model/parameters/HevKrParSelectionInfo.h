// The dialog-side form of a feature input: a feature input that also says how
// the user picks its objects. It carries the command-line prompt, the object
// types that may be picked, how many, the state the selection widget shows,
// and the link to the dialog's selection request, which decides which input
// is collecting picks. The host selection agent reads these settings and
// writes the picked objects in as items; every item change is announced with
// a HevKrEventParUISelInfo event.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrString.h"
#include "kernel/primitives/Krx3DPoint.h"
#include "model/parameters/HevKrFeatureInput.h"

class HevKrFeature;
class HevKrParUISelReq;

// Object type codes that an input may accept. 0 stands for every type when
// given to AddAllowedType.
enum HevKrSelectionType : int {
    HevKrSelectAll = 0,
    HevKrSelectPoint = 1,
    HevKrSelectSegment = 2,
    HevKrSelectCurve = 3,
    HevKrSelectEdge = 4,
    HevKrSelectPatch = 5,
    HevKrSelectSurface = 6,
    HevKrSelectCurveEnd = 7,
    HevKrSelectSurfaceCorner = 8,
    HevKrSelectControlPoint = 9,
    HevKrSelectAnalysisCurve = 10,
    HevKrSelectMesh = 11,
    HevKrSelectPlane = 12,
    HevKrSelectSubD = 13
};

class HevKrParUISelInfo : public HevKrFeatureInput {
    HEVKR_DECLARE_CLASS(HevKrParUISelInfo, HevKrFeatureInput)

    using TypeList = std::vector<std::int32_t>;
    using InputList = std::vector<HevKrRefPtr<HevKrParUISelInfo>>;

    // A transient input (persistence mode 0), not highlighted.
    HevKrParUISelInfo(const HevKrWString& name, int kind, bool withIds);
    // The source's name and the generic parameter kind, every setting of this
    // class at its default, then CopySelectionFrom(source): kind, ids and
    // items come over through AssignInput, plus the UI attributes and a few
    // selection switches. Prompt, counts, accepted types and the selection
    // request are not copied.
    HevKrParUISelInfo(const HevKrParUISelInfo& source);
    HevKrParUISelInfo& operator=(const HevKrParUISelInfo&) = delete;
    // Clears the items as RemoveAllBRepAccesses does.
    ~HevKrParUISelInfo() override;

    // ---- parameter slots ----
    // Copy constructor, then the clone gets a fresh second id.
    void Clone(HevKrRefPtr<HevKrParBase>& out, std::uint16_t options) const override;
    void CreateClone(HevKrRefPtr<HevKrParBase>& out, bool asUI) const override;
    // Only AssignInput from another feature input: nothing of this class is
    // copied and no copy event is published.
    void AssignFrom(const HevKrParBase* other) override;

    // ---- item slots ----
    // The base operation; when it took the item, the object is marked in the
    // host (unless item marking is off) and BRepAdded / BRepSetted goes out.
    // A null item is refused.
    bool AddBRepAccess(HevKrBRepAccess* item) override;
    bool SetBRepAccess(HevKrBRepAccess* item) override;
    // With items: their marks cleared (also with item marking off), the items
    // removed, then one Cleared event. Nothing without items.
    void RemoveAllBRepAccesses() override;
    // Clears the item's mark (unless item marking is off), then BRepRemoved.
    void OnBRepAccessRemoved(HevKrBRepAccess* item) override;

    // ---- new slots ----
    // End of a pick, with the agent's five flags: stored, "selection ended"
    // cleared, the modification published, the request told, and the
    // parent's dependency update run from the user interface.
    virtual void NotifySelectionDone(bool a, bool b, bool c, bool d, bool e);
    // AssignInput(other), then visible, enabled, variant, reserved value,
    // keep host selection, keep feedback and extended types.
    virtual void CopySelectionFrom(const HevKrParUISelInfo* other);

    // ---- texts ----
    // The prompt an input holds until one is set: a placeholder, no key.
    static const char16_t* DefaultPrompt() { return u"SelectionPrompt for ...."; }
    bool HasOwnPrompt() const { return m_prompt != HevKrWString(DefaultPrompt()); }
    void SetPrompt(const HevKrWString& key) { m_prompt = key; }
    const HevKrWString& GetPrompt() const { return m_prompt; }
    void SetPromptTable(const std::string& table) { m_promptTable = table; }
    const std::string& GetPromptTable() const { return m_promptTable; }
    // A prompt already resolved from its message group, kept beside the key.
    void SetPromptText(const HevKrWString& text) { m_promptText = text; }
    const HevKrWString& GetPromptText() const { return m_promptText; }
    void SetTitle(const HevKrWString& text) { m_title = text; }
    const HevKrWString& GetTitle() const { return m_title; }
    void SetEmptyText(const std::string& text) { m_emptyText = text; }
    const std::string& GetEmptyText() const { return m_emptyText; }

    // ---- counts and kind ----
    // Minimum and maximum count (maximum 0: no limit), the count report flag
    // (which also lets an input without maximum count as complete for
    // advancing), the selection kind (0 objects, 2 a plane, 3 a plane or a
    // point, 4 a point for a plane), assemble (to SetAssembleMultiple) and
    // multiple pick. Negative counts, a minimum above a non-zero maximum and
    // a kind outside 0 to 4 are refused: false, nothing changed.
    bool SetSelectionMode(int minimum, int maximum, bool countReport, int selectionKind, bool assemble,
                          bool multiplePick);
    int GetMinimumCount() const { return m_minimumCount; }
    int GetMaximumCount() const { return m_maximumCount; }
    bool GetCountReportFlag() const { return m_countReport; }
    int GetSelectionKind() const { return m_selectionKind; }
    bool IsMultiplePick() const { return m_multiplePick; }
    // The agent clears multiple pick while a key is held down.
    void SetMultiplePick(bool on) { m_multiplePick = on; }
    // Whether the selection request applies this input's counts.
    void SetSelectionFlag(bool on) { m_countRule = on; }
    bool GetSelectionFlag() const { return m_countRule; }
    // missing = minimum - n (at least 0); allowed = maximum - n while n is
    // below the maximum, else the maximum itself (0 still means no limit);
    // plus the count report flag and the selection kind.
    void GetRemainingCounts(int& missing, int& allowed, bool& countReport, int& selectionKind) const;

    // ---- accepted types ----
    // 0: 1 to 8, then 9 to 11 with extended types, then 13, 12 and 0; 3: 2
    // and 3; 6: 5, 13 and 6; another known code: itself. Duplicates are
    // ignored. A code outside 0 to 13 is refused (false, nothing added).
    bool AddAllowedType(int code);
    // Empties the set, then AddAllowedType; an unknown code leaves the set as
    // it was.
    bool SetAllowedType(int code);
    // Takes out that one code; false when it was not there.
    bool RemoveAllowedType(int code);
    bool IsAllowedType(int code) const;
    // In the order the codes were added.
    const TypeList& GetAllowedTypes() const { return m_allowedTypes; }
    void SetExtendedTypes(bool on) { m_extendedTypes = on; }
    bool HasExtendedTypes() const { return m_extendedTypes; }

    // ---- marking and other switches ----
    void SetHighlightColorIndex(int index) { m_highlightColorIndex = index; }
    int GetHighlightColorIndex() const { return m_highlightColorIndex; }
    bool HasCustomHighlightColor() const { return m_highlightColorIndex != 16; }
    void SetItemMarkingOff(bool on) { m_itemMarkingOff = on; }
    bool IsItemMarkingOff() const { return m_itemMarkingOff; }
    void SetPlaneCompanion(bool on) { m_planeCompanion = on; }
    bool IsPlaneCompanion() const { return m_planeCompanion; }
    void SetAuxiliaryFlag(bool on) { m_auxiliaryFlag = on; }
    bool GetAuxiliaryFlag() const { return m_auxiliaryFlag; }
    void SetKeepFeedback(bool on) { m_keepFeedback = on; }
    bool IsKeepFeedback() const { return m_keepFeedback; }
    void SetKeepHostSelection(bool on) { m_keepHostSelection = on; }
    bool IsKeepHostSelection() const { return m_keepHostSelection; }
    void SetSymmetryObjectsAllowed(bool on) { m_symmetryAllowed = on; }
    bool AreSymmetryObjectsAllowed() const { return m_symmetryAllowed; }
    // Restricts this input's picks to the objects of the request's owner
    // input (off by default).
    void SetOwnerRestriction(bool on) { m_ownerRestriction = on; }
    bool IsOwnerRestricted() const { return m_ownerRestriction; }
    void SetReservedValue(int value) { m_reservedValue = value; }
    int GetReservedValue() const { return m_reservedValue; }
    void SetPendingSystemAssignment(bool on) { m_pendingSystemAssignment = on; }
    bool GetPendingSystemAssignment() const { return m_pendingSystemAssignment; }
    void SetAddRequested(bool on) { m_addRequested = on; }
    bool IsAddRequested() const { return m_addRequested; }
    // The selection agent asks for points (clicked or picked on objects)
    // instead of objects.
    void SetPointSelection(bool on) { m_pointSelection = on; }
    bool IsPointSelection() const { return m_pointSelection; }
    // The selection agent asks for a screen rectangle (its two corners
    // become point items); the agent reads this as its rectangle mode.
    void SetRectangleSelection(bool on) { m_rectangleSelection = on; }
    bool IsRectangleSelection() const { return m_rectangleSelection; }
    // Letter keys pick under the cursor while this input's selection waits
    // in a host getter (on by default).
    void SetKeyPickEnabled(bool on) { m_keyPickEnabled = on; }
    bool IsKeyPickEnabled() const { return m_keyPickEnabled; }
    // While this input is being picked and still takes objects, the mouse
    // messages of the active view go to the host's picking alone, not to
    // the plug-in's 3D tools and handles (off by default).
    void SetShortcutFlag(bool on) { m_shortcutFlag = on; }
    bool GetShortcutFlag() const { return m_shortcutFlag; }
    // Inputs that must not share objects with this one when its count
    // report flag is set. The links are weak both ways: an input that goes
    // drops out of the lists. Linking an input to itself, to null or twice
    // does nothing.
    void LinkInput(HevKrParUISelInfo* other);
    void UnlinkInput(HevKrParUISelInfo* other);
    // The linked inputs that still exist, in the order linked.
    void GetLinkedInputs(InputList& out) const;

    // ---- UI attributes: each setter publishes on the parameter (code 0) ----
    // HevKrParUIChangeVisible / Enable / Variant, only on a change.
    void SetVisible(bool on);
    bool IsVisible() const { return m_visible; }
    void SetEnabled(bool on);
    bool IsEnabled() const { return m_enabled; }
    void SetVariant(int variant);
    int GetVariant() const { return m_variant; }
    // HevKrParUIChangeAttr every time.
    void SetImplicit(bool on);
    bool IsImplicit() const { return m_implicit; }
    void SetImplicitPlane(bool on);
    bool IsImplicitPlane() const { return m_implicitPlane; }

    // ---- the selection request ----
    // A link, not an owner: the dialog controller owns the request, and the
    // link empties itself when the request goes away.
    void SetSelectionRequest(HevKrParUISelReq* request);
    HevKrParUISelReq* GetSelectionRequest() const { return m_request.Get(); }
    // Forwarders to the linked request; nothing, null or 0 without one.
    void RegisterWithRequest();
    void UnregisterFromRequest();
    HevKrFeature* GetRequestFeature() const;
    int CountRequest();
    // The inputs registered with the same request, without this one and
    // without inputs with the same second id.
    void GetOtherInputs(InputList& out) const;

    // ---- running a selection ----
    // The request is asked to make this input current; when it did not accept
    // (or there is none) and force is off, nothing more. Otherwise a select
    // event with this input's first id becomes the dialog list's pending
    // select event (when the parent is a dialog list).
    void RequestSelection(bool force);
    // Only with a linked request: the request is asked to make this input
    // current (its answer ignored), and a select event with the first id is
    // published at once on the parent, with the id as code.
    void RequestSelectionNow();
    // active := false; a select event with id 0 becomes the dialog list's
    // pending select event; the modification is published.
    void EndSelection();
    void SetActive(bool on);
    bool IsActive() const { return m_active; }
    void SetPickPoint(const Krx3DPoint& point) { m_pickPoint = point; }
    const Krx3DPoint& GetLastPickPoint() const { return m_pickPoint; }
    // Assemble multiple is set and the global option "MultipleSelection" is
    // off.
    bool IsAddSelectionMode() const;
    void SetSelectionEnded() { m_selectionEnded = true; }
    bool IsSelectionEnded() const { return m_selectionEnded; }
    void RequestResume() { m_resumeRequested = true; }
    void ClearResumeRequest() { m_resumeRequested = false; }
    bool IsResumeRequested() const { return m_resumeRequested; }
    // SetAssignedBySystem(pending system assignment), then the pending value
    // is cleared.
    void ApplyPendingSystemAssignment();
    // Unless item marking is off, every item's mark is cleared.
    void ClearItemMarks();
    // The fourth done flag; cleared when asked.
    bool TakeDoneFlag(bool clear);
    // The pending flag with its four values; all five cleared.
    bool TakePendingNotification(int& value1, int& value2, int& value3, int& value4);
    void GetDoneFlags(bool flags[5]) const;
    void PublishActivateConversion(int value, int code);
    // The reference exists, is of that object type, is no sub-object, and is
    // none of the construction objects (nor the symmetry object unless
    // symmetry objects are allowed).
    bool IsSelectableReference(const HevKrFeatureInfo* reference, int objectType) const;
    // Only for selection kind 0: the selected, valid objects of the current
    // part document that are selectable as points (code 1 accepted), curves
    // (2, 3 or 4) or surfaces (5, 6 or 13) become the items; their paths are
    // restored and the end of a pick is reported.
    void SelectAllFromDocument();

private:
    // The select event handed to the parent when it is a dialog list.
    void SendToDialog(int id);
    void AddOneType(int code);

    bool m_active = false;
    bool m_visible = true;
    bool m_enabled = true;
    std::int32_t m_variant = 0;
    bool m_implicit = false;
    bool m_implicitPlane = false;
    bool m_itemMarkingOff = false;
    bool m_keepFeedback = false;
    std::int32_t m_highlightColorIndex = 16;
    bool m_keepHostSelection = true;
    bool m_planeCompanion = false;
    bool m_selectionEnded = false;
    bool m_resumeRequested = false;
    bool m_pendingSystemAssignment = false;
    bool m_auxiliaryFlag = false;
    bool m_countRule = true;
    std::int32_t m_reservedValue = 0;
    HevKrWString m_prompt;
    HevKrWString m_promptText;
    std::string m_promptTable;
    std::int32_t m_selectionKind = 0;
    bool m_extendedTypes = false;
    std::int32_t m_minimumCount = 1;
    std::int32_t m_maximumCount = 0;
    bool m_multiplePick = false;
    bool m_countReport = false;
    bool m_symmetryAllowed = false;
    bool m_ownerRestriction = false;
    TypeList m_allowedTypes;
    HevKrSubscriberPtr<HevKrParUISelReq> m_request;
    HevKrWString m_title;
    std::string m_emptyText;
    Krx3DPoint m_pickPoint;
    bool m_pendingNotification = false;
    std::int32_t m_pendingValues[4] = {0, 0, 0, 0};
    bool m_doneFlags[5] = {false, false, false, false, false};
    bool m_addRequested = false;
    bool m_pointSelection = false;
    bool m_rectangleSelection = false;
    bool m_keyPickEnabled = true;
    bool m_shortcutFlag = false;
    std::vector<std::unique_ptr<HevKrSubscriberPtr<HevKrParUISelInfo>>> m_linked;
};
