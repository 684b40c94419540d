// The process-wide store of the system's settings: tolerances, update
// behaviour, quick-analysis switches and colours, datum creation per feature
// kind, 3D tool settings, command lists and colours. It is one parameter tree
// whose leaves are named option values; every part of the system reads an
// option by its key. Listeners register with the options object to follow
// changes.
#pragma once

#include <string>
#include <vector>

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrParValue.h"
#include "framework/HevKrString.h"

class HevKrGlobalOptions : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrGlobalOptions, HevKrEventSubscriber)

    // Builds the whole tree "GlobalOptions" with every key at its initial
    // value, then closes it for additions. Values stay changeable.
    HevKrGlobalOptions();
    ~HevKrGlobalOptions() override;
    HevKrGlobalOptions(const HevKrGlobalOptions&) = delete;
    HevKrGlobalOptions& operator=(const HevKrGlobalOptions&) = delete;

    // The process-wide options, created on the first call.
    static HevKrRefPtr<HevKrGlobalOptions>& Instance();

    HevKrRefPtr<HevKrParList> GetRootList() const;

    // ---- lookups; a key is a wide text of a pointer and a character count.
    // A missing key gives an empty holder. ----
    // The option of that key anywhere in the tree; empty for an empty key, a
    // key not in the tree, a group or a value that is not a UI value.
    HevKrRefPtr<HevKrParUIValue> GetOption(const char16_t* key, int length) const;
    HevKrRefPtr<HevKrParUIValue> GetOption(const HevKrWString& key) const;
    // The group of that name anywhere in the tree; empty when the name is
    // empty, missing or names something that is not a list.
    HevKrRefPtr<HevKrParList> GetOptionGroup(const char16_t* name, int length) const;
    HevKrRefPtr<HevKrParList> GetOptionGroup(const HevKrWString& name) const;

    // "HevKrFeatureCreationMode"; 0 when the option is missing.
    int GetFeatureCreationMode() const;
    // "UpdateAll"; false when the option is missing.
    bool IsUpdateAll() const;
    // With a zero-terminated key: when the option exists and is of kind int
    // (1), double (3) or bool (0), stores its value in result and answers
    // true; otherwise leaves result alone and answers false.
    bool GetInt(const char16_t* key, int& result) const;
    bool GetDouble(const char16_t* key, double& result) const;
    bool GetBool(const char16_t* key, bool& result) const;

    // The option whose key is the parameter's name; empty when the argument
    // is empty or there is no such option.
    HevKrRefPtr<HevKrParValue> FindOptionFor(const HevKrRefPtr<HevKrParValue>& parameter) const;
    // The same, keyed by the UI value's option link name.
    HevKrRefPtr<HevKrParValue> FindOptionForLink(const HevKrRefPtr<HevKrParUIValue>& parameter) const;

    // ---- copying values by the option's kind: bool, int, double, int list
    // and double list options take (or give) the value; options of other
    // kinds, and a parameter that does not hold a value of the option's
    // kind, leave the target unchanged. ----
    // The parameter's value into the option of the parameter's name.
    void StoreParameterInOption(const HevKrRefPtr<HevKrParValue>& parameter);
    // The value of the option named by the parameter's option link name into
    // the parameter; the parameter must be a UI value.
    void LoadOptionIntoParameter(const HevKrRefPtr<HevKrParValue>& parameter);
    // The first call with a list stores every value of the list and its
    // sub-lists (depth first) in the options of the same keys and answers
    // true; every later call does nothing and answers false. An empty holder
    // imports nothing and does not use up the one import.
    bool ImportValuesOnce(const HevKrRefPtr<HevKrParList>& list);
    bool IsImported() const { return m_imported; }

    // ---- notification ----
    // When an option is marked modified, or when forced: one
    // HevKrParModifyEvent (flag false, index -1) with code 0, then the
    // modified marks of the whole tree are cleared.
    void PublishModified(bool force);
    // One HevKrUIRestoreDefaultsEvent with code 0.
    void PublishRestoreDefaults();

    // ---- construction: each creates one option (a UI value named by the
    // key, option marker 2) in the list, sets its initial value and adds it.
    // They answer false, and add nothing, once the tree is closed. ----
    bool AddBoolOption(HevKrParList* list, const HevKrWString& key, bool value, bool storedDefault);
    bool AddIntOption(HevKrParList* list, const HevKrWString& key, int value, bool storedDefault);
    bool AddDoubleOption(HevKrParList* list, const HevKrWString& key, double value, bool storedDefault);
    bool AddTextOption(HevKrParList* list, const HevKrWString& key, const char* value);
    bool AddWideTextOption(HevKrParList* list, const HevKrWString& key, const char16_t* value);
    // The list kinds always keep their initial value as stored default.
    bool AddIntListOption(HevKrParList* list, const HevKrWString& key, const std::vector<int>& value);
    bool AddDoubleListOption(HevKrParList* list, const HevKrWString& key, const std::vector<double>& value);
    bool AddStringListOption(HevKrParList* list, const HevKrWString& key, const std::vector<std::string>& value);
    bool AddWideTextListOption(HevKrParList* list, const HevKrWString& key,
                               const std::vector<HevKrWString>& value);
    // An option of any kind in its kind's initial state; empty when refused.
    HevKrRefPtr<HevKrParUIValue> AddOption(HevKrParList* list, const HevKrWString& key, int kind);
    // A new empty group in the root list; empty when refused.
    HevKrRefPtr<HevKrParList> AddOptionGroup(const HevKrWString& name);

private:
    // Adds the keys of the option table, group by group (defined with the
    // table itself).
    void AddTableOptions();
    // Creates a UI value for key and kind with option marker 2.
    static HevKrRefPtr<HevKrParUIValue> MakeOption(const HevKrWString& key, int kind);
    static bool AddToList(HevKrParList* list, const HevKrRefPtr<HevKrParUIValue>& option);
    void ImportList(const HevKrParList* list);

    HevKrRefPtr<HevKrParList> m_root;  // owned, released with the options
    bool m_imported = false;
};
