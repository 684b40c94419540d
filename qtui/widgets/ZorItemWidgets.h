// The kit's widgets that hold lists or other widgets: the compact selection
// box of a selection input, list and tree views with key signals and help,
// a tab widget whose page is an int value, the titled frame of result
// labels, a three-component vector editor, and the three-part layout of the
// main tool bar.
#pragma once

#include <QLayout>
#include <QListView>
#include <QSize>
#include <QTabWidget>
#include <QTreeView>

#include <utility>
#include <vector>

#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorWidgetMixins.h"

class QGroupBox;
class QHBoxLayout;
class QMenu;

namespace ZorUiQt {

class ZorDoubleSpinBox;
class ZorLabel;

class ZorSelectionBox : public QListView, public HandleParameterHelp {
    Q_OBJECT
    Q_PROPERTY(int minVisibleItems READ minVisibleItems WRITE setMinVisibleItems)
    Q_PROPERTY(int optVisibleItems READ optVisibleItems WRITE setOptVisibleItems)
    Q_PROPERTY(bool selectionActive READ selectionActive WRITE setActiveSeletion NOTIFY selectionActiveChanged)
public:
    explicit ZorSelectionBox(QWidget* parent = nullptr);

    int minVisibleItems() const { return m_minVisible; }
    int optVisibleItems() const { return m_optVisible; }
    bool selectionActive() const { return m_active; }

    void setModel(QAbstractItemModel* model) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The height of n rows with the frame; public so forms can size around it.
    int heightForRows(int rows) const;

signals:
    void colorConfigChanged();
    void selectionActiveChanged();
    void clicked(QModelIndex index);

public slots:
    void setMinVisibleItems(int numItems);
    void setOptVisibleItems(int numItems);
    void setActiveSeletion(bool active);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QSize sizeHintForRows(int rows) const;

    bool m_active = false;
    int m_minVisible = 1;
    int m_optVisible = 1;
};

class ZorListView : public QListView, public HandleParameterHelp {
    Q_OBJECT
    Q_PROPERTY(QSize customSizeHint READ customSizeHint WRITE setCustomSizeHint)
    Q_PROPERTY(bool useCustomSizeHint READ useCustomSizeHint WRITE setUseCustomSizeHint)
public:
    explicit ZorListView(QWidget* parent = nullptr);
    QSize customSizeHint() const { return m_customSizeHint; }
    void setCustomSizeHint(const QSize& size) { m_customSizeHint = size; }
    bool useCustomSizeHint() const { return m_useCustomSizeHint; }
    void setUseCustomSizeHint(bool use) { m_useCustomSizeHint = use; }
    QSize sizeHint() const override;

signals:
    void deleteKeyPressed();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QSize m_customSizeHint;
    bool m_useCustomSizeHint = false;
};

class ZorTreeView : public QTreeView, public HandleParameterHelp {
    Q_OBJECT
    Q_PROPERTY(QSize customSizeHint READ customSizeHint WRITE setCustomSizeHint)
    Q_PROPERTY(bool useCustomSizeHint READ useCustomSizeHint WRITE setUseCustomSizeHint)
public:
    explicit ZorTreeView(QWidget* parent = nullptr);
    QSize customSizeHint() const { return m_customSizeHint; }
    void setCustomSizeHint(const QSize& size) { m_customSizeHint = size; }
    bool useCustomSizeHint() const { return m_useCustomSizeHint; }
    void setUseCustomSizeHint(bool use) { m_useCustomSizeHint = use; }
    QSize sizeHint() const override;
    // The menu is not owned: it is a child of the dialog and outlives the tree.
    void setContextMenu(QMenu* menu);
    QMenu* contextMenu() const { return m_contextMenu; }

signals:
    void renameKeyPressed();
    void deleteKeyPressed();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    QSize m_customSizeHint;
    bool m_useCustomSizeHint = false;
    QMenu* m_contextMenu = nullptr;
};

class ZorTabWidget : public QTabWidget {
    Q_OBJECT
    // Whether a page added filled (as the forms compiled by uic add theirs)
    // waits to be laid out with the dialog. The first page added is shown at
    // once; laid out then, its combo boxes keep the size they have without
    // items for good (a box measures itself once, until it is first shown),
    // and the dialog opens wider or narrower than the items ask.
    Q_PROPERTY(bool deferredPageLayout READ deferredPageLayout WRITE setDeferredPageLayout)
public:
    explicit ZorTabWidget(QWidget* parent = nullptr);
    bool deferredPageLayout() const { return m_deferredPageLayout; }
    void setDeferredPageLayout(bool deferred) { m_deferredPageLayout = deferred; }
    // QTabWidget's, laying the page out later while deferredPageLayout holds.
    int addTab(QWidget* page, const QString& label);
    void setPageValue(QWidget* page, int value);
    // -1 when the current page was never registered.
    int value() const;

signals:
    void valueChanged(int);

public slots:
    void setValue(int value);

private slots:
    void tabWidgetChanged(int index);

private:
    std::vector<std::pair<QWidget*, int>> m_pages;
    bool m_deferredPageLayout = false;
};

class ZorToleranceFrame : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString boxTitle READ boxTitle WRITE setBoxTitle)
public:
    explicit ZorToleranceFrame(QWidget* parent = nullptr);
    QString boxTitle() const;
    // A value of the row, after its caption (its buddy) when one is given.
    ZorLabel* addLabel(const QString& caption = QString());
    // The value of the result parameter of that name, captioned with what
    // it measures ("Gap", "Angle", "Curvature", ...) in the dialog's language.
    ZorLabel* addResult(const char16_t* parameterName);
    // The caption of a result parameter; empty for a name it does not know.
    static QString resultCaption(const char16_t* parameterName);
    QGroupBox* groupBox() const { return m_box; }

