// A progress window for the flat-spot task's tests: it records the labels
// and the steps it is shown, counts the windows made, and answers Cancel at
// the report given (0: never).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/HevKrCallback.h"
#include "interaction/tools/HevKrUiServiceWindows.h"

struct FlatSpotProgressRecord {
    std::vector<std::string> labels;
    std::vector<std::pair<int, int>> steps;
    int cancelAt = 0;
    int windows = 0;
};

class FlatSpotProgressWindow : public HevKrProgressCallbackInterface {
public:
    explicit FlatSpotProgressWindow(FlatSpotProgressRecord* record) : m_record(record) { ++m_record->windows; }
    bool SetProgress(double) override { return false; }
    bool SetProgressSteps(int done, int total) override {
        m_record->steps.emplace_back(done, total);
        return m_record->cancelAt > 0 && static_cast<int>(m_record->steps.size()) == m_record->cancelAt;
    }
    void SetTitle(const char*) override {}
    void SetLabel(const char* label) override { m_record->labels.emplace_back(label); }
    void DisableCancel() override {}

private:
    FlatSpotProgressRecord* m_record;
};

class FlatSpotProgressFactory : public HevKrProgressWindowFactory {
public:
    explicit FlatSpotProgressFactory(FlatSpotProgressRecord* record) : m_record(record) {}
    HevKrProgressCallbackInterface* Create() override { return new FlatSpotProgressWindow(m_record); }

private:
    FlatSpotProgressRecord* m_record;
};
