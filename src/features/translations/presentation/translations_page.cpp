/*
 * Shows the page where translation packs are chosen, installed and deleted, rebuilding its whole
 * list when the data behind it changes. Provider changes go through m_refresh to rebuild(), which
 * retires the old list, lets fill() read the providers and create the rows, and then has
 * showOperations() hand running operations to the new tiles. User actions go the other way: they
 * call a provider's notifier and leave the rows alone, and the resulting change brings the page up
 * to date. Progress of a running operation skips the rebuild and goes straight to the tiles in
 * m_tiles.
 */
#include "features/translations/presentation/translations_page.h"

#include "core/l10n/locale_controller.h"
#include "core/state/state.h"
#include "core/text/outside_text.h"
#include "core/ui/accessible_role.h"
#include "core/ui/chip.h"
#include "core/ui/empty_state.h"
#include "core/ui/icons.h"
#include "core/ui/list_rows.h"
#include "core/ui/page_action.h"
#include "core/ui/progress_ring.h"
#include "core/ui/scroll_list.h"
#include "core/ui/section_title.h"
#include "core/ui/snack_bar.h"
#include "core/ui/themed_dialog.h"
#include "core/ui/themed_label.h"
#include "features/translations/application/pack_ops.h"
#include "features/translations/application/translation_providers.h"
#include "features/translations/application/translation_settings_controller.h"
#include "features/translations/domain/translation_source.h"
#include "features/translations/presentation/pack_tile.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace velu {

