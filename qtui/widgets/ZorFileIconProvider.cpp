#include "qtui/widgets/ZorFileIconProvider.h"

#include <QCache>
#include <QFileInfo>

#include <limits>
#include <string>

#include "interaction/tools/HevKrUiServiceWindows.h"

namespace {

using FileIconCache = QCache<QString, ZorFileIconProvider::Entry>;

// Made on first use; it goes with the library (at the plug-in's unloading
// or the end of the process).
FileIconCache& fileIconCache() {
    static FileIconCache cache(ZorFileIconProvider::kCacheSize);
    return cache;
}

}  // namespace

ZorFileIconProvider::ZorFileIconProvider(HevKrFilePreviewServiceInterface* service) : m_service(service) {}

ZorFileIconProvider::Entry ZorFileIconProvider::decodePreview(const HevKrFilePreview& preview) {
    Entry made;
    if (!preview.image.empty() && preview.image.size() <= static_cast<size_t>(std::numeric_limits<int>::max())) {
        made.pixmap.loadFromData(preview.image.data(), static_cast<uint>(preview.image.size()));
    }
    if (!made.pixmap.isNull()) {
        made.icon = QIcon(made.pixmap);
        // A picture so long and thin that it draws nothing at icon size
        // (40 x 2 at 16 px is 16 x 0) shows as no picture: the standard icon
        // stays and the list does not show an empty one.
        if (made.icon.pixmap(16, 16).isNull()) {
            made.pixmap = QPixmap();
            made.icon = QIcon();
        }
    }
    made.text = QString::fromUtf16(preview.text.GetData(), preview.text.GetLength());
    return made;
}

ZorFileIconProvider::Entry ZorFileIconProvider::createEntry(const QFileInfo& info) const {
    HevKrFilePreview preview;
    const std::u16string path = info.filePath().toStdU16String();
    m_service->GetPreview(HevKrWString(path.c_str(), static_cast<int>(path.size())), preview);
    return decodePreview(preview);
}

bool ZorFileIconProvider::entryFor(const QFileInfo& info, Entry& entry) const {
    if (m_service == nullptr || info.filePath().isEmpty() || info.isDir()) {
        return false;
    }
    const QString key = info.absoluteFilePath();
    FileIconCache& cache = fileIconCache();
    // Looking an entry up makes it the most recently used.
    if (const Entry* cached = cache.object(key)) {
        entry = *cached;
        return true;
    }
    entry = createEntry(info);
    cache.insert(key, new Entry(entry), 1);
    return true;
}

QIcon ZorFileIconProvider::icon(const QFileInfo& info) const {
    Entry entry;
    if (entryFor(info, entry) && !entry.icon.isNull()) {
        return entry.icon;
    }
    return QFileIconProvider::icon(info);
}

QString ZorFileIconProvider::typeText(const QFileInfo& info) const {
    Entry entry;
    return entryFor(info, entry) ? entry.text : QString();
}

void ZorFileIconProvider::clearCache() { fileIconCache().clear(); }

bool ZorFileIconProvider::isCached(const QFileInfo& info) { return fileIconCache().contains(info.absoluteFilePath()); }
