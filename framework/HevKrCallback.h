// Progress reporting of long work: the work calls the callback with its
// progress and learns whether the user cancelled. The progress window of
// the user interface is one implementation; without one the work runs
// silently.
#pragma once

class HevKrCallback {
public:
    virtual ~HevKrCallback() = default;
    // fraction from 0 to 1; true when the user cancelled.
    virtual bool SetProgress(double fraction) = 0;
    // done of total steps; a total below 1 counts as finished.
    virtual bool SetProgressSteps(int done, int total) {
        return total >= 1 ? SetProgress(static_cast<double>(done) / static_cast<double>(total)) : SetProgress(1.0);
    }
    virtual void SetMessage(const char* /*text*/) {}
};

// A progress window: a callback with a title, a label and a Cancel button
// that can be taken away. Messages become its label.
class HevKrProgressCallbackInterface : public HevKrCallback {
public:
    ~HevKrProgressCallbackInterface() override = default;
    void SetMessage(const char* text) override { SetLabel(text); }
    virtual void SetTitle(const char* title) = 0;
    virtual void SetLabel(const char* label) = 0;
    virtual void DisableCancel() = 0;
};
