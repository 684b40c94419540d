/*
 * Runs three entry windows whose fields are tied to parameters through ParUiValueQtProxy objects.
 * edit() or bindParameters() makes the proxies, showAtCursor() shows the window, and accept() or
 * reject() ends it; closing the window counts as accepting. The value pop-up saves the old number
 * and restores it itself, then lets go of proxy and parameter, so it needs a new edit() before its
 * next use. The vector and plane windows leave undoing to their presenter and stay bound until
 * they are bound anew.
 */
#include "qtui/app/ZorEditWindows.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/HevKrParList.h"
#include "interaction/tools/HevKrUiServiceWindows.h"
#include "qtui/app/ZorUiDlgParentWidget.h"
#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorItemWidgets.h"
#include "qtui/widgets/ZorNumericWidgets.h"
#include "qtui/widgets/ZorValueButtons.h"
#include "qtui/widgets/ZorWidgetBindings.h"

namespace {

QIcon fileIcon(const char* path) {
    QIcon icon;
    icon.addFile(QString::fromLatin1(path));
    return icon;
}

ZorUiQt::ZorToolButton* iconButton(QWidget* parent, const char* name, const char* icon) {
    auto* button = new ZorUiQt::ZorToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(fileIcon(icon));
    return button;
}

// Return and Enter keep, Escape undoes; other keys are the dialog's.
bool popupKey(QDialog* dialog, QKeyEvent* event) {
    // accept() and reject() are virtual, so the window's own versions run with their keep or undo
    // steps. True tells the caller not to pass the key on to QDialog.
    switch (event->key()) {
    case Qt::Key_Escape:
        dialog->reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        dialog->accept();
        return true;
    default:
        return false;
    }
}

void moveToCursor(QWidget* widget, bool show) {
    if (show) {
        widget->move(QCursor::pos());
    }
}

// Qt::Popup makes a click outside close the window. That arrives as closeEvent(), which in both
// pop-ups accepts, so the typed value stays.
const Qt::WindowFlags kPopupFlags = Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;

}  // namespace

// ---- ZorEditValueWidget

ZorEditValueWidget::ZorEditValueWidget() : QDialog(nullptr) {
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("ZorEditValueWidget"));
    }
    resize(119, 26);
    setWindowTitle(QCoreApplication::translate("ZorEditValueWidget", "Form"));
    auto* layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_valueSpinBox = new ZorUiQt::ZorDoubleSpinBox(this);
    m_valueSpinBox->setObjectName(QStringLiteral("m_valueSpinBox"));
    layout->addWidget(m_valueSpinBox);
    m_okButton = iconButton(this, "m_okButton", ":/icons/dialogs/green_check.svg");
    layout->addWidget(m_okButton);
    m_cancelButton = iconButton(this, "m_cancelButton", ":/icons/dialogs/cross_red.svg");
    layout->addWidget(m_cancelButton);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_okButton, &QAbstractButton::clicked, this, &QDialog::accept);
    // Changing window flags hides a widget, so this is done here, before the first showing.
    setWindowFlags(kPopupFlags);
    adjustSize();
}

ZorEditValueWidget::~ZorEditValueWidget() = default;

// Starts a new edit with the parameter's present number as the one to return to, read before the
// spin box is bound. For a null value m_saved becomes -1.0, which reject() then does not use.
void ZorEditValueWidget::edit(HevKrParUIValue* value) {
    m_edited.Assign(value);
    m_saved = value != nullptr ? value->GetDouble() : -1.0;
    std::unique_ptr<ParUiValueQtProxy> proxy(new ParUiValueQtProxy(value, nullptr));
    m_proxy.swap(proxy);
    // The old proxy is destroyed before the box is bound to the new one; its Qt connections go
    // with it, so later typing can't reach the former parameter through it.
    proxy.reset();
    ZorUiQt::bindDoubleSpinBox(m_proxy.get(), m_valueSpinBox);
}

void ZorEditValueWidget::showAtCursor(bool show) {
    moveToCursor(this, show);
    QDialog::setVisible(show);
    activateWindow();
    m_valueSpinBox->setFocus(Qt::OtherFocusReason);
    // With the number selected, the first typed digit replaces it.
    m_valueSpinBox->selectAll();
}

// The window hides while the proxy still lives, so a change the spin box reports on losing focus
// can reach the parameter. Dropping m_edited afterwards leaves a later reject() nothing to
// restore.
void ZorEditValueWidget::accept() {
    QDialog::accept();
    m_proxy.reset();
    m_edited.Assign(nullptr);
}

