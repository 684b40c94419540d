// The menu model behind a context menu: the ordered list of its items with
// their ids, keys or texts, check, enabled and visible states and separator
// marks. It shows itself through a popup presenter (the host's native popup
// window, made by the installed presenter maker) and turns the presenter's
// choice, an item index, into a framework event.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "framework/HevKrEventSubscriber.h"
#include "framework/HevKrString.h"

class HevKrUIContextMenuImpl;

// What the model asks of its popup. Item indices are positions in the
// model's whole list, hidden items included.
class HevKrUIContextMenuPresenter {
public:
    virtual ~HevKrUIContextMenuPresenter() = default;
    // Kinds 40, 41 and 43: the label is the key's text in the message group.
    virtual void AddKeyedItem(int kind, const HevKrString& key, const HevKrString& messageGroup, int index) = 0;
    virtual void AddTextItem(const HevKrWString& text, int index) = 0;
    virtual void AddCommandItem(const HevKrString& name, int value, int index) = 0;
    virtual void AddSeparator() = 0;
    virtual void SetItemChecked(int index, bool checked) = 0;
    virtual void SetItemEnabled(int index, bool enabled) = 0;
    virtual void Clear() = 0;
    // Shows the popup at a screen position until it closes; a choice reaches
    // the model's OnItemChosen.
    virtual int Track(int screenX, int screenY) = 0;
};

class HevKrUIContextMenuImpl : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUIContextMenuImpl, HevKrEventSubscriber)
    enum Kind { kRadio = 40, kPlain = 41, kCommand = 42, kToggle = 43 };
    struct Item {
        bool checked = false;
        bool separatorAfter = false;
        bool enabled = true;
        bool hasText = false;  // the label is the wide text, not a message key
        int value = 0;         // command items: handed to the presenter
        bool visible = true;
        int id = 0;
        int kind = 0;
        HevKrString key;  // command items: the command's name
        HevKrString messageTable;
        HevKrWString text;
    };
    using PresenterMaker = std::function<std::unique_ptr<HevKrUIContextMenuPresenter>(const HevKrString& context,
                                                                                       HevKrUIContextMenuImpl* model)>;
    // The host installs its popup window; without one the model shows nothing.
    static void SetPresenterMaker(PresenterMaker maker);

    explicit HevKrUIContextMenuImpl(const HevKrString& context) : m_context(context) {}
    ~HevKrUIContextMenuImpl() override;

    void AddRadioItem(const HevKrString& key, const HevKrString& messageGroup, int id);
    void AddRadioItemText(const HevKrWString& text, int id);
    void AddPlainItem(const HevKrString& key, const HevKrString& messageGroup, int id);
    void AddCommandItem(const HevKrString& commandName, int value, int id);
    void AddToggleItem(const HevKrString& key, const HevKrString& messageGroup, int id);
    // Nothing on an empty list.
    void SetSeparatorAfterLast();

    // The first item with the id counts; an unknown id does nothing.
    void SetChecked(int id, bool checked);  // radio and toggle items only
    void SetEnabled(int id, bool enabled);
    // From the first item with the id, count items in list order.
    void SetVisible(bool visible, int firstId, int count);
    void RebuildIfChanged();
    void FillPresenter();
    int Show(int screenX, int screenY, bool fromHandle);
    void ClosePresenter();
    void RenewPresenter();
    // The presenter's choice, by item index.
    void OnItemChosen(int index);
    // The choice of the first item with the id; false when no item has it.
    bool ChooseItem(int id);

    const HevKrString& GetName() const { return m_context; }
    const std::vector<Item>& GetItems() const { return m_items; }
    const Item* FindItem(int id) const;
    HevKrUIContextMenuPresenter* GetPresenter() const { return m_presenter.get(); }
    bool IsVisibilityChanged() const { return m_visibilityChanged; }

private:
    void Append(int kind, const HevKrString& key, const HevKrString& group, int id);
    int IndexOf(int id) const;
    std::unique_ptr<HevKrUIContextMenuPresenter> MakePresenter();

    std::unique_ptr<HevKrUIContextMenuPresenter> m_presenter;
    std::vector<Item> m_items;
    HevKrString m_context;
    bool m_fromHandle = false;
    bool m_visibilityChanged = false;
};
