/*
 * Presents selection state to Qt views as two flat list models that keep no copy of it.
 * SelInfoQtModel shows one row for each picked object, or a placeholder, while GeoSelQtModel has a
 * single row that describes a direction. Both read their parameters through weak references each
 * time a view asks for data. An event from a subscribed parameter resets the whole model, which
 * makes the views ask again.
 */
#include "qtui/widgets/SelInfoQtModels.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>

#include "framework/HevKrEvent.h"
#include "kernel/primitives/Krx3DVector.h"
#include "kernel/primitives/KrxMatPlane.h"
#include "model/document/HevKrCPlanesManager.h"
#include "model/document/HevKrFeatureInfo.h"
#include "model/parameters/HevKrParUI.h"

namespace {

bool isInvalidate(const HevKrEvent& event) { return event.IsA(HevKrInvalidateEvent::StaticTypeDescriptor()); }

QString fromWide(const HevKrWString& text) { return QString::fromUtf16(text.GetData(), text.GetLength()); }

// The object's display name, with "/" and the component index when the name
// carries one.
QString displayName(const HevKrFeatureInfo* info)
{
    if (!info) return QString();
    const HevKrFeatureInfoName name = info->GetDisplayName();
    QString text = fromWide(name.text);
    // A component number of 3 turns "Name" into "Name/3".
    if (name.hasComponentNumber) text += QLatin1Char('/') + QString::number(name.componentNumber);
    return text;
}

// atan2(|a x b|, a . b), from 0 to pi; 0 when either vector has no length.
double angleBetween(const Krx3DVector& a, const Krx3DVector& b)
{
    if (a.Length() == 0.0 || b.Length() == 0.0) return 0.0;
    // Both arguments grow with the product of the two lengths, so the vectors need not be unit
    // length. Opposite vectors give pi, not 0, so (-1, 0, 0) does not count as the X axis.
    return std::atan2(a.Cross(b).Length(), a.Dot(b));
}

// 0.01 degrees.
constexpr double kAxisTolerance = 0.00017453292519943296;

}  // namespace

// ---- picked objects ----

SelInfoQtModel::SelInfoQtModel(HevKrParUISelInfo* input, QObject* parent) : QAbstractListModel(parent), m_input(input)
{
    // The returned entry is not needed; the call is made to link the model to the input, whose
    // events then arrive in OnEvent.
    if (input) input->GetSubscriberEntry(this);
}

SelInfoQtModel::~SelInfoQtModel() { m_input = nullptr; }

int SelInfoQtModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_input) return 0;
    // One row for the placeholder text when nothing is picked.
    const int n = static_cast<int>(m_input->GetFeatureInfos(false, false).size());
    return n > 0 ? n : 1;
}

QVariant SelInfoQtModel::data(const QModelIndex& index, int role) const
{
    if (!m_input) return QCoreApplication::translate("SelInfoQtModel", "uninitialized");
    if (role != Qt::DisplayRole) return QVariant();
    const int n = m_input->GetBRepAccessCount();
    if (n > 0) {
        if (index.row() < 0 || index.row() >= n) return QVariant();
        return pickText(index.row());
    }
    // With nothing picked, the input's own text wins over the built-in ones; after it the implicit
    // states are tried, and "No Selection" is what remains.
    const std::string& shown = m_input->GetEmptyText();
    if (!shown.empty()) return QString::fromUtf8(shown.data(), static_cast<int>(shown.size()));
    if (m_input->IsImplicit()) return QCoreApplication::translate("SelInfoQtModel", "Implicit");
    if (m_input->IsImplicitPlane()) return QCoreApplication::translate("SelInfoQtModel", "Implicit Plane");
    return QCoreApplication::translate("SelInfoQtModel", "No Selection");
}

QString SelInfoQtModel::pickText(int row) const
{
    if (!m_input) return QString();
    const HevKrRefPtr<HevKrBRepAccess> pick = m_input->GetBRepAccess(row);
    if (!pick) return QString();
    const HevKrBRepAccess::InfoCell* replacement = pick->GetReplacementInfoCell();
    const HevKrBRepAccess::InfoCell* own = pick->GetFeatureInfoCell();
    // A replacement cell counts only when it also holds an object; otherwise the pick's own cell
    // is used. If neither gives a name, the pick's own name is shown instead.
    const HevKrFeatureInfo* reference = replacement && *replacement ? replacement->Get() : (own ? own->Get() : nullptr);
    QString text = displayName(reference);
    if (text.isEmpty()) text = fromWide(pick->GetName());
    return text;
}

void SelInfoQtModel::OnEvent(HevKrEvent& event, HevKrEventSender&)
{
    // Any event can change both the number of rows and their texts, so the model is reset as a
    // whole. The input is cleared between the begin and end calls so that views see the drop to
    // zero rows as part of the reset.
    beginResetModel();
    // The input is going away: from here on the model has no rows.
    if (isInvalidate(event)) m_input = nullptr;
    endResetModel();
}