// Here the proxy goes first, so the spin box can't write through it over the restored number. If
// edit() found 12.5 and the user typed 40, SetDouble() puts 12.5 back. With no parameter set the
// window just closes.
void ZorEditValueWidget::reject() {
    m_proxy.reset();
    if (HevKrParUIValue* value = m_edited.Get()) {
        value->SetDouble(m_saved);
        value->PublishModify();
        value->UpdateDependencies(value->GetFirstId(), true);
    }
    QDialog::reject();
    m_edited.Assign(nullptr);
}

void ZorEditValueWidget::keyPressEvent(QKeyEvent* event) {
    if (!popupKey(this, event)) {
        QDialog::keyPressEvent(event);
    }
}

// QDialog's own handler would call reject() and so undo the edit; calling accept() keeps it.
void ZorEditValueWidget::closeEvent(QCloseEvent* event) {
    accept();
    event->accept();
}

// ---- ZorEditVectorWidget

ZorEditVectorWidget::ZorEditVectorWidget(HevKrEditPresenterInterface* presenter, QWidget* parent)
    : QDialog(parent), m_presenter(presenter) {
    setObjectName(QStringLiteral("ZorEditVectorWidget"));
    resize(191, 28);
    setWindowTitle(QCoreApplication::translate("ZorEditVectorWidget", "Form"));
    auto* outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Plain);
    outer->addWidget(frame);
    auto* layout = new QHBoxLayout(frame);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(2, 2, 2, 2);
    m_vectorEdit = new ZorUiQt::ZorVectorEdit(frame);
    m_vectorEdit->setObjectName(QStringLiteral("vectorEdit"));
    layout->addWidget(m_vectorEdit);
    m_okButton = iconButton(frame, "m_okButton", ":/icons/dialogs/green_check.svg");
    layout->addWidget(m_okButton);
    m_cancelButton = iconButton(frame, "m_cancelButton", ":/icons/dialogs/cross_red.svg");
    layout->addWidget(m_cancelButton);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_okButton, &QAbstractButton::clicked, this, &QDialog::accept);
    setWindowFlags(kPopupFlags);
    adjustSize();
}

ZorEditVectorWidget::~ZorEditVectorWidget() = default;

// Moves the field to another parameter. Destroying the old proxy cuts its connections both ways;
// otherwise one typed vector would go to the old and the new parameter.
void ZorEditVectorWidget::edit(HevKrParUIValue* value) {
    std::unique_ptr<ParUiValueQtProxy> proxy(new ParUiValueQtProxy(value, nullptr));
    m_proxy.swap(proxy);
    proxy.reset();
    ParUiValueQtProxy* p = m_proxy.get();
    // setValue and valueChanged are overloaded, so qOverload picks the vector form. These two
    // connections carry values from the field to the parameter and back.
    connect(m_vectorEdit, &ZorUiQt::ZorVectorEdit::valueChanged, p,
            qOverload<std::vector<double>>(&ParUiValueQtProxy::setValue));
    connect(p, qOverload<std::vector<double>>(&ParUiValueQtProxy::valueChanged), m_vectorEdit,
            &ZorUiQt::ZorVectorEdit::setValue);
    p->connectWidgetState(m_vectorEdit);
    connect(p, &ParUiValueQtProxy::magnitudeChanged, m_vectorEdit, &ZorUiQt::ZorVectorEdit::updateMagnitude);
    connect(p, &ParUiValueQtProxy::minMaxChanged, m_vectorEdit, &ZorUiQt::ZorVectorEdit::updateMinMax);
    connect(p, &ParUiValueQtProxy::stepSizeChanged, m_vectorEdit, &ZorUiQt::ZorVectorEdit::updateStepSize);
    // Comes last, when the connections that carry the proxy's signals to the field are in place.
    p->updateWidget();
}

void ZorEditVectorWidget::showAtCursor(bool show) {
    moveToCursor(this, show);
    QDialog::setVisible(show);
    activateWindow();
}

// The presenter, which may be null and is not owned here, hears of the result before the window
// hides.
void ZorEditVectorWidget::accept() {
    if (m_presenter != nullptr) {
        m_presenter->Accept();
    }
    QDialog::accept();
}

