/*
 * Builds the whole page once in the constructor, with empty texts, and from then on only refreshes
 * it from the scope's providers. A tap or a confirmed button press goes through change() to the
 * notifier of tawafProvider; the listener on that provider then calls refreshRounds(), so no
 * handler sets the shown count itself. The verse and its caption come from two further providers
 * that may deliver later, in either order, and refreshVerse() copes with each being absent.
 * retranslate() fills the texts and runs both refreshes, and therefore ends the constructor.
 */
#include "features/tawaf/presentation/tawaf_page.h"

#include "core/haptics/haptics.h"
#include "core/ui/chip.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/scroll_list.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_dialog.h"
#include "core/ui/themed_label.h"
#include "features/quran/application/language_of.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/domain/ayah_marker.h"
#include "features/quran/presentation/ruled_text.h"
#include "features/tawaf/application/tawaf_ayah.h"
#include "features/tawaf/application/tawaf_session.h"
#include "features/tawaf/presentation/mataf_status_card.h"
#include "features/tawaf/presentation/tawaf_ring.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velu {

namespace {

// Wide windows keep the column at a readable width, centred.
constexpr int kMaxColumnWidth = 640;

// The colours are baked into the pixmaps, so an icon has to be made again for a new palette. The
// Disabled pixmap is given explicitly, at 38 % of the ink colour; without it Qt would derive a
// greyed one from the primary-coloured icon.
QIcon buttonIcon(char16_t glyph, const VeluPalette& palette)
{
    QIcon icon = iconOf(glyph, 20, palette.primary);
    icon.addPixmap(iconOf(glyph, 20, withAlpha(palette.ink, 0.38)).pixmap(20, 20), QIcon::Disabled);
    return icon;
}

}  // namespace

TawafPage::TawafPage(Scope& scope, QWidget* parent)
    : PageFrame(Title([](const AppLocalizations& l) { return l.tawafTitle(); }), parent), m_scope(scope)
{
    setObjectName(QStringLiteral("page-tawaf"));
    QVBoxLayout* outer = nullptr;
    // `outer` is filled in by the call and is the layout that takes the centred column below.
    QScrollArea* list = makeScrollList(this, QStringLiteral("tawafList"), 16, &outer);
    bodyLayout()->setContentsMargins(0, 0, 0, 0);
    bodyLayout()->addWidget(list, 1);

    QWidget* content = list->widget();
    auto* centred = new QHBoxLayout;
    centred->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget(content);
    body->setObjectName(QStringLiteral("tawafColumn"));
    body->setMaximumWidth(kMaxColumnWidth);
    body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    centred->addStretch(1);
    // The stretch of 100 against 1 and 1 gives the column nearly the full width until it reaches
    // its maximum; the rest is then shared by both sides. With 1000 px available the column stops
    // at 640 and about 180 stay free on each side.
    centred->addWidget(body, 100);
    centred->addStretch(1);
    outer->addLayout(centred);
    outer->addStretch(1);

    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_mataf = new MatafStatusCard(scope, body);
    column->addWidget(m_mataf);
    column->addSpacing(16);

    m_tap = new TawafTapArea(body);
    connect(m_tap, &QAbstractButton::clicked, this, [this] { countRound(); });
    column->addWidget(m_tap);
    column->addSpacing(8);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    m_undo = makeTextButton(QString(), body);
    m_undo->setObjectName(QStringLiteral("tawafUndoButton"));
    connect(m_undo, &QPushButton::clicked, this, [this] {
        // The undo is handed over as a task maker, not started here, so that it runs inside the
        // page action.
        change(QStringLiteral("tawaf undo"), [this] { return m_scope.notifier(tawafProvider).undo(); });
    });
    m_startOver = makeTextButton(QString(), body);
    m_startOver->setObjectName(QStringLiteral("tawafStartOverButton"));
    // The question is part of the action: answering no ends startOver() without touching the
    // count.
    connect(m_startOver, &QPushButton::clicked, this,
            [this] { change(QStringLiteral("tawaf start over"), [this] { return startOver(); }); });
    buttons->addWidget(m_undo);
    buttons->addStretch(1);
    buttons->addWidget(m_startOver);
    column->addLayout(buttons);

    column->addSpacing(16);
    column->addWidget(makeDivider(body));
    column->addSpacing(16);
    m_heading = new ThemedLabel(QString(), TextStyle::titleMedium, PaletteRole::ink, body);
    m_heading->setObjectName(QStringLiteral("tawafDuaHeading"));
    m_heading->setWordWrap(true);
    column->addWidget(m_heading);
    column->addSpacing(12);
    // Holds only the caption at first; refreshVerse() puts the verse above it once the text has
    // loaded.
    m_verseColumn = new QVBoxLayout;
    m_verseColumn->setContentsMargins(0, 0, 0, 0);
    m_verseColumn->setSpacing(8);
    column->addLayout(m_verseColumn);
    m_caption = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, body);
    m_caption->setObjectName(QStringLiteral("tawafDuaCaption"));
    m_verseColumn->addWidget(m_caption);

    // The handlers ignore the values they are given and read the providers again, so one refresh
    // serves a change of state and a change of language alike.
    m_roundsSub = m_scope.listen(
        tawafProvider, [this](const TawafSession&, const TawafSession&) { refreshRounds(); }, this);
    m_ayahSub = m_scope.listen(
        tawafAyahProvider, [this](const auto&, const auto&) { refreshVerse(); }, this);
    m_surahsSub = m_scope.listen(
        surahsProvider, [this](const auto&, const auto&) { refreshVerse(); }, this);
    // Has to stay last: it reaches into the buttons, the heading and the caption made above.
    retranslate();
}

