// Shows the system's latest user message in the workbench main window's
// info line, or, while there is none, the host's current command prompt. A
// user message stays until a message with empty text arrives. Once the
// main window is gone, messages and prompts change nothing.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "framework/HevKrEventSubscriber.h"

class HevKrUserMessageEvent;

// What the receiver needs of the main window: its info line. The main
// window implements it; the receiver finds it on the window it was given.
class OrvaneInfoTextWindow {
public:
    virtual ~OrvaneInfoTextWindow() = default;
    virtual void setInfoText(const QString& text) = 0;
};

class HevKrQtMessageReciver : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrQtMessageReciver, HevKrEventSubscriber)
    // The window should implement OrvaneInfoTextWindow; one that does not,
    // or a null one, shows nothing. Listens to the process-wide
    // user-message dispatcher from here on.
    explicit HevKrQtMessageReciver(QWidget* mainWindow);
    ~HevKrQtMessageReciver() override;

    void onUserMessage(HevKrUserMessageEvent& event, HevKrEventSender& sender, int code);
    // The host's prompt as the prompt window's poll reads it.
    void setPromptText(const QString& text);
    // The user message when there is one, else the prompt, else nothing.
    void refreshInfoText();

    const QString& userMessage() const { return m_userMessage; }
    const QString& promptText() const { return m_promptText; }

private:
    QPointer<QWidget> m_mainWindow;
    QString m_userMessage;
    QString m_promptText;
};
