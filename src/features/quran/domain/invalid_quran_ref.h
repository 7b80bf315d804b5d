#pragma once

#include <QString>

#include <exception>
#include <string>

namespace velu {

// Raised by QuranRepository for an address outside the Quran, before any
// out-of-range read can happen. what() is "InvalidQuranRef: " and the message.
class InvalidQuranRef : public std::exception {
public:
    explicit InvalidQuranRef(QString message);

    const QString& message() const { return m_message; }
    QString toString() const;
    const char* what() const noexcept override { return m_what.c_str(); }

    static InvalidQuranRef surah(int n);
    static InvalidQuranRef ayah(int surah, int ayah);
    static InvalidQuranRef reversedRange(const QString& from, const QString& to);
    static InvalidQuranRef page(int p);
    static InvalidQuranRef juz(int n);

private:
    QString m_message;
    std::string m_what;
};

}  // namespace velu
