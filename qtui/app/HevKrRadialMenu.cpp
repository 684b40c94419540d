/*
 * Drives one radial menu widget on behalf of the interaction layer. The constructor starts Qt if
 * needed and creates the menu; the other methods first check the guarded pointer, so they do
 * nothing, or answer false or empty, once the widget is gone.
 */
#include "qtui/app/HevKrRadialMenu.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>

#include "qtui/app/ZorQtApplication.h"
#include "qtui/app/ZorRadialMenu.h"

HevKrRadialMenu::HevKrRadialMenu() {
    EnsureQtApplication();
    // The menu has no parent widget, so the destructor has to dispose of it.
    m_menu = new ZorRadialMenu(nullptr);
    m_menu->bindOptions();
}

HevKrRadialMenu::~HevKrRadialMenu() {
    // A menu still held at process exit may outlive the application: its
    // widget is then left as it is, since nothing may touch it any more.
    if (m_menu && QCoreApplication::instance() != nullptr) {
        m_menu->hide();
        m_menu->deleteLater();
    }
}

bool HevKrRadialMenu::SetCenterCommand(const HevKrRefPtr<HevKrUiCommand>& command) {
    if (!m_menu) {
        return false;
    }
    auto item = HevKrMakeRef<ZorQPieAction>(command);
    return m_menu->replaceAction(0, 0, item.Get());
}

void HevKrRadialMenu::AddCommandRing(const std::vector<HevKrRefPtr<HevKrUiCommand>>& commands) {
    if (!m_menu) {
        return;
    }
    // Read once before the loop, so the whole list lands in one new ring: with rings 0 and 1
    // present, every command goes to ring 2. An empty list adds no action.
    const int ring = m_menu->ringCount();
    for (const HevKrRefPtr<HevKrUiCommand>& command : commands) {
        auto item = HevKrMakeRef<ZorQPieAction>(command);
        m_menu->addAction(item.Get(), ring);
    }
}

void HevKrRadialMenu::RemoveCommandRings() {
    if (m_menu) m_menu->removeCommandRings();
}

void HevKrRadialMenu::Show(bool show) {
    if (!m_menu) return;
    if (show) {
        m_menu->showAt(QCursor::pos());
    } else {
        m_menu->hide();
    }
}

bool HevKrRadialMenu::IsVisible() { return m_menu && m_menu->isVisible(); }

bool HevKrRadialMenu::IsEmpty() { return !m_menu || m_menu->ringCount() == 0; }

void HevKrRadialMenu::sendMouse(int type) {
    if (!m_menu) return;
    const QPoint global = QCursor::pos();
    QMouseEvent event(static_cast<QEvent::Type>(type), m_menu->mapFromGlobal(global), global, Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers before it returns, which is why the event can live on the stack.
    QCoreApplication::sendEvent(m_menu.data(), &event);
}

void HevKrRadialMenu::SendMouseRelease() { sendMouse(QEvent::MouseButtonRelease); }

void HevKrRadialMenu::SendMouseMove() { sendMouse(QEvent::MouseMove); }

void HevKrRadialMenu::SetOuterRingUnbounded(bool unbounded) {
    if (m_menu) m_menu->setOuterRingUnbounded(unbounded);
}
