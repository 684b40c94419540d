// The service that asks the user a question (message boxes in the Qt
// application, a scripted answerer in tests). Without an installed service
// every question is answered 0, so that a headless run never waits.
#pragma once

#include <memory>

#include "framework/HevKrString.h"

class HevKrUIDlgUserInteractionInterface {
public:
    virtual ~HevKrUIDlgUserInteractionInterface() = default;
    // kind: 0 Yes/No, 1 Ok/Cancel, 2 Yes/No/Cancel, 3 Retry/Cancel,
    // 4 Abort/Retry/Ignore. Answers the user's choice.
    virtual int AskQuestion(const HevKrWString& question, const HevKrWString& title, int kind) = 0;

    // Installs the process-wide service (null removes it); answers the one
    // installed before, so that a test can put it back.
    static std::unique_ptr<HevKrUIDlgUserInteractionInterface> Install(
        std::unique_ptr<HevKrUIDlgUserInteractionInterface> service);
    static HevKrUIDlgUserInteractionInterface* Get();
};
