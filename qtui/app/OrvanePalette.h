// The palette of the workbench: a never-shown widget whose colour properties
// the workbench style sheet sets ("qproperty-…" lines of the OrvanePalette
// rule); it turns them into a QPalette for its target widget (and its
// descendants) or, without a target, for the whole application. Deleting it
// gives back the palette in force before it.
#pragma once

#include <QColor>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#define ORVANE_PALETTE_COLOR(Name)                                           \
public:                                                                      \
    QColor get##Name() const { return m_##Name; }                            \
    void set##Name(const QColor& c)                                          \
    {                                                                        \
        if (c == m_##Name) return;                                           \
        m_##Name = c;                                                        \
        emit colorsChanged();                                                \
    }                                                                        \
                                                                             \
private:                                                                     \
    QColor m_##Name;

class OrvanePalette : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor Background READ getBackground WRITE setBackground NOTIFY colorsChanged)
    Q_PROPERTY(QColor WindowText READ getWindowText WRITE setWindowText NOTIFY colorsChanged)
    Q_PROPERTY(QColor Base READ getBase WRITE setBase NOTIFY colorsChanged)
    Q_PROPERTY(QColor Text READ getText WRITE setText NOTIFY colorsChanged)
    Q_PROPERTY(QColor Button READ getButton WRITE setButton NOTIFY colorsChanged)
    Q_PROPERTY(QColor ButtonText READ getButtonText WRITE setButtonText NOTIFY colorsChanged)
    Q_PROPERTY(QColor Highlight READ getHighlight WRITE setHighlight NOTIFY colorsChanged)
    Q_PROPERTY(QColor HighlightedText READ getHighlightedText WRITE setHighlightedText NOTIFY colorsChanged)
    Q_PROPERTY(QColor Light READ getLight WRITE setLight NOTIFY colorsChanged)
    Q_PROPERTY(QColor Midlight READ getMidlight WRITE setMidlight NOTIFY colorsChanged)
    Q_PROPERTY(QColor Dark READ getDark WRITE setDark NOTIFY colorsChanged)
    Q_PROPERTY(QColor Mid READ getMid WRITE setMid NOTIFY colorsChanged)
    Q_PROPERTY(QColor Shadow READ getShadow WRITE setShadow NOTIFY colorsChanged)
    Q_PROPERTY(QColor HighlightedTextInactive READ getHighlightedTextInactive WRITE setHighlightedTextInactive
                   NOTIFY colorsChanged)
    Q_PROPERTY(QColor HighlightInactive READ getHighlightInactive WRITE setHighlightInactive NOTIFY colorsChanged)

public:
    // target: the widget whose palette this one drives, or null for the
    // whole application. The start colours come from the target's palette
    // (or the application's).
    explicit OrvanePalette(QWidget* target = nullptr);
    ~OrvanePalette() override;

signals:
    void colorsChanged();
    void setPaletteToApplicationSignal();

public slots:
    void updatePalette();

private slots:
    void setPaletteToApplication();

private:
    void applyPaletteTo(const QPalette& palette);

    QPalette m_basePalette;
    bool m_applied = false;

    ORVANE_PALETTE_COLOR(Background)
    ORVANE_PALETTE_COLOR(WindowText)
    ORVANE_PALETTE_COLOR(Base)
    ORVANE_PALETTE_COLOR(Text)
    ORVANE_PALETTE_COLOR(Button)
    ORVANE_PALETTE_COLOR(ButtonText)
    ORVANE_PALETTE_COLOR(Highlight)
    ORVANE_PALETTE_COLOR(HighlightedText)
    ORVANE_PALETTE_COLOR(Light)
    ORVANE_PALETTE_COLOR(Midlight)
    ORVANE_PALETTE_COLOR(Dark)
    ORVANE_PALETTE_COLOR(Mid)
    ORVANE_PALETTE_COLOR(Shadow)
    ORVANE_PALETTE_COLOR(HighlightedTextInactive)
    ORVANE_PALETTE_COLOR(HighlightInactive)

private:
    // The target; Qt clears the guard when the target is destroyed (taking
    // this palette, its child, with it): nothing is given back then.
    QPointer<QWidget> m_target;
    bool m_hasTarget;
    bool m_targetGone = false;
};

#undef ORVANE_PALETTE_COLOR
