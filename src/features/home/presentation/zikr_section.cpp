/*
 * Builds the home page's zikr block and keeps it current. The constructor makes the lasting
 * widgets (card, ring, load state) and listens to the zikr list and today's summary; both
 * listeners lead to refresh(), which first puts the title in place, then the card and load state,
 * then the strip of chips. Title and strip are deleted and made again only when what they show has
 * changed. Each chip listens to its own zikr's status and rebuilds itself, so counting one zikr
 * does not remake the strip.
 */
#include "features/home/presentation/zikr_section.h"

#include "core/router/locations.h"
#include "core/theme/text_styles.h"
#include "core/ui/coalesced_refresh.h"
#include "core/ui/icon_view.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/load_state.h"
#include "core/ui/scroll_list.h"
#include "core/ui/section_title.h"
#include "core/ui/soft_card.h"
#include "core/ui/star_mark.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "features/home/presentation/compact_card.h"
#include "features/home/presentation/home_links.h"
#include "features/zikr/application/zikr_today.h"
#include "features/zikr/presentation/tasbih_ring.h"
#include "l10n/gen/app_localizations.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace velu {

namespace {

using home::go;

// The ring of a chip: (total − remaining) / total on a tint track.
class ProgressRing : public QWidget {
public:
    ProgressRing(double fraction, bool done, QWidget* parent) : QWidget(parent), m_fraction(fraction), m_done(done)
    {
        setFixedSize(28, 28);
        // Presses on the ring pass through to the chip beneath, so a tap there still opens the
        // session.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeluPalette palette = paletteOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 2.5 wide pen reaches 1.25 beyond the circle's line; the inset of 2 keeps it inside
        // the 28 by 28 widget.
        const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.setPen(QPen(palette.tint, 2.5));
        p.drawEllipse(box);
        QPen arc(m_done ? palette.tertiary : palette.accent, 2.5);
        arc.setCapStyle(Qt::RoundCap);
        p.setPen(arc);
        // drawArc() counts in sixteenths of a degree, anticlockwise from three o'clock. Starting
        // at 90 * 16 with a negative span runs clockwise from the top: a fraction of 0.25 gives
        // -1440, a quarter turn.
        p.drawArc(box, 90 * 16, -int(std::round(m_fraction * 360 * 16)));
    }

private:
    double m_fraction;
    bool m_done;
};

// One zikr of the chips row, with today's status when it has one.
class ZikrChip : public SoftCard {
public:
    ZikrChip(Scope& scope, const Zikr& zikr, QWidget* parent)
        : SoftCard(nullptr, false, parent), m_scope(scope), m_zikr(zikr)
    {
        setObjectName(QStringLiteral("home-zikr-%1").arg(zikr.id));
        setFixedWidth(196);
        setPadding(QMargins(12, 8, 12, 8));
        const qint64 id = zikr.id;
        setTapAction([this, id] { go(m_scope, location::zikrSession(id)); });
        m_sub = m_scope.listen(
            todayStatusProvider(zikr.id), [this](const auto&, const auto&) { m_rebuild.request(); }, this);
        rebuild();
    }

private:
    // Makes a whole new body for each status, because the leading mark, the second line and the
    // trailing icon all depend on it. Without a status, as while it loads, the chip shows a star,
    // the name and the play icon.
    void rebuild()
    {
        const AppLocalizations& l10n = AppLocalizations::of(this);
        const AsyncValue<std::optional<ZikrTodayStatus>>& value = m_scope.read(todayStatusProvider(m_zikr.id));
        const std::optional<ZikrTodayStatus> status = value.hasValue() ? value.value() : std::nullopt;
        auto* body = new QWidget(this);
        auto* row = new QHBoxLayout(body);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        if (status) {
            // A total of 0 gives an empty ring instead of a division by zero. The cast comes
            // before the division, so 11 remaining of 33 gives 0.67 and not 0.
            const double fraction = status->total > 0 ? double(status->total - status->remaining) / status->total : 0;
            row->addWidget(new ProgressRing(fraction, status->done, body));
        } else {
            row->addWidget(new StarMark(paletteOf(this).accent, 28, body));
        }
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* name = new ThemedLabel(m_zikr.name, TextStyle::labelLarge, PaletteRole::ink, body);
        name->setElideMode(Qt::ElideRight);
        texts->addWidget(name);
        if (status) {
            const QString line =
                status->done ? l10n.homeDoneForToday()
                             : l10n.homeZikrRemaining(digitsOf(this, status->remaining), digitsOf(this, status->total));
            auto* progress = new ThemedLabel(line, TextStyle::labelSmall,
                                             status->done ? PaletteRole::tertiary : PaletteRole::inkMuted, body);
            progress->setElideMode(Qt::ElideRight);
            texts->addWidget(progress);
        }
        row->addLayout(texts, 1);
        auto* trailing = status && status->done ? new IconView(icons::checkCircle, 22, PaletteRole::tertiary, body)
                                                : new IconView(icons::playCircle, 22, PaletteRole::primary, body);
        if (status && status->done) {
            trailing->setAccessibleName(l10n.homeDoneForToday());
        }
        row->addWidget(trailing);
        setChild(body);
        setAccessibleName(m_zikr.name);
    }