public slots:
    void setBoxTitle(QString title);

private:
    QGroupBox* m_box;
    QHBoxLayout* m_row;
};

class ZorVectorEdit : public QWidget {
    Q_OBJECT
public:
    explicit ZorVectorEdit(QWidget* parent = nullptr);
    const std::vector<double>& value() const { return m_value; }
    ZorDoubleSpinBox* spinBox(int component) const;

signals:
    void valueChanged(std::vector<double> values);

public slots:
    void setValue(std::vector<double> values);
    void updateMagnitude(HevKrParMagnitude magnitude);
    void updateMinMax(double min, double max);
    void updateStepSize(double size);

private slots:
    void newXValue(double val);
    void newYValue(double val);
    void newZValue(double val);

private:
    void newComponent(size_t index, double val);

    ZorDoubleSpinBox* m_x;
    ZorDoubleSpinBox* m_y;
    ZorDoubleSpinBox* m_z;
    std::vector<double> m_value;
};

}  // namespace ZorUiQt

// A left, a centre and a right part: the centre stays centred while the
// sides leave room, and the sides stretch up to it when asked.
class CenterLayoutQt : public QLayout {
    Q_OBJECT
public:
    explicit CenterLayoutQt(QWidget* parent = nullptr);
    ~CenterLayoutQt() override;

    // 0 right, 1 centre, 2 left; the part there before is deleted.
    void setItem(QLayoutItem* item, int position);
    void setStretchSides(bool stretch) { m_stretchSides = stretch; }
    void setPartSpacing(int spacing) { m_spacing = spacing; }
    int partSpacing() const { return m_spacing; }
    void setPartMargins(int left, int top, int right, int bottom);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;
    bool isEmpty() const override;
    void setGeometry(const QRect& rect) override;

private:
    template <class SizeOf>
    QSize combined(SizeOf sizeOf) const;

    QLayoutItem* m_left = nullptr;
    QLayoutItem* m_centre = nullptr;
    QLayoutItem* m_right = nullptr;
    int m_spacing = 15;
    bool m_stretchSides = true;
    int m_marginLeft = 0;
    int m_marginTop = 0;
    int m_marginRight = 0;
    int m_marginBottom = 0;
};
