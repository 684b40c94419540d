#include "qtui/app/ZorSvgIcon.h"

#include <memory>

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include "qtui/app/ZorQtResources.h"

namespace {

// Draws the SVG data it holds, parsed once and shared by its copies; empty
// (null pixmaps) unless Qt's renderer accepts the data. Disabled and
// selected pixmaps are derived by the application style, as for Qt's own
// icons.
class SvgDataIconEngine : public QIconEngine {
public:
    explicit SvgDataIconEngine(const QByteArray& data = QByteArray())
        : m_renderer(std::make_shared<QSvgRenderer>(data))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        if (m_renderer->isValid()) m_renderer->render(painter, rect);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        if (!m_renderer->isValid() || size.isEmpty()) return QPixmap();
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
            if (!generated.isNull()) return generated;
        }
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        return m_renderer->isValid() ? size : QSize();
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) const override { return {}; }

    void virtual_hook(int id, void* data) override
    {
        if (id == QIconEngine::IsNullHook) {
            *static_cast<bool*>(data) = !m_renderer->isValid();
            return;
        }
        QIconEngine::virtual_hook(id, data);
    }

    QIconEngine* clone() const override { return new SvgDataIconEngine(*this); }

    QString key() const override { return QStringLiteral("ZorSvgData"); }

private:
    SvgDataIconEngine(const SvgDataIconEngine&) = default;
    std::shared_ptr<QSvgRenderer> m_renderer;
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
