// The collapsible section of the dialogs: a header check box with a caption
// and a line, and below it the widgets the form put into the container.
// Unchecking hides the section and shrinks the window by the height freed;
// checking shows it again and grows the window back by what it shrank.
#pragma once

#include <QWidget>

#include "qtui/widgets/ZorWidgetMixins.h"

class QFrame;
class QHBoxLayout;

namespace ZorUiQt {

class ZorCheckButton;

class ZorExtendContainer : public QWidget, public HandleParameterHelp {
    Q_OBJECT
public:
    // How the header check box looks: arrows (0 and 2) or the style's own
    // check box (1). A bound container switches 0 to 1; 2 keeps the arrows.
    enum ExtendContainerMode { ArrowMode = 0, CheckMode = 1, FixedArrowMode = 2 };
    Q_ENUM(ExtendContainerMode)

private:
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool extended READ extended WRITE setExtended)
    Q_PROPERTY(bool extendDialog READ extendDialog WRITE setExtendDialog)
    Q_PROPERTY(bool decreaseDialog READ decreaseDialog WRITE setDecreaseDialog)
    Q_PROPERTY(ExtendContainerMode extendMode READ extendMode WRITE setExtendMode)

public:
    explicit ZorExtendContainer(QWidget* parent = nullptr);
    ~ZorExtendContainer() override;

    QString text() const;
    bool extended() const;
    bool extendDialog() const { return m_extendDialog; }
    bool decreaseDialog() const { return m_decreaseDialog; }
    ExtendContainerMode extendMode() const { return m_mode; }
    void setExtendMode(ExtendContainerMode mode);
    void switchToCheckMode();

    ZorCheckButton* headerCheckBox() const { return m_check; }
    // Null until the first collapse wraps the section.
    QWidget* contentWidget() const { return m_content; }

signals:
    void toggled(bool on);

public slots:
    void setText(QString text);
    void setExtended(bool extend);
    void setChecked(bool extend);
    void setExtendDialog(bool v) { m_extendDialog = v; }
    void setDecreaseDialog(bool v) { m_decreaseDialog = v; }

private slots:
    void showContent(bool show);

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void updateIndicatorStyle();
    void wrapContent();
    void placeHeader();
    void updateGeometryUpwards();

    ZorCheckButton* m_check;
    QFrame* m_line;
    // Laid out by hand over the top of the container; not the widget's layout.
    QHBoxLayout* m_header;
    QWidget* m_content = nullptr;
    bool m_extendDialog = true;
    bool m_decreaseDialog = true;
    ExtendContainerMode m_mode = ArrowMode;
    int m_contentHeight = -1;
    int m_windowChange = -1;
};

}  // namespace ZorUiQt
