// The host's plug-in loader against real libraries: the test plug-in and its
// broken variants, each loaded from a fresh copy.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>

#include "TestSupport.h"
#include "platform/host/document/rhinoSdkApp.h"
#include "platform/host/document/zh_plugin_data.h"
#include "platform/host/ui/rhinoSdkCommandManager.h"
#include "platform/host/ui/rhinoSdkPlugIn.h"

namespace {

const ON_UUID kTestId = ON_UuidFromString("5b3c1e2a-0d4f-4a8e-9b7c-1a2b3c4d5e6f");

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Loads a fresh copy of the named test plug-in.
const zh::LoadedPlugIn& LoadCopy(QTemporaryDir& dir, const char* name)
{
    static int n = 0;
    const QString path = zhtest::CopyPlugIn(name, dir.path(), QString("copy%1.so").arg(++n));
    return zh::LoadPlugInLibrary(path.toStdString());
}

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) { setenv(name, value, 1); }
    ~ScopedEnv() { unsetenv(m_name); }

private:
    const char* m_name;
};

}  // namespace

TEST(PlugInLoader, LoadsTheTestPlugInAndMakesItTheDocumentProvider)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const zh::LoadedPlugIn& l = LoadCopy(dir, "zh_test_plugin");
    ASSERT_TRUE(l.loaded) << l.error;
    EXPECT_TRUE(l.error.empty());
    EXPECT_EQ(l.loadResult, 1);
    ASSERT_NE(l.plugin, nullptr);
    EXPECT_EQ(l.plugin->PlugInID(), kTestId);
    EXPECT_EQ(l.exports.name, u"ZhTest");
    EXPECT_EQ(l.exports.version, "0.1");
    EXPECT_EQ(l.exports.sdkVersion, RHINO_SDK_VERSION);
    EXPECT_EQ(l.exports.mscVersion, 1929u);
    EXPECT_TRUE(l.exports.usesMfc);
    EXPECT_EQ(l.exports.phone, u"n/a");
    // Optional exports the library lacks read as empty.
    EXPECT_TRUE(l.exports.organization.empty());
    const auto& registered = zh::PlugInRegistry::PlugIns();
    EXPECT_NE(std::find(registered.begin(), registered.end(), l.plugin), registered.end());
    EXPECT_NE(zh::FindDocumentDataProvider(kTestId), nullptr);
    // Its commands are in the host's table.
    EXPECT_NE(RhinoApp().CommandManager().FindCommand(u"ZhTestHello"), nullptr);
    // So is the command of a static library that registers itself and that
    // nothing references: the module took that library whole.
    EXPECT_NE(RhinoApp().CommandManager().FindCommand(u"ZhTestSelfRegistered"), nullptr);
    // The plug-in's folder is the folder of the library file.
    ON_wString folder;
    ASSERT_TRUE(l.plugin->GetPlugInFolder(folder));
    EXPECT_EQ(QString::fromStdU16String(folder.Str()), QDir(dir.path()).canonicalPath());

    // A second library with the same id clashes and is refused.
    const zh::LoadedPlugIn& again = LoadCopy(dir, "zh_test_plugin");
    EXPECT_FALSE(again.loaded);
    EXPECT_TRUE(Contains(again.error, "has the id")) << again.error;

    zh::UnloadPlugIns();
    EXPECT_EQ(zh::FindDocumentDataProvider(kTestId), nullptr);
}

TEST(PlugInLoader, RefusesBrokenLibrariesWithAReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case {
        const char* variant;  // null: a file written below
        QByteArray bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"zh_test_plugin_other_sdk", {}, "another SDK"},
        {"zh_test_plugin_no_name", {}, "lacks the export RhinoPlugInName"},
        {"zh_test_plugin_unregistered", {}, "holds no plug-in object with its id"},
        {nullptr, QByteArray("this is text, no shared library\n"), "cannot be loaded"},
        {nullptr, QByteArray("\x7f" "ELF\x02\x01\x01", 7), "cannot be loaded"},
        {nullptr, QByteArray(), "cannot be loaded"},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string path;
        if (c.variant) {
            path = zhtest::CopyPlugIn(c.variant, dir.path(), QString("bad%1.so").arg(++n)).toStdString();
        } else {
            const QString p = dir.path() + QString("/file%1.so").arg(++n);
            ASSERT_TRUE(zhtest::WriteFile(p, c.bytes));
            path = p.toStdString();
        }
        const zh::LoadedPlugIn& l = zh::LoadPlugInLibrary(path);
        EXPECT_FALSE(l.loaded) << path;
        EXPECT_EQ(l.plugin, nullptr) << path;
        EXPECT_TRUE(Contains(l.error, c.reason)) << path << ": " << l.error;
    }
    // A bare file name is the file in the current folder, not a library
    // searched for on the library path.
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const zh::LoadedPlugIn& bare = zh::LoadPlugInLibrary("file4.so");
    QDir::setCurrent(cwd);
    EXPECT_TRUE(Contains(bare.error, "cannot be loaded")) << bare.error;  // file4.so: text
    EXPECT_TRUE(Contains(bare.error, "too short") || Contains(bare.error, "invalid ELF")) << bare.error;
    const zh::LoadedPlugIn& missing = zh::LoadPlugInLibrary(dir.path().toStdString() + "/absent.so");
    EXPECT_TRUE(Contains(missing.error, "not found")) << missing.error;
    const zh::LoadedPlugIn& folder = zh::LoadPlugInLibrary(dir.path().toStdString());
    EXPECT_TRUE(Contains(folder.error, "not a file")) << folder.error;
    // Nothing refused provides document data.
    EXPECT_EQ(zh::FindDocumentDataProvider(kTestId), nullptr);
}

TEST(PlugInLoader, ALoadThatAnswersZeroOrThrowsLeavesThePlugInInactive)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* mode : {"0", "throw"}) {
        ScopedEnv env("ZH_TEST_PLUGIN_LOAD", mode);
        const zh::LoadedPlugIn& l = LoadCopy(dir, "zh_test_plugin");
        EXPECT_FALSE(l.loaded) << mode;
        EXPECT_NE(l.plugin, nullptr) << mode;
        EXPECT_TRUE(Contains(l.error, "failed to load")) << mode << ": " << l.error;
        EXPECT_EQ(zh::FindDocumentDataProvider(kTestId), nullptr) << mode;
    }
    // Unloading skips plug-ins that never loaded; a good copy loads after them.
    zh::UnloadPlugIns();
    const zh::LoadedPlugIn& good = LoadCopy(dir, "zh_test_plugin");
    EXPECT_TRUE(good.loaded) << good.error;
    zh::UnloadPlugIns();
}
