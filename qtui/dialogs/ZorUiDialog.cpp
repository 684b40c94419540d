/*
 * Builds the window around a command's form: a content area, a button row chosen by the
 * description's flag bits, and tool buttons tied to parameters looked up by name. Clicks, Escape
 * and close requests are passed to the presenter, which may be null. The form comes in through
 * setContentWidget or setMainWindowContent; these also set the object name that the settings keys
 * are made from, so one of them must run before the first SetVisible. SetVisible then places the
 * dialog in a dock panel or leaves it a window, and restores or stores its layout. Apart from
 * that, a timer fades the window while it is inactive, steered by two global options.
 */
#include "qtui/dialogs/ZorUiDialog.h"

#include "qtui/dialogs/ZorDialogDock.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTimerEvent>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

#include "framework/HevKrGlobalOptions.h"
#include "framework/HevKrParList.h"
#include "interaction/commands/HevKrUIDialog.h"
#include "model/parameters/HevKrParUI.h"
#include "qtui/widgets/DlgParameterVariants.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorGuiSvgIconEngine.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorParameterHelp.h"
#include "qtui/widgets/ZorWidgetMixins.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace ZorUiQt {

namespace {

// Marks a widget whose tool tips the dialog fills from the help.
const char* const kWatchedToolTip = "zorHelpToolTipWatched";

// A square tool button as high as a push button, with parameter help.
class ToolPushButton : public QToolButton, public HandleParameterHelp {
public:
    explicit ToolPushButton(QWidget* parent) : QToolButton(parent)
    {
        // A throwaway button, never shown, gives the height that the current style and font ask
        // for, so the square button matches the push buttons in its row.
        QPushButton measure(QStringLiteral("Button 1"));
        const int side = measure.sizeHint().height();
        setFixedSize(side, side);
    }

protected:
    // The help handler goes first; an event it takes never reaches the tool button.
    bool event(QEvent* e) override { return handleHelpEvent(e) || QToolButton::event(e); }
};

QIcon svgIcon(const QString& path)
{
    QIcon icon;
    addIconFile(icon, newSvgIconEngine(icon), path);
    return icon;
}

// The text comes with a byte count, so it need not end in a zero. Null, or a length of zero or
// less, gives an empty string.
QString utf8(const char* text, std::int64_t length)
{
    return text && length > 0 ? QString::fromUtf8(text, int(length)) : QString();
}

}  // namespace

