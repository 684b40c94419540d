// File icons from a preview service: each file is described once, keyed by
// its absolute path, and its image becomes its icon; the service's text is
// kept beside it for a preview pane.
#pragma once

#include <QFileIconProvider>
#include <QHash>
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

    // The service is not owned.
    explicit ZorFileIconProvider(HevKrFilePreviewServiceInterface* service);

    using QFileIconProvider::icon;
    // The service's image for a file; the standard icon for folders and for
    // files whose image is empty.
    QIcon icon(const QFileInfo& info) const override;

    // What a service's description of a file shows: its bytes decoded into a
    // picture (none when they are empty or no picture) and its text. The
    // bytes come from outside: whatever they hold gives an entry.
    static Entry decodePreview(const HevKrFilePreview& preview);

    // The entry of a file, asked of the service on first use; null without
    // a service or for something that is not a file.
    const Entry* entry(const QFileInfo& info) const;
    // How often the service was asked (each file once).
    int requests() const { return m_requests; }

private:
    HevKrFilePreviewServiceInterface* m_service;
    mutable QHash<QString, Entry> m_cache;
    mutable int m_requests = 0;
};
