/*
 * Turns a verse range into a finished poster body and footer, drawing on the verses, the surah
 * list, the active pack and, when chosen, the translation entries. Provider changes and a change
 * of locale do not touch the widgets; they ask m_refresh for another refresh(), which reads the
 * inputs afresh and builds a new body. The translation subscription depends on the verse ids, so
 * refresh() moves it through followTranslation() once the verses are known. Missing inputs leave
 * their part out, so the poster can be shown while data is still loading.
 */
#include "features/posters/presentation/quran_range_poster.h"

#include "core/text/digits.h"
#include "core/theme/text_styles.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/theme/palette_theme.h"
#include "features/posters/application/poster_providers.h"
#include "features/quran/application/language_of.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/domain/ayah_marker.h"
#include "features/quran/domain/bismillah.h"
#include "features/quran/presentation/quran_text_style.h"
#include "features/quran/presentation/ruled_text.h"
#include "features/translations/application/translation_providers.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velu {

namespace {

QuranTextStyle posterQuranStyle(const QColor& colour, double size)
{
    return QuranTextStyle{QStringLiteral("AmiriQuran"), size, 2.0, colour};
}

}  // namespace

// Joins the verses into one span, each followed by its mark. `firstText` replaces only the verse
// at index 0, and does so whenever it is set, even to an empty string; the mark still comes from
// that verse's own number.
QuranSpan posterVerseSpan(const QList<Ayah>& verses, const PosterColours& colours, double size,
                          const std::optional<QString>& firstText)
{
    // The marks take the poster's ornament colour.
    VeluPalette palette = VeluPalette::light();
    palette.accent = colours.accent;
    QuranSpan span{posterQuranStyle(colours.ink, size), {}};
    // One verse follows the previous one's marker with nothing between them.
    for (qsizetype i = 0; i < verses.size(); ++i) {
        const Ayah& ayah = verses.at(i);
        span.children += ayahSpans(palette, i == 0 && firstText ? *firstText : ayah.text, ayahMarker(ayah.ref.ayah));
    }
    return span;
}

QuranRangePoster::QuranRangePoster(Scope& scope, AyahRef from, AyahRef to, const PosterOptions& options,
                                   std::optional<QString> label, QWidget* parent)
    : Poster(options, PosterParts{std::move(label), std::nullopt, std::nullopt}, nullptr, parent)
    , m_scope(scope)
    , m_refresh(this, [this] { refresh(); })
    , m_from(from)
    , m_to(to)
{
    // The callback ignores the values it is given because refresh() reads every input itself.
    const auto update = [this](const auto&, const auto&) { m_refresh.request(); };
    scope.listen(posterAyatProvider({from, to}), update, this);
    scope.listen(surahsProvider, update, this);
    scope.listen(activePackProvider, update, this);
    // The direct call gives the poster a body before the constructor returns. The contentChanged()
    // it emits comes too early for a creator to have connected, so a creator that needs the first
    // content must look at hasVerses() and the text getters.
    refresh();
}

QuranRangePoster::~QuranRangePoster()
{
    // Ends the subscription while the members its callback uses still exist.
    m_translationWatch.cancel();
}

// The surah number is taken from `from` alone, so both ends must lie in the same surah. A range of
// one verse gets no dash: 2:255 to 2:255 gives "2:255".
QString QuranRangePoster::referenceOf(AyahRef from, AyahRef to, const QString& language)
{
    QString reference = localizedDigits(from.surah, language) + u':' + localizedDigits(from.ayah, language);
    if (to.ayah != from.ayah)
        reference += QChar(0x2013) + localizedDigits(to.ayah, language);
    return reference;
}

// Called on every refresh that wants a translation, so an unchanged pair of ids returns early and
// keeps the running subscription. A new pair cancels the old one first, so that entries of another
// range no longer cause refreshes.
void QuranRangePoster::followTranslation(int first, int last)
{
    const std::pair<int, int> ids{first, last};
    if (m_translationIds == ids)
        return;
    m_translationWatch.cancel();
    m_translationIds = ids;
    m_translationWatch = m_scope.listen(
        posterTranslationProvider(ids), [this](const auto&, const auto&) { m_refresh.request(); }, this);
}

