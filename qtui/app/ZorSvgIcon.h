// Icons of the Qt user interface built from SVG files: a ".svg" file's whole
// content is drawn by the kit's SVG icon engine (recoloured for a bright
// palette, greyed when disabled, with its drop shadow) at every size asked
// for; any other path goes to QIcon::addFile. A path that cannot be read
// gives an empty icon.
#pragma once

#include <QIcon>
#include <QSize>
#include <QString>

class ZorGuiSvgIconEngine;

class ZorSvgIcon {
public:
    ZorSvgIcon();

    // A path ending in ".svg" (lower case) whose file opens hands its content
    // to the engine; otherwise the path, size, mode and state go to
    // QIcon::addFile.
    void addFile(const QString& path, const QSize& size = QSize(), QIcon::Mode mode = QIcon::Normal,
                 QIcon::State state = QIcon::Off);

    const QIcon& icon() const { return m_icon; }
    operator const QIcon&() const { return m_icon; }

private:
    QIcon m_icon;
    // The SVG engine of m_icon (owned by it), or null once a file that is
    // not SVG data went to Qt's own engines.
    ZorGuiSvgIconEngine* m_engine = nullptr;
};
