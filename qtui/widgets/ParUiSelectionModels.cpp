/*
 * Keeps a view's selected rows and a parameter in step, and converts parameter values to and from
 * QVariant. A parameter event leads to showParameter, which selects rows while m_acceptEdits is
 * down; a click leads to selectionChanged, which writes the parameter and then updates its
 * dependents. That flag is what stops the two directions from feeding each other. The conversion
 * functions pick the accessor by the value's kind and give an invalid QVariant for kinds they do
 * not handle.
 */
#include "qtui/widgets/ParUiSelectionModels.h"

#include <QAbstractItemView>
#include <QByteArray>
#include <QLocale>
#include <QString>

#include <vector>

#include "framework/HevKrEvent.h"
#include "model/parameters/HevKrBRepAccess.h"

namespace {

// Clears a flag for the duration of a push, restoring it also when an
// exception passes.
class Refusing {
public:
    // The earlier value is kept instead of assuming true: a push nested inside another finds false
    // and leaves false, so edits are accepted again only when the outermost guard ends.
    explicit Refusing(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = false; }
    ~Refusing() { m_flag = m_previous; }
    Refusing(const Refusing&) = delete;
    Refusing& operator=(const Refusing&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

bool isInvalidate(const HevKrEvent& event) { return event.IsA(HevKrInvalidateEvent::StaticTypeDescriptor()); }

QString fromWide(const HevKrWString& text) { return QString::fromUtf16(text.GetData(), text.GetLength()); }

}  // namespace

ParUiSelectionModel::ParUiSelectionModel(HevKrParUIValue* parameter, QAbstractItemModel* model, QObject* parent)
    : QItemSelectionModel(model, parent), m_parameter(parameter)
{
    if (parameter) parameter->GetSubscriberEntry(this);
    // The signal is named through the base class because the subclasses' slot without arguments
    // has the same name. The lambda calls that slot virtually, and by the time a signal arrives
    // the subclass is complete.
    connect(this, &QItemSelectionModel::selectionChanged, this, [this] { selectionChanged(); });
}

ParUiSelectionModel::~ParUiSelectionModel() { m_parameter = nullptr; }

// ---- single row ----

ParUiSingleRowSelectionModel::ParUiSingleRowSelectionModel(HevKrParUIValue* parameter, QAbstractItemModel* model,
                                                           QObject* parent)
    : ParUiSelectionModel(parameter, model, parent)
{
    m_acceptEdits = true;
}

// Expects the view to use this object as its selection model already; attachToView calls it in
// that order.
void ParUiSingleRowSelectionModel::setupView(QAbstractItemView* view)
{
    if (view) view->setSelectionMode(QAbstractItemView::SingleSelection);
    // The view shows the parameter's row at once, as a bound widget shows
    // its value without waiting for the next change.
    showParameter();
}

void ParUiSingleRowSelectionModel::OnEvent(HevKrEvent& event, HevKrEventSender&)
{
    // The end of the parameter: its value is no longer there to read.
    if (isInvalidate(event)) return;
    showParameter();
}

void ParUiSingleRowSelectionModel::showParameter()
{
    if (!m_parameter || !model()) return;
    // Selecting emits selectionChanged at once. Without the guard, showing the parameter's row
    // would write the row back and start another dependency update from inside the event being
    // handled.
    Refusing refusing(m_acceptEdits);
    // A row outside the table gives an invalid index: the selection clears.
    select(model()->index(m_parameter->GetInt(), 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ParUiSingleRowSelectionModel::selectionChanged()
{
    if (!m_acceptEdits || !m_parameter) return;
    const QModelIndexList rows = selectedRows();
    // An emptied selection writes nothing, so the parameter keeps its last row. The multi-row
    // model differs here and stores an empty list.
    if (rows.isEmpty()) return;
    // The update may run listeners that release the parameter, so a reference is held until both
    // calls are done. The row is stored first, so that dependents read the new one.
    HevKrRefPtr<HevKrParUIValue> held(m_parameter.Get());
    held->SetInt(rows.first().row(), 0, false);
    held->UpdateDependencies(held->GetFirstId(), true);
}

// ---- multiple rows ----

ParUiMultiRowSelectionModel::ParUiMultiRowSelectionModel(HevKrParUIValue* parameter, QAbstractItemModel* model,
                                                         QObject* parent)
    : ParUiSelectionModel(parameter, model, parent)
{
    m_acceptEdits = true;
}

void ParUiMultiRowSelectionModel::setupView(QAbstractItemView* view)
{
    if (view) view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    showParameter();
}

void ParUiMultiRowSelectionModel::OnEvent(HevKrEvent& event, HevKrEventSender&)
{
    if (isInvalidate(event)) return;
    showParameter();
}

void ParUiMultiRowSelectionModel::showParameter()
{
    if (!m_parameter || !model()) return;
    // The guard has to cover the clear as well. The clear emits selectionChanged with no rows
    // selected; if that were accepted, it would store an empty list before the rows are copied
    // below, and nothing would be left to select.
    Refusing refusing(m_acceptEdits);
    clearSelection();
    // A copy: selecting may publish nothing, but the list must not move
    // under the loop.
    const std::vector<std::int32_t> rows = m_parameter->GetInts();
    for (std::int32_t row : rows) select(model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void ParUiMultiRowSelectionModel::selectionChanged()
{
    if (!m_acceptEdits || !m_parameter) return;
    // The whole selection replaces the list on each change: adding row 3 to a selected row 1
    // stores both rows, and deselecting everything stores none.
    std::vector<std::int32_t> rows;
    for (const QModelIndex& index : selectedRows()) rows.push_back(index.row());
    HevKrRefPtr<HevKrParUIValue> held(m_parameter.Get());
    held->SetInts(rows);
    held->UpdateDependencies(held->GetFirstId(), true);
}

// ---- conversions ----

QVariant ParValueToVariant(HevKrParValue* value)
{
    if (!value) return QVariant();
    QString text;
    int count = 0;
    switch (value->GetCategory()) {
    case HevKrParKindBool:
        return QVariant(value->GetBool());
    case HevKrParKindInt:
        return QVariant(value->GetInt());
    case HevKrParKindDouble:
        return QVariant(value->GetDouble());
    case HevKrParKindWString:
        return QVariant(fromWide(value->GetWString()));
    case HevKrParKindString: {
        const HevKrString& s = value->GetString();
        return QVariant(QString::fromLocal8Bit(s.GetData(), s.GetLength()));
    }
    case HevKrParKindInts:
        // Each element brings its own separator, so one also stands before the count: {4, 7}
        // becomes "4 ; 7 ; <#2>", and an empty list is just "<#0>".
        for (std::int32_t v : value->GetInts()) text += QString::number(v) + QStringLiteral(" ; ");
        count = int(value->GetInts().size());
        break;
    case HevKrParKindDoubles:
        // Doubles follow the default locale and keep six significant digits, so 0.5 reads "0,5"
        // where the comma is the decimal sign. Such text is for display and can lose precision.
        for (double v : value->GetDoubles()) text += QLocale().toString(v, 'g', 6) + QStringLiteral(" ; ");
        count = int(value->GetDoubles().size());
        break;
    case HevKrParKindStdStrings:
        for (const std::string& v : value->GetStdStrings())
            text += QString::fromUtf8(v.data(), int(v.size())) + QStringLiteral(" ; ");
        count = int(value->GetStdStrings().size());
        break;
    case HevKrParKindWStrings:
        for (const HevKrWString& v : value->GetWStrings()) text += fromWide(v) + QStringLiteral(" ; ");
        count = int(value->GetWStrings().size());
        break;
    default:
        return QVariant();
    }
    // arg applies to the short literal alone, before the two are joined, so a "%1" inside an
    // element's text stays as it is.
    return QVariant(text + QStringLiteral("<#%1>").arg(count));
}

QVariant ParValueElementToVariant(HevKrParValue* value, int index)
{
    if (!value || index < 0) return QVariant();
    const int kind = value->GetKind();
    // No bounds check is made here for boolean lists, unlike the kinds below. A table whose flag
    // list is shorter than its first column relies on this to show the extra rows as false.
    if (kind == HevKrParKindBools) return QVariant(value->GetBoolAt(index));
    switch (kind) {
    case HevKrParKindInts:
        if (index < int(value->GetInts().size())) return QVariant(value->GetIntAt(index));
        break;
    case HevKrParKindDoubles:
        if (index < int(value->GetDoubles().size())) return QVariant(value->GetDoubleAt(index));
        break;
    case HevKrParKindStdStrings:
        if (index < int(value->GetStdStrings().size())) {
            const std::string& s = value->GetStdStringAt(index);
            return QVariant(QString::fromUtf8(s.data(), int(s.size())));
        }
        break;
    case HevKrParKindWStrings:
        if (index < int(value->GetWStrings().size())) return QVariant(fromWide(value->GetWStringAt(index)));
        break;
    case HevKrParKindIconList: {
        // The QByteArray copies the bytes, so the returned variant does not depend on the access
        // object, which ends with this block.
        const HevKrParRawDataAccess access(static_cast<const HevKrParValue*>(value));
        const std::pair<const char*, std::size_t> bytes = access.GetDataAt(index);
        if (bytes.first) return QVariant(QByteArray(bytes.first, int(bytes.second)));
        break;
    }
    default:
        break;
    }
    return QVariant();
}

bool SetParValueElement(HevKrParValue* value, int index, QVariant variant)
{
    // One check against GetCount covers all kinds, so an edit can change an element but not append
    // one: with three elements, index 3 is refused.
    if (!value || index < 0 || index >= value->GetCount()) return false;
    // The update publishes into listeners that may drop the last other
    // reference to the value.
    HevKrRefPtr<HevKrParValue> held(value);
    switch (value->GetKind()) {
    case HevKrParKindBools:
        // SetBoolAt takes the index first, the other setters take it last. Swapped integer
        // arguments would still compile, so check the order when adding a kind.
        value->SetBoolAt(index, variant.toBool());
        break;
    case HevKrParKindInts:
        // A variant that does not convert gives 0, so text such as "abc" stores 0 here and 0.0 in
        // a double list.
        value->SetIntAt(variant.toInt(), index);
        break;
    case HevKrParKindDoubles:
        value->SetDoubleAt(variant.toDouble(), index);
        break;
    case HevKrParKindWStrings: {
        const QString text = variant.toString();
        value->SetWStringAt(HevKrWString(reinterpret_cast<const char16_t*>(text.utf16()), text.size()), index);
        break;
    }
    default:
        // Leaves before the update, so a refused kind does not disturb the dependents.
        return false;
    }
    value->UpdateDependencies(value->GetFirstId(), true);
    return true;
}
