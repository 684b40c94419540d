/*
 * Turns live widgets into text by walking Qt's child lists depth-first, appending to one string
 * handed down through the recursion. Each widget writes its own line, then its children, which
 * come back to the same writer one level deeper. The origin is fixed at the start and passed on
 * unchanged, so positions at every depth share one reference. One entry point starts from a given
 * root; the other gathers visible top-level windows and sorts their finished texts.
 */
#include "qtui/app/OrvaneWidgetTreeText.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMetaObject>
#include <QPoint>
#include <QString>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "qtui/app/ZorRadialMenu.h"

namespace {

// Works on UTF-8 bytes. The unsigned copy matters where char is signed: the bytes C3 A9 of an
// accented e would otherwise compare below 0x20 and be escaped. A byte 0x1B becomes the four
// characters \x1B, which fit the buffer with their terminator.
std::string OrvaneTreeQuoted(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    std::string out = "\"";
    for (const char c : utf8) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned int>(u));
            out += hex;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

bool OrvaneTreeIsQtNamed(const QWidget& widget)
{
    return widget.objectName().startsWith(QLatin1String("qt_"));
}

// Qt's own widgets: named "qt_...", and the unnamed pop-up of such a
// widget's button (a menu bar's extension menu holds the entries that do
// not fit, whichever they are).
bool OrvaneTreeIsInternal(const QWidget& widget)
{
    if (OrvaneTreeIsQtNamed(widget)) return true;
    const auto* menu = qobject_cast<const QMenu*>(&widget);
    if (menu == nullptr || widget.parentWidget() == nullptr) return false;
    // The button is looked for among the menu's siblings, so a pop-up whose button has another
    // parent is written as an ordinary menu.
    for (const QObject* sibling : widget.parentWidget()->children()) {
        const auto* button = qobject_cast<const QToolButton*>(sibling);
        if (button != nullptr && button->menu() == menu && OrvaneTreeIsQtNamed(*button)) return true;
    }
    return false;
}

// Whether the internal widget is a scroll area's viewport, whose children
// are the area's content.
bool OrvaneTreeIsViewport(const QWidget& widget)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget.parentWidget());
    return area != nullptr && area->viewport() == &widget;
}

bool OrvaneTreeListsActions(const QWidget& widget)
{
    return qobject_cast<const QAbstractButton*>(&widget) != nullptr || qobject_cast<const QMenu*>(&widget) != nullptr ||
           qobject_cast<const QMenuBar*>(&widget) != nullptr;
}

void OrvaneTreeWrite(const QWidget& widget, const QPoint& origin, int depth, std::string& out);

// Continues the widget's line, so each piece starts with a blank and adds no line break: one ring
// with "Top", hovered, and an empty slot gives: ring 0 "Top" - hovered 0 0.
void OrvaneTreeWriteRings(const ZorRadialMenu& menu, std::string& out)
{
    for (int r = 0; r < menu.ringCount(); ++r) {
        out += " ring " + std::to_string(r);
        for (const ZorQPieAction* item : menu.ringAt(r)->items) {
            out += ' ';
            out += item == nullptr ? std::string("-") : OrvaneTreeQuoted(QString::fromStdString(item->caption()));
        }
    }
    const QPair<int, int> hovered = menu.hoveredItem();
    out += " hovered " + std::to_string(hovered.first) + ' ' + std::to_string(hovered.second);
}

void OrvaneTreeWriteChildren(const QWidget& widget, const QPoint& origin, int depth, std::string& out)
{
    for (const QObject* child : widget.children()) {
        const auto* childWidget = qobject_cast<const QWidget*>(child);
        if (childWidget == nullptr) continue;
        if (OrvaneTreeIsInternal(*childWidget)) {
            // The viewport's children take the depth the viewport would have had, so they read as
            // direct children of the scroll area.
            if (OrvaneTreeIsViewport(*childWidget)) OrvaneTreeWriteChildren(*childWidget, origin, depth, out);
            continue;
        }
        OrvaneTreeWrite(*childWidget, origin, depth, out);
    }
}

void OrvaneTreeWrite(const QWidget& widget, const QPoint& origin, int depth, std::string& out)
{
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += widget.metaObject()->className();
    out += ' ';
    out += OrvaneTreeQuoted(widget.objectName());
    // Both points are on the screen: a corner at (130, 90) with origin (100, 50) gives 30 40, and
    // a widget left of or above the origin gets negative numbers.
    const QPoint at = widget.mapToGlobal(QPoint(0, 0)) - origin;
    out += ' ' + std::to_string(at.x()) + ' ' + std::to_string(at.y()) + ' ' + std::to_string(widget.width()) + ' ' +
           std::to_string(widget.height());
    out += widget.isVisible() ? " visible" : " hidden";
    if (OrvaneTreeListsActions(widget) && !widget.actions().isEmpty()) {
        out += " actions";
        for (const QAction* action : widget.actions()) {
            out += ' ';
            out += action->isSeparator() ? std::string("-") : OrvaneTreeQuoted(action->text());
        }
    }
    if (const auto* radial = qobject_cast<const ZorRadialMenu*>(&widget)) OrvaneTreeWriteRings(*radial, out);
    out += '\n';
    OrvaneTreeWriteChildren(widget, origin, depth + 1, out);
}

}  // namespace

std::string OrvaneWidgetTreeText(const QWidget& root, const QWidget* relativeTo)
{
    const QWidget& reference = relativeTo != nullptr ? *relativeTo : root;
    std::string out;
    OrvaneTreeWrite(root, reference.mapToGlobal(QPoint(0, 0)), 0, out);
    return out;
}

std::string OrvaneScreenWindowsText()
{
    // The cast also gives null when there is no application object or it is not a widget
    // application.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return std::string();
    std::vector<std::string> windows;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || OrvaneTreeIsInternal(*widget)) continue;
        // A window inside a visible one is in that one's tree already.
        bool inside = false;
        // Goes on past a hidden parent, since hidden widgets are written into a visible ancestor's
        // tree too.
        for (const QWidget* a = widget->parentWidget(); a != nullptr && !inside; a = a->parentWidget()) {
            inside = a->isVisible();
        }
        if (inside) continue;
        std::string text;
        OrvaneTreeWrite(*widget, QPoint(0, 0), 0, text);
        windows.push_back(std::move(text));
    }
    // Compares whole texts, so numbers order as characters: for the same class and name, x 100
    // comes before x 20. Windows with equal texts can swap without changing the result.
    std::sort(windows.begin(), windows.end());
    std::string out;
    for (const std::string& text : windows) out += text;
    return out;
}
