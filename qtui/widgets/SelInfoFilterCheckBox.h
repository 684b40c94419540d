#pragma once

#include <QCheckBox>

// A check box standing for one object type of a selection input: its
// setFilter tells which type and whether it is now accepted (a proxy's
// filterChanged takes it).
class FilterCheckBox : public QCheckBox {
    Q_OBJECT
public:
    FilterCheckBox(const QString& text, int type, QWidget* parent = nullptr) : QCheckBox(text, parent), m_type(type)
    {
    }
    int type() const { return m_type; }

signals:
    void filterChanged(bool checked, int type);

public slots:
    void setFilter(bool checked) { emit filterChanged(checked, m_type); }

private:
    int m_type;
};
