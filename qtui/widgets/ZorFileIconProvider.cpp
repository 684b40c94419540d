#include "qtui/widgets/ZorFileIconProvider.h"

#include <QFileInfo>

#include <limits>

#include "interaction/tools/HevKrUiServiceWindows.h"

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

const ZorFileIconProvider::Entry* ZorFileIconProvider::entry(const QFileInfo& info) const {
    if (m_service == nullptr || info.filePath().isEmpty() || info.isDir()) {
        return nullptr;
    }
    const QString key = info.absoluteFilePath();
    auto it = m_cache.find(key);
    if (it == m_cache.end()) {
        HevKrFilePreview preview;
        const std::u16string path = key.toStdU16String();
        ++m_requests;
        m_service->GetPreview(HevKrWString(path.c_str(), static_cast<int>(path.size())), preview);
        it = m_cache.insert(key, decodePreview(preview));
    }
    return &it.value();
}

QIcon ZorFileIconProvider::icon(const QFileInfo& info) const {
    if (const Entry* e = entry(info)) {
        if (!e->icon.isNull()) {
            return e->icon;
        }
    }
    return QFileIconProvider::icon(info);
}
