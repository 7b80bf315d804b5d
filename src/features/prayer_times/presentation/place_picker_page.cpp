/*
 * Sets the place in one of two ways: from the device's position, matched to the nearest city, or
 * from a row of the search results. Both end in save(), which stores the place, announces it and
 * navigates away. These coroutines can resume after the page or the scope has gone, so they check
 * a QPointer and an AliveToken after waiting. The result rows are rebuilt from scratch when the
 * query, the city table or the language changes.
 */
#include "features/prayer_times/presentation/place_picker_page.h"

#include "core/location/location_service.h"
#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "core/state/state.h"
#include "core/text/separators.h"
#include "core/text/text_limits.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/list_rows.h"
#include "core/ui/page_action.h"
#include "core/ui/scroll_list.h"
#include "core/ui/search_field.h"
#include "core/ui/theme/palette_theme.h"
#include "features/prayer_times/application/cities_provider.h"
#include "features/prayer_times/application/place_controller.h"
#include "l10n/gen/app_localizations.h"

#include <QAbstractButton>
#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include <utility>

namespace velu {

namespace {

Q_LOGGING_CATEGORY(lcPlacePicker, "velu.prayer.place")

}  // namespace

PlacePickerPage::PlacePickerPage(Scope& scope, QWidget* parent)
    : PageFrame(Title([](const AppLocalizations& l10n) { return l10n.placePickerTitle(); }), parent), m_scope(&scope)
{
    setObjectName(QStringLiteral("page-place"));
    QVBoxLayout* body = bodyLayout();
    body->setSpacing(12);

    m_locationButton = new QPushButton(this);
    m_locationButton->setObjectName(QStringLiteral("use-location"));
    m_locationButton->setProperty("veluRole", QStringLiteral("outlined"));
    m_locationButton->setIconSize(QSize(20, 20));
    connect(m_locationButton, &QPushButton::clicked, this,
            [this] { runPageAction(this, QStringLiteral("place from location"), [this] { return useMyLocation(); }); });
    body->addWidget(m_locationButton);

    m_noticeRow = new QWidget(this);
    m_noticeRow->setObjectName(QStringLiteral("placeNoticeRow"));
    auto* noticeLayout = new QHBoxLayout(m_noticeRow);
    noticeLayout->setContentsMargins(4, 0, 4, 0);
    noticeLayout->setSpacing(8);
    m_noticeIcon = new QLabel(m_noticeRow);
    m_noticeLabel = new QLabel(m_noticeRow);
    m_noticeLabel->setObjectName(QStringLiteral("placeNoticeLabel"));
    m_noticeLabel->setWordWrap(true);
    noticeLayout->addWidget(m_noticeIcon, 0, Qt::AlignTop);
    noticeLayout->addWidget(m_noticeLabel, 1);
    m_noticeRow->hide();
    body->addWidget(m_noticeRow);

    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("place-search"));
    // A pasted page is cut: no one searches for more.
    m_search->setMaxLength(kSearchLengthLimit);
    m_search->setClearButtonEnabled(true);
    addSearchIcon(m_search, paletteOf(this).inkMuted);
    // Each edit searches at once, including the clear button's.
    connect(m_search, &QLineEdit::textChanged, this, &PlacePickerPage::setQuery);
    body->addWidget(m_search);

    m_scroll = makeScrollList(this, QStringLiteral("placeResultsScroll"), 0, &m_resultsLayout);
    m_results = m_scroll->widget();
    m_results->setObjectName(QStringLiteral("placeResults"));
    // This stretch keeps the rows at the top and must stay the last item: showResults() clears
    // down to it and inserts in front of it.
    m_resultsLayout->addStretch(1);
    body->addWidget(m_scroll, 1);

    // The table loads in the background; the results follow it.
    scope.listen(
        citiesProvider, [this](const auto&, const auto&) { showResults(); }, this);
    // Needs the widgets created above; it also fills the list for the first time.
    retranslate();
}

PlacePickerPage::~PlacePickerPage() = default;

// The part before the underscore: "ar" for a locale named "ar_EG".
QString PlacePickerPage::language() const
{
    return locale().name().section(u'_', 0, 0);
}

void PlacePickerPage::retranslate()
{
    PageFrame::retranslate();
    // The pointer is null until the constructor has made the button; a call before that has
    // nothing to fill.
    if (!m_locationButton)
        return;
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const VeluPalette palette = paletteOf(this);
    m_locationButton->setText(l10n.placeUseMyLocation());
    m_locationButton->setIcon(iconOf(icons::myLocation, 20, palette.primary));
    nameSearchField(m_search, l10n.placeSearchHint());
    m_noticeIcon->setPixmap(iconOf(icons::info, 20, palette.inkMuted).pixmap(20, 20));
    updateNotice();
    showResults();
}

void PlacePickerPage::showEvent(QShowEvent* event)
{
    PageFrame::showEvent(event);
    // exchange() returns the old flag, so later showings leave the focus where it is.
    if (!std::exchange(m_focused, true))
        m_search->setFocus(Qt::OtherFocusReason);
}

// Derives the text from m_noticeKind every time, which lets retranslate() call it to switch a
// visible notice to the new language. An empty text hides the whole row.
void PlacePickerPage::updateNotice()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    switch (m_noticeKind) {
    case Notice::none:
        m_notice.clear();
        break;
    case Notice::denied:
        m_notice = l10n.placeLocationDenied();
        break;
    case Notice::unavailable:
        m_notice = l10n.placeLocationUnavailable();
        break;
    }
    m_noticeLabel->setText(m_notice);
    m_noticeRow->setVisible(!m_notice.isEmpty());
}

