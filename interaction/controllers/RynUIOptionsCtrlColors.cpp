// The colour page of the options dialog: the display colours in six tables,
// each published as three parallel lists (names, packed colours, at-default
// flags). A colour is packed as red * 65536 + green * 256 + blue.
#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrTranslator.h"
#include "interaction/controllers/RynUIOptionsCtrl.h"
#include "interaction/controllers/RynUIOptionsCtrlSupport.h"
#include "model/parameters/HevKrParUI.h"

namespace {

struct OptColorRow {
    const char* displayName;
    const char16_t* dialogName;
    const char16_t* globalName;
};

// A table of the page: its name and rows (an aggregate, so that the rows
// live as long as the table).
struct OptColorTable {
    const char16_t* name;
    std::initializer_list<OptColorRow> rows;
};

std::vector<RynUIOptionsCtrl::ColorEntry> OptColorEntries(std::initializer_list<OptColorRow> rows) {
    std::vector<RynUIOptionsCtrl::ColorEntry> entries;
    for (const OptColorRow& row : rows) {
        RynUIOptionsCtrl::ColorEntry entry;
        HevKrString translated;
        TranslateText(translated, RynUIOptionsCtrl::StaticTypeDescriptor(), row.displayName, nullptr, -1);
        entry.displayName = translated.GetData() != nullptr ? std::string(translated.GetData()) : row.displayName;
        entry.dialogName = RynOptionsSupport::W(row.dialogName);
        entry.globalName = RynOptionsSupport::W(row.globalName);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Three ints (red, green, blue) from a packed colour; bits above 23 are not
// part of it.
std::vector<std::int32_t> OptUnpack(int packed) {
    return {(packed >> 16) & 255, (packed >> 8) & 255, packed & 255};
}

}  // namespace

int RynUIOptionsCtrl::PackColor(const std::vector<std::int32_t>& rgb) {
    if (rgb.size() < 3) {
        return 0;
    }
    return (rgb[0] & 255) * 65536 + (rgb[1] & 255) * 256 + (rgb[2] & 255);
}

void RynUIOptionsCtrl::CreateColorTables() {
    // The tables in the order the colour page shows them.
    const OptColorTable tables[] = {
        {u"UI",
         {
             {"Background Wireframe", u"ColorBackgroundWireFrame", u"GlobalColorBackgroundWireFrame"},
             {"Background Shading", u"ColorBackgroundShading", u"GlobalColorBackgroundShading"},
             {"Control Points", u"ColorControlPoints", u"GlobalColorControlPoints"},
         }},
        {u"Selection",
         {
             {"Input", u"ColorInput", u"GlobalColorInput"},
             {"2nd Input", u"Color2ndInput", u"GlobalColor2ndInput"},
             {"3rd Input", u"Color3rdInput", u"GlobalColor3rdInput"},
         }},
        {u"Display",
         {
             {"Curves", u"ColorCurves", u"GlobalColorCurves"},
             {"Bezier Surfaces", u"ColorBezierSurfaces", u"GlobalColorBezierSurfaces"},
             {"NURBS Surfaces", u"ColorNURBSSurfaces", u"GlobalColorNURBSSurfaces"},
             {"Faces", u"ColorFaces", u"GlobalColorFaces"},
             {"Joins", u"ColorJoins", u"GlobalColorJoins"},
             {"Meshes", u"ColorMeshes", u"GlobalColorMeshes"},
             {"CVs", u"ColorCVs", u"GlobalColorCVs"},
         }},
        {u"Feature",
         {
             {"Features", u"ColorFeature", u"GlobalColorFeature"},
             {"Morphing", u"ColorMorphing", u"GlobalColorMorphing"},
         }},
        {u"Update",
         {
             {"Alert 1st Level", u"ColorUpdateLevel1", u"GlobalColorUpdateLevel1"},
             {"Alert All", u"ColorUpdateAll", u"GlobalColorUpdateAll"},
             {"Failed", u"ColorUpdateFailed", u"GlobalColorUpdateFailed"},
         }},
        {u"Analyses",
         {
             {"Sections", u"ColorSections", u"GlobalColorSections"},
             {"Sections on Meshes", u"ColorSectionsMesh", u"GlobalColorSectionsMesh"},
             {"Curvatures", u"ColorCurvatures", u"GlobalColorCurvatures"},
             {"Splitlines", u"ColorSplitlines", u"GlobalColorSplitlines"},
             {"Inflections", u"ColorInflections", u"GlobalColorInflections"},
             {"Reflections", u"ColorReflections", u"GlobalColorReflections"},
             {"Deviations", u"ColorDeviation", u"GlobalColorDeviation"},
             {"Distances", u"ColorDistances", u"GlobalColorDistances"},
         }},
    };
    for (const OptColorTable& table : tables) {
        CreateColorTable(RynOptionsSupport::W(table.name), OptColorEntries(table.rows));
    }
}

void RynUIOptionsCtrl::CreateColorTable(const HevKrWString& tableName, std::vector<ColorEntry> entries) {
    CreateColorSynchronizers(entries);
    const std::u16string table(tableName.GetData(), tableName.GetLength());
    auto names = HevKrMakeRef<HevKrParUIValue>(HevKrWString((table + u"ColorNames").c_str()), HevKrParKindStdStrings, true);
    auto flags = HevKrMakeRef<HevKrParUIValue>(HevKrWString((table + u"ColorResetList").c_str()), HevKrParKindBools, true);
    auto values = HevKrMakeRef<HevKrParUIValue>(HevKrWString((table + u"ColorValues").c_str()), HevKrParKindInts, true);
    std::vector<std::string> displayNames;
    std::vector<bool> atDefault;
    for (const ColorEntry& entry : entries) {
        displayNames.push_back(entry.displayName);
        atDefault.push_back(entry.synchronizer && entry.synchronizer->GetGlobalValue() != nullptr &&
                            entry.synchronizer->GetGlobalValue()->IsAtDefault());
    }
    names->SetStdStrings(displayNames, 0, true);
    flags->SetBools(atDefault);
    values->SetInts(std::vector<std::int32_t>{}, 0, true);
    if (Group() != nullptr) {
        Group()->AddParameter(names);
        Group()->AddParameter(flags);
        Group()->AddParameter(values);
    }
    StoreColorTable(std::move(entries), values, flags, tableName);
    RefreshColorValues(tableName);
    m_actions.emplace(table + u"ColorResetList", [this, tableName] { RestoreSelectedColor(tableName); });
    m_actions.emplace(table + u"ColorValues", [this, tableName] { ApplySelectedColor(tableName); });
}

void RynUIOptionsCtrl::CreateColorSynchronizers(std::vector<ColorEntry>& entries) {
    const HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    for (ColorEntry& entry : entries) {
        auto dialogValue = HevKrMakeRef<HevKrParUIValue>(entry.dialogName, HevKrParKindInts, true);
        dialogValue->SetInts(std::vector<std::int32_t>{0, 0, 0}, 0, true);
        HevKrRefPtr<HevKrParUIValue> globalValue = options ? options->GetOption(entry.globalName) : nullptr;
        entry.dialogValue = dialogValue;
        if (globalValue) {
            HevKrRefPtr<HevKrParUIValue> held = dialogValue;
            entry.synchronizer = HevKrMakeRef<ParSyncronizer>(held, globalValue);
            m_byId.emplace(dialogValue->GetFirstId(), entry.synchronizer);
            m_byTab[1].push_back(entry.synchronizer);
        }
        if (Group() != nullptr) {
            Group()->AddParameter(dialogValue);
        }
    }
}

void RynUIOptionsCtrl::StoreColorTable(std::vector<ColorEntry> entries, const HevKrRefPtr<HevKrParUIValue>& values,
                                       const HevKrRefPtr<HevKrParUIValue>& resetFlags, const HevKrWString& tableName) {
    if (FindColorTable(tableName) != nullptr) {
        return;
    }
    ColorTable table;
    table.values = values;
    table.resetFlags = resetFlags;
    table.entries = std::move(entries);
    m_colorTables.emplace_back(tableName, std::move(table));
}

RynUIOptionsCtrl::ColorTable* RynUIOptionsCtrl::FindColorTable(const HevKrWString& tableName) {
    for (auto& named : m_colorTables) {
        if (named.first == tableName) {
            return &named.second;
        }
    }
    return nullptr;
}

void RynUIOptionsCtrl::RefreshColorValues(const HevKrWString& tableName) {
    ColorTable* table = FindColorTable(tableName);
    if (table == nullptr || !table->values) {
        return;
    }
    for (std::size_t j = 0; j < table->entries.size(); ++j) {
        const ColorEntry& entry = table->entries[j];
        if (entry.dialogValue) {
            table->values->SetIntAt(PackColor(entry.dialogValue->GetInts()), static_cast<int>(j));
        }
    }
}

void RynUIOptionsCtrl::RefreshColorDefaultFlags() {
    for (auto& named : m_colorTables) {
        ColorTable& table = named.second;
        std::vector<bool> flags;
        for (const ColorEntry& entry : table.entries) {
            flags.push_back(entry.synchronizer && entry.synchronizer->GetGlobalValue() != nullptr &&
                            entry.synchronizer->GetGlobalValue()->IsAtDefault());
        }
        if (table.resetFlags) {
            table.resetFlags->SetBools(flags);
        }
    }
}

void RynUIOptionsCtrl::ApplySelectedColor(const HevKrWString& tableName) {
    ColorTable* table = FindColorTable(tableName);
    if (table == nullptr || Group() == nullptr) {
        return;
    }
    ApplyColorEntry(Group()->GetInt(RynOptionsSupport::W(u"ActionObject")), *table);
    ToggleListModification();
}

void RynUIOptionsCtrl::ApplyColorEntry(int row, ColorTable& table) {
    // A row the table does not have changes nothing.
    if (row < 0 || static_cast<std::size_t>(row) >= table.entries.size() || !table.values) {
        return;
    }
    ColorEntry& entry = table.entries[static_cast<std::size_t>(row)];
    if (!entry.dialogValue || !entry.synchronizer) {
        return;
    }
    entry.dialogValue->SetInts(OptUnpack(table.values->GetIntAt(row)));
    entry.synchronizer->UpdateGlobal();
    if (table.resetFlags) {
        table.resetFlags->SetBoolAt(row, entry.synchronizer->GetGlobalValue()->IsAtDefault());
    }
}

void RynUIOptionsCtrl::RestoreSelectedColor(const HevKrWString& tableName) {
    ColorTable* table = FindColorTable(tableName);
    if (table == nullptr || Group() == nullptr) {
        return;
    }
    const int row = Group()->GetInt(RynOptionsSupport::W(u"ActionObject"));
    if (row >= 0 && static_cast<std::size_t>(row) < table->entries.size()) {
        ColorEntry& entry = table->entries[static_cast<std::size_t>(row)];
        if (entry.synchronizer && entry.dialogValue) {
            entry.synchronizer->RestoreDefault();
            if (table->values) {
                table->values->SetIntAt(PackColor(entry.dialogValue->GetInts()), row);
            }
            if (table->resetFlags) {
                table->resetFlags->SetBoolAt(row, true);
            }
        }
    }
    ToggleListModification();
}

void RynUIOptionsCtrl::ToggleListModification() {
    if (HevKrParUIValue* toggle = Value(u"ListModification")) {
        toggle->SetBool(!toggle->GetBool());
        toggle->PublishModify();
    }
}
