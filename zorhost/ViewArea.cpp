// Until the views that draw the document are in, the area shows the four
// standard views as labelled panes in their 2 x 2 grid.
#include "zorhost/ViewArea.h"

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QWidget>

namespace zorhost {

QWidget* CreateViewArea(QWidget* parent)
{
    auto* area = new QWidget(parent);
    area->setObjectName("viewArea");
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    const char* names[] = {"Perspective", "Top", "Front", "Right"};
    for (int i = 0; i < 4; ++i) {
        auto* pane = new QLabel(QString::fromLatin1(names[i]), area);
        pane->setObjectName(QString::fromLatin1(names[i]));
        pane->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        pane->setMargin(4);
        pane->setAutoFillBackground(true);
        QPalette p = pane->palette();
        p.setColor(QPalette::Window, QColor(190, 190, 190));
        p.setColor(QPalette::WindowText, Qt::black);
        pane->setPalette(p);
        pane->setMinimumSize(64, 48);
        grid->addWidget(pane, i / 2, i % 2);
    }
    return area;
}

QImage GrabWindow(QWidget* window)
{
    return window ? window->grab().toImage() : QImage();
}

}  // namespace zorhost
