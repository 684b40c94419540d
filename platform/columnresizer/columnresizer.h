// Stands in for the small column-resizing helper the dialogs use: it keeps
// the label columns of several layouts at one width. Every registered widget
// gets, as its minimum width, the largest width hint among them; this is
// redone whenever one of them (or the widget holding it) is resized, changes
// font or asks for a new layout, so the columns follow text and font changes.
// A destroyed widget leaves the list by itself.
#pragma once

#include <QFormLayout>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QGridLayout;

class ColumnResizer : public QObject {
    Q_OBJECT
public:
    explicit ColumnResizer(QObject* parent = nullptr);

    // Registers a widget (null and repeated widgets are ignored).
    void addWidget(QWidget* widget);
    // Registers the widget in the given role of every row of the layout
    // (rows without a widget in that role are skipped).
    void addWidgetsFromFormLayout(QFormLayout* layout, QFormLayout::ItemRole role);
    // Registers the widget of every cell of the column (empty cells and
    // nested layouts are skipped).
    void addWidgetsFromGridLayout(QGridLayout* layout, int column);

    // The width last given to the registered widgets.
    int columnWidth() const { return m_width; }

public slots:
    // Gives every registered widget the largest width hint now.
    void updateWidth();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* object);
    void scheduleUpdate();

    QList<QPointer<QWidget>> m_widgets;
    QList<QPointer<QObject>> m_watched;
    bool m_pending = false;
    int m_width = 0;
};
