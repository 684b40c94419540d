// The process-wide cache of the file icons: one description per absolute
// path, at most 100 files, the least recently used dropped first, shared by
// every provider.
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interaction/tools/HevKrUiServiceWindows.h"
#include "qtui/widgets/ZorFileIconProvider.h"
#include "qtui/widgets/tests/WidgetsTestApp.h"

namespace {

// Answers a 24 x 12 picture and the file's name for every file and notes
// each path it is asked about.
class IconCacheCountingService : public HevKrFilePreviewServiceInterface {
public:
    void GetPreview(const HevKrWString& path, HevKrFilePreview& preview) override
    {
        asked.push_back(QString::fromUtf16(path.GetData(), path.GetLength()));
        QImage image(24, 12, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        preview.image.assign(bytes.begin(), bytes.end());
        const std::u16string text = QFileInfo(asked.back()).fileName().toStdU16String();
        preview.text = HevKrWString(text.c_str(), static_cast<int>(text.size()));
    }
    std::vector<QString> asked;
};

class FileIconCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WidgetsTestApp();
        ASSERT_TRUE(dir.isValid());
        ZorFileIconProvider::clearCache();
    }
    void TearDown() override { ZorFileIconProvider::clearCache(); }
    QFileInfo file(int k) const { return QFileInfo(dir.filePath(QStringLiteral("part%1.mat").arg(k))); }

    QTemporaryDir dir;
};

TEST_F(FileIconCacheTest, TheHundredAndFirstFileDropsTheLeastRecentlyUsed)
{
    IconCacheCountingService service;
    ZorFileIconProvider provider(&service);
    for (int k = 0; k < 100; ++k) EXPECT_FALSE(provider.icon(file(k)).isNull()) << k;
    ASSERT_EQ(service.asked.size(), 100u);
    // File 0 is used again: it comes from the cache and is now the most
    // recently used, so file 1 is the least.
    provider.icon(file(0));
    EXPECT_EQ(service.asked.size(), 100u);

    provider.icon(file(100));
    EXPECT_EQ(service.asked.size(), 101u);
    EXPECT_FALSE(ZorFileIconProvider::isCached(file(1)));
    for (int k : {0, 2, 50, 99, 100}) EXPECT_TRUE(ZorFileIconProvider::isCached(file(k))) << k;

    // File 1 is described again and drops file 2, the least recently used
    // by then; the others are answered from the cache.
    provider.icon(file(1));
    EXPECT_EQ(service.asked.size(), 102u);
    EXPECT_EQ(service.asked.back(), file(1).filePath());
    EXPECT_FALSE(ZorFileIconProvider::isCached(file(2)));
    for (int k : {0, 3, 99, 100}) provider.icon(file(k));
    EXPECT_EQ(service.asked.size(), 102u);
}

TEST_F(FileIconCacheTest, ACachedFileIsNotDescribedAgainWhateverPathNamesIt)
{
    IconCacheCountingService service;
    ZorFileIconProvider provider(&service);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    const QFileInfo plain(dir.filePath(QStringLiteral("steel.mat")));
    ZorFileIconProvider::Entry entry;
    ASSERT_TRUE(provider.entryFor(plain, entry));
    EXPECT_FALSE(entry.pixmap.isNull());
    EXPECT_EQ(entry.pixmap.size(), QSize(24, 12));
    EXPECT_EQ(entry.text, "steel.mat");
    EXPECT_EQ(provider.typeText(plain), "steel.mat");

    // Relative paths from the folder: two spellings of the same file.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    provider.icon(QFileInfo(QStringLiteral("steel.mat")));
    provider.icon(QFileInfo(QStringLiteral("sub/../steel.mat")));
    provider.icon(QFileInfo(QStringLiteral("./steel.mat")));
    ASSERT_TRUE(QDir::setCurrent(before));
    EXPECT_EQ(service.asked.size(), 1u);

    // Another provider, with its own service, shares the cache.
    IconCacheCountingService other;
    ZorFileIconProvider second(&other);
    EXPECT_FALSE(second.icon(plain).isNull());
    EXPECT_TRUE(other.asked.empty());

    // Folders are not described.
    second.icon(QFileInfo(dir.filePath(QStringLiteral("sub"))));
    EXPECT_TRUE(other.asked.empty());
}

}  // namespace
