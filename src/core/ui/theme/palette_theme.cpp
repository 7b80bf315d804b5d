/*
 * Builds a toolkit theme from one palette and puts it on the application or on one widget's
 * subtree. buildPaletteTheme collects the text styles, then derives the QPalette and the style
 * sheet from them and the palette. Custom painting asks paletteOf instead, which reads two stores
 * kept here: a dynamic property on surface widgets and one slot for the application. The apply
 * functions fill a store together with the Qt palette and sheet, while setApplicationPalette
 * changes the slot alone.
 */
#include "core/ui/theme/palette_theme.h"

#include "core/theme/fonts.h"
#include "core/ui/theme/direction_style.h"

#include <QApplication>
#include <QWidget>

#include <optional>

namespace velu {
namespace {

// The dynamic property that marks a surface and carries its palette; applyPaletteSurface writes it
// and paletteOf looks for it.
const char* const kSurfaceProperty = "veluPalette";

// Empty until a theme or palette is first set for the application, which paletteOf takes as the
// sign to fall back on the Qt colour scheme. It is shared by the whole process and has no lock.
std::optional<VeluPalette>& applicationSlot()
{
    static std::optional<VeluPalette> palette;
    return palette;
}

// Writes a colour for a style sheet. The hex form drops alpha, so it serves opaque colours only;
// black at alpha 128 becomes rgba(0, 0, 0, 128), on QColor's scale of 0 to 255.
QString css(const QColor& c)
{
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Takes size and weight from the style but the family from the interface font. The style's font
// must be sized in pixels: pixelSize is −1 for one sized in points.
QString fontRule(const TextStyleSpec& shape)
{
    return QStringLiteral("font-family: \"%1\"; font-size: %2px; font-weight: %3;")
        .arg(kInterfaceFontFamily)
        .arg(shape.font.pixelSize())
        .arg(int(shape.font.weight()));
}

QPalette colorSchemeOf(const VeluPalette& p)
{
    QPalette scheme;
    const auto all = [&](QPalette::ColorRole role, const QColor& color) {
        scheme.setColor(QPalette::All, role, color);
    };
    all(QPalette::Window, p.background);
    all(QPalette::WindowText, p.ink);
    all(QPalette::Base, p.card);
    all(QPalette::AlternateBase, p.tint);
    all(QPalette::Text, p.ink);
    all(QPalette::PlaceholderText, p.inkMuted);
    all(QPalette::Button, p.card);
    all(QPalette::ButtonText, p.ink);
    all(QPalette::BrightText, p.error);
    all(QPalette::Highlight, p.primary);
    all(QPalette::HighlightedText, p.onPrimary);
    all(QPalette::Link, p.primary);
    all(QPalette::LinkVisited, p.secondary);
    all(QPalette::ToolTipBase, p.card);
    all(QPalette::ToolTipText, p.ink);
    all(QPalette::Light, p.card);
    all(QPalette::Midlight, p.tint);
    all(QPalette::Mid, p.line);
    all(QPalette::Dark, p.line);
    all(QPalette::Shadow, p.shadow);
    // Must follow the calls above, since each of them sets the disabled group too and would
    // overwrite these dimmed text colours.
    const QColor disabled = withAlpha(p.ink, 0.38);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        scheme.setColor(QPalette::Disabled, role, disabled);
    return scheme;
}

// Writes every component rule into one string. The order of the calls is part of the result,
// because among matching rules of equal weight the later one wins.
QString styleSheetOf(const VeluPalette& p, const QList<TextStyleSpec>& t)
{
    // The list is indexed by the enum's value, so it must hold the styles in the enum's order
    // without gaps.
    const auto style = [&](TextStyle s) { return fontRule(t[static_cast<int>(s)]); };
    QString sheet;
    const auto rule = [&](const QString& selector, const QString& body) {
        sheet += selector + QStringLiteral(" { ") + body + QStringLiteral(" }\n");
    };
    const QString labelLarge = style(TextStyle::labelLarge);

    // Dividers: 1 px in line.
    rule("QFrame[veluRole=\"divider\"]",
         QStringLiteral("background: %1; border: none; min-height: 1px; max-height: 1px;").arg(css(p.line)));
    // App bar: flat, background and ink, title in titleLarge.
    rule("QWidget[veluRole=\"appBar\"]",
         QStringLiteral("background: %1; color: %2; border: none;").arg(css(p.background), css(p.ink)));
    rule("QLabel[veluRole=\"appBarTitle\"]",
         QStringLiteral("color: %1; background: transparent; %2").arg(css(p.ink), style(TextStyle::titleLarge)));
    // Buttons: pill shaped; filled and outlined at least 48 high, labelLarge.
    // Generic rules first: a later rule of equal weight wins, so each role
    // below overrides them and gives its own states.
    rule("QPushButton", QStringLiteral("background: transparent; color: %1; border: 1px solid %1; border-radius: 24px;"
                                       " min-height: 46px; padding: 0 24px; %2")
                            .arg(css(p.primary), labelLarge));
    rule("QPushButton:hover", QStringLiteral("background: %1;").arg(css(withAlpha(p.primary, 0.08))));
    rule("QPushButton:pressed", QStringLiteral("background: %1;").arg(css(withAlpha(p.primary, 0.14))));
    rule("QPushButton:disabled",
         QStringLiteral("color: %1; border-color: %2;").arg(css(withAlpha(p.ink, 0.38)), css(withAlpha(p.ink, 0.12))));
    rule("QPushButton[veluRole=\"outlined\"]",
         QStringLiteral("background: transparent; color: %1; border: 1px solid %1; border-radius: 24px;"
                        " min-height: 46px; padding: 0 24px; %2")
             .arg(css(p.primary), labelLarge));
    rule("QPushButton[veluRole=\"text\"]",
         QStringLiteral("background: transparent; color: %1; border: none; border-radius: 20px; min-height: 40px;"
                        " padding: 0 12px; %2")
             .arg(css(p.primary), labelLarge));
    // An attribute and a state weigh the same in a selector, so the transparent background of a
    // role would beat the generic hover rule. The state is therefore repeated with the role, which
    // weighs more than either.
    rule("QPushButton[veluRole=\"outlined\"]:hover, QPushButton[veluRole=\"text\"]:hover",
         QStringLiteral("background: %1;").arg(css(withAlpha(p.primary, 0.08))));
    // A pressed button is usually hovered as well; with equal weights this rule has to come after
    // the hover rule to show.
    rule("QPushButton[veluRole=\"outlined\"]:pressed, QPushButton[veluRole=\"text\"]:pressed",
         QStringLiteral("background: %1;").arg(css(withAlpha(p.primary, 0.14))));
    // After the roles' own colours, which would otherwise win over the generic disabled rule.
    rule("QPushButton[veluRole=\"outlined\"]:disabled, QPushButton[veluRole=\"text\"]:disabled",
         QStringLiteral("color: %1; border-color: %2;").arg(css(withAlpha(p.ink, 0.38)), css(withAlpha(p.ink, 0.12))));
    // Without a border the minimum height is the full 48; the outlined button reaches the same as
    // 46 plus two borders of 1 px.
    rule("QPushButton[veluRole=\"filled\"]",
         QStringLiteral("background: %1; color: %2; border: none; border-radius: 24px; min-height: 48px;"
                        " padding: 0 24px; %3")
             .arg(css(p.primary), css(p.onPrimary), labelLarge));
    // A translucent colour would replace the fill rather than lie over it, so the hover state
    // shifts primary itself: 110 raises its brightness by a tenth, 115 by 15 percent.
    rule("QPushButton[veluRole=\"filled\"]:hover",
         QStringLiteral("background: %1;").arg(css(p.primary.lighter(p.isDark() ? 110 : 115))));
    rule("QPushButton[veluRole=\"filled\"]:pressed", QStringLiteral("background: %1;").arg(css(p.primary.darker(115))));
    rule("QPushButton[veluRole=\"filled\"]:disabled",
         QStringLiteral("background: %1; color: %2;").arg(css(withAlpha(p.ink, 0.12)), css(withAlpha(p.ink, 0.38))));
    // Chips: card fill, primary at 0.18 border, selected primary at 0.12, labelMedium.
    rule("QPushButton[veluRole=\"chip\"]",
         QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 16px; min-height: 30px;"
                        " padding: 0 14px; %4")
             .arg(css(p.card), css(p.ink), css(withAlpha(p.primary, 0.18)), style(TextStyle::labelMedium)));
    rule("QPushButton[veluRole=\"chip\"]:checked",
         QStringLiteral("background: %1; color: %2;").arg(css(withAlpha(p.primary, 0.12)), css(p.primary)));
    // Text fields: card fill, 16 radius outline in line.
    rule("QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox, QComboBox",
         QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 16px; padding: 10px 14px;"
                        " selection-background-color: %4; selection-color: %2; %5")
             .arg(css(p.card), css(p.ink), css(p.line), css(withAlpha(p.primary, 0.24)), style(TextStyle::bodyLarge)));
    // The border grows by 1 px and the padding shrinks by 1 px, so the text stays put on focus: 1
    // + 10 equals 2 + 9 vertically, and 1 + 14 equals 2 + 13 horizontally.
    rule("QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus, QComboBox:focus",
         QStringLiteral("border: 2px solid %1; padding: 9px 13px;").arg(css(p.primary)));
    rule("QComboBox::drop-down", QStringLiteral("border: none; width: 28px;"));
    // The open list is a view inside the combo box, which the field rule above does not match, so
    // it needs colours of its own.
    rule("QComboBox QAbstractItemView",
         QStringLiteral("background: %1; color: %2; border: 1px solid %3; selection-background-color: %4;"
                        " selection-color: %2; outline: none;")
             .arg(css(p.card), css(p.ink), css(p.line), css(p.highlight)));
    // Bottom sheets and dialogs: card, radius 24 (a sheet's top corners only).
    rule("QFrame[veluRole=\"sheet\"]", QStringLiteral("background: %1; border: 1px solid %2; border-bottom: none;"
                                                      " border-top-left-radius: 24px; border-top-right-radius: 24px;")
                                           .arg(css(p.card), css(p.line)));
    rule("QFrame[veluRole=\"dialog\"]",
         QStringLiteral("background: %1; border: 1px solid %2; border-radius: 24px;").arg(css(p.card), css(p.line)));
    // The kit's open drop-down list: a card, radius 16.
    rule("QFrame[veluRole=\"dropDown\"]",
         QStringLiteral("background: %1; border: 1px solid %2; border-radius: 16px;").arg(css(p.card), css(p.line)));
    // A plain bottom bar: background, flat.
    rule("QWidget[veluRole=\"navigationBar\"]", QStringLiteral("background: %1; border: none;").arg(css(p.background)));
    // Scroll bars: thin and quiet.
    rule("QScrollArea", QStringLiteral("background: transparent; border: none;"));
    rule("QScrollBar:vertical", QStringLiteral("background: transparent; width: 8px; margin: 2px;"));
    rule("QScrollBar:horizontal", QStringLiteral("background: transparent; height: 8px; margin: 2px;"));
    // One rule serves both directions: the minimum height keeps the handle of a vertical bar from
    // shrinking too far in long content, the minimum width that of a horizontal one.
    rule("QScrollBar::handle",
         QStringLiteral("background: %1; border-radius: 2px; min-height: 32px; min-width: 32px;").arg(css(p.line)));
    // Leaves only the handle to be seen: the arrow buttons get no size, and the track on both
    // sides of the handle no fill.
    rule("QScrollBar::add-line, QScrollBar::sub-line, QScrollBar::add-page, QScrollBar::sub-page",
         QStringLiteral("background: none; border: none; width: 0; height: 0;"));
    rule("QToolTip", QStringLiteral("background: %1; color: %2; border: 1px solid %3; padding: 6px; %4")
                         .arg(css(p.card), css(p.ink), css(p.line), style(TextStyle::bodySmall)));
    return sheet;
}

}  // namespace