// The layout must stay a box layout: both content setters cast it to QBoxLayout and insert the
// form at index 0.
DialogContent::DialogContent(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

// The order of the steps counts: the title is set before addToolButtons, which builds the variants
// title from it, and the button box exists before the tool buttons are added to it.
UiDialog::UiDialog(const HevKrUiDlgDescription* description, HevKrUiDlgPresenterInterface* presenter, QWidget* parent)
    : UiDialogBase(description, presenter, parent)
{
    m_content = new DialogContent(this);
    auto* layout = new QVBoxLayout(this);

    if (description) {
        // The title is UTF-16 and its length counts 16-bit units, while the icon path below is
        // UTF-8 counted in bytes.
        setWindowTitle(description->title && description->titleLength > 0
                           ? QString::fromUtf16(description->title, int(description->titleLength))
                           : QString());
        const QString icon = utf8(description->iconPath, description->iconPathLength);
        if (!icon.isEmpty()) setWindowIcon(QIcon(icon));
    }
    // Each bit adds one button: 1 OK, 2 Cancel, 4 Apply, 8 Preview, 16 Close; addToolButtons reads
    // 32, 64 and 128. A value of 7 gives OK, Apply and Cancel, with Apply as the default. A null
    // description gives none of them.
    const int flags = description ? description->buttons : 0;

    m_box = new QDialogButtonBox(this);
    if (flags & 1) {
        m_ok = m_box->addButton(QDialogButtonBox::Ok);
        connect(m_ok, &QAbstractButton::clicked, this, &UiDialog::dialogAccepted);
    }
    if (flags & 4) {
        m_apply = m_box->addButton(QDialogButtonBox::Apply);
        connect(m_apply, &QAbstractButton::clicked, this, &UiDialog::applyClicked);
    }
    if (flags & 8) {
        m_preview = m_box->addButton(tr("Preview"), QDialogButtonBox::ActionRole);
        connect(m_preview, &QAbstractButton::clicked, this, &UiDialog::previewClicked);
    }
    if (flags & 16) {
        // Closing by this button accepts.
        QPushButton* close = m_box->addButton(QDialogButtonBox::Close);
        connect(close, &QAbstractButton::clicked, this, &UiDialog::dialogAccepted);
    }
    if (flags & 2) {
        m_cancel = m_box->addButton(QDialogButtonBox::Cancel);
        connect(m_cancel, &QAbstractButton::clicked, this, &UiDialog::dialogRejected);
    }
    addToolButtons(description);

    m_buttonRow = new QHBoxLayout;
    m_buttonRow->addWidget(m_box, 1);
    layout->addWidget(m_content);
    layout->addLayout(m_buttonRow);

    // Escape rejects the dialog: that reports Cancel.
    connect(this, &QDialog::accepted, this, &UiDialog::dialogAccepted);
    // The button box's own accepted and rejected signals are not connected, so a click reports
    // through its clicked connection; these two connections serve accept() and reject().
    connect(this, &QDialog::rejected, this, &UiDialog::dialogRejected);

    // A dialog has one default button and the last call wins, so Preview goes before Apply, and OK
    // answers Enter only when neither exists.
    if (m_apply) m_apply->setDefault(true);
    if (m_preview) m_preview->setDefault(true);
    if (m_ok && !m_apply && !m_preview) m_ok->setDefault(true);

    bindFadingOptions();
}

// Defined where DialogDock is a complete type, which the owning pointer m_dock needs to delete it.
UiDialog::~UiDialog() = default;

// Gives null when the description, its dialog or its parameter list is missing, so callers can
// pass a null description straight through.
HevKrParUIValue* UiDialog::findValue(const HevKrUiDlgDescription* description, const char16_t* name) const
{
    HevKrParList* list = description && description->dialog ? description->dialog->GetParameterList() : nullptr;
    if (!list) return nullptr;
    HevKrRefPtr<HevKrParUIValue> found;
    list->FindUIValue(HevKrWString(name), found);
    // The group keeps the parameter alive as long as the dialog needs it.
    return found.Get();
}

// The parametric switch, the trash can and the variants button depend on flag bits; the buttons
// after them appear whenever their parameter exists, whatever the flags say. ResetRole keeps a
// click from making the box emit accepted or rejected.
void UiDialog::addToolButtons(const HevKrUiDlgDescription* description)
{
    const int flags = description ? description->buttons : 0;
    const auto bindState = [this](ParUiValueQtProxy* proxy, QWidget* widget) {
        proxy->connectWidgetState(widget);
        proxy->setupParameterHelp(dynamic_cast<HandleParameterHelp*>(widget));
    };

    if (flags & 32) {
        auto* sw = new ZorSwitchButton(this);
        // The last argument is the number exchanged with CreateFeature: choosing Reusable sends 3.
        // Renumbering an action changes what the parameter receives.
        sw->addSwitchAction(plainIcon(QStringLiteral(":/icons/ui/Parametric_OFF_small.svg")), tr("Freeform"), 2);
        sw->addSwitchAction(plainIcon(QStringLiteral(":/icons/ui/Parametric_Hybrid_small.svg")), tr("Reusable"), 3);
        sw->addSwitchAction(plainIcon(QStringLiteral(":/icons/ui/Parametric_ON_small.svg")), tr("Feature"), 4);
        auto* proxy = new ParUiValueQtProxy(findValue(description, u"CreateFeature"), this);
        connect(sw, &ZorSwitchButton::valueChanged, proxy, qOverload<int>(&ParUiValueQtProxy::setValue));
        connect(proxy, qOverload<int>(&ParUiValueQtProxy::valueChanged), sw, &ZorSwitchButton::setValue);
        bindState(proxy, sw);
        // Comes after the connections, since the parameter's present value reaches the switch
        // through them.
        proxy->updateWidget();
        m_parametricSwitch = sw;
        m_box->addButton(sw, QDialogButtonBox::ResetRole);
    }
    if (flags & 64) {
        auto* button = new ToolPushButton(this);
        button->setIcon(svgIcon(QStringLiteral(":/icons/dialogs/trash_can.svg")));
        button->setToolTip(tr("Remove Morphing"));
        bindClickToToggle(findValue(description, u"RemoveMorphing"), this, button);
        m_removeMorphing = button;
        m_box->addButton(button, QDialogButtonBox::ResetRole);
    }
    if (flags & 128) {
        HevKrParList* list = description && description->dialog ? description->dialog->GetParameterList() : nullptr;
        HevKrRefPtr<HevKrParList> found;
        if (list) list->FindList(HevKrWString(u"ParVarCtl"), found);
        // A missing list and a list of another type end alike: the cast gives null, and neither
        // the button nor the variants dialog is made.
        auto* variantControl = dynamic_cast<HevKrParUI*>(found.Get());
        if (variantControl) {
            auto* button = new ToolPushButton(this);
            button->setCheckable(true);
            button->setIcon(svgIcon(QStringLiteral(":/icons/dialogs/buttons_variants.svg")));
            button->setToolTip(tr("Variants"));
            auto* proxy = new ParUiValueQtProxy(findValue(description, u"ShowDialog"), this);
            connect(button, &QAbstractButton::toggled, proxy, qOverload<bool>(&ParUiValueQtProxy::setValue));
            // A change on either side is passed to the other. The loop ends because setChecked()
            // with the state the button already has emits no toggled().
            connect(proxy, qOverload<bool>(&ParUiValueQtProxy::valueChanged), button, &QAbstractButton::setChecked);
            bindState(proxy, button);
            proxy->updateWidget();
            m_variants = button;
            m_box->addButton(button, QDialogButtonBox::ResetRole);

            auto* variants = new DlgParameterVariants(variantControl, this);
            // The title is read once: a dialog titled "Shell" gets "Shell Variants", and a later
            // change of title is not followed.
            variants->setWindowTitle(tr("%1 Variants").arg(windowTitle()));
            // State alone: enabled now, shown only when "DlgControl" says so.
            auto* control = new ParUiValueQtProxy(findValue(description, u"DlgControl"), this);
            control->connectWidgetState(variants);
        }
    }
    if (HevKrParUIValue* visible = findValue(description, u"FeatureVisible")) {
        auto* toggle = new ZorToggleIcon(this);
        toggle->setToolTip(tr("Show"));
        toggle->setOnIcon(svgIcon(QStringLiteral(":/icons/general/show.svg")));
        toggle->setOffIcon(svgIcon(QStringLiteral(":/icons/general/hide.svg")));
        auto* proxy = new ParUiValueQtProxy(visible, this);
        connect(toggle, &ZorToggleIcon::valueChanged, proxy, qOverload<bool>(&ParUiValueQtProxy::setValue));
        connect(proxy, qOverload<bool>(&ParUiValueQtProxy::valueChanged), toggle, &ZorToggleIcon::setValue);
        bindState(proxy, toggle);
        proxy->updateWidget();
        m_box->addButton(toggle, QDialogButtonBox::ResetRole);
    }
    if (HevKrParUIValue* defaults = findValue(description, u"RestoreDefaults")) {
        m_restoreDefaults = m_box->addButton(QDialogButtonBox::RestoreDefaults);
        auto* proxy = new ParUiValueQtProxy(defaults, this);
        // The signal runs one way only: the button has no checked state that would have to follow
        // the parameter.
        connect(m_restoreDefaults, &QAbstractButton::clicked, proxy, &ParUiValueQtProxy::toggleValue);
        proxy->connectWidgetState(m_restoreDefaults);
        proxy->updateWidget();
    }
    const std::pair<const char16_t*, const char*> actions[] = {{u"ImportAction", "Import"}, {u"ExportAction", "Export"}};
    for (const auto& action : actions) {
        HevKrParUIValue* parameter = findValue(description, action.first);
        if (!parameter) continue;
        auto* button = new ZorToolButton(this);
        button->setText(tr(action.second));
        button->setToolTip(tr(action.second));
        bindClickToToggle(parameter, this, button);
        m_box->addButton(button, QDialogButtonBox::ResetRole);
    }
}

// ---- fading ----

void UiDialog::bindFadingOptions()
{
    HevKrRefPtr<HevKrGlobalOptions>& options = HevKrGlobalOptions::Instance();
    // Without global options the fading members keep their initial values. The minimum is read
    // before the switch, because switching fading on may start the timer at once and startFading
    // tests the minimum.
    if (!options) return;
    if (HevKrRefPtr<HevKrParUIValue> minimum = options->GetOption(HevKrWString(u"FadingMinimum"))) {
        auto* proxy = new ParUiValueQtProxy(minimum.Get(), this);
        connect(proxy, qOverload<double>(&ParUiValueQtProxy::valueChanged), this, &UiDialog::fadingValueChanged);
        proxy->updateWidget();
    }
    if (HevKrRefPtr<HevKrParUIValue> fading = options->GetOption(HevKrWString(u"Fading"))) {
        auto* proxy = new ParUiValueQtProxy(fading.Get(), this);
        connect(proxy, qOverload<bool>(&ParUiValueQtProxy::valueChanged), this, &UiDialog::fadingEnableChanged);
        proxy->updateWidget();
    }
}

void UiDialog::startFading()
{
    // A timer id of -1 means that no timer runs. Leaving, deactivation and option changes can all
    // call this in a row; without the last test a second timer would overwrite the id, and the
    // first could no longer be killed.
    if (!m_fadingEnabled || m_fadingMinimum >= 1.0 || isActiveWindow() || m_fadingTimer != -1) return;
    m_fadingTimer = startTimer(kFadingTickMs, Qt::CoarseTimer);
}

void UiDialog::stopFading()
{
    if (m_fadingTimer != -1) killTimer(m_fadingTimer);
    m_fadingTimer = -1;
    // Set even when no timer runs: a fade that reached its minimum has ended its own timer and
    // left the window dimmed.
    setWindowOpacity(1.0);
}

void UiDialog::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_fadingTimer || m_fadingTimer == -1) return;
    double opacity = windowOpacity() - kFadingStep;
    // The last step lands exactly on the minimum: with a minimum of 0.5, a computed 0.48 becomes
    // 0.5 and the timer ends.
    if (m_fadingMinimum >= opacity) {
        killTimer(m_fadingTimer);
        m_fadingTimer = -1;
        opacity = m_fadingMinimum;
    }
    setWindowOpacity(opacity);
}

