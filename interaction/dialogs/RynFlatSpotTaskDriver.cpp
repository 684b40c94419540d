/*
 * Runs an interruptible task step by step. Each request goes out as a state number through the
 * callback, and the answer and progress counts are read back from the shared parameter list. The
 * user can cancel between steps.
 */
#include "interaction/dialogs/RynFlatSpotTaskDriver.h"

#include <memory>
#include <string>
#include <utility>

#include "framework/HevKrCallback.h"
#include "framework/HevKrParList.h"
#include "interaction/tools/HevKrUiServiceWindows.h"

namespace {

// Start, step, last step and cancel are sent as requests; nothing to do, cancel and failed are
// checked as answers in TaskState.
constexpr int kTaskStart = 1;
constexpr int kTaskStep = 2;
constexpr int kTaskLastStep = 3;
constexpr int kTaskNothingToDo = 4;
constexpr int kTaskCancel = 5;
constexpr int kTaskFailed = 6;

// A missing parameter counts as 0.
int TaskIntOf(const HevKrParList& list, const char16_t* name) {
    return list.FindParameter(HevKrWString(name)) ? list.GetInt(HevKrWString(name)) : 0;
}

// The faces searched to the end so far: none before the first step; after
// one, the face of the last step ("TaskElementNumber") counts once all its
// steps are taken.
int TaskFacesDone(const HevKrParList& list, bool stepped) {
    if (!stepped) {
        return 0;
    }
    const int element = TaskIntOf(list, u"TaskElementNumber");
    // TaskStep counts from 0: with element 2 and 4 steps, step 3 gives 3 faces done, step 2 gives
    // 2.
    const bool faceDone = TaskIntOf(list, u"TaskStep") + 1 >= TaskIntOf(list, u"TaskNumSteps");
    return faceDone ? element + 1 : element;
}

// Shows the faces done of all faces; true when the user cancelled.
bool TaskReport(HevKrProgressCallbackInterface* progress, const HevKrParList& list, bool stepped) {
    if (progress == nullptr) {
        return false;
    }
    const int done = TaskFacesDone(list, stepped);
    const int elements = TaskIntOf(list, u"TaskNumElements");
    const std::string label = std::to_string(done) + " / " + std::to_string(elements);
    progress->SetLabel(label.c_str());
    return progress->SetProgressSteps(done, elements);
}

}  // namespace

RynFlatSpotTaskDriver::RynFlatSpotTaskDriver(Request request) : m_request(std::move(request)) {}

bool RynFlatSpotTaskDriver::RunsTask(const HevKrParList* list) {
    // Both parameters are looked up before either is read.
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

// A total of 4 sends 1, 2, 2, 2, 3; a total of 0 or 1 sends 1, 3. The returned reference is to
// m_sent, which the next Run clears.
const std::vector<int>& RynFlatSpotTaskDriver::Run(HevKrParList& list) {
    // Keeps the list alive while the callbacks run.
    HevKrRefPtr<HevKrParList> held(&list);
    m_sent.clear();
    Send(list, kTaskStart);
    const int answer = TaskIntOf(list, u"TaskState");
    if (answer == kTaskNothingToDo || answer == kTaskFailed) {
        return m_sent;
    }
    const std::unique_ptr<HevKrProgressCallbackInterface> progress = CreateProgressWindow();
    const int total = TaskIntOf(list, u"TaskTotalNumSteps");
    for (int step = 1; step < total; ++step) {
        // Cancelling is checked before each step, and the first report shows 0 faces.
        if (TaskReport(progress.get(), list, step > 1)) {
            Send(list, kTaskCancel);
            return m_sent;
        }
        Send(list, kTaskStep);
        const int state = TaskIntOf(list, u"TaskState");
        if (state == kTaskCancel || state == kTaskFailed) {
            return m_sent;
        }
    }
    // The last chance to cancel, since the last step's answer is not read.
    if (TaskReport(progress.get(), list, total > 1)) {
        Send(list, kTaskCancel);
        return m_sent;
    }
    Send(list, kTaskLastStep);
    if (progress) {
        const int elements = TaskIntOf(list, u"TaskNumElements");
        progress->SetProgressSteps(elements, elements);
    }
    return m_sent;
}
