#include "features/home/presentation/home_page.h"

#include "core/ui/section_title.h"
#include "features/audio/presentation/now_playing_card.h"
#include "features/duas/presentation/dua_of_the_day_card.h"
#include "features/home/presentation/home_header.h"
#include "features/home/presentation/home_next_prayer.h"
#include "features/home/presentation/occasion_banner.h"
#include "features/home/presentation/quick_access.h"
#include "features/home/presentation/quran_card.h"
#include "features/home/presentation/zikr_section.h"
#include "features/quran/presentation/quran_time_card.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velu {

HomePage::HomePage(Scope& scope, QWidget* parent) : QWidget(parent), m_scope(scope)
{
    setObjectName(QStringLiteral("page-home"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    // What it holds takes the focus; the area only scrolls it.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setObjectName(QStringLiteral("homeList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* inner = new QWidget(scroll);
    // Each widget in its final parent before it fills: a filled tree moved later is restyled whole.
    scroll->setWidget(inner);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 12, 16, 32);
    column->setSpacing(0);

    m_header = new HomeHeader(scope, inner);
    column->addWidget(m_header);
    column->addWidget(new OccasionBanner(scope, inner));
    if (QWidget* playing = scope.read(nowPlayingCardProvider)(scope, inner)) {
        column->addWidget(playing);
    }
    column->addSpacing(16);
    m_next = new HomeNextPrayer(scope, inner);
    column->addWidget(m_next);
    column->addSpacing(24);
    m_quick = new QuickAccess(scope, inner);
    column->addWidget(m_quick);
    column->addSpacing(24);
    m_quran = new QuranCard(scope, inner);
    column->addWidget(m_quran);
    if (QWidget* time = scope.read(quranTimeCardProvider)(scope, inner)) {
        column->addSpacing(12);
        column->addWidget(time);
    }
    column->addSpacing(24);
    m_zikr = new ZikrSection(scope, inner, column);
    // The verse of the day: its title only over a card to title.
    if (QWidget* dua = scope.read(duaOfTheDayCardProvider)(scope, inner)) {
        column->addSpacing(24);
        m_verseTitle = new SectionTitle(AppLocalizations::of(this).homeTodaysVerse(), inner);
        m_verseTitle->setObjectName(QStringLiteral("homeVerseTitle"));
        column->addWidget(m_verseTitle);
        column->addWidget(dua);
        // Read before the card it titles, which was made first.
        m_verseTitle->stackUnder(dua);
    }
    column->addStretch(1);
    // Each section follows its own providers; the page fills them once, and
    // again when the language changes.
    refresh();
}

HomePage::~HomePage() = default;

void HomePage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LayoutDirectionChange) {
        m_refresh.request();
    }
}

void HomePage::refresh()
{
    // One section failing leaves the others current; each keeps its last state.
    const auto guarded = [](const char* section, const std::function<void()>& refresh) {
        try {
            refresh();
        } catch (...) {
            reportUncaughtError(std::current_exception(), QStringLiteral("home ") + QLatin1String(section));
        }
    };
    guarded("header", [this] { m_header->refresh(); });
    guarded("quick access", [this] { m_quick->refresh(); });
    guarded("Quran card", [this] { m_quran->refresh(); });
    guarded("zikr", [this] { m_zikr->refresh(); });
    // Made before the page knew its language; follows it from here.
    if (m_verseTitle)
        m_verseTitle->setTitle(AppLocalizations::of(this).homeTodaysVerse());
}

}  // namespace velu
