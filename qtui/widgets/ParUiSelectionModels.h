// Row selection of a table view kept equal to a dialog parameter both ways:
// an int holding the one selected row, or an int vector holding all the
// selected rows. Also the conversions between parameter values and the
// QVariants of table cells, drag texts and edits.
#pragma once

#include <QItemSelectionModel>
#include <QVariant>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrParUIValue.h"

class QAbstractItemView;

class ParUiSelectionModel : public QItemSelectionModel, public HevKrEventSubscriber {
    Q_OBJECT
    HEVKR_DECLARE_CLASS(ParUiSelectionModel, HevKrEventSubscriber)
public:
    // Hears every event the parameter publishes; a null parameter gives a
    // model that follows the clicks and writes nothing.
    ParUiSelectionModel(HevKrParUIValue* parameter, QAbstractItemModel* model, QObject* parent);
    ~ParUiSelectionModel() override;

    virtual void setupView(QAbstractItemView* view) = 0;
    HevKrParUIValue* boundParameter() const { return m_parameter.Get(); }

protected slots:
    virtual void selectionChanged() = 0;

protected:
    HevKrSubscriberPtr<HevKrParUIValue> m_parameter;
};

class ParUiSingleRowSelectionModel : public ParUiSelectionModel {
    Q_OBJECT
public:
    ParUiSingleRowSelectionModel(HevKrParUIValue* parameter, QAbstractItemModel* model, QObject* parent = nullptr);
    void setupView(QAbstractItemView* view) override;
    void OnEvent(HevKrEvent& event, HevKrEventSender& sender) override;

protected slots:
    void selectionChanged() override;

private:
    // Selects what the parameter holds, writing nothing back.
    void showParameter();

    bool m_acceptEdits = true;
};

class ParUiMultiRowSelectionModel : public ParUiSelectionModel {
    Q_OBJECT
public:
    ParUiMultiRowSelectionModel(HevKrParUIValue* parameter, QAbstractItemModel* model, QObject* parent = nullptr);
    void setupView(QAbstractItemView* view) override;
    void OnEvent(HevKrEvent& event, HevKrEventSender& sender) override;

protected slots:
    void selectionChanged() override;

private:
    // Selects what the parameter holds, writing nothing back.
    void showParameter();

    bool m_acceptEdits = true;
};

// The whole value as a cell shows it: lists as "e0 ; e1 ; <#2>".
QVariant ParValueToVariant(HevKrParValue* value);
// Element index of a list value; invalid beyond the list (false for a
// boolean list) and for kinds that are no lists.
QVariant ParValueElementToVariant(HevKrParValue* value, int index);
// Writes an existing element of a boolean, int, double or wide-string list,
// followed by a dependency update from the user interface; false (nothing
// written) for other kinds and indexes outside the list.
bool SetParValueElement(HevKrParValue* value, int index, QVariant variant);
