#include "qtui/app/ZorSvgIcon.h"

#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "qtui/app/ZorQtResources.h"

namespace {

// Draws the SVG data it holds; empty (null pixmaps, no sizes) until it is
// given data Qt's renderer accepts.
class SvgDataIconEngine : public QIconEngine {
public:
    explicit SvgDataIconEngine(const QByteArray& data = QByteArray()) : m_data(data) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        QSvgRenderer renderer(m_data);
        if (renderer.isValid()) renderer.render(painter, rect);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QSvgRenderer renderer(m_data);
        if (!renderer.isValid() || size.isEmpty()) return QPixmap();
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        return QSvgRenderer(m_data).isValid() ? size : QSize();
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) const override { return {}; }

    void virtual_hook(int id, void* data) override
    {
        if (id == QIconEngine::IsNullHook) {
            *static_cast<bool*>(data) = !QSvgRenderer(m_data).isValid();
            return;
        }
        QIconEngine::virtual_hook(id, data);
    }

    QIconEngine* clone() const override
    {
        return new SvgDataIconEngine(m_data);
    }

    QString key() const override { return QStringLiteral("ZorSvgData"); }

private:
    QByteArray m_data;
};

}  // namespace

ZorSvgIcon::ZorSvgIcon()
{
    m_engine = new SvgDataIconEngine;
    m_icon = QIcon(m_engine);
}

void ZorSvgIcon::addFile(const QString& path, const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    EnsureOrvaneResources();
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseSensitive)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            // A new engine: copies of the icon handed out before keep theirs.
            m_engine = new SvgDataIconEngine(file.readAll());
            m_icon = QIcon(m_engine);
            return;
        }
    }
    // The SVG engine takes no files: the path goes to Qt's own engines.
    if (m_engine) {
        m_icon = QIcon();
        m_engine = nullptr;
    }
    m_icon.addFile(path, size, mode, state);
}
