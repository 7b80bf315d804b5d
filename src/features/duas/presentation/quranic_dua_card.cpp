/*
 * Shows one passage of the Quran as a card that fills itself in as its data arrives. The
 * constructor puts up an empty body and listens for the verses and the surah list; the first
 * refresh() that finds both calls build() once, and later ones update the listen button and the
 * translation. Changes in the providers reach refresh() through m_refresh, while a change of
 * language goes straight to retranslate(). m_loaded separates the two phases: the widgets that
 * retranslate(), showActions() and showTranslation() touch exist from build() on.
 */
#include "features/duas/presentation/quranic_dua_card.h"

#include "core/audio/quran_player.h"
#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/theme/text_styles.h"
#include "core/ui/accessible_role.h"
#include "core/ui/icons.h"
#include "core/ui/page_action.h"
#include "core/ui/pill_label.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "core/ui/wrap_row.h"
#include "features/audio/application/recitation_controller.h"
#include "features/duas/application/duas_providers.h"
#include "features/duas/presentation/favourite_heart.h"
#include "features/quran/application/language_of.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/domain/ayah_marker.h"
#include "features/quran/presentation/ruled_text.h"
#include "features/translations/application/translation_providers.h"
#include "features/translations/presentation/translation_block.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace velu {
namespace {

constexpr qreal kLinkIcon = 18;

}  // namespace

DuaReferenceLink::DuaReferenceLink(QWidget* parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Icon, gap, text and a small margin: a text 100.3 wide gives 18 + 6 + 100.3 + 4 = 128.3, rounded
// up to 129. Rounding down could leave the text short of room and elide it.
QSize DuaReferenceLink::sizeHint() const
{
    const QFontMetricsF metrics(textFont(TextStyle::labelLarge));
    return {int(std::ceil(kLinkIcon + 6 + metrics.horizontalAdvance(text()) + 4)), 40};
}

void DuaReferenceLink::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VeluPalette palette = paletteOf(this);
    // Pressed is tinted more strongly than hovered or focused; without any of the three no
    // background is drawn.
    if (underMouse() || hasFocus() || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(palette.primary, isDown() ? 0.14 : 0.08));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The icon sits 2 px from the leading edge. In a link 129 wide that is x 2 from left to right
    // and x 109 from right to left.
    const QRectF icon(rtl ? width() - 2 - kLinkIcon : 2, (height() - kLinkIcon) / 2, kLinkIcon, kLinkIcon);
    paintIcon(p, icon, icons::menuBook, kLinkIcon, palette.accent);
    const QFont font = textFont(TextStyle::labelLarge);
    const QFontMetricsF metrics(font);
    // The 28 px taken off are the icon, its 2 px margin, the 6 px gap and 2 px at the far end. At
    // the hinted width of 129 this leaves 101, enough for a text of 100.3; a narrower link elides.
    const qreal textWidth = std::min<qreal>(metrics.horizontalAdvance(text()), width() - kLinkIcon - 10);
    const qreal x = rtl ? icon.left() - 6 - textWidth : icon.right() + 6;
    const QRectF box(x, 0, textWidth, height());
    p.setFont(font);
    p.setPen(palette.ink);
    // AlignAbsolute stops Qt from mirroring left and right for right-to-left text, since the side
    // has already been chosen here.
    p.drawText(box, Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft),
               metrics.elidedText(text(), Qt::ElideRight, textWidth));
    // The underline is placed from the middle of the link: with a height of 40 and an ascent of 14
    // it lies at 20 + 7 + 3 = 30. It spans the text box, so an elided label is underlined just as
    // far as its box.
    const qreal baseline = height() / 2 + metrics.ascent() / 2 + 3;
    p.setPen(QPen(palette.accent, 1.2));
    p.drawLine(QPointF(box.left(), baseline), QPointF(box.right(), baseline));
}

// ---------------------------------------------------------------------------

bool QuranicDuaCard::isBeingRecited(const RecitationState& state, const QuranicRange& range)
{
    // A failed recitation still matches, as its status is not idle; listenState() relies on this
    // to tell a failure of this dua from one of another.
    return state.status != RecitationStatus::idle && state.surah == range.from.surah
           && state.untilAyah == range.to.ayah;
}

QuranicDuaCard::ListenState QuranicDuaCard::listenState() const
{
    // Until something has made the player nothing can be recited.
    if (!m_scope.contains(quranPlayerProvider))
        return ListenState::none;
    // Read only after the check above, because reading the recitation state would itself make the
    // player.
    const RecitationState& state = m_scope.read(recitationProvider);
    if (!isBeingRecited(state, m_range))
        return ListenState::none;
    return state.status == RecitationStatus::error ? ListenState::failed : ListenState::underWay;
}

