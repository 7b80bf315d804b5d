/*
 * Builds the about, terms and credits pages, each a column of widgets made from the texts handed
 * to fill(). Their constructors only name the page and call rebuild(). The credits come as plain
 * data from creditSections(), which CreditsPage turns into one InfoSection per entry. The about
 * page alone keeps a pointer to something it built, the brand card, because changeEvent() has to
 * recolour it when the palette changes.
 */
#include "features/settings/presentation/info_pages.h"

#include "core/platform/link_opener.h"
#include "core/state/state.h"
#include "core/ui/accessible_role.h"
#include "core/ui/brand_mark.h"
#include "core/ui/chip.h"
#include "core/ui/icon_view.h"
#include "core/ui/icons.h"
#include "core/ui/section_title.h"
#include "core/ui/soft_card.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "core/ui/wrap_row.h"
#include "features/quran/application/quran_source_note.h"
#include "features/settings/presentation/open_link.h"
#include "features/settings/presentation/settings_widgets.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace velu {

namespace {

// A label that breaks long text over several lines instead of widening the page; the parent owns
// it.
ThemedLabel* wrapped(const QString& text, TextStyle style, PaletteRole role, QWidget* parent)
{
    auto* label = new ThemedLabel(text, style, role, parent);
    label->setWordWrap(true);
    return label;
}

// The service a download of this kind comes from: the maker's host.
QString serviceName()
{
    // host() drops the scheme and path, leaving a bare domain that reads well inside a credit
    // sentence.
    return QStringLiteral("Zelvaro, ") + websiteUrl().host();
}

}  // namespace

AboutPage::AboutPage(Scope& scope, QWidget* parent)
    : ListPage(scope, &AppLocalizations::aboutTitle, QStringLiteral("page-about"), parent)
{
    // Called from this body, not left to the base constructor, where the virtual fill() would not
    // yet resolve to this class.
    rebuild();
}

void AboutPage::fill(QVBoxLayout* column, const AppLocalizations& l10n)
{
    QWidget* host = column->parentWidget();
    // Has no parent yet: the brand column is laid out in it first, and the finished widget is
    // handed to the SoftCard below.
    auto* inner = new QWidget;
    auto* brand = new QVBoxLayout(inner);
    brand->setContentsMargins(0, 0, 0, 0);
    // The layout adds no gaps of its own, so the explicit ones of 12, 4 and 8 are the whole
    // distance between the lines.
    brand->setSpacing(0);
    brand->addWidget(new BrandMark(80, inner), 0, Qt::AlignHCenter);
    brand->addSpacing(12);
    auto* name = new ThemedLabel(l10n.aboutName(), TextStyle::headlineSmall, PaletteRole::ink, inner);
    name->setObjectName(QStringLiteral("about-name"));
    name->setAlignment(Qt::AlignCenter);
    brand->addWidget(name);
    brand->addSpacing(4);
    auto* line = wrapped(l10n.aboutLine(), TextStyle::bodyMedium, PaletteRole::ink, inner);
    line->setAlignment(Qt::AlignCenter);
    brand->addWidget(line);
    brand->addSpacing(8);
    auto* version = new ThemedLabel(l10n.aboutVersion(), TextStyle::labelMedium, PaletteRole::ink, inner);
    version->setObjectName(QStringLiteral("about-version"));
    version->setAlignment(Qt::AlignCenter);
    brand->addWidget(version);
    auto* card = new SoftCard(inner, false, host);
    card->setObjectName(QStringLiteral("about-card"));
    card->setPadding(QMargins(24, 24, 24, 24));
    card->setFill(paletteOf(this).highlight);
    column->addWidget(card);
    // Remembered for changeEvent(), which finds a null pointer until this point and then leaves
    // the card alone.
    m_card = card;

    column->addSpacing(16);
    column->addWidget(new SectionTitle(l10n.aboutPromise(), host));
    // Icon and text are kept in pairs so that one loop can lay them out. Their order is the order
    // on the page.
    const struct {
        char16_t icon;
        QString text;
    } promises[] = {
        {icons::verified, l10n.aboutPromiseSources()},
        {icons::block, l10n.aboutPromiseNoAds()},
        {icons::cloudOff, l10n.aboutPromiseOffline()},
        {icons::recordVoiceOver, l10n.aboutPromiseHuman()},
    };
    int index = 0;
    for (const auto& promise : promises) {
        auto* row = new QWidget(host);
        // The name comes from the position, about-promise-0 to about-promise-3, so moving a
        // promise also changes its name.
        row->setObjectName(QStringLiteral("about-promise-%1").arg(index++));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 8, 0, 8);
        layout->setSpacing(16);
        // Aligned to the top so that the icon stays beside the first line when the text wraps; the
        // stretch of 1 gives the text all the remaining width.
        layout->addWidget(new IconView(promise.icon, 24, PaletteRole::primary, row), 0, Qt::AlignTop);
        layout->addWidget(wrapped(promise.text, TextStyle::bodyMedium, PaletteRole::ink, row), 1);
        column->addWidget(row);
    }
}