void UiDialog::fadingValueChanged(double val)
{
    // NaN compares false: it stays at the floor too.
    m_fadingMinimum = val > 0.01 ? val : 0.01;
    // A running timer simply goes on towards the new minimum. A window resting at 0.3 when the
    // minimum rises to 0.6 gets a new timer, and its first tick lifts it to 0.6. From 1.0 up there
    // is nothing to fade.
    if (m_fadingMinimum < 1.0)
        startFading();
    else
        stopFading();
}

void UiDialog::fadingEnableChanged(bool val)
{
    // Must be set before startFading, which returns at once while the flag is false.
    m_fadingEnabled = val;
    if (val)
        startFading();
    else
        stopFading();
}

void UiDialog::watchParameterToolTips()
{
    // The paragraph is read when a tool tip is asked for, not before: the
    // help window and its collection are opened on first use only.
    for (QWidget* widget : findChildren<QWidget*>()) {
        auto* help = dynamic_cast<HandleParameterHelp*>(widget);
        // A widget without a help topic is left unmarked, so the next show looks at it again; a
        // marked one is skipped.
        if (help == nullptr || help->helpTopic().isEmpty() || widget->property(kWatchedToolTip).toBool()) continue;
        widget->setProperty(kWatchedToolTip, true);
        widget->installEventFilter(this);
    }
}

