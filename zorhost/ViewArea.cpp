// The view area itself is the views' panel (zorhost/views); the window's
// picture takes each GL view through its widget.
#include "zorhost/ViewArea.h"

#include <QImage>
#include <QWidget>

namespace zorhost {

QImage GrabWindow(QWidget* window)
{
    return window ? window->grab().toImage() : QImage();
}

}  // namespace zorhost
