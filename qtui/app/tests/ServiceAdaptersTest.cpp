// The Qt services the interaction layer reaches the user through:
// questions, progress, GUI icons, the translator and the message display.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "QtUiTestApp.h"
#include "framework/HevKrErrorMessage.h"
#include "model/document/HevKrMessageFile.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/rhinoSdkView.h"
#include "platform/host/ui/zh_message_box.h"
#include "platform/host/ui/zh_input.h"
#include "qtui/app/HevKrUiServiceAdapters.h"

namespace {

// A person at the window: the boxes wait for one.
class PersonAtTheWindow : public zh::InputDriver {
public:
    bool NextItem(zh::InputItem&) override { return false; }
    bool PersonAnswers() const override { return true; }
};

class ServiceAdaptersTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureTestApp(); }
    PersonAtTheWindow m_person;
    zh::InputDriverScope m_scope{m_person};
};

// What a message box showed, and a button to press in it: polls until the
// modal box is up, then presses.
struct BoxScript {
    QMessageBox::StandardButton press = QMessageBox::NoButton;
    bool useEscape = false;
    bool seen = false;
    QMessageBox::StandardButtons shown;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Pending polls go with the script.
    std::unique_ptr<QObject> context = std::make_unique<QObject>();

    void arm() {
        QTimer::singleShot(0, context.get(), [this] { poll(); });
    }
    void poll() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            QTimer::singleShot(5, context.get(), [this] { poll(); });
            return;
        }
        seen = true;
        shown = box->standardButtons();
        icon = box->icon();
        title = box->windowTitle();
        text = box->text();
        if (auto* def = box->defaultButton()) {
            defaultButton = box->standardButton(def);
        }
        if (useEscape) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            QAbstractButton* button = box->button(press);
            if (button == nullptr) {
                button = box->buttons().value(0);
            }
            QTest::mouseClick(button, Qt::LeftButton);
        }
    }
};

// One row under a macro: the macro holds the row's items alone, the input
// log starts empty, and a modal box, should one open, is pressed OK (so the
// test ends either way). Answers how many texts were printed before.
std::size_t StartMacroRow(zh::ScriptQueue& macro, const char* items, BoxScript& script) {
    macro.Clear();
    macro.AppendMacro(items, "m");
    zh::ClearInputLog();
    script.press = QMessageBox::Ok;
    script.arm();
    return zh::App::PrintedTexts().size();
}

TEST_F(ServiceAdaptersTest, QuestionKindsOfferTheirButtonsAndAnswerTheirCodes) {
    using SB = QMessageBox::StandardButton;
    struct Row {
        int kind;
        QMessageBox::StandardButtons buttons;
        SB press;
        int answer;
    };
    const Row rows[] = {
        {0, SB::Yes | SB::No, SB::Yes, 3},
        {0, SB::Yes | SB::No, SB::No, 4},
        {1, SB::Ok | SB::Cancel, SB::Ok, 1},
        {1, SB::Ok | SB::Cancel, SB::Cancel, 2},
        {2, SB::Yes | SB::No | SB::Cancel, SB::Cancel, 2},
        {3, SB::Retry | SB::Cancel, SB::Retry, 5},
        {4, SB::Abort | SB::Retry | SB::Ignore, SB::Abort, 6},
        {4, SB::Abort | SB::Retry | SB::Ignore, SB::Ignore, 7},
        {4, SB::Abort | SB::Retry | SB::Ignore, SB::Retry, 5},
        // An unknown kind: the box offers OK alone, which answers 1.
        {9, SB::Ok, SB::Ok, 1},
    };
    HevKrUIDlgUserInteractionQt service;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        SCOPED_TRACE(static_cast<int>(row.press));
        BoxScript script;
        script.press = row.press;
        script.arm();
        const int answer = service.Ask("Replace the surface?", "Question", row.kind);
        ASSERT_TRUE(script.seen);
        EXPECT_EQ(script.shown, row.buttons);
        EXPECT_EQ(answer, row.answer);
        EXPECT_EQ(script.title, QStringLiteral("Question"));
        EXPECT_EQ(script.text, QStringLiteral("Replace the surface?"));
    }
}

