/*
 * Plays no sound: it logs each request and emits player events when the test asks for them.
 * setUrl, play, pause, stop and seek append to `calls`, so their order can be checked. play, pause
 * and stop go through setPlaying, while report() and complete() emit their signals and change no
 * state. seek only records, and position() stays at 0.
 */
#pragma once

#include "core/audio/quran_player.h"
#include "core/state/waker.h"

#include <QList>
#include <QStringList>

#include <qcorosignal.h>

#include <chrono>

namespace velu::test {

// A player whose events the test scripts; it records what it is asked to do.
// With `holdLoads` set, setUrl waits until releaseLoads().
class ScriptedPlayer : public QuranPlayer {
public:
    QStringList calls;
    QList<std::chrono::milliseconds> seeks;
    QStringList urls;
    MediaRecord lastMedia;
    bool failLoad = false;
    bool holdLoads = false;

    QCoro::Task<void> setUrl(const QString& url, const MediaRecord& media) override
    {
        calls << "setUrl";
        urls << url;
        lastMedia = media;
        // The flag is tested again after each wake, so a load goes on only once releaseLoads() has
        // cleared it.
        while (holdLoads)
            co_await qCoro(&m_gate, &Waker::woken);
        // Read after the wait, so a test can still choose failure while the load is held.
        if (failLoad)
            throw PlayerError("audio: cannot load");
    }
    QCoro::Task<void> play() override
    {
        calls << "play";
        setPlaying(true);
        co_return;
    }
    QCoro::Task<void> pause() override
    {
        calls << "pause";
        setPlaying(false);
        co_return;
    }
    QCoro::Task<void> stop() override
    {
        calls << "stop";
        setPlaying(false);
        co_return;
    }
    QCoro::Task<void> seek(std::chrono::milliseconds position) override
    {
        calls << "seek";
        seeks << position;
        co_return;
    }
    QCoro::Task<void> dispose() override { co_return; }
    bool isPlaying() const override { return m_playing; }
    bool isCompleted() const override { return false; }
    std::chrono::milliseconds position() const override { return std::chrono::milliseconds(0); }
    MediaRecord media() const override { return lastMedia; }

    void releaseLoads()
    {
        // Cleared before the wake: a resumed setUrl would otherwise find it set and wait again.
        holdLoads = false;
        m_gate.wake();
    }
    void report(std::chrono::milliseconds at) { Q_EMIT positionChanged(at.count()); }
    void setPlaying(bool on)
    {
        // Only a change is signalled: two play() calls in a row emit playingChanged once.
        if (on != m_playing) {
            m_playing = on;
            Q_EMIT playingChanged(on);
        }
    }
    void complete() { Q_EMIT completed(); }
    // The loaded source fails while it plays.
    void fail()
    {
        setPlaying(false);
        Q_EMIT failed();
    }

private:
    bool m_playing = false;
    Waker m_gate;
};

}  // namespace velu::test
