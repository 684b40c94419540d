// The workbench's icons are drawings of their own: every action of the
// action registry and of the main window's menus, tool bars, command bar and
// side bars that has an icon path loads it; the SVG is valid, holds no text
// and has the icons' 32 x 32 view box; drawn at 32 pixels its picture
// differs from the bare frame and from the picture of every other path. And
// every SVG file of the resources is valid and holds no text.
#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "WorkbenchActionsSupport.h"
#include "host/plugin/OrvaneCallBacks.h"
#include "interaction/commands/HevKrUiCommand.h"
#include "qtui/app/OrvaneMainWindow.h"
#include "qtui/app/OrvaneUiActions.h"
#include "qtui/app/ZorQAction.h"

namespace {

// The frame every command icon is drawn in.
const char* const kBareFrame =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">"
    "<rect x=\"2\" y=\"2\" width=\"28\" height=\"28\" rx=\"5\" fill=\"#d7d7d7\" stroke=\"#4a4a4a\" "
    "stroke-width=\"2\"/></svg>";

QImage DrawAt32(const QByteArray& svg)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, 32, 32));
    return image;
}

// Pixels whose colour differs clearly (more than a faint edge of
// antialiasing) between the two pictures.
int DifferentPixels(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) +
                          std::abs(qAlpha(p) - qAlpha(q));
            n += d > 96 ? 1 : 0;
        }
    }
    return n;
}

// Enough of a drawing to tell two icons apart at a glance.
constexpr int kDistinctPixels = 40;

// The icon paths the workbench shows, each with where it was met.
std::map<std::string, std::string> WorkbenchIconPaths(OrvaneUiActions& registry, OrvaneMainWindow& window)
{
    std::map<std::string, std::string> paths;
    const auto add = [&](QAction* action, const std::string& where) {
        auto* command = qobject_cast<ZorQAction*>(action);
        if (!command || !command->command()) return;
        const std::string path = command->command()->GetIconPath();
        if (!path.empty()) paths.emplace(path, where + " " + command->command()->GetPath());
    };
    for (const auto& entry : registry.actionsByPath()) add(entry.second, "registry");
    for (const auto& category : registry.categoryEntries()) {
        for (const auto& pair : category.second.actions) {
            add(pair.first, "category");
            add(pair.second, "category");
        }
    }
    for (QAction* action : window.findChildren<QAction*>()) add(action, "window");
    return paths;
}

class WorkbenchIcons : public ::testing::Test {
protected:
    void SetUp() override { WorkbenchActionsTest::EnsurePlugInTables(); }
    void TearDown() override { WorkbenchActionsTest::Settle(); }
};

}  // namespace

TEST_F(WorkbenchIcons, EveryCommandIconIsADrawingOfItsOwn) {
    std::unique_ptr<OrvaneCallBackInterface> callbacks(new OrvaneCallBacksRhino());
    auto registry = std::make_shared<OrvaneUiQtProxy>(callbacks);
    OrvaneMainWindow window(registry);
    WorkbenchActionsTest::Settle();
    const std::map<std::string, std::string> paths = WorkbenchIconPaths(*registry, window);
    ASSERT_GT(paths.size(), 60u) << "the workbench shows few command icons";

    const QImage frame = DrawAt32(kBareFrame);
    std::map<std::string, QImage> pictures;
    for (const auto& entry : paths) {
        const std::string& path = entry.first;
        SCOPED_TRACE(path + " (" + entry.second + ")");
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the icon does not load";
        const QByteArray svg = file.readAll();
        EXPECT_FALSE(svg.contains("<text")) << "letters instead of a drawing";
        ASSERT_TRUE(QSvgRenderer(svg).isValid());
        // The icons' 32 x 32 box; the product's logo keeps its own square.
        const QRect box = QSvgRenderer(svg).viewBox();
        EXPECT_TRUE(box == QRect(0, 0, 32, 32) || (path == ":/icons/ui/orvane_logo.svg" && box.width() == box.height()));
        const QImage picture = DrawAt32(svg);
        EXPECT_GE(DifferentPixels(picture, frame), kDistinctPixels) << "the bare frame";
        pictures.emplace(path, picture);
    }
    for (auto a = pictures.begin(); a != pictures.end(); ++a) {
        for (auto b = std::next(a); b != pictures.end(); ++b) {
            EXPECT_GE(DifferentPixels(a->second, b->second), kDistinctPixels)
                << a->first << " and " << b->first << " look alike";
        }
    }
}

TEST_F(WorkbenchIcons, EverySvgOfTheResourcesIsValidAndHoldsNoText) {
    int files = 0;
    for (QDirIterator it(":/icons", QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        if (!path.endsWith(".svg")) continue;
        ++files;
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray svg = file.readAll();
        EXPECT_FALSE(svg.contains("<text"));
        EXPECT_TRUE(QSvgRenderer(svg).isValid());
    }
    EXPECT_GT(files, 100);
}
