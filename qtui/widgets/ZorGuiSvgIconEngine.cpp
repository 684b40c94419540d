#include "qtui/widgets/ZorGuiSvgIconEngine.h"

#include "qtui/widgets/ZorUserFile.h"
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QCryptographicHash>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QPalette>
#include <QSvgRenderer>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Whether Qt's renderer accepts the picture. Each dialog makes its icons
// anew from the same files, so the answers are kept by picture: parsing a
// picture costs far more than hashing it. Any thread may ask an icon.
bool AcceptedSvg(const QByteArray& svg)
{
    static QMutex mutex;
    static QHash<QByteArray, bool> known;
    {
        QMutexLocker lock(&mutex);
        const auto found = known.constFind(svg);
        if (found != known.constEnd()) return found.value();
    }
    const bool valid = QSvgRenderer(svg).isValid();
    QMutexLocker lock(&mutex);
    // The pictures of an application are few; a caller making endless
    // pictures starts the store over instead of growing it.
    if (known.size() >= 1024) known.clear();
    known.insert(svg, valid);
    return valid;
}

}  // namespace

OrvaneIconProperties& OrvaneIconProperties::shared()
{
    // A parentless widget: a host deletes such widgets when it shuts down
    // (zorhost does), so a static owner would delete it a second time at
    // exit, after the application is gone. The guard sees the deletion; the
    // next use makes a fresh one.
    static QPointer<OrvaneIconProperties> instance;
    if (instance.isNull()) instance = new OrvaneIconProperties;
    return *instance;
}

ZorGuiSvgIconEngine::ZorGuiSvgIconEngine(const QByteArray& svg) { setSvgData(svg); }

ZorGuiSvgIconEngine::ZorGuiSvgIconEngine(const QByteArray& darkSvg, const QByteArray& brightSvg)
    : m_dark(darkSvg), m_bright(brightSvg)
{
}

void ZorGuiSvgIconEngine::setSvgData(const QByteArray& svg)
{
    m_dark = svg;
    m_bright = recolourForBrightPalette(svg);
    m_dataKey.clear();
    m_validSvg = -1;
}

QByteArray ZorGuiSvgIconEngine::recolourForBrightPalette(const QByteArray& svg)
{
    // Only colours written as a style property value ("fill:#DCDCDC;") are
    // replaced; the colon and semicolon are part of each pattern.
    static const char* const table[][2] = {
        {":#DCDCDC;", ":#404040;"}, {":#dcdcdc;", ":#404040;"}, {":#191919;", ":#C0C0C0;"},
        {":#333233;", ":#C9C8C9;"}, {":#464646;", ":#A6A6A6;"}, {":#BEBDBD;", ":#666666;"},
        {":#ffffff;", ":#303030;"},
    };
    QByteArray out = svg;
    for (const auto& row : table) out.replace(row[0], row[1]);
    return out;
}

bool ZorGuiSvgIconEngine::drawsBright() const
{
    if (m_variantChoice == 1) return true;
    if (m_variantChoice != 0) return false;
    const QColor window = QApplication::palette().color(QPalette::Window);
    return 0.299 * window.red() + 0.587 * window.green() + 0.114 * window.blue() > 128.0;
}

void ZorGuiSvgIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State)
{
    painter->save();
    if (mode == QIcon::Disabled) painter->setOpacity(0.5);
    const QByteArray* svg = drawsBright() ? &m_bright : &m_dark;
    if (!svg->isEmpty()) {
        QSvgRenderer renderer(*svg);
        if (renderer.isValid()) {
            QSizeF size = renderer.viewBoxF().size();
            size.scale(rect.size(), Qt::KeepAspectRatio);
            QRectF target(QPointF(), size);
            target.moveCenter(QRectF(rect).center());
            renderer.render(painter, target);
        }
    }
    painter->restore();
}

QPixmap ZorGuiSvgIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    if (m_dark.isEmpty()) return QPixmap();
    // Each dialog makes its icons anew from the same files, and drawing an
    // SVG (some hold text) costs far more than a look-up: the pixmaps are
    // shared through the pixmap cache, keyed by all that decides their
    // pixels.
    const double strength = m_ownStrength >= 0.0 ? m_ownStrength : OrvaneIconProperties::shared().shadowValue();
    if (m_dataKey.isEmpty()) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(m_dark);
        hash.addData(QByteArray(1, '\0'));
        hash.addData(m_bright);
        m_dataKey = QString::fromLatin1(hash.result().toHex());
    }
    const QString key = QStringLiteral("ZorSvgIcon/%1/%2/%3x%4/%5/%6")
                            .arg(m_dataKey)
                            .arg(drawsBright() ? 1 : 0)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(int(mode))
                            .arg(strength, 0, 'g', 17);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) return cached;
    const QPixmap drawn = drawPixmap(size, mode, state, strength);
    if (!drawn.isNull()) QPixmapCache::insert(key, drawn);
    return drawn;
}

