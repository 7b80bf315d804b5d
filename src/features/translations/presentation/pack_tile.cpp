/*
 * Shows one pack as a row whose control is chosen once and whose state then follows the pack's
 * operation. The constructor calls build, which picks the control from the manifest entry and the
 * installed row and then goes through setOperation and retranslate to fill in the texts. Later
 * operations and locale changes pass through retranslate again. User actions leave as signals; the
 * tile neither downloads nor deletes. The two pack records are not reassigned after construction,
 * so a pack whose record changed needs a new tile.
 */
#include "features/translations/presentation/pack_tile.h"

#include "core/l10n/locale_controller.h"
#include "core/text/digits.h"
#include "core/text/outside_text.h"
#include "core/text/separators.h"
#include "core/ui/chip.h"
#include "core/ui/icons.h"
#include "core/ui/progress_ring.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "l10n/gen/app_localizations.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velu {

namespace {

// The installed mark: a check in `tertiary`, "Installed" for accessibility.
class InstalledMark : public QWidget {
public:
    explicit InstalledMark(QWidget* parent) : QWidget(parent) { setFixedSize(44, 44); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintIcon(painter, rect(), icons::check, 24, paletteOf(this).tertiary, IconForm::rounded);
    }
};

constexpr int kLongPressMs = 550;

// A full disk or data in use is said as such: the connection is not to blame.
QString failureText(const PackFailed& failed, const AppLocalizations& l10n)
{
    // Damage is tested first, so it decides the message whatever the cause says.
    if (failed.damaged)
        return l10n.translationsDamaged();
    switch (failed.cause) {
    case StoreError::Cause::noSpace:
        return l10n.actionNoSpace();
    case StoreError::Cause::inUse:
        return l10n.actionDataInUse();
    // Listed by name with no default label, so a compiler that checks enum switches can point here
    // when a cause is added.
    case StoreError::Cause::newerVersion:
    case StoreError::Cause::other:
        break;
    }
    return l10n.translationsFailed();
}

}  // namespace

// At least one of `info` and `installed` must be set: key() and build() read the installed row
// without a check when there is no manifest entry.
PackTile::PackTile(std::optional<PackInfo> info, std::optional<InstalledPackRow> installed, QWidget* parent)
    : QWidget(parent), m_info(std::move(info)), m_installed(std::move(installed)), m_longPress(new QTimer(this))
{
    setObjectName(QStringLiteral("pack-tile-") + key());
    // Single shot, so one hold makes one request however long it lasts.
    m_longPress->setSingleShot(true);
    m_longPress->setInterval(kLongPressMs);
    connect(m_longPress, &QTimer::timeout, this, &PackTile::requestDelete);
    build();
}

PackTile::~PackTile() = default;

QString PackTile::key() const
{
    return m_info ? m_info->key : m_installed->key;
}

// Any difference counts, not just a higher number: with "1.2" installed and "1.1" listed this is
// true. A pack known from one side only is never updatable.
bool PackTile::isUpdatable() const
{
    return m_info && m_installed && m_info->version != m_installed->version;
}

void PackTile::build()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 8, 4, 8);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new ThemedLabel(outsideText(m_info ? m_info->title : m_installed->title), TextStyle::bodyLarge,
                              PaletteRole::ink, this);
    m_title->setWordWrap(true);
    m_title->setObjectName(QStringLiteral("pack-title-") + key());
    texts->addWidget(m_title);
    m_version = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, this);
    m_version->setObjectName(QStringLiteral("pack-version-") + key());
    texts->addWidget(m_version);
    m_failure = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::error, this);
    m_failure->setWordWrap(true);
    m_failure->setObjectName(QStringLiteral("pack-failure-") + key());
    m_failure->hide();
    texts->addWidget(m_failure);
    row->addLayout(texts, 1);

    m_ring = new ProgressRing(28, this);
    m_ring->setObjectName(QStringLiteral("pack-progress-") + key());
    row->addWidget(m_ring, 0, Qt::AlignVCenter);
    // Three cases: listed and installed with different versions gives the update button, listed
    // only gives the download button, and the rest, including an installed pack no longer listed,
    // gives the mark. The first two therefore have a manifest entry to emit.
    if (isUpdatable()) {
        m_update = makeTextButton(QString(), this);
        m_update->setObjectName(QStringLiteral("pack-update-") + key());
        connect(m_update, &QPushButton::clicked, this, [this] { Q_EMIT installRequested(*m_info); });
        row->addWidget(m_update, 0, Qt::AlignVCenter);
    } else if (!m_installed) {
        m_download = new RoundIconButton(icons::download, PaletteRole::primary, this);
        m_download->setObjectName(QStringLiteral("pack-download-") + key());
        connect(m_download, &QAbstractButton::clicked, this, [this] { Q_EMIT installRequested(*m_info); });
        row->addWidget(m_download, 0, Qt::AlignVCenter);
    } else {
        m_installedMark = new InstalledMark(this);
        m_installedMark->setObjectName(QStringLiteral("pack-installed-") + key());
        row->addWidget(m_installedMark, 0, Qt::AlignVCenter);
    }
    // Needs the ring and the control to exist already: it hides the one and shows the other.
    setOperation(std::nullopt);
    retranslate();
}

