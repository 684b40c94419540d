#include "interaction/dialogs/RynFlatSpotTaskDriver.h"

#include <memory>
#include <string>
#include <utility>

#include "framework/HevKrCallback.h"
#include "framework/HevKrParList.h"
#include "interaction/tools/HevKrUiServiceWindows.h"

namespace {

constexpr int TaskkStart = 1;
constexpr int TaskkStep = 2;
constexpr int TaskkLastStep = 3;
constexpr int TaskkNothingToDo = 4;
constexpr int TaskkCancel = 5;
constexpr int TaskkFailed = 6;

int TaskIntOf(const HevKrParList& list, const char16_t* name) {
    return list.FindParameter(HevKrWString(name)) ? list.GetInt(HevKrWString(name)) : 0;
}

// Shows the faces done so far; true when the user cancelled.
bool TaskReport(HevKrProgressCallbackInterface* progress, const HevKrParList& list) {
    if (progress == nullptr) {
        return false;
    }
    const int element = TaskIntOf(list, u"TaskElementNumber");
    const int elements = TaskIntOf(list, u"TaskNumElements");
    const std::string label = std::to_string(element) + " / " + std::to_string(elements);
    progress->SetLabel(label.c_str());
    return progress->SetProgressSteps(element, elements);
}

}  // namespace

RynFlatSpotTaskDriver::RynFlatSpotTaskDriver(Request request) : m_request(std::move(request)) {}

bool RynFlatSpotTaskDriver::RunsTask(const HevKrParList* list) {
    return list != nullptr && list->FindParameter(HevKrWString(u"InterruptableTask")) &&
           list->FindParameter(HevKrWString(u"ShadingType")) && list->GetBool(HevKrWString(u"InterruptableTask")) &&
           list->GetInt(HevKrWString(u"ShadingType")) == 2;
}

void RynFlatSpotTaskDriver::Send(HevKrParList& list, int state) {
    m_sent.push_back(state);
    if (m_request) {
        m_request(state);
    }
    // Between two requests the record holds no pending change: the next
    // start compares against what this one searched with.
    list.ClearChanged();
}

const std::vector<int>& RynFlatSpotTaskDriver::Run(HevKrParList& list) {
    HevKrRefPtr<HevKrParList> held(&list);
    m_sent.clear();
    Send(list, TaskkStart);
    const int answer = TaskIntOf(list, u"TaskState");
    if (answer == TaskkNothingToDo || answer == TaskkFailed) {
        return m_sent;
    }
    const std::unique_ptr<HevKrProgressCallbackInterface> progress = CreateProgressWindow();
    const int total = TaskIntOf(list, u"TaskTotalNumSteps");
    for (int step = 1; step < total; ++step) {
        if (TaskReport(progress.get(), list)) {
            Send(list, TaskkCancel);
            return m_sent;
        }
        Send(list, TaskkStep);
        const int state = TaskIntOf(list, u"TaskState");
        if (state == TaskkCancel || state == TaskkFailed) {
            return m_sent;
        }
    }
    if (TaskReport(progress.get(), list)) {
        Send(list, TaskkCancel);
        return m_sent;
    }
    Send(list, TaskkLastStep);
    if (progress) {
        const int elements = TaskIntOf(list, u"TaskNumElements");
        progress->SetProgressSteps(elements, elements);
    }
    return m_sent;
}
