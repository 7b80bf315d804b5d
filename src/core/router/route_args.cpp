/*
 * Prints the parameters sorted by name, as the map keeps them, telling integers from texts by the
 * variant's type.
 */
#include "core/router/route_args.h"

#include <QStringList>

namespace velu {

QString RouteArgs::toString() const
{
    QStringList parts;
    for (const auto& [name, value] : m_values) {
        if (const auto* n = std::get_if<std::int64_t>(&value))
            parts << name + u'=' + QString::number(*n);
        else
            parts << name + QStringLiteral("=\"") + std::get<QString>(value) + u'"';
    }
    return parts.join(u' ');
}

}  // namespace velu
