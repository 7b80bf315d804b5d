#include "features/home/presentation/home_page.h"

#include "core/router/router_provider.h"
#include "core/text/digits.h"
#include "core/theme/palette_theme.h"
#include "core/ui/chip.h"
#include "core/ui/decorative.h"
#include "core/ui/glyph_icon.h"
#include "core/ui/icons.h"
#include "core/ui/open_mushaf.h"
#include "core/ui/section_title.h"
#include "core/ui/themed_label.h"
#include "features/duas/presentation/dua_of_the_day_card.h"
#include "features/home/presentation/occasion_banner.h"
#include "features/home/presentation/star_mark.h"
#include "features/prayer_times/application/clock_provider.h"
#include "features/prayer_times/application/place_controller.h"
#include "features/prayer_times/application/prayer_name.h"
#include "features/prayer_times/application/prayer_view.h"
#include "features/prayer_times/presentation/day_cycle_view.h"
#include "features/prayer_times/presentation/prayer_formats.h"
#include "features/prayer_times/presentation/prayer_widgets.h"
#include "features/qibla/application/qibla_providers.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/application/reading_progress.h"
#include "features/quran/presentation/language_of.h"
#include "features/quran/presentation/quran_time_card.h"
#include "features/recitation/presentation/now_playing_card.h"
#include "features/tawaf/application/tawaf_session.h"
#include "features/tawaf/domain/haram.h"
#include "features/zikr/application/zikr_today.h"
#include "features/zikr/presentation/tasbih_ring.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace velu {

Q_LOGGING_CATEGORY(lcHome, "velu.home")

namespace {

void go(Scope& scope, const QString& location)
{
    scope.read(routerProvider)->go(location);
}

void push(Scope& scope, const QString& location)
{
    scope.read(routerProvider)->push(location);
}

}  // namespace

int quickTilesPerRow(double availableWidth)
{
    return availableWidth >= 560 ? 8 : 4;
}

// The Hijri and Gregorian dates of now, and the place chip.
class HomeHeader : public QWidget {
public:
    HomeHeader(Scope& scope, QWidget* parent) : QWidget(parent), m_scope(scope)
    {
        setObjectName(QStringLiteral("homeHeader"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        auto* dates = new QVBoxLayout;
        dates->setSpacing(2);
        m_hijri = new ThemedLabel(QString(), TextStyle::titleMedium, PaletteRole::ink, this);
        m_hijri->setObjectName(QStringLiteral("homeHijri"));
        m_gregorian = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, this);
        m_gregorian->setObjectName(QStringLiteral("homeGregorian"));
        dates->addWidget(m_hijri);
        dates->addWidget(m_gregorian);
        row->addLayout(dates, 1);
        m_chip = new PlaceChip(true, this);
        m_chip->setObjectName(QStringLiteral("home-place"));
        m_chip->setMaximumChipWidth(140);
        connect(m_chip, &QAbstractButton::clicked, this, [this] { push(m_scope, QStringLiteral("/prayer/place")); });
        row->addWidget(m_chip, 0, Qt::AlignTop);
    }

    void refresh()
    {
        const QDateTime now = m_scope.read(clockProvider)();
        m_hijriText = formatHijri(this, now.toLocalTime());
        fitHijri();
        m_gregorian->setText(formatFullDate(this, now.toLocalTime().date()));
        const std::optional<Place>& place = m_scope.read(placeProvider);
        m_chip->setName(place ? placeName(this, *place) : QString());
        if (!place) {
            m_chip->setAccessibleName(AppLocalizations::of(this).homeChooseCity());
        }
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        fitHijri();
    }

private:
    // One line, the font scaled down until the date fits.
    void fitHijri()
    {
        QFont font = textFont(TextStyle::titleMedium);
        const int available = std::max(40, m_hijri->width());
        const int natural = QFontMetrics(font).horizontalAdvance(m_hijriText);
        if (natural > available && natural > 0) {
            font.setPixelSize(std::max(10, font.pixelSize() * available / natural));
        }
        m_hijri->setFont(font);
        m_hijri->setText(m_hijriText);
    }

    Scope& m_scope;
    QString m_hijriText;
    ThemedLabel* m_hijri;
    ThemedLabel* m_gregorian;
    PlaceChip* m_chip;
};

namespace {

// The gradient face of the next-prayer card, card colour top start to tint
// bottom end.
class GradientFace : public QWidget {
public:
    using QWidget::QWidget;
    // The dial sits in the bottom end corner: 12 from the end, 16 from the bottom.
    void setCornerWidget(QWidget* corner) { m_corner = corner; }
    void placeCorner()
    {
        if (!m_corner) {
            return;
        }
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        m_corner->move(rtl ? 12 : width() - 12 - m_corner->width(), height() - 16 - m_corner->height());
        m_corner->lower();
    }

protected:
    void resizeEvent(QResizeEvent*) override { placeCorner(); }
    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::LayoutDirectionChange) {
            placeCorner();
        }
    }

