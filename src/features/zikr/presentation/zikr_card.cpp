/*
 * Builds one list card for a zikr, with a mark, texts and buttons inside a swipeable surface, and
 * keeps its status for today current. The constructor lays out the fixed parts once from its own
 * copy of the zikr; refreshStatus then fills the leading mark and the status line, first directly
 * and later through m_refresh whenever the status provider reports a change. Deleting has two ways
 * in, the swipe and the named action, and both pass through confirmZikrDelete before removeZikr.
 * Work that may outlast the card captures the scope pointer and the id instead of the card.
 */
#include "features/zikr/presentation/zikr_card.h"

#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "core/text/digits.h"
#include "core/text/separators.h"
#include "core/ui/icon_view.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/page_action.h"
#include "core/ui/progress_ring.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/soft_card.h"
#include "core/ui/star_mark.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_dialog.h"
#include "core/ui/themed_label.h"
#include "core/ui/wrapping_label.h"
#include "features/zikr/application/zikr_changes.h"
#include "features/zikr/application/zikr_today.h"
#include "features/zikr/presentation/schedule_summary.h"
#include "l10n/gen/app_localizations.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velu {

QCoro::Task<bool> confirmZikrDelete(QWidget* from, QString name)
{
    const AppLocalizations& l10n = AppLocalizations::of(from);
    const QString question = l10n.zikrListDeleteQuestion();
    const QStringList buttons{l10n.zikrListCancel(), l10n.zikrListDelete()};
    // The answer is compared with the button's index in the list: Cancel is 0 and Delete is 1, so
    // a result other than 1 counts as a refusal.
    const int answer = co_await ThemedDialog::ask(from->window(), name, question, buttons);
    co_return answer == 1;
}

// A snapshot: the counts are fixed at construction, and refreshStatus replaces the whole ring when
// they change. The mouse-transparent attribute lets a tap on the ring reach the card beneath it.
TodayRing::TodayRing(int done, int total, QWidget* parent) : QWidget(parent), m_done(done), m_total(total)
{
    setObjectName(QStringLiteral("zikrTodayRing"));
    setFixedSize(48, 48);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ring = new ProgressRing(48, this);
    m_ring->setStrokeWidth(4);
    m_ring->setTrackRole(PaletteRole::tint);
    // The guard keeps a total of 0 from dividing by zero and shows an empty ring; 3 of 5 gives
    // 0.6.
    m_ring->setValue(total > 0 ? double(done) / total : 0.0);
    m_label = new ThemedLabel(text(), TextStyle::labelSmall, PaletteRole::ink, this);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setGeometry(0, 0, 48, 48);
}

TodayRing::~TodayRing() = default;

// Called while the constructor is still running, so it may rely on the two counts but not on
// m_ring or m_label.
QString TodayRing::text() const
{
    return digitsOf(this, m_done) + u'/' + digitsOf(this, m_total);
}