TawafPage::~TawafPage() = default;

void TawafPage::countRound()
{
    const int rounds = m_scope.read(tawafProvider).rounds;
    // A tap on a full ring ends here, with no change, no write and no haptic.
    if (rounds >= TawafSession::kRounds)
        return;
    const int next = rounds + 1;
    change(QStringLiteral("tawaf round"), [this] { return m_scope.notifier(tawafProvider).next(); });
    // Chosen from the count read before the change, so it does not depend on how far the action
    // has got. From 2 rounds `next` is 3 and gives the tap; from 6 it is 7 and gives the
    // completion.
    const HapticKind kind = next < TawafSession::kRounds ? HapticKind::tap : HapticKind::complete;
    // Runs in the background, so the count never waits for the haptic.
    spawnBackground(m_scope.read(hapticsProvider)->play(kind), QStringLiteral("tawaf haptic"));
}

void TawafPage::change(const QString& what, PageActionTask first)
{
    // The count is shown before it is written: a retry writes what is shown
    // instead of counting, undoing or asking again.
    runPageAction(this, what, std::move(first), nullptr, [this] { return m_scope.notifier(tawafProvider).store(); });
}

QCoro::Task<void> TawafPage::startOver()
{
    // The page or the scope may go away while the dialog is open. What is needed after the wait is
    // therefore held in locals, and no member is used from there on.
    QPointer<TawafPage> self(this);
    Scope* scope = &m_scope;
    const AliveToken alive = scope->aliveToken();
    const AppLocalizations& l10n = AppLocalizations::of(this);
    // Named first: GCC 12 mishandles an initializer list inside a co_await expression.
    const QStringList buttons{l10n.tawafCancel(), l10n.tawafStartOver()};
    const QString question = l10n.tawafStartOverQuestion();
    const int answer = co_await ThemedDialog::ask(this, question, QString(), buttons);
    // The answer is an index into `buttons`: 0 is cancel, 1 is start over, and any other value
    // counts as a no. The token is tested before `scope` is dereferenced.
    if (answer != 1 || !alive)
        co_return;
    co_await scope->notifier(tawafProvider).reset();
}

void TawafPage::retranslate()
{
    PageFrame::retranslate();
    // Before the tap area exists the buttons, the heading and the caption are still null.
    if (!m_tap)
        return;
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const VeluPalette palette = paletteOf(this);
    m_undo->setText(l10n.tawafUndo());
    m_undo->setIcon(buttonIcon(icons::undo, palette));
    m_startOver->setText(l10n.tawafStartOver());
    m_startOver->setIcon(buttonIcon(icons::restart, palette));
    m_heading->setText(l10n.tawafYemeniCorner());
    refreshRounds();
    refreshVerse();
}

void TawafPage::changeEvent(QEvent* event)
{
    PageFrame::changeEvent(event);
    // The button icons are pixmaps in the palette's colours.
    if (m_tap && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange))
        retranslate();
}

void TawafPage::refreshRounds()
{
    const int rounds = m_scope.read(tawafProvider).rounds;
    m_tap->setRounds(rounds);
    // At zero there is nothing to take back. At seven both buttons stay enabled, so the last round
    // can still be undone.
    m_undo->setEnabled(rounds > 0);
    m_startOver->setEnabled(rounds > 0);
}

void TawafPage::refreshVerse()
{
    const AsyncValue<Ayah>& ayah = m_scope.read(tawafAyahProvider);
    // The verse is made once and then kept, whatever the provider reports later; a repeated call
    // must not insert a second one.
    if (ayah.hasValue() && !m_verse) {
        m_verse = new AyahText(ayah.value().text, ayahMarker(kTawafAyah.ayah), m_heading->parentWidget());
        m_verse->setObjectName(QStringLiteral("tawafDuaVerse"));
        m_verseColumn->insertWidget(0, m_verse);
    }
    const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
    // The surah number counts from 1, the list from 0. For 2:201 the list needs at least two
    // entries and index 1 gives the name, which the caption shows followed by 201. A shorter list
    // would make at() fail, so the caption stays hidden until then.
    const bool named = surahs.hasValue() && surahs.value().size() >= kTawafAyah.surah;
    m_caption->setVisible(named);
    if (named) {
        m_caption->setText(surahName(this, surahs.value().at(kTawafAyah.surah - 1)) + QLatin1Char(' ')
                           + digitsOf(this, kTawafAyah.ayah));
    }
}

}  // namespace velu
