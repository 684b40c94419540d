/*
 * Passes questions to the installed user-interaction service and looks up the translated texts
 * that go with them. UTF-8 questions are decoded and then take the same path as wide ones.
 */
#include "interaction/commands/HevKrUserQuestions.h"

#include "framework/HevKrTranslator.h"
#include "interaction/commands/HevKrUserInteraction.h"
#include "model/document/HevKrMessageFile.h"

HevKrWString GetQuestionCaption() {
    HevKrWString caption;
    GetNlsText("ZorFeatureNLS", "QuestionMessage", caption);
    return caption;
}

int AskQuestion(const QuestionButtons& buttons, const std::string& question) {
    // The service has one question operation, on wide texts: the UTF-8 text
    // and the caption (which would go to UTF-8 and back) reach it decoded.
    if (HevKrUIDlgUserInteractionInterface::Get() == nullptr) {
        // Leaves before the text is decoded, which would be wasted work with nobody to ask.
        return 0;
    }
    return AskQuestionW(buttons, Utf8ToWString(question));
}

int AskQuestionW(const QuestionButtons& buttons, const HevKrWString& question) {
    // Looked up here as well, because wide questions come in without passing through AskQuestion.
    HevKrUIDlgUserInteractionInterface* service = HevKrUIDlgUserInteractionInterface::Get();
    if (service == nullptr) {
        return 0;
    }
    return service->AskQuestion(question, GetQuestionCaption(), buttons.GetCode());
}

std::string GetCommandCategoryName(std::int32_t category) {
    static const char* const kNames[] = {"Commands", "Other commands", "Tools", "Surfaces", "Curves", "Analyses"};
    // The bounds match the table: 0 gives "Commands" and 5 gives "Analyses". Adding a name means
    // raising the upper bound too.
    if (category < 0 || category > 5) {
        return std::string();
    }
    HevKrString translated;
    TranslateText(translated, HevKrTranslationContexts::UiDlgEnumTranslator, kNames[category]);
    return translated.ToStdString();
}