    void paintEvent(QPaintEvent*) override
    {
        const VeluPalette palette = paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        QLinearGradient gradient(rtl ? QPointF(width(), 0) : QPointF(0, 0),
                                 rtl ? QPointF(0, height()) : QPointF(width(), height()));
        gradient.setColorAt(0, palette.card);
        gradient.setColorAt(1, palette.tint);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), SoftCard::kRadius - 1, SoftCard::kRadius - 1);
        p.fillPath(clip, gradient);
    }

private:
    QPointer<QWidget> m_corner;
};

}  // namespace

HomeNextPrayer::HomeNextPrayer(Scope& scope, QWidget* parent) : SoftCard(nullptr, true, parent), m_scope(scope)
{
    setObjectName(QStringLiteral("home-next-prayer"));
    setPadding(QMargins(0, 0, 0, 0));
    auto* face = new GradientFace;
    m_body = face;
    // The dial first, so the texts lie over it.
    m_dial = new DayCycleView(face);
    m_dial->setFixedSize(150, 96);
    face->setCornerWidget(m_dial);
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(0);

    m_withView = new QWidget(face);
    auto* with = new QVBoxLayout(m_withView);
    with->setContentsMargins(0, 0, 0, 0);
    with->setSpacing(0);
    auto* top = new QHBoxLayout;
    m_label = new ThemedLabel(QString(), TextStyle::labelLarge, PaletteRole::inkMuted, m_withView);
    m_viewAll = makeTextButton(QString(), m_withView);
    m_viewAll->setObjectName(QStringLiteral("home-view-all"));
    connect(m_viewAll, &QPushButton::clicked, this, [this] { go(m_scope, QStringLiteral("/prayer")); });
    top->addWidget(m_label, 1);
    top->addWidget(m_viewAll);
    with->addLayout(top);
    m_name = new ThemedLabel(QString(), TextStyle::titleLarge, PaletteRole::primary, m_withView);
    m_name->setObjectName(QStringLiteral("home-next-name"));
    with->addWidget(m_name);
    m_time = new ThemedLabel(QString(), TextStyle::displaySmall, PaletteRole::ink, m_withView);
    m_time->setObjectName(QStringLiteral("homeNextTime"));
    QFont timeFont = textFont(TextStyle::displaySmall);
    timeFont.setWeight(QFont::DemiBold);
    m_time->setFont(timeFont);
    with->addWidget(m_time);
    with->addSpacing(4);
    auto* placeRow = new QHBoxLayout;
    placeRow->setSpacing(4);
    placeRow->addWidget(new PrayerIcon(prayerIcons::locationOn, 16, &VeluPalette::inkMuted, m_withView));
    m_place = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, m_withView);
    m_place->setObjectName(QStringLiteral("homeNextPlace"));
    placeRow->addWidget(m_place, 1);
    with->addLayout(placeRow);
    with->addSpacing(12);
    m_countdown = new PillLabel(TextStyle::labelLarge, &VeluPalette::primary, &VeluPalette::onPrimary, m_withView);
    m_countdown->setObjectName(QStringLiteral("home-countdown"));
    with->addWidget(m_countdown, 0, Qt::AlignLeading);
    column->addWidget(m_withView);

    m_noView = new QWidget(face);
    auto* none = new QVBoxLayout(m_noView);
    none->setContentsMargins(0, 4, 0, 0);
    none->setSpacing(4);
    m_promptTitle = new ThemedLabel(QString(), TextStyle::titleLarge, PaletteRole::ink, m_noView);
    m_promptLine = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, m_noView);
    m_promptLine->setWordWrap(true);
    none->addWidget(m_promptTitle);
    none->addWidget(m_promptLine);
    none->addSpacing(12);
    m_chooseCity = makeFilledButton(QString(), m_noView);
    m_chooseCity->setObjectName(QStringLiteral("home-choose-city"));
    connect(m_chooseCity, &QPushButton::clicked, this, [this] { push(m_scope, QStringLiteral("/prayer/place")); });
    none->addWidget(m_chooseCity, 0, Qt::AlignLeading);
    column->addWidget(m_noView);
    setChild(face);

    m_viewSub = m_scope.listen(prayerViewProvider, [this](const auto&, const auto&) {
        QTimer::singleShot(0, this, [this] { refresh(); });
    }, this);
}

