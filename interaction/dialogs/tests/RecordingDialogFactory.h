// A dialog factory for tests: names registered here ("CmdDlgFillet", ...)
// make a window that records what its presenter asks of it; every request,
// known or not, is recorded with a copy of the description it came with.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "interaction/tools/HevKrUiDlgFactory.h"

namespace DialogTest {

// Answers dialog requests without opening any Qt window. CreateDialog first appends a
// DialogRequest to requests and then hands back either a RecordingWindow for a registered name or
// an empty handle. The window logs one word per call in call order and keeps the presenter it was
// given, so a test can press buttons on it and read the reaction in record.
class RecordingWindow : public HevKrUiDlgInterface {
public:
    explicit RecordingWindow(HevKrUiDlgPresenterInterface* presenter) : presenter(presenter) {}
    void SetVisible(bool visible) override { record.push_back(visible ? "show" : "hide"); }
    void SetEnabled(bool enabled) override { record.push_back(enabled ? "enable" : "disable"); }
    void Raise() override { record.push_back("raise"); }
    HevKrUiDlgPresenterInterface* presenter;
    std::vector<std::string> record;
};

struct DialogRequest {
    std::string qtName;
    std::string name;
    std::string messageTable;
    std::string iconPath;
    std::u16string title;
    long long titleLength = 0;
    // The caller's pointer itself, not a copy of what it points to, unlike the strings above.
    const void* dialog = nullptr;
    int buttons = 0;
    bool made = false;
};

class RecordingDialogFactory : public HevKrUiDlgFactory {
public:
    explicit RecordingDialogFactory(std::set<std::string> known) : m_known(std::move(known)) {}

    HevKrUiDlgHandle CreateDialog(const std::string& name, const HevKrUiDlgDescription* d, HevKrParUI* /*group*/,
                                  HevKrUiDlgPresenterInterface* presenter) override {
        DialogRequest request;
        request.qtName = name;
        if (d != nullptr) {
            // Each text comes as a pointer and a length, so the copy takes its size from the
            // length and does not look for a terminating zero.
            request.name.assign(d->name, static_cast<std::size_t>(d->nameLength));
            request.messageTable.assign(d->context, static_cast<std::size_t>(d->contextLength));
            request.iconPath.assign(d->iconPath, static_cast<std::size_t>(d->iconPathLength));
            request.title.assign(d->title, static_cast<std::size_t>(d->titleLength));
            request.titleLength = d->titleLength;
            request.dialog = d->dialog;
            request.buttons = d->buttons;
        }
        request.made = m_known.count(name) != 0;
        requests.push_back(request);
        if (!request.made) {
            return HevKrUiDlgHandle(nullptr, &Dispose);
        }
        auto* window = new RecordingWindow(presenter);
        last = window;
        return HevKrUiDlgHandle(window, &Dispose);
    }

    std::vector<DialogRequest> requests;
    // Not owned: the returned handle deletes the window through Dispose, and this pointer dangles
    // from then on. A refused name leaves it at the window made before.
    RecordingWindow* last = nullptr;

private:
    static void Dispose(HevKrUiDlgInterface* window) { delete window; }
    std::set<std::string> m_known;
};

}  // namespace DialogTest
