#pragma once

#include "core/state/errors.h"

#include <QString>

namespace velu {

// Raised by QuranRepository for an address outside the Quran, before any
// out-of-range read can happen. what() is "InvalidQuranRef: " and the message.
class InvalidQuranRef : public Error {
public:
    explicit InvalidQuranRef(QString message);

    const QString& message() const { return m_message; }
    QString toString() const;

    static InvalidQuranRef surah(int n);
    static InvalidQuranRef ayah(int surah, int ayah);
    static InvalidQuranRef reversedRange(const QString& from, const QString& to);
    static InvalidQuranRef page(int p);
    static InvalidQuranRef juz(int n);

private:
    QString m_message;
};

}  // namespace velu
