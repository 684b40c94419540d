// Questions to the user and the names of the command categories.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/HevKrTranslator.h"
#include "interaction/commands/HevKrUserInteraction.h"
#include "interaction/commands/HevKrUserQuestions.h"
#include "model/document/HevKrMessageFile.h"

namespace {

struct QuestionRecord {
    std::u16string question;
    std::u16string caption;
    int buttons = -1;
};

class RecordingUser : public HevKrUIDlgUserInteractionInterface {
public:
    RecordingUser(int answer, std::vector<QuestionRecord>* asked) : m_answer(answer), m_asked(asked) {}
    int AskQuestion(const HevKrWString& question, const HevKrWString& caption, int buttons) override {
        m_asked->push_back({question.ToStdWString(), caption.ToStdWString(), buttons});
        return m_answer;
    }

private:
    int m_answer;
    std::vector<QuestionRecord>* m_asked;
};

// Installs the recording user for the test and puts back what was there.
class UserQuestions : public ::testing::Test {
protected:
    void Answer(int answer) {
        HevKrUIDlgUserInteractionInterface::Install(std::make_unique<RecordingUser>(answer, &asked));
    }
    void SetUp() override { previous = HevKrUIDlgUserInteractionInterface::Install(nullptr); }
    void TearDown() override { HevKrUIDlgUserInteractionInterface::Install(std::move(previous)); }

    std::unique_ptr<HevKrUIDlgUserInteractionInterface> previous;
    std::vector<QuestionRecord> asked;
};

TEST_F(UserQuestions, YesNoCancelAnsweredCancelGivesTwoWithTheCommonCaption) {
    HevKrWString expectedCaption;
    GetNlsText("ZorFeatureNLS", "QuestionMessage", expectedCaption);
    EXPECT_EQ(GetQuestionCaption().ToStdWString(), expectedCaption.ToStdWString());

    Answer(2);  // Cancel
    EXPECT_EQ(AskQuestionW(QuestionButtons("saveFile", 2), HevKrWString(u"Save the new document?")), 2);
    // The narrow form decodes its UTF-8 text.
    EXPECT_EQ(AskQuestion(QuestionButtons("saveFile", 2), "Gr\xC3\xB6\xC3\x9F" "e speichern?"), 2);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].question, u"Save the new document?");
    EXPECT_EQ(asked[1].question, u"Gr\u00F6\u00DFe speichern?");
    for (const QuestionRecord& record : asked) {
        EXPECT_EQ(record.buttons, 2);
        EXPECT_EQ(record.caption, expectedCaption.ToStdWString());
    }
    // The buttons' code is what the service gets; copies keep it.
    const QuestionButtons retry("retry", 3);
    const QuestionButtons copy = retry;
    Answer(5);
    EXPECT_EQ(AskQuestionW(copy, HevKrWString(u"Again?")), 5);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2].buttons, 3);
}

TEST_F(UserQuestions, WithoutAServiceNothingIsShownAndTheAnswerIsZero) {
    EXPECT_EQ(AskQuestionW(QuestionButtons("saveFile", 2), HevKrWString(u"Save?")), 0);
    EXPECT_EQ(AskQuestion(QuestionButtons("saveFile", 0), "Save?"), 0);
    EXPECT_TRUE(asked.empty());
}

// Translates every text of one context into "<context>|<text>".
class ContextTranslator : public HevKrTranslator {
public:
    void Translate(HevKrString& out, const char* context, const char* source, const char*, int) override {
        out = HevKrString((std::string(context) + "|" + source).c_str());
    }
};

TEST(CommandCategoryNames, TheTableWithAndWithoutATranslator) {
    const char* names[] = {"Commands", "Other commands", "Tools", "Surfaces", "Curves", "Analyses"};
    for (int category = 0; category <= 5; ++category) {
        EXPECT_EQ(GetCommandCategoryName(category), names[category]);
    }
    for (int outside : {6, -1, 1000}) {
        EXPECT_EQ(GetCommandCategoryName(outside), "") << outside;
    }
    ContextTranslator translator;
    SetTranslator(&translator);
    for (int category = 0; category <= 5; ++category) {
        EXPECT_EQ(GetCommandCategoryName(category), std::string("UiDlgEnumTranslator|") + names[category]);
    }
    EXPECT_EQ(GetCommandCategoryName(6), "");
    SetTranslator(nullptr);
    EXPECT_EQ(GetCommandCategoryName(3), "Surfaces");
}

}  // namespace