void PlacePickerPage::setQuery(const QString& query)
{
    m_query = query;
    showResults();
}

void PlacePickerPage::showResults()
{
    // Stops at the trailing stretch. A layout item does not own its widget, so the two are deleted
    // separately.
    while (m_resultsLayout->count() > 1) {
        QLayoutItem* item = m_resultsLayout->takeAt(0);
        delete item->widget();
        delete item;
    }
    const AsyncValue<CityTable>& cities = m_scope->read(citiesProvider);
    // While the table loads, or when it has no value, the list stays empty; the listener set in
    // the constructor calls again when the provider changes.
    if (!cities.hasValue() || cities.isLoading())
        return;
    const QList<CityRow> rows = searchCities(cities.value(), m_query);
    const bool english = language() == QLatin1String("en");
    QSet<QString> keys;
    int position = 0;
    for (const CityRow& row : rows) {
        // A divider goes before each row but the first, so three rows get two.
        if (position > 0) {
            auto* divider = new QFrame(m_results);
            divider->setProperty("veluRole", QStringLiteral("divider"));
            divider->setFrameShape(QFrame::HLine);
            m_resultsLayout->insertWidget(m_resultsLayout->count() - 1, divider);
        }
        // Outside English the Arabic name is preferred; a row without one falls back to `name`.
        const QString title = !english && row.nameAr ? *row.nameAr : row.name;
        // One result: the city's name (or its Arabic name) over its country.
        auto* button = new ListRow(title, row.country, m_results);
        button->setAccessibleName(title + listSeparator(languageOf(this)) + row.country);
        QString key = QStringLiteral("city-") + row.name;
        // Cities can share a name, and the object names must still differ: a repeated name in the
        // fifth row gets "-4" appended. The position counts rows, not dividers.
        if (keys.contains(key))
            key += u'-' + QString::number(position);
        keys.insert(key);
        button->setObjectName(key);
        // Copied into the click handler, because `rows` is gone by the time of a click.
        const Place place = row.toPlace(false);
        connect(button, &QAbstractButton::clicked, this, [this, place] {
            runPageAction(this, QStringLiteral("place choice"), [this, place] { return save(place); });
        });
        // count() - 1 is the slot just before the stretch, so rows keep the order of the search.
        m_resultsLayout->insertWidget(m_resultsLayout->count() - 1, button);
        ++position;
    }
}

QCoro::Task<void> PlacePickerPage::useMyLocation()
{
    // The guard, the scope pointer and its token live in the coroutine's own frame. After a wait
    // `this` may be gone, so they cannot be read from members then.
    QPointer<PlacePickerPage> self(this);
    Scope* scope = m_scope;
    const AliveToken scopeAlive = scope->aliveToken();
    // Marks the page busy and disables the button, so that a second click cannot start another
    // request during the wait. An older notice disappears too.
    m_busy = true;
    m_noticeKind = Notice::none;
    m_locationButton->setEnabled(false);
    updateNotice();

    // Holding the shared pointer here keeps the service alive until its answer arrives.
    const std::shared_ptr<LocationService> service = scope->read(locationServiceProvider);
    const LocationResult result = co_await service->current();
    if (!self || !scopeAlive)
        co_return;

    if (const auto* fix = std::get_if<LocationFix>(&result)) {
        std::optional<CityRow> city;
        // A table that fails to load leaves `city` empty, which ends in the same notice as finding
        // no city.
        try {
            const CityTable table = co_await awaitValue(*scope, citiesProvider);
            city = nearestCity(table.rows(), fix->latitude, fix->longitude);
        } catch (const std::exception& e) {
            qCWarning(lcPlacePicker) << "no city table for the position:" << e.what();
        }
        // Checked again, as waiting for the table is another point at which the page or scope can
        // go.
        if (!self || !scopeAlive)
            co_return;
        if (city) {
            // The nearest city supplies the description, but the measured position replaces its
            // coordinates.
            Place place = city->toPlace(true);
            place.lat = fix->latitude;
            place.lng = fix->longitude;
            co_await save(std::move(place));
            // save() navigates away and the page may be destroyed by it, so the members below are
            // off limits until this check.
            if (!self)
                co_return;
        } else {
            m_noticeKind = Notice::unavailable;
        }
    } else if (std::holds_alternative<LocationDenied>(result)) {
        m_noticeKind = Notice::denied;
    } else {
        m_noticeKind = Notice::unavailable;
    }
    m_busy = false;
    m_locationButton->setEnabled(true);
    updateNotice();
}

// Takes the place by value: the coroutine outlives the call that started it, and a reference could
// dangle.
QCoro::Task<void> PlacePickerPage::save(Place place)
{
    QPointer<PlacePickerPage> self(this);
    Scope* scope = m_scope;
    const AliveToken scopeAlive = scope->aliveToken();
    // Storing must finish first. If it throws, neither the signal nor the navigation happens.
    co_await scope->notifier(placeProvider).set(std::move(place));
    if (!self || !scopeAlive)
        co_return;
    // Emitted while the page is still shown; navigation comes last because it may remove the page.
    Q_EMIT placeSaved();
    scope->read(routerProvider)->go(location::prayer());
}

}  // namespace velu
