#include "framework/HevKrCommandStack.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/HevKrNumberText.h"

namespace {

const char* Text(const HevKrString& text) {
    return text.GetData() != nullptr ? text.GetData() : "";
}

}  // namespace

HevKrStackableCommandInfo::HevKrStackableCommandInfo(const HevKrString& name_, int mode_, bool own_)
    : name(name_),
      mode(mode_),
      id(-1),
      undoCounter(0),
      own(own_),
      nested(false),
      fromFeature(false),
      cancelled(false),
      passResult(true),
      kind(0) {}

HevKrStackableCommandInfo::HevKrStackableCommandInfo() : HevKrStackableCommandInfo(HevKrString(), 0, false) {}

HevKrCommandStack::HevKrCommandStack()
    : m_top(-1),
      m_requestedMode(0),
      m_pendingKind(0),
      m_traceLevel(0),
      m_savedUndoCounter(0),
      m_starting(false),
      m_clearAtEnd(false),
      m_preparingStart(false),
      m_nestingBlocked(false) {}

HevKrCommandStack::~HevKrCommandStack() = default;

HevKrCommandStack* HevKrCommandStack::Instance() {
    // Thread-safe one-time creation; released when the library is unloaded.
    static HevKrRefPtr<HevKrCommandStack> instance = HevKrRefPtr<HevKrCommandStack>::Adopt(new HevKrCommandStack());
    return instance.Get();
}

HevKrStackableCommandInfo* HevKrCommandStack::Top() const {
    if (m_top < 0 || m_top >= static_cast<int>(m_entries.size())) {
        return nullptr;
    }
    return m_entries[static_cast<std::size_t>(m_top)].Get();
}

HevKrStackableCommandInfo* HevKrCommandStack::AtOffset(int offset) const {
    const int index = m_top + offset;
    if (offset > 0 || index < 0 || index >= static_cast<int>(m_entries.size())) {
        return nullptr;
    }
    return m_entries[static_cast<std::size_t>(index)].Get();
}

// Trace lines go to the standard output, indented by three blanks per level
// of nesting above the outermost command.
void HevKrCommandStack::Trace(int minimumLevel, const char* format, ...) const {
    if (m_traceLevel < minimumLevel) {
        return;
    }
    std::string line;
    for (int level = 0; level < m_top; ++level) {
        line += "   ";
    }
    std::va_list args;
    va_start(args, format);
    line += HevKrVFormatC(format, args);
    va_end(args);
    std::fputs(line.c_str(), stdout);
}

void HevKrCommandStack::PushEntry(const HevKrString& name, int mode, bool own) {
    m_top += 1;
    if (static_cast<int>(m_entries.size()) < m_top + 1) {
        m_entries.resize(static_cast<std::size_t>(m_top) + 1);
    }
    HevKrRefPtr<HevKrStackableCommandInfo> entry = HevKrMakeRef<HevKrStackableCommandInfo>(name, mode, own);
    if (mode != StartNested && name.GetLength() == 0) {
        entry->fromFeature = true;
    }
    m_entries[static_cast<std::size_t>(m_top)] = std::move(entry);
}

void HevKrCommandStack::StartCommand(const HevKrString& name, int mode, bool own) {
    m_savedUndoCounter = 0;
    Trace(1, "Start Command :%s with mode : %d. \n", Text(name), mode);

    if (m_top < 0 && mode != StartNew) {
        Trace(1, "Start Command :invalid Startmode : %d. Changed to 0\n", mode);
        mode = StartNew;
    }

    switch (mode) {
    case StartNew: {
        m_entries.clear();
        m_top = -1;
        m_entries.reserve(1);
        PushEntry(name, StartNew, own);
        Trace(1, "command undo counter: %d\n", Top()->undoCounter);
        break;
    }
    case StartPush:
    case StartForResult:
        PushEntry(name, mode, own);
        Trace(1, "command undo counter: %d\n", Top()->undoCounter);
        break;
    case StartNested: {
        // Without the variable, a nested start pushes only onto a stack of at
        // most one entry; deeper nested starts reuse the top entry.
        const int limit = std::getenv("_RYN_MULTIPLE") != nullptr ? 10 : 0;
        if (m_top > limit) {
            HevKrStackableCommandInfo* top = Top();
            top->name = name;
            top->own = own;
        } else {
            if (HevKrStackableCommandInfo* top = Top()) {
                top->nested = true;
                top->undoCounter += 1;
                Trace(1, "command undo counter: %d\n", top->undoCounter);
            }
            PushEntry(name, StartNested, own);
        }
        break;
    }
    case StartModeThree:
    case StartModeFour:
        Top()->mode = mode;
        break;
    default:
        break;
    }

    if (HevKrStackableCommandInfo* top = Top()) {
        top->kind = m_pendingKind;
        Trace(1, "starting command %s, mode = %d, own = %d, fromFeature = %d\n", Text(top->name), mode,
              top->own ? 1 : 0, top->fromFeature ? 1 : 0);
    }
}

