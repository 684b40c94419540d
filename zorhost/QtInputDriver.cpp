#include "zorhost/QtInputDriver.h"

#include <QEventLoop>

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
    Frame frame;
    QEventLoop loop;
    frame.loop = &loop;
    m_frames.push_back(&frame);
    if (m_waitChanged) m_waitChanged();
    if (!frame.has && !frame.closed) loop.exec();
    // Frames end last in, first out: an inner loop always returns first.
    m_frames.pop_back();
    if (m_waitChanged) m_waitChanged();
    if (frame.closed || !frame.has) return false;
    item = frame.item;
    return true;
}

bool QtInputDriver::Deliver(const zh::InputItem& item)
{
    if (m_frames.empty()) return false;
    Frame* f = m_frames.back();
    // A second item before the loop ran again: the first one stands.
    if (f->has || f->closed) return false;
    f->item = item;
    f->has = true;
    f->loop->quit();
    return true;
}

void QtInputDriver::CloseAll()
{
    m_closing = true;
    for (Frame* f : m_frames) {
        f->closed = true;
        f->loop->quit();
    }
}

}  // namespace zorhost
