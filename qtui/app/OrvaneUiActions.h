// The action registry of the full-window workbench: the Qt face of the UI
// command registry. It holds one Qt action per UI command path, the actions
// of the command categories (for the category menus and the command bars),
// one checkable action per boolean host option (the snaps), the source of
// the recent-file list, and the host callback object it was built from.
// Menus, tool bars and command bars ask it for actions by path; a path it
// does not know answers null and the caller leaves the entry out.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class HevKrUiCommandList;
class OrvaneCallBackInterface;
class QAction;
class RynVersionInfo;
class ZorBoolCommandQAction;

// Where the recent-files menu reads its list from.
class OrvaneRecentFiles {
public:
    virtual ~OrvaneRecentFiles();
    // The most recently used files, newest first; none here.
    virtual QStringList recentFiles() const;
};

// The host's most-recently-used list: every non-empty entry as a full path,
// in the host's order; an empty list when the host keeps none.
class RhinoRecentFiles : public OrvaneRecentFiles {
public:
    QStringList recentFiles() const override;
};

// No meta-object of its own: it adds no signals, slots or properties.
class OrvaneUiActions : public QObject {
public:
    // The actions of one command category, one pair per command: the
    // command's own action and that of its linked partner (null when it
    // has none).
    struct CategoryEntry {
        std::vector<std::pair<QAction*, QAction*>> actions;
        QString title;
        int category = 0;
    };

    explicit OrvaneUiActions(QObject* parent = nullptr);
    ~OrvaneUiActions() override;

    // The action stored under the full path (exact, case-sensitive); null
    // when no such path was registered.
    virtual QAction* getAction(const std::string& path) const;
    // Opens the file in the host; nothing here.
    virtual void openFile(const QString& fileName);
    // The version the About dialog shows; null when the callback object
    // carries none.
    virtual const RynVersionInfo* versionInfo() const = 0;

    // The entry of the category. A number without entry answers one shared
    // empty entry titled "dummy", whose number is that of the first such
    // request.
    const CategoryEntry& categoryMenu(int category);
    // Stores the action under the path, replacing an earlier one. The
    // registry does not take the action over.
    void registerAction(const std::string& path, QAction* action);

    // One per boolean option of the callback object, in its order; null
    // where the option's slot was empty.
    const std::vector<ZorBoolCommandQAction*>& boolActions() const { return m_boolActions; }
    // Every stored path with its action, in path order.
    const std::map<std::string, QAction*>& actionsByPath() const { return m_actions; }
    // The entries by category number.
    const std::map<int, CategoryEntry>& categoryEntries() const { return m_categories; }

    // The recent-file source; may be null.
    const std::shared_ptr<OrvaneRecentFiles>& recentFiles() const { return m_recentFiles; }
    void setRecentFiles(std::shared_ptr<OrvaneRecentFiles> source) { m_recentFiles = std::move(source); }

protected:
    std::map<int, CategoryEntry> m_categories;
    std::vector<ZorBoolCommandQAction*> m_boolActions;
    std::map<std::string, QAction*> m_actions;
    std::shared_ptr<OrvaneRecentFiles> m_recentFiles;
    std::unique_ptr<OrvaneCallBackInterface> m_callbacks;

private:
    std::unique_ptr<CategoryEntry> m_dummy;
};

class OrvaneUiQtProxy : public OrvaneUiActions {
public:
    // Takes the callback object over (the caller's pointer is left empty)
    // and builds every action: the category entries from its category
    // records, one action per entry of the UI command registry (lists
    // included), and one checkable action per boolean option, which it
    // takes out of its slot. A null callback object gives the registry's
    // actions only.
    explicit OrvaneUiQtProxy(std::unique_ptr<OrvaneCallBackInterface>& callbacks, QObject* parent = nullptr);
    // The same over another registry root (the tests' own tables).
    OrvaneUiQtProxy(std::unique_ptr<OrvaneCallBackInterface>& callbacks, const HevKrUiCommandList& root,
                    QObject* parent = nullptr);
    ~OrvaneUiQtProxy() override;

    // Through the system controller, which may first ask whether to save
    // the current document; an empty name opens nothing.
    void openFile(const QString& fileName) override;
    const RynVersionInfo* versionInfo() const override;

    const OrvaneCallBackInterface* callbacks() const { return m_callbacks.get(); }

private:
    void build(const HevKrUiCommandList& root);
};
