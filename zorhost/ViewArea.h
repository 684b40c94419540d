// The central area of zorhost's main window: the views of the active
// document. Kept behind these two functions so the views can change without
// touching the main window.
#pragma once

class QImage;
class QWidget;

namespace zorhost {

// The view area, a child of parent.
QWidget* CreateViewArea(QWidget* parent);
// The window as a picture, views included.
QImage GrabWindow(QWidget* window);

}  // namespace zorhost
