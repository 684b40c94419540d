// The command bar of the workbench: a floating bar centred above the main
// window's bottom edge showing the tool commands of one category at a time
// (surfaces, curves), with a switch button ("CategorieSwitch") stepping
// between them. Always one row, whatever direction is stored.
#pragma once

#include "qtui/app/OrvaneFloatingToolbar.h"

class OrvaneUiActions;
class QStackedLayout;

namespace ZorUiQt {
class ZorMoveHandleFloatingWindowWidget;
class ZorSwitchButton;
}

class OrvaneCommandBar : public OrvaneFloatingToolbar {
    Q_OBJECT
    Q_PROPERTY(int LayoutMargins READ layoutMargins WRITE setLayoutMargins)
    Q_PROPERTY(int LayoutSpacing READ layoutSpacing WRITE setLayoutSpacing)
public:
    // The categories shown, in page order.
    static constexpr int kSurfacesCategory = 3;
    static constexpr int kCurvesCategory = 4;

    // A null registry gives two empty pages titled "dummy".
    OrvaneCommandBar(OrvaneUiActions* actions, QWidget* parent);
    ~OrvaneCommandBar() override;

    QStackedLayout* pages() const { return m_pages; }
    ZorUiQt::ZorSwitchButton* categorySwitch() const { return m_categorySwitch; }
    ZorUiQt::ZorMoveHandleFloatingWindowWidget* moveHandle() const { return m_moveHandle; }

    // The bar keeps margin 0 and spacing 0: these read 0 and ignore writes.
    int layoutMargins() const { return 0; }
    void setLayoutMargins(int) {}
    int layoutSpacing() const { return 0; }
    void setLayoutSpacing(int) {}

protected:
    bool event(QEvent* e) override;

private:
    void addCategoryPage(OrvaneUiActions* actions, int category);

    QStackedLayout* m_pages = nullptr;
    ZorUiQt::ZorSwitchButton* m_categorySwitch = nullptr;
    ZorUiQt::ZorMoveHandleFloatingWindowWidget* m_moveHandle = nullptr;
};
