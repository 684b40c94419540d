// The info line of the workbench: the latest user message, else the host's
// prompt; nothing once the main window has gone.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include "QtUiTestApp.h"
#include "framework/HevKrEventHubs.h"
#include "framework/HevKrString.h"
#include "qtui/app/HevKrQtMessageReciver.h"

namespace {

// A main window as far as the receiver sees it: it records every text its
// info line is given.
class InfoLineWindowDouble : public QWidget, public OrvaneInfoTextWindow {
public:
    // Keeps the whole history as well as the latest text, so a test can tell a line that was never
    // written from one that was given an empty text.
    void setInfoText(const QString& text) override {
        shown.append(text);
        current = text;
    }
    QStringList shown;
    QString current;
};

void SendUserMessage(const char16_t* text) { HevKrUserMessageDispatcher::Instance()->SendMessage(HevKrWString(text)); }

class MessageReceiverTest : public ::testing::Test {
protected:
    // A QWidget needs a running application, so it is there before a test body builds its window.
    void SetUp() override { EnsureTestApp(); }
};

TEST_F(MessageReceiverTest, TypeRecordCarriesItsName) {
    InfoLineWindowDouble window;
    const auto receiver = HevKrMakeRef<HevKrQtMessageReciver>(&window);
    EXPECT_STREQ(receiver->GetTypeDescriptor()->name, "HevKrQtMessageReciver");
    EXPECT_TRUE(HevKrIsA<HevKrQtMessageReciver>(receiver.Get()));
    EXPECT_TRUE(HevKrIsA<HevKrEventSubscriber>(receiver.Get()));
}

TEST_F(MessageReceiverTest, UserMessageStaysUntilAnEmptyOneThenThePromptShows) {
    InfoLineWindowDouble window;
    const auto receiver = HevKrMakeRef<HevKrQtMessageReciver>(&window);

    receiver->setPromptText(QStringLiteral("Select surfaces to fillet"));
    EXPECT_EQ(window.current, QStringLiteral("Select surfaces to fillet"));

    SendUserMessage(u"Radius too large");
    EXPECT_EQ(window.current, QStringLiteral("Radius too large"));
    // The host's prompt keeps changing while the message stands.
    receiver->setPromptText(QStringLiteral("Select the first edge"));
    receiver->setPromptText(QStringLiteral("Press Enter when done"));
    EXPECT_EQ(window.current, QStringLiteral("Radius too large"));
    // The final text alone would miss a prompt that was shown briefly and then overwritten, so the
    // whole history is searched.
    EXPECT_FALSE(window.shown.contains(QStringLiteral("Select the first edge")));
    // A newer message replaces the older one.
    SendUserMessage(u"Pick a surface");
    EXPECT_EQ(window.current, QStringLiteral("Pick a surface"));

    // Only an empty message gives the line back to the prompt of now.
    SendUserMessage(u"");
    // This prompt was set while a message stood and never reached the window then; the receiver
    // kept it, and kept the later of the two.
    EXPECT_EQ(window.current, QStringLiteral("Press Enter when done"));
    receiver->setPromptText(QStringLiteral("Command:"));
    EXPECT_EQ(window.current, QStringLiteral("Command:"));
}

TEST_F(MessageReceiverTest, NeitherMessageNorPromptGivesAnEmptyLine) {
    InfoLineWindowDouble window;
    const auto receiver = HevKrMakeRef<HevKrQtMessageReciver>(&window);
    receiver->setPromptText(QStringLiteral("Command:"));
    receiver->setPromptText(QString());
    // An empty prompt is still passed to the window, which clears the line instead of leaving
    // "Command:" on it.
    EXPECT_EQ(window.shown, (QStringList{QStringLiteral("Command:"), QString()}));
    SendUserMessage(u"");
    // An empty message writes the line again even when no message stood: two prompts and this one
    // make three entries.
    EXPECT_EQ(window.shown.size(), 3);
    EXPECT_TRUE(window.current.isEmpty());
}

TEST_F(MessageReceiverTest, AfterTheMainWindowIsGoneNothingChangesAndNothingFails) {
    // On the heap, because the window has to be destroyed while the receiver lives on.
    auto* window = new InfoLineWindowDouble;
    const auto receiver = HevKrMakeRef<HevKrQtMessageReciver>(window);
    SendUserMessage(u"Saved");
    receiver->setPromptText(QStringLiteral("Command:"));
    ASSERT_EQ(window->current, QStringLiteral("Saved"));
    delete window;

    SendUserMessage(u"Opened door.zh3dm");
    // "Saved" dates from before the deletion. Once the window is gone neither a new text nor an
    // empty one alters the stored message.
    EXPECT_EQ(receiver->userMessage(), QStringLiteral("Saved"));
    SendUserMessage(u"");
    EXPECT_EQ(receiver->userMessage(), QStringLiteral("Saved"));
    // No expectation follows: these two calls pass by returning without touching the deleted
    // window.
    receiver->setPromptText(QStringLiteral("Select objects"));
    receiver->refreshInfoText();
}

TEST_F(MessageReceiverTest, AWindowWithoutAnInfoLineShowsNothing) {
    // A plain QWidget does not implement OrvaneInfoTextWindow, so there is no line to write to,
    // but the window exists and the message is still stored.
    QWidget plain;
    const auto receiver = HevKrMakeRef<HevKrQtMessageReciver>(&plain);
    SendUserMessage(u"Hello");
    receiver->setPromptText(QStringLiteral("Command:"));
    EXPECT_EQ(receiver->userMessage(), QStringLiteral("Hello"));

    // A null window counts as one that has gone: "Again" is not stored, unlike "Hello" above.
    const auto orphan = HevKrMakeRef<HevKrQtMessageReciver>(nullptr);
    SendUserMessage(u"Again");
    orphan->setPromptText(QStringLiteral("Command:"));
    EXPECT_TRUE(orphan->userMessage().isEmpty());
}

TEST_F(MessageReceiverTest, AGoneReceiverHearsNoMoreMessages) {
    InfoLineWindowDouble window;
    {
        // Here the window outlives the receiver. Were the receiver still subscribed after this
        // block, "Two" would be added to the history.
        const auto receiver = HevKrMakeRef<HevKrQtMessageReciver>(&window);
        SendUserMessage(u"One");
    }
    SendUserMessage(u"Two");
    EXPECT_EQ(window.shown, QStringList{QStringLiteral("One")});
}

}  // namespace