HomeNextPrayer::~HomeNextPrayer() = default;

void HomeNextPrayer::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    std::optional<PrayerView> view;
    try {
        view = m_scope.read(prayerViewProvider);
    } catch (const std::exception& e) {
        qCWarning(lcHome) << "prayer view failed:" << e.what();
    }
    m_withView->setVisible(bool(view));
    m_noView->setVisible(!view);
    m_dial->setVisible(bool(view));
    if (!view) {
        setTapAction(nullptr);
        m_promptTitle->setText(l10n.homeChooseCity());
        m_promptLine->setText(l10n.homeChooseCityLine());
        m_chooseCity->setText(l10n.homeChooseCity());
        m_chooseCity->setIcon(QIcon());
        return;
    }
    setTapAction([this] { go(m_scope, QStringLiteral("/prayer")); });
    m_label->setText(l10n.prayerNextLabel());
    m_viewAll->setText(l10n.homeViewAll());
    m_name->setText(prayerName(l10n, view->next.prayer));
    m_time->setText(formatPrayerTime(this, view->next.atUtc, view->place.tz));
    m_place->setText(placeName(this, view->place));
    m_countdown->setText(formatCountdown(this, view->now, view->next.atUtc));
    m_dial->setDay(view->today.times, view->now, view->next.prayer);
    static_cast<GradientFace*>(m_body)->placeCorner();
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
    void setTexts(const QString& label, const QString& subtitle)
    {
        m_label = label;
        m_subtitle = subtitle;
        setText(label);
        setAccessibleName(subtitle.isEmpty() ? label : label + QStringLiteral(", ") + subtitle);
        update();
    }
    QString subtitle() const { return m_subtitle; }
    static int tileHeight()
    {
        return 56 + 8 + QFontMetrics(textFont(TextStyle::labelLarge)).height()
               + QFontMetrics(textFont(TextStyle::labelSmall)).height() + 4;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeluPalette palette = paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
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
        p.drawRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
        if (m_glyph) {
            p.save();
            p.translate(square.center() - QPointF(14, 14));
            paintGlyph(p, *m_glyph, palette.primary, 28);
            p.restore();
        } else {
            paintIcon(p, square, m_icon, 26, palette.primary);
        }
        const QFont labelFont = textFont(TextStyle::labelLarge);
        const QFontMetrics labelMetrics(labelFont);
        const QRectF labelBox(2, 64, width() - 4, labelMetrics.height());
        p.setFont(labelFont);
        p.setPen(palette.ink);
        p.drawText(labelBox, Qt::AlignCenter, labelMetrics.elidedText(m_label, Qt::ElideRight, int(labelBox.width())));
        if (!m_subtitle.isEmpty()) {
            const QFont subFont = textFont(TextStyle::labelSmall);
            const QFontMetrics subMetrics(subFont);
            const QRectF subBox(2, labelBox.bottom(), width() - 4, subMetrics.height());
            p.setFont(subFont);
            p.setPen(palette.inkMuted);
            p.drawText(subBox, Qt::AlignCenter, subMetrics.elidedText(m_subtitle, Qt::ElideRight, int(subBox.width())));
        }
    }