bool UiDialog::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::ToolTip && ParameterHelpService::current() != nullptr) {
        // The text is set before the event goes on to the widget, so the tool tip about to open
        // already shows it.
        if (auto* help = dynamic_cast<HandleParameterHelp*>(watched)) help->applyHelpToolTip();
    }
    return QDialog::eventFilter(watched, e);
}

bool UiDialog::event(QEvent* e)
{
    // The bindings are complete once the dialog is shown: from then on each
    // bound widget shows its parameter's paragraph from the help as its
    // tool tip (a form's own tool tip stays while the help has none).
    if (e->type() == QEvent::Show) watchParameterToolTips();
    if (e->type() == QEvent::WindowActivate)
        stopFading();
    else if (e->type() == QEvent::WindowDeactivate)
        startFading();
    return QDialog::event(e);
}

// The pointer over the dialog brings back full opacity even while another window is active.
// leaveEvent lets it fade again, unless the dialog is the active window.
void UiDialog::enterEvent(QEvent* e)
{
    stopFading();
    QDialog::enterEvent(e);
}

void UiDialog::leaveEvent(QEvent* e)
{
    startFading();
    QDialog::leaveEvent(e);
}

// ---- presenter ----

void UiDialog::dialogAccepted()
{
    // Reached from OK, from Close and from QDialog's accepted signal. It only reports; the dialog
    // is not hidden here.
    if (m_presenter) m_presenter->OnOk();
}

