// The tables that name every tool: one command class per tool and one dialog
// definition per dialog, kept whole as data. The host commands, the tool
// launcher and the dialog factory look tools up here; only the rows whose
// classes are built answer "available" (the rest start nothing).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where a command's build operator comes from when it starts.
enum class RynOperatorReuse {
    New,       // always a new operator
    Feature,   // the edited feature's operator when it is of the command's class
    Analysis,  // the edited analysis's operator when it is of the command's class
    AsBase,    // a leaf of a shared base: as the base, with the leaf's type
};

struct RynCommandClassRow {
    const char* className;
    const char* baseClass;
    // The identifier handed to the command base's constructor.
    const char16_t* identifier;
    // Empty for the leaves of a shared base.
    const char* operatorClass;
    RynOperatorReuse reuse;
    // Starts with "CreateFeature" 0 (no parametric feature).
    bool creationOff;
    // Empty for a shared base (its leaves choose by type).
    const char* dialogDefinition;
    // The type the dialog definition is made with; -1 none.
    int dialogType;
    // Also the first half of the message table (name + "DlgWnd"), except the
    // ruler's.
    const char* dialogName;
    // Empty: the command writes no feature type.
    const char16_t* featureTypeName;
    // Operations the class replaces beyond type record, is-a and destructor.
    const char* overrides;
};

struct RynDialogDefinitionRow {
    const char* className;
    // The name the dialog factory is asked for; empty: no Qt dialog at all.
    const char* qtDialog;
    // File under ":/icons/commands/".
    const char* icon;
    // Buttons: 0x01 OK, 0x02 Cancel, 0x04 Apply, 0x08 Preview, 0x10 Close,
    // 0x20 creation-mode switch, 0x40 remove morphing, 0x80 variants.
    std::int32_t buttonFlags;
    const char* controller;
    // What the controller takes after the parameter list.
    const char* controllerArguments;
    // The second dialog of a definition serving two commands (by type).
    const char* secondQtDialog;
    std::int32_t secondButtonFlags;
    const char* secondIcon;
};

const std::vector<RynCommandClassRow>& RynCommandClassTable();
const std::vector<RynDialogDefinitionRow>& RynDialogDefinitionTable();

// Null when the table has no such class.
const RynCommandClassRow* RynFindCommandClass(const std::string& className);
const RynDialogDefinitionRow* RynFindDialogDefinition(const std::string& className);
// The row of the command whose dialog name is this ("ZorFillet"); null
// when none.
const RynCommandClassRow* RynFindCommandByDialogName(const std::string& dialogName);

// Whether the class of the row is built in this release; every other row
// answers "not available": its host command fails, the starter creates
// nothing and the factory gives no dialog.
bool RynIsCommandClassAvailable(const std::string& className);
bool RynIsDialogDefinitionAvailable(const std::string& className);

// The message table of a command's dialog: the dialog name and "DlgWnd";
// the ruler's is its dialog name itself.
std::string RynMessageTableOf(const RynCommandClassRow& row);
// ":/icons/commands/" and the icon file; empty without icon.
std::string RynIconPathOf(const char* icon);