private:
    std::optional<VeluGlyph> m_glyph;
    char16_t m_icon;
    QString m_label;
    QString m_subtitle;
};

// The eight tiles in rows of eight (from 560 of width) or four, 12 apart.
class QuickAccess : public QWidget {
public:
    QuickAccess(Scope& scope, QWidget* parent) : QWidget(parent), m_scope(scope)
    {
        setObjectName(QStringLiteral("homeQuickAccess"));
        struct Spec {
            const char* key;
            std::optional<VeluGlyph> glyph;
            char16_t icon;
            const char* to;
        };
        const Spec specs[] = {
            {"home-quick-quran", VeluGlyph::quran, 0, "/quran"},
            {"home-quick-duas", std::nullopt, prayerIcons::helpingHands, "/duas"},
            {"home-quick-zikr", VeluGlyph::zikr, 0, "/zikr"},
            {"home-quick-prayer", VeluGlyph::prayer, 0, "/prayer"},
            {"home-card-qibla", std::nullopt, prayerIcons::compassRose, "/qibla"},
            {"home-card-tawaf", VeluGlyph::tawaf, 0, "/tawaf"},
            {"home-quick-plans", std::nullopt, prayerIcons::playlistPlay, "/quran/plans"},
            {"home-quick-bookmarks", std::nullopt, prayerIcons::bookmarks, "/quran/bookmarks"},
        };
        for (const Spec& shape : specs) {
            auto* tile = new QuickTile(QString::fromLatin1(shape.key), shape.glyph, shape.icon, this);
            const QString to = QString::fromLatin1(shape.to);
            connect(tile, &QAbstractButton::clicked, this, [this, to] { go(m_scope, to); });
            m_tiles.append(tile);
        }
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    void refresh()
    {
        const AppLocalizations& l10n = AppLocalizations::of(this);
        const QString language = languageOf(this);
        const std::optional<QiblaTarget>& qibla = m_scope.read(qiblaTargetProvider);
        const QString bearing =
            qibla ? localizedGrouped(std::lround(qibla->bearingDeg), language) + QStringLiteral("°") : QString();
        const int rounds = m_scope.read(tawafProvider).rounds;
        const std::optional<Place>& place = m_scope.read(placeProvider);
        QString tawaf;
        if (rounds >= 1 && rounds <= 6) {
            tawaf = l10n.homeTawafRounds(digitsOf(this, rounds), digitsOf(this, 7));
        } else if (place && place->fromGps && isAtHaram(place->lat, place->lng)) {
            tawaf = l10n.homeAtHaram();
        }
        const QString labels[] = {l10n.homeQuickQuran(), l10n.homeQuickDuas(),  l10n.homeQuickZikr(),
                                  l10n.homeQuickPrayer(), l10n.homeQuickQibla(), l10n.homeQuickTawaf(),
                                  l10n.homeQuickPlans(),  l10n.homeQuickBookmarks()};
        for (int i = 0; i < m_tiles.size(); ++i) {
            m_tiles[i]->setTexts(labels[i], i == 4 ? bearing : i == 5 ? tawaf : QString());
        }
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int rows = 8 / quickTilesPerRow(width);
        return rows * QuickTile::tileHeight() + (rows - 1) * 12;
    }
    QSize sizeHint() const override { return {560, heightForWidth(560)}; }
    QSize minimumSizeHint() const override { return {280, heightForWidth(280)}; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int perRow = quickTilesPerRow(width());
        const double tileWidth = double(width()) / perRow;
        const int tileHeight = QuickTile::tileHeight();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        for (int i = 0; i < m_tiles.size(); ++i) {
            const int row = i / perRow;
            const int column = i % perRow;
            const double x = rtl ? width() - (column + 1) * tileWidth : column * tileWidth;
            m_tiles[i]->setGeometry(int(std::round(x)), row * (tileHeight + 12), int(std::round(tileWidth)), tileHeight);
        }
        const int wanted = heightForWidth(width());
        if (height() != wanted) {
            setFixedHeight(wanted);
        }
    }

private:
    Scope& m_scope;
    QList<QuickTile*> m_tiles;
};

namespace {

// The compact card: leading element, title, subtitle, optional extra row and
// a chevron, in a tappable SoftCard.
class CompactCard : public SoftCard {
public:
    CompactCard(const QString& key, QWidget* leading, QWidget* parent) : SoftCard(nullptr, true, parent)
    {
        setObjectName(key);
        setPadding(QMargins(12, 12, 12, 12));
        auto* body = new QWidget;
        auto* row = new QHBoxLayout(body);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        leading->setParent(body);
        row->addWidget(leading);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        m_title = new ThemedLabel(QString(), TextStyle::titleMedium, PaletteRole::ink, body);
        m_title->setObjectName(key + QStringLiteral("-title"));
        m_subtitle = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, body);
        m_subtitle->setObjectName(key + QStringLiteral("-subtitle"));
        m_subtitle->setWordWrap(true);
        m_extra = new QWidget(body);
        auto* extra = new QVBoxLayout(m_extra);
        extra->setContentsMargins(0, 4, 0, 0);
        m_extraLayout = extra;
        m_extra->hide();
        texts->addWidget(m_title);
        texts->addWidget(m_subtitle);
        texts->addWidget(m_extra);
        row->addLayout(texts, 1);
        m_chevron = new PrayerIcon(prayerIcons::chevron, 24, &VeluPalette::inkMuted, body);
        row->addWidget(m_chevron);
        setChild(body);
    }
    void setTexts(const QString& title, const QString& subtitle)
    {
        m_title->setText(title);
        m_subtitle->setText(subtitle);
        setAccessibleName(title + QStringLiteral(", ") + subtitle);
    }
    QWidget* extra() const { return m_extra; }
    QVBoxLayout* extraLayout() const { return m_extraLayout; }

protected:
    void changeEvent(QEvent* event) override
    {
        SoftCard::changeEvent(event);
        if (event->type() == QEvent::LayoutDirectionChange) {
            // The chevron points to the end side.
            m_chevron->setGlyph(layoutDirection() == Qt::RightToLeft ? icons::chevronLeft : prayerIcons::chevron,
                                &VeluPalette::inkMuted);
        }
    }

private:
    ThemedLabel* m_title;
    ThemedLabel* m_subtitle;
    QWidget* m_extra;
    QVBoxLayout* m_extraLayout;
    PrayerIcon* m_chevron;
};

// The open book drawn in the palette's colours.
class PaletteMushaf : public OpenMushaf {
public:
    explicit PaletteMushaf(QWidget* parent = nullptr) : OpenMushaf(Qt::black, Qt::white, Qt::white, 64, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        const VeluPalette palette = paletteOf(this);
        setColours(palette.primary, palette.tint, palette.card);
        OpenMushaf::paintEvent(event);
    }
};

}  // namespace

