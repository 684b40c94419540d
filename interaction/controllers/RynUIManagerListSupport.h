// What the manager dialogs (analyses, display lists, materials, construction
// planes, named views) share with their controllers: a table of rows over
// list values of the dialog group, the selected row "ExplicitObject", the
// row of the last edited cell "WorkingObject", a name column, a bool
// modification toggle that the controller inverts after every refill (the
// dialog reloads its table on any change of it), and bool action values
// that the dialog changes to ask for an action (any change is the request;
// the controller never resets them).
//
// A controller keeps one RynUIManagerListSupport: it adds its action values
// with AddAction before InitDialogParameters freezes the group, looks up the
// contract values once with Attach, and uses the small steps below in its
// refreshes and change handler. Missing values make the step do nothing (a
// row read answers -1), so a dialog without one of them is inert, not wrong.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "framework/HevKrParUIValue.h"
#include "framework/HevKrString.h"
#include "interaction/commands/HevKrUIControl.h"
#include "model/parameters/HevKrParUI.h"

class RynUIManagerListSupport {
public:
    // The names of the contract values; the material editor and the plane
    // manager name their name column and toggle otherwise.
    struct Names {
        const char16_t* nameList = u"ObjectNameList";
        const char16_t* modification = u"ListModification";
    };

    RynUIManagerListSupport() = default;
    explicit RynUIManagerListSupport(const Names& names) : m_names(names) {}
    RynUIManagerListSupport(const RynUIManagerListSupport&) = delete;
    RynUIManagerListSupport& operator=(const RynUIManagerListSupport&) = delete;

    // A bool action value (kind 0, new ids, no tool or topology attributes)
    // added to the group and held; null when the group refuses it.
    HevKrParUIValue* AddAction(HevKrParUI* group, const char16_t* name);
    // An action value the group holds already (one linked from the
    // operator) held as an action; null when the group has no such value.
    HevKrParUIValue* HoldAction(HevKrParUI* group, const char16_t* name);
    // Looks up and holds the contract values of the group.
    void Attach(HevKrParUI* group);
    // Releases every held value (the controller's destructor).
    void Release();

    HevKrParUIValue* ExplicitValue() const { return m_explicit.Get(); }
    HevKrParUIValue* WorkingValue() const { return m_working.Get(); }
    HevKrParUIValue* NameListValue() const { return m_nameList.Get(); }
    HevKrParUIValue* ModificationValue() const { return m_modification.Get(); }
    // A held action value; null when none of that name was added.
    HevKrParUIValue* Action(const char16_t* name) const;
    const Names& GetNames() const { return m_names; }

    // The rows; -1 when the value is missing.
    int GetExplicitRow() const;
    int GetWorkingRow() const;
    void SetExplicitRow(int row);
    void SetWorkingRow(int row);
    // Both rows at once (after creations and deletions).
    void SetRows(int row) {
        SetExplicitRow(row);
        SetWorkingRow(row);
    }
    // A row not below the row count becomes -1 (both rows).
    void DropRowsBeyond(int rowCount);
    // Whether the row designates one of rowCount rows.
    static bool IsRowOf(int row, int rowCount) { return row >= 0 && row < rowCount; }

    // How the name column's write is published: only when the names
    // changed; always (the modification published even for equal names);
    // or forced (a forced set, which also reaches the linked operator value
    // for equal names).
    enum class NamesWrite { IfChanged, Always, Forced };
    // The names written into the name column and its change published.
    void WriteNames(const std::vector<HevKrWString>& names, NamesWrite mode = NamesWrite::IfChanged);
    // The modification toggle inverted and published: the dialog reloads.
    void FlipModification();

    // The rename the name column asks for: the row is "ExplicitObject"; false
    // when it is outside the name list. The name is the list's text there.
    bool GetRenameRequest(int& row, HevKrWString& name) const;

    // Sets the enabled state of the named action values (no publication),
    // then publishes the group's attribute changes so the dialog sees them.
    void SetActionsEnabled(HevKrParUI* group, std::initializer_list<std::pair<const char16_t*, bool>> states);

    // The changed parameter of a change call: null for codes, for calls with
    // changed false and for ids the group does not hold.
    static HevKrRefPtr<HevKrParBase> FindChangedParameter(HevKrParUI* group, bool changed, int idOrCode);
    // Whether the parameter carries this name.
    static bool IsNamed(const HevKrParBase* parameter, const char16_t* name);
    // The controller's build operator cast to the manager's operator class;
    // null when it is of another class, so every action then does nothing.
    template <class Operator>
    static HevKrRefPtr<Operator> OperatorOf(const HevKrUIControl& control) {
        return HevKrRefPtr<Operator>(dynamic_cast<Operator*>(control.GetBuildOperator()));
    }

private:
    Names m_names;
    HevKrRefPtr<HevKrParUIValue> m_explicit;
    HevKrRefPtr<HevKrParUIValue> m_working;
    HevKrRefPtr<HevKrParUIValue> m_nameList;
    HevKrRefPtr<HevKrParUIValue> m_modification;
    std::vector<std::pair<std::u16string, HevKrRefPtr<HevKrParUIValue>>> m_actions;
};
