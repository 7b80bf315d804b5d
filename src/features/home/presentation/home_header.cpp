#include "features/home/presentation/home_header.h"

#include "core/router/locations.h"
#include "core/theme/text_styles.h"
#include "core/time/clock_provider.h"
#include "core/ui/icons.h"
#include "core/ui/pill_button.h"
#include "core/ui/themed_label.h"
#include "features/home/presentation/home_links.h"
#include "features/prayer_times/application/place_controller.h"
#include "features/prayer_times/application/prayer_view.h"
#include "features/prayer_times/presentation/prayer_formats.h"
#include "l10n/gen/app_localizations.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace velu {

using home::push;

HomeHeader::HomeHeader(Scope& scope, QWidget* parent) : QWidget(parent), m_scope(scope)
{
    setObjectName(QStringLiteral("homeHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* dates = new QVBoxLayout;
    dates->setSpacing(2);
    m_hijri = new ThemedLabel(QString(), TextStyle::titleMedium, PaletteRole::ink, this);
    m_hijri->setObjectName(QStringLiteral("homeHijri"));
    // Its width is what the row leaves it, not its text's: fitHijri scales the
    // font to that width instead of the date widening the page.
    m_hijri->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_gregorian = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, this);
    m_gregorian->setObjectName(QStringLiteral("homeGregorian"));
    dates->addWidget(m_hijri);
    dates->addWidget(m_gregorian);
    row->addLayout(dates, 1);
    m_chip = new PillButton(icons::locationOn, true, this);
    m_chip->setObjectName(QStringLiteral("home-place"));
    m_chip->setMaximumPillWidth(140);
    connect(m_chip, &QAbstractButton::clicked, this, [this] { push(m_scope, location::prayerPlace()); });
    row->addWidget(m_chip, 0, Qt::AlignTop);
    // The dates follow the day the prayer view moves to; the chip, the place.
    auto update = [this](const auto&, const auto&) { m_refresh.request(); };
    m_subs.push_back(m_scope.listen(placeProvider, update, this));
    m_subs.push_back(m_scope.listen(prayerViewResultProvider, update, this));
}

HomeHeader::~HomeHeader() = default;

void HomeHeader::refresh()
{
    const QDateTime now = m_scope.read(clockProvider)();
    m_hijriText = formatHijri(this, now.toLocalTime());
    fitHijri();
    m_gregorian->setText(formatFullDate(this, now.toLocalTime().date()));
    const std::optional<Place>& place = m_scope.read(placeProvider);
    m_chip->setLabel(place ? placeName(this, *place) : QString());
    if (!place) {
        m_chip->setAccessibleName(AppLocalizations::of(this).homeChooseCity());
    }
}

void HomeHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitHijri();
}

void HomeHeader::fitHijri()
{
    QFont font = textFont(TextStyle::titleMedium);
    // Before its first layout the label has Qt's default width, which says
    // nothing of the room it will have: measuring then would load a font
    // engine for a size never shown.
    if (m_hijri->testAttribute(Qt::WA_Resized)) {
        const int available = std::max(40, m_hijri->width());
        const int natural = QFontMetrics(font).horizontalAdvance(m_hijriText);
        if (natural > available && natural > 0) {
            font.setPixelSize(std::max(10, font.pixelSize() * available / natural));
        }
    }
    m_hijri->setFont(font);
    m_hijri->setText(m_hijriText);
}

}  // namespace velu
