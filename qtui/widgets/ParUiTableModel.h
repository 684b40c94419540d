// The item model behind every list a dialog shows: each column is bound to
// one list parameter of the dialog's group, row r of a column shows element
// r of its list, and an edited cell writes element r back. The model keeps
// no copy of the values; it learns about changes from notification
// parameters the controller sets, and reports the user's acts (the row
// worked on, toggles, drags and drops) by writing further parameters.
// Also: the drag and drop strategies a model may own, the proxy that opens a
// cell editor when the controller asks, and the text delegate with per-row
// indentation and a highlighted row.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>

#include <memory>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrEventsPar.h"
#include "framework/HevKrParUIValue.h"
#include "qtui/widgets/ZorTableDelegates.h"

class QAbstractItemView;
class ParUiSelectionModel;

class ParUiTableModelBase : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS_NAMED(ParUiTableModelBase, HevKrEventSubscriber, "ParUiTableModel")
    virtual void listModified() = 0;
    virtual void rowsModified(int first, int oldCount, int newCount) = 0;

    // Null is ignored.
    void watchListModification(HevKrParUIValue* parameter);
    void watchRowModification(HevKrParUIValue* parameter);

    void onListModification(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code);
    void onRowModification(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code);
};

class ParUiTableModel : public QAbstractTableModel, public ParUiTableModelBase {
public:
    class DragObj {
    public:
        virtual ~DragObj() = default;
        // A new QMimeData for the dragged indexes, or null (no drag).
        virtual QMimeData* mimeData(const QModelIndexList& indexes) const;
        virtual Qt::ItemFlags flags(Qt::ItemFlags current, const QModelIndex& index) const;
    };

    class DropObj {
    public:
        virtual ~DropObj() = default;
        virtual Qt::ItemFlags flags(Qt::ItemFlags current, const QModelIndex& index) const;
        virtual bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                     const QModelIndex& parent) const;
        virtual bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                  const QModelIndex& parent);
    };

    struct Column {
        HevKrSubscriberPtr<HevKrParValue> parameter;
        bool editable = true;
        bool dragEnabled = true;
        bool togglesEdit = false;
        QString title;
        int rowCount = 0;
    };

    explicit ParUiTableModel(QObject* parent = nullptr);
    ~ParUiTableModel() override;

    // One column bound to the list parameter (whose changes the model then
    // follows itself) and, when given, a single-row selection.
    static ParUiTableModel* createWithColumn(HevKrParUIValue* column, HevKrParUIValue* selection, QObject* parent);

    // The reference holds until the next column is added.
    Column& addColumn(HevKrParValue* parameter);
    Column& setColumn(HevKrParValue* parameter, int index);
    const std::vector<Column>& columns() const { return m_columns; }

    void setWorkingRowParameter(HevKrParValue* parameter) { m_workingRow = parameter; }
    void setEditParameter(HevKrParValue* parameter);
    void setHoverParameter(HevKrParValue* parameter) { m_hover = parameter; }
    void setSingleRowSelection(HevKrParUIValue* parameter);
    void setMultiRowSelection(HevKrParUIValue* parameter);
    ParUiSelectionModel* selectionModel() const { return m_selection.get(); }

    // Takes over the strategy; the previous one is deleted.
    void setDropTarget(DropObj* target) { m_dropTarget.reset(target); }
    void setDragSource(DragObj* source) { m_dragSource.reset(source); }
    DropObj* dropTarget() const { return m_dropTarget.get(); }
    DragObj* dragSource() const { return m_dragSource.get(); }

    void attachToView(QAbstractItemView* view);
    // The double-click: toggles the edit parameter for a column that asks.
    void toggleEditAt(const QModelIndex& index);
    void hoverAt(const QModelIndex& index);

    void listModified() override;
    void rowsModified(int first, int oldCount, int newCount) override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Writes the element and always answers false: the views refresh on the
    // controller's later notification.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const Column* columnAt(int column) const;
    void installSelection(ParUiSelectionModel* selection);

    std::unique_ptr<DropObj> m_dropTarget;
    std::unique_ptr<DragObj> m_dragSource;
    std::vector<Column> m_columns;
    bool m_editIsList = false;
    HevKrSubscriberPtr<HevKrParValue> m_edit;
    HevKrSubscriberPtr<HevKrParValue> m_workingRow;
    HevKrSubscriberPtr<HevKrParValue> m_hover;
    std::unique_ptr<ParUiSelectionModel> m_selection;
};

