#pragma once

// The rows' JSON form (a row's toJson), kept from table.h so that only the
// code that wants it reads the JSON library.

#include "data/db/table.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace velu {

nlohmann::json fieldToJson(qint64 v);
nlohmann::json fieldToJson(const QString& v);
nlohmann::json fieldToJson(bool v);
nlohmann::json fieldToJson(const QDateTime& v);  // milliseconds since the epoch
template <class T>
nlohmann::json fieldToJson(const std::optional<T>& v)
{
    return v ? fieldToJson(*v) : nlohmann::json(nullptr);
}

template <class Row>
auto rowToJson(const Row& r)
{
    nlohmann::json o = nlohmann::json::object();
    Row::forEachField(r, [&](const char* field, const char*, const auto& v) { o[field] = fieldToJson(v); });
    return o;
}

}  // namespace velu