void HevKrCommandStack::EndCommand(bool force, bool countUndo) {
    if (m_clearAtEnd) {
        m_entries.clear();
        m_top = -1;
        m_clearAtEnd = false;
        return;
    }
    if (m_top >= 1 && !force) {
        Trace(1, "command ends but keep stack\n");
        return;
    }
    HevKrStackableCommandInfo* ending = Top();
    if (ending == nullptr) {
        return;  // nothing has been started
    }
    Trace(1, "end command %s, mode = %d, internal id = %d, own = %d, fromFeature = %d\n", Text(ending->name),
          ending->mode, ending->id, ending->own ? 1 : 0, ending->fromFeature ? 1 : 0);
    if (ending->cancelled) {
        m_savedUndoCounter = ending->undoCounter;
    }
    ending->command.Reset();
    m_top -= 1;

    if (HevKrStackableCommandInfo* top = Top()) {
        if (top->nested && countUndo) {
            top->undoCounter += 1;
        }
        Trace(1, "command undo counter: %d\n", top->undoCounter);
    }
}

void HevKrCommandStack::RequestClear() {
    m_clearAtEnd = true;
}

int HevKrCommandStack::GetTopMode() const {
    const HevKrStackableCommandInfo* top = Top();
    return top != nullptr ? top->mode : 0;
}

int HevKrCommandStack::GetTopKind() const {
    const HevKrStackableCommandInfo* top = Top();
    return top != nullptr ? top->kind : 0;
}

int HevKrCommandStack::GetTopUndoCounter() const {
    const HevKrStackableCommandInfo* top = Top();
    return top != nullptr ? top->undoCounter : 0;
}

bool HevKrCommandStack::IsTopOwn() const {
    const HevKrStackableCommandInfo* top = Top();
    return top != nullptr && top->own;
}

bool HevKrCommandStack::IsTopFromFeature() const {
    const HevKrStackableCommandInfo* top = Top();
    return top != nullptr && top->fromFeature;
}

bool HevKrCommandStack::IsTopCancelled() const {
    const HevKrStackableCommandInfo* top = Top();
    return top == nullptr || top->cancelled;
}

bool HevKrCommandStack::IsTopKindPlain() const {
    const HevKrStackableCommandInfo* top = Top();
    return top != nullptr && (top->kind == 0 || top->kind == 3);
}

bool HevKrCommandStack::TakeTopNested(bool clear) {
    HevKrStackableCommandInfo* top = Top();
    if (top == nullptr) {
        return false;
    }
    const bool nested = top->nested;
    if (clear) {
        top->nested = false;
    }
    return nested;
}

bool HevKrCommandStack::HasNestedCommand() const {
    if (m_top < 0 || m_nestingBlocked) {
        return false;
    }
    for (int index = m_top; index >= 0; --index) {
        if (index < static_cast<int>(m_entries.size()) && m_entries[static_cast<std::size_t>(index)] &&
            m_entries[static_cast<std::size_t>(index)]->nested) {
            return true;
        }
    }
    return false;
}

bool HevKrCommandStack::IsStarting() const {
    return m_starting || m_preparingStart;
}

HevKrWString HevKrCommandStack::GetSelection(int offset) const {
    const HevKrStackableCommandInfo* entry = AtOffset(offset);
    return entry != nullptr ? entry->selection : HevKrWString();
}

bool HevKrCommandStack::GetPassResult(int offset) const {
    const HevKrStackableCommandInfo* entry = AtOffset(offset);
    return entry == nullptr || entry->passResult;
}

HevKrRefPtr<HevKrBaseUnknown> HevKrCommandStack::GetCommand(int offset) const {
    const HevKrStackableCommandInfo* entry = AtOffset(offset);
    return entry != nullptr ? entry->command : HevKrRefPtr<HevKrBaseUnknown>();
}

HevKrString HevKrCommandStack::GetTopName() const {
    const HevKrStackableCommandInfo* top = Top();
    return top != nullptr ? top->name : HevKrString();
}

HevKrString HevKrCommandStack::GetBottomName() const {
    if (m_top < 0 || m_entries.empty() || !m_entries[0]) {
        return HevKrString();
    }
    return m_entries[0]->name;
}

void HevKrCommandStack::SetTopCancelled(bool cancelled) {
    if (HevKrStackableCommandInfo* top = Top()) {
        top->cancelled = cancelled;
    }
}

void HevKrCommandStack::SetTopOwn(bool own) {
    if (HevKrStackableCommandInfo* top = Top()) {
        top->own = own;
    }
}

void HevKrCommandStack::SetTopPassResult(bool passResult) {
    if (HevKrStackableCommandInfo* top = Top()) {
        top->passResult = passResult;
    }
}

void HevKrCommandStack::SetTopKind(int kind) {
    if (HevKrStackableCommandInfo* top = Top()) {
        top->kind = kind;
    }
}

void HevKrCommandStack::SetTopId(int id) {
    if (HevKrStackableCommandInfo* top = Top()) {
        top->id = id;
    }
}

void HevKrCommandStack::SetTopCommand(const HevKrRefPtr<HevKrBaseUnknown>& command) {
    if (HevKrStackableCommandInfo* top = Top()) {
        top->command = command;
    }
}

void HevKrCommandStack::SetSelection(const HevKrWString& selection) {
    HevKrStackableCommandInfo* top = Top();
    if (top == nullptr) {
        return;
    }
    top->selection = selection;
    if (m_traceLevel > 1) {
        const std::string utf8 = ToUtf8StdString(selection);
        Trace(2, "set command selection %s for %s\n", utf8.c_str(), Text(top->name));
    }
}