QPixmap ZorGuiSvgIconEngine::drawPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, double strength)
{
    QSvgRenderer renderer(m_dark);
    if (!renderer.isValid()) return QPixmap();
    QSizeF scaled = renderer.viewBoxF().size();
    scaled.scale(size, Qt::KeepAspectRatio);
    const QSize pixels(int(std::lround(scaled.width())), int(std::lround(scaled.height())));
    if (pixels.isEmpty()) return QPixmap();

    QImage image(pixels, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        paint(&painter, image.rect(), mode, state);
    }
    if (mode == QIcon::Disabled) {
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = line[x];
                const int grey = int(int(0.587 * qGreen(p) + 0.299 * qRed(p) + 0.114 * qBlue(p)) * 0.8);
                line[x] = qRgba(grey, grey, grey, qAlpha(p));
            }
        }
    }
    if (strength != 0.0) image = addShadow(image, strength);
    return QPixmap::fromImage(image, Qt::NoFormatConversion);
}

QIconEngine* ZorGuiSvgIconEngine::clone() const
{
    auto* copy = new ZorGuiSvgIconEngine(m_dark, m_bright);
    copy->m_shadowCache = m_shadowCache;
    copy->m_cacheStrength = m_cacheStrength;
    copy->m_variantChoice = m_variantChoice;
    copy->m_validSvg = m_validSvg;
    return copy;
}

void ZorGuiSvgIconEngine::virtual_hook(int id, void* data)
{
    if (id == QIconEngine::IsNullHook) {
        if (m_validSvg < 0) m_validSvg = m_dark.isEmpty() ? 0 : AcceptedSvg(m_dark) ? 1 : 0;
        *static_cast<bool*>(data) = m_validSvg == 0;
        return;
    }
    QIconEngine::virtual_hook(id, data);
}

QImage ZorGuiSvgIconEngine::addShadow(const QImage& image, double strength)
{
    if (m_shadowCache.isNull() || m_shadowCache.size() != image.size() || m_cacheStrength != strength) {
        QImage mask(image.size(), image.format());
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = int(qAlpha(image.pixel(x, y)) * strength);
                mask.setPixel(x, y, qRgba(0, 0, 0, qBound(0, alpha, 255)));
            }
        }
        m_shadowCache = blurAlpha(mask);
        m_cacheStrength = strength;
    }
    QImage result(image.size(), image.format());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawImage(kShadowOffset, kShadowOffset, m_shadowCache);
    painter.drawImage(0, 0, image);
    return result;
}

QImage ZorGuiSvgIconEngine::blurAlpha(const QImage& mask)
{
    static const int weights[5] = {1, 4, 6, 4, 1};
    const int w = mask.width(), h = mask.height();
    std::vector<int> across(std::size_t(w) * std::size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            for (int k = -2; k <= 2; ++k) {
                const int xx = x + k;
                if (xx >= 0 && xx < w) sum += weights[k + 2] * qAlpha(mask.pixel(xx, y));
            }
            across[std::size_t(y) * w + x] = sum;
        }
    }
    QImage out(mask.size(), mask.format());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            for (int k = -2; k <= 2; ++k) {
                const int yy = y + k;
                if (yy >= 0 && yy < h) sum += weights[k + 2] * across[std::size_t(yy) * w + x];
            }
            out.setPixel(x, y, qRgba(0, 0, 0, sum / 256));
        }
    }
    return out;
}

ZorGuiSvgIconEngine* newSvgIconEngine(QIcon& icon)
{
    auto* engine = new ZorGuiSvgIconEngine;
    icon = QIcon(engine);
    return engine;
}

void addIconFile(QIcon& icon, ZorGuiSvgIconEngine* engine, const QString& path, const QSize& size, QIcon::Mode mode,
                 QIcon::State state)
{
    if (engine && path.endsWith(QLatin1String(".svg"))) {
        QByteArray svg;
        QString why;
        // What cannot be read as an icon file (missing, a pipe, a device,
        // a huge file) is not handed on to be read again: no icon.
        if (zorqt::readUserFile(path, zorqt::kMaxIconBytes, "icon", svg, why)) engine->setSvgData(svg);
        return;
    }
    icon.addFile(path, size, mode, state);
}

QIcon plainIcon(const QString& path)
{
    if (!path.startsWith(QLatin1String(":/"))) return QIcon(path);
    static QHash<QString, QIcon> icons;
    const auto found = icons.constFind(path);
    if (found != icons.constEnd()) return *found;
    const QIcon icon(path);
    icons.insert(path, icon);
    return icon;
}
