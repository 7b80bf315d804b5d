#pragma once

#include "core/platform/media_module.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace velu::test {

// A platform player whose reports the test scripts. It reports from inside
// its own calls, as the platform does, and counts calls made from inside one
// of its reports. A source loads in a later turn of the event loop unless
// loads are held; with `failLoads` it turns unplayable instead.
class ScriptedPlatform final : public velu::media::Player {
public:
    QList<QUrl> sources;  // every source set, empty ones too
    QList<qint64> seeks;
    QStringList calls;  // "play", "pause", "stop"
    int callsInsideReports = 0;
    bool holdLoads = false;
    bool failLoads = false;
    std::function<void()> onPlay;  // called as play() begins

    void setSource(const QUrl& source) override
    {
        noteCall();
        sources << source;
        m_source = source;
        m_error = false;
        m_position = 0;
        setPlaying(false);
        setStatus(source.isEmpty() ? Status::NoMedia : Status::Loading);
        if (!source.isEmpty() && !holdLoads)
            QMetaObject::invokeMethod(
                &m_context, [this, source] { finishLoad(source); }, Qt::QueuedConnection);
    }
    QUrl source() const override { return m_source; }
    Status status() const override { return m_status; }
    bool hasError() const override { return m_error; }
    QString errorString() const override { return m_error ? QStringLiteral("scripted failure") : QString(); }
    qint64 positionMs() const override { return m_position; }
    void play() override
    {
        noteCall();
        calls << "play";
        if (onPlay)
            onPlay();
        setPlaying(true);
    }
    void pause() override
    {
        noteCall();
        calls << "pause";
        setPlaying(false);
    }
    void stop() override
    {
        noteCall();
        calls << "stop";
        setPlaying(false);
    }
    void setPositionMs(qint64 position) override
    {
        noteCall();
        seeks << position;
        advanceTo(position);
    }

    void finishLoad(const QUrl& source)
    {
        if (m_source != source || m_status != Status::Loading)
            return;
        if (failLoads) {
            fault();
            return;
        }
        setStatus(Status::Loaded);
        setStatus(Status::Buffered);
    }
    void releaseLoads()
    {
        holdLoads = false;
        finishLoad(m_source);
    }
    void advanceTo(qint64 position)
    {
        m_position = position;
        report(positionChanged, position);
    }
    // The source fails as the platform reports it: unplayable, with an error, then stopped.
    void fault()
    {
        m_error = true;
        setStatus(Status::Invalid);
        report(errorOccurred);
        setPlaying(false);
    }
    // The source plays to its end, as the platform reports it: stopped, then ended.
    void end()
    {
        setPlaying(false);
        setStatus(Status::Ended);
    }
    // The platform stops of its own before the end (the output went away).
    void halt() { setPlaying(false); }
    // A report of the end that comes late, after another source was set: the
    // platform itself goes on as it was.
    void reportLateEnd() { report(statusChanged, Status::Ended); }
    bool isPlaying() const { return m_playing; }

private:
    void noteCall()
    {
        if (m_reporting > 0)
            ++callsInsideReports;
    }
    void setPlaying(bool playing)
    {
        if (playing == m_playing)
            return;
        m_playing = playing;
        report(playingChanged, playing);
    }
    void setStatus(Status status)
    {
        m_status = status;
        report(statusChanged, status);
    }
    template <class F, class... Args>
    void report(const std::function<F>& callback, Args... args)
    {
        if (!callback)
            return;
        ++m_reporting;
        callback(args...);
        --m_reporting;
    }

    QObject m_context;
    QUrl m_source;
    Status m_status = Status::NoMedia;
    qint64 m_position = 0;
    bool m_playing = false;
    bool m_error = false;
    int m_reporting = 0;
};

}  // namespace velu::test