void UiDialog::dialogRejected()
{
    // On Escape, QDialog hides the dialog before it emits rejected, so the presenter hears of it
    // afterwards; on a Cancel click the dialog is still shown.
    if (m_presenter) m_presenter->OnCancel();
}

void UiDialog::previewClicked()
{
    if (m_presenter) m_presenter->OnPreview();
}

void UiDialog::applyClicked()
{
    if (m_presenter) m_presenter->OnApply();
}

void UiDialog::closeEvent(QCloseEvent* e)
{
    // The presenter can refuse, and the ignored event keeps the window open. QDialog::closeEvent
    // is not called, so an accepted close does not run reject() and reports no Cancel from here.
    if (m_presenter && !m_presenter->QueryClose()) {
        e->ignore();
        return;
    }
    e->accept();
}

void UiDialog::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        // The object name is the one takeOverName copied from the form. F1 is accepted even when
        // no help service exists, so it does not travel on to a parent widget.
        if (ParameterHelpService* help = ParameterHelpService::current()) help->showHelp(objectName(), QString());
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---- window operations ----

void UiDialog::SetVisible(bool visible)
{
    // A repeated call must do nothing, or the stored state would be restored over changes made
    // since the dialog was shown.
    if (isVisible() == visible) return;
    // The first show decides: if no host window holds the dialog then, dock() gives false at every
    // later show too, and the dialog stays a window.
    if (visible && dock().dock()) {
        // Beside the views: the panel is shown where it was left, and the
        // dialog with it.
        QDialog::setVisible(true);
        // The panel is still hidden at this point, so setVisible(true) has only marked the dialog
        // as shown; it appears when this call shows the panel.
        restoreDialogState();
        return;
    }
    // For a docked dialog, hiding it makes the dock's watcher hide the panel at once, so
    // storeDialogState reads the place and width of a panel that is already hidden.
    QDialog::setVisible(visible);
    if (visible)
        restoreDialogState();
    else
        storeDialogState();
}

DialogDock& UiDialog::dock()
{
    // The dock copies the settings prefix when it is made, so a name taken over later would not
    // reach it.
    if (!m_dock) m_dock = std::make_unique<DialogDock>(*this, m_settingsPrefix);
    return *m_dock;
}

void UiDialog::SetEnabled(bool enabled) { setEnabled(enabled); }

void UiDialog::Raise()
{
    if (!isVisible()) return;
    // Raising the panel also brings its tab to the front when panels are tabbed; raising the
    // dialog would only reorder it inside its panel. m_dock is tested directly, so that no dock is
    // made just for this.
    if (m_dock && m_dock->isDocked())
        m_dock->panel()->raise();
    else
        raise();
}

// Gives true once a box has been clicked, and false when no enabled box with that anchor could be
// brought into view.
bool UiDialog::ClickSelectionBox(const std::string& input)
{
    const QString name = QString::fromStdString(input);
    for (ZorSelectionBox* box : findChildren<ZorSelectionBox*>()) {
        // A box knows its input by the help anchor its binding gave it.
        if (box->helpAnchor() != name || !box->isEnabled()) continue;
        // Opens each tab page that holds the box. QTabWidget keeps its pages in an inner stack, so
        // a page's tab widget is its grandparent, and indexOf confirms that w really is a page.
        // The walk goes on up to the dialog, so nested tab widgets are switched too.
        for (QWidget* w = box; w != nullptr && w != this; w = w->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
                if (tabs->indexOf(w) >= 0) tabs->setCurrentWidget(w);
            }
        }
        // Tested after the tabs are switched, since a box on a back page is not visible before.
        // One hidden for another reason is passed over, and a further box with the same anchor may
        // still match.
        if (!box->isVisible()) continue;
        // A scroll area receives its mouse events on the viewport, not on the outer widget.
        QWidget* target = box->viewport();
        const QPoint centre = target->rect().center();
        const QPoint global = target->mapToGlobal(centre);
        QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        // The buttons argument is the state after the event: the left button is the one released,
        // and none is held any more.
        QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
        return true;
    }
    return false;
}

void UiDialog::EnablePreview(bool enable)
{
    // The button exists only if its flag was set; otherwise the call does nothing. The same holds
    // for EnableOk and EnableApply.
    if (m_preview) m_preview->setEnabled(enable);
}

