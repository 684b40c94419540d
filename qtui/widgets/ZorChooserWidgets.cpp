/*
 * Gives a few small widgets a common value interface and the event handling behind it. The colour
 * button, the path edit and the image view take a value through setValue; the first two report
 * changes through valueChanged. The path edit works with a completer over a file system model and
 * continues into a chosen directory. The pop-up button instead holds a form, whose widgets live in
 * a panel inside its menu.
 */
#include "qtui/widgets/ZorChooserWidgets.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMenu>
#include <QMouseEvent>

#include "qtui/widgets/ZorGuiSvgIconEngine.h"

namespace ZorUiQt {

// An accepted mouse event is not passed on to the parent widget, so the menu around the panel does
// not see the release.
void NotCloseWidgetAction::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }

// ---- colour button ----

ZorColorChooserButton::ZorColorChooserButton(QWidget* parent) : QPushButton(parent)
{
    m_dialog = new QColorDialog(this);
    connect(m_dialog, &QDialog::accepted, this, &ZorColorChooserButton::colorAccepted);
    connect(this, &QAbstractButton::pressed, this, &ZorColorChooserButton::buttonPressed);
}

bool ZorColorChooserButton::event(QEvent* e) { return handleHelpEvent(e) || QPushButton::event(e); }

void ZorColorChooserButton::buttonPressed()
{
    m_color = m_dialog->currentColor();
    // Places the dialog directly under the button, at its lower left corner.
    m_dialog->move(mapToGlobal(QPoint(0, height())));
    m_dialog->show();
    // Lets the dialog be drawn at once. User input stays queued, so no second press is handled
    // while this slot runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_dialog->repaint();
}

void ZorColorChooserButton::colorAccepted() { setColor(m_dialog->currentColor()); }

// The path for a colour chosen by the user: it emits valueChanged, while setValue does not, so a
// value set from outside is not echoed back.
void ZorColorChooserButton::setColor(QColor color)
{
    m_color = color;
    updateColourStyle();
    emit valueChanged(std::vector<int>{m_color.red(), m_color.green(), m_color.blue()});
}

void ZorColorChooserButton::setValue(std::vector<int> rgbVec)
{
    // Only red, green and blue make a colour; other lengths are ignored.
    if (rgbVec.size() != 3) return;
    m_color = QColor::fromRgb(rgbVec[0], rgbVec[1], rgbVec[2], 255);
    updateColourStyle();
}

void ZorColorChooserButton::updateColourStyle()
{
    // Weighted brightness from 0 to 255 that picks a readable text colour. Yellow (255, 255, 0)
    // gives about 226 and black text; blue (0, 0, 255) gives about 29 and white text.
    const double brightness = 0.299 * m_color.red() + 0.587 * m_color.green() + 0.114 * m_color.blue();
    const QColor text = brightness > 128 ? QColor(Qt::black) : QColor(Qt::white);
    // In a style sheet selector "--" stands for the "::" of the namespace.
    setStyleSheet(QStringLiteral("ZorUiQt--ZorColorChooserButton { ") +
                  QStringLiteral("background-color:rgb(%1, %2, %3); ")
                      .arg(m_color.red())
                      .arg(m_color.green())
                      .arg(m_color.blue()) +
                  QStringLiteral("color:rgb(%1, %2, %3); ").arg(text.red()).arg(text.green()).arg(text.blue()) +
                  QStringLiteral(" border: 1px solid gray; padding: 3px; }"));
}

// ---- file path edit ----

ZorFilePathEdit::ZorFilePathEdit(QWidget* parent)
    : QLineEdit(parent), m_model(new QFileSystemModel), m_completer(new QCompleter)
{
    m_completer->setMaxVisibleItems(m_maxVisible);
    m_model->setRootPath(QString());
    m_completer->setModel(m_model.get());
    setCompleter(m_completer.get());
    // Queued, so it runs after the edit took the chosen completion.
    connect(m_completer.get(), QOverload<const QString&>::of(&QCompleter::activated), this,
            &ZorFilePathEdit::completerActivated, Qt::QueuedConnection);
    // textChanged also fires for setText, so setValue emits valueChanged too whenever the text
    // really differs.
    connect(this, &QLineEdit::textChanged, this, &ZorFilePathEdit::valueChanged);
}

ZorFilePathEdit::~ZorFilePathEdit()
{
    // The edit must not keep a completer that is about to go.
    setCompleter(nullptr);
}

bool ZorFilePathEdit::event(QEvent* e) { return handleHelpEvent(e) || QLineEdit::event(e); }

void ZorFilePathEdit::setValue(QString path) { setText(path); }

void ZorFilePathEdit::completerActivated()
{
    QString path = text();
    // Files need no further step, and a path that already ends in a separator must not get a
    // second one.
    if (!QFileInfo(path).isDir() || path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'))) return;
    path += QDir::separator();
    setText(path);
    // setText does not start the completer, so the prefix is set and the list opened by hand.
    // Choosing "/home/docs" gives "/home/docs/" and lists what is in it.
    m_completer->setCompletionPrefix(path);
    m_completer->popup()->scrollToTop();
    m_completer->complete();
}

// ---- pop-up button ----

ZorPopupButton::ZorPopupButton(QWidget* parent) : QToolButton(parent)
{
    QIcon icon;
    addIconFile(icon, newSvgIconEngine(icon), QStringLiteral(":/icons/ui/menuPopup.svg"));
    setIcon(icon);
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
}

// Deletes only the form object; the panel belongs to the action in the menu.
ZorPopupButton::~ZorPopupButton() { delete m_holder; }

// Takes ownership of the holder. The panel is still empty here, as setPopupElement fills it
// afterwards.
void ZorPopupButton::installPopup(QWidgetAction* action, ElementHolder* holder)
{
    m_menu = new QMenu(this);
    m_menu->addAction(action);
    setPopupMode(QToolButton::InstantPopup);
    setMenu(m_menu);
    delete m_holder;
    m_holder = holder;
}

// ---- image view ----

ZorImageView::ZorImageView(QWidget* parent) : QLabel(parent) {}

void ZorImageView::setValue(QString str) { setIcon(QIcon(str)); }

void ZorImageView::setIcon(const QIcon& icon)
{
    // The icon is kept, not just its pixmap, because each resize renders it again at the new size.
    m_icon = icon;
    render();
}

void ZorImageView::render() { setPixmap(m_icon.pixmap(size(), QIcon::Normal, QIcon::Off)); }

void ZorImageView::resizeEvent(QResizeEvent* e)
{
    QLabel::resizeEvent(e);
    render();
}

// A fixed hint, since the pixmap is itself made to the widget's size and QLabel's own hint would
// follow it.
QSize ZorImageView::sizeHint() const { return QSize(10, 10); }

}  // namespace ZorUiQt
