/*
 * Shows the collected licences as a full-window page over the one that opened it. show()
 * constructs the page and then opens it; the constructor lays out the title bar and the scroll
 * list and reads all licences at once through the registry's callback. An exception while reading
 * does not stop the page: the sections already added stay, and an error line follows them.
 */
#include "features/settings/presentation/license_page.h"

#include "core/app/licenses.h"
#include "core/ui/accessible_role.h"
#include "core/ui/icons.h"
#include "core/ui/scroll_list.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "features/settings/presentation/settings_widgets.h"
#include "l10n/gen/app_localizations.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace velu {

// The page is complete, licences included, before open() runs. The caller gets a pointer to a page
// that was created with host as its overlay host.
LicensePage* LicensePage::show(QWidget* host)
{
    auto* page = new LicensePage(host);
    page->open();
    return page;
}

LicensePage::LicensePage(QWidget* host) : ModalOverlay(host, "page")
{
    setObjectName(QStringLiteral("page-licenses"));
    // Colours come from the window, while the language and the reading direction come from the
    // host.
    QWidget* window = host->window();
    const AppLocalizations& l10n = AppLocalizations::of(host);

    setTitle(l10n.licensesTitle());
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(panel());
    bar->setMinimumHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 16, 4);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("backButton"));
    back->setAutoRaise(true);
    back->setAccessibleName(l10n.navBack());
    // Back points to the reading start: right in Arabic and Urdu.
    back->setIcon(iconOf(mirroredGlyph(icons::arrowBack, host->layoutDirection()), 24, paletteOf(window).ink));
    back->setIconSize(QSize(24, 24));
    connect(back, &QToolButton::clicked, this, [this] { finish(-1); });
    row->addWidget(back);
    auto* title = new ThemedLabel(l10n.licensesTitle(), TextStyle::titleLarge, PaletteRole::ink, bar);
    title->setObjectName(QStringLiteral("titleLabel"));
    markHeading(title);
    row->addWidget(title, 1);
    column->addWidget(bar);

    // Filled in by makeScrollList() through the pointer passed to it; the sections go into this
    // inner layout and are children of its parent widget.
    QVBoxLayout* list = nullptr;
    column->addWidget(makeScrollList(panel(), QStringLiteral("licenses-list"), 16, &list), 1);
    QWidget* content = list->parentWidget();
    content->setLayoutDirection(Qt::LeftToRight);  // the licence texts are English
    try {
        LicenseRegistry::collect([&](const LicenseEntry& entry) {
            auto* section =
                new InfoSection(entry.packages.join(QStringLiteral(", ")), flowedLicenseText(entry.text), content);
            // Counts an entry only once its section has been built. If the read fails after three,
            // the names run from license-0 to license-2 and the count stays at 3.
            section->setObjectName(QStringLiteral("license-%1").arg(m_entries++));
            list->addWidget(section);
            return true;
        });
    } catch (const std::exception& error) {
        // A damaged install: what was read stays, and the page says the rest is missing.
        qWarning().noquote() << "Licences read up to entry" << m_entries << ":" << error.what();
        auto* line = new ThemedLabel(l10n.licensesUnreadable(), TextStyle::bodyMedium, PaletteRole::error, content);
        line->setObjectName(QStringLiteral("licenses-error"));
        line->setWordWrap(true);
        // Written in the interface language, unlike the licence texts around it.
        line->setLayoutDirection(host->layoutDirection());
        line->setContentsMargins(0, 16, 0, 16);
        list->addWidget(line);
        m_failed = true;
    }
    // Takes up the spare height, so a short list stays at the top.
    list->addStretch(1);
}

// Ignores the progress value: the panel fills the overlay from the first frame to the last,
// without sliding in.
void LicensePage::placePanel(qreal)
{
    panel()->setGeometry(rect());
}

// Replaces the base painting with a plain background over the whole overlay.
void LicensePage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), paletteOf(this).background);
}

}  // namespace velu
