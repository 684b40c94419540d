// What every widget of the kit mixes in. HandleParameterHelp ties a widget to
// the help page and anchor of the parameter it shows and answers Qt's
// What's-This gesture with the help window. ZorActionTrigger decides when a
// left mouse press on a button fires it, as the option "ButtonActionMethod"
// says: 0 on release over the button, 1 at once on press, 2 on release within
// a short window after the press (or over the button after it).
#pragma once

#include <QString>

class QEvent;
class QMouseEvent;

namespace ZorUiQt {

class HandleParameterHelp {
public:
    HandleParameterHelp() = default;
    virtual ~HandleParameterHelp() = default;
    virtual void setHelp(const QString& topic, const QString& anchor);

    void setHelpIndex(int index);
    // True when the event was consumed; the widget's event() asks first.
    bool handleHelpEvent(QEvent* event);
    // 1 no help, 2 help at the anchor, 3 help at the indexed anchor; worked
    // out at the first query and kept from then on.
    int helpKind();
    const QString& helpTopic() const { return m_topic; }
    const QString& helpAnchor() const { return m_anchor; }
    const QString& helpIndexedAnchor() const { return m_indexedAnchor; }
    QString helpToolTip() const;
    void showHelpAt(const QString& anchor) const;
    void applyHelpToolTip();
    int helpToolTipState() const { return m_toolTipState; }

private:
    void rebuildIndexedAnchor();

    QString m_topic;
    QString m_anchor;
    QString m_indexedAnchor;
    int m_toolTipState = 0;
    int m_index = 0;
    bool m_indexSet = false;
    int m_helpKind = 0;
};

class ZorActionTrigger {
public:
    // The press window of mode 2.
    static constexpr int kPressWindowMs = 250;

    ZorActionTrigger();
    virtual ~ZorActionTrigger() = default;

    virtual void triggerAction(QMouseEvent* event) = 0;
    virtual bool hitTest(QMouseEvent* event) = 0;
    virtual void setPressed(bool pressed) = 0;

    void mousePress(QMouseEvent* event);
    void mouseRelease(QMouseEvent* event);
    void mouseMove(QMouseEvent* event);

    int triggerMode() const { return m_mode; }

private:
    static qint64 now();
    bool beforeDeadline() const { return m_deadline >= 0 && now() < m_deadline; }

    int m_mode = 2;
    qint64 m_deadline = -1;
};

}  // namespace ZorUiQt
