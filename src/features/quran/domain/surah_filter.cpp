#include "features/quran/domain/surah_filter.h"

#include "core/text/digits.h"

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

const QRegularExpression& arabicDropped()
{
    static const QRegularExpression re(QStringLiteral("[\\x{064B}-\\x{0652}\\x{0670}\\x{0640} ]"));
    return re;
}

const QRegularExpression& alefForms()
{
    static const QRegularExpression re(QStringLiteral("[\\x{0623}\\x{0625}\\x{0622}\\x{0671}]"));
    return re;
}

}  // namespace

QString surahLatinKey(const QString& text)
{
    return text.toLower().remove(latinDropped());
}

QString surahArabicKey(const QString& text)
{
    QString key = text;
    key.remove(arabicDropped());
    key.replace(alefForms(), QStringLiteral("\u0627"));
    return key;
}

bool surahMatches(const Surah& surah, const QString& query)
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return true;
    if (const auto number = parseLocalizedInt(trimmed))
        return *number == surah.number;
    const QString latin = surahLatinKey(trimmed);
    if (!latin.isEmpty()
        && (surahLatinKey(surah.nameTranslit).contains(latin) || surahLatinKey(surah.nameEnglish).contains(latin)))
        return true;
    const QString arabic = surahArabicKey(trimmed);
    return !arabic.isEmpty() && surahArabicKey(surah.nameArabic).contains(arabic);
}

}  // namespace velu
