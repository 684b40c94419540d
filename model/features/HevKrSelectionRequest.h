// The coordinator of a dialog's selection inputs. A tool dialog may ask the
// user for several selections in turn; each lands in one selection input of
// the dialog's list. The request keeps those inputs in order, knows which one
// is collecting picks, moves on when the current one has enough items, ends
// the selection, tells whether every input is complete and whether an object
// is already taken by another input. Every dialog controller owns one.
#pragma once

#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrEventSubscriber.h"
#include "model/parameters/HevKrParSelectionInfo.h"

class HevKrFeature;
class HevKrFeatureInfo;

class HevKrParUISelReq : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrParUISelReq, HevKrEventSubscriber)

    using InputRef = HevKrRefPtr<HevKrParUISelInfo>;

    // No inputs, none current, advance mode 2, no edited feature, pick
    // counter 0, no owner input.
    HevKrParUISelReq();
    // The same, then Initialize(setup).
    explicit HevKrParUISelReq(HevKrBaseUnknown* setup);
    HevKrParUISelReq(const HevKrParUISelReq&) = delete;
    HevKrParUISelReq& operator=(const HevKrParUISelReq&) = delete;
    ~HevKrParUISelReq() override;

    // ---- slots, in their fixed order ----
    // Appends an input not registered yet and links it to this request; a
    // registered input (the same object or the same second id) stays alone.
    virtual void AddInput(HevKrParUISelInfo* input);
    // Ends the selection first when the input is the current one; then takes
    // it out, keeping the order of the others. An input that is still current
    // afterwards (the selection was kept open) is no longer current.
    virtual void RemoveInput(HevKrParUISelInfo* input);
    // Advancing. id names the input the caller believes current (greater
    // than 0), 0 for none, -1 to end; on success it receives the first id of
    // the input now collecting picks. False, with nothing changed, when id
    // names another input than the current one; false after ending the
    // selection when there is no next input.
    virtual bool ActivateNext(int& id);
    // Asked by the input itself: false when it is already the current input;
    // true otherwise, and a registered input becomes current.
    virtual bool RequestCurrent(HevKrParUISelInfo* input);
    // The first input becomes current and requests its selection with force.
    virtual void ActivateFirst(bool force);
    // Ends the current input's selection, unless the global option
    // "QuickApply" is on (then the input stays active).
    virtual void EndSelection();
    // The edited feature's result test; false without an edited feature.
    virtual bool IsFeatureResult(const HevKrFeatureInfo* reference) const;
    // The same test for the reference's parent element.
    virtual bool IsFeatureResultObject(const HevKrFeatureInfo* reference) const;
    // Whether a registered input other than the current one holds an item
    // whose own reference (items with a replacement are skipped) denotes the
    // object.
    virtual bool IsPickedInOtherInput(const HevKrFeatureInfo* reference) const;
    // Every input whose selection flag is on holds at least its minimum and,
    // with a maximum above 0, at most its maximum.
    virtual bool AreInputsComplete() const;
    // Nothing here.
    virtual void Initialize(HevKrBaseUnknown* setup);

    // ---- plain operations ----
    void SetEditedFeature(HevKrFeature* feature);
    HevKrFeature* GetEditedFeature() const { return m_editedFeature.Get(); }
    HevKrParUISelInfo* GetCurrentInput() const { return m_current.Get(); }
    // pickCounter + 1, stored and returned, for a calling input; 0 without.
    int NextPickNumber(const HevKrParUISelInfo* caller);
    // 2: after the last input continue with the first; another non-zero
    // value: stop after the last; 0: never advance.
    void SetAdvanceMode(int mode) { m_advanceMode = mode; }
    int GetAdvanceMode() const { return m_advanceMode; }
    // Releases every input, the current input and the edited feature.
    void ClearRequest();
    void SetOwnerInput(bool set, HevKrParUISelInfo* input);
    bool HasOwnerInput() const { return static_cast<bool>(m_ownerInput); }
    HevKrParUISelInfo* GetOwnerInput() const { return m_ownerInput.Get(); }
    // True without owner input, without current input, when the owner is the
    // current input or when the current input is not restricted to the
    // owner's objects; otherwise whether one of the owner's items references
    // the object.
    bool IsPickAllowedByOwner(const HevKrFeatureInfo* reference) const;
    // Position of the first registered input that is the same object or has
    // the same second id; -1 when there is none.
    int IndexOfInput(const HevKrParUISelInfo* input) const;
    int GetInputCount() const { return static_cast<int>(m_inputs.size()); }
    HevKrParUISelInfo* GetInput(int index) const;
    const std::vector<InputRef>& GetInputs() const { return m_inputs; }
    // Set by an input when a pick of it completed.
    void MarkPickCompleted() { m_pickCompleted = true; }
    bool HasCompletedPick() const { return m_pickCompleted; }
    void ClearPickCompleted() { m_pickCompleted = false; }

private:
    // Ends the current input's selection and lets it go.
    void DeactivateCurrent();
    static bool SameInput(const HevKrParUISelInfo* a, const HevKrParUISelInfo* b);

    std::vector<InputRef> m_inputs;
    InputRef m_current;
    int m_advanceMode = 2;
    HevKrRefPtr<HevKrFeature> m_editedFeature;
    int m_pickCounter = 0;
    InputRef m_ownerInput;
    bool m_pickCompleted = false;
};