PaletteTheme buildPaletteTheme(const VeluPalette& palette)
{
    PaletteTheme theme;
    theme.extension.palette = palette;
    // The list has to be complete before the next steps, as both the default font and the style
    // sheet index into it.
    for (TextStyle style : allTextStyles())
        theme.textTheme << textStyle(style);
    theme.font = theme.style(TextStyle::bodyMedium).font;
    theme.colorScheme = colorSchemeOf(palette);
    theme.styleSheet = styleSheetOf(palette, theme.textTheme);
    return theme;
}

VeluPalette paletteOf(const QWidget* widget)
{
    // The walk starts at the widget itself, so a surface answers with its own palette, and the
    // innermost of nested surfaces wins. A null widget skips the loop.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant own = w->property(kSurfaceProperty);
        if (own.isValid())
            return own.value<VeluPalette>();
    }
    if (applicationSlot())
        return *applicationSlot();
    // Lightness runs from 0 to 255 and is split in the middle: a white window (255) gives the
    // light palette, a grey of #202020 (32) the dark one.
    const QPalette scheme = widget ? widget->palette() : QGuiApplication::palette();
    return scheme.color(QPalette::Window).lightness() < 128 ? VeluPalette::dark() : VeluPalette::light();
}

void applyPaletteSurface(QWidget* surface, const VeluPalette& palette)
{
    const PaletteTheme theme = buildPaletteTheme(palette);
    // Set before the style sheet, whose change events may make widgets in the subtree ask
    // paletteOf.
    surface->setProperty(kSurfaceProperty, QVariant::fromValue(palette));
    // The style sheet first: setting one repolishes the subtree, and the
    // style's unpolish puts back the palette it found at the last polish, so
    // a palette set before it would be undone on a surface already shown.
    surface->setStyleSheet(theme.styleSheet);
    surface->setPalette(theme.colorScheme);
    // A plain QWidget does not fill its background by itself, and its parent would show through.
    surface->setAutoFillBackground(true);
    surface->update();
}

void clearPaletteSurface(QWidget* surface)
{
    // An invalid variant removes a dynamic property, so paletteOf passes this widget by and goes
    // on to its parents.
    surface->setProperty(kSurfaceProperty, QVariant());
    surface->setStyleSheet(QString());
    // A default palette sets no role of its own, so the widget inherits its colours again.
    surface->setPalette(QPalette());
    surface->update();
}

void applyApplicationTheme(const PaletteTheme& theme)
{
    // The slot comes first because the calls below send change events, and a handler that asks
    // paletteOf must get the new palette. Without a QApplication this is the only effect.
    applicationSlot() = theme.palette();
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        installParagraphDirectionStyle();
        QApplication::setPalette(theme.colorScheme);
        // Reaches the widgets that no font rule of the sheet matches.
        QApplication::setFont(theme.font);
        app->setStyleSheet(theme.styleSheet);
    }
}

// Cheap enough for each frame of a transition: the Qt palette and style sheet stay as last
// applied, which spares restyling the widgets.
void setApplicationPalette(const VeluPalette& palette)
{
    applicationSlot() = palette;
}

}  // namespace velu
