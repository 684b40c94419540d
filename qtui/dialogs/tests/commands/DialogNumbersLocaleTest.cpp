// The dialogs that show results beside their fields (blend, fillet,
// connection check, flange, matching), each opened by its command under a
// German application locale with results of fractional values: every number
// the dialog shows, in its fields and in its results, has the locale's
// decimal separator. Under English every one has the point.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QTabWidget>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "interaction/commands/HevKrCommandStarter.h"
#include "interaction/dialogs/RynBlendCmd.h"
#include "interaction/dialogs/RynConnectCheckerCmd.h"
#include "interaction/dialogs/RynFilletCmd.h"
#include "interaction/dialogs/RynFlangeCmd.h"
#include "interaction/dialogs/RynModelingCmdCmd.h"
#include "qtui/dialogs/tests/commands/QtDialogCommandSupport.h"

namespace {

// Runs five commands under German and then English, giving each dialog fractional results and
// checking the separator in every fractional number its labels and line edits show. A case goes
// from starting the command through writing the doubles named "Result", showing the dialog and
// scanning its tab pages to ending the command. The default locale is set before the commands
// start, so each dialog is built under the locale it is checked against. The fixture shares one
// command reference between the cases and puts the process-wide default locale back afterwards.
class DialogNumbersLocaleTest : public QtDialogCommandTest::QtDialogFixture {
protected:
    void SetUp() override
    {
        QtDialogFixture::SetUp();
        m_before = QLocale();
    }
    void TearDown() override
    {
        // Runs after a failed ASSERT too, so a command left over from a broken case is released
        // here, before the base fixture is torn down.
        m_held.Reset();
        QLocale::setDefault(m_before);
        QtDialogFixture::TearDown();
    }
    // Keeps the typed command in m_held as its base class, so commands of different types fit one
    // function type. The returned pointer is borrowed: the next Start or a reset of m_held drops
    // the reference behind it.
    template <class Command>
    HevKrCommand* Start(const char16_t* name)
    {
        HevKrRefPtr<Command> made = StartWith<Command>(name, m_factory);
        m_held = HevKrRefPtr<HevKrCommand>(made.Get());
        return m_held.Get();
    }
    QLocale m_before;
    HevKrRefPtr<HevKrCommand> m_held;
};

// Every number with a fractional part in the visible texts of the dialog:
// where it was seen, and its separator.
struct Seen {
    // Object name and full text, for the failure message; a field gives the name of its parent
    // widget.
    std::string where;
    QChar separator;
    bool result;  // in a label, not a field
};

std::vector<Seen> NumbersShownOnPage(QWidget* dialog);

// The numbers of every page of the dialog's tabs, each page brought to the
// front in turn.
std::vector<Seen> NumbersShown(QWidget* dialog)
{
    // This scan alone covers a dialog without tabs. With three tabs the dialog is scanned four
    // times, so a label outside the tabs is listed four times; the result tells whether numbers
    // were seen, not how many there are.
    std::vector<Seen> out = NumbersShownOnPage(dialog);
    for (QTabWidget* tabs : dialog->findChildren<QTabWidget*>()) {
        const int current = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            const std::vector<Seen> page = NumbersShownOnPage(dialog);
            out.insert(out.end(), page.begin(), page.end());
        }
        // Put back before the next tab widget is walked, so the pages of one are scanned with the
        // others where they stood.
        tabs->setCurrentIndex(current);
    }
    return out;
}

std::vector<Seen> NumbersShownOnPage(QWidget* dialog)
{
    // Needs a digit on both sides, so whole numbers and the full stop of a sentence do not match.
    // "0,0125" gives one comma; a grouped "1.234,5" gives a point and a comma, and would fail
    // under either locale.
    static const QRegularExpression number(QStringLiteral("\\d([.,])\\d"));
    std::vector<Seen> out;
    auto scan = [&](const QString& text, const QString& name, bool result) {
        auto it = number.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            out.push_back({(name + ": " + text).toStdString(), m.captured(1).at(0), result});
        }
    };
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        // Leaves out labels on tab pages that are not in front, which is why NumbersShown turns
        // the pages.
        if (label->isVisibleTo(dialog)) scan(label->text(), label->objectName(), true);
    }
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
        if (edit->isVisibleTo(dialog)) scan(edit->text(), edit->parentWidget()->objectName(), false);
    }
    return out;
}

TEST_F(DialogNumbersLocaleTest, FieldsAndResultsOfOneDialogShowTheirNumbersInTheApplicationsLocale)
{
    struct Case {
        const char* name;
        const char16_t* command;
        std::function<HevKrCommand*()> start;
    };
    // The command name stands twice in each row, once to start the command and once to end it, and
    // both must agree.
    const std::vector<Case> cases = {
        {"blend", u"Blend", [this] { return Start<RynBlendCmd>(u"Blend"); }},
        {"fillet", u"RynFillet", [this] { return Start<RynFilletCmd>(u"RynFillet"); }},
        {"connection check", u"RynConnectChecker",
         [this] { return Start<RynConnectCheckerCmd>(u"RynConnectChecker"); }},
        {"flange", u"RynFlange", [this] { return Start<RynFlangeCmd>(u"RynFlange"); }},
        {"matching", u"Matching", [this] { return Start<RynMatchingCmd>(u"Matching"); }},
    };
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English)}) {
        QLocale::setDefault(locale);
        const QChar separator = locale.decimalPoint();
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " in " << locale.name().toStdString());
            HevKrCommand* command = c.start();
            ASSERT_NE(command, nullptr);
            auto* qt = QtDialogCommandTest::QtDialogOf<QWidget>(command->GetDialog());
            ASSERT_NE(qt, nullptr);
            // Results of fractional values, as a run reports them.
            HevKrParUI* group = QtDialogCommandTest::GroupOf(command->GetDialog());
            ASSERT_NE(group, nullptr);
            int results = 0;
            for (int i = 0; i < group->GetChildCount(); ++i) {
                auto* value = dynamic_cast<HevKrParUIValue*>(group->GetChildAt(i));
                if (value == nullptr || value->GetKind() != HevKrParKindDouble) continue;
                const std::string name = ToUtf8StdString(value->GetName());
                if (name.find("Result") == std::string::npos) continue;
                // Gives 0.0125, 1.0125, 2.0125 and so on: each result differs and none is a whole
                // number, which might be shown without a separator.
                value->SetDouble(0.0125 + results);
                ++results;
            }
            group->UpdateDependencies(-1, false);
            qt->show();
            QCoreApplication::processEvents();
            const std::vector<Seen> seen = NumbersShown(qt);
            int inResults = 0, inFields = 0;
            for (const Seen& s : seen) {
                EXPECT_EQ(s.separator, separator) << s.where;
                (s.result ? inResults : inFields) += 1;
            }
            // Without these three counts a dialog that showed no fractional number would pass, as
            // the loop above would have nothing to compare.
            EXPECT_GT(results, 0) << "no result values in the group";
            EXPECT_GT(inResults, 0) << "no fractional number among the results shown";
            EXPECT_GT(inFields, 0) << "no fractional number among the fields shown";
            qt->hide();
            HevKrCommandStarter::Instance().EndCommand(HevKrWString(c.command), true);
            m_held.Reset();
            zh::App::RunIdle();
            // processEvents does not carry out deleteLater requests here, so they are delivered by
            // hand before the next case starts.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

}  // namespace
