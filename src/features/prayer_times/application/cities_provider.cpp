#include "features/prayer_times/application/cities_provider.h"

#include "core/platform/assets.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include <qcorofuture.h>

#include <stdexcept>

namespace velu {

namespace {

struct Parsed {
    CityTable table;
    std::exception_ptr error;
};

CityTable readAndParse(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read the city table " + path + ": " + file.errorString()).toStdString());
    return CityTable(parseCities(QString::fromUtf8(file.readAll())));
}

}  // namespace

QCoro::Task<CityTable> loadCities(QString path)
{
    if (path.isEmpty())
        path = assetPath(QStringLiteral("assets/geo/cities.tsv"));
    // The worker gets the path and returns the table; nothing else is shared. Its
    // failure travels back as a value: a QFuture holding an exception is never
    // reported finished to the awaiting coroutine.
    QFuture<Parsed> future = QtConcurrent::run([path] {
        try {
            return Parsed{readAndParse(path), nullptr};
        } catch (...) {
            return Parsed{{}, std::current_exception()};
        }
    });
    Parsed parsed = co_await future;
    if (parsed.error)
        std::rethrow_exception(parsed.error);
    co_return std::move(parsed.table);
}

}  // namespace velu