// ---- direction ----

GeoSelQtModel::GeoSelQtModel(HevKrParUIValue* value, HevKrParUISelInfo* input, HevKrParUI* control, QObject* parent)
    : QAbstractListModel(parent), m_input(input), m_value(value), m_control(control)
{
    // Events are followed only when both parameters are given. The control is not subscribed to;
    // it is just read when the row is drawn.
    if (input && value) {
        input->GetSubscriberEntry(this);
        value->GetSubscriberEntry(this);
    }
}

GeoSelQtModel::~GeoSelQtModel()
{
    m_input = nullptr;
    m_value = nullptr;
    m_control = nullptr;
}

int GeoSelQtModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant GeoSelQtModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole) return QVariant();
    if (!m_input || !m_value || !m_control) return QCoreApplication::translate("GeoSelQtModel", "uninitialized");
    // The value is looked up by name on every call, and a control without it simply skips this
    // case. When it is set, "Normal" takes precedence over a picked object, which in turn takes
    // precedence over the direction text.
    const HevKrRefPtr<HevKrParUIValue> normal = m_control->GetUIValue(HevKrWString(u"IsNormal"));
    if (normal && normal->GetCategory() == 0 && normal->GetBool())
        return QCoreApplication::translate("GeoSelQtModel", "Normal");
    const HevKrFeatureInput::InfoList infos = m_input->GetFeatureInfos(false, false);
    if (infos.empty()) return directionText();
    if (index.row() != 0 && index.row() != 1) return QVariant();
    return displayName(infos.front().Get());
}

QString GeoSelQtModel::directionText() const
{
    // The X axis stays in place when the number list is too short for its kind or the kind is not
    // handled.
    Krx3DDirection d(1.0, 0.0, 0.0);
    if (m_value) {
        const std::vector<double>& numbers = m_value->GetDoubles();
        // The direction's geometric kind is kept in the value's display
        // hint; a value whose hint is its storage flag instead says by its
        // own kind where its direction is (an axis after its point, a
        // direction or a frame's normal first).
        int kind = m_value->GetDisplayHint();
        // A hint of 4 or 6 is taken as it is; only another hint lets the value's own kind decide.
        if (kind != 4 && kind != 6) {
            switch (m_value->GetKind()) {
                case HevKrParKindAxis: kind = 4; break;
                case HevKrParKindDirection:
                case HevKrParKindFrame: kind = 6; break;
                default: break;
            }
        }
        if (kind == 4 && numbers.size() >= 6) {
            // An axis keeps its point in the first three numbers: {10, 0, 5, 0, 0, 1} gives the
            // direction (0, 0, 1), shown as "Model Z". For kind 6 the direction is numbers 0 to 2.
            d = Krx3DDirection(numbers[3], numbers[4], numbers[5]);
        } else if (kind == 6 && numbers.size() >= 3) {
            d = Krx3DDirection(numbers[0], numbers[1], numbers[2]);
        } else if (kind != 4 && kind != 6) {
            qDebug() << "Error: unhandled GeoType (GeoSelModel)" << kind;
        }
    }
    static const Krx3DVector axisX(1.0, 0.0, 0.0);
    static const Krx3DVector axisY(0.0, 1.0, 0.0);
    static const Krx3DVector axisZ(0.0, 0.0, 1.0);
    // The first match wins, so the model axes go before the current plane: a direction along Z
    // reads "Model Z" even when the current plane's normal is Z as well.
    if (angleBetween(d, axisX) < kAxisTolerance) return QCoreApplication::translate("GeoSelQtModel", "Model X");
    if (angleBetween(d, axisY) < kAxisTolerance) return QCoreApplication::translate("GeoSelQtModel", "Model Y");
    if (angleBetween(d, axisZ) < kAxisTolerance) return QCoreApplication::translate("GeoSelQtModel", "Model Z");
    HevKrCPlanesManagerImpl& planes = HevKrCPlanesManagerImpl::Instance();
    KrxMatPlane plane;
    // Without a current plane to compare with, the text falls through to "Components".
    if (planes.GetPlane(planes.GetCurrentIndex(), plane)) {
        Krx3DVector n;
        plane.GetNormal(n);
        if (angleBetween(d, n) < kAxisTolerance) return QCoreApplication::translate("GeoSelQtModel", "Current Plane");
    }
    return QCoreApplication::translate("GeoSelQtModel", "Components");
}

void GeoSelQtModel::OnEvent(HevKrEvent&, HevKrEventSender&)
{
    // A parameter that goes away clears its weak reference by itself; the
    // row then reads "uninitialized".
    beginResetModel();
    endResetModel();
}
