#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// One JSON library for the whole program (nlohmann-json; see docs/architecture.md).
// These bridge it and Qt's strings and variants.
namespace velu::json {

inline std::string utf8(const QString& text)
{
    return text.toStdString();
}

inline QString text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// The document in `bytes`, or nothing when they are not JSON (strict: invalid
// UTF-8 fails too). Never throws.
std::optional<nlohmann::json> parse(const QByteArray& bytes);
std::optional<nlohmann::json> parse(const QString& text);

// Compact, or indented by `indent` spaces; never throws (the strings of a
// QString are valid UTF-8).
template <class Json>
QByteArray dump(const Json& value, int indent = -1)
{
    const std::string out = value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
    return QByteArray(out.data(), qsizetype(out.size()));
}

// A whole number (an integer, or a float with no fraction that fits).
std::optional<qint64> integerOf(const nlohmann::json& value);

// Variants as plain JSON: null, booleans, whole and real numbers, strings,
// lists and string-keyed maps; any other type goes as its string form.
nlohmann::json fromVariant(const QVariant& value);
QVariant toVariant(const nlohmann::json& value);

}  // namespace velu::json
