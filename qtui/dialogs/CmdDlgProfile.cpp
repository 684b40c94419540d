/*
 * Builds the profile sweep dialog by binding selections, numbers, choices and collapsible groups
 * to named parameters. Everything happens in the constructor: the form is laid out, one lookup and
 * one binder serve the bindings, and column resizers then align the labels before the window is
 * fitted. Two local lambdas cover what recurs here, integer spin boxes and collapsible groups. No
 * values are computed or checked in this code.
 */
#include "qtui/dialogs/CmdDlgProfile.h"

#include <QFormLayout>
#include <QWidget>

#include "platform/columnresizer/columnresizer.h"
#include "qtui/dialogs/CmdDlgFormCommon.h"
#include "qtui/dialogs/CmdDlgParameterLookup.h"
#include "qtui/dialogs/ZorUiDialogRegistry.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/SelInfoQtProxy.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorExtendContainer.h"
#include "qtui/widgets/ZorFormBindings.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"
#include "ui_CmdDlgProfile.h"

ZOR_REGISTER_UI_DIALOG("CmdDlgProfile", CmdDlgProfile);

using namespace ZorUiQt;

CmdDlgProfile::CmdDlgProfile(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter,
                             QWidget* parent)
    : UiDialog(description, presenter, parent), m_form(new Ui::CmdDlgProfile)
{
    setUpContent(*m_form);

    Ui::CmdDlgProfile& f = *m_form;
    // One lookup serves the whole constructor because it remembers the reported names; a second
    // one would report the same missing name again.
    CmdDlgParameterLookup find(objectName(), description);
    const CmdDlgBinder bind(find, this);
    using K = CmdDlgKind;
    // Integer boxes are bound through a proxy that demands K::Int, so a parameter holding a double
    // is refused and the box disabled.
    const auto spinInt = [&bind](const char16_t* name, ZorSpinBox* box) {
        bindSpinBox(bind.proxy(name, K::Int, {box}), box);
    };
    // A collapsible group of the options page: its header shows the arrow
    // again after the binding turned it into a check box.
    const auto group = [this, &find](const char16_t* name, ZorExtendContainer* container, bool arrow) {
        // If the name is missing, the whole container is disabled, and in Qt that disables the
        // child widgets inside it too.
        bindExtendContainer(find.value(name, K::Bool, {container}), this, container);
        // This must follow the binding, which changes the header; set earlier, the arrow mode
        // would be lost.
        if (arrow) container->setExtendMode(ZorExtendContainer::FixedArrowMode);
    };

    find.selection(u"ProfileInput", f.selectionBoxProfile1, this);
    find.selection(u"GuideInput", f.selectionBoxGuide, this);
    find.selection(u"GuideSupportInput", f.selectionBoxGuideSurface, this);
    // The end profile goes to the second profile box: "ProfileInput" pairs with
    // selectionBoxProfile1 and "ProfileInputEnd" with selectionBoxProfile2.
    find.selection(u"ProfileInputEnd", f.selectionBoxProfile2, this);
    bind.spin(u"ProfileRotation", f.doubleSpinBoxRotationB);
    bind.spin(u"ProfileRotationEnd", f.doubleSpinBoxRotationE);
    bind.combo(u"OrderTypeProfile", f.comboBoxProfileOrder, {{0, "Fix"}, {1, "Profile"}});
    spinInt(u"OrderProfile", f.spinBoxProfileOrder);
    // The values start at -1 for "---", so they run one behind the list positions: "G0" is the
    // second entry but stands for 0.
    bind.combo(u"ProfileStartContinuity", f.comboBoxProfileCont,
               {{-1, "---"}, {0, "G0"}, {1, "G1"}, {2, "G2"}, {3, "G3"}});
    // "Spine" in a parameter name goes with "Guide" in the widget name, here as well as for
    // "OrderSpine", "ExtrapolateSpine" and "SpineExtrapolation".
    bind.combo(u"OrderTypeSpine", f.comboBoxGuideOrder, {{0, "Fix"}, {1, "Guide"}});
    spinInt(u"OrderSpine", f.spinBoxGuideOrder);
    bind.combo(u"ProfileGuideContinuity", f.comboBoxGuideCont, {{0, "G0"}, {1, "G1"}, {2, "G2"}});
    // The values do not follow the list order.
    bind.combo(u"MovingFrameType", f.comboBoxAdjust,
               {{0, "Fix"}, {2, "Tangent Weak"}, {4, "Normal Weak"}, {1, "Tangent"}, {3, "Normal"}, {5, "Both"}});
    // Passing false leaves the header as the binding made it, without the arrow that the other
    // groups get back.
    group(u"ProfilePositioning", f.groupBoxPosition, false);
    // A push button that stays down while the profile plane is turned.
    bind.check(u"ProfPlaneRotate180", f.pushButtonRotate);
    bind.toggle(u"ProfPlaneInvert", f.toolButtonInvert);
    group(u"Guide2Tab", f.groupBoxGuide2, true);
    find.selection(u"Guide2Input", f.selectionBoxGuide2, this);
    find.selection(u"Guide2SupportInput", f.selectionBoxSurface2, this);
    bind.toggle(u"TrimProfile", f.toolButtonTrim);
    bind.check(u"ProfileGuideScaling", f.checkButtonGuide2Scaling);
    // The values again differ from the list order: the first entry, "Extrapolate", stands for 3
    // and the third, "3D", for 1. No entry carries 0.
    bind.combo(u"ProfileScalingType", f.comboBoxGuide2Scaling,
               {{3, "Extrapolate"}, {2, "2D"}, {1, "3D"}, {4, "Blend"}});
    group(u"ExtensionTab", f.groupBoxExtension, true);
    bind.check(u"ExtrapolateProfile", f.checkButtonExtensionProfile);
    bind.check(u"ExtrapolateSpine", f.checkButtonExtensionGuide);
    bind.spin(u"ProfileExtrapolation", f.doubleSpinBoxExtensionProfile);
    bind.spin(u"SpineExtrapolation", f.doubleSpinBoxExtensionGuide);
    group(u"PipeTab", f.groupBoxPipe, true);
    // "ProfileRadiusEnd" is the on/off value, while "ProfileRadiusE" below is the number; swapping
    // the two names would bind each widget to the wrong parameter.
    bind.check(u"ProfileRadiusEnd", f.checkButtonPipeE);
    bind.spin(u"ProfileRadiusB", f.doubleSpinBoxPipeB);
    bind.spin(u"ProfileRadiusE", f.doubleSpinBoxPipeE);
    bind.spin(u"PipeAngle", f.doubleSpinBoxPipeAngle);

    // The label columns of the first page and of its position group keep
    // one width, and so do those of the three groups of the second page.
    auto* profileColumns = new ColumnResizer(this);
    profileColumns->addWidgetsFromFormLayout(f.formLayoutProfileTab, QFormLayout::LabelRole);
    profileColumns->addWidgetsFromFormLayout(f.formLayoutPosition, QFormLayout::LabelRole);
    // A resizer of its own keeps the options page independent, so a long label there does not
    // widen the column of the first page.
    auto* optionColumns = new ColumnResizer(this);
    optionColumns->addWidgetsFromFormLayout(f.formLayoutPipe, QFormLayout::LabelRole);
    optionColumns->addWidgetsFromFormLayout(f.formLayout2ndGuide, QFormLayout::LabelRole);
    optionColumns->addWidgetsFromFormLayout(f.layoutAliginExtend, QFormLayout::LabelRole);
    adjustSize();
}

CmdDlgProfile::~CmdDlgProfile() { delete m_form; }
