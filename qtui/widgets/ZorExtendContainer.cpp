#include "qtui/widgets/ZorExtendContainer.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QResizeEvent>

#include <algorithm>
#include <cstdlib>

#include "qtui/widgets/ZorValueButtons.h"

namespace ZorUiQt {

ZorExtendContainer::ZorExtendContainer(QWidget* parent) : QWidget(parent)
{
    m_check = new ZorCheckButton(tr("Extend"), this);
    m_check->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_check->setChecked(true);
    connect(m_check, &QAbstractButton::toggled, this, &ZorExtendContainer::showContent);

    m_line = new QFrame(this);
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);

    m_header = new QHBoxLayout;
    m_header->addWidget(m_check);
    m_header->addWidget(m_line);
    m_check->adjustSize();
    const int h = m_check->height();

    // A form layout with differing spacings answers -1: fall back to the
    // spacing used without a parent layout.
    int s = 6;
    if (parent && parent->layout() && parent->layout()->spacing() >= 0) s = parent->layout()->spacing();
    m_header->setSpacing(s);
    setContentsMargins(0, h + s, 0, 0);
    m_header->setGeometry(QRect(0, 0, width(), h));
    updateIndicatorStyle();
}

ZorExtendContainer::~ZorExtendContainer() { delete m_header; }

QString ZorExtendContainer::text() const { return m_check->text(); }

bool ZorExtendContainer::extended() const { return m_check->isChecked(); }

void ZorExtendContainer::setText(QString text)
{
    m_check->setText(text);
    m_header->setContentsMargins(0, 0, 0, 0);
    placeHeader();
}

void ZorExtendContainer::setExtended(bool extend) { m_check->setChecked(extend); }

void ZorExtendContainer::setChecked(bool extend) { m_check->setChecked(extend); }

void ZorExtendContainer::setExtendMode(ExtendContainerMode mode)
{
    m_mode = mode;
    updateIndicatorStyle();
}

void ZorExtendContainer::switchToCheckMode()
{
    if (m_mode != ArrowMode) return;
    m_mode = CheckMode;
    updateIndicatorStyle();
}

void ZorExtendContainer::updateIndicatorStyle()
{
    if (m_mode == ArrowMode || m_mode == FixedArrowMode) {
        const QString size = QString::number(m_check->height());
        m_check->setStyleSheet(QStringLiteral("QCheckBox::indicator { background-color: transparent; width: %1px; "
                                              "height: %1px; }\n"
                                              "QCheckBox::indicator:checked { background-color: transparent; "
                                              "border: 0px; image: url(:/icons/ui/indicator_down.svg); }\n"
                                              "QCheckBox::indicator:unchecked { background-color: transparent; "
                                              "border: 0px; image: url(:/icons/ui/indicator_right.svg); }")
                                   .arg(size));
    } else if (m_mode == CheckMode) {
        m_check->setStyleSheet(QString());
    }
}

void ZorExtendContainer::placeHeader() { m_header->setGeometry(QRect(0, 0, width(), m_check->height())); }

bool ZorExtendContainer::event(QEvent* e) { return handleHelpEvent(e) || QWidget::event(e); }

void ZorExtendContainer::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placeHeader();
}

void ZorExtendContainer::updateGeometryUpwards()
{
    for (QWidget* w = this; w; w = w->parentWidget()) w->updateGeometry();
}

void ZorExtendContainer::wrapContent()
{
    m_content = new QWidget(this);
    // Setting a layout that another widget owns moves it over, with the
    // widgets it holds.
    m_content->setLayout(layout());
    auto* wrap = new QHBoxLayout(this);
    wrap->setContentsMargins(0, 0, 0, 0);
    wrap->addWidget(m_content);
    // A window not shown yet lays itself out and polishes its widgets when it
    // is shown; only a shown one is settled now.
    if (window()->isVisible()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ZorExtendContainer::showContent(bool show)
{
    if (!m_content) {
        if (!layout() || show) return;
        wrapContent();
    }
    QWidget* win = window();
    if (show) {
        // Before any collapse shrank the window there is nothing to give back.
        if (m_extendDialog && m_windowChange > 0) win->resize(win->width(), win->height() + m_windowChange);
        m_content->setVisible(true);
        updateGeometryUpwards();
        emit toggled(true);
        return;
    }
    if (isVisible()) m_contentHeight = m_content->height();
    m_content->hide();
    if (m_decreaseDialog && !win->isVisible() && m_contentHeight < 0) {
        // A section never shown in a window not shown yet: there is no height
        // to give back, and the window settles its layout when shown.
        updateGeometryUpwards();
        m_windowChange = 0;
    } else if (m_decreaseDialog) {
        updateGeometryUpwards();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const int h0 = win->height();
        // A section never shown has no height to give back.
        win->resize(win->width(), h0 - std::max(0, m_contentHeight));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_windowChange = std::abs(h0 - win->height());
    }
    emit toggled(false);
}

}  // namespace ZorUiQt
