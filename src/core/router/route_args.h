#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <variant>

namespace velu {

// The parameters of one routed page, already read and checked by the route's
// rules: integers (surah, ayah, "to", ids, ...) and texts (plan id, dua key).
// A parameter that is absent (no ayah for "/quran/:surah") is simply not there.
class RouteArgs {
public:
    using Value = std::variant<std::int64_t, QString>;

    RouteArgs& set(const QString& name, std::int64_t value)
    {
        m_values[name] = value;
        return *this;
    }
    RouteArgs& set(const QString& name, const QString& value)
    {
        m_values[name] = value;
        return *this;
    }

    std::optional<std::int64_t> integer(const QString& name) const
    {
        const auto it = m_values.find(name);
        if (it == m_values.end() || !std::holds_alternative<std::int64_t>(it->second))
            return std::nullopt;
        return std::get<std::int64_t>(it->second);
    }
    std::optional<QString> text(const QString& name) const
    {
        const auto it = m_values.find(name);
        if (it == m_values.end() || !std::holds_alternative<QString>(it->second))
            return std::nullopt;
        return std::get<QString>(it->second);
    }
    bool contains(const QString& name) const { return m_values.count(name) > 0; }
    bool isEmpty() const { return m_values.empty(); }
    const std::map<QString, Value>& values() const { return m_values; }

    // "ayah=5 surah=2 to=7", names in order; texts are quoted.
    QString toString() const;

    bool operator==(const RouteArgs& other) const = default;

private:
    std::map<QString, Value> m_values;
};

}  // namespace velu
