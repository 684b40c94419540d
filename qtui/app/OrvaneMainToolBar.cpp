/*
 * Fills a frame with three sections of tool buttons: documents and view on the left, parametric
 * update in the centre, visibility and display modes on the right. Buttons take their actions by
 * name from the OrvaneUiActions given to the constructor. The parametric switch has no such
 * action: it is tied to a global option through a proxy that passes values both ways. Margins and
 * spacing are set on all three sections together and read back from the left one.
 */
#include "qtui/app/OrvaneMainToolBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolButton>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParUIValue.h"
#include "framework/HevKrString.h"
#include "qtui/app/OrvaneUiActions.h"
#include "qtui/app/ZorSvgIcon.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorRightLeftClickToolButton.h"

namespace {

// The sections of the centring layout: 0 right, 1 centre, 2 left.
constexpr int kMainBarRightSection = 0;
constexpr int kMainBarCentreSection = 1;
constexpr int kMainBarLeftSection = 2;

QIcon MainBarSvgIcon(const char* path) {
    ZorSvgIcon icon;
    icon.addFile(QString::fromLatin1(path));
    return icon.icon();
}

}  // namespace

OrvaneMainToolBar::OrvaneMainToolBar(OrvaneUiActions* actions, QWidget* mainWindow, QWidget* parent)
    : QFrame(parent), m_mainWindow(mainWindow), m_actions(actions) {
    auto* centring = new CenterLayoutQt();
    centring->setPartSpacing(15);
    centring->setStretchSides(true);
    centring->setPartMargins(0, 0, 0, 0);
    centring->setContentsMargins(0, 0, 0, 0);
    m_left = new QHBoxLayout();
    m_centre = new QHBoxLayout();
    m_right = new QHBoxLayout();
    // The centring layout owns the sections as its items (it never gives
    // one back, so they take no QObject parent); the buttons are children
    // of this bar.
    for (QHBoxLayout* section : {m_left, m_centre, m_right}) section->setContentsMargins(0, 0, 0, 0);
    centring->setItem(m_left, kMainBarLeftSection);
    centring->setItem(m_centre, kMainBarCentreSection);
    centring->setItem(m_right, kMainBarRightSection);
    setLayout(centring);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setAutoFillBackground(true);

    // Document group, then the view group after a stretch.
    addButton(m_left, "document/new");
    addButton(m_left, "document/open");
    addButton(m_left, "document/save");
    addButton(m_left, "document/importObjects");
    addButton(m_left, "document/exportObjects");
    addButton(m_left, "document/print");
    // One button serves both directions, so it gets an icon showing the pair. This is the one
    // place where the button returned by addButton is used.
    ZorUiQt::ZorRightLeftClickToolButton* undo = addButton(m_left, "document/undo", "document/redo");
    undo->setIcon(MainBarSvgIcon(":/icons/general/undo_redo.svg"));
    addButton(m_left, "program/options");
    m_left->addStretch();
    addButton(m_left, "view/zoom");
    addButton(m_left, "view/zoomExtents");
    addButton(m_left, "view/undo", "view/redo");
    addButton(m_left, "view/scale", "view/unscale");

    addButton(m_centre, "parametric/updateStep");
    // Each call appends to the section, so this order puts the switch between the two update
    // buttons.
    addParametricSwitch();
    addButton(m_centre, "parametric/updateAll");

    // Visibility and selection, then the display modes after a stretch.
    addButton(m_right, "view/hideObjects");
    addButton(m_right, "view/showObjects");
    addButton(m_right, "view/isolateObjects", "view/unisolateObjects");
    addButton(m_right, "view/hideSwap");
    addButton(m_right, "selection/fence");
    addButton(m_right, "selection/chain");
    m_right->addStretch();
    addButton(m_right, "view/mode/orvaneWireframe", "view/mode/wireframe");
    addButton(m_right, "view/mode/orvaneShading", "view/mode/shaded");
    addButton(m_right, "view/mode/rendered");
    m_displayOptions = new QToolButton(this);
    // Without the actions or the popup action the button still takes its place in the row, but has
    // no default action.
    if (m_actions != nullptr) {
        if (QAction* popup = m_actions->getAction("displayOptionsPopup")) m_displayOptions->setDefaultAction(popup);
    }
    // Pressing the button opens the menu at once and does not trigger its own action.
    m_displayOptions->setPopupMode(QToolButton::InstantPopup);
    m_right->addWidget(m_displayOptions);
}

