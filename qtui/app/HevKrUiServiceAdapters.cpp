/*
 * Puts Qt widgets and services behind the interfaces that the interaction layer calls: edit
 * windows, file dialog, progress, questions, icons, translation, posted messages and the About
 * box. Code that is about to create widgets calls EnsureQtApplication first. Questions and posted
 * messages both go through zh::ShowMessageBox, with a callback that opens a QMessageBox or, when
 * modal boxes are switched off, prints to the host's command line. Two pieces of state are shared
 * across objects: the count of open progress windows and the modal-box switch.
 * InstallQtWindowFactories registers creators for the vector, plane, file and progress windows.
 */
#include "qtui/app/HevKrUiServiceAdapters.h"
#include "framework/HevKrUserFile.h"

#include <QFile>
#include <QCoreApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "framework/HevKrErrorMessage.h"
#include "model/document/HevKrMessageFile.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/ui/zh_message_box.h"
#include "qtui/app/ZorAboutDialog.h"
#include "qtui/app/ZorEditWindows.h"
#include "qtui/app/ZorFileDialog.h"
#include "qtui/app/ZorQtApplication.h"
#include "qtui/app/ZorSvgIcon.h"
#include "qtui/app/ZorUiDlgParentWidget.h"

namespace {

// Converts by length, so the text needs no terminator.
QString fromWide(const HevKrWString& text) {
    return QString::fromUtf16(text.GetData(), text.GetLength());
}

// Hiding takes effect at once, while the deletion waits for the event loop, so a widget that is
// still handling an event is not destroyed in the middle of it.
void hideAndDeleteLater(QWidget* widget) {
    if (widget != nullptr) {
        widget->hide();
        widget->deleteLater();
    }
}

}  // namespace

// ---- edit windows

HevKrEditValueWidget::HevKrEditValueWidget() {
    EnsureQtApplication();
    // No parent is given, so this widget's life ends through the destructor below.
    m_widget = new ZorEditValueWidget();
}

HevKrEditValueWidget::~HevKrEditValueWidget() { hideAndDeleteLater(m_widget.data()); }

void HevKrEditValueWidget::SetValue(HevKrParUIValue* value) {
    if (m_widget) {
        m_widget->edit(value);
    }
}

void HevKrEditValueWidget::Show(bool show) {
    if (m_widget) {
        m_widget->showAtCursor(show);
    }
}

HevKrEditVectorWidget::HevKrEditVectorWidget(HevKrEditPresenterInterface* presenter) {
    EnsureQtApplication();
    // Unlike the value and plane windows, this one is created under the common dialog parent.
    m_widget = new ZorEditVectorWidget(presenter, ZorUiQt::UiDlgParentWidget::dialogParent());
}

HevKrEditVectorWidget::~HevKrEditVectorWidget() { hideAndDeleteLater(m_widget.data()); }

void HevKrEditVectorWidget::SetValue(HevKrParUIValue* value) {
    if (m_widget) {
        m_widget->edit(value);
    }
}

void HevKrEditVectorWidget::Show(bool show) {
    if (m_widget) {
        m_widget->showAtCursor(show);
    }
}

bool HevKrEditVectorWidget::IsVisible() { return m_widget && m_widget->isVisible(); }

HevKrEditPlaneWidget::HevKrEditPlaneWidget(HevKrEditPresenterInterface* presenter) {
    EnsureQtApplication();
    m_widget = new ZorEditPlaneWidget(presenter);
}

HevKrEditPlaneWidget::~HevKrEditPlaneWidget() { hideAndDeleteLater(m_widget.data()); }

void HevKrEditPlaneWidget::SetParameters(HevKrParList* parameters) {
    if (m_widget) {
        m_widget->bindParameters(parameters);
    }
}

void HevKrEditPlaneWidget::Show(bool show) {
    if (m_widget) {
        m_widget->showAtCursor(show);
    }
}

bool HevKrEditPlaneWidget::IsVisible() { return m_widget && m_widget->isVisible(); }

// ---- file dialog

