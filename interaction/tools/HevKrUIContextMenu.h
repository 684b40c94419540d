// Context menus of dialogs and 3D tools: a menu is a list of frames, a frame
// a list of entries, each entry a UI element bound to the parameter it
// switches. Frames register their entries as items of the menu's model under
// menu-wide ids and turn a chosen id back into the entry that handles it.
#pragma once

#include <vector>

#include "interaction/tools/HevKrUIBase.h"
#include "interaction/tools/HevKrUIContextMenuImpl.h"

class HevKrUIContextItemEvent;
class HevKrUIContextMenuToggle;
class HevKrUIContextMenuRadio;

// The description of one entry of a frame.
class HevKrUIContextMenuElement : public HevKrBaseUnknown {
    HEVKR_DECLARE_CLASS(HevKrUIContextMenuElement, HevKrBaseUnknown)
    int firstId = 0;
    int count = 0;  // ids used: 1 toggle, choices of a radio group, 0 separator
    bool command = false;
    bool separator = false;
    HevKrWString parameterName;
    HevKrString name;
    std::vector<HevKrWString> choiceTexts;
    std::vector<bool> choiceIsText;
    std::vector<bool> choiceIsSeparator;
    HevKrRefPtr<HevKrUIBase> element;
};

class HevKrUIContextMenuFrame : public HevKrUIList {
    HEVKR_DECLARE_CLASS(HevKrUIContextMenuFrame, HevKrUIList)
    HevKrUIContextMenuFrame(HevKrUIList* parent, const HevKrString& name);
    ~HevKrUIContextMenuFrame() override;

    void Show(bool) override {}
    void Disconnect() override;
    void Clone(HevKrRefPtr<HevKrUIBase>& out) const override { out.Reset(); }
    virtual void CopyItemsTo(HevKrUIContextMenuFrame* target) const;

    void SetMessageTable(const HevKrString& table) { m_messageTable = table; }
    const HevKrString& GetMessageTable() const { return m_messageTable; }
    const HevKrString& GetFrameName() const { return m_frameName; }
    int GetBaseId() const { return m_baseId; }
    // The base id without entries, else the last entry's first id plus its count.
    int NextId() const;

    void AddCheckEntry(const HevKrString& name, const HevKrWString& parameterName);
    void AddCommandEntry(const HevKrString& name, const HevKrWString& parameterName);
    void AddRadioGroup(const HevKrString& name, const HevKrWString& parameterName);
    // -99999 as value stands for the choice's position.
    void AddRadioKeyChoice(const HevKrString& key, int value);
    void AddRadioChoice(const HevKrWString& text, int value);
    void AddSeparator();
    // Joins a menu's model: ids move to the base id and every entry's items
    // are registered.
    void Attach(HevKrUIContextMenuImpl* implementation, int baseId);

    void SetEntryEnabled(HevKrUIBase* element, bool enabled);
    void SetRadioChecked(HevKrUIBase* radio, int position);
    void SetToggleChecked(HevKrUIBase* toggle, bool checked);
    void SetEntriesAvailable(bool available);

    void OnItemChosen(HevKrUIContextItemEvent& event, HevKrEventSender& sender, int code);

    const std::vector<HevKrRefPtr<HevKrUIContextMenuElement>>& GetEntries() const { return m_entries; }
    HevKrUIContextMenuImpl* GetImplementation() const { return m_implementation.Get(); }
    // The text key of a toggle entry, or of a radio choice given by its key.
    HevKrString EntryKey(const HevKrString& entryName) const;

protected:
    void SetPlainKeys(bool plain) { m_plainKeys = plain; }

private:
    void AddToggleEntry(const HevKrString& name, const HevKrWString& parameterName, bool command);
    void RegisterToggle(const HevKrUIContextMenuElement& entry);
    HevKrString ChoiceKey(const HevKrUIContextMenuElement& entry, int position) const;
    HevKrUIContextMenuElement* FindEntry(HevKrUIBase* element) const;

    std::vector<HevKrRefPtr<HevKrUIContextMenuElement>> m_entries;
    HevKrRefPtr<HevKrUIContextMenuImpl> m_implementation;
    HevKrString m_messageTable;
    HevKrString m_frameName;
    int m_baseId = 0;
    bool m_plainKeys = false;
};

class HevKrUIContextMenu : public HevKrUIList {
    HEVKR_DECLARE_CLASS(HevKrUIContextMenu, HevKrUIList)
    HevKrUIContextMenu(HevKrUIList* parent, const HevKrString& name);
    ~HevKrUIContextMenu() override;

    void Show(bool) override {}
    void Disconnect() override;
    void Clone(HevKrRefPtr<HevKrUIBase>& out) const override { out.Reset(); }
    virtual void CopyItemsTo(HevKrUIContextMenu* target) const;

    // The "CustomFrame" that the menu's own add operations fill.
    void EnsureFrame();
    void AddFrame(HevKrUIContextMenuFrame* frame);
    void AddCheckEntry(const HevKrString& name, const HevKrWString& parameterName);
    void AddCommandEntry(const HevKrString& name, const HevKrWString& parameterName);
    void AddRadioGroup(const HevKrString& name, const HevKrWString& parameterName);
    // Follows AddRadioGroup; without a current frame there is no group to
    // add to and nothing happens.
    void AddRadioKeyChoice(const HevKrString& key, int value);
    void AddSeparator();
    void SetMessageTable(const HevKrString& table);
    bool IsEmpty() const { return m_frames.empty(); }
    void ClearIfOnlyFrame(HevKrUIContextMenuFrame* frame);

    HevKrUIContextMenuImpl* GetImplementation() const { return m_implementation.Get(); }
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    HevKrUIContextMenuFrame* GetFrame(int index) const;
    int GetCurrentFrame() const { return m_currentFrame; }
    int GetNextId() const { return m_nextId; }

private:
    HevKrUIContextMenuFrame* Current() const { return GetFrame(m_currentFrame); }

    HevKrRefPtr<HevKrUIContextMenuImpl> m_implementation;
    std::vector<HevKrRefPtr<HevKrUIContextMenuFrame>> m_frames;
    int m_currentFrame = -1;
    int m_nextId = 0;
};