// The base class receives its surface before this body runs, hence the unparented SoftCard and the
// empty label, which setLabel replaces once the translations are at hand. The parent must not be
// null, as the translations and digits are looked up through it.
ZikrCard::ZikrCard(Scope& scope, const Zikr& zikr, QWidget* parent)
    : SwipeToDelete(new SoftCard(nullptr, false), QString(), {}, parent), m_scope(scope), m_zikr(zikr)
{
    // A copy of the id, which the handlers below capture by value because the zikr parameter is a
    // reference that may not outlive this call.
    const qint64 id = zikr.id;
    setObjectName(QStringLiteral("zikrSwipe-%1").arg(id));
    // The cast holds because the constructor's first argument to the base is a SoftCard; changing
    // that argument means changing this line too.
    m_card = static_cast<SoftCard*>(content());
    m_card->setObjectName(QStringLiteral("zikr-card-%1").arg(id));
    const AppLocalizations& l10n = AppLocalizations::of(parent);
    setLabel(l10n.zikrListDelete());

    auto* body = new QWidget(m_card);
    m_row = new QHBoxLayout(body);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(12);
    m_leading = new QWidget(body);
    m_leading->setFixedSize(48, 48);
    m_row->addWidget(m_leading, 0, Qt::AlignVCenter);

    m_texts = new QVBoxLayout;
    m_texts->setSpacing(2);
    auto* name = new WrappingLabel(zikr.name, TextStyle::titleMedium, PaletteRole::ink, body);
    name->setObjectName(QStringLiteral("zikrName"));
    m_texts->addWidget(name);
    const int items = int(zikr.items.size());
    const int counts = zikr.totalCount();
    auto* content =
        new ThemedLabel(joinParts({l10n.zikrListItems(items, digitsOf(parent, items)),
                                   // Grouped, as the editor writes its counts.
                                   l10n.zikrListCounts(counts, localizedGrouped(counts, interfaceLanguageOf(parent)))},
                                  languageOf(parent)),
                        TextStyle::bodySmall, PaletteRole::inkMuted, body);
    content->setObjectName(QStringLiteral("zikrContent"));
    m_texts->addWidget(content);
    if (zikr.schedule) {
        auto* scheduleRow = new QHBoxLayout;
        scheduleRow->setSpacing(4);
        scheduleRow->addWidget(new IconView(icons::bellActive, 14, PaletteRole::secondary, body), 0, Qt::AlignVCenter);
        auto* summary = new ThemedLabel(scheduleSummary(parent, *zikr.schedule), TextStyle::labelMedium,
                                        PaletteRole::secondary, body);
        summary->setObjectName(QStringLiteral("zikr-schedule-%1").arg(id));
        summary->setWordWrap(true);
        scheduleRow->addWidget(summary, 1);
        m_texts->addLayout(scheduleRow);
    }
    m_status = new ThemedLabel(QString(), TextStyle::labelMedium, PaletteRole::ink, body);
    m_status->setObjectName(QStringLiteral("zikrStatus"));
    m_status->setWordWrap(true);
    m_texts->addWidget(m_status);
    m_row->addLayout(m_texts, 1);

    auto* actions = new QVBoxLayout;
    actions->setSpacing(0);
    auto* edit = new RoundIconButton(icons::edit, PaletteRole::inkMuted, body);
    edit->setObjectName(QStringLiteral("zikr-edit-%1").arg(id));
    edit->setToolTip(l10n.zikrListEdit(zikr.name));
    edit->setAccessibleName(l10n.zikrListEdit(zikr.name));
    auto* share = new RoundIconButton(icons::share, PaletteRole::inkMuted, body);
    share->setObjectName(QStringLiteral("zikr-share-%1").arg(id));
    share->setToolTip(l10n.zikrListShare(zikr.name));
    share->setAccessibleName(l10n.zikrListShare(zikr.name));
    // Taken as a pointer so that the handlers can copy it; the scope itself has to outlive the
    // card.
    Scope* s = &m_scope;
    connect(edit, &QAbstractButton::clicked, this, [s, id] { s->read(routerProvider)->go(location::zikrEdit(id)); });
    connect(share, &QAbstractButton::clicked, this, [s, id] { s->read(routerProvider)->go(location::zikrShare(id)); });
    actions->addWidget(edit);
    actions->addWidget(share);
    m_row->addLayout(actions);
    m_card->setPadding(QMargins(16, 12, 8, 12));
    m_card->setChild(body);
    m_card->setTapAction([s, id] { s->read(routerProvider)->go(location::zikrSession(id)); });

    // The named action is held by the inner card, so it checks this guard before it touches the
    // outer one.
    QPointer<ZikrCard> self(this);
    m_card->addNamedAction(l10n.zikrListDeleteNamed(zikr.name), [self] {
        if (self)
            runPageAction(self, QStringLiteral("zikr delete"), [self] { return self->deleteAfterAsking(); });
    });
    // A swipe asks first; once it is confirmed the card is gone and the delete runs unawaited.
    const QString zikrName = zikr.name;
    setConfirm([this, zikrName] { return confirmZikrDelete(this, zikrName); });
    // Asking is already over when this fires. The task is given the scope and the id alone, so the
    // removal itself needs nothing from the dismissed card.
    connect(this, &SwipeToDelete::dismissed, this, [this, s, id] {
        runPageAction(this, QStringLiteral("zikr delete"), [s, id] { return removeZikr(*s, id); });
    });

    m_statusSub = m_scope.listen(
        todayStatusProvider(id), [this](const auto&, const auto&) { m_refresh.request(); }, this);
    // Fills the mark and the line for the first time; the subscription above covers later changes.
    refreshStatus();
}

