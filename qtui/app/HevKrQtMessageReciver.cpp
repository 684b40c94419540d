/*
 * Keeps the last user message and the last prompt and writes one of them to the info line. Both
 * entry points store their text and then call refreshInfoText, which chooses afresh from the
 * stored pair. A prompt set while a message is showing is therefore kept and appears once the
 * message is cleared.
 */
#include "qtui/app/HevKrQtMessageReciver.h"

#include "framework/HevKrEventHubs.h"
#include "framework/HevKrEventsGeneral.h"
#include "framework/HevKrString.h"

HevKrQtMessageReciver::HevKrQtMessageReciver(QWidget* mainWindow) : m_mainWindow(mainWindow) {
    HevKrUserMessageDispatcher::Instance()->AddListener(this, HevKrUserMessageEvent(),
                                                        &HevKrQtMessageReciver::onUserMessage, 0);
}

HevKrQtMessageReciver::~HevKrQtMessageReciver() { UnsubscribeAll(); }

void HevKrQtMessageReciver::onUserMessage(HevKrUserMessageEvent& event, HevKrEventSender& /*sender*/, int /*code*/) {
    if (m_mainWindow.isNull()) {
        return;
    }
    m_userMessage = event.text != nullptr ? QString::fromStdU16String(event.text->ToStdWString()) : QString();
    refreshInfoText();
}

void HevKrQtMessageReciver::setPromptText(const QString& text) {
    m_promptText = text;
    refreshInfoText();
}

void HevKrQtMessageReciver::refreshInfoText() {
    QWidget* window = m_mainWindow.data();
    if (window == nullptr) {
        return;
    }
    // The interface is unrelated to QWidget, so a run-time cast across the window's bases is
    // needed to find it.
    auto* infoLine = dynamic_cast<OrvaneInfoTextWindow*>(window);
    if (infoLine == nullptr) {
        return;
    }
    if (!m_userMessage.isEmpty()) {
        infoLine->setInfoText(m_userMessage);
    } else if (!m_promptText.isEmpty()) {
        infoLine->setInfoText(m_promptText);
    } else {
        infoLine->setInfoText(QString());
    }
}
