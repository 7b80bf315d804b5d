/*
 * Builds the exception for an address outside the Quran: the static factories word the failing
 * value, and the constructor gives Error the prefixed text while m_message keeps the bare one.
 */
#include "features/quran/domain/invalid_quran_ref.h"

#include "features/quran/domain/ayah_ref.h"

namespace velu {

// Error is initialised before m_message, so the text is still whole when the prefix is joined to
// it and is moved from only afterwards.
InvalidQuranRef::InvalidQuranRef(QString message)
    : Error((QStringLiteral("InvalidQuranRef: ") + message).toStdString()), m_message(std::move(message))
{
}

QString InvalidQuranRef::toString() const
{
    return QStringLiteral("InvalidQuranRef: ") + m_message;
}

InvalidQuranRef InvalidQuranRef::surah(int n)
{
    return InvalidQuranRef(QStringLiteral("surah %1").arg(n));
}

InvalidQuranRef InvalidQuranRef::ayah(int surah, int ayah)
{
    return InvalidQuranRef(QStringLiteral("ayah ") + AyahRef{surah, ayah}.toString());
}

InvalidQuranRef InvalidQuranRef::reversedRange(const QString& from, const QString& to)
{
    return InvalidQuranRef(QStringLiteral("range %1-%2 is reversed").arg(from, to));
}

InvalidQuranRef InvalidQuranRef::page(int p)
{
    return InvalidQuranRef(QStringLiteral("page %1").arg(p));
}

InvalidQuranRef InvalidQuranRef::juz(int n)
{
    return InvalidQuranRef(QStringLiteral("juz %1").arg(n));
}

}  // namespace velu