namespace {

// Pairs a mode with the getter of its label rather than the label itself, so the static table
// holds no text in a fixed language.
struct ModeOption {
    TranslationMode mode;
    QString (AppLocalizations::*label)() const;
};
// The chips appear in this order.
const ModeOption kModes[] = {
    {TranslationMode::both, &AppLocalizations::translationModeBoth},
    {TranslationMode::translation, &AppLocalizations::translationModeTranslation},
    {TranslationMode::arabic, &AppLocalizations::translationModeArabic},
};

// The three display modes as choice chips, the current one selected.
QWidget* modeChoice(Scope* scope, TranslationMode current, const AppLocalizations& l10n, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("mode-choice"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (const ModeOption& option : kModes) {
        auto* chip = new Chip((l10n.*option.label)(), box);
        chip->setObjectName(QStringLiteral("mode-") + translationModeName(option.mode));
        chip->setChecked(option.mode == current);
        const TranslationMode mode = option.mode;
        // Selecting the selected chip sets the mode again; it stays selected.
        QObject::connect(chip, &QPushButton::clicked, box, [box, scope, mode, chip] {
            // Nothing here unchecks the other chips: the changed setting requests a rebuild, which
            // draws the row from the new mode.
            chip->setChecked(true);
            runPageAction(box, QStringLiteral("translation mode"),
                          [scope, mode] { return scope->notifier(translationSettingsProvider).setMode(mode); });
        });
        row->addWidget(chip);
    }
    row->addStretch(1);
    return box;
}

}  // namespace

TranslationsPage::TranslationsPage(Scope& scope, QWidget* parent)
    : PageFrame(&AppLocalizations::translationsTitle, parent), m_scope(&scope), m_refresh(this, [this] { rebuild(); })
{
    setObjectName(QStringLiteral("page-translations"));
    bodyLayout()->setContentsMargins(0, 0, 0, 0);
    auto onChange = [this](const auto&, const auto&) { m_refresh.request(); };
    scope.listen(manifestProvider, onChange, this);
    scope.listen(installedPacksProvider, onChange, this);
    scope.listen(translationSettingsProvider, onChange, this);
    // Operations are keyed by pack. From {a} to {a} with new progress only the tiles are updated;
    // from {a} to {a, b} or to {} the list is rebuilt.
    scope.listen(
        packOpsProvider,
        [this](const PackOps& before, const PackOps& after) {
            // Progress only moves a ring; a key that starts or ends changes the list.
            if (before.keys() != after.keys())
                m_refresh.request();
            else
                showOperations();
        },
        this);
    // The first build is direct, not through m_refresh, so list() and tile() have something to
    // return once the constructor is done.
    rebuild();
}

TranslationsPage::~TranslationsPage() = default;

void TranslationsPage::rebuild()
{
    // Until this is set, retranslate() and changeEvent() leave the list alone, so neither can
    // build it before the constructor does.
    m_built = true;
    int scroll = 0;
    if (m_list) {
        scroll = m_list->verticalScrollBar()->value();
        // The old list may hold the sender of what led here: it is deleted
        // later, and until then hidden and nameless, so nothing finds its rows.
        // It stays in the tree: taken out, its rows would lose the page's locale.
        m_list->hide();
        // This takes the list out of the layout only; the page remains its parent.
        bodyLayout()->removeWidget(m_list);
        m_list->setObjectName(QString());
        for (QObject* child : m_list->findChildren<QObject*>())
            child->setObjectName(QString());
        m_list->deleteLater();
    }
    // These tiles belong to the retired list and will be deleted with it. Clearing the map before
    // fill() keeps showOperations() and tile() from reaching them.
    m_tiles.clear();
    QVBoxLayout* column = nullptr;
    m_list = makeScrollList(this, QStringLiteral("translations-list"), 16, &column);
    // If fill() throws, the rows it had added stay and the steps below still run, so the page is
    // left with a usable list.
    try {
        fill(column);
    } catch (...) {
        reportUncaughtError(std::current_exception(), QStringLiteral("translations page"));
    }
    // The stretch comes last and keeps a short list at the top.
    column->addStretch(1);
    bodyLayout()->addWidget(m_list, 1);
    m_list->verticalScrollBar()->setValue(scroll);
    // A new tile knows nothing of a download already running, so the operations are handed over
    // after each rebuild.
    showOperations();
}

void TranslationsPage::fill(QVBoxLayout* column)
{
    // Rows are created as children of the list's content widget, so they go when that list is
    // deleted.
    QWidget* host = column->parentWidget();
    Scope* scope = m_scope;
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const AsyncValue<PackManifest>& manifest = scope->read(manifestProvider);
    const AsyncValue<QList<InstalledPackRow>>& installedValue = scope->read(installedPacksProvider);
    // While the installed packs are loading or have failed they count as none, which leaves out
    // the reader choices below.
    const QList<InstalledPackRow> installed = installedValue.valueOr({});
    const TranslationSettings settings = scope->read(translationSettingsProvider);

    if (!installed.isEmpty()) {
        column->addWidget(new SectionTitle(l10n.translationsShowInReader(), host));
        column->addWidget(modeChoice(scope, settings.mode, l10n, host));
        column->addSpacing(8);
        // The packs are one single choice, read as a group of their own.
        auto* choice = new QWidget(host);
        markGroup(choice, l10n.translationsPackChoice());
        auto* choices = new QVBoxLayout(choice);
        choices->setContentsMargins(0, 0, 0, 0);
        choices->setSpacing(column->spacing());
        for (const InstalledPackRow& pack : installed) {
            auto* radio = new RadioRow(outsideText(pack.title), {}, choice);
            radio->setObjectName(QStringLiteral("pack-choice-") + pack.key);
            // If the chosen key belongs to no installed pack, no row is checked.
            radio->setChecked(settings.packKey == pack.key);
            // The click comes after this call has ended, when the list that pack refers to is
            // gone, so the lambda needs its own copy.
            const QString key = pack.key;
            connect(radio, &QAbstractButton::clicked, this, [this, scope, key] {
                runPageAction(this, QStringLiteral("translation choice"),
                              [scope, key] { return scope->notifier(translationSettingsProvider).setPack(key); });
            });
            choices->addWidget(radio);
        }
        column->addWidget(choice);
        column->addSpacing(8);
        column->addWidget(makeDivider(host));
        column->addSpacing(12);
    }

    auto* note = new ThemedLabel(l10n.translationsSourceNote(translationSourceName()), TextStyle::bodySmall,
                                 PaletteRole::inkMuted, host);
    note->setObjectName(QStringLiteral("translations-source-note"));
    note->setWordWrap(true);
    column->addWidget(note);
    column->addSpacing(12);

    const PackManifest* packs = manifest.valueOrNull();
    // A manifest value is used even if an error or a reload comes with it. Without one, the retry
    // state appears only when the load has failed and no new one is running; otherwise the ring
    // shows.
    if (!packs && manifest.hasError() && !manifest.isLoading()) {
        auto* retry = makeFilledButton(l10n.translationsTryAgain());
        retry->setObjectName(QStringLiteral("manifest-retry"));
        // Invalidating makes the manifest load again, and the listener set in the constructor
        // rebuilds the page as its state changes.
        connect(retry, &QPushButton::clicked, this, [scope] { scope->invalidate(manifestProvider); });
        auto* offline = new EmptyState(l10n.translationsOfflineTitle(), l10n.translationsOfflineText(),
                                       EmptyState::Options{icons::cloudOff, retry, nullptr, true}, host);
        offline->setObjectName(QStringLiteral("translations-offline"));
        column->addWidget(offline);
    } else if (!packs) {
        auto* ring = new ProgressRing(32, host);
        ring->setObjectName(QStringLiteral("manifest-loading"));
        column->addWidget(ring, 0, Qt::AlignHCenter);
        column->addSpacing(12);
    }

    // Manifest keys in manifest order, then installed packs the manifest lacks.
    QHash<QString, PackInfo> byKey;
    // QHash has no order of its own, so this list carries it and the hash serves only for lookup.
    QStringList keys;
    if (packs) {
        for (const PackInfo& info : packs->packs) {
            byKey.insert(info.key, info);
            keys.append(info.key);
        }
    }
    // Installed packs are added even when there is no manifest, so they can still be listed and
    // deleted offline.
    QHash<QString, InstalledPackRow> installedByKey;
    for (const InstalledPackRow& row : installed) {
        installedByKey.insert(row.key, row);
        if (!byKey.contains(row.key))
            keys.append(row.key);
    }
    // Groups follow the order of their first keys.
    QStringList languages;
    QHash<QString, QStringList> groups;
    // Keys en1, fr1, en2 give the languages en, fr and the groups en: en1, en2 and fr: fr1.
    for (const QString& key : std::as_const(keys)) {
        // Where both sides know the key, the manifest's language decides the group.
        const QString lang = byKey.contains(key) ? byKey.value(key).lang : installedByKey.value(key).lang;
        // This test has to come before groups[lang], which creates the entry and would make each
        // language look already seen.
        if (!groups.contains(lang))
            languages.append(lang);
        groups[lang].append(key);
    }
    for (const QString& lang : std::as_const(languages)) {
        auto* heading = new SectionTitle(translationLanguage(lang, l10n.localeName()), host);
        heading->setObjectName(QStringLiteral("pack-language-") + lang);
        column->addSpacing(8);
        column->addWidget(heading);
        for (const QString& key : groups.value(lang)) {
            // At least one of info and row is set, since a key comes from the manifest or from an
            // installed pack. Only info means not installed; only row means the manifest lacks it
            // or is not there.
            std::optional<PackInfo> info;
            if (byKey.contains(key))
                info = byKey.value(key);
            std::optional<InstalledPackRow> row;
            if (installedByKey.contains(key))
                row = installedByKey.value(key);
            auto* tile = new PackTile(info, row, host);
            // The inner lambda copies the entry, because the signal's reference need not outlive
            // the emission while the install goes on.
            connect(tile, &PackTile::installRequested, this, [this, scope](const PackInfo& entry) {
                runPageAction(this, QStringLiteral("pack install"),
                              [scope, entry] { return scope->notifier(packOpsProvider).install(entry); });
            });
            // The tile only asks; nothing is deleted before confirmDelete() has its answer.
            connect(tile, &PackTile::deleteRequested, this, &TranslationsPage::confirmDelete);
            m_tiles.insert(key, tile);
            column->addWidget(tile);
        }
    }
}

void TranslationsPage::showOperations()
{
    const PackOps ops = m_scope->read(packOpsProvider);
    for (auto it = m_tiles.cbegin(); it != m_tiles.cend(); ++it) {
        const auto op = ops.constFind(it.key());
        // A tile without an entry gets nullopt, which clears an operation it showed before.
        it.value()->setOperation(op == ops.constEnd() ? std::nullopt : std::optional<PackOp>(*op));
    }
}

void TranslationsPage::confirmDelete(const QString& key, const QString& title)
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    // The dialog can stay open while the page or the scope goes away. The guarded pointer and the
    // token let the coroutine notice either one afterwards.
    QPointer<TranslationsPage> self(this);
    Scope* scope = m_scope;
    const AliveToken alive = scope->aliveToken();
    // The lambda captures nothing and takes its values as parameters. Parameters are copied into
    // the coroutine's frame, while captures stay in the closure object, which may be gone when the
    // coroutine continues after a wait.
    auto ask = [](QPointer<TranslationsPage> self, Scope* scope, AliveToken alive, QString key, QString title,
                  QStringList buttons) -> QCoro::Task<void> {
        // The pack's title is the dialog's content; it has no title of its own.
        const int answer = co_await ThemedDialog::ask(self, QString(), outsideText(title), buttons);
        // The buttons are listed as cancel, then confirm, so 1 is the confirmation. Any other
        // answer ends here, as does a page or scope that went away during the wait.
        if (answer != 1 || !self || !alive)
            co_return;
        // A failed deletion reaches the page's action, which says so.
        const bool removed = co_await scope->notifier(packOpsProvider).remove(key);
        // A download started while the dialog was open keeps the pack.
        if (!removed && self)
            SnackBar::show(self, AppLocalizations::of(self).translationsDeleteBusy());
    };
    const QStringList buttons{l10n.translationsDeleteCancel(), l10n.translationsDeleteConfirm()};
    runPageAction(this, QStringLiteral("pack delete"), [ask, self, scope, alive, key, title, buttons] {
        return ask(self, scope, alive, key, title, buttons);
    });
}

void TranslationsPage::retranslate()
{
    PageFrame::retranslate();
    // The rows hold finished strings, so a new language means building them all again.
    if (m_built)
        rebuild();
}

void TranslationsPage::changeEvent(QEvent* event)
{
    PageFrame::changeEvent(event);
    // Texts that carry direction marks are built for one direction.
    if (event->type() == QEvent::LayoutDirectionChange && m_built)
        m_refresh.request();
}

}  // namespace velu
