// The progress of opening a document file as zorhost shows it: a window
// that appears only when the open runs long, with a Cancel that stops it,
// and lines in the command history while a macro runs.
#include <gtest/gtest.h>

#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sstream>
#include <string>
#include <vector>

#include "platform/host/base/opennurbs_string.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/zh_document_file.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/zh_input.h"
#include "zorhost/OpenProgress.h"

namespace {

const std::u16string kFile = u"/models/car.zh3dm";

TEST(OpenProgress, TheWindowAppearsOnlyPastItsMinimumDurationAndItsCancelStopsTheOpen)
{
    constexpr int kMinimumMs = 300;
    zorhost::OpenProgress progress(nullptr, kMinimumMs);
    // An open quicker than the minimum duration shows nothing.
    EXPECT_TRUE(progress.Tell(kFile, 0.0, true));
    ASSERT_NE(nullptr, progress.Window());
    EXPECT_TRUE(progress.Tell(kFile, 0.3, true));
    EXPECT_FALSE(progress.Window()->isVisible());
    EXPECT_TRUE(progress.Tell(kFile, 1.0, false));
    EXPECT_EQ(nullptr, progress.Window());

    // A long one shows the window once the duration has passed.
    EXPECT_TRUE(progress.Tell(kFile, 0.0, true));
    EXPECT_TRUE(progress.Tell(kFile, 0.01, true));
    EXPECT_FALSE(progress.Window()->isVisible());
    QTest::qWait(kMinimumMs + 100);
    EXPECT_TRUE(progress.Tell(kFile, 0.02, true));
    QProgressDialog* window = progress.Window();
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(QStringLiteral("Reading /models/car.zh3dm"), window->labelText());
    QPushButton* cancel = window->findChild<QPushButton*>();
    ASSERT_NE(nullptr, cancel);
    EXPECT_EQ(QStringLiteral("Cancel"), cancel->text());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(progress.Tell(kFile, 0.03, true));
    EXPECT_EQ(nullptr, progress.Window());

    // Once the open document is given up, Cancel is no longer offered.
    EXPECT_TRUE(progress.Tell(kFile, 0.0, true));
    EXPECT_TRUE(progress.Tell(kFile, 0.6, false));
    ASSERT_NE(nullptr, progress.Window());
    EXPECT_EQ(nullptr, progress.Window()->findChild<QPushButton*>());
    EXPECT_TRUE(progress.Tell(kFile, 1.0, false));
    EXPECT_EQ(nullptr, progress.Window());
}

struct Macro : zh::InputDriver {
    bool NextItem(zh::InputItem&) override { return false; }
};

std::vector<std::string> ReadingLines()
{
    std::vector<std::string> lines;
    std::string all;
    for (const std::u16string& t : zh::App::PrintedTexts()) all += zh::Utf16ToUtf8(t);
    std::istringstream in(all);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Reading ", 0) == 0) lines.push_back(line);
    }
    return lines;
}

TEST(OpenProgress, AMacroOpenWritesATenthPerLineAndShowsNoWindow)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath(QStringLiteral("generated.zh3dm")).toStdString();
    CRhinoDoc* doc = zh::App::NewDocument();
    for (int i = 0; i < 400; ++i) {
        ON_PointCloud cloud;
        for (int k = 0; k <= i % 23; ++k) cloud.AppendPoint(ON_3dPoint(i, k, 0));
        doc->AddPointCloudObject(cloud);
    }
    std::string error;
    ASSERT_TRUE(zh::App::SaveDocumentFile(zh::Utf8ToUtf16(path), &error)) << error;
    zh::App::NewDocument();

    // No minimum duration: a window, were one made, would show at once.
    zorhost::OpenProgress progress(nullptr, 0);
    bool windowMade = false;
    zh::App::SetOpenProgress([&](const std::u16string& p, double fraction, bool canStop) {
        const bool goOn = progress.Tell(p, fraction, canStop);
        windowMade = windowMade || progress.Window() != nullptr;
        return goOn;
    });
    zh::App::ClearPrintedTexts();
    Macro macro;
    {
        const zh::InputDriverScope scope(macro);
        ASSERT_TRUE(zh::MacroRuns());
        EXPECT_TRUE(zh::OpenDocumentFileAsking(path));
    }
    zh::App::SetOpenProgress(nullptr);
    EXPECT_FALSE(windowMade);
    EXPECT_EQ(400u, RhinoApp().ActiveDoc()->ObjectTable().size());
    std::vector<std::string> expected;
    for (int percent = 0; percent <= 100; percent += 10) {
        expected.push_back("Reading \"" + path + "\" " + std::to_string(percent) + " %");
    }
    EXPECT_EQ(expected, ReadingLines());
    zh::App::NewDocument();
}

}  // namespace
