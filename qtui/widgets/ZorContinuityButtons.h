// Continuity levels G0 to G3 as a row of ring symbols bound to one int:
// levels above the parameter's maximum are hidden and the wheel steps
// through the rest. The same ring serves as an icon for combo-box items.
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

#include "qtui/widgets/ZorWidgetMixins.h"

class QAbstractButton;
class QPainter;

namespace ZorUiQt {

struct ContinuitySymbol {
    QColor ring;  // invalid for levels outside 0 to 3
    QString text;
};
ContinuitySymbol continuitySymbol(int level);

void drawContinuityRing(QPainter& painter, const QRect& rect, const QString& text, const QColor& ring,
                        const QColor& textColour);
void drawContinuitySymbol(QPainter& painter, const QRect& rect, int level, const QColor& textColour);
// An invalid text colour draws the text in the palette's button-text colour.
QIcon makeContinuityIcon(const QString& text, const QColor& ring, const QColor& textColour);

class ZorContinuityButtons : public QWidget, public HandleParameterHelp {
    Q_OBJECT
    Q_PROPERTY(QString toolTipG0 READ toolTipG0 WRITE setToolTipG0)
    Q_PROPERTY(QString toolTipG1 READ toolTipG1 WRITE setToolTipG1)
    Q_PROPERTY(QString toolTipG2 READ toolTipG2 WRITE setToolTipG2)
    Q_PROPERTY(QString toolTipG3 READ toolTipG3 WRITE setToolTipG3)
    Q_PROPERTY(bool exclusiveCont READ exclusiveCont WRITE setExclusiveCont)
public:
    explicit ZorContinuityButtons(QWidget* parent = nullptr);

    void setHelp(const QString& topic, const QString& anchor) override;

    int value() const { return m_value; }
    int maximum() const { return m_maximum; }
    bool exclusiveCont() const { return m_exclusive; }
    // The button of a level, null for levels without one.
    QAbstractButton* button(int level) const;

    QString toolTipG0() const { return levelToolTip(0); }
    QString toolTipG1() const { return levelToolTip(1); }
    QString toolTipG2() const { return levelToolTip(2); }
    QString toolTipG3() const { return levelToolTip(3); }
    void setToolTipG0(const QString& tip) { setLevelToolTip(0, tip); }
    void setToolTipG1(const QString& tip) { setLevelToolTip(1, tip); }
    void setToolTipG2(const QString& tip) { setLevelToolTip(2, tip); }
    void setToolTipG3(const QString& tip) { setLevelToolTip(3, tip); }

signals:
    void valueChanged(int);

public slots:
    void setValue(int v);
    void updateMinMax(double min, double max);
    void setExclusiveCont(bool exclusive);

private slots:
    void buttonPressed();

protected:
    bool event(QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    QString levelToolTip(int level) const;
    void setLevelToolTip(int level, const QString& tip);
    void applyValue(int v);
    void checkUpTo(int v);

    std::vector<std::pair<QAbstractButton*, int>> m_entries;
    QAbstractButton* m_lastButton = nullptr;
    int m_value = 0;
    int m_maximum = 3;
    bool m_exclusive = true;
};

}  // namespace ZorUiQt
