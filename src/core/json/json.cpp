/*
 * Converts between bytes or text, nlohmann JSON values and QVariant. Bad input gives an empty
 * optional from parse() and integerOf() instead of an exception, and the two variant converters
 * walk lists and maps by calling themselves on each item.
 */
#include "core/json/json.h"

#include <QVariantList>
#include <QVariantMap>

#include <cmath>

namespace velu::json {

std::optional<nlohmann::json> parse(const QByteArray& bytes)
{
    nlohmann::json value =
        nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, /*allow_exceptions=*/false);
    // With exceptions off, a syntax error comes back as a discarded value, which must not reach
    // the caller as JSON.
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::optional<nlohmann::json> parse(const QString& text)
{
    return parse(text.toUtf8());
}

std::optional<qint64> integerOf(const nlohmann::json& value)
{
    if (value.is_number_integer()) {
        // The parser stores non-negative integers as unsigned, so 9223372036854775808 gets here
        // and would turn negative in a qint64.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(INT64_MAX))
            return std::nullopt;
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // Exact in a double, and so in a qint64.
        if (d != std::floor(d) || std::abs(d) > 9.0e15)
            return std::nullopt;
        return qint64(d);
    }
    return std::nullopt;
}

nlohmann::json fromVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        return nullptr;
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        // Kept apart from the signed types, so values above the qint64 maximum survive.
        return value.toULongLong();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        nlohmann::json list = nlohmann::json::array();
        for (const QVariant& item : value.toList())
            list.push_back(fromVariant(item));
        return list;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        nlohmann::json object = nlohmann::json::object();
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object[utf8(it.key())] = fromVariant(it.value());
        return object;
    }
    default:
        // Other types go by their string form; one that has none becomes an empty string.
        return utf8(value.toString());
    }
}

QVariant toVariant(const nlohmann::json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::boolean:
        return value.get<bool>();
    case nlohmann::json::value_t::number_integer:
        return QVariant(qlonglong(value.get<qint64>()));
    case nlohmann::json::value_t::number_unsigned:
        // A parsed 5 lands here, not in the signed case, so its variant holds a qulonglong.
        return QVariant(qulonglong(value.get<quint64>()));
    case nlohmann::json::value_t::number_float:
        return value.get<double>();
    case nlohmann::json::value_t::string:
        return text(value.get<std::string>());
    case nlohmann::json::value_t::array: {
        QVariantList list;
        for (const auto& item : value)
            list << toVariant(item);
        return list;
    }
    case nlohmann::json::value_t::object: {
        QVariantMap map;
        for (auto it = value.begin(); it != value.end(); ++it)
            map.insert(text(it.key()), toVariant(it.value()));
        return map;
    }
    // Null becomes an invalid QVariant, which fromVariant() turns back into null.
    default:
        return {};
    }
}

}  // namespace velu::json