HevKrFileDialog::HevKrFileDialog(HevKrEditPresenterInterface*) {
    EnsureQtApplication();
    m_dialog = std::make_unique<ZorFileDialog>(this);
}

HevKrFileDialog::~HevKrFileDialog() { m_dialog.reset(); }

HevKrWString HevKrFileDialog::ChooseFile() {
    // The name as the system's bytes, carried through the wide string.
    const std::u16string path = HevKrPathToWide(QFile::encodeName(m_dialog->getFileName()).toStdString());
    return HevKrWString(path.c_str(), static_cast<int>(path.size()));
}

// The folder is returned in the system's file-name encoding, not as wide text like the result of
// ChooseFile.
std::string HevKrFileDialog::ChooseFolder() { return QFile::encodeName(m_dialog->getDirectory()).toStdString(); }

// ---- progress

namespace {
// Number of progress windows now alive. View drawing is switched off on the step from 0 to 1 and
// on again on the step from 1 to 0, so a nested window (1, 2, 1, 0) does not turn drawing on while
// the outer one still runs.
int g_openProgress = 0;

void enableViewDrawing(bool enable) {
    // Without an active view there is nothing to switch.
    if (CRhinoView* view = RhinoApp().ActiveView()) {
        view->EnableDrawing(enable);
    }
}
}  // namespace

HevKrProgressCallbackWidget::HevKrProgressCallbackWidget() {
    EnsureQtApplication();
    m_dialog = std::make_unique<QProgressDialog>(ZorUiQt::UiDlgParentWidget::dialogParent());
    m_dialog->setWindowModality(Qt::ApplicationModal);
    // The bar has 200 steps, so one step is half a percent.
    m_dialog->setMaximum(200);
    // Work that Qt expects to finish within 1000 milliseconds shows no dialog.
    m_dialog->setMinimumDuration(1000);
    m_dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (g_openProgress++ == 0) {
        enableViewDrawing(false);
    }
}

HevKrProgressCallbackWidget::~HevKrProgressCallbackWidget() {
    if (--g_openProgress == 0) {
        enableViewDrawing(true);
    }
    m_dialog.reset();
}

int HevKrProgressCallbackWidget::OpenCount() { return g_openProgress; }

bool HevKrProgressCallbackWidget::SetProgress(double fraction) {
    // Cut down to a whole step: 0.5 gives 100, and 0.333 gives 66.6 and so 66. A fraction of 1.5
    // gives 300, which the clamp below brings back to 200; infinity and not-a-number become 0, as
    // they have no valid conversion to int.
    const double scaled = std::trunc(static_cast<double>(m_dialog->maximum()) * fraction);
    // A fraction outside 0..1 (or not a number) keeps the bar within range.
    const int value = std::isfinite(scaled)
                          ? static_cast<int>(std::max(0.0, std::min(scaled, static_cast<double>(m_dialog->maximum()))))
                          : 0;
    // For a modal dialog setValue also processes pending events, so calls that do not move the bar
    // skip that cost. It also means that other handlers can run inside SetProgress.
    if (value != m_dialog->value()) {
        m_dialog->setValue(value);
    }
    // True tells the caller that the user cancelled; stopping the work is up to the caller.
    return m_dialog->wasCanceled();
}

void HevKrProgressCallbackWidget::SetTitle(const char* title) {
    m_dialog->setWindowTitle(QString::fromUtf8(title != nullptr ? title : ""));
}

void HevKrProgressCallbackWidget::SetLabel(const char* label) {
    m_dialog->setLabelText(QString::fromUtf8(label != nullptr ? label : ""));
}

void HevKrProgressCallbackWidget::DisableCancel() { m_dialog->setCancelButton(nullptr); }

// ---- questions

