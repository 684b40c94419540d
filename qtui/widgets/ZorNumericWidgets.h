// The number widgets of the kit: a double spin box that follows the
// parameter's unit, range and step and types the locale's decimal point for
// either "," or "."; an integer spin box and a slider taking ranges as
// doubles; a label showing a number with its unit, or a text, elided or
// written bottom to top when asked.
#pragma once

#include <QDoubleSpinBox>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>

#include "qtui/widgets/ParUiValueQtProxy.h"
#include "qtui/widgets/ZorWidgetMixins.h"

class QDoubleValidator;

namespace ZorUiQt {

// The unit text shown after a number of the magnitude; empty for magnitudes
// without a unit.
QString magnitudeSuffix(HevKrParMagnitude magnitude);

class ZorDoubleSpinBox : public QDoubleSpinBox, public HandleParameterHelp {
    Q_OBJECT
public:
    explicit ZorDoubleSpinBox(QWidget* parent = nullptr);
    ~ZorDoubleSpinBox() override;

    QString textFromValue(double value) const override;
    QValidator::State validate(QString& text, int& pos) const override;
    void stepBy(int steps) override;

public slots:
    void updateMagnitude(HevKrParMagnitude magnitude);
    void updateMinMax(double min, double max);
    void updateStepSize(double size);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QDoubleValidator* m_fallback;
    bool m_steppingAllowed = true;
};

class ZorSpinBox : public QSpinBox, public HandleParameterHelp {
    Q_OBJECT
public:
    explicit ZorSpinBox(QWidget* parent = nullptr);
    void stepBy(int steps) override;

public slots:
    void updateMinMax(double min, double max);
    void updateStepSize(double size);

protected:
    bool event(QEvent* e) override;

private:
    bool m_steppingAllowed = true;
};

class ZorSlider : public QSlider, public HandleParameterHelp {
    Q_OBJECT
public:
    explicit ZorSlider(QWidget* parent = nullptr);

public slots:
    void updateMinMax(double min, double max);

protected:
    bool event(QEvent* e) override;
};

class ZorLabel : public QLabel, public HandleParameterHelp {
    Q_OBJECT
    Q_PROPERTY(int numPrecision READ numPrecision WRITE setNumPrecision)
    Q_PROPERTY(Qt::TextElideMode elideMode READ elideMode WRITE setElideMode)
    Q_PROPERTY(bool vertical READ verticalMode WRITE setVerticalMode)
public:
    explicit ZorLabel(QWidget* parent = nullptr, Qt::WindowFlags f = Qt::WindowFlags());

    int numPrecision() const { return m_precision; }
    Qt::TextElideMode elideMode() const { return m_elideMode; }
    bool verticalMode() const { return m_vertical; }
    char numFormat() const { return m_format; }
    const QString& suffix() const { return m_suffix; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // Declared for the proxies' generic wiring; the label never emits them.
    void valueChanged(QString);
    void valueChanged(double);

public slots:
    void setValue(QString str);
    void setValue(double value);
    void updateMagnitude(HevKrParMagnitude magnitude);
    void setNumPrecision(int prec);
    void setElideMode(Qt::TextElideMode mode);
    void setNumFormat(char f);
    void setVerticalMode(bool m);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QString m_suffix;
    int m_precision = 2;
    bool m_precisionSet = false;
    char m_format = 'f';
    bool m_vertical = false;
    Qt::TextElideMode m_elideMode = Qt::ElideNone;
};

}  // namespace ZorUiQt
