// Every ":/" path the plug-in names, written in its sources or composed from
// its command and dialog tables, is one of its Qt resources and a readable
// SVG where it is an icon. A missing resource only shows as an empty button,
// so nothing else would notice.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QXmlStreamReader>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/plugin/ZorCommandRegistration.h"
#include "host/plugin/ZorCreateUiCommands.h"
#include "host/plugin/ZorPlugIn.h"
#include "model/document/HevKrHostUtilities.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "interaction/dialogs/RynCommandTables.h"
#include "qtui/app/ZorQtResources.h"
#include "PlugInTestSupport.h"

namespace {

// Whether the resource exists and, for an icon, is an SVG document: a
// well-formed XML file whose root element is "svg".
std::string ResourcePathsProblem(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.exists()) {
        return "missing";
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return "unreadable";
    }
    if (!path.empty() && path.size() > 4 && path.compare(path.size() - 4, 4, ".svg") == 0) {
        QXmlStreamReader xml(file.readAll());
        QString root;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && root.isEmpty()) {
                root = xml.name().toString();
            }
        }
        if (xml.hasError()) {
            return "not well-formed XML: " + xml.errorString().toStdString();
        }
        if (root != QLatin1String("svg")) {
            return "root element is not svg";
        }
    }
    return std::string();
}

bool ResourcePathsIsSkippedFolder(const std::filesystem::path& folder) {
    const std::string name = folder.filename().string();
    // Tests name absent resources on purpose; build folders hold generated
    // copies of the sources.
    return name == "tests" || name == ".git" || name.rfind("build", 0) == 0;
}

// Every complete resource path written in a source, Designer form, style
// sheet or palette file of the project, with the file that names it.
std::vector<std::pair<std::string, std::string>> ResourcePathsInSources() {
    const std::filesystem::path root(ORVANE_SOURCE_DIR);
    const std::regex resource(R"(:/((icons|css|docs|StyleSheets)/[A-Za-z0-9_./-]+\.(svg|png|css|ini|html)))");
    const std::set<std::string> extensions = {".cpp", ".h", ".ui", ".css", ".ini", ".qss"};
    std::vector<std::pair<std::string, std::string>> found;
    std::filesystem::recursive_directory_iterator walk(root), end;
    for (; walk != end; ++walk) {
        if (walk->is_directory()) {
            if (ResourcePathsIsSkippedFolder(walk->path())) {
                walk.disable_recursion_pending();
            }
            continue;
        }
        if (extensions.count(walk->path().extension().string()) == 0) {
            continue;
        }
        std::ifstream in(walk->path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string content = text.str();
        for (std::sregex_iterator match(content.begin(), content.end(), resource), last; match != last; ++match) {
            found.emplace_back(":/" + (*match)[1].str(), std::filesystem::relative(walk->path(), root).string());
        }
    }
    return found;
}

class ResourcePathsTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureOrvaneResources(); }
};

}  // namespace

TEST_F(ResourcePathsTest, EveryPathWrittenInTheSourcesIsAResource) {
    const auto found = ResourcePathsInSources();
    // The scan itself works: paths of the dialog forms, a style sheet built
    // in code and a data table are among those found.
    std::set<std::string> paths;
    for (const auto& entry : found) {
        paths.insert(entry.first);
    }
    for (const char* known : {":/icons/ui/indicator_down.svg", ":/icons/commands/Trim.svg",
                              ":/icons/icons/Zor-Buttons-Invert.svg", ":/icons/ui/Parametric_ON_small.svg",
                              ":/icons/general/undo_redo.svg", ":/css/normalui.css"}) {
        EXPECT_EQ(paths.count(known), 1u) << known << " was not found by the scan";
    }
    for (const auto& entry : found) {
        EXPECT_EQ(ResourcePathsProblem(entry.first), "") << entry.first << " named in " << entry.second;
    }
}

TEST_F(ResourcePathsTest, EveryUiCommandIconIsAResource) {
    ::unsetenv("ORVANE_LIGHT");
    SetPlugInUuid(kZorPlugInGuid);
    RegisterCommands();
    ZorCreateUiCommandsZorPlugin::GetInstance();
    HevKrUiCommandList& root = HevKrUiCommandList::GetInstance();
    int withIcon = 0;
    for (auto walk = root.begin(); walk != root.end(); ++walk) {
        const std::string icon = walk.GetCommand()->GetIconPath();
        if (icon.empty()) {
            continue;
        }
        ++withIcon;
        EXPECT_EQ(ResourcePathsProblem(icon), "") << icon << " of \"" << walk.GetCommand()->GetCaption() << "\"";
    }
    // The wrappers of the host commands all carry an icon.
    EXPECT_GE(withIcon, 71);
}

TEST_F(ResourcePathsTest, EveryDialogDefinitionIconIsAResource) {
    for (const RynDialogDefinitionRow& row : RynDialogDefinitionTable()) {
        for (const char* icon : {row.icon, row.secondIcon}) {
            const std::string path = RynIconPathOf(icon);
            if (!path.empty()) {
                EXPECT_EQ(ResourcePathsProblem(path), "") << path << " of " << row.className;
            }
        }
    }
}
