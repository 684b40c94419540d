#include "qtui/app/ZorSvgIcon.h"

#include "qtui/app/ZorQtResources.h"
#include "qtui/widgets/ZorGuiSvgIconEngine.h"

ZorSvgIcon::ZorSvgIcon() { m_engine = newSvgIconEngine(m_icon); }

void ZorSvgIcon::addFile(const QString& path, const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    EnsureOrvaneResources();
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseSensitive)) {
        // A new engine: copies of the icon handed out before keep theirs. A
        // file that does not open leaves it without data, so it draws nothing.
        m_engine = newSvgIconEngine(m_icon);
        addIconFile(m_icon, m_engine, path, size, mode, state);
        return;
    }
    // The SVG engine takes no other files: the path goes to Qt's own engines.
    if (m_engine) {
        m_icon = QIcon();
        m_engine = nullptr;
    }
    addIconFile(m_icon, nullptr, path, size, mode, state);
}