// The reading card: continue at the last read verse, or start reading.
class QuranCard : public CompactCard {
public:
    QuranCard(Scope& scope, QWidget* parent)
        : CompactCard(QStringLiteral("home-card-quran"), new PaletteMushaf, parent), m_scope(scope)
    {
    }

    void refresh()
    {
        const AppLocalizations& l10n = AppLocalizations::of(this);
        std::optional<AyahRef> last;
        const AsyncValue<std::optional<AyahRef>>& progress = m_scope.read(readingProgressProvider);
        if (progress.hasValue()) {
            last = progress.value();
        }
        // The surah list is asked for only once there is a verse to name.
        std::optional<Surah> surah;
        if (last) {
            if (!m_surahsSub) {
                m_surahsSub.emplace(m_scope.listen(surahsProvider, [this](const auto&, const auto&) {
                    QTimer::singleShot(0, this, [this] { refresh(); });
                }, this));
            }
            const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
            if (surahs.hasValue() && last->surah >= 1 && last->surah <= surahs.value().size()) {
                surah = surahs.value().at(last->surah - 1);
            }
        }
        if (last && surah) {
            setTexts(l10n.homeContinueReading(), surahName(this, *surah) + u' ' + digitsOf(this, last->ayah));
            const QString to = QStringLiteral("/quran/%1/%2").arg(last->surah).arg(last->ayah);
            setTapAction([this, to] { go(m_scope, to); });
        } else {
            setTexts(l10n.homeReadQuran(), l10n.homeQuranSubtitle());
            setTapAction([this] { go(m_scope, QStringLiteral("/quran")); });
        }
    }

private:
    Scope& m_scope;
    std::optional<Subscription> m_surahsSub;
};