void PackTile::retranslate()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const QString language = l10n.localeName();
    // The installed version wins, so with 1.0 installed and 1.1 listed the line still shows 1.0.
    const QString shownVersion = m_installed ? m_installed->version : m_info->version;
    QString line = l10n.translationsVersion(shownVersion);
    if (m_info && !m_installed) {
        // Megabytes of a million bytes: 1,536,000 bytes become 1.536 before formatting.
        const QString size = localizedDecimal(double(m_info->bytes) / 1'000'000.0, language);
        line += partSeparator(language) + l10n.translationsSize(size);
    }
    m_version->setText(line);
    // build creates just one of the update button, the download button and the mark; the other two
    // pointers stay null.
    if (m_update)
        m_update->setText(l10n.translationsUpdate());
    if (m_download) {
        m_download->setToolTip(l10n.translationsDownload());
        m_download->setAccessibleName(l10n.translationsDownload());
    }
    if (m_installedMark)
        m_installedMark->setAccessibleName(l10n.translationsInstalled());
    // Derived from the stored operation, so a language change also rewrites a failure already on
    // show.
    const PackFailed* failed = m_op ? std::get_if<PackFailed>(&*m_op) : nullptr;
    m_failure->setVisible(failed != nullptr);
    if (failed)
        m_failure->setText(failureText(*failed, l10n));
}

void PackTile::setOperation(std::optional<PackOp> op)
{
    m_op = std::move(op);
    const PackDownloading* downloading = m_op ? std::get_if<PackDownloading>(&*m_op) : nullptr;
    m_ring->setVisible(downloading != nullptr);
    // A progress of 0 is passed on as no value; anything above it is passed as it is.
    if (downloading)
        m_ring->setValue(downloading->progress > 0 ? std::optional(downloading->progress) : std::nullopt);
    // The casts give the list a single element type, which the differing button pointers would
    // not. The control returns after a failure, so the user can try again.
    for (QWidget* control : {static_cast<QWidget*>(m_update), static_cast<QWidget*>(m_download), m_installedMark}) {
        if (control)
            control->setVisible(downloading == nullptr);
    }
    retranslate();
}

// Reached from the long press timer and from the context menu. The latter does not look at the
// pack's state, so both conditions are checked here.
void PackTile::requestDelete()
{
    if (!m_installed)
        return;
    if (m_op && std::holds_alternative<PackDownloading>(*m_op)) {
        // The download's installation would bring the pack back: say why nothing is offered.
        SnackBar::show(this, AppLocalizations::of(this).translationsDeleteBusy());
        return;
    }
    // Sends the installed row's title, whereas the label prefers the manifest's.
    Q_EMIT deleteRequested(m_installed->key, m_installed->title);
}

void PackTile::mousePressEvent(QMouseEvent* event)
{
    // The request comes while the button is still held, after 550 ms, not on release.
    if (event->button() == Qt::LeftButton && m_installed)
        m_longPress->start();
    QWidget::mousePressEvent(event);
}

void PackTile::mouseReleaseEvent(QMouseEvent* event)
{
    // A release before the interval ends cancels the request; after the timer has fired, stopping
    // it changes nothing.
    m_longPress->stop();
    QWidget::mouseReleaseEvent(event);
}

void PackTile::contextMenuEvent(QContextMenuEvent* event)
{
    requestDelete();
    // Accepted even when nothing was requested, so the event does not travel on to the parent
    // widget.
    event->accept();
}

void PackTile::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        retranslate();
    QWidget::changeEvent(event);
}

}  // namespace velu
