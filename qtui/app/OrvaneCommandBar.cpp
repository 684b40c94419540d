#include "qtui/app/OrvaneCommandBar.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QStackedLayout>
#include <QWidget>

#include "qtui/app/OrvaneUiActions.h"
#include "qtui/app/ZorMoveHandleFloatingWindowWidget.h"
#include "qtui/widgets/ZorCommandButtons.h"
#include "qtui/widgets/ZorRightLeftClickToolButton.h"

OrvaneCommandBar::OrvaneCommandBar(OrvaneUiActions* actions, QWidget* parent)
    : OrvaneFloatingToolbar(QStringLiteral("OrvaneCommandBar"), parent)
{
    // Centred, its bottom edge 15 pixels above the main window's.
    setDefaultPosition(QPointF(0.5, -15.0), Bottom);
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_moveHandle = new ZorUiQt::ZorMoveHandleFloatingWindowWidget(this);
    m_categorySwitch = new ZorUiQt::ZorSwitchButton(this);
    m_categorySwitch->setObjectName(QStringLiteral("CategorieSwitch"));
    m_pages = new QStackedLayout();
    row->addWidget(m_moveHandle);
    row->addWidget(m_categorySwitch);
    row->addLayout(m_pages);

    addCategoryPage(actions, kSurfacesCategory);
    addCategoryPage(actions, kCurvesCategory);

    connect(m_categorySwitch, &ZorUiQt::ZorSwitchButton::valueChanged, m_pages, &QStackedLayout::setCurrentIndex);
    resize(10, 10);
}

OrvaneCommandBar::~OrvaneCommandBar() = default;

void OrvaneCommandBar::addCategoryPage(OrvaneUiActions* actions, int category)
{
    // Built inside the bar: a page filled elsewhere and moved in is
    // restyled whole under the style sheet, and its buttons with it.
    auto* page = new QWidget(this);
    auto* pageLayout = new QHBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    QString title = QStringLiteral("dummy");
    if (actions) {
        const OrvaneUiActions::CategoryEntry& entry = actions->categoryMenu(category);
        title = entry.title;
        for (const auto& pair : entry.actions) {
            if (!pair.first) {
                continue;
            }
            pageLayout->addWidget(new ZorUiQt::ZorRightLeftClickToolButton(pair.first, pair.second, page));
        }
    }
    pageLayout->addStretch();
    m_pages->addWidget(page);
    m_categorySwitch->addSwitchAction(QIcon(), title, QVariant(), QString());
}

bool OrvaneCommandBar::event(QEvent* e)
{
    // The bar takes no focus of its own: clicking it keeps the main window
    // active, so its keyboard shortcuts go on working.
    if (e->type() == QEvent::WindowActivate && QApplication::activeWindow() == this && parentWidget()) {
        parentWidget()->window()->activateWindow();
        return true;
    }
    return OrvaneFloatingToolbar::event(e);
}