namespace {

// The ring of a chip: (total − remaining) / total on a tint track.
class ProgressRing : public QWidget {
public:
    ProgressRing(double fraction, bool done, QWidget* parent) : QWidget(parent), m_fraction(fraction), m_done(done)
    {
        setFixedSize(28, 28);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeluPalette palette = paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.setPen(QPen(palette.tint, 2.5));
        p.drawEllipse(box);
        QPen arc(m_done ? palette.tertiary : palette.accent, 2.5);
        arc.setCapStyle(Qt::RoundCap);
        p.setPen(arc);
        p.drawArc(box, 90 * 16, -int(std::round(m_fraction * 360 * 16)));
    }

private:
    double m_fraction;
    bool m_done;
};

// One zikr of the chips row, with today's status when it has one.
class ZikrChip : public SoftCard {
public:
    ZikrChip(Scope& scope, const Zikr& zikr, QWidget* parent) : SoftCard(nullptr, false, parent), m_scope(scope), m_zikr(zikr)
    {
        setObjectName(QStringLiteral("home-zikr-%1").arg(zikr.id));
        setFixedWidth(196);
        setPadding(QMargins(12, 8, 12, 8));
        const qint64 id = zikr.id;
        setTapAction([this, id] { go(m_scope, QStringLiteral("/zikr/%1/session").arg(id)); });
        m_sub = m_scope.listen(todayStatusProvider(zikr.id), [this](const auto&, const auto&) {
            QTimer::singleShot(0, this, [this] { rebuild(); });
        }, this);
        rebuild();
    }

private:
    void rebuild()
    {
        const AppLocalizations& l10n = AppLocalizations::of(this);
        const AsyncValue<std::optional<ZikrTodayStatus>>& value = m_scope.read(todayStatusProvider(m_zikr.id));
        const std::optional<ZikrTodayStatus> status = value.hasValue() ? value.value() : std::nullopt;
        auto* body = new QWidget;
        auto* row = new QHBoxLayout(body);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        if (status) {
            const double fraction = status->total > 0 ? double(status->total - status->remaining) / status->total : 0;
            row->addWidget(new ProgressRing(fraction, status->done, body));
        } else {
            row->addWidget(new StarMark(paletteOf(this).accent, 28, body));
        }
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* name = new ThemedLabel(m_zikr.name, TextStyle::labelLarge, PaletteRole::ink, body);
        texts->addWidget(name);
        if (status) {
            const QString line = status->done ? l10n.homeDoneForToday()
                                              : l10n.homeZikrRemaining(digitsOf(this, status->remaining),
                                                                       digitsOf(this, status->total));
            texts->addWidget(new ThemedLabel(line, TextStyle::labelSmall,
                                             status->done ? PaletteRole::tertiary : PaletteRole::inkMuted, body));
        }
        row->addLayout(texts, 1);
        auto* trailing = status && status->done
                             ? new PrayerIcon(prayerIcons::checkCircle, 22, &VeluPalette::tertiary, body)
                             : new PrayerIcon(prayerIcons::playCircle, 22, &VeluPalette::primary, body);
        if (status && status->done) {
            trailing->setAccessibleName(l10n.homeDoneForToday());
        }
        row->addWidget(trailing);
        setChild(body);
        setAccessibleName(m_zikr.name);
    }

