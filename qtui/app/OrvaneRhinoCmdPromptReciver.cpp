/*
 * Polls the host on a timer and pushes the result into a shared message receiver, so a prompt that
 * ends between two ticks is replaced at the next one.
 */
#include "qtui/app/OrvaneRhinoCmdPromptReciver.h"

#include <QString>
#include <QTimerEvent>

#include "platform/host/document/rhinoSdkApp.h"
#include "qtui/app/HevKrQtMessageReciver.h"

OrvaneRhinoCmdPromptReciver::OrvaneRhinoCmdPromptReciver(std::shared_ptr<HevKrQtMessageReciver> receiver)
    : m_receiver(std::move(receiver)) {
    m_timerId = startTimer(500, Qt::CoarseTimer);
}

OrvaneRhinoCmdPromptReciver::~OrvaneRhinoCmdPromptReciver() = default;

void OrvaneRhinoCmdPromptReciver::poll() {
    if (!m_receiver) {
        return;
    }
    // Stays empty when the host gives no prompt, too; the empty text is sent, not skipped.
    QString text;
    ON_wString prompt;
    if (RhinoApp().InCommand(false) > 0 && RhinoApp().GetCommandPrompt(prompt)) {
        text = QString::fromUtf16(prompt.Array(), prompt.Length());
    }
    m_receiver->setPromptText(text);
}

void OrvaneRhinoCmdPromptReciver::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timerId) {
        poll();
        return;
    }
    QObject::timerEvent(event);
}
