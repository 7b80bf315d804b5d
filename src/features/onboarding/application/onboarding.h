#pragma once

#include "core/prefs/stored_value.h"
#include "core/state/state.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace velu {

struct OnboardedSpec {
    using Value = bool;
    using Stored = bool;
    static QString key() { return QStringLiteral("onboarded"); }
    static Value decode(const std::optional<bool>& stored) { return stored.value_or(false); }
    static std::optional<bool> encode(const Value& done) { return done; }
    static constexpr WriteOrder order = WriteOrder::publishThenWrite;
};

// The "onboarded" flag: true once the first-run pages were passed.
class OnboardedController : public StoredValue<OnboardedSpec> {
public:
    // Publishes true, then stores it and waits. A failed write throws
    // PreferenceWriteError: the flag stays true for this run and the pages
    // come back next launch.
    QCoro::Task<void> finish() { return set(true); }
};

inline const NotifierProvider<OnboardedController> onboardedProvider{"onboardedProvider"};

// The first-run pages are needed while the flag is false and no place is saved.
extern const Provider<bool> needsOnboardingProvider;

// A boolean others can connect to; changed() fires only on a real change.
class ListenableBool : public QObject {
    Q_OBJECT
public:
    explicit ListenableBool(bool value) : m_value(value) {}
    bool value() const { return m_value; }
    void setValue(bool value);

Q_SIGNALS:
    void changed(bool value);

private:
    bool m_value;
};

// Mirrors needsOnboardingProvider without being rebuilt by it, so the router
// that watches it is created once per scope: the router's refresh signal.
extern const Provider<std::shared_ptr<ListenableBool>> onboardingListenableProvider;

// The first-run gate, the router's top-level redirect: while needed, every
// location but "/welcome" and those under "/prayer/place" leads to "/welcome";
// once not, "/welcome" leads to "/".
std::optional<QString> firstRunRedirect(const QString& location, bool needed);

}  // namespace velu