// The old vector is not saved here; undoing is left to the presenter's Cancel(). Without a
// presenter the typed values stay.
void ZorEditVectorWidget::reject() {
    if (m_presenter != nullptr) {
        m_presenter->Cancel();
    }
    QDialog::reject();
}

void ZorEditVectorWidget::keyPressEvent(QKeyEvent* event) {
    if (!popupKey(this, event)) {
        QDialog::keyPressEvent(event);
    }
}

void ZorEditVectorWidget::closeEvent(QCloseEvent* event) {
    accept();
    event->accept();
}

// ---- ZorEditPlaneWidget

namespace {

struct PlaneRow {
    int group;  // 0 position, 1 rotation
    int row;
    const char* label;
    const char* labelText;
    // Object name by which bindParameters() finds the spin box again; it has to be unique in the
    // dialog.
    const char* spin;
    const char16_t* value;
    // The constructor and bindParameters() test plus alone before making or binding both buttons,
    // so plus and minus have to be set or null together.
    const char* plus;
    const char16_t* plusValue;
    const char* minus;
    const char16_t* minusValue;
};

// The second row, for example, puts spinBoxPosY in row 2 of the Position group, bound to
// YPosValue, with buttons that toggle YPosIncr and YPosDecr. The constructor and bindParameters()
// both walk this table, so layout and binding stay in step.
const PlaneRow kPlaneRows[] = {
    {0, 1, "label", "X", "spinBoxPosX", u"XPosValue", "buttonPosXIncrement", u"XPosIncr", "buttonPosXDecrement",
     u"XPosDecr"},
    {0, 2, "label_2", "Y", "spinBoxPosY", u"YPosValue", "buttonPosYIncrement", u"YPosIncr", "buttonPosYDecrement",
     u"YPosDecr"},
    {0, 3, "label_3", "Z", "spinBoxPosZ", u"ZPosValue", "buttonPosZIncrement", u"ZPosIncr", "buttonPosZDecrement",
     u"ZPosDecr"},
    {0, 5, "label_4", "\xCE\x94", "spinBoxPosDelta", u"PosIncrementValue", nullptr, nullptr, nullptr, nullptr},
    {1, 1, "label_8", "X", "spinBoxRotX", u"XRotValue", "buttonRotXIncrement", u"XRotIncr", "buttonRotXDecrement",
     u"XRotDecr"},
    {1, 2, "label_5", "Y", "spinBoxRotY", u"YRotValue", "buttonRotYIncrement", u"YRotIncr", "buttonRotYDecrement",
     u"YRotDecr"},
    {1, 3, "label_6", "Z", "spinBoxRotZ", u"ZRotValue", "buttonRotZIncrement", u"ZRotIncr", "buttonRotZDecrement",
     u"ZRotDecr"},
    {1, 5, "label_7", "\xCE\x94", "spinBoxRotDelta", u"RotIncrementValue", nullptr, nullptr, nullptr, nullptr},
};

QString planeText(const char* text) { return QCoreApplication::translate("ZorEditPlaneWidget", text); }

// Answers null for a missing list or name, and also when the entry is no HevKrParUIValue, since
// the cast then fails.
HevKrParUIValue* uiValue(HevKrParList* list, const char16_t* name) {
    if (list == nullptr || name == nullptr) {
        return nullptr;
    }
    return dynamic_cast<HevKrParUIValue*>(list->GetValue(HevKrWString(name)).Get());
}

}  // namespace