TEST_F(ServiceAdaptersTest, WideQuestionsKeepTheirTextAndEscapeAnswersNo) {
    HevKrUIDlgUserInteractionQt service;
    BoxScript script;
    script.useEscape = true;
    script.arm();
    const HevKrWString text(u"Fl\u00e4che \u03b1 ersetzen?");
    // Escape in a yes/no box is No; no button is named the default.
    const int answer = service.AskWide(text, HevKrWString(u"Frage"), 0);
    ASSERT_TRUE(script.seen);
    EXPECT_EQ(script.text, QString::fromUtf16(u"Fl\u00e4che \u03b1 ersetzen?"));
    EXPECT_EQ(answer, 4);
    // The interaction layer's entry point is the same question.
    BoxScript again;
    again.press = QMessageBox::No;
    again.arm();
    EXPECT_EQ(service.AskQuestion(text, HevKrWString(u"Frage"), 2), 4);
}

QProgressBar* BarOf(QProgressDialog* dialog) { return dialog->findChild<QProgressBar*>(); }

TEST_F(ServiceAdaptersTest, ProgressWindowScalesFractionsToTwoHundredSteps) {
    HevKrProgressCallbackWidget progress;
    QProgressDialog* dialog = progress.dialog();
    EXPECT_EQ(dialog->maximum(), 200);
    EXPECT_EQ(dialog->minimum(), 0);
    EXPECT_EQ(dialog->minimumDuration(), 1000);
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    QProgressBar* bar = BarOf(dialog);
    ASSERT_NE(bar, nullptr);
    QSignalSpy values(bar, &QProgressBar::valueChanged);

    EXPECT_FALSE(progress.SetProgress(0.5));
    EXPECT_FALSE(progress.SetProgress(0.5));
    ASSERT_EQ(values.count(), 1);
    EXPECT_EQ(values.at(0).at(0).toInt(), 100);
    // Truncated, not rounded: 0.3337 x 200 = 66.74.
    progress.SetProgress(0.3337);
    EXPECT_EQ(dialog->value(), 66);
    // Steps: 3 of 8 is 75; a total of 0 fills the bar.
    progress.SetProgressSteps(3, 8);
    EXPECT_EQ(dialog->value(), 75);
    values.clear();
    progress.SetProgressSteps(5, 0);
    ASSERT_GE(values.count(), 1);
    EXPECT_EQ(values.at(0).at(0).toInt(), 200);
    // A message becomes the label; the title and the Cancel button follow.
    progress.SetTitle("Meshes");
    progress.SetMessage("Create Meshes ...");
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Meshes"));
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Create Meshes ..."));
    EXPECT_NE(dialog->findChild<QPushButton*>(), nullptr);
    progress.DisableCancel();
    EXPECT_EQ(dialog->findChild<QPushButton*>(), nullptr);
}

TEST_F(ServiceAdaptersTest, ProgressReportsACancelByTheUser) {
    HevKrProgressCallbackWidget progress;
    progress.SetProgress(0.1);
    progress.dialog()->cancel();
    EXPECT_TRUE(progress.SetProgress(0.2));
}

TEST_F(ServiceAdaptersTest, NestedProgressWindowsKeepViewDrawingOffUntilTheLastGoes) {
    CRhinoView* view = RhinoApp().ActiveView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsDrawingEnabled());
    auto outer = std::make_unique<HevKrProgressCallbackWidget>();
    EXPECT_FALSE(view->IsDrawingEnabled());
    auto inner = std::make_unique<HevKrProgressCallbackWidget>();
    EXPECT_EQ(HevKrProgressCallbackWidget::OpenCount(), 2);
    inner.reset();
    EXPECT_FALSE(view->IsDrawingEnabled());
    outer.reset();
    EXPECT_TRUE(view->IsDrawingEnabled());
    EXPECT_EQ(HevKrProgressCallbackWidget::OpenCount(), 0);
}

