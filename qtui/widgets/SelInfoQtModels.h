// The list models of the selection boxes. SelInfoQtModel lists the objects
// picked for one selection input, or one placeholder row when nothing is
// picked; GeoSelQtModel has one row saying how a direction input is defined
// (a picked object, a model axis, the construction plane, a surface normal or
// free components). Neither caches anything: every parameter event resets the
// model and every data() call reads the parameters again.
#pragma once

#include <QAbstractListModel>
#include <QString>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrParUIValue.h"
#include "model/parameters/HevKrParSelectionInfo.h"

class HevKrParUI;

class SelInfoQtModel : public QAbstractListModel, public HevKrEventSubscriber {
    Q_OBJECT
    HEVKR_DECLARE_CLASS(SelInfoQtModel, HevKrEventSubscriber)
public:
    // A null input gives a model without rows.
    SelInfoQtModel(HevKrParUISelInfo* input, QObject* parent);
    ~SelInfoQtModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void OnEvent(HevKrEvent& event, HevKrEventSender& sender) override;

    HevKrParUISelInfo* input() const { return m_input.Get(); }
    // The text of the pick at the row: the display name of its replacement
    // reference (or of its own reference), with "/" and the component index
    // when it has one, else the pick's stored name; empty for no pick.
    QString pickText(int row) const;

private:
    HevKrSubscriberPtr<HevKrParUISelInfo> m_input;
};

class GeoSelQtModel : public QAbstractListModel, public HevKrEventSubscriber {
    Q_OBJECT
    HEVKR_DECLARE_CLASS(GeoSelQtModel, HevKrEventSubscriber)
public:
    // value: the direction's numbers; input: its "_Sel" selection input;
    // control: its "GeoCtl" group. The model listens only when both the input
    // and the value exist.
    GeoSelQtModel(HevKrParUIValue* value, HevKrParUISelInfo* input, HevKrParUI* control, QObject* parent);
    ~GeoSelQtModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void OnEvent(HevKrEvent& event, HevKrEventSender& sender) override;

    // "Model X", "Model Y", "Model Z", "Current Plane" or "Components" for
    // the direction the value holds.
    QString directionText() const;

private:
    HevKrSubscriberPtr<HevKrParUISelInfo> m_input;
    HevKrSubscriberPtr<HevKrParUIValue> m_value;
    HevKrSubscriberPtr<HevKrParUI> m_control;
};
