#include "features/quran/domain/surah_filter.h"

#include "core/text/digits.h"
#include "core/text/normalize_arabic.h"

#include <QRegularExpression>

namespace velu {
namespace {

// Compiled once: the filter runs on every keystroke over all 114 surahs.
const QRegularExpression& latinDropped()
{
    static const QRegularExpression re(QStringLiteral("[\\s\\-'\\x{2019}\\x{0060}]"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

}  // namespace

QString surahLatinKey(const QString& text)
{
    return text.toLower().remove(latinDropped());
}

QString surahArabicKey(const QString& text)
{
    // The fold of every typed search, an Urdu keyboard's letters included, without the blanks.
    return searchForm(text).remove(u' ');
}

SurahKeys SurahKeys::of(const Surah& surah)
{
    return {surah.number, surahLatinKey(surah.nameTranslit), surahLatinKey(surah.nameEnglish),
            surahArabicKey(surah.nameArabic)};
}

SurahFilter::SurahFilter(const QString& query)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty()) {
        m_all = true;
        return;
    }
    // A whole number picks by number only; nothing else is tried.
    m_number = parseLocalizedInt(trimmed);
    if (m_number)
        return;
    m_latin = surahLatinKey(trimmed);
    m_arabic = surahArabicKey(trimmed);
}

bool SurahFilter::matches(const SurahKeys& keys) const
{
    if (m_all)
        return true;
    if (m_number)
        return *m_number == keys.number;
    if (!m_latin.isEmpty() && (keys.translit.contains(m_latin) || keys.english.contains(m_latin)))
        return true;
    return !m_arabic.isEmpty() && keys.arabic.contains(m_arabic);
}

bool surahMatches(const Surah& surah, const QString& query)
{
    return SurahFilter(query).matches(SurahKeys::of(surah));
}

}  // namespace velu