void QuranRangePoster::refresh()
{
    const PosterColours& c = colours();
    const AsyncValue<QList<Ayah>>& ayat = m_scope.read(posterAyatProvider({m_from, m_to}));
    const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
    const std::optional<InstalledPackRow> pack = m_scope.read(activePackProvider);
    // A provider in error counts as having no verses, even if it still holds a value.
    const bool versesPresent = ayat.hasValue() && !ayat.hasError();
    const QList<Ayah> verses = versesPresent ? ayat.value() : QList<Ayah>();

    QHash<int, TranslationEntry> translations;
    if (!verses.isEmpty() && options().translation) {
        followTranslation(verses.first().id, verses.last().id);
        const auto& entries = m_scope.read(posterTranslationProvider({verses.first().id, verses.last().id}));
        if (entries.hasValue() && !entries.hasError())
            translations = entries.value();
    } else {
        m_translationWatch.cancel();
        // Forgetting the ids matters as much as cancelling: with the old pair kept,
        // followTranslation() would return early when the translation is chosen again, and no
        // subscription would be running.
        m_translationIds.reset();
    }

    const QString language = languageOf(this);
    QString referenceLine;
    // Surah numbers start at 1 and list indexes at 0, so surah 2 is read at index 1. The bounds
    // check keeps a number outside the list from being looked up; the reference line then stays
    // empty.
    if (surahs.hasValue() && !surahs.hasError() && m_from.surah >= 1 && m_from.surah <= surahs.value().size())
        referenceLine =
            surahName(this, surahs.value().at(m_from.surah - 1)) + u' ' + referenceOf(m_from, m_to, language);

    QStringList lines;
    // Verses without an entry are skipped: three verses with two entries give two lines. Without
    // an active pack no translation is shown, even if entries were read.
    if (pack && !verses.isEmpty()) {
        for (const Ayah& ayah : verses) {
            const auto entry = translations.constFind(ayah.id);
            if (entry != translations.constEnd())
                lines << entry->text;
        }
    }

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("ayah-poster-body"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Cleared first because it is set again only when the first verse yields a bismillah.
    m_bismillah.clear();
    QString firstText;
    if (!verses.isEmpty()) {
        const Ayah& first = verses.first();
        const BismillahSplit split = splitBismillah(first.ref.ayah, first.ref.surah, first.text);
        firstText = split.rest;
        if (split.bismillah) {
            m_bismillah = *split.bismillah;
            QuranSpan line{posterQuranStyle(c.muted, 20), {InlineSpan{m_bismillah, {}, {}, {}}}};
            auto* bismillah = new RuledText(line, false, Qt::AlignHCenter, body);
            bismillah->setObjectName(QStringLiteral("ayah-poster-bismillah"));
            bismillah->setLocale(QLocale(QLocale::Arabic));
            column->addWidget(bismillah);
        }
    }
    m_hasVerses = !verses.isEmpty();
    if (m_hasVerses) {
        auto* text = new RuledText(posterVerseSpan(verses, c, 26, firstText), false, Qt::AlignHCenter, body);
        text->setObjectName(QStringLiteral("ayah-poster-text"));
        text->setLocale(QLocale(QLocale::Arabic));
        column->addWidget(text);
    }
    m_translation = lines.join(u' ');
    if (!lines.isEmpty()) {
        column->addSpacing(12);
        auto* translation = new PosterLabel(m_translation, textFont(TextStyle::bodyMedium), c.muted, body);
        translation->setObjectName(QStringLiteral("ayah-poster-translation"));
        // Direction and locale follow the pack's language, not the interface's, since the text is
        // the pack's.
        const bool rtl = pack && pack->direction == QStringLiteral("rtl");
        translation->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        translation->setLocale(QLocale(pack ? pack->lang : QStringLiteral("en")));
        column->addWidget(translation);
    }

    QStringList footer;
    if (!referenceLine.isEmpty())
        footer << referenceLine;
    // The pack is credited only when some of its text is on the poster.
    if (!lines.isEmpty() && pack && !pack->title.isEmpty())
        footer << pack->title;
    setBody(body);
    setFooter(footer.isEmpty() ? std::nullopt : std::optional<QString>(footer.join(u'\n')));
    // Emitted last, so that receivers find the new body, footer and getters in place.
    Q_EMIT contentChanged();
}

void QuranRangePoster::changeEvent(QEvent* event)
{
    Poster::changeEvent(event);
    // The reference line's digits and surah name depend on the interface language, so they have to
    // be made again.
    if (event->type() == QEvent::LocaleChange)
        m_refresh.request();
}

}  // namespace velu