QString QuranicDuaCard::referenceLabel(const QWidget* widget, const QString& surahName, const QuranicRange& range)
{
    // Only the last ayah of `to` is written, so the range is taken to stay within one surah: 2:285
    // to 2:286 reads "2:285-286", a single ayah just "2:127".
    QString reference = digitsOf(widget, range.from.surah) + u':' + digitsOf(widget, range.from.ayah);
    if (range.to.ayah != range.from.ayah)
        reference += u'-' + digitsOf(widget, range.to.ayah);
    return surahName + u' ' + reference;
}

QuranicDuaCard::QuranicDuaCard(Scope& scope, const QuranicRange& range, QWidget* parent)
    : SoftCard(nullptr, false, parent)
    , m_scope(scope)
    , m_range(range)
    , m_key(quranicDuaKey(range))
    , m_refresh(this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("qdua-") + m_key);
    m_body = new QWidget;
    // The fixed height keeps the page from collapsing around a card that is still waiting; build()
    // lifts it.
    m_body->setFixedHeight(kPlaceholderHeight);
    setChild(m_body);
    // Both listeners only ask for a refresh, so verses and surahs may arrive in either order.
    auto request = [this](const auto&, const auto&) { m_refresh.request(); };
    scope.listen(quranicDuaAyatProvider, request, this);
    scope.listen(surahsProvider, request, this);
    // The data may already be in, in which case the card is built before the constructor returns.
    refresh();
}

QuranicDuaCard::~QuranicDuaCard()
{
    // This subscription is replaced whenever the span of verses changes, so the card holds it
    // itself and ends it here.
    if (m_translationSub)
        m_translationSub->cancel();
}

void QuranicDuaCard::changeEvent(QEvent* event)
{
    SoftCard::changeEvent(event);
    // Before build() there are no labels to reword, and retranslate() would follow null pointers.
    // A card built later takes the language of that moment.
    if (event->type() == QEvent::LocaleChange && m_loaded)
        retranslate();
}

void QuranicDuaCard::refresh()
{
    if (!m_loaded) {
        const auto& ayat = m_scope.read(quranicDuaAyatProvider);
        const auto& surahs = m_scope.read(surahsProvider);
        // Both are needed at once: build() takes the verses from one and retranslate() the surah's
        // name from the other. Until then the card stays an empty box, also when a read has failed
        // without a value.
        if (!ayat.hasValue() || !surahs.hasValue())
            return;
        build();
    }
    showActions();
    showTranslation();
}