    Scope& m_scope;
    Zikr m_zikr;
    Subscription m_sub;
    CoalescedRefresh m_rebuild{this, [this] { rebuild(); }};
};

}  // namespace

ZikrSection::ZikrSection(Scope& scope, QWidget* list, QVBoxLayout* column) : QObject(list), m_scope(scope), m_list(list)
{
    setObjectName(QStringLiteral("homeZikrSection"));
    m_column = new QVBoxLayout;
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // A column of the section's own inside the caller's: index 0 is then the top of this section,
    // wherever the section stands on the page.
    column->addLayout(m_column);
    m_ring = new TasbihRing(0, 33, false);
    m_ring->setFixedSize(64, 64);
    m_card = new CompactCard(QStringLiteral("home-card-zikr"), m_ring, list);
    m_card->setTapAction([this] { go(m_scope, location::zikr()); });
    m_card->setParent(list);
    auto* done = new QWidget(m_card->extra());
    done->setObjectName(QStringLiteral("home-zikr-done"));
    auto* doneRow = new QHBoxLayout(done);
    doneRow->setContentsMargins(0, 0, 0, 0);
    doneRow->setSpacing(4);
    doneRow->addWidget(new IconView(icons::checkCircle, 16, PaletteRole::tertiary, done));
    m_doneText = new ThemedLabel(QString(), TextStyle::labelMedium, PaletteRole::tertiary, done);
    doneRow->addWidget(m_doneText, 1);
    m_card->extraLayout()->addWidget(done);
    // While the zikrs load, or when they failed, their state stands for the card and chips.
    Scope* s = &m_scope;
    m_load = new LoadState([s] { s->invalidate(zikrsProvider); }, list);
    m_load->setObjectName(QStringLiteral("homeZikrLoad"));
    m_load->setFocusTargets(m_card, list);
    auto update = [this](const auto&, const auto&) { m_refresh.request(); };
    m_subs.push_back(m_scope.listen(zikrsProvider, update, this));
    m_subs.push_back(m_scope.listen(todaySummaryProvider, update, this));
}

ZikrSection::~ZikrSection() = default;

