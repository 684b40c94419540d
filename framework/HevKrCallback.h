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

// One stage of longer work: the stage reports its own 0 to 1, which becomes
// the part from..to of the whole callback (none: silent, never cancelled).
class HevKrProgressStage : public HevKrCallback {
public:
    HevKrProgressStage(HevKrCallback* whole, double from, double to) : m_whole(whole), m_from(from), m_to(to) {}
    bool SetProgress(double fraction) override {
        return m_whole != nullptr && m_whole->SetProgress(m_from + (m_to - m_from) * fraction);
    }
    void SetMessage(const char* text) override {
        if (m_whole != nullptr) {
            m_whole->SetMessage(text);
        }
    }

private:
    HevKrCallback* m_whole;
    double m_from;
    double m_to;
};
