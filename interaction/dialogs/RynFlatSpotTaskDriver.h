// Runs the highlights' interruptible flat-spot search as a series of the
// command's preview requests: state 1 plans the task, 2 takes every step but
// the last, 3 takes the last and stores what was found. Between two steps a
// progress window (when the user interface installed one) shows how many
// faces of how many are done; its Cancel sends 5, which drops the task and
// keeps what was found so far. A request the task answers with 4 (nothing to
// search) or 6 (failed), or a step it could not take (5), ends the run.
#pragma once

#include <functional>
#include <vector>

class HevKrParList;

class RynFlatSpotTaskDriver {
public:
    // One request: the preview of that task state, as the command takes it.
    using Request = std::function<void(int taskState)>;

    explicit RynFlatSpotTaskDriver(Request request);

    // Whether a Preview of the list runs the task: flat spots shown
    // ("ShadingType" 2) and "InterruptableTask" on.
    static bool RunsTask(const HevKrParList* list);

    // The whole task, from the start to its last step or its end. Answers
    // the states sent, in order.
    const std::vector<int>& Run(HevKrParList& list);
    const std::vector<int>& GetSentStates() const { return m_sent; }

private:
    void Send(HevKrParList& list, int state);

    Request m_request;
    std::vector<int> m_sent;
};