// Drags the element of a one-column list under the one dragged index.
class ParUiDragListItems : public ParUiTableModel::DragObj {
public:
    explicit ParUiDragListItems(HevKrParValue* list) : m_list(list) {}
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::ItemFlags flags(Qt::ItemFlags current, const QModelIndex& index) const override;

private:
    HevKrSubscriberPtr<HevKrParValue> m_list;
};

// Drags the whole value of a parameter, whatever rows were dragged.
class ParUiDragStaticInfo : public ParUiTableModel::DragObj {
public:
    explicit ParUiDragStaticInfo(HevKrParValue* parameter) : m_parameter(parameter) {}
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::ItemFlags flags(Qt::ItemFlags current, const QModelIndex& index) const override;

private:
    HevKrSubscriberPtr<HevKrParValue> m_parameter;
};

// Stores a dropped text and the row it was dropped at; either may be null.
class ParUiDropStaticInfo : public ParUiTableModel::DropObj {
public:
    ParUiDropStaticInfo(HevKrParValue* text, HevKrParValue* row) : m_text(text), m_row(row) {}
    Qt::ItemFlags flags(Qt::ItemFlags current, const QModelIndex& index) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

private:
    HevKrSubscriberPtr<HevKrParValue> m_text;
    HevKrSubscriberPtr<HevKrParValue> m_row;
};

namespace ZorUiQt {

class EditTableColProxyBase : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS_NAMED(EditTableColProxyBase, HevKrEventSubscriber, "ZorUiQt::EditTableColProxyBase")
    virtual void onValueChanged(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code) = 0;
};

// Opens the editor of a column's cell at the row the trigger parameter names.
class EditTableColProxy : public QObject, public EditTableColProxyBase {
    Q_OBJECT
public:
    EditTableColProxy(HevKrParUIValue* trigger, QAbstractItemView* view, int column, QObject* parent);
    ~EditTableColProxy() override;
    void onValueChanged(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code) override;

private:
    int m_column;
    QPointer<QAbstractItemView> m_view;
    HevKrSubscriberPtr<HevKrParUIValue> m_trigger;
};

}  // namespace ZorUiQt

class ColumnDelegateTextBase : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(ColumnDelegateTextBase, HevKrEventSubscriber)
    virtual void setCurrentRow(int row) = 0;
    void onCurrentRow(HevKrEventParUIValue::ValueChanged& event, HevKrEventSender& sender, int code);
};

class ColumnDelegateText : public QtColumnDelegate, public ColumnDelegateTextBase {
    Q_OBJECT
public:
    // Pixels per indent level.
    static constexpr int kIndentStep = 8;

    explicit ColumnDelegateText(QObject* parent = nullptr);
    ~ColumnDelegateText() override;

    void setCurrentRowParameter(HevKrParUIValue* parameter);
    void setIndentParameter(HevKrParValue* parameter) { m_indent = parameter; }
    // Stores the row; the next paint shows it.
    void setCurrentRow(int row) override { m_currentRow = row; }
    int currentRow() const { return m_currentRow; }
    // The option the content is drawn with: indented, the current row bold
    // and underlined.
    QStyleOptionViewItem contentOption(const QStyleOptionViewItem& option, const QModelIndex& index) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    HevKrSubscriberPtr<HevKrParValue> m_indent;
    int m_currentRow = -1;
};
