// The Welcome page of the help collection the build writes lists every host
// command of the plug-in under the heading of its category, each linked to
// its dialog's page or explained in place, and the index leads to the same
// place from the command's name.
#include <gtest/gtest.h>

#include <QFile>
#include <QHelpEngine>
#include <QHelpLink>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <set>
#include <vector>

#include "host/plugin/ZorBaseCommand.h"
#include "qtui/app/OrvaneHelpWindow.h"
#include "qtui/app/tests/actions/WorkbenchActionsSupport.h"

#ifndef ORVANE_HELP_COLLECTION
#define ORVANE_HELP_COLLECTION ""
#endif

namespace {

// The headings of the Welcome page in the order it shows them, the tools
// a designer comes for first and the program's own commands last, and the
// category code of the plug-in's menu under each.
const struct {
    const char* heading;
    int category;
} kWelcomeCategories[] = {{"Surfaces", 3}, {"Curves", 4},   {"Analyses", 5},
                          {"Tools", 2},    {"Commands", 0}, {"Other commands", 1}};

// The part of the page under the heading, up to the next heading.
QString WelcomeSection(const QString& page, const char* heading)
{
    const QString open = QStringLiteral("<h3>") + QString::fromLatin1(heading) + QStringLiteral("</h3>");
    const int from = page.indexOf(open);
    if (from < 0) return QString();
    const int to = page.indexOf(QStringLiteral("<h3>"), from + open.size());
    return page.mid(from, to < 0 ? -1 : to - from);
}

TEST(HelpWelcomeCommands, EveryCommandIsListedUnderItsCategoryAndIndexedByName)
{
    WorkbenchActionsTest::EnsurePlugInTables();
    const QString collection = QStringLiteral(ORVANE_HELP_COLLECTION);
    ASSERT_TRUE(QFile::exists(collection)) << collection.toStdString();
    OrvaneHelpWindow window(collection);
    QHelpEngine* engine = window.engine();
    ASSERT_NE(engine, nullptr);
    const QString page = QString::fromUtf8(engine->fileData(QUrl(QStringLiteral("qthelp://orvane/doc/Welcome.html"))));
    ASSERT_FALSE(page.isEmpty());

    int previous = -1;
    for (const auto& category : kWelcomeCategories) {
        const int at = page.indexOf(QStringLiteral("<h3>") + QString::fromLatin1(category.heading) + "</h3>");
        EXPECT_GT(at, previous) << category.heading << " is missing or out of order";
        previous = at;
    }

    // The plug-in's own list and the partners linked to its commands: the
    // 71 host commands of full mode.
    std::vector<const ZorBaseCommand*> commands;
    std::set<QString> seen;
    for (const ZorBaseCommand* own : ZorCommandList()) {
        for (const ZorBaseCommand* command : {own, static_cast<const ZorBaseCommand*>(own->GetPartner())}) {
            if (command != nullptr && seen.insert(QString::fromUtf16(command->EnglishCommandName())).second)
                commands.push_back(command);
        }
    }
    ASSERT_EQ(commands.size(), 71u);
    for (const ZorBaseCommand* command : commands) {
        const QString name = QString::fromUtf16(command->EnglishCommandName());
        SCOPED_TRACE(name.toStdString());
        QString section;
        for (const auto& category : kWelcomeCategories)
            if (category.category == command->CommandCategory()) section = WelcomeSection(page, category.heading);
        // The entry: a link to the dialog's page, or an anchor of its own
        // with its explanation.
        const QRegularExpression entry(QStringLiteral("<li>(?:<a href=\"([^\"]+)\">|<a name=\"") + name +
                                       QStringLiteral("\"></a>)<code>") + name + QStringLiteral("</code>(?:</a>)?: ([^<]+)</li>"));
        const QRegularExpressionMatch match = entry.match(section);
        ASSERT_TRUE(match.hasMatch()) << name.toStdString() << " is not listed under its category " << command->CommandCategory();
        EXPECT_FALSE(match.captured(2).trimmed().isEmpty());
        const QUrl target = match.captured(1).isEmpty()
                                ? QUrl(QStringLiteral("qthelp://orvane/doc/Welcome.html#") + name)
                                : QUrl(QStringLiteral("qthelp://orvane/doc/") + match.captured(1));
        EXPECT_FALSE(engine->fileData(target).isEmpty()) << target.toString().toStdString();
        if (match.captured(1).isEmpty()) {
            EXPECT_TRUE(window.hasAnchor(QStringLiteral("Welcome"), name));
        } else {
            EXPECT_TRUE(match.captured(1).startsWith(QStringLiteral("CmdDlg"))) << match.captured(1).toStdString();
        }
        const QList<QHelpLink> links = engine->documentsForKeyword(name);
        ASSERT_EQ(links.size(), 1);
        EXPECT_EQ(links[0].url, target);
    }
}

}  // namespace
