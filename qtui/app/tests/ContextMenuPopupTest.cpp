// The context menu's Qt popup, offscreen: one action per shown item with the
// item's index in the model (a hidden item keeps its index), checkable radio
// and toggle items, and a choice in the open menu reaching the model.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "QtUiTestApp.h"
#include "framework/HevKrEventsCmd.h"
#include "qtui/app/ZorContextMenuPopup.h"

namespace {

// Runs the popup against a real model while the menu is open. Show does not return until the menu
// closes, so each test first queues a zero-delay timer; its callback runs inside Show, finds the
// active popup, checks its actions and presses a key. The key ends Show, whose return value is
// then compared with what the listener recorded. The popup must be installed before Show is
// called.
class ContextPopupListener : public HevKrEventSubscriber {
public:
    void OnEvent(HevKrEvent& event, HevKrEventSender&) override {
        if (auto* item = dynamic_cast<HevKrUIContextItemEvent*>(&event)) {
            items.push_back(item->itemId);
        }
    }
    std::vector<int> items;
};

struct ContextPopupFixture {
    HevKrRefPtr<HevKrUIContextMenuImpl> model = HevKrMakeRef<HevKrUIContextMenuImpl>(HevKrString("Ctx"));
    HevKrRefPtr<ContextPopupListener> listener = HevKrMakeRef<ContextPopupListener>();
    // Ids 11, 12 and 13 get the indices 0, 1 and 2 by order of adding. The first two are looked up
    // by key, and a key without a translation is shown as its own text, which the tests compare
    // against.
    ContextPopupFixture() {
        EnsureTestApp();
        ZorContextMenuPopup::Install();
        model->AddListenerEvent(listener.Get(), HevKrUIContextItemEvent());
        model->AddPlainItem(HevKrString("NoSuchKeyA"), HevKrString("NoSuchGroup"), 11);
        model->AddToggleItem(HevKrString("NoSuchKeyB"), HevKrString("NoSuchGroup"), 12);
        model->AddRadioItemText(HevKrWString(u"Third"), 13);
        model->SetChecked(13, true);
        model->SetEnabled(11, false);
    }
    ~ContextPopupFixture() {
        model->RemoveAllListeners();
        ZorContextMenuPopup::Uninstall();
    }
};

TEST(ContextMenuPopup, ShownItemsKeepTheirModelIndices) {
    ContextPopupFixture f;
    // Leaves two actions in the menu, with the indices 0 and 2.
    f.model->SetVisible(false, 12, 1);
    int answer = -2;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), 2);
        // The action's data carries the model index, not the row in the menu; the two differ only
        // from the hidden item on.
        EXPECT_EQ(actions[0]->data().toInt(), 0);
        EXPECT_EQ(actions[0]->text(), QString("NoSuchKeyA"));
        EXPECT_FALSE(actions[0]->isEnabled());
        EXPECT_FALSE(actions[0]->isCheckable());
        EXPECT_EQ(actions[1]->data().toInt(), 2);
        EXPECT_EQ(actions[1]->text(), QString("Third"));
        EXPECT_TRUE(actions[1]->isCheckable());
        EXPECT_TRUE(actions[1]->isChecked());
        // The third item chosen by keyboard, as a person would.
        menu->setActiveAction(actions[1]);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // The answer is the index 2, while the listener receives the id 13 of the same item.
    answer = f.model->Show(20, 20, false);
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(f.listener->items, std::vector<int>{13});
}

TEST(ContextMenuPopup, ClosingWithoutAChoicePublishesNothing) {
    ContextPopupFixture f;
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->actions().size(), 3);
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    // Escape gives -1, which no item can have as its index.
    EXPECT_EQ(f.model->Show(20, 20, false), -1);
    EXPECT_TRUE(f.listener->items.empty());
}

}  // namespace
