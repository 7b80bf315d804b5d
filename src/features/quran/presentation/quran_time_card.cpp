/*
 * Shows today's and all-time Quran reading and listening time on a home card. The constructor
 * builds the labels empty, and one refresh then writes all texts from the provider's current
 * value. A change of the figures requests that refresh through the coalescing member, while a
 * change of locale runs it directly, so wording and digits stay in step.
 */
#include "features/quran/presentation/quran_time_card.h"

#include "core/ui/icon_view.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/themed_label.h"
#include "features/quran/application/quran_activity.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velu {

using namespace std::chrono;

// Hours are left out when zero, but minutes are kept: 3,905,000 ms is 65 whole minutes and gives 1
// hour 5 minutes, 60 minutes gives 1 hour 0 minutes, and 59,999 ms gives 0 minutes. A negative
// duration counts as zero.
QString formatQuranDuration(const QWidget* context, milliseconds duration)
{
    const AppLocalizations& l10n = AppLocalizations::of(context);
    const std::int64_t totalMinutes = std::max<std::int64_t>(0, duration_cast<minutes>(duration).count());
    const std::int64_t h = totalMinutes / 60;
    const std::int64_t m = totalMinutes % 60;
    if (h > 0)
        return l10n.quranTimeHoursMinutes(digitsOf(context, h), digitsOf(context, m));
    return l10n.quranTimeMinutes(digitsOf(context, m));
}

namespace {

// One of the two figures: its icon, the duration over its label.
QWidget* figure(char16_t glyph, const QString& key, ThemedLabel*& value, ThemedLabel*& label, QWidget* parent)
{
    // The two labels go back through the reference parameters so that the card can fill them
    // later; `box` owns them as their parent.
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new IconView(glyph, 24, PaletteRole::primary, box), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    value = new ThemedLabel(QString(), TextStyle::titleMedium, PaletteRole::ink, box);
    value->setObjectName(key);
    label = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, box);
    label->setObjectName(key + QStringLiteral("-label"));
    // The two figures share the card's width equally, so a long translation needs to wrap.
    label->setWordWrap(true);
    texts->addWidget(value);
    texts->addWidget(label);
    row->addLayout(texts, 1);
    return box;
}

}  // namespace

QuranTimeCard::QuranTimeCard(Scope& scope, QWidget* parent) : SoftCard(nullptr, false, parent), m_scope(scope)
{
    setObjectName(QStringLiteral("home-quran-time"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_title = new ThemedLabel(QString(), TextStyle::labelLarge, PaletteRole::inkMuted, body);
    m_title->setObjectName(QStringLiteral("home-quran-time-title"));
    column->addWidget(m_title);
    auto* figures = new QHBoxLayout;
    figures->setSpacing(12);
    figures->addWidget(figure(icons::menuBook, QStringLiteral("home-quran-read-today"), m_readToday, m_readLabel, body),
                       1);
    figures->addWidget(
        figure(icons::headphones, QStringLiteral("home-quran-listen-today"), m_listenToday, m_listenLabel, body), 1);
    column->addLayout(figures);
    m_totals = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, body);
    m_totals->setObjectName(QStringLiteral("home-quran-time-totals"));
    m_totals->setWordWrap(true);
    column->addWidget(m_totals);
    setChild(body);

    // The listener ignores the values it is handed and only requests a refresh, which reads the
    // provider again when it runs.
    m_subs.push_back(m_scope.listen(
        quranTimeProvider, [this](const auto&, const auto&) { m_refresh.request(); }, this));
    // Fills the card for the first time. It has to come after every label is created, because
    // refresh() uses them all without a null check.
    refresh();
}

QuranTimeCard::~QuranTimeCard() = default;

void QuranTimeCard::changeEvent(QEvent* event)
{
    SoftCard::changeEvent(event);
    // The duration texts hold localized digits as well as words, so they are formatted again along
    // with the titles.
    if (event->type() == QEvent::LocaleChange)
        refresh();
}

void QuranTimeCard::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const AsyncValue<QuranTime>& figures = m_scope.read(quranTimeProvider);
    // The last figures stay while the query runs again; zeros before any.
    const QuranTime time = figures.hasValue() ? figures.value() : QuranTime{};
    // Each text is set on every run, even if only one figure changed, so the same path serves new
    // figures and a new language.
    m_title->setText(l10n.quranTimeTitle());
    m_readToday->setText(formatQuranDuration(this, time.readToday));
    m_readLabel->setText(l10n.quranTimeReadToday());
    m_listenToday->setText(formatQuranDuration(this, time.listenToday));
    m_listenLabel->setText(l10n.quranTimeListenedToday());
    m_totals->setText(
        l10n.quranTimeTotals(formatQuranDuration(this, time.readTotal), formatQuranDuration(this, time.listenTotal)));
}

// The provider's value is a function, not a widget: each call makes a new card under the given
// parent. The card keeps a reference to the scope, which must outlive it.
const Provider<HomeCardBuilder> quranTimeCardProvider{
    "quranTimeCardProvider", [](Ref&) {
        return HomeCardBuilder(
            [](Scope& scope, QWidget* parent) -> QWidget* { return new QuranTimeCard(scope, parent); });
    }};

}  // namespace velu
