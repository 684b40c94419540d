// A key of the keyboard picture: a frame that holds one UI command path,
// shows its own caption above the command's icon, takes commands dropped on
// it as text, and swaps commands with another frame when dragged onto it.
// Also the two helpers that draw a text as an icon, one word per line.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

class QDrag;
class QDropEvent;

namespace ZorUiQt {

QPixmap textPixmap(const QString& text, const QSize& size);
QIcon textIcon(const QString& text, const QSize& size);

class ZorCommandDropFrame : public QWidget {
    Q_OBJECT
public:
    explicit ZorCommandDropFrame(QWidget* parent = nullptr);

    // Empty when the frame holds no command.
    const QString& commandPath() const { return m_commandPath; }
    const QString& caption() const { return m_caption; }
    const QIcon& commandIcon() const { return m_commandIcon; }
    const QIcon& captionIcon() const { return m_captionIcon; }
    bool isDroppable(const QDropEvent* event) const;
    // The path the last drop replaced in its target frame; shared by all frames.
    static const QString& displacedCommandPath();

signals:
    void valueChanged(QString str);

public slots:
    void setValue(QString str);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    // Runs the drag until it is dropped (blocking); tests replay one here.
    virtual void execDrag(QDrag* drag);

private:
    QIcon m_captionIcon;
    QIcon m_commandIcon;
    QString m_commandPath;
    QString m_caption;
    bool m_dragLeft = false;
};

}  // namespace ZorUiQt
