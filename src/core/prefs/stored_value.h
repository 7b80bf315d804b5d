#pragma once

#include "core/prefs/preference_store.h"
#include "core/state/state.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <type_traits>

namespace velu {

// A preference write that did not reach the disk. Setters throw it to the
// caller that started the change, which shows it where it happened
// (runPageAction in core/ui/page_action.h does that for a page). Carries the
// key alone: its text is "could not save <key>".
class PreferenceWriteError : public StoreError {
public:
    explicit PreferenceWriteError(const QString& key);
    QString key() const { return m_key; }

private:
    QString m_key;
};

namespace detail {
// Throws PreferenceWriteError for `key` unless `written`: writePreference's check.
void requireWritten(bool written, const QString& key);
}  // namespace detail

// Whether a setter shows the new value before its write (the screen answers at
// once; a failed write shows the stored value again) or after it (nothing is
// shown that is not on disk). A count the person made by hand (a tawaf round)
// is shown first and stays shown when its write fails: the retry writes it.
enum class WriteOrder { publishThenWrite, writeThenPublish, publishAndKeep };

// How one kind of the store's values is read and written.
template <class Stored>
struct PreferenceKind;

template <>
struct PreferenceKind<QString> {
    static std::optional<QString> read(const PreferenceStore& s, const QString& key) { return s.getString(key); }
    static QCoro::Task<bool> write(PreferenceStore& s, const QString& key, const QString& v)
    {
        return s.setString(key, v);
    }
};

template <>
struct PreferenceKind<bool> {
    static std::optional<bool> read(const PreferenceStore& s, const QString& key) { return s.getBool(key); }
    static QCoro::Task<bool> write(PreferenceStore& s, const QString& key, bool v) { return s.setBool(key, v); }
};

template <>
struct PreferenceKind<qint64> {
    static std::optional<qint64> read(const PreferenceStore& s, const QString& key) { return s.getInt(key); }
    static QCoro::Task<bool> write(PreferenceStore& s, const QString& key, qint64 v) { return s.setInt(key, v); }
};

template <>
struct PreferenceKind<QStringList> {
    static std::optional<QStringList> read(const PreferenceStore& s, const QString& key)
    {
        return s.getStringList(key);
    }
    static QCoro::Task<bool> write(PreferenceStore& s, const QString& key, const QStringList& v)
    {
        return s.setStringList(key, v);
    }
};

namespace detail {
// Writes `encoded` under `key`, or removes the key when there is none, and
// says whether the file holds it.
template <class Stored>
QCoro::Task<bool> writeStored(PreferenceStorePtr prefs, QString key, std::optional<Stored> encoded)
{
    // Awaited one per statement: GCC 12 can lose the result of a co_await in both arms of ?:.
    bool written = false;
    if (encoded)
        written = co_await PreferenceKind<Stored>::write(*prefs, key, *encoded);
    else
        written = co_await prefs->remove(key);
    co_return written;
}
}  // namespace detail

// Writes `encoded` under `key`, or removes the key when there is none. A
// failed write throws PreferenceWriteError to the caller. The one write of
// every setting, in StoredValue and in controllers that keep several keys.
template <class Stored>
QCoro::Task<void> writePreference(PreferenceStorePtr prefs, QString key, std::optional<Stored> encoded)
{
    const bool written = co_await detail::writeStored<Stored>(prefs, key, std::move(encoded));
    detail::requireWritten(written, key);
}

// writePreference for a notifier that showed the change before writing it: a
// failed write calls `restore` (which publishes the state built from the
// store, where the change reads as the file holds it again) before it throws.
// `restore` must own nothing: GCC 12 may destroy a coroutine's by-value
// argument twice, which an owning capture (a shared pointer) does not survive.
template <class Stored, class Restore>
requires std::is_trivially_destructible_v<Restore> QCoro::Task<void> writePreferenceOrRestore(
    PreferenceStorePtr prefs, QString key, std::optional<Stored> encoded, Restore restore)
{
    const bool written = co_await detail::writeStored<Stored>(prefs, key, std::move(encoded));
    if (!written)
        restore();
    detail::requireWritten(written, key);
}

// A value kept under one preference key, as the state of a notifier. `Spec`
// says everything about it:
//
//   struct ThemeSpec {
//       using Value = ThemeChoice;          // the state
//       using Stored = QString;             // QString, bool, qint64 or QStringList
//       static QString key();               // "theme"
//       static Value decode(const std::optional<Stored>&);  // absent or unreadable: the default
//       static std::optional<Stored> encode(const Value&);  // none: the key is removed
//       static constexpr WriteOrder order = WriteOrder::writeThenPublish;
//   };
//   class ThemeController : public StoredValue<ThemeSpec> {};
//
// The value is read once per scope; it changes only through set().
template <class Spec>
class StoredValue : public Notifier<typename Spec::Value> {
public:
    using Value = typename Spec::Value;
    using Stored = typename Spec::Stored;

    Value build() override
    {
        return Spec::decode(PreferenceKind<Stored>::read(*this->ref().read(sharedPreferencesProvider), Spec::key()));
    }

    // Publishes and writes in the order its Spec gives. A failed write throws
    // PreferenceWriteError: after publishing, the stored value is published
    // again (kept, for publishAndKeep); before, nothing was published.
    QCoro::Task<void> set(Value value)
    {
        auto guard = this->keepAlive();
        const PreferenceStorePtr prefs = this->ref().read(sharedPreferencesProvider);
        const QString key = Spec::key();
        const std::optional<Stored> encoded = Spec::encode(value);
        if constexpr (Spec::order == WriteOrder::publishThenWrite) {
            this->setState(value);
            const PreferenceStore* store = prefs.get();
            co_await writePreferenceOrRestore<Stored>(prefs, key, encoded, [this, store] {
                if (this->mounted())
                    this->setState(Spec::decode(PreferenceKind<Stored>::read(*store, Spec::key())));
            });
        } else if constexpr (Spec::order == WriteOrder::publishAndKeep) {
            this->setState(value);
            co_await writePreference<Stored>(prefs, key, encoded);
        } else {
            co_await writePreference<Stored>(prefs, key, encoded);
            if (this->mounted())
                this->setState(std::move(value));
        }
    }
};

}  // namespace velu
