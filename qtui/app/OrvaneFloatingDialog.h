// A small floating window of the workbench with a title strip (move handle
// with lock and close buttons) over its content. Its place, visibility and
// lock state are kept in the Qt settings under "dialogs/<object name>/".
#pragma once

#include "qtui/app/OrvaneFloatingWindow.h"

class QLayout;
class QVBoxLayout;

namespace ZorUiQt {
class ZorMoveHandleFloatingWindowWidget;
}

class OrvaneFloatingDialog : public OrvaneFloatingWindow {
    Q_OBJECT
public:
    OrvaneFloatingDialog(const QString& title, const QString& objectName, const QPointF& defaultOffset,
                         int defaultMode, QWidget* parent);
    ~OrvaneFloatingDialog() override;

    // Adds below the handle and lets the dialog shrink to what its content asks.
    void addContentWidget(QWidget* widget);
    void addContentLayout(QLayout* layout);
    // "dialogs/<object name>/".
    QString settingsPrefix() const;

    ZorUiQt::ZorMoveHandleFloatingWindowWidget* moveHandle() const { return m_moveHandle; }
    QVBoxLayout* dialogLayout() const { return m_layout; }

signals:
    void visibleChanged(bool visible);

public slots:
    void readConfig() override;
    void writeConfig() override;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QVBoxLayout* m_layout = nullptr;
    ZorUiQt::ZorMoveHandleFloatingWindowWidget* m_moveHandle = nullptr;
};