void QuranicDuaCard::build()
{
    // Set first, because build() ends in retranslate(), whose call of showActions() returns at
    // once while this is false.
    m_loaded = true;
    // Only a card with its verses follows the rest. The recitation state makes
    // the player (the media module and the sound server): until something has
    // made it nothing can be recited, so the card follows it only from then.
    auto request = [this](const auto&, const auto&) { m_refresh.request(); };
    m_scope.listen(activePackProvider, request, this);
    // The refresh asked for after listening picks up a recitation that was already running when
    // the card began to follow it.
    m_scope.whenCreated(quranPlayerProvider, this, [this, request] {
        m_scope.listen(recitationProvider, request, this);
        m_refresh.request();
    });
    // Undoes setFixedHeight(), which had set the minimum and the maximum; clearing just one of
    // them would still hold the body at 120 from the other side.
    m_body->setMinimumHeight(0);
    m_body->setMaximumHeight(QWIDGETSIZE_MAX);
    m_column = new QVBoxLayout(m_body);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    m_reference = new DuaReferenceLink(m_body);
    m_reference->setObjectName(QStringLiteral("ref-") + m_key);
    connect(m_reference, &QAbstractButton::clicked, this,
            [this] { m_scope.read(routerProvider)->go(location::reader(m_range.from.surah, m_range.from.ayah)); });
    // The stretch gives the link's cell all spare width, which pushes the buttons to the far edge,
    // while the alignment keeps the link itself, and so its clickable area, no wider than it
    // needs.
    top->addWidget(m_reference, 1, Qt::AlignLeading | Qt::AlignVCenter);
    m_listen = new RoundIconButton(icons::playCircle, PaletteRole::primary, m_body);
    m_listen->setObjectName(QStringLiteral("play-") + m_key);
    // The state is asked for at the click and not remembered from the last refresh, so the button
    // acts on what is going on now even if a refresh is still pending.
    connect(m_listen, &QAbstractButton::clicked, this, [this] {
        // A failed recitation of this dua is tried again, as Listen.
        if (listenState() == ListenState::underWay)
            runPageAction(this, QStringLiteral("dua card stop"),
                          [this] { return m_scope.notifier(recitationProvider).stop(); });
        else
            runPageAction(this, QStringLiteral("dua card listen"), [this] {
                // The last ayah is passed along so that the recitation ends with the passage. It
                // is also what isBeingRecited() later compares to recognise this dua.
                return m_scope.notifier(recitationProvider)
                    .playSurah(m_range.from.surah, m_range.from.ayah, m_range.to.ayah);
            });
    });
    m_share = new RoundIconButton(icons::share, PaletteRole::inkMuted, m_body);
    m_share->setObjectName(QStringLiteral("share-") + m_key);
    connect(m_share, &QAbstractButton::clicked, this,
            [this] { m_scope.read(routerProvider)->go(location::duaShare(m_key)); });
    m_favourite = new FavouriteHeart(m_scope, m_key, this, m_body);
    for (QWidget* button :
         {static_cast<QWidget*>(m_listen), static_cast<QWidget*>(m_share), static_cast<QWidget*>(m_favourite)})
        top->addWidget(button, 0, Qt::AlignVCenter);
    m_column->addLayout(top);

    // The recitation of this dua that failed, worded as the reader's bar words it.
    m_recitationFailed = new ThemedLabel(QString(), TextStyle::bodyMedium, PaletteRole::error, m_body);
    m_recitationFailed->setObjectName(QStringLiteral("play-failed-") + m_key);
    m_recitationFailed->setWordWrap(true);
    m_recitationFailed->hide();
    m_column->addWidget(m_recitationFailed);

    // A passage without a topic (the adhkar) has no "For" line.
    const QList<DuaTopic> topicsOfRange = duaTopics(m_range);
    if (!topicsOfRange.isEmpty()) {
        auto* topics = new WrapRow(6, m_body);
        topics->setObjectName(QStringLiteral("topics-") + m_key);
        m_for = new ThemedLabel(QString(), TextStyle::labelMedium, PaletteRole::inkMuted);
        m_for->setContentsMargins(0, 4, 0, 4);
        topics->addWidget(m_for);
        for (DuaTopic topic : topicsOfRange) {
            auto* pill = new PillLabel(TextStyle::labelMedium, PaletteRole::highlight, PaletteRole::ink);
            pill->setObjectName(QStringLiteral("topic-pill-") + duaTopicKey(topic));
            // The topic is kept on the pill as a number, from which retranslate() finds its name
            // again in the new language.
            pill->setProperty("topic", int(topic));
            topics->addWidget(pill);
            m_topics << pill;
        }
        m_column->addWidget(topics);
    }

    // The verses are read once, here; later refreshes do not add or replace any. A key without
    // verses yields an empty list and so no verse widgets.
    for (const Ayah& ayah : m_scope.read(quranicDuaAyatProvider).value().value(m_key)) {
        auto* verse = new AyahText(ayah.text, ayahMarker(ayah.ref.ayah), m_body);
        verse->setObjectName(QStringLiteral("dua-ayah-%1-%2").arg(ayah.ref.surah).arg(ayah.ref.ayah));
        m_column->addWidget(verse);
    }
    // Comes last because it fills in the texts of the widgets made above, which were created
    // empty.
    retranslate();
}

void QuranicDuaCard::retranslate()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const QList<Surah>& surahs = m_scope.read(surahsProvider).value();
    const int surah = m_range.from.surah;
    // The list is indexed by surah number less one, so surah 2 is at index 1. A number outside the
    // list gives an empty name instead of reading past its end.
    const QString name = surah >= 1 && surah <= surahs.size() ? surahName(this, surahs.at(surah - 1)) : QString();
    m_reference->setText(referenceLabel(this, name, m_range));
    m_reference->setToolTip(l10n.duasOpenInQuran());
    m_reference->setAccessibleName(m_reference->text());
    m_reference->setAccessibleDescription(l10n.duasOpenInQuran());
    m_reference->updateGeometry();
    m_share->setToolTip(l10n.duasShareImage());
    m_share->setAccessibleName(l10n.duasShareImage());
    if (m_for)
        m_for->setText(l10n.duasFor());
    for (PillLabel* pill : m_topics)
        pill->setText(duaTopicName(l10n, DuaTopic(pill->property("topic").toInt())));
    // The listen button's name and the failure text depend on the language as well as on the
    // recitation.
    showActions();
}

