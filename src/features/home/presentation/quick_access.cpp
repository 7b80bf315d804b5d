/*
 * Lays out eight shortcut tiles in one or two rows, paints them by hand and opens a tile's route
 * when it is clicked. The constructor creates the tiles without texts, so refresh() has to run
 * once before they show any; changes of the place, the qibla target or the tawaf count request it
 * again. refresh() sets labels and subtitles, and placeTiles() then positions the tiles and fixes
 * the widget's own height. The longest subtitle decides the height of every tile, so new texts can
 * change the layout even at the same width.
 */
#include "features/home/presentation/quick_access.h"

#include "core/router/locations.h"
#include "core/text/digits.h"
#include "core/theme/text_styles.h"
#include "core/ui/glyph_icon.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/text_direction.h"
#include "core/ui/theme/palette_theme.h"
#include "features/home/presentation/home_links.h"
#include "features/prayer_times/application/place_controller.h"
#include "features/qibla/application/qibla_providers.h"
#include "features/tawaf/application/tawaf_session.h"
#include "features/tawaf/domain/haram.h"
#include "l10n/gen/app_localizations.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace velu {

using home::go;

// Both results divide the eight tiles evenly, so no row is left part full: 560 gives one row of
// tiles 70 wide, 400 gives two rows of tiles 100 wide.
int quickTilesPerRow(double availableWidth)
{
    return availableWidth >= 560 ? 8 : 4;
}

