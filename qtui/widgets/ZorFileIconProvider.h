// File icons from a preview service: each file is described once, keyed by
// its absolute path, and its image becomes its icon; the service's text is
// kept beside it for a preview pane. The descriptions are cached for the
// whole process, shared by every provider: at most 100 files, the least
// recently used dropped first, since the file dialog asks for icons at
// every repaint of its view. An entry is never refreshed while it is
// cached.
#pragma once

#include <QFileIconProvider>
#include <QIcon>
#include <QPixmap>
#include <QString>

class HevKrFilePreviewServiceInterface;
struct HevKrFilePreview;

class ZorFileIconProvider : public QFileIconProvider {
public:
    struct Entry {
        QPixmap pixmap;
        QIcon icon;
        QString text;
    };

    // How many files the cache keeps.
    static constexpr int kCacheSize = 100;

    // The service is not owned; it must outlive the provider.
    explicit ZorFileIconProvider(HevKrFilePreviewServiceInterface* service);

    using QFileIconProvider::icon;
    // The service's image for a file; the standard icon for folders and for
    // files whose image is empty.
    QIcon icon(const QFileInfo& info) const override;
    // The service's description text of the file.
    QString typeText(const QFileInfo& info) const;

    // What a service's description of a file shows: its bytes decoded into a
    // picture (none when they are empty or no picture) and its text. The
    // bytes come from outside: whatever they hold gives an entry.
    static Entry decodePreview(const HevKrFilePreview& preview);

    // The entry of a file: the cached one (which becomes the most recently
    // used), else the service's description, cached. False, and nothing
    // asked, without a service or for something that is not a file.
    bool entryFor(const QFileInfo& info, Entry& entry) const;

    // Empties the process's cache (the plug-in's unloading, a test's end).
    static void clearCache();
    // Whether the cache holds the file.
    static bool isCached(const QFileInfo& info);

private:
    Entry createEntry(const QFileInfo& info) const;

    HevKrFilePreviewServiceInterface* m_service;
};