void UiDialog::EnableOk(bool enable)
{
    if (m_ok) m_ok->setEnabled(enable);
}

void UiDialog::EnableApply(bool enable)
{
    if (m_apply) m_apply->setEnabled(enable);
}

// ---- content and stored state ----

void UiDialog::takeOverName(QWidget* content)
{
    // A form named "Shell" gives the prefix "dialogs/Shell/" and keys such as
    // "dialogs/Shell/geometry". Renaming a form therefore loses touch with the layout stored under
    // its old name.
    setObjectName(content->objectName());
    m_settingsPrefix = QStringLiteral("dialogs/") + objectName() + QLatin1Char('/');
}

void UiDialog::setContentWidget(QWidget* form)
{
    if (!form) return;
    // The dialog's own layout already leaves a margin; the form's would add to it.
    if (form->layout()) form->layout()->setContentsMargins(0, 0, 0, 0);
    static_cast<QBoxLayout*>(m_content->layout())->insertWidget(0, form, 0);
    takeOverName(form);
}

void UiDialog::setMainWindowContent(QMainWindow* window)
{
    if (!window) return;
    // The margin moves from the dialog to the button row, so the inner window reaches the dialog's
    // edges while the buttons keep their distance.
    m_buttonRow->setContentsMargins(9, 9, 9, 9);
    layout()->setContentsMargins(0, 0, 0, 0);
    static_cast<QBoxLayout*>(m_content->layout())->insertWidget(0, window);
    takeOverName(window);
    m_stateWindow = window;
}

void UiDialog::collectTreeViews(QWidget* form)
{
    // Replaces the earlier list. Only views that already exist under the form are found, and each
    // one's object name becomes part of its settings key, so the names must differ within a form.
    m_treeViews.clear();
    if (!form) return;
    for (QTreeView* view : form->findChildren<QTreeView*>()) m_treeViews.emplace_back(view);
}

void UiDialog::storeDialogState()
{
    QSettings settings;
    // A dialog mostly closes as it was opened: a key that already holds the
    // value is not set again, so that an unchanged state writes no file (the
    // settings file is replaced and flushed to disk on every change).
    const auto store = [&settings](const QString& key, const QByteArray& value) {
        const QVariant held = settings.value(key);
        // A missing key gives an invalid variant that also converts to an empty array; the type
        // test tells it from a stored empty value.
        if (held.type() != QVariant::ByteArray || held.toByteArray() != value) settings.setValue(key, value);
    };
    // A docked dialog's place is its panel's; its own geometry is the
    // panel's layout and stays as stored for a dialog shown as a window.
    if (m_dock && m_dock->isDocked())
        m_dock->hide(settings);
    else
        store(m_settingsPrefix + QStringLiteral("geometry"), saveGeometry());
    // The version 0 must match the one in restoreDialogState, since restoreState refuses a state
    // saved under another version.
    if (m_stateWindow) store(m_settingsPrefix + QStringLiteral("state"), m_stateWindow->saveState(0));
    for (const QPointer<QTreeView>& view : m_treeViews)
        if (view) store(m_settingsPrefix + view->objectName() + QStringLiteral("_state"), view->header()->saveState());
}

namespace {

// The widest of a column's rows as its delegate draws them, with the
// indentation of nested rows (the first few hundred rows: a caption check,
// not a layout of long lists).
int rowTextWidth(QTreeView* view, int column)
{
    const QAbstractItemModel* model = view->model();
    QAbstractItemDelegate* delegate = view->itemDelegateForColumn(column);
    // No delegate is returned for a column that has none of its own; the view's general one draws
    // it then.
    if (!delegate) delegate = view->itemDelegate();
    if (!model || !delegate) return 0;
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    int widest = 0;
    int visited = 0;
    const std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
        // The count is shared by all levels, so 500 limits the whole walk, not each branch.
        // Collapsed rows are measured as well.
        for (int row = 0; row < model->rowCount(parent) && visited < 500; ++row, ++visited) {
            const QModelIndex index = model->index(row, column, parent);
            int indent = 0;
            // Only the first column is indented: with an indentation of 20 and a decorated root, a
            // row at depth 1 starts at 40.
            if (column == 0) indent = view->indentation() * (depth + (view->rootIsDecorated() ? 1 : 0));
            widest = std::max(widest, indent + delegate->sizeHint(option, index).width());
            // Child rows hang under column 0, so that index is asked for children whichever column
            // is measured.
            const QModelIndex first = model->index(row, 0, parent);
            if (model->hasChildren(first)) walk(first, depth + 1);
        }
    };
    walk(QModelIndex(), 0);
    return widest;
}

}  // namespace

