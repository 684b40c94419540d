// Settings over a parameter list: loads a named variant of the list's values
// into the list. The representation uses it to build the parameter variants
// of a feature; the concrete settings (and their file format) live elsewhere,
// this is the interface the build relies on.
#pragma once

#include "framework/HevKrBaseUnknown.h"
#include "framework/HevKrParList.h"
#include "framework/HevKrString.h"

#include <cstddef>
#include <functional>
#include <string>

class HevKrParSettings : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrParSettings, HevKrBaseUnknown)

    explicit HevKrParSettings(HevKrParList* list) : m_list(list) {}
    ~HevKrParSettings() override = default;
    HevKrParSettings(const HevKrParSettings&) = delete;
    HevKrParSettings& operator=(const HevKrParSettings&) = delete;

    // Loads the named variant into the list; false when it cannot be loaded
    // (the list then keeps whatever the attempt left in it).
    virtual bool LoadVariant(const HevKrWString& fileName) = 0;

    // Reading and writing the list's values: at the list's own settings file,
    // or at a given path (which then stays the settings' path); the flagged
    // forms take the values marked for variants and exports. A read answers
    // true when the file held at least one of the values; a write answers
    // false when the file could not be written (the old file stays). Settings
    // without a file format answer false.
    virtual bool ReadAll() { return false; }
    virtual bool WriteAll() { return false; }
    virtual bool ReadAll(const HevKrWString& path) { return (void)path, false; }
    virtual bool WriteAll(const HevKrWString& path) { return (void)path, false; }
    virtual bool ReadFlagged(const HevKrWString& path) { return (void)path, false; }
    virtual bool WriteFlagged(const HevKrWString& path) { return (void)path, false; }
    // What the last read refused or passed over: why the file was not read
    // (naming it; empty when it was), and how many of its lines held no
    // value, with the first of their numbers ("2, 5, 9, ...").
    struct ReadReport {
        std::string refused;
        std::size_t skippedLines = 0;
        std::string skippedWhere;
    };
    virtual ReadReport LastRead() const { return ReadReport(); }
    // The same under the names of the options dialog: Import and Export
    // take only the values with the export mark; Export answers false when
    // the file could not be written.
    bool Read() { return ReadAll(); }
    bool ReadFrom(const HevKrWString& path) { return ReadAll(path); }
    bool Import(const HevKrWString& path) { return ReadFlagged(path); }
    void Write() { WriteAll(); }
    void WriteTo(const HevKrWString& path) { WriteAll(path); }
    bool Export(const HevKrWString& path) { return WriteFlagged(path); }
    // One read or write of a list at its own settings file through settings
    // made for the call; false without settings.
    static bool ReadOnce(HevKrParList* list) {
        const HevKrRefPtr<HevKrParSettings> settings = Open(list);
        return settings && settings->ReadAll();
    }
    static bool WriteOnce(HevKrParList* list) {
        const HevKrRefPtr<HevKrParSettings> settings = Open(list);
        return settings && settings->WriteAll();
    }

    HevKrParList* GetList() const { return m_list.Get(); }

    // The settings opened over a list. Installed at start-up by whoever
    // provides variant files; without a maker there are no settings (null).
    using Maker = std::function<HevKrRefPtr<HevKrParSettings>(HevKrParList* list)>;
    static void SetMaker(Maker maker) { MakerCell() = std::move(maker); }
    static HevKrRefPtr<HevKrParSettings> Open(HevKrParList* list) {
        const Maker& maker = MakerCell();
        return maker ? maker(list) : HevKrRefPtr<HevKrParSettings>();
    }

private:
    static Maker& MakerCell() {
        static Maker maker;
        return maker;
    }

    HevKrRefPtr<HevKrParList> m_list;
};