void AboutPage::changeEvent(QEvent* event)
{
    // The card's fill is a colour, not a role: follow the theme by hand.
    if (m_card && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
        m_card->setFill(paletteOf(this).highlight);
    // Passed on for every event, so the recolouring adds to the base handling and does not replace
    // it.
    ListPage::changeEvent(event);
}

TermsPage::TermsPage(Scope& scope, QWidget* parent)
    : ListPage(scope, &AppLocalizations::termsTitle, QStringLiteral("page-terms"), parent)
{
    rebuild();
}

// The link buttons stand between the website section and the last two sections, so the order of
// the calls here is the order of the page.
void TermsPage::fill(QVBoxLayout* column, const AppLocalizations& l10n)
{
    QWidget* host = column->parentWidget();
    column->addWidget(wrapped(l10n.termsUpdated(), TextStyle::bodySmall, PaletteRole::inkMuted, host));
    column->addSpacing(12);
    column->addWidget(new InfoSection(l10n.termsUsingHeading(), l10n.termsUsingBody(), host));
    column->addWidget(new InfoSection(l10n.termsReligiousHeading(), l10n.termsReligiousBody(), host));
    column->addWidget(new InfoSection(l10n.termsPrivacyHeading(), l10n.termsPrivacyBody(), host));
    column->addWidget(new InfoSection(l10n.termsWebsiteHeading(), l10n.termsWebsiteBody(), host));

    // The two buttons side by side, one above the other where the width runs out.
    auto* links = new WrapRow(8, host);
    links->setObjectName(QStringLiteral("terms-links"));
    links->setLineSpacing(8);
    Scope* s = &scope();
    // Captures by reference because it is called only while fill() runs. The click handler inside
    // outlives fill() and therefore copies the scope pointer, the button and the address.
    const auto addLink = [&](const QString& key, const QString& label, QUrl url) {
        QPushButton* button = makeOutlinedButton(label, links);
        button->setObjectName(key);
        markLink(button);
        button->setIcon(iconOf(icons::openInNew, 18, paletteOf(this).primary));
        // The button is also the connection's context, so the handler goes away with it and never
        // sees a deleted button.
        connect(button, &QPushButton::clicked, button, [s, button, url] { openLink(*s, button, url); });
        links->addWidget(button);
    };
    addLink(QStringLiteral("terms-open-privacy"), l10n.termsOpenPrivacy(), privacyPolicyUrl());
    addLink(QStringLiteral("terms-open-terms"), l10n.termsOpenTerms(), termsUrl());
    column->addSpacing(8);
    column->addWidget(links);
    column->addSpacing(8);

    column->addWidget(new InfoSection(l10n.termsWarrantyHeading(), l10n.termsWarrantyBody(), host));
    column->addWidget(new InfoSection(l10n.termsChangesHeading(), l10n.termsChangesBody(), host));
}

// Returns data and no widgets, so the list can be used without a page. A section holds a list of
// entries even where there is only one; quranTextCredits() supplies a whole list itself.
QList<CreditSection> creditSections(const AppLocalizations& l10n)
{
    // Font names and licences read the same in every language.
    const QStringList fonts = {
        QStringLiteral("Amiri Quran, Khaled Hosny. SIL Open Font License 1.1."),
        QStringLiteral("Scheherazade New, SIL International. SIL Open Font License 1.1."),
        QStringLiteral("Noto Naskh Arabic, Google. SIL Open Font License 1.1."),
        QStringLiteral("Lateef and Harmattan, SIL Global. SIL Open Font License 1.1."),
        QStringLiteral("IBM Plex Sans Arabic, IBM. SIL Open Font License 1.1."),
        QStringLiteral("Material Icons, Google. SIL Open Font License 1.1."),
    };
    // The order is the order on the page and fixes the object names given in CreditsPage::fill():
    // the Quran text is section 0 and the qibla sources are section 6.
    return {
        {l10n.creditsQuranHeading(), quranTextCredits(l10n)},
        {l10n.creditsTranslationsHeading(), {l10n.creditsTranslations(serviceName())}},
        {l10n.creditsRecitationHeading(), {l10n.creditsRecitation(serviceName())}},
        {l10n.creditsFontsHeading(), fonts},
        {l10n.creditsPhotosHeading(), {l10n.creditsPictures()}},
        {l10n.creditsCitiesHeading(), {l10n.creditsCities()}},
        {l10n.creditsQiblaHeading(), {l10n.creditsWmm(), l10n.creditsGeographicLib()}},
    };
}

CreditsPage::CreditsPage(Scope& scope, QWidget* parent)
    : ListPage(scope, &AppLocalizations::creditsTitle, QStringLiteral("page-credits"), parent)
{
    rebuild();
}

void CreditsPage::fill(QVBoxLayout* column, const AppLocalizations& l10n)
{
    int index = 0;
    // The loop keeps the returned list alive until it ends, so the reference to each section stays
    // valid.
    for (const CreditSection& section : creditSections(l10n)) {
        // body() joins the entries into one text: the two qibla entries become two paragraphs with
        // an empty line between them, while a single entry stays as it is.
        auto* widget = new InfoSection(section.heading, section.body(), column->parentWidget());
        widget->setObjectName(QStringLiteral("credits-section-%1").arg(index++));
        column->addWidget(widget);
    }
}

}  // namespace velu