void UiDialog::fitHeaderCaptions(QTreeView* view)
{
    // A fixed column is as wide as its caption needs in the dialog's
    // language (at least its own width), and the list is wide enough for
    // every caption, the stretched one included, at the opening size.
    QHeaderView* header = view->header();
    // Returns before the model is marked as watched, so a call made once a model is set can still
    // connect to it.
    if (header->isHidden() || !header->model()) return;
    int needed = 0;
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i)) continue;
        const int hint = header->sectionSizeHint(i);
        if (header->sectionResizeMode(i) == QHeaderView::Fixed) {
            // A column fixed at 40 whose caption needs 62 becomes 62; one at 80 stays at 80.
            if (header->sectionSize(i) < hint) header->resizeSection(i, hint);
            needed += header->sectionSize(i);
        } else {
            // A column that takes the rest shows its rows' texts too.
            needed += std::max(hint, rowTextWidth(view, i));
        }
    }
    const int frame = 2 * view->frameWidth();
    // Counted even while no scroll bar shows, so that one appearing later takes no room from the
    // columns.
    const int scrollBar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    // With 300 needed, a frame width of 1 and a scroll bar of 17, the minimum becomes 319, unless
    // it was larger already.
    view->setMinimumWidth(std::max(view->minimumWidth(), needed + frame + scrollBar));
    // The rows arrive after the dialog is set up: the list grows with them
    // (never shrinks), so the names it opens with are not cut by the wider
    // caption columns.
    const char* const watched = "orvaneFitsCaptions";
    // This method runs at each restore and again from refit itself; without the mark every run
    // would add another pair of connections.
    if (!view->property(watched).toBool()) {
        view->setProperty(watched, true);
        const QPointer<QTreeView> guarded(view);
        const auto refit = [guarded] {
            if (guarded) fitHeaderCaptions(guarded);
        };
        QObject::connect(header->model(), &QAbstractItemModel::rowsInserted, view, refit);
        QObject::connect(header->model(), &QAbstractItemModel::modelReset, view, refit);
    }
}

void UiDialog::restoreDialogState()
{
    QSettings settings;
    // With nothing stored, the empty array makes restoreState fail and the window keeps its
    // present arrangement; the header states below behave the same way.
    if (m_stateWindow) m_stateWindow->restoreState(settings.value(m_settingsPrefix + QStringLiteral("state")).toByteArray(), 0);
    const bool docked = m_dock && m_dock->isDocked();
    if (docked)
        m_dock->show(settings);
    else
        restoreGeometry(settings.value(m_settingsPrefix + QStringLiteral("geometry")).toByteArray());
    for (const QPointer<QTreeView>& view : m_treeViews) {
        if (!view) continue;
        QHeaderView* header = view->header();
        // Fixed sections keep their mode and width whatever was stored.
        std::vector<std::pair<int, int>> fixed;
        // Noted before restoreState, which overwrites both modes and widths: a column fixed at 40
        // with 90 stored goes back to 40.
        for (int i = 0; i < header->count(); ++i)
            if (header->sectionResizeMode(i) == QHeaderView::Fixed) fixed.emplace_back(i, header->sectionSize(i));
        header->restoreState(settings.value(m_settingsPrefix + view->objectName() + QStringLiteral("_state")).toByteArray());
        for (const auto& section : fixed) {
            if (section.first >= header->count()) continue;
            header->setSectionResizeMode(section.first, QHeaderView::Fixed);
            header->resizeSection(section.first, section.second);
        }
        // Comes last, so that a caption too long for the width just put back can still widen its
        // column.
        fitHeaderCaptions(view);
    }
    if (!docked) ensureDialogIsOnValidScreen();
}

void UiDialog::ensureDialogIsOnValidScreen()
{
    if (!isWindow()) return;  // its panel's place
    const QRect g = geometry();
    // Both corners must lie on a screen. On a single 1920 pixel wide screen, a dialog 400 wide at
    // x 1700 ends at 2099, so it moves to the origin.
    if (!QGuiApplication::screenAt(g.topLeft()) || !QGuiApplication::screenAt(g.bottomRight())) move(0, 0);
}

}  // namespace ZorUiQt