TEST_F(ServiceAdaptersTest, TheProgressFactoryMakesQtWindows) {
    InstallQtWindowFactories();
    std::unique_ptr<HevKrProgressCallbackInterface> progress = CreateProgressWindow();
    ASSERT_NE(progress, nullptr);
    EXPECT_NE(dynamic_cast<HevKrProgressCallbackWidget*>(progress.get()), nullptr);
    SetProgressWindowFactory(nullptr);
    EXPECT_EQ(CreateProgressWindow(), nullptr);
}

TEST_F(ServiceAdaptersTest, GuiIconIsBottomRowFirstInRedGreenBlueAlpha) {
    // A 32 x 16 picture: the top half red, the bottom half blue, opaque.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage source(32, 16, QImage::Format_ARGB32);
    source.fill(Qt::transparent);
    {
        QPainter p(&source);
        p.fillRect(0, 0, 32, 8, QColor(255, 0, 0));
        p.fillRect(0, 8, 32, 8, QColor(0, 0, 255));
    }
    const QString path = dir.filePath(QStringLiteral("halves.png"));
    ASSERT_TRUE(source.save(path));

    ZorQtGetGuiIcon icons;
    HevKrRefPtr<HevKrDspTexture> texture = icons.GetIcon(path.toUtf8().constData(), 32, 16);
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->GetDataSize(), 2048u);
    const std::uint8_t* px = texture->GetData();
    // Texture row 0 is the image's bottom row: blue.
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[2], 255);
    EXPECT_EQ(px[3], 255);
    // The last texture row is the image's top row: red.
    const std::uint8_t* top = px + 15 * 32 * 4;
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(top[2], 0);
    EXPECT_EQ(top[3], 255);
    // A missing file gives a transparent icon, not a failure.
    HevKrRefPtr<HevKrDspTexture> missing = icons.GetIcon("/no/such/icon.png", 8, 8);
    ASSERT_TRUE(missing);
    for (std::size_t i = 3; i < missing->GetDataSize(); i += 4) {
        EXPECT_EQ(missing->GetData()[i], 0);
    }
    EXPECT_FALSE(icons.GetIcon(path.toUtf8().constData(), 0, 16));
}

TEST_F(ServiceAdaptersTest, TranslatorWithoutCatalogueGivesTheSourceText) {
    ZorQtTranslator translator;
    HevKrString out;
    translator.Translate(out, "NoSuchContext", "Fl\xC3\xA4" "che", nullptr, -1);
    EXPECT_STREQ(out.GetData(), "Fl\xC3\xA4" "che");
}

TEST_F(ServiceAdaptersTest, TwoWarningsMakeOneBoxSeparatedByAnEmptyLine) {
    ZorQtNotify notify;
    auto first = HevKrMakeRef<HevKrErrorMessage>(HevKrWString(u"Surface too small."), 2);
    auto second = HevKrMakeRef<HevKrErrorMessage>(HevKrWString(u"Edge skipped."), 2);
    HevKrWString text;
    HevKrWString title;
    FormatErrorMessage(*first, text, title);
    BoxScript script;
    script.press = QMessageBox::Ok;
    script.arm();
    HevKrErrorMsgHandler::Instance()->Publish(HevKrErrorMessageEvent({first, second}), 0);
    ASSERT_TRUE(script.seen);
    EXPECT_EQ(script.icon, QMessageBox::Warning);
    EXPECT_EQ(script.text, QStringLiteral("Surface too small.\n\nEdge skipped."));
    EXPECT_EQ(script.title, QString::fromUtf16(title.GetData(), title.GetLength()));
    EXPECT_EQ(script.shown, QMessageBox::StandardButtons(QMessageBox::Ok));

    // The kind of the first message decides the box.
    struct Row {
        int kind;
        QMessageBox::Icon icon;
    };
    for (const Row& row : {Row{1, QMessageBox::Information}, Row{3, QMessageBox::Critical}}) {
        BoxScript one;
        one.press = QMessageBox::Ok;
        one.arm();
        auto message = HevKrMakeRef<HevKrErrorMessage>(HevKrWString(u"Done."), row.kind);
        HevKrErrorMsgHandler::Instance()->Publish(HevKrErrorMessageEvent({message, second}), 0);
        ASSERT_TRUE(one.seen);
        EXPECT_EQ(one.icon, row.icon);
    }
}