namespace {

// Maps a question kind to its set of buttons. A kind outside 0 to 4 gives an empty set, and ask
// then offers an empty list with no default.
QMessageBox::StandardButtons buttonsOf(int kind) {
    switch (kind) {
    case 0:
        return QMessageBox::Yes | QMessageBox::No;
    case 1:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case 2:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case 3:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case 4:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    default:
        return QMessageBox::NoButton;
    }
}

// Turns the pressed button into the number the interaction layer receives, where 0 means that no
// known button was chosen. These numbers are independent of the question kinds: Yes is 3 for kind
// 0 as well as for kind 2.
int answerOf(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return 1;
    case QMessageBox::Cancel:
        return 2;
    case QMessageBox::Yes:
        return 3;
    case QMessageBox::No:
        return 4;
    case QMessageBox::Retry:
        return 5;
    case QMessageBox::Abort:
        return 6;
    case QMessageBox::Ignore:
        return 7;
    default:
        return 0;
    }
}

// The inverse of boxButtonOf for the seven buttons used here. A button added to one switch must be
// added to the other and to answerOf, or its answer ends up as 0.
QMessageBox::StandardButton standardOf(zh::BoxButton button) {
    switch (button) {
    case zh::BoxButton::OK:
        return QMessageBox::Ok;
    case zh::BoxButton::Cancel:
        return QMessageBox::Cancel;
    case zh::BoxButton::Yes:
        return QMessageBox::Yes;
    case zh::BoxButton::No:
        return QMessageBox::No;
    case zh::BoxButton::Retry:
        return QMessageBox::Retry;
    case zh::BoxButton::Abort:
        return QMessageBox::Abort;
    case zh::BoxButton::Ignore:
        return QMessageBox::Ignore;
    default:
        return QMessageBox::NoButton;
    }
}

zh::BoxButton boxButtonOf(int button) {
    switch (button) {
    case QMessageBox::Ok:
        return zh::BoxButton::OK;
    case QMessageBox::Cancel:
        return zh::BoxButton::Cancel;
    case QMessageBox::Yes:
        return zh::BoxButton::Yes;
    case QMessageBox::No:
        return zh::BoxButton::No;
    case QMessageBox::Retry:
        return zh::BoxButton::Retry;
    case QMessageBox::Abort:
        return zh::BoxButton::Abort;
    case QMessageBox::Ignore:
        return zh::BoxButton::Ignore;
    default:
        return zh::BoxButton::None;
    }
}

// The buttons of a question kind in the order the box lists them.
std::vector<zh::BoxButton> boxButtonsOf(int kind) {
    const QMessageBox::StandardButtons buttons = buttonsOf(kind);
    std::vector<zh::BoxButton> list;
    // Order comes from this list, since a set of flags has none: kind 2 yields Yes, No, Cancel,
    // and kind 4 yields Abort, Retry, Ignore.
    for (const QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Abort,
                                                QMessageBox::Retry, QMessageBox::Ignore, QMessageBox::No,
                                                QMessageBox::Cancel}) {
        if (buttons.testFlag(b)) {
            list.push_back(boxButtonOf(b));
        }
    }
    return list;
}

// Returns a reference so that SetModalBoxesShown can assign through it. Boxes are shown until
// someone switches them off.
bool& modalBoxesShown() {
    static bool shown = true;
    return shown;
}

// A box nobody could answer, on the command line instead.
void printBox(const QString& title, const QString& text) {
    // The temporary byte arrays live until the end of the full expression, so both pointers stay
    // valid during the Print call.
    RhinoApp().Print("%s: %s\n", title.toUtf8().constData(), text.toUtf8().constData());
}

