#pragma once

#include "core/state/state.h"

#include <QList>
#include <QMap>
#include <QString>

namespace velu {

struct RecitationPlan;

// The distinct surahs of a plan's steps, in the order they first appear.
QList<int> planSurahs(const RecitationPlan& plan);

// Saves every chapter a plan needs into the audio cache, so that it plays
// without a connection. The state maps the id of each plan being saved now to
// its progress 0..1; the plans page shows it again when reopened.
class PlanDownloads : public Notifier<QMap<QString, double>> {
public:
    QMap<QString, double> build() override { return {}; }

    // One surah after another with the plan's reciter; chapters already cached
    // are skipped. Fails with the error that stopped it (chapters saved before
    // it stay). A plan that is not saved, or whose download runs, is left alone.
    QCoro::Task<void> download(QString planId);

    // For the data reset: ends every running download (a save under way is
    // aborted, a chapter being fetched is not saved) and completes once none
    // writes any more; until resume() a download does nothing. An ended
    // download leaves no trace and does not fail.
    QCoro::Task<void> hold();
    void resume() { m_held = false; }

private:
    void publish(const QString& planId, double progress);
    void finish(const QString& planId);

    bool m_held = false;
};

inline const NotifierProvider<PlanDownloads> planDownloadsProvider{"planDownloadsProvider"};

// Whether every chapter of the saved plan is in the audio cache; false for a
// plan that is not saved or has no steps. Asking deletes expired entries.
extern const FutureProviderFamily<bool, QString> planOfflineProvider;

}  // namespace velu
