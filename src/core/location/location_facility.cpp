/*
 * Answers position requests from Qt Positioning, either once through a coroutine or continuously
 * through a feed. Each request creates its own source, and both paths turn Qt's position records
 * into fixes by the same conversion. They also report errors to one process-wide refusal flag,
 * which is the permission state the facility later answers with. A single request ends with the
 * first valid position, error or time limit, whereas a feed runs until it is destroyed.
 */
#include "core/location/location_facility.h"

#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QPointer>
#include <QTimer>

#include <qcorosignal.h>

#include <atomic>
#include <cmath>

namespace velu {

namespace {

// Set once the platform refused us; the refusal is final for the process, as the
// user can only change it in the system settings.
std::atomic<bool> s_accessRefused{false};

// Gives null when the system has no source or one without any positioning method, so callers must
// test the result. Navigation accuracy prefers satellites; the other level accepts every method.
std::unique_ptr<QGeoPositionInfoSource> defaultSource(LocationAccuracy accuracy)
{
    std::unique_ptr<QGeoPositionInfoSource> source(QGeoPositionInfoSource::createDefaultSource(nullptr));
    if (!source || source->supportedPositioningMethods() == QGeoPositionInfoSource::NoPositioningMethods)
        return nullptr;
    source->setPreferredPositioningMethods(accuracy == LocationAccuracy::bestForNavigation
                                               ? QGeoPositionInfoSource::SatellitePositioningMethods
                                               : QGeoPositionInfoSource::AllPositioningMethods);
    return source;
}

// A missing or non-finite accuracy becomes 0, so 0 means unknown rather than exact. It also keeps
// NaN out of the field, where it would make a fix unequal to itself.
LocationFix fixOf(const QGeoPositionInfo& info)
{
    const double accuracy = info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)
                                ? info.attribute(QGeoPositionInfo::HorizontalAccuracy)
                                : 0.0;
    return {info.coordinate().latitude(), info.coordinate().longitude(), std::isfinite(accuracy) ? accuracy : 0.0};
}

// Only an access error counts as a refusal; other errors leave the permission as it was. Nothing
// here clears the flag again.
void noteError(QGeoPositionInfoSource::Error error)
{
    if (error == QGeoPositionInfoSource::AccessError)
        s_accessRefused = true;
}

// Collects the first answer of a one-shot request: a position, an error or the limit.
class OneShot : public QObject {
    Q_OBJECT
public:
    OneShot(QGeoPositionInfoSource* source, std::chrono::milliseconds limit)
    {
        // An invalid position is ignored and the wait goes on until a valid one, an error or the
        // limit.
        connect(source, &QGeoPositionInfoSource::positionUpdated, this, [this](const QGeoPositionInfo& info) {
            if (info.isValid())
                finish(fixOf(info), {});
        });
        connect(source, &QGeoPositionInfoSource::errorOccurred, this, [this](QGeoPositionInfoSource::Error e) {
            noteError(e);
            finish(std::nullopt, QStringLiteral("position source error %1").arg(int(e)));
        });
        // With this object as the context, the timer does nothing once the waiter is gone.
        QTimer::singleShot(limit, this, [this] { finish(std::nullopt, QStringLiteral("timeout")); });
    }

    std::optional<LocationFix> fix;
    QString error;

Q_SIGNALS:
    void done();

private:
    // The first outcome wins and later ones are dropped. The results are stored before the signal,
    // because the coroutine it wakes reads them.
    void finish(std::optional<LocationFix> f, const QString& e)
    {
        if (m_finished)
            return;
        m_finished = true;
        fix = f;
        error = e;
        Q_EMIT done();
    }
    bool m_finished = false;
};

// Forwards a source's positions and errors for as long as it lives. Given a null source it is
// still a valid object that stays silent, so positionFeed never returns null.
class SourceFeed final : public LocationFeed {
public:
    explicit SourceFeed(std::unique_ptr<QGeoPositionInfoSource> source) : m_source(std::move(source))
    {
        if (!m_source)
            return;
        m_source->setParent(this);
        connect(m_source.get(), &QGeoPositionInfoSource::positionUpdated, this, [this](const QGeoPositionInfo& info) {
            if (info.isValid())
                Q_EMIT positionReceived(fixOf(info));
        });
        connect(m_source.get(), &QGeoPositionInfoSource::errorOccurred, this, [this](QGeoPositionInfoSource::Error e) {
            noteError(e);
            Q_EMIT failed(QStringLiteral("position source error %1").arg(int(e)));
        });
        // Zero sets no fixed period, leaving the pace to the source.
        m_source->setUpdateInterval(0);
        m_source->startUpdates();
    }
    ~SourceFeed() override
    {
        if (m_source)
            m_source->stopUpdates();
        // Owned by the QObject tree from here on.
        (void)m_source.release();
    }

private:
    std::unique_ptr<QGeoPositionInfoSource> m_source;
};

}  // namespace

QCoro::Task<bool> QtPositioningFacility::isServiceEnabled()
{
    // Creates a source just to learn whether one is usable, then discards it.
    co_return defaultSource(LocationAccuracy::medium) != nullptr;
}

QCoro::Task<LocationPermission> QtPositioningFacility::checkPermission()
{
    // Only these two states occur here, never denied or always.
    co_return s_accessRefused ? LocationPermission::deniedForever : LocationPermission::whileInUse;
}

QCoro::Task<LocationPermission> QtPositioningFacility::requestPermission()
{
    // No prompt exists in Qt 6.4; the answer is the state we know.
    co_return co_await checkPermission();
}

QCoro::Task<LocationFix> QtPositioningFacility::currentPosition(LocationAccuracy accuracy,
                                                                std::chrono::milliseconds limit)
{
    std::unique_ptr<QGeoPositionInfoSource> source = defaultSource(accuracy);
    if (!source)
        throw LocationPlatformError("no position source");
    // The source and the waiter live in the coroutine's frame, so they outlast the suspension; the
    // waiter, declared later, is destroyed first.
    OneShot waiter(source.get(), limit);
    source->requestUpdate(static_cast<int>(limit.count()));
    co_await qCoro(&waiter, &OneShot::done);
    if (!waiter.fix) {
        // The text must stay the same as the one OneShot's timer passes, since it alone tells a
        // timeout from a source error.
        if (waiter.error == QLatin1String("timeout"))
            throw LocationTimeout();
        throw LocationPlatformError(waiter.error.toStdString());
    }
    co_return *waiter.fix;
}

std::unique_ptr<LocationFeed> QtPositioningFacility::positionFeed(LocationAccuracy accuracy)
{
    return std::make_unique<SourceFeed>(defaultSource(accuracy));
}

}  // namespace velu

#include "location_facility.moc"