void QuranicDuaCard::showActions()
{
    if (!m_loaded)
        return;
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const ListenState listen = listenState();
    // A failure counts as not running, so the play glyph comes back and a click tries again.
    const bool stops = listen == ListenState::underWay;
    m_listen->setGlyph(stops ? icons::stopCircle : icons::playCircle, PaletteRole::primary);
    const QString listenName = stops ? l10n.recitationStop() : l10n.duasListen();
    m_listen->setToolTip(listenName);
    m_listen->setAccessibleName(listenName);
    const bool failed = listen == ListenState::failed;
    // The first test is true when the label is not as it should be: failed but hidden, or shown
    // without a failure. The second catches a new language while the failure stays. Otherwise
    // nothing is touched, so repeated refreshes do not announce the same failure again. isHidden()
    // is used because isVisible() is also false when merely a parent is not shown.
    if (failed == m_recitationFailed->isHidden()
        || (failed && m_recitationFailed->text() != l10n.recitationLoadFailed())) {
        m_recitationFailed->setText(l10n.recitationLoadFailed());
        m_recitationFailed->setVisible(failed);
        m_listen->setAccessibleDescription(failed ? l10n.recitationLoadFailed() : QString());
        // Said once as it appears, wherever the focus is.
        if (failed && isVisible())
            announceAlert(m_recitationFailed);
    }
}

void QuranicDuaCard::showTranslation()
{
    if (!m_loaded)
        return;
    const std::optional<InstalledPackRow> pack = m_scope.read(activePackProvider);
    const QList<Ayah> ayat = m_scope.read(quranicDuaAyatProvider).value().value(m_key);
    // The ids of the first and last verse, which key the translation provider: verses with ids 292
    // and 293 give {292, 293}. Without an active pack, or without verses, it stays empty and no
    // translation is asked for.
    std::optional<std::pair<int, int>> span;
    if (pack && !ayat.isEmpty())
        span = std::pair{ayat.first().id, ayat.last().id};
    // Refreshes come for many reasons, the recitation among them; the subscription is renewed only
    // when the span differs. A change from one pack to another leaves the span as it is and keeps
    // the subscription.
    if (span != m_span) {
        if (m_translationSub) {
            m_translationSub->cancel();
            m_translationSub.reset();
        }
        m_span = span;
        if (span)
            m_translationSub = m_scope.listen(
                duaTranslationProvider(*span), [this](const auto&, const auto&) { m_refresh.request(); }, this);
    }
    const AsyncValue<QHash<int, TranslationEntry>>* entries =
        span ? &m_scope.read(duaTranslationProvider(*span)) : nullptr;
    // What should be on screen, as one comparable value. Direction and language are part of it
    // because they set the layout and locale of the labels, so a pack with equal entries but
    // another direction is still laid out anew.
    std::optional<std::pair<QString, QHash<int, TranslationEntry>>> shown;
    if (entries && entries->hasValue())
        shown = std::pair{pack->key + pack->direction + pack->lang, entries->value()};
    // Equal content keeps the existing labels, which saves rebuilding them on each change of the
    // recitation.
    if (shown == m_shownTranslation)
        return;
    m_shownTranslation = shown;
    // Deleting the widget also takes it out of the column. With no new entries the card is left
    // without a translation, so the text of an earlier pack does not linger.
    delete m_translation;
    m_translation = nullptr;
    if (!shown)
        return;
    // From here on `pack` holds a value: `shown` needs entries, entries need a span, and a span
    // needs a pack.
    m_translation = new QWidget(m_body);
    m_translation->setObjectName(QStringLiteral("dua-translation-") + m_key);
    auto* column = new QVBoxLayout(m_translation);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(6);
    for (const Ayah& ayah : ayat) {
        // Labels follow the order of the verses, not of the hash. A verse with a missing or empty
        // translation is skipped and leaves no gap.
        const auto it = shown->second.constFind(ayah.id);
        if (it == shown->second.constEnd() || it->text.isEmpty())
            continue;
        auto* text = new ThemedLabel(it->text, TextStyle::bodyMedium, PaletteRole::inkMuted, m_translation);
        text->setWordWrap(true);
        // Plain text shows any markup-like characters in a translation as they are, where Qt might
        // otherwise take them for rich text.
        text->setTextFormat(Qt::PlainText);
        // The direction comes from the pack and not from the interface, so a right-to-left
        // translation reads properly in a left-to-right window; the leading alignment below
        // follows it.
        text->setLayoutDirection(packDirection(*pack));
        text->setLocale(packLocale(*pack));
        text->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        column->addWidget(text);
    }
    // The translation is the last item of the column, so appending the new one puts it back below
    // the verses.
    m_column->addWidget(m_translation);
}

}  // namespace velu
