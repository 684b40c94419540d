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
    QTreeView* treeColors;
    // Keyboard
    QWidget* tabFunctionKeys;
    ZorComboBoxInt* comboBoxIntFunctionKeyModifier;
    ZorToolButton* resetFunctionKeyItemsButton;
    QTreeView* treeViewUiCommandsFunctionKeys;
    QWidget* widget;
    QGridLayout* gridLayoutFunctionKeys;
    // In the order of cmdDlgOptionsKeys().
    std::vector<ZorCommandDropFrame*> keyFrames;
    // Marking Menus
    QWidget* tabRadialCustomize;
    QFormLayout* formLayoutRMCustomizing;
    ZorComboBoxInt* comboBoxRadialMenuChooser;
    ZorToolButton* resetRadialMenuItemsButton;
    ZorSpinBox* spinBoxRadialMenuNumberElement;
    QTreeView* treeViewUiCommandsRadialMenu;
    ZorRadialMenuConfigurator* radialMenuWidget;
    QFormLayout* formLayoutRMOptions;
    ZorCheckButton* checkButtonOnFly;
    ZorCheckButton* checkButtonRadialMenuHidden;
    ZorDoubleSpinBox* spinBoxRadialMenuDrawDelay;

    // The pages of a form whose members carry these names (a Designer
    // form's Ui class), without their keys.
    template <class Form>
    static CmdDlgOptionsPages of(const Form& f)
    {
        CmdDlgOptionsPages g;
        g.tabColors = f.tabColors;
        g.treeColors = f.treeColors;
        g.tabFunctionKeys = f.tabFunctionKeys;
        g.comboBoxIntFunctionKeyModifier = f.comboBoxIntFunctionKeyModifier;
        g.resetFunctionKeyItemsButton = f.resetFunctionKeyItemsButton;
        g.treeViewUiCommandsFunctionKeys = f.treeViewUiCommandsFunctionKeys;
        g.widget = f.widget;
        g.tabRadialCustomize = f.tabRadialCustomize;
        g.formLayoutRMCustomizing = f.formLayoutRMCustomizing;
        g.comboBoxRadialMenuChooser = f.comboBoxRadialMenuChooser;
        g.resetRadialMenuItemsButton = f.resetRadialMenuItemsButton;
        g.spinBoxRadialMenuNumberElement = f.spinBoxRadialMenuNumberElement;
        g.treeViewUiCommandsRadialMenu = f.treeViewUiCommandsRadialMenu;
        g.radialMenuWidget = f.radialMenuWidget;
        g.formLayoutRMOptions = f.formLayoutRMOptions;
        g.checkButtonOnFly = f.checkButtonOnFly;
        g.checkButtonRadialMenuHidden = f.checkButtonRadialMenuHidden;
        g.spinBoxRadialMenuDrawDelay = f.spinBoxRadialMenuDrawDelay;
        return g;
    }
    // The keys of the keyboard page, made from the key table into a grid on
    // its key widget, and their tool tips translated in the context.
    void addKeyFrames(const char* context);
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