    Scope& m_scope;
    Zikr m_zikr;
    Subscription m_sub;
};

}  // namespace

// "Your zikr", the zikr card with today's ring, and a chip per zikr.
// Its widgets are children of the list itself, so the cards' shadows, painted
// on their parent, are not clipped by a section box.
class ZikrSection : public QObject {
public:
    ZikrSection(Scope& scope, QWidget* list, QVBoxLayout* column) : QObject(list), m_scope(scope), m_list(list)
    {
        setObjectName(QStringLiteral("homeZikrSection"));
        m_column = new QVBoxLayout;
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(0);
        column->addLayout(m_column);
        m_ring = new TasbihRing(0, 33, false);
        m_ring->setFixedSize(64, 64);
        m_card = new CompactCard(QStringLiteral("home-card-zikr"), m_ring, list);
        m_card->setTapAction([this] { go(m_scope, QStringLiteral("/zikr")); });
        m_card->setParent(list);
        auto* done = new QWidget(m_card->extra());
        done->setObjectName(QStringLiteral("home-zikr-done"));
        auto* doneRow = new QHBoxLayout(done);
        doneRow->setContentsMargins(0, 0, 0, 0);
        doneRow->setSpacing(4);
        doneRow->addWidget(new PrayerIcon(prayerIcons::checkCircle, 16, &VeluPalette::tertiary, done));
        m_doneText = new ThemedLabel(QString(), TextStyle::labelMedium, PaletteRole::tertiary, done);
        doneRow->addWidget(m_doneText, 1);
        m_card->extraLayout()->addWidget(done);
    }

    void refresh()
    {
        const AppLocalizations& l10n = AppLocalizations::of(m_list);
        const AsyncValue<QList<Zikr>>& zikrsValue = m_scope.read(zikrsProvider);
        const QList<Zikr> zikrs = zikrsValue.hasValue() ? zikrsValue.value() : QList<Zikr>{};
        const bool any = !zikrs.isEmpty();
        if (!m_title || any != m_titleHasAction || l10n.localeName() != m_titleLanguage) {
            delete m_title;
            m_title = any ? new SectionTitle(l10n.homeYourZikr(), l10n.homeSeeAll(),
                                             [this] { go(m_scope, QStringLiteral("/zikr")); }, m_list)
                          : new SectionTitle(l10n.homeYourZikr(), m_list);
            m_title->setObjectName(QStringLiteral("homeZikrTitle"));
            m_column->insertWidget(0, m_title);
            m_titleHasAction = any;
            m_titleLanguage = l10n.localeName();
        }
        if (m_column->indexOf(m_card) < 0) {
            m_column->addWidget(m_card);
        }

        const AsyncValue<std::optional<ZikrTodaySummary>>& summaryValue = m_scope.read(todaySummaryProvider);
        const std::optional<ZikrTodaySummary> summary = summaryValue.hasValue() ? summaryValue.value() : std::nullopt;
        const int count =
            summary && summary->total > 0 ? int(std::lround(33.0 * summary->done / summary->total)) : 0;
        const bool complete = summary && summary->done == summary->total;
        m_ring->setProgress(count, 33, complete);
        m_card->setTexts(l10n.homeZikrTitle(), summary ? l10n.homeZikrSummary(digitsOf(m_list, summary->done),
                                                                             digitsOf(m_list, summary->total))
                                                       : l10n.homeZikrEmpty());
        m_doneText->setText(l10n.homeDoneForToday());
        m_card->extra()->setVisible(complete);

        if (zikrs != m_chipsOf) {
            delete m_chips;
            m_chips = nullptr;
            m_chipsOf = zikrs;
            if (any) {
                auto* scroll = new QScrollArea(m_list);
                scroll->setObjectName(QStringLiteral("homeZikrChips"));
                scroll->setFrameShape(QFrame::NoFrame);
                scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                scroll->setWidgetResizable(true);
                auto* strip = new QWidget(scroll);
                auto* row = new QHBoxLayout(strip);
                row->setContentsMargins(0, 8, 0, 8);
                row->setSpacing(12);
                for (const Zikr& zikr : zikrs) {
                    row->addWidget(new ZikrChip(m_scope, zikr, strip));
                }
                row->addStretch(1);
                scroll->setWidget(strip);
                scroll->setFixedHeight(QFontMetrics(textFont(TextStyle::labelLarge)).height() * 44 / 20 + 32);
                m_chips = scroll;
                m_chips->setContentsMargins(0, 8, 0, 0);
                m_column->addWidget(m_chips);
            }
        }
    }

private:
    Scope& m_scope;
    QWidget* m_list;
    QVBoxLayout* m_column;
    SectionTitle* m_title = nullptr;
    bool m_titleHasAction = false;
    QString m_titleLanguage;
    TasbihRing* m_ring;
    CompactCard* m_card;
    ThemedLabel* m_doneText;
    QWidget* m_chips = nullptr;
    QList<Zikr> m_chipsOf;
};

