// One entry of the analysis list of the open document: ties an analysis
// operator to the analysis's name, type name, serial number, visibility and
// update status, and forwards the operator's colour and visibility changes
// to whoever listens to the definition (the analysis manager).
//
// Status: 0 up to date, 1 needs an update (a hidden analysis collects it
// until it is shown), 2 being edited by a command.
//
// Serial numbers come from a process-wide counter of their own, separate
// from the feature definitions'. A number stored in a document raises the
// counter so that new definitions never reuse it. Numbers are positive
// 32-bit values: a stored number that is not positive, or so large that the
// counter would soon run out of positive values, is refused instead of
// making the counter wrap into numbers already in use.
//
// User-interface thread only.
#pragma once

#include "framework/HevKrColor.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrString.h"
#include "model/features/HevKrAnalysisOperator.h"

#include <cstdint>
#include <vector>

class HevKrAnalysisDefinition;

// Told when a definition takes another serial number, so that a list
// indexing definitions by number stays in step without walking itself.
class HevKrAnalysisSerialWatcher {
public:
    virtual void OnSerialNumberChanged(HevKrAnalysisDefinition* definition, std::int32_t oldSerial) = 0;

protected:
    ~HevKrAnalysisSerialWatcher() = default;
};

class HevKrAnalysisDefinition : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrAnalysisDefinition, HevKrEventSubscriber)

    using ResultList = HevKrAnalysisOperator::ResultList;

    // The largest serial number a document may bring in.
    static constexpr std::int32_t kMaxStoredSerial = 0x3FFFFFFF;

    // Empty definition with the next serial number.
    HevKrAnalysisDefinition();
    ~HevKrAnalysisDefinition() override;
    HevKrAnalysisDefinition(const HevKrAnalysisDefinition&) = delete;
    HevKrAnalysisDefinition& operator=(const HevKrAnalysisDefinition&) = delete;

    // ---- identity

    // Equal serial numbers.
    bool IsSameDefinition(const HevKrAnalysisDefinition* other) const {
        return other != nullptr && other->m_serialNumber == m_serialNumber;
    }
    bool IsSame(const HevKrBaseUnknown* other) const override;
    std::int32_t GetSerialNumber() const { return m_serialNumber; }
    // Takes a stored number and raises the counter to it. A number outside
    // 1..kMaxStoredSerial is refused: false, nothing changes.
    bool SetSerialNumber(std::int32_t serial);
    // The lists holding the definition watch its number; each watcher is
    // kept once and must go away (or remove itself) before the definition.
    void AddSerialWatcher(HevKrAnalysisSerialWatcher* watcher);
    void RemoveSerialWatcher(HevKrAnalysisSerialWatcher* watcher);
    // The counter's current value (the last number given out or taken in).
    static std::uint32_t GetSerialCounter();

    // ---- setup

    // Stores the operator and the type name, the name when it is not empty;
    // status 0, visible. Listens to the operator's colour and visibility
    // events (a previous operator is no longer listened to).
    void Init(const HevKrRefPtr<HevKrAnalysisOperator>& op, const HevKrWString& name, const HevKrWString& typeName);
    // Hands the feature inputs standing directly in the operator's list to
    // the operator and lets it create its top operator.
    void PrepareOperator();
    // The operator takes the list and recomputes (mode 3); status 0.
    void SetParameterList(const HevKrRefPtr<HevKrParList>& list);

    const HevKrRefPtr<HevKrAnalysisOperator>& GetOperator() const { return m_operator; }
    HevKrParList* GetParameterList() const { return m_operator ? m_operator->GetParameterList() : nullptr; }
    void SetName(const HevKrWString& name) { m_name = name; }
    const HevKrWString& GetName() const { return m_name; }
    const HevKrWString& GetTypeName() const { return m_typeName; }

    // ---- status and visibility

    int SetStatus(int status) {
        m_status = status;
        return m_status;
    }
    int GetStatus() const { return m_status; }
    bool IsVisible() const { return m_visible; }
    // With an operator: writes its "FeatureVisible", stores the flag and,
    // with recompute, lets the operator recompute (mode 3). Without operator
    // nothing changes.
    void SetVisible(bool visible, bool recompute);
    // Only the flag, without notification and without touching the
    // operator: the document reader restores it before the operator's list.
    void RestoreVisibleFlag(bool visible) { m_visible = visible; }
    // Set on an analysis that a "hide all" of the analysis manager hid, so
    // that the next "show all" shows exactly those again.
    bool IsRememberedHidden() const { return m_rememberedHidden; }
    void SetRememberedHidden(bool on) { m_rememberedHidden = on; }

    // ---- colour

    // The operator's colour; the default colour value (black) without one.
    void GetColor(HevKrColor& color) const;
    void SetColor(const HevKrColor& color);

    // ---- computation

    // True without operator; else whether the operator's ComputeResults
    // (mode) answered 0 (computed; a hidden analysis answers 1). An
    // operator that throws a HevKrException answers false and leaves the
    // analysis needing an update (status 1).
    bool Execute(int mode);
    // Hidden: status 1, true. No operator or in edit: false. Otherwise the
    // operator follows the records, status 0, answer whether it answered 0;
    // an operator that throws a HevKrException leaves status 1 (false).
    bool Update(const HevKrModificationList& records, int mode);
    // The operator applies the records to its inputs; status 1 when anything
    // applied. Answers whether anything applied.
    bool ApplyModifications(const HevKrModificationList& records);
    // The operator's results (shared); empty without operator or, with
    // visibleOnly, while the analysis is hidden.
    void GetResults(ResultList& out, bool visibleOnly) const;

    // ---- handlers of the operator's events (public for the event bus)
    void OnOperatorColorChange(HevKrAnalysisOperator::ColorChangeEvent& event, HevKrEventSender& sender, int code);
    void OnOperatorVisibleChange(HevKrAnalysisOperator::VisibleChangeEvent& event, HevKrEventSender& sender,
                                 int code);

private:
    std::int32_t m_status = 0;
    HevKrWString m_name;
    HevKrWString m_typeName;
    bool m_visible = true;
    bool m_rememberedHidden = false;
    std::int32_t m_serialNumber = 0;
    HevKrRefPtr<HevKrAnalysisOperator> m_operator;
    std::vector<HevKrAnalysisSerialWatcher*> m_serialWatchers;
};