// What the command line printed from the index on, joined.
std::string PrintedSince(std::size_t from) {
    std::string text;
    const auto& printed = zh::App::PrintedTexts();
    for (std::size_t i = from; i < printed.size(); ++i) {
        text += zh::Utf16ToUtf8(printed[i]);
    }
    return text;
}

TEST_F(ServiceAdaptersTest, UnderAMacroAMessageWaitsForNoOneAndTakesTheMacrosAnswer) {
    ZorQtNotify notify;
    zh::ScriptQueue macro;
    zh::InputDriverScope scope(macro);
    struct Row {
        const char* items;
        bool failed;           // a message logged: the macro fails
        std::size_t itemsLeft;  // the answer taken; or all dropped
    };
    const Row rows[] = {
        {"answer OK\nenter\n", false, 1},
        {"answer ok\n", false, 0},
        {"enter\nenter\n", true, 0},      // no answer: OK, and the macro stops
        {"answer Yes\nenter\n", true, 0}, // no such button: OK, and it stops
        {"", true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.items);
        BoxScript script;
        const std::size_t printed = StartMacroRow(macro, row.items, script);
        auto message = HevKrMakeRef<HevKrErrorMessage>(HevKrWString(u"The ball cannot reach the strip."), 3);
        HevKrErrorMsgHandler::Instance()->Publish(HevKrErrorMessageEvent({message}), 0);
        QCoreApplication::processEvents();
        EXPECT_FALSE(script.seen);
        const std::string text = PrintedSince(printed);
        EXPECT_NE(text.find("The ball cannot reach the strip."), std::string::npos) << text;
        EXPECT_EQ(!zh::InputLog().empty(), row.failed) << text;
        EXPECT_EQ(macro.Size(), row.itemsLeft);
    }
}

TEST_F(ServiceAdaptersTest, UnderAMacroAQuestionTakesTheAnswerItemElseWhatEscapeGives) {
    HevKrUIDlgUserInteractionQt service;
    zh::ScriptQueue macro;
    zh::InputDriverScope scope(macro);
    struct Row {
        int kind;
        const char* items;
        int answer;
        bool failed;
    };
    const Row rows[] = {
        {0, "answer Yes", 3, false},  {0, "answer No", 4, false},     {1, "answer OK", 1, false},
        {1, "answer Cancel", 2, false}, {2, "answer Cancel", 2, false}, {3, "answer Retry", 5, false},
        {4, "answer Ignore", 7, false}, {4, "answer Retry", 5, false},
        // Unanswered, or a button the box lacks: the way out Escape takes.
        {0, "", 4, true},             {1, "enter", 2, true},          {2, "answer OK", 2, true},
        {3, "", 2, true},             {4, "", 6, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        SCOPED_TRACE(row.items);
        BoxScript script;
        const std::size_t printed = StartMacroRow(macro, row.items, script);
        EXPECT_EQ(service.Ask("Replace the surface?", "Question", row.kind), row.answer);
        QCoreApplication::processEvents();
        EXPECT_FALSE(script.seen);
        EXPECT_NE(PrintedSince(printed).find("Replace the surface?"), std::string::npos);
        EXPECT_EQ(!zh::InputLog().empty(), row.failed);
        EXPECT_EQ(macro.Size(), 0u);
    }
}

}  // namespace