// Safe to repeat: the first call also places the card and load state, and later calls only update
// them. The title goes in first, since the appended widgets must follow it.
void ZikrSection::refresh()
{
    const AppLocalizations& l10n = AppLocalizations::of(m_list);
    const AsyncValue<QList<Zikr>>& zikrsValue = m_scope.read(zikrsProvider);
    // A value kept beside an error counts as no zikrs, so the title loses its action and the chips
    // go, in line with the hidden card.
    const QList<Zikr> zikrs = zikrsValue.hasValue() && !zikrsValue.hasError() ? zikrsValue.value() : QList<Zikr>{};
    const bool any = !zikrs.isEmpty();
    // The title is remade only on the first call, when its action comes or goes, or when the
    // language changes; otherwise a focused "See all" would be deleted at each refresh.
    if (!m_title || any != m_titleHasAction || l10n.localeName() != m_titleLanguage) {
        delete m_title;
        m_title = any ? new SectionTitle(
                      l10n.homeYourZikr(), l10n.homeSeeAll(), [this] { go(m_scope, location::zikr()); }, m_list)
                      : new SectionTitle(l10n.homeYourZikr(), m_list);
        m_title->setObjectName(QStringLiteral("homeZikrTitle"));
        m_column->insertWidget(0, m_title);
        // Read and reached before the card it titles, though made again after it.
        if (m_card->parentWidget() == m_title->parentWidget()) {
            m_title->stackUnder(m_card);
            for (QAbstractButton* action : m_title->findChildren<QAbstractButton*>()) {
                // Puts the action between the card and whatever came before it in the focus chain.
                // If it is already there, the call would name the same widget twice, so it is
                // skipped.
                if (m_card->previousInFocusChain() != action)
                    QWidget::setTabOrder(m_card->previousInFocusChain(), action);
            }
        }
        m_titleHasAction = any;
        m_titleLanguage = l10n.localeName();
    }
    // True only until the card has been placed, so later refreshes do not append it again.
    if (m_column->indexOf(m_card) < 0) {
        m_column->addWidget(m_card);
        m_column->addWidget(m_load);
    }
    const LoadStatus status = LoadStatus::of(zikrsValue);
    m_load->setStatus(status);
    m_card->setVisible(!status.loading && !status.error);

    const AsyncValue<std::optional<ZikrTodaySummary>>& summaryValue = m_scope.read(todaySummaryProvider);
    const std::optional<ZikrTodaySummary> summary = summaryValue.hasValue() ? summaryValue.value() : std::nullopt;
    // Scales the finished zikrs to the ring's 33 steps: 2 of 5 gives 13.2, so 13. No summary or a
    // total of 0 gives 0.
    const int count = summary && summary->total > 0 ? int(std::lround(33.0 * summary->done / summary->total)) : 0;
    // Taken from the exact counts, not the rounded step: 99 of 100 also rounds to 33 but is not
    // complete.
    const bool complete = summary && summary->done == summary->total;
    m_ring->setProgress(count, 33, complete);
    m_card->setTexts(l10n.homeZikrTitle(),
                     summary ? l10n.homeZikrSummary(digitsOf(m_list, summary->done), digitsOf(m_list, summary->total))
                             : l10n.homeZikrEmpty());
    m_doneText->setText(l10n.homeDoneForToday());
    m_card->extra()->setVisible(complete);

    // The strip holds the first few zikrs; "See all" leads to the whole list,
    // so a large collection costs the home page no more than a small one.
    const QList<Zikr> chipped = zikrs.mid(0, kHomeZikrChips);
    // Compares only the zikrs that fit the strip, so a change further down the list leaves the
    // chips, their focus and the scroll position alone.
    if (chipped != m_chipsOf) {
        // The strip and its chips are children of the scroll area and go with it, and so do the
        // chips' subscriptions.
        delete m_chips;
        m_chips = nullptr;
        m_chipsOf = chipped;
        if (any) {
            auto* scroll = new QScrollArea(m_list);
            scroll->setObjectName(QStringLiteral("homeZikrChips"));
            // The chips take the focus; the strip only scrolls them.
            scroll->setFocusPolicy(Qt::NoFocus);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scroll->setWidgetResizable(true);
            auto* strip = new QWidget(scroll);
            auto* row = new QHBoxLayout(strip);
            row->setContentsMargins(0, 8, 0, 8);
            row->setSpacing(12);
            for (const Zikr& zikr : chipped) {
                row->addWidget(new ZikrChip(m_scope, zikr, strip));
            }
            // The strip is stretched to the viewport when the chips are fewer; this takes up the
            // spare width and keeps them at the leading edge.
            row->addStretch(1);
            scroll->setWidget(strip);
            revealFocusInStrip(scroll);
            // The height grows with the label font: a font height of 20 gives 44 + 32 = 76.
            scroll->setFixedHeight(QFontMetrics(textFont(TextStyle::labelLarge)).height() * 44 / 20 + 32);
            m_chips = scroll;
            m_chips->setContentsMargins(0, 8, 0, 0);
            m_column->addWidget(m_chips);
        }
    }
}

}  // namespace velu