HomePage::HomePage(Scope& scope, QWidget* parent) : QWidget(parent), m_scope(scope)
{
    setObjectName(QStringLiteral("page-home"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("homeList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* inner = new QWidget(scroll);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 12, 16, 32);
    column->setSpacing(0);

    m_header = new HomeHeader(scope, inner);
    column->addWidget(m_header);
    column->addWidget(new OccasionBanner(scope, inner));
    if (QWidget* playing = scope.read(nowPlayingCardProvider)(scope, inner)) {
        column->addWidget(playing);
    }
    column->addSpacing(16);
    m_next = new HomeNextPrayer(scope, inner);
    column->addWidget(m_next);
    column->addSpacing(24);
    m_quick = new QuickAccess(scope, inner);
    column->addWidget(m_quick);
    column->addSpacing(24);
    m_quran = new QuranCard(scope, inner);
    column->addWidget(m_quran);
    if (QWidget* time = scope.read(quranTimeCardProvider)(scope, inner)) {
        column->addSpacing(12);
        column->addWidget(time);
    }
    column->addSpacing(24);
    m_zikr = new ZikrSection(scope, inner, column);
    // The verse of the day: its title only over a card to title.
    if (QWidget* dua = scope.read(duaOfTheDayCardProvider)(scope, inner)) {
        column->addSpacing(24);
        m_verseTitle = new SectionTitle(AppLocalizations::of(this).homeTodaysVerse(), inner);
        m_verseTitle->setObjectName(QStringLiteral("homeVerseTitle"));
        column->addWidget(m_verseTitle);
        column->addWidget(dua);
    }
    column->addStretch(1);
    scroll->setWidget(inner);

    auto update = [this](const auto&, const auto&) { m_refresh.request(); };
    m_subs.push_back(m_scope.listen(placeProvider, update, this));
    m_subs.push_back(m_scope.listen(prayerViewProvider, update, this));
    m_subs.push_back(m_scope.listen(qiblaTargetProvider, update, this));
    m_subs.push_back(m_scope.listen(tawafProvider, update, this));
    m_subs.push_back(m_scope.listen(readingProgressProvider, update, this));
    m_subs.push_back(m_scope.listen(zikrsProvider, update, this));
    m_subs.push_back(m_scope.listen(todaySummaryProvider, update, this));
    refresh();
}

HomePage::~HomePage() = default;

void HomePage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange) {
        m_refresh.request();
    }
}

void HomePage::refresh()
{
    m_header->refresh();
    m_next->refresh();
    m_quick->refresh();
    m_quran->refresh();
    m_zikr->refresh();
}

}  // namespace velu