// The host shows the box to a person, or lets the running macro answer it.
int ask(const QString& message, const QString& title, int kind) {
    zh::MessageBoxRequest request;
    request.icon = zh::BoxIcon::Question;
    request.title = title.toStdString();
    request.text = message.toStdString();
    request.buttons = boxButtonsOf(kind);
    // The question names no default button; unanswered by a macro it takes
    // the answer Escape gives, which changes nothing.
    const QMessageBox::StandardButtons offered = buttonsOf(kind);
    // The first offered of Cancel, No and Abort wins: kind 0 defaults to No, kinds 1, 2 and 3 to
    // Cancel, and kind 4 to Abort.
    request.defaultButton = offered.testFlag(QMessageBox::Cancel) ? zh::BoxButton::Cancel
                            : offered.testFlag(QMessageBox::No)   ? zh::BoxButton::No
                            : offered.testFlag(QMessageBox::Abort) ? zh::BoxButton::Abort
                                                                   : zh::BoxButton::None;
    const zh::BoxButton chosen = zh::ShowMessageBox(request, [&](const zh::MessageBoxRequest&) {
        if (!modalBoxesShown()) {
            printBox(title, message);
            return zh::BoxButton::None;
        }
        EnsureQtApplication();
        const int pressed = QMessageBox::question(ZorUiQt::UiDlgParentWidget::dialogParent(), title, message,
                                                  buttonsOf(kind), QMessageBox::NoButton);
        // A box closed without an answer is reported as None rather than as one of the buttons.
        return pressed == QMessageBox::NoButton || pressed == QMessageBox::Escape ? zh::BoxButton::None
                                                                                   : boxButtonOf(pressed);
    });
    // The result passes through both tables: Retry becomes QMessageBox::Retry and then 5, while
    // None becomes NoButton and then 0.
    return answerOf(standardOf(chosen));
}

}  // namespace

void SetModalBoxesShown(bool shown) { modalBoxesShown() = shown; }

int HevKrUIDlgUserInteractionQt::Ask(const char* message, const char* title, int kind) {
    // Narrow text is read as UTF-8, and a null pointer counts as empty text.
    return ask(QString::fromUtf8(message != nullptr ? message : ""), QString::fromUtf8(title != nullptr ? title : ""),
               kind);
}

int HevKrUIDlgUserInteractionQt::AskWide(const HevKrWString& message, const HevKrWString& title, int kind) {
    return ask(fromWide(message), fromWide(title), kind);
}

int HevKrUIDlgUserInteractionQt::AskQuestion(const HevKrWString& question, const HevKrWString& title, int kind) {
    return AskWide(question, title, kind);
}

// ---- GUI icons

HevKrRefPtr<HevKrDspTexture> ZorQtGetGuiIcon::GetIcon(const char* path, int width, int height) {
    // An image without area cannot be painted, so the caller gets a null texture and must check
    // for it.
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    EnsureQtApplication();
    ZorSvgIcon icon;
    icon.addFile(QString::fromUtf8(path != nullptr ? path : ""));
    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and the icon may not cover the whole area, so the rest
    // has to be cleared.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        icon.icon().paint(&painter, QRect(0, 0, width, height), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    }
    auto texture = HevKrMakeRef<HevKrDspTexture>(width, height, 2, 4);
    unsigned char* bytes = texture->GetData();
    for (int j = 0; j < height; ++j) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(height - 1 - j));
        // Four bytes per pixel without padding, so at width 16 row 2 starts at byte 128. The
        // product is formed in size_t to keep large sizes from overflowing int.
        unsigned char* out = bytes + static_cast<std::size_t>(j) * static_cast<std::size_t>(width) * 4;
        for (int i = 0; i < width; ++i) {
            // QRgb packs its channels into one integer, so they are taken out by name and stored
            // as red, green, blue, alpha. The ARGB32 format is not premultiplied, so the colours
            // go over unscaled.
            out[4 * i + 0] = static_cast<unsigned char>(qRed(row[i]));
            out[4 * i + 1] = static_cast<unsigned char>(qGreen(row[i]));
            out[4 * i + 2] = static_cast<unsigned char>(qBlue(row[i]));
            out[4 * i + 3] = static_cast<unsigned char>(qAlpha(row[i]));
        }
    }
    return texture;
}

// ---- translator

void ZorQtTranslator::Translate(HevKrString& out, const char* context, const char* source,
                                const char* disambiguation, int count) {
    EnsureQtApplication();
    // Qt returns the source text when it finds no translation, and uses the count for plural
    // forms. The byte array is a named local so that its data is still there when the result is
    // built from it.
    const QByteArray text = QCoreApplication::translate(context, source, disambiguation, count).toUtf8();
    out = HevKrString(text.constData(), text.size());
}

// ---- posted messages

ZorQtNotify::ZorQtNotify() : m_handler(HevKrErrorMsgHandler::Instance()) {
    Subscribe(m_handler.Get(), HevKrErrorMessageEvent(), &ZorQtNotify::OnMessages, 0);
}