OrvaneMainToolBar::~OrvaneMainToolBar() = default;

// Makes a button even when a name yields no action, so the result is never null and the caller may
// use it unchecked. A null right name means there is no action for the right button. The bar is
// the button's parent and so deletes it.
ZorUiQt::ZorRightLeftClickToolButton* OrvaneMainToolBar::addButton(QHBoxLayout* layout, const char* left,
                                                                   const char* right) {
    QAction* leftAction = m_actions != nullptr ? m_actions->getAction(left) : nullptr;
    QAction* rightAction = m_actions != nullptr && right != nullptr ? m_actions->getAction(right) : nullptr;
    auto* button = new ZorUiQt::ZorRightLeftClickToolButton(leftAction, rightAction, this);
    layout->addWidget(button);
    return button;
}

// Appends to m_centre, which must already exist.
void OrvaneMainToolBar::addParametricSwitch() {
    m_switch = new ZorUiQt::ZorSwitchButton(this);
    m_switch->setObjectName(QStringLiteral("GlobalParametricSwitch"));
    // A plain click works the switch; the menu opens only when the button is held down.
    m_switch->setPopupMode(QToolButton::DelayedPopup);
    // The QVariant given with each entry is the mode that the entry stands for.
    m_switch->addSwitchAction(MainBarSvgIcon(":/icons/ui/Parametric_OFF.svg"), tr("Freeform Mode"),
                              QVariant(kFreeformMode), QString());
    m_switch->addSwitchAction(MainBarSvgIcon(":/icons/ui/Parametric_ON.svg"), tr("Feature Mode"),
                              QVariant(kFeatureMode), QString());
    m_centre->addWidget(m_switch);

    const HevKrRefPtr<HevKrParUIValue> option =
        HevKrGlobalOptions::Instance()->GetOption(HevKrWString(u"HevKrFeatureCreationMode"));
    m_switchProxy = new ParUiValueQtProxy(option.Get(), this);
    // The first connection carries the user's choice to the proxy, the second brings the proxy's
    // value back to the switch. qOverload picks the int form among functions of the same name.
    connect(m_switch, &ZorUiQt::ZorSwitchButton::valueChanged, m_switchProxy,
            qOverload<int>(&ParUiValueQtProxy::setValue));
    connect(m_switchProxy, qOverload<int>(&ParUiValueQtProxy::valueChanged), m_switch,
            &ZorUiQt::ZorSwitchButton::setValue);
    m_switchProxy->connectWidgetState(m_switch);
    m_switchProxy->setupParameterHelp(m_switch);
    // Comes last, when both connections stand, so that a value signalled from here reaches the
    // switch.
    m_switchProxy->updateWidget();
}

// One side of one section speaks for all: the constructor sets every margin to 0 and
// setLayoutMargins gives all sides of all sections the same number.
int OrvaneMainToolBar::layoutMargins() const {
    const QMargins margins = m_left->contentsMargins();
    return margins.left();
}

void OrvaneMainToolBar::setLayoutMargins(int margins) {
    // Negative values are ignored and the old margins stay; 0 is accepted. After a call with 4,
    // layoutMargins returns 4.
    if (margins < 0) return;
    for (QHBoxLayout* section : {m_left, m_centre, m_right}) section->setContentsMargins(margins, margins, margins, margins);
}

// Until setLayoutSpacing has stored a number, QBoxLayout falls back on its parent's spacing;
// without a parent it gives -1, a value that setLayoutSpacing ignores.
int OrvaneMainToolBar::layoutSpacing() const { return m_left->spacing(); }

void OrvaneMainToolBar::setLayoutSpacing(int spacing) {
    if (spacing < 0) return;
    for (QHBoxLayout* section : {m_left, m_centre, m_right}) section->setSpacing(spacing);
}
