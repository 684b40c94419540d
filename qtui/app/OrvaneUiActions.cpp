#include "qtui/app/OrvaneUiActions.h"

#include <QAction>

#include "qtui/app/OrvaneCallBackInterface.h"
#include "interaction/commands/HevKrSystemController.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "qtui/app/ZorBoolCommandQAction.h"
#include "qtui/app/ZorQAction.h"

OrvaneRecentFiles::~OrvaneRecentFiles() = default;

QStringList OrvaneRecentFiles::recentFiles() const { return QStringList(); }

QStringList RhinoRecentFiles::recentFiles() const {
    QStringList files;
    CRhinoRecentFileList* list = RhinoApp().RecentFileList();
    if (list == nullptr) {
        return files;
    }
    list->ReadList();
    const int count = list->GetSize();
    for (int i = 0; i < count; ++i) {
        const ON_wString& entry = (*list)[i];
        const QString path = QString::fromUtf16(entry.Array(), entry.Length());
        if (!path.isEmpty()) {
            files.append(path);
        }
    }
    return files;
}

OrvaneUiActions::OrvaneUiActions(QObject* parent) : QObject(parent) {}

OrvaneUiActions::~OrvaneUiActions() = default;

QAction* OrvaneUiActions::getAction(const std::string& path) const {
    const auto found = m_actions.find(path);
    return found != m_actions.end() ? found->second : nullptr;
}

void OrvaneUiActions::openFile(const QString& /*fileName*/) {}

const OrvaneUiActions::CategoryEntry& OrvaneUiActions::categoryMenu(int category) {
    const auto found = m_categories.find(category);
    if (found != m_categories.end()) {
        return found->second;
    }
    if (!m_dummy) {
        m_dummy = std::make_unique<CategoryEntry>();
        m_dummy->title = QStringLiteral("dummy");
        m_dummy->category = category;
    }
    return *m_dummy;
}

void OrvaneUiActions::registerAction(const std::string& path, QAction* action) { m_actions[path] = action; }

OrvaneUiQtProxy::OrvaneUiQtProxy(std::unique_ptr<OrvaneCallBackInterface>& callbacks, QObject* parent)
    : OrvaneUiQtProxy(callbacks, HevKrUiCommandList::GetInstance(), parent) {}

OrvaneUiQtProxy::OrvaneUiQtProxy(std::unique_ptr<OrvaneCallBackInterface>& callbacks, const HevKrUiCommandList& root,
                                 QObject* parent)
    : OrvaneUiActions(parent) {
    m_callbacks = std::move(callbacks);
    callbacks.reset();
    build(root);
}

OrvaneUiQtProxy::~OrvaneUiQtProxy() {
    // The callback object goes first; the actions (which own the options
    // taken from it) go with the QObject children afterwards.
    m_callbacks.reset();
}

void OrvaneUiQtProxy::build(const HevKrUiCommandList& root) {
    if (m_callbacks) {
        for (const ZorCreateCmdCatList::Category& record : m_callbacks->m_categories) {
            CategoryEntry entry;
            entry.title = QString::fromStdString(record.displayName);
            entry.category = record.category;
            for (const ZorCreateCmdCatList::Item& item : record.items) {
                QAction* first = item.first.command ? new ZorQAction(item.first.command, this) : nullptr;
                // A partner whose own command is missing stays a child
                // without being listed: the pair has nothing to stand for.
                QAction* second = item.second.command ? new ZorQAction(item.second.command, this) : nullptr;
                if (first != nullptr) {
                    entry.actions.emplace_back(first, second);
                }
            }
            // Of two records with one number the first counts.
            m_categories.emplace(record.category, std::move(entry));
        }
    }

    // Every entry, lists and hidden ones included, each list before what is
    // inside it and every list in the byte order of its names.
    for (auto walk = root.begin(false); walk != root.end(); ++walk) {
        const HevKrRefPtr<HevKrUiCommand>& command = walk.GetCommand();
        if (!command) {
            continue;
        }
        m_actions[command->GetPath()] = new ZorQAction(command, this);
    }

    // The actions take the options over; an empty slot keeps its place.
    if (m_callbacks) {
        for (std::unique_ptr<HevKrUiBoolOption>& option : m_callbacks->m_snapOptions) {
            m_boolActions.push_back(option ? new ZorBoolCommandQAction(std::move(option), this) : nullptr);
            option.reset();
        }
    }
}

void OrvaneUiQtProxy::openFile(const QString& fileName) {
    const std::string path = fileName.toStdString();
    if (path.empty()) {
        return;
    }
    HevKrSystemController::Instance().LoadFile(path);
}

const RynVersionInfo* OrvaneUiQtProxy::versionInfo() const {
    return m_callbacks ? m_callbacks->GetVersionInfo() : nullptr;
}
