// What the command dialogs of this folder draw and bind the same way: the
// icons their forms name, and the bindings of the "Advanced" page
// (approximation, overcrowning, tolerances), whose widgets and parameter
// names the dialogs share.
#pragma once

#include <QIcon>
#include <QString>

#include <initializer_list>
#include <utility>

class QAbstractButton;
class QMetaObject;
class QWidget;
class ParUiValueQtProxy;

namespace ZorUiQt {

class CmdDlgParameterLookup;
enum class CmdDlgKind;
class ZorCheckButton;
class ZorComboBoxInt;
class ZorContinuityButtons;
class ZorDoubleSpinBox;
class ZorExtendContainer;
class ZorLabel;
class ZorResetButton;
class ZorSelectionBox;
class ZorSpinBox;
class ZorSwitchButton;
class ZorTabWidget;
class ZorToleranceFrame;
class ZorToolButton;

// An icon drawn by the SVG engine from the resource path.
QIcon cmdDlgFormIcon(const char* path);

// The object, named.
template <class W>
W* cmdDlgNamed(W* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

using CmdDlgComboItems = std::initializer_list<std::pair<int, const char*>>;

// Adds the items to the box, their texts translated in the context of the
// dialog class (as the class's own tr would).
void addCmdDlgComboItems(const QMetaObject& dialogClass, ZorComboBoxInt* box, CmdDlgComboItems items);

// Binds a dialog's widgets to the parameters of the names, each kind of
// widget the way the forms of this folder bind it; a name the lookup does
// not find leaves its widgets disabled.
class CmdDlgBinder {
public:
    CmdDlgBinder(CmdDlgParameterLookup& find, QWidget* dialog) : m_find(find), m_dialog(dialog) {}

    CmdDlgParameterLookup& find() const { return m_find; }
    QWidget* dialog() const { return m_dialog; }
    // A proxy, child of the dialog, on the value of the name and kind.
    ParUiValueQtProxy* proxy(const char16_t* name, CmdDlgKind kind, std::initializer_list<QWidget*> widgets) const;
    void check(const char16_t* name, QAbstractButton* button) const;
    void toggle(const char16_t* name, ZorToolButton* button) const;
    void click(const char16_t* name, QAbstractButton* button) const;
    void spin(const char16_t* name, ZorDoubleSpinBox* box) const;
    // The items first, then the binding.
    ParUiValueQtProxy* combo(const char16_t* name, ZorComboBoxInt* box, CmdDlgComboItems items) const;

private:
    CmdDlgParameterLookup& m_find;
    QWidget* m_dialog;
};

// The page shown and the integer parameter of the name follow each other:
// each page stands for the value set with setPageValue, which the pages get
// before this binding so that the dialog opens on the page the parameter
// names.
void bindCmdDlgPages(CmdDlgParameterLookup& find, QWidget* dialog, ZorTabWidget* tabs, const char16_t* name);

// "ApproximationTab" (its header keeps the arrow), "OrderDefMode",
// "ApproxOrder" and "Parametrisierung" with the dialog's own
// parametrization items.
void bindCmdDlgApproximation(CmdDlgParameterLookup& find, QWidget* dialog, ZorExtendContainer* group,
                             ZorComboBoxInt* order, ZorSpinBox* approxOrder, ZorComboBoxInt* parametrization,
                             CmdDlgComboItems parametrizationItems);
// The same with the dialog's own order items.
void bindCmdDlgApproximation(CmdDlgParameterLookup& find, QWidget* dialog, ZorExtendContainer* group,
                             ZorComboBoxInt* order, ZorSpinBox* approxOrder, ZorComboBoxInt* parametrization,
                             CmdDlgComboItems orderItems, CmdDlgComboItems parametrizationItems);

// The overcrowning group: its header, the two lengths, their invert and
// individual-lengths buttons (the latter down while the lengths differ) and
// the type.
void bindCmdDlgOvercrowning(CmdDlgParameterLookup& find, QWidget* dialog, ZorExtendContainer* group,
                            ZorDoubleSpinBox* length1, ZorDoubleSpinBox* length2, ZorToolButton* invert,
                            ZorToolButton* differentLength, ZorComboBoxInt* type);

// The tolerances group: its header, the point, normal and segment
// tolerances and the button that fetches them. The normal tolerance is
// "NewNormalTolerance" unless the dialog's group names it otherwise.
void bindCmdDlgTolerances(CmdDlgParameterLookup& find, QWidget* dialog, ZorExtendContainer* group,
                          ZorDoubleSpinBox* point, ZorDoubleSpinBox* normal, ZorDoubleSpinBox* segment,
                          ZorResetButton* getTolerances, const char16_t* normalName = u"NewNormalTolerance");

// The tolerance spin boxes and the button that fetches them, for a group
// without a header of its own.
void bindCmdDlgTolerances(CmdDlgParameterLookup& find, QWidget* dialog, ZorDoubleSpinBox* point,
                          ZorDoubleSpinBox* normal, ZorDoubleSpinBox* segment, ZorResetButton* getTolerances,
                          const char16_t* normalName = u"NewNormalTolerance");

// What the surface and the edge fillet bind alike, one after the other as
// both dialogs bind them: the arc mode and the chordal type with their
// items, then the chordal switch; the coupling mode with its items, then
// the coupling switch; the four value labels of the result frame.
void bindCmdDlgFilletArc(const CmdDlgBinder& bind, ZorComboBoxInt* arcMode, ZorComboBoxInt* chordalType,
                         ZorCheckButton* chordalMode);
void bindCmdDlgFilletCoupling(const CmdDlgBinder& bind, ZorComboBoxInt* ripCollMode, ZorCheckButton* ripMode);
void bindCmdDlgFilletResults(const CmdDlgBinder& bind, ZorToleranceFrame* frame);

// The matching widgets that the matching dialog and the control points
// dialog's "Matching" page both hold: the forms derive from it and lay the
// widgets out each their own way; the names, texts and bindings are the
// same.
class CmdDlgMatchingOptions {
public:
    ZorLabel* label_2;
    ZorSelectionBox* selectionBoxMatchSurfaceSelInfo;
    ZorLabel* label_3;
    ZorSelectionBox* selectionBoxMatchReferenceSelInfo;
    ZorCheckButton* checkButtonMatchPartly;
    // A tool button, whatever its name says.
    ZorToolButton* checkButtonMatchUntrimmed;
    ZorToolButton* toolButtonMatchDynamic;
    ZorToolButton* toolButtonMatchCombDisplay;
    ZorCheckButton* checkButtonMatchEdges;
    ZorContinuityButtons* continuityButtonsMatch;
    ZorToolButton* toolButtonMatchExactAlignment;
    ZorCheckButton* checkButtonMatchExact;
    ZorComboBoxInt* comboBoxMatchExactLength;
    ZorCheckButton* checkButtonMatchBlendOption;
    ZorComboBoxInt* comboBoxMatchBlendOptionFix;
    // The angle's check button: it switches the plane matching on.
    ZorCheckButton* checkButtonMatchPlaneMatching;
    ZorDoubleSpinBox* spinBoxMatchPlaneMatchingAngle;
    ZorCheckButton* checkButtonMatchInside;
    ZorSelectionBox* selectionBoxInside;
    ZorToolButton* toolButtonMatchInsideExtrapol;
    ZorSwitchButton* switchButtonInsideTrim;
    ZorToleranceFrame* resultFrameMatch;

    // Points the set at the widgets of the same names in the form.
    template <class Form>
    void takeMatchingOptions(const Form& form)
    {
        label_2 = form.label_2;
        selectionBoxMatchSurfaceSelInfo = form.selectionBoxMatchSurfaceSelInfo;
        label_3 = form.label_3;
        selectionBoxMatchReferenceSelInfo = form.selectionBoxMatchReferenceSelInfo;
        checkButtonMatchPartly = form.checkButtonMatchPartly;
        checkButtonMatchUntrimmed = form.checkButtonMatchUntrimmed;
        toolButtonMatchDynamic = form.toolButtonMatchDynamic;
        toolButtonMatchCombDisplay = form.toolButtonMatchCombDisplay;
        checkButtonMatchEdges = form.checkButtonMatchEdges;
        continuityButtonsMatch = form.continuityButtonsMatch;
        toolButtonMatchExactAlignment = form.toolButtonMatchExactAlignment;
        checkButtonMatchExact = form.checkButtonMatchExact;
        comboBoxMatchExactLength = form.comboBoxMatchExactLength;
        checkButtonMatchBlendOption = form.checkButtonMatchBlendOption;
        comboBoxMatchBlendOptionFix = form.comboBoxMatchBlendOptionFix;
        checkButtonMatchPlaneMatching = form.checkButtonMatchPlaneMatching;
        spinBoxMatchPlaneMatchingAngle = form.spinBoxMatchPlaneMatchingAngle;
        checkButtonMatchInside = form.checkButtonMatchInside;
        selectionBoxInside = form.selectionBoxInside;
        toolButtonMatchInsideExtrapol = form.toolButtonMatchInsideExtrapol;
        switchButtonInsideTrim = form.switchButtonInsideTrim;
        resultFrameMatch = form.resultFrameMatch;
    }
    // The texts of these widgets but the extrapolation button's, translated
    // in the dialog's context.
    // The input and reference, untrimmed, partly, the continuity and the
    // options from the edges to the inside matching with its trim and
    // direction, and the exact length and blend choices. The extrapolation
    // button and the results each dialog binds itself.
    void bindMatchingOptions(const CmdDlgBinder& bind);
};

}  // namespace ZorUiQt
