// The widgets of a window tree as text, for the headless picture of the
// screen: what a golden compares line by line. One line per widget, the
// root first, each child two blanks deeper than its parent, children in
// Qt's child order (the order they were made in, changed by raise() and
// lower()):
//
//   <class> "<object name>" <x> <y> <w> <h> visible|hidden [actions <t>...]
//
// class: the meta-object's class name (the nearest class with Q_OBJECT);
// x, y: the widget's top-left corner relative to the reference widget's
// (both mapped to the screen, so windows of the tree place too), w, h its
// size, all whole numbers; visible: QWidget::isVisible. Buttons, menus and
// menu bars add "actions" and the text of each of their actions in double
// quotes (a separator as -), when they have any. A radial menu adds its
// rings from the centre out, "ring <index>" and the caption of each item
// clockwise from 12 o'clock in double quotes (an empty slot as -), then
// "hovered <ring> <item>" (-1 -1 over nothing). Texts escape \ and " with
// a backslash, a line break as \n, a tab as \t, other control characters as
// \xHH; other text is UTF-8 as it stands.
//
// Qt's internal widgets (object names starting with "qt_", and the pop-up
// menu of such a widget's button, as a menu bar's extension menu) are left
// out with their children; only the children of a scroll area's viewport,
// which are the area's content, are listed in its place.
#pragma once

#include <string>

class QWidget;

// The tree below and including root; positions relative to relativeTo, or
// to root when it is null.
std::string OrvaneWidgetTreeText(const QWidget& root, const QWidget* relativeTo = nullptr);

// The headless picture of the whole screen's windows: the tree of each
// visible window that lies in no visible widget (Qt's internal ones left
// out; a window inside another is in that one's tree), positions on the
// screen, the windows ordered by their lines so that the text does not
// depend on the order Qt keeps them in. Empty without a Qt application.
std::string OrvaneScreenWindowsText();
