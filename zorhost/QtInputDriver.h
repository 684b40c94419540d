// zorhost's input driver: a waiting getter waits in a nested QEventLoop of
// its own, one per waiting getter, left by what the person does: typed text
// or Enter on the command line, Escape, a pick, or a cancel (the "!" script),
// which leaves only the innermost loop. Closing the window leaves every
// waiting loop with "no more input", which cancels the getters.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "platform/host/ui/zh_input.h"

class QEventLoop;

namespace zorhost {

class QtInputDriver : public zh::InputDriver {
public:
    QtInputDriver();
    ~QtInputDriver() override;

    bool NextItem(zh::InputItem& item) override;
    // A person at the window answers the host's questions, until it closes.
    bool PersonAnswers() const override { return !m_closing; }

    // Loops waiting now.
    int WaitingLoops() const { return static_cast<int>(m_frames.size()); }
    // How many items have reached a waiting loop (typed-ahead items count
    // when a loop takes them).
    int Answers() const { return m_answers; }
    // Hands the item to the innermost waiting loop; false when none waits.
    // When that loop has its item already and is about to return, the item
    // waits for the next wait (typed ahead); a cancel is never kept so. A
    // cancel whose key is VK_ESCAPE is the Escape key's: the getter that
    // takes it sees the key held.
    bool Deliver(const zh::InputItem& item);
    // Hands the item to the innermost waiting loop only when that loop has
    // no item yet; false otherwise, and nothing is typed ahead. A key typed
    // in a view answers the prompt waiting now or nothing: when the key has
    // already answered it (a key pick ending its selection on Enter), the
    // next prompt must not take it too.
    bool Answer(const zh::InputItem& item);
    // Drops what was typed ahead and never taken (a command ended before
    // asking for it); answers how many items were dropped.
    int DropTypedAhead();
    // Ends every waiting loop with no more input; later waits end at once.
    void CloseAll();
    bool Closing() const { return m_closing; }
    // Called whenever a loop starts or stops waiting (the prompt follows).
    void SetWaitChanged(std::function<void()> f) { m_waitChanged = std::move(f); }
    // Called whenever a loop has stopped waiting (an idle call refused
    // meanwhile may come now).
    void SetWaitEnded(std::function<void()> f) { m_waitEnded = std::move(f); }

private:
    void HoldEscape();

    struct Frame {
        QEventLoop* loop = nullptr;
        bool has = false;
        bool closed = false;
        zh::InputItem item;
    };
    std::vector<Frame*> m_frames;
    std::deque<zh::InputItem> m_typedAhead;
    bool m_closing = false;
    int m_answers = 0;
    std::function<void()> m_waitChanged;
    std::function<void()> m_waitEnded;
};

}  // namespace zorhost
