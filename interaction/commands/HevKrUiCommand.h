// Named UI commands and their registry. Menus, tool bars and the command
// search know paths such as "document/new"; the registry, a tree of command
// lists under one root, answers the command behind a path. A path is names
// joined by "/", without a leading "/".
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/HevKrEventSubscriber.h"

class HevKrUiCommandList;

class HevKrUiCommand : public HevKrEventSubscriber {
    HEVKR_DECLARE_CLASS(HevKrUiCommand, HevKrEventSubscriber)
    explicit HevKrUiCommand(std::string caption = std::string(), std::string iconPath = std::string());

    // Performs the command: DoExecute's result.
    virtual bool Execute();
    virtual bool IsExecutable() const;
    // The action itself; nothing in the base (false).
    virtual bool DoExecute();

    // The parent's path, "/" and the name; the name alone under the root.
    std::string GetPath() const;
    // Replaces the caption and tells the listeners (a plain HevKrEvent).
    void SetCaption(const std::string& caption);
    const std::string& GetCaption() const { return m_caption; }
    const std::string& GetIconPath() const { return m_iconPath; }
    // Replaces the icon and tells the listeners (a plain HevKrEvent).
    void SetIconPath(const std::string& iconPath);
    // Empty until the command is added to a list.
    const std::string& GetName() const { return m_name; }
    HevKrUiCommandList* GetParent() const { return m_parent; }
    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool hidden) { m_hidden = hidden; }

    // The keyboard shortcuts bound to the command, as menus show them
    // ("Ctrl+Z"); kept by the shortcut handler.
    const std::vector<std::string>& GetShortcutTexts() const { return m_shortcutTexts; }
    // Adds the text once.
    void AddShortcutText(const std::string& text);
    // Removes every copy of the text.
    void RemoveShortcutText(const std::string& text);

    // The state the Qt actions and radial-menu items show. Each setter
    // tells the listeners (a plain HevKrEvent).
    bool IsEnabled() const { return m_enabled; }
    bool IsCheckable() const { return m_checkable; }
    bool IsChecked() const { return m_checked; }
    bool IsVisible() const { return m_visible; }
    void SetEnabled(bool enabled);
    void SetCheckable(bool checkable);
    void SetChecked(bool checked);
    void SetVisible(bool visible);
    // Key sequences in the host's text form ("Ctrl+N"), in the order given;
    // a repeated one is kept once.
    const std::vector<std::u16string>& GetShortcuts() const { return m_shortcuts; }
    void SetShortcuts(const std::vector<std::u16string>& shortcuts);
    // A plain HevKrEvent to the listeners.
    void PublishChange();

private:
    friend class HevKrUiCommandList;
    std::vector<std::string> m_shortcutTexts;
    std::string m_caption;
    std::string m_iconPath;
    std::string m_name;
    std::vector<std::u16string> m_shortcuts;
    HevKrUiCommandList* m_parent = nullptr;
    bool m_hidden = false;
    bool m_enabled = true;
    bool m_checkable = false;
    bool m_checked = false;
    bool m_visible = true;
};

class HevKrUiCommandList : public HevKrUiCommand {
    HEVKR_DECLARE_CLASS(HevKrUiCommandList, HevKrUiCommand)
    using Entries = std::map<std::string, HevKrRefPtr<HevKrUiCommand>>;

    HevKrUiCommandList() = default;
    ~HevKrUiCommandList() override;

    // The root of the registry, made on first use.
    static HevKrUiCommandList& GetInstance();

    bool IsExecutable() const override;

    // Adds the command under the path, making the lists on the way. A name
    // that is taken keeps its command; a path through a plain command adds
    // nothing.
    void AddCommand(const std::string& path, const HevKrRefPtr<HevKrUiCommand>& command);
    // The list at the path below this one, made where missing; null when
    // the path runs through a plain command.
    HevKrUiCommandList* CreateChildLists(const std::string& path);
    HevKrRefPtr<HevKrUiCommand> FindCommand(const std::string& path) const;
    // Takes the command at the path out of its list (lists stay); false when
    // there is none.
    bool RemoveCommand(const std::string& path);
    // The existing list at exactly the path; null otherwise.
    HevKrUiCommandList* FindChildList(const std::string& path) const;
    // A search by name through the whole subtree (this list's entries
    // first, then each child list's).
    HevKrRefPtr<HevKrUiCommand> FindByName(const std::string& name) const;
    // Follows the existing child lists along the path as far as they go:
    // the path left and the list reached.
    std::pair<std::string, HevKrUiCommandList*> DescendExisting(const std::string& path) const;

    // The list's full path (empty for the root).
    const std::string& GetListPath() const { return m_path; }
    const Entries& GetEntries() const { return m_entries; }

    // A pre-order walk over the entries of a list and the lists below it;
    // within a list, names by byte value. With skipHidden, hidden entries
    // (and what is below them) are passed over.
    class Walk {
    public:
        Walk() = default;
        Walk(const HevKrUiCommandList& list, bool skipHidden);
        bool AtEnd() const { return m_stack.empty(); }
        const std::string& GetName() const { return m_stack.back().first->first; }
        const HevKrRefPtr<HevKrUiCommand>& GetCommand() const { return m_stack.back().first->second; }
        Walk& operator++();
        bool operator==(const Walk& other) const;
        bool operator!=(const Walk& other) const { return !(*this == other); }

    private:
        void SkipHidden();
        using Position = std::pair<Entries::const_iterator, const HevKrUiCommandList*>;
        std::vector<Position> m_stack;
        bool m_skipHidden = false;
    };
    Walk begin(bool skipHidden = false) const { return Walk(*this, skipHidden); }
    Walk end() const { return Walk(); }

private:
    Entries m_entries;
    std::unordered_map<std::string, HevKrRefPtr<HevKrUiCommandList>> m_children;
    std::string m_path;
};
