// The radial menu: a circular pop-up centred on the cursor with a centre
// item, a fixed ring ("Command Search", "Exit") and the command rings its
// owner adds. Moving onto an item and releasing the mouse button closes the
// menu and runs the item's command. With "RadialMenuStartHidden" set the
// rings appear only after "RadialMenuDrawDelay" seconds; until then a line
// from the centre points at the item a release would run.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPair>
#include <QWidget>

#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "interaction/commands/HevKrUiCommand.h"

class QTimer;

// One item of a ring: the icon and enabled state of its command.
class ZorQPieAction : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(ZorQPieAction, HevKrEventSubscriber)
    // The command may be empty (an empty slot, the centre placeholder).
    explicit ZorQPieAction(HevKrRefPtr<HevKrUiCommand> command);
    ~ZorQPieAction() override;

    virtual void trigger();
    virtual void updateIcon();
    virtual void updateEnabled();
    void OnEvent(HevKrEvent& event, HevKrEventSender& sender) override;

    void setDisabled(bool disabled) { m_enabled = !disabled; }
    bool isEnabled() const { return m_enabled; }
    const QIcon& icon() const { return m_icon; }
    const HevKrRefPtr<HevKrUiCommand>& command() const { return m_command; }
    // The command's caption; empty without command.
    std::string caption() const;

protected:
    // The caption drawn as a 50 x 50 icon, for commands without icon file.
    void setTextIcon();

    QIcon m_icon;
    bool m_enabled = false;
    HevKrRefPtr<HevKrUiCommand> m_command;
};

// The item of the options dialog's configurator: never runs, keeps its
// enabled state, and recolours its icon to the palette.
class ZorQPieActionConfig : public ZorQPieAction {
    HEVKR_DECLARE_CLASS(ZorQPieActionConfig, ZorQPieAction)
    explicit ZorQPieActionConfig(HevKrRefPtr<HevKrUiCommand> command);
    void trigger() override {}
    void updateIcon() override;
    void updateEnabled() override {}
};

// Opens the command search at the cursor, modally.
class SearchCommand : public HevKrUiCommand {
    HEVKR_DECLARE_CLASS(SearchCommand, HevKrUiCommand)
    SearchCommand(std::string caption, std::string iconPath);
    bool DoExecute() override;
};

struct ZorRadialMenuRing {
    int innerRadius = 0;  // drawing only
    int outerRadius = 0;  // decides the hit test
    int iconSize = 0;
    std::vector<ZorQPieAction*> items;  // clockwise from 12 o'clock; may hold nulls
    int commandRing = 0;                // added on demand; no background
};

class ZorRadialMenu : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor hiddenLineColor MEMBER m_hiddenLineColor)
    Q_PROPERTY(QColor itemHighlightColor MEMBER m_itemHighlightColor)
    Q_PROPERTY(QColor itemHighlightBorderColor MEMBER m_itemHighlightBorderColor)
public:
    explicit ZorRadialMenu(QWidget* parent = nullptr);
    ~ZorRadialMenu() override;

    // The pop-up set-up and the option bindings; once, by the menu's owner.
    void bindOptions();

    bool replaceAction(int ring, int item, ZorQPieAction* action);
    void addAction(ZorQPieAction* action, int ring);
    void ensureRing(int ring);
    void appendToLastRing(ZorQPieAction* action);
    void removeCommandRings();

    ZorQPieAction* actionAt(int ring, int item) const;
    ZorQPieAction* actionAt(const QPoint& position) const;
    const ZorRadialMenuRing* ringAt(int ring) const;
    int ringCount() const { return static_cast<int>(m_rings.size()); }
    // (ring, item) under the widget position, or (-1, -1).
    QPair<int, int> itemAt(const QPoint& position) const;
    QPair<int, int> hoveredItem() const { return m_hovered; }

    QColor itemHighlightColor() const { return m_itemHighlightColor; }
    QColor itemHighlightBorderColor() const { return m_itemHighlightBorderColor; }
    QColor hiddenLineColor() const { return m_hiddenLineColor; }

    bool outerRingUnbounded() const { return m_outerRingUnbounded; }
    void setOuterRingUnbounded(bool unbounded) { m_outerRingUnbounded = unbounded; }
    bool ringsVisible() const { return m_ringsVisible; }
    bool startHidden() const { return m_startHidden; }
    double paintDelay() const { return m_paintDelay; }

    void showAt(const QPoint& globalPosition);
    void setToolTipsEnabled(bool enabled);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The sector width in whole degrees of a ring of n items.
    static int sectorDegrees(int n) { return n > 0 ? 360 / n : 0; }

public slots:
    void setPaintDelay(double seconds) { m_paintDelay = seconds; }
    void setStartHidden(bool hidden) { m_startHidden = hidden; }
    void showRMafterTimeout();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

    void buildDefaultRings();
    void paintRing(QPainter& painter, int ring);
    void paintHiddenLine(QPainter& painter);
    void paintMenu(QPainter& painter);
    // Repaints, with the window's shape cut to what is painted.
    void repaintShaped();
    static void drawSector(QPainter& painter, int inner, int outer, double start, double sweep);
    bool isCursorOverItem() const;
    void updateToolTip();
    // The menu keeps every item it was given alive as long as itself, so a
    // command can always notify the items that show it.
    void retain(ZorQPieAction* action);

    bool m_startHidden = false;
    bool m_ringsVisible = true;
    bool m_autoResize = false;
    bool m_outerRingUnbounded = true;
    bool m_toolTipsEnabled = true;
    double m_paintDelay = 0.0;
    std::vector<ZorRadialMenuRing> m_rings;
    int m_ringGap = 10;
    int m_ringWidth = 100;
    QTimer* m_delayTimer = nullptr;
    QColor m_itemHighlightColor{255, 128, 0, 255};
    QColor m_itemHighlightBorderColor{0, 0, 0, 255};
    QColor m_sectorFill{70, 70, 70, 255};
    QColor m_sectorBorder{105, 105, 105, 255};
    QColor m_hiddenLineColor{105, 105, 255, 255};
    int m_toolTipState = 0;
    int m_wakeUpTimer = -1;
    int m_fallAsleepTimer = -1;
    QPair<int, int> m_hovered{-1, -1};
    std::vector<HevKrRefPtr<ZorQPieAction>> m_retained;
};
