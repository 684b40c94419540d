// Stand-in host: the macro reader. A macro file drives the headless host as a
// person would: host scripts, and input for the getters and dialogs.
//
// Grammar (UTF-8 text; LF or CRLF line ends; a leading byte-order mark is
// skipped; numbers are read under the "C" locale, so "1,5" is no number):
//
//   line        := blank | comment | script | item
//   comment     := optional blanks, then '#' and anything
//   script      := a line whose first non-blank character is '!' or '_'; the
//                  whole line (trimmed) goes to RhinoApp().RunScript. A lone
//                  "!" is the cancel item below.
//   item        := keyword arguments
//     pick <object> [face|edge|vertex|trim <index>] [at x,y,z]
//                  <object> is an object name or a UUID; a name holding
//                  blanks is written in double quotes
//     point x,y,z
//     option <name>            a plain or toggle option
//     option <name>=<value>    a list option (value name or index) or an
//                              integer option (value a whole number); a
//                              toggle takes its on or off name
//     number <value>
//     string "<text>"          \" and \\ inside the quotes escape; also the
//                              path that answers a file dialog (see answer)
//     enter
//     !                        cancel: the waiting prompt, else the open
//                              dialog (its Cancel)
//     key <virtual-key number or one letter or digit>
//     mouse <down|move|up|dbl> <left|right|middle> x y [+shift] [+ctrl] [+alt]
//     dialog <OK|Apply|Preview|Cancel|Close>
//                              OK, Apply and Preview are refused while a
//                              selection holds picks that wait for enter.
//                              A "dialog", "set" or "box" line that is
//                              refused (a value out of its range, a name
//                              the dialog has not, no dialog open) stops
//                              the macro there: the lines after it, an OK
//                              or a save among them, do not run. So does
//                              an OK whose build is refused (its box
//                              answered or not), and a script whose
//                              command's build is refused as it runs: the
//                              run has failed (zh::ReportRefusedBuild)
//     answer <OK|Yes|No|Cancel|Retry|Ignore>
//                              the button that answers the message box or
//                              question shown while the item is next; a box
//                              that finds another item next takes its
//                              default button and stops the macro
//                              File dialogs follow the same rule with the
//                              items "string" and "!": a file dialog made
//                              through the file-dialog factory while a
//                              macro runs (headless or in zorhost) takes
//                              its path from the next item when that is
//                              string "<path>" and is cancelled by "!"; one
//                              that finds another item next is cancelled,
//                              the history says so and the macro stops
//                              (zh_file_choice.h)
//     set <parameter>=<value>   the rest of the line; a value in double
//                              quotes is unquoted; no quotes in the name
//     set <parameter>[<row>]=<value>
//                              one row (from 0) of a list value, as an edit
//                              of a table's cell: the row's entry written,
//                              the list's change reported; a row beyond the
//                              list is refused
//     box <parameter>          starts the selection of the named selection
//                              input of the open dialog, as a click on its
//                              box does: the input's picks are cleared and
//                              the next items answer its new pick (without
//                              a window, the input's selection request; in
//                              zorhost, a click on the box bound to it)
//     idle
//     cursor x y               moves the cursor to client coordinates of the
//                              active view, without a message
//     select <object> [face|edge|vertex|trim <index>]
//                              selects the object (or the component) in the
//                              host, as a person does before a command
//     menu <id>                the item the next popup menu answers, by its
//                              command id (a whole number 0 to 65535)
//     screenshot <name>        a picture of the active view under the name
//                              (1 to 64 letters, digits, '-' or '_', so it
//                              can name a file): headless the view's frame
//                              of recorded draw calls as text, in zorhost
//                              the view's pixels
//     screenshot <name> screen the whole screen instead, so that floating
//                              windows are in the picture: in zorhost the
//                              primary screen's pixels; headless a text of
//                              the windows (what the running workbench
//                              writes of its widgets, then the recorded
//                              window operations; zh_input.h)
//     action <path>            what a click on the menu entry or tool
//                              button of the UI command path does
//                              ("document/undo"; a path holding blanks in
//                              double quotes): the running workbench
//                              triggers its action for the path, without
//                              one the UI command of the path is executed
//                              (zh_input.h)
//
// Keywords compare without regard to ASCII case. A line that breaks the
// grammar (unknown keyword, bad number, unterminated string, invalid UTF-8,
// a control character other than a tab, missing or extra arguments) gives a message "<source>:<line>: <reason>"
// and no item; the other lines are kept. Nothing is run by the reader. A
// macro that runs (zh::RunMacro) ends at its first such line: the lines
// before it run, then the line is refused as a line a dialog refuses
// (zh::RefuseMacroLine), and the run has failed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zh {

enum class InputKind {
    Script,   // text: the script
    Pick,     // object, component, at
    Point,    // point
    Option,   // name, value (empty for none)
    Number,   // number
    String,   // text
    Enter,
    Cancel,
    Key,      // key: the virtual-key code
    Mouse,    // mouse fields
    Dialog,   // name: the button as written in the macro
    Set,      // name, value
    Idle,
    Token,    // text: one argument of a script, for the running command
    Cursor,   // x, y
    Select,   // object, component
    Screenshot,  // name
    Menu,     // menuId
    Answer,   // name: the button of a message box, as the grammar spells it
    Box,      // name: the selection input whose box is clicked
    Action,   // text: the UI command path
};

// Component kinds of a pick (the values of ON_COMPONENT_INDEX's types).
enum class PickComponent { None = 0, Vertex = 1, Edge = 2, Face = 3, Trim = 4 };
enum class MouseAction { Down, Move, Up, DoubleClick };
enum class MouseButton { Left, Right, Middle };

struct InputItem {
    InputKind kind = InputKind::Enter;
    std::string source;  // file name or label, for messages
    int line = 0;        // 1-based; 0 for items not read from a macro
    std::string text;    // script, string text or token
    std::string name;    // option, dialog button or parameter name
    std::string value;   // option or parameter value
    std::string object;  // picked object's name or UUID text
    PickComponent component = PickComponent::None;
    int componentIndex = -1;
    bool hasAt = false;
    double at[3] = {0, 0, 0};
    double point[3] = {0, 0, 0};
    double number = 0;
    int key = 0;
    MouseAction mouseAction = MouseAction::Move;
    MouseButton mouseButton = MouseButton::Left;
    int x = 0;
    int y = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    unsigned int menuId = 0;
    bool wholeScreen = false;  // screenshot of the whole screen

    // "<source>:<line>" (or the source alone for line 0).
    std::string Where() const;
    // A short text of the item for messages ("pick Box face 2").
    std::string Describe() const;
};

struct MacroParseResult {
    std::vector<InputItem> items;
    std::vector<std::string> messages;
    // The first line the reader refused (0: none), its text and why.
    int rejectedLine = 0;
    std::string rejectedText;
    std::string rejectedReason;
};

// Reads a macro text; never throws on any bytes.
MacroParseResult ParseMacro(const std::string& text, const std::string& source);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool IsValidUtf8(const std::string& bytes);

// Whether the text may name a screenshot (see the grammar).
bool IsScreenshotName(const std::string& name);

// Reads a number under the "C" locale: the whole text must be one finite
// number. False otherwise.
bool ParseMacroNumber(const std::string& text, double& value);
// Reads "x,y,z" (blanks allowed around the parts). False otherwise.
bool ParseMacroPoint(const std::string& text, double point[3]);

// Writes an item back as a macro line (the reader gives the same item back;
// numbers with 17 significant digits). Scripts and tokens as their text.
std::string WriteMacroItem(const InputItem& item);

}  // namespace zh
