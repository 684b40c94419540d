// The options dialog's pages after "General": "Colors" (six colour tables in
// one tree), "Keyboard" (a command per key of a German keyboard picture,
// for the chosen modifier) and "Marking Menus" (the radial menu of the
// chosen mouse button, filled by dragging commands from the list beside
// it). The full options form derives from it; the widget names, texts and
// bindings are those the options controller's group answers to.
#pragma once

#include <vector>

class QFormLayout;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QTreeView;
class QVBoxLayout;
class QWidget;
class ZorRadialMenuConfigurator;

namespace ZorUiQt {

class CmdDlgBinder;
class ZorCheckButton;
class ZorComboBoxInt;
class ZorCommandDropFrame;
class ZorDoubleSpinBox;
class ZorLabel;
class ZorSpinBox;
class ZorTabWidget;
class ZorToolButton;

// One key of the keyboard picture: its label (the frame's first tool tip
// and caption), the name its frame and parameter carry, its grid cell.
struct CmdDlgOptionsKey {
    const char* label;  // UTF-8
    const char* name;
    int row;
    int column;
};

// The 57 keys in the grid's reading order (row by row, left to right).
const std::vector<CmdDlgOptionsKey>& cmdDlgOptionsKeys();

class CmdDlgOptionsPages {
public:
    // Colors
    QWidget* tabColors;
    QVBoxLayout* verticalLayoutColors;
    QTreeView* treeColors;
    // Keyboard
    QWidget* tabFunctionKeys;
    QVBoxLayout* verticalLayoutFunctionKeys;
    QHBoxLayout* horizontalLayoutFunctionKeyModifier;
    ZorLabel* label_61;
    ZorComboBoxInt* comboBoxIntFunctionKeyModifier;
    ZorToolButton* resetFunctionKeyItemsButton;
    QTreeView* treeViewUiCommandsFunctionKeys;
    QWidget* widget;
    QGridLayout* gridLayoutFunctionKeys;
    // In the order of cmdDlgOptionsKeys().
    std::vector<ZorCommandDropFrame*> keyFrames;
    // Marking Menus
    QWidget* tabRadialCustomize;
    QVBoxLayout* verticalLayoutRadialCustomize;
    QGroupBox* groupBox_5;
    QFormLayout* formLayoutRMCustomizing;
    ZorLabel* labelRadialMenuChoose;
    QHBoxLayout* horizontalLayoutRadialMenuChooser;
    ZorComboBoxInt* comboBoxRadialMenuChooser;
    ZorToolButton* resetRadialMenuItemsButton;
    ZorLabel* label_8;
    ZorSpinBox* spinBoxRadialMenuNumberElement;
    QTreeView* treeViewUiCommandsRadialMenu;
    ZorRadialMenuConfigurator* radialMenuWidget;
    QGroupBox* groupBox_6;
    QFormLayout* formLayoutRMOptions;
    ZorCheckButton* checkButtonOnFly;
    ZorCheckButton* checkButtonRadialMenuHidden;
    ZorDoubleSpinBox* spinBoxRadialMenuDrawDelay;

    // The three pages, added to the tabs after "General" in the order
    // "Colors", "Keyboard", "Marking Menus".
    void setupPages(ZorTabWidget* tabs);
    // Their texts, translated in the context.
    void retranslatePages(ZorTabWidget* tabs, const char* context);
    // The constructor's steps for these pages, in their order: the colour
    // tables, the radial-menu options and editor, the mouse-button and
    // segment choices, the command list, the page values with
    // "OptionsCategory" (tabGeneral is the first page), the two column
    // resizers over the given "General" layouts, the modifier choice and
    // its reset, and the 57 keys.
    void bindPages(const CmdDlgBinder& bind, ZorTabWidget* tabs, QWidget* tabGeneral,
                   QFormLayout* formLayoutTolerances, QFormLayout* formLayoutUpdate, QFormLayout* formLayoutUI);
};

}  // namespace ZorUiQt
