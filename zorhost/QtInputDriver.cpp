#include "zorhost/QtInputDriver.h"

#include <QEventLoop>
#include <QTimer>

#include "platform/win/win_api.h"

namespace zorhost {

QtInputDriver::QtInputDriver()
{
    // A cancel asked from anywhere (RunScript("!")) must bring the innermost
    // getter back to its loop, which then sees the cancel.
    zh::SetCancelListener([this] {
        zh::InputItem cancel;
        cancel.kind = zh::InputKind::Cancel;
        cancel.source = "cancel";
        Deliver(cancel);
    });
}

QtInputDriver::~QtInputDriver()
{
    CloseAll();
    zh::SetCancelListener(nullptr);
}

bool QtInputDriver::NextItem(zh::InputItem& item)
{
    if (m_closing) return false;
    if (!m_typedAhead.empty()) {
        item = m_typedAhead.front();
        m_typedAhead.pop_front();
        ++m_answers;
        return true;
    }
    Frame frame;
    QEventLoop loop;
    frame.loop = &loop;
    m_frames.push_back(&frame);
    if (m_waitChanged) m_waitChanged();
    if (!frame.has && !frame.closed) loop.exec();
    // Frames end last in, first out: an inner loop always returns first.
    m_frames.pop_back();
    // What was typed ahead goes to the loop waiting under this one.
    if (!m_typedAhead.empty() && !m_frames.empty()) {
        Frame* outer = m_frames.back();
        if (!outer->has && !outer->closed) {
            outer->item = m_typedAhead.front();
            m_typedAhead.pop_front();
            outer->has = true;
            ++m_answers;
            outer->loop->quit();
        }
    }
    if (m_waitChanged) m_waitChanged();
    if (m_waitEnded) m_waitEnded();
    if (frame.closed || !frame.has) return false;
    item = frame.item;
    if (item.kind == zh::InputKind::Cancel && item.key == VK_ESCAPE) HoldEscape();
    return true;
}

void QtInputDriver::HoldEscape()
{
    // What waited in the getter tells Escape from any other cancel by the
    // key being held when the getter answers (a selection picks what lies
    // under the cursor on another cancel). The getter answers once its loop
    // is left, after the key press that made the cancel; a quick tap, or a
    // test's key click, is released by then. The key counts as held until
    // the event loop runs again, when the getter's caller has seen it.
    zh::SetKeyDown(VK_ESCAPE, true);
    QTimer::singleShot(0, [] { zh::SetKeyDown(VK_ESCAPE, false); });
}

bool QtInputDriver::Deliver(const zh::InputItem& item)
{
    if (m_frames.empty()) return false;
    Frame* f = m_frames.back();
    if (f->closed) return false;
    if (f->has) {
        // The loop has not returned yet; the item is for whoever waits next.
        // A cancel is meant for the getter waiting now, which has its answer.
        if (item.kind == zh::InputKind::Cancel) return false;
        m_typedAhead.push_back(item);
        return true;
    }
    f->item = item;
    f->has = true;
    ++m_answers;
    f->loop->quit();
    return true;
}

bool QtInputDriver::Answer(const zh::InputItem& item)
{
    if (m_frames.empty() || m_frames.back()->closed || m_frames.back()->has) return false;
    return Deliver(item);
}

int QtInputDriver::DropTypedAhead()
{
    const int n = static_cast<int>(m_typedAhead.size());
    m_typedAhead.clear();
    return n;
}

void QtInputDriver::CloseAll()
{
    m_closing = true;
    m_typedAhead.clear();
    for (Frame* f : m_frames) {
        f->closed = true;
        f->loop->quit();
    }
}

}  // namespace zorhost