// Unsubscribes in the destructor body, before the members are destroyed.
ZorQtNotify::~ZorQtNotify() { UnsubscribeAll(); }

void ZorQtNotify::OnMessages(HevKrEvent& event, HevKrEventSender&, int) {
    auto& messages = static_cast<HevKrErrorMessageEvent&>(event).GetMessages();
    // The first message supplies the kind and the title of the box, so without it nothing is
    // shown.
    if (messages.empty() || !messages.front()) {
        return;
    }
    const int kind = messages.front()->GetKind();
    HevKrWString text;
    HevKrWString title;
    FormatErrorMessage(*messages.front(), text, title);
    QString joined = fromWide(text);
    // Later messages add only their text. A warning A, a null entry and an error C give one
    // warning box under A's title, with A and C separated by a blank line.
    for (std::size_t i = 1; i < messages.size(); ++i) {
        if (!messages[i]) {
            continue;
        }
        HevKrWString more;
        HevKrWString unusedTitle;
        FormatErrorMessage(*messages[i], more, unusedTitle);
        joined += QStringLiteral("\n\n") + fromWide(more);
    }
    zh::MessageBoxRequest request;
    // Kind 1 is information and kind 2 a warning; any other value is shown as critical. The choice
    // of box in the callback below follows the same rule.
    request.icon = kind == 1 ? zh::BoxIcon::Information : kind == 2 ? zh::BoxIcon::Warning : zh::BoxIcon::Critical;
    request.title = fromWide(title).toStdString();
    request.text = joined.toStdString();
    request.buttons = {zh::BoxButton::OK};
    // A person gets the modal box; a running macro answers it (or stops).
    zh::ShowMessageBox(request, [&](const zh::MessageBoxRequest&) {
        if (!modalBoxesShown()) {
            printBox(fromWide(title), joined);
            // OK is the sole button, so printing the text counts as having answered it.
            return zh::BoxButton::OK;
        }
        EnsureQtApplication();
        QWidget* parent = ZorUiQt::UiDlgParentWidget::dialogParent();
        if (kind == 1) {
            QMessageBox::information(parent, fromWide(title), joined, QMessageBox::Ok);
        } else if (kind == 2) {
            QMessageBox::warning(parent, fromWide(title), joined, QMessageBox::Ok);
        } else {
            QMessageBox::critical(parent, fromWide(title), joined, QMessageBox::Ok);
        }
        return zh::BoxButton::OK;
    });
}

// ---- About

void ShowAboutDialog(const RynVersionInfo& info) {
    // At most one About box exists at a time. Closing it deletes it and clears this pointer, so
    // the next call builds a new one; while it is open, a further call just shows it again and its
    // info argument goes unused.
    static QPointer<ZorUiQt::AboutDialog> dialog;
    EnsureQtApplication();
    if (!dialog) {
        dialog = new ZorUiQt::AboutDialog(info, nullptr);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowFlag(Qt::WindowStaysOnTopHint);
        dialog->setWindowIcon(QIcon(QStringLiteral(":/icons/ui/orvane_logo.svg")));
    }
    dialog->show();
}

// ---- factories

void InstallQtWindowFactories() {
    // The type arguments pair each interface with its Qt class and name what the constructor
    // takes: a presenter for the edit and file windows, nothing for the progress window.
    SetEditVectorWindowFactory(new HevKrSimpleFabricForwardArg<HevKrEditVectorWindowInterface, HevKrEditVectorWidget,
                                                               HevKrEditPresenterInterface*>());
    SetEditPlaneWindowFactory(new HevKrSimpleFabricForwardArg<HevKrEditPlaneWindowInterface, HevKrEditPlaneWidget,
                                                              HevKrEditPresenterInterface*>());
    SetFileDialogFactory(new HevKrSimpleFabricForwardArg<HevKrFileDialogInterface, HevKrFileDialog,
                                                         HevKrEditPresenterInterface*>());
    SetProgressWindowFactory(
        new HevKrSimpleFabricForwardArg<HevKrProgressCallbackInterface, HevKrProgressCallbackWidget>());
}
