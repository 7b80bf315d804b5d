#pragma once

#include "core/state/state.h"

#include <QMap>
#include <QString>

#include <memory>

namespace velu {

// Builds the home-screen summary of the next prayers and hands it to HomeWidgets.
// Holds the scope it was created in (the scope owns it through its provider).
class PrayerWidgetSync {
public:
    explicit PrayerWidgetSync(Scope& scope);

    // The summary: "velu_next_label", "velu_open", "velu_place", "velu_names",
    // "velu_times", "velu_times_fmt". Throws LocationNotFoundException for a place
    // whose zone the database lacks.
    QMap<QString, QString> summary();

    // Saves the summary and updates the store. Callers start it without waiting.
    QCoro::Task<void> sync();

private:
    Scope* m_scope;
};

inline const Provider<std::shared_ptr<PrayerWidgetSync>> prayerWidgetSyncProvider{
    "prayerWidgetSyncProvider", [](Ref& ref) { return std::make_shared<PrayerWidgetSync>(ref.scope()); }};

}  // namespace velu
