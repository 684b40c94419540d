// Passes the host's command prompt to the info line of the workbench: every
// 500 ms the prompt of a running command, or an empty text when none runs.
// The message receiver shows a pending user message first.
#pragma once

#include <QObject>
#include <memory>

class HevKrQtMessageReciver;
class QTimerEvent;

class OrvaneRhinoCmdPromptReciver : public QObject {
public:
    explicit OrvaneRhinoCmdPromptReciver(std::shared_ptr<HevKrQtMessageReciver> receiver);
    ~OrvaneRhinoCmdPromptReciver() override;

    // One poll, as each timer tick runs it.
    void poll();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    std::shared_ptr<HevKrQtMessageReciver> m_receiver;
    int m_timerId = 0;
};
