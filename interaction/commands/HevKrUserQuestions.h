// Questions to the user through the installed user-interaction service, the
// caption they share, and the display names of the command categories.
// None of this needs the host or Qt: without a service a question is
// answered 0 and nothing is shown.
#pragma once

#include <cstdint>
#include <string>

#include "framework/HevKrString.h"

// The button set of a question (codes as the user-interaction service
// shows them): 0 Yes/No, 1 OK/Cancel, 2 Yes/No/Cancel, 3 Retry/Cancel,
// 4 Abort/Retry/Ignore. The name only documents the call site ("saveFile");
// it is not kept.
class QuestionButtons {
public:
    QuestionButtons(const char* name, std::int32_t code) : m_code(code) { (void)name; }
    std::int32_t GetCode() const { return m_code; }

private:
    std::int32_t m_code;
};

// The answers: 0 none (another button, or no service), 1 OK, 2 Cancel,
// 3 Yes, 4 No, 5 Retry, 6 Abort, 7 Ignore.

// The caption of every question: "QuestionMessage" of "ZorFeatureNLS".
HevKrWString GetQuestionCaption();
// Asks the question (UTF-8) with the buttons; 0 without a service.
int AskQuestion(const QuestionButtons& buttons, const std::string& question);
// The same for a wide text.
int AskQuestionW(const QuestionButtons& buttons, const HevKrWString& question);

// The translated name of a command category 0 to 5 (context
// "UiDlgEnumTranslator"); empty for any other code.
std::string GetCommandCategoryName(std::int32_t category);