ZikrCard::~ZikrCard() = default;

QCoro::Task<void> ZikrCard::deleteAfterAsking()
{
    // Scope and id are copied before the wait, since the card can be destroyed while the question
    // is open. After it, self is checked and no member is read.
    QPointer<ZikrCard> self(this);
    Scope* scope = &m_scope;
    const qint64 id = m_zikr.id;
    const bool yes = co_await confirmZikrDelete(this, m_zikr.name);
    if (!yes || !self)
        co_return;
    co_await removeZikr(*scope, id);
}

void ZikrCard::refreshStatus()
{
    const AsyncValue<std::optional<ZikrTodayStatus>>& value = m_scope.read(todayStatusProvider(m_zikr.id));
    // A provider without a value, whether still loading or failed, is treated like a zikr with no
    // status.
    const std::optional<ZikrTodayStatus> status = value.hasValue() ? value.value() : std::nullopt;
    const AppLocalizations& l10n = AppLocalizations::of(this);

    // Leading mark: done, no status (a star), or today's ring.
    const QString leadingKind =
        !status             ? QStringLiteral("star")
        : status->done      ? QStringLiteral("done")
        : status->total < 1 ? QStringLiteral("star")
                            : QStringLiteral("ring %1/%2").arg(status->total - status->remaining).arg(status->total);
    // The kind string doubles as a cache key: with total 5 and remaining 2 it is "ring 3/5", and
    // the mark is rebuilt only when that string differs from the stored one.
    if (m_leading->property("kind").toString() != leadingKind) {
        // Direct children only: deeper widgets are deleted by their own parents, and listing them
        // here would delete them twice.
        qDeleteAll(m_leading->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        QWidget* mark = nullptr;
        if (leadingKind == u"done") {
            mark = new IconView(icons::checkCircle, 48, PaletteRole::tertiary, m_leading);
            mark->setObjectName(QStringLiteral("zikr-done-%1").arg(m_zikr.id));
            mark->setAccessibleName(l10n.zikrDoneForToday());
        } else if (leadingKind == u"star") {
            mark = new StarMark(paletteOf(this).accent, 32, m_leading);
            // Centres the 32 px star in the 48 px box: (48 - 32) / 2 = 8.
            mark->move(8, 8);
        } else {
            mark = new TodayRing(status->total - status->remaining, status->total, m_leading);
        }
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        mark->show();
        m_leading->setProperty("kind", leadingKind);
    }

    QString line;
    PaletteRole role = PaletteRole::ink;
    // Three outcomes: no schedule gives the muted "whenever" line, a schedule with a status gives
    // done or remaining, and a schedule without a status leaves the line empty, which hides the
    // label below.
    if (!m_zikr.schedule) {
        line = l10n.zikrListWhenever();
        role = PaletteRole::inkMuted;
    } else if (status) {
        line = status->done ? l10n.zikrDoneForToday()
                            : l10n.zikrRemainingToday(digitsOf(this, status->remaining), digitsOf(this, status->total));
        role = status->done ? PaletteRole::tertiary : PaletteRole::ink;
    }
    m_status->setText(line);
    m_status->setRole(role);
    m_status->setVisible(!line.isEmpty());
}

}  // namespace velu
