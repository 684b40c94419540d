/*
 * Collects colours set one at a time and applies them together as one QPalette. A changed colour
 * emits colorsChanged, updatePalette marks the palette as not applied and queues
 * setPaletteToApplication, and that builds the palette and passes it to applyPaletteTo. The
 * destructor sends the palette saved at construction down the same last step.
 */
#include "qtui/app/OrvanePalette.h"

#include <QApplication>
#include <QStyle>

namespace {

void Repolish(QWidget* widget)
{
    QStyle* style = QApplication::style();
    style->unpolish(widget);
    style->polish(widget);
}

// Sets the palette on each widget explicitly instead of relying on inheritance, which by default
// does not reach child windows.
void SetPaletteRecursively(QWidget* widget, const QPalette& palette)
{
    widget->setPalette(palette);
    for (QWidget* child : widget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        SetPaletteRecursively(child, palette);
    }
}

}  // namespace

// The start colours go straight into the fields, not through the setters, so nothing is emitted
// and no palette is applied until a colour really changes. m_hasTarget remembers that a target was
// given, which a cleared m_target could not tell from application-wide use.
OrvanePalette::OrvanePalette(QWidget* target)
    : QWidget(target),
      m_basePalette(target ? target->palette() : QGuiApplication::palette()),
      m_target(target),
      m_hasTarget(target != nullptr)
{
    const QPalette& p = m_basePalette;
    m_Background = p.color(QPalette::Active, QPalette::Window);
    m_WindowText = p.color(QPalette::Active, QPalette::WindowText);
    m_Base = p.color(QPalette::Active, QPalette::Base);
    m_Text = p.color(QPalette::Active, QPalette::Text);
    m_Button = p.color(QPalette::Active, QPalette::Button);
    m_ButtonText = p.color(QPalette::Active, QPalette::ButtonText);
    m_Highlight = p.color(QPalette::Active, QPalette::Highlight);
    m_HighlightedText = p.color(QPalette::Active, QPalette::HighlightedText);
    m_Light = p.color(QPalette::Active, QPalette::Light);
    m_Midlight = p.color(QPalette::Active, QPalette::Midlight);
    m_Dark = p.color(QPalette::Active, QPalette::Dark);
    m_Mid = p.color(QPalette::Active, QPalette::Mid);
    m_Shadow = p.color(QPalette::Active, QPalette::Shadow);
    m_HighlightedTextInactive = p.color(QPalette::Inactive, QPalette::HighlightedText);
    m_HighlightInactive = p.color(QPalette::Inactive, QPalette::Highlight);

    // Several properties set in one style-sheet pass each emit colorsChanged;
    // the queued connection lets the first queued call do the work once.
    if (target) connect(target, &QObject::destroyed, this, [this]() { m_targetGone = true; });
    connect(this, &OrvanePalette::colorsChanged, this, &OrvanePalette::updatePalette, Qt::DirectConnection);
    connect(this, &OrvanePalette::setPaletteToApplicationSignal, this, &OrvanePalette::setPaletteToApplication,
            Qt::QueuedConnection);
}

OrvanePalette::~OrvanePalette()
{
    if (m_hasTarget && (m_targetGone || !m_target)) return;
    applyPaletteTo(m_basePalette);
}

void OrvanePalette::updatePalette()
{
    m_applied = false;
    emit setPaletteToApplicationSignal();
}

void OrvanePalette::setPaletteToApplication()
{
    // Three changed colours queue three calls: the first applies all three, the other two return
    // here.
    if (m_applied) return;
    QPalette palette;
    const struct {
        QPalette::ColorRole role;
        QColor color;
    } all[] = {
        {QPalette::Window, m_Background},     {QPalette::WindowText, m_WindowText},
        {QPalette::Base, m_Base},             {QPalette::Text, m_Text},
        {QPalette::Button, m_Button},         {QPalette::ButtonText, m_ButtonText},
        {QPalette::Highlight, m_Highlight},   {QPalette::HighlightedText, m_HighlightedText},
        {QPalette::Light, m_Light},           {QPalette::Midlight, m_Midlight},
        {QPalette::Dark, m_Dark},             {QPalette::Mid, m_Mid},
        {QPalette::Shadow, m_Shadow},
    };
    for (const auto& entry : all) palette.setBrush(QPalette::All, entry.role, QBrush(entry.color));
    // Must follow the loop, which fills every colour group and would overwrite these two inactive
    // colours.
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText, QBrush(m_HighlightedTextInactive));
    palette.setBrush(QPalette::Inactive, QPalette::Highlight, QBrush(m_HighlightInactive));
    // Links keep their contrast on the field they are drawn on (the help
    // pages' links): Qt's dark blue is unreadable on a dark base, and its
    // magenta for visited links is faint on white.
    const bool darkBase = m_Base.lightness() < 128;
    // Lightness runs from 0 to 255: a white base (255) gets the dark link colours, a base of grey
    // 48 the light ones.
    palette.setBrush(QPalette::All, QPalette::Link, QBrush(darkBase ? QColor(170, 200, 255) : QColor(0, 0, 238)));
    palette.setBrush(QPalette::All, QPalette::LinkVisited,
                     QBrush(darkBase ? QColor(225, 185, 255) : QColor(85, 26, 139)));
    // Set before applying: if repolishing changes a colour, updatePalette clears the flag again
    // and the queued call does its work. Set afterwards, it would hide that change.
    m_applied = true;
    applyPaletteTo(palette);
}

void OrvanePalette::applyPaletteTo(const QPalette& palette)
{
    if (m_hasTarget) {
        if (!m_target) return;
        SetPaletteRecursively(m_target, palette);
        Repolish(m_target);
        // findChildren covers all descendants but not the target itself, which is therefore
        // repolished separately.
        for (QWidget* w : m_target->findChildren<QWidget*>()) Repolish(w);
        return;
    }
    QApplication::setPalette(palette);
    for (QWidget* w : QApplication::allWidgets()) Repolish(w);
}