ZorEditPlaneWidget::ZorEditPlaneWidget(HevKrEditPresenterInterface* presenter)
    : QDialog(ZorUiQt::UiDlgParentWidget::dialogParent()), m_presenter(presenter) {
    // Qt makes a button box's OK the default only when the dialog has no other default button, and
    // Return does not click a hidden one. This window has no key handler of its own, so QDialog's
    // applies, and Escape calls reject().
    m_hiddenDefault = new QPushButton(this);
    m_hiddenDefault->setAutoDefault(true);
    m_hiddenDefault->setDefault(true);
    m_hiddenDefault->hide();

    setObjectName(QStringLiteral("ZorEditPlaneWidget"));
    resize(215, 378);
    setWindowTitle(planeText("Orvane Gumball"));
    auto* vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    QGridLayout* grids[2] = {nullptr, nullptr};
    const char* groupNames[2] = {"groupBox", "groupBox_3"};
    const char* groupTitles[2] = {"Position", "Rotation"};
    const char* gridNames[2] = {"gridLayout", "gridLayout_2"};
    for (int g = 0; g < 2; ++g) {
        auto* box = new QGroupBox(this);
        box->setObjectName(QString::fromLatin1(groupNames[g]));
        box->setTitle(planeText(groupTitles[g]));
        grids[g] = new QGridLayout(box);
        grids[g]->setObjectName(QString::fromLatin1(gridNames[g]));
        vertical->addWidget(box);
    }
    for (const PlaneRow& row : kPlaneRows) {
        QWidget* box = grids[row.group]->parentWidget();
        auto* label = new ZorUiQt::ZorLabel(box);
        label->setObjectName(QString::fromLatin1(row.label));
        label->setText(planeText(row.labelText));
        grids[row.group]->addWidget(label, row.row, 0);
        auto* spin = new ZorUiQt::ZorDoubleSpinBox(box);
        spin->setObjectName(QString::fromLatin1(row.spin));
        grids[row.group]->addWidget(spin, row.row, 1);
        if (row.plus != nullptr) {
            auto* plus = new ZorUiQt::ZorToolButton(box);
            plus->setObjectName(QString::fromLatin1(row.plus));
            plus->setText(QStringLiteral("+"));
            grids[row.group]->addWidget(plus, row.row, 3);
            auto* minus = new ZorUiQt::ZorToolButton(box);
            minus->setObjectName(QString::fromLatin1(row.minus));
            minus->setText(QStringLiteral("-"));
            grids[row.group]->addWidget(minus, row.row, 4);
        }
    }
    m_buttonBox = new QDialogButtonBox(this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    vertical->addWidget(m_buttonBox);
    connect(m_buttonBox->button(QDialogButtonBox::Cancel), &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_buttonBox->button(QDialogButtonBox::Ok), &QAbstractButton::clicked, this, &QDialog::accept);
    adjustSize();
    // Holding a + or - button down sends repeated clicks, each acting like a separate one. The
    // increment rows have null names here and are skipped.
    for (const PlaneRow& row : kPlaneRows) {
        for (const char* name : {row.plus, row.minus}) {
            if (name != nullptr) {
                if (auto* button = findChild<ZorUiQt::ZorToolButton*>(QString::fromLatin1(name))) {
                    button->setAutoRepeat(true);
                }
            }
        }
    }
}

// One call makes 8 proxies for the spin boxes and binds 12 buttons, the six + and - pairs. With a
// null list the proxies are made over null values.
void ZorEditPlaneWidget::bindParameters(HevKrParList* parameters) {
    // A new list replaces the old bindings: a button bound twice would
    // toggle its parameter twice per click.
    for (const QPointer<ParUiValueQtProxy>& proxy : m_proxies) {
        delete proxy.data();
    }
    m_proxies.clear();
    for (const PlaneRow& row : kPlaneRows) {
        auto* spin = findChild<ZorUiQt::ZorDoubleSpinBox*>(QString::fromLatin1(row.spin));
        // The dialog is the parent, so proxies still bound when it is destroyed go with it.
        auto* proxy = new ParUiValueQtProxy(uiValue(parameters, row.value), this);
        m_proxies.push_back(proxy);
        ZorUiQt::bindDoubleSpinBox(proxy, spin);
        if (row.plus != nullptr) {
            m_proxies.push_back(ZorUiQt::bindClickToToggle(
                uiValue(parameters, row.plusValue), this,
                findChild<ZorUiQt::ZorToolButton*>(QString::fromLatin1(row.plus))));
            m_proxies.push_back(ZorUiQt::bindClickToToggle(
                uiValue(parameters, row.minusValue), this,
                findChild<ZorUiQt::ZorToolButton*>(QString::fromLatin1(row.minus))));
        }
    }
}

void ZorEditPlaneWidget::showAtCursor(bool show) {
    moveToCursor(this, show);
    QDialog::setVisible(show);
}

void ZorEditPlaneWidget::accept() {
    if (m_presenter != nullptr) {
        m_presenter->Accept();
    }
    QDialog::accept();
}

// Cancel and Escape both end here; restoring the plane is the presenter's task, and a null
// presenter leaves the values as typed.
void ZorEditPlaneWidget::reject() {
    if (m_presenter != nullptr) {
        m_presenter->Cancel();
    }
    QDialog::reject();
}

// The title bar's close button therefore counts as OK, not as Cancel.
void ZorEditPlaneWidget::closeEvent(QCloseEvent* event) {
    accept();
    event->accept();
}