// One quick-access tile: a tinted rounded square with a glyph or icon, the
// label and an optional subtitle; one button.
class QuickTile : public QAbstractButton {
public:
    QuickTile(const QString& key, std::optional<VeluGlyph> glyph, char16_t icon, QWidget* parent)
        : QAbstractButton(parent), m_glyph(glyph), m_icon(icon)
    {
        setObjectName(key);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    // The accessible name joins both texts, since the subtitle is only painted and a screen reader
    // would otherwise miss it. This repaints but does not resize; the caller must lay the tiles
    // out again if the subtitle's line count may have changed.
    void setTexts(const QString& label, const QString& subtitle)
    {
        m_label = label;
        m_subtitle = subtitle;
        setText(label);
        setAccessibleName(subtitle.isEmpty() ? label : label + QStringLiteral(", ") + subtitle);
        update();
    }
    QString subtitle() const { return m_subtitle; }
    // The lines the subtitle takes in a tile `width` wide: one when it fits,
    // else as many as its words need, up to three (a longer one is elided).
    int subtitleLines(int width) const
    {
        if (m_subtitle.isEmpty())
            return 0;
        const QFontMetrics metrics(textFont(TextStyle::labelSmall));
        // The same 2 pixel margin on each side as in paintEvent(); the two must agree or the text
        // wraps differently from the space measured for it.
        const int room = std::max(1, width - 4);
        if (metrics.horizontalAdvance(m_subtitle) <= room)
            return 1;
        // The height of 10000 leaves the wrapping unbounded, so the full line count is known
        // before it is limited. With a line spacing of 14, a wrapped height of 28 gives 2 lines,
        // and 70 gives 5, cut to 3.
        const QRect wrapped = metrics.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, m_subtitle);
        return std::clamp(int(std::ceil(double(wrapped.height()) / metrics.lineSpacing())), 1, 3);
    }
    static int tileHeight(int subtitleLines = 1)
    {
        const int label = QFontMetrics(textFont(TextStyle::labelLarge)).height();
        const int subtitle = QFontMetrics(textFont(TextStyle::labelSmall)).lineSpacing() * std::max(subtitleLines, 1);
        // Square, gap, label line, then the larger of a second label line and the subtitle lines
        // plus 4. With a label height of 20 and a subtitle spacing of 15, one line gives 56 + 8 +
        // 20 + 20 = 104 and three give 56 + 8 + 20 + 49 = 133. No subtitle counts as one line, so
        // the height stays put when a short one appears.
        return 56 + 8 + label + std::max(label, subtitle + 4);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeluPalette palette = paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Painted first so that the square and texts lie over it; it also serves as the keyboard
        // focus mark.
        if (isDown() || hasFocus()) {
            QColor wash = palette.primary;
            wash.setAlphaF(0.08);
            p.setPen(Qt::NoPen);
            p.setBrush(wash);
            p.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        const QRectF square((width() - 56) / 2.0, 0, 56, 56);
        QColor border = palette.primary;
        border.setAlphaF(0.08);
        p.setPen(QPen(border, 1));
        p.setBrush(palette.tint);
        // The half-pixel inset keeps the 1 pixel border inside the square and on whole pixels.
        p.drawRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
        if (m_glyph) {
            p.save();
            // Moves the origin so that the 28 pixel glyph is centred in the square; the save and
            // restore keep that shift from the texts below.
            p.translate(square.center() - QPointF(14, 14));
            paintGlyph(p, *m_glyph, palette.primary, 28);
            p.restore();
        } else {
            paintIcon(p, square, m_icon, 26, palette.primary);
        }
        const qreal room = width() - 4;
        const QFont labelFont = fittingLabelFont(room);
        const QFontMetricsF labelMetrics(labelFont);
        p.setFont(labelFont);
        p.setPen(palette.ink);
        // Needs the fitted font, so a label that fits after shrinking stays on one line. Two lines
        // are possible only without a subtitle; with one, the label is elided instead. The top of
        // 64 is the 56 square plus the 8 gap.
        if (m_subtitle.isEmpty() && labelMetrics.horizontalAdvance(m_label) > room) {
            // A label too long for one line (the narrow eight-tile row in
            // Arabic) takes the subtitle's line as well rather than losing words.
            const QRectF twoLines(2, 64, room, 2 * labelMetrics.height());
            drawParagraph(p, twoLines, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_label, this);
            return;
        }
        // A smaller label keeps its neighbours' baseline.
        const qreal lower = QFontMetricsF(textFont(TextStyle::labelLarge)).ascent() - labelMetrics.ascent();
        const QRectF labelBox(2, 64 + lower, room, labelMetrics.height());
        drawParagraph(p, labelBox, Qt::AlignCenter, labelMetrics.elidedText(m_label, Qt::ElideRight, room), this);
        if (!m_subtitle.isEmpty()) {
            // A subtitle wider than the tile (a long Urdu one on the eight-tile
            // row) wraps onto the lines the row made room for.
            const QFont subFont = textFont(TextStyle::labelSmall);
            const QFontMetrics subMetrics(subFont);
            // This tile's own count, which may be below the one that set the row's height; the
            // spare space then stays at the bottom.
            const int lines = subtitleLines(width());
            const QRectF subBox(2, labelBox.bottom(), width() - 4, subMetrics.lineSpacing() * lines);
            p.setFont(subFont);
            p.setPen(palette.inkMuted);
            if (lines == 1) {
                drawParagraph(p, subBox, Qt::AlignCenter,
                              subMetrics.elidedText(m_subtitle, Qt::ElideRight, int(subBox.width())), this);
            } else {
                drawParagraph(p, subBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_subtitle, this);
            }
        }
    }

private:
    // The label's font, a little smaller when one of its words is wider than
    // `room` (an English label on the narrow eight-tile row): a word cannot
    // wrap, and drawn wider than its box it loses its first and last letters.
    QFont fittingLabelFont(qreal room) const
    {
        QFont font = textFont(TextStyle::labelLarge);
        const QFontMetricsF metrics(font);
        qreal widest = 0;
        for (const QString& word : m_label.split(u' ', Qt::SkipEmptyParts))
            widest = std::max(widest, metrics.horizontalAdvance(word));
        // Scales by the widest word: at 14 pixels, a word 80 wide in a room of 66 gives 11.55,
        // floored to 11. The size never goes below 10. This relies on textFont() setting a pixel
        // size, as pixelSize() is -1 for a font sized in points.
        if (widest > room)
            font.setPixelSize(std::max(10, int(std::floor(font.pixelSize() * room / widest))));
        return font;
    }

    // When set, it is painted and m_icon is ignored, which is why such tiles pass 0 for the icon.
    std::optional<VeluGlyph> m_glyph;
    char16_t m_icon;
    QString m_label;
    QString m_subtitle;
};

QuickAccess::QuickAccess(Scope& scope, QWidget* parent) : QWidget(parent), m_scope(scope)
{
    setObjectName(QStringLiteral("homeQuickAccess"));
    struct Spec {
        const char* key;
        std::optional<VeluGlyph> glyph;
        char16_t icon;
        const char* to;
    };
    // The order is shared with refresh(), which matches labels by position and gives subtitles to
    // indexes 4 (qibla) and 5 (tawaf). heightForWidth() also counts on there being eight entries.
    const Spec specs[] = {
        {"home-quick-quran", VeluGlyph::quran, 0, "/quran"},
        {"home-quick-duas", std::nullopt, icons::volunteerActivism, "/duas"},
        {"home-quick-zikr", VeluGlyph::zikr, 0, "/zikr"},
        {"home-quick-prayer", VeluGlyph::prayer, 0, "/prayer"},
        {"home-card-qibla", std::nullopt, icons::explore, "/qibla"},
        {"home-card-tawaf", VeluGlyph::tawaf, 0, "/tawaf"},
        {"home-quick-plans", std::nullopt, icons::playlistPlay, "/quran/plans"},
        {"home-quick-bookmarks", std::nullopt, icons::bookmarks, "/quran/bookmarks"},
    };
    for (const Spec& shape : specs) {
        auto* tile = new QuickTile(QString::fromLatin1(shape.key), shape.glyph, shape.icon, this);
        const QString to = QString::fromLatin1(shape.to);
        connect(tile, &QAbstractButton::clicked, this, [this, to] { go(m_scope, to); });
        m_tiles.append(tile);
    }
    // The height follows from the width and is set by placeTiles(), so the parent layout must not
    // stretch it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto update = [this](const auto&, const auto&) { m_refresh.request(); };
    m_subs.push_back(m_scope.listen(placeProvider, update, this));
    m_subs.push_back(m_scope.listen(qiblaTargetProvider, update, this));
    m_subs.push_back(m_scope.listen(tawafProvider, update, this));
}

QuickAccess::~QuickAccess() = default;

void QuickAccess::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const QString language = languageOf(this);
    const std::optional<QiblaTarget>& qibla = m_scope.read(qiblaTargetProvider);
    const QString bearing =
        qibla ? localizedGrouped(std::lround(qibla->bearingDeg), language) + QStringLiteral("°") : QString();
    const int rounds = m_scope.read(tawafProvider).rounds;
    const std::optional<Place>& place = m_scope.read(placeProvider);
    QString tawaf;
    // A count under way, 1 to 6 of 7, takes precedence over the location. At 0 or 7 the tile may
    // instead say the user is at the Haram, but only for a place that came from GPS, not one
    // chosen by hand.
    if (rounds >= 1 && rounds <= 6) {
        tawaf = l10n.homeTawafRounds(digitsOf(this, rounds), digitsOf(this, 7));
    } else if (place && place->fromGps && isAtHaram(place->lat, place->lng)) {
        tawaf = l10n.homeAtHaram();
    }
    const QString labels[] = {l10n.homeQuickQuran(),  l10n.homeQuickDuas(),     l10n.homeQuickZikr(),
                              l10n.homeQuickPrayer(), l10n.homeQuickQibla(),    l10n.homeQuickTawaf(),
                              l10n.homeQuickPlans(),  l10n.homeQuickBookmarks()};
    for (int i = 0; i < m_tiles.size(); ++i) {
        m_tiles[i]->setTexts(labels[i], i == 4 ? bearing : i == 5 ? tawaf : QString());
    }
    // A subtitle that now takes more or fewer lines changes every tile's height.
    updateGeometry();
    // Called directly because new texts alone bring no resize event when the width is unchanged.
    placeTiles();
}

