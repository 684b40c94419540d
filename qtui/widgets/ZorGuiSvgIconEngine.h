// The icon engine behind the plug-in's SVG icons. The icons are drawn for a
// dark interface; each is kept as drawn and as a copy recoloured for a
// bright palette, chosen by the application palette's brightness when
// painted. Disabled icons are greyed, and every pixmap gets a soft drop
// shadow whose strength the style sheet sets on OrvaneIconProperties.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QString>
#include <QWidget>

// Carries the shadow strength the style sheets set ("qproperty-shadowValue").
// One shared instance, never shown.
class OrvaneIconProperties : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double shadowValue READ shadowValue WRITE setShadowValue)
public:
    explicit OrvaneIconProperties(QWidget* parent = nullptr) : QWidget(parent) {}
    double shadowValue() const { return m_shadowValue; }
    void setShadowValue(double value) { m_shadowValue = value; }

    // The shared instance, made on first use (with strength 0.5). It has no
    // parent and no static owner: whoever deletes the parentless widgets
    // (the host at its exit) deletes it, and a later use makes another.
    static OrvaneIconProperties& shared();

private:
    double m_shadowValue = 0.5;
};

class ZorGuiSvgIconEngine : public QIconEngine {
public:
    // Offset of the shadow to the right and down, in pixels.
    static constexpr int kShadowOffset = 3;

    ZorGuiSvgIconEngine() = default;
    explicit ZorGuiSvgIconEngine(const QByteArray& svg);
    ZorGuiSvgIconEngine(const QByteArray& darkSvg, const QByteArray& brightSvg);

    void setSvgData(const QByteArray& svg);
    static QByteArray recolourForBrightPalette(const QByteArray& svg);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    // Null while the engine holds no SVG data Qt's renderer accepts, so an
    // icon without a picture reports itself null.
    void virtual_hook(int id, void* data) override;

    // Puts the cached (or a fresh) shadow of the image under it.
    QImage addShadow(const QImage& image, double strength);
    // A binomial 1-4-6-4-1 blur of the mask's alpha, both directions.
    static QImage blurAlpha(const QImage& mask);

    const QByteArray& darkSvg() const { return m_dark; }
    const QByteArray& brightSvg() const { return m_bright; }

private:
    // Whether paint draws the copy for a bright palette.
    bool drawsBright() const;
    QPixmap drawPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, double strength);

    QByteArray m_dark;
    QByteArray m_bright;
    // A digest of both pictures, made at the first pixmap asked for.
    QString m_dataKey;
    QImage m_shadowCache;
    double m_cacheStrength = 0.0;
    double m_ownStrength = -1.0;
    unsigned char m_variantChoice = 0;
    // Whether the renderer accepts m_dark: -1 until asked. Widgets ask
    // whether their icon is null at every size hint and style option, and
    // each answer would otherwise parse the whole picture.
    signed char m_validSvg = -1;
};

// Gives the icon a new engine (no SVG data yet) and answers it; the icon owns
// it.
ZorGuiSvgIconEngine* newSvgIconEngine(QIcon& icon);
// A path ending in ".svg" whose file opens is read whole into the engine as
// its SVG data; any other path goes to QIcon::addFile.
void addIconFile(QIcon& icon, ZorGuiSvgIconEngine* engine, const QString& path, const QSize& size = QSize(),
                 QIcon::Mode mode = QIcon::Normal, QIcon::State state = QIcon::Off);
// QIcon(path), kept for the process where the path names a compiled-in
// resource (":/..."), which never changes: a picture file read as an icon is
// parsed whole each time, and dialogs and menus ask for the same few again
// and again. A path on disk is read anew each time.
QIcon plainIcon(const QString& path);