// The tile width is rounded just as in placeTiles(), so subtitles are measured at the width they
// are drawn in. The count starts at 1 and the largest wins, giving all tiles one height.
int QuickAccess::tileHeightFor(int width) const
{
    const int tileWidth = int(std::round(double(width) / quickTilesPerRow(width)));
    int lines = 1;
    for (const QuickTile* tile : m_tiles)
        lines = std::max(lines, tile->subtitleLines(tileWidth));
    return QuickTile::tileHeight(lines);
}

int QuickAccess::heightForWidth(int width) const
{
    // At width 400 with tiles 104 high, two rows and one gap of 12 make 220; from 560 on there is
    // a single row and no gap.
    const int rows = 8 / quickTilesPerRow(width);
    return rows * tileHeightFor(width) + (rows - 1) * 12;
}

void QuickAccess::resizeEvent(QResizeEvent*)
{
    placeTiles();
}

// Mirrors the columns by hand for right-to-left: at width 400 with four per row, the first tile
// starts at x = 300 instead of 0. Each x is rounded from the exact fractional width, so rounding
// errors do not add up along the row.
void QuickAccess::placeTiles()
{
    const int perRow = quickTilesPerRow(width());
    const double tileWidth = double(width()) / perRow;
    const int tileHeight = tileHeightFor(width());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < m_tiles.size(); ++i) {
        const int row = i / perRow;
        const int column = i % perRow;
        const double x = rtl ? width() - (column + 1) * tileWidth : column * tileWidth;
        m_tiles[i]->setGeometry(int(std::round(x)), row * (tileHeight + 12), int(std::round(tileWidth)), tileHeight);
    }
    const int wanted = heightForWidth(width());
    // Setting the height causes a resize event that enters placeTiles() again; as the wanted
    // height depends on the width alone, this test ends the repetition on the second pass.
    if (height() != wanted) {
        setFixedHeight(wanted);
    }
}

}  // namespace velu
