/*
 * Runs the first-run pages: language, theme and city, in a pager with skip, dots and next. A tap
 * on an option only saves the choice through its provider; the provider's listener then calls
 * showSelection(), which moves the check marks. Every page change goes through showPage(), which
 * keeps pager, dots, button text and spoken announcement in step. Leaving by skip, start or the
 * city button goes through finish(), which sets the onboarded flag and then navigates. Texts and
 * fixed colours are filled in by retranslate() and recolour(), again on each language or palette
 * change.
 */
#include "features/onboarding/presentation/welcome_page.h"

#include "core/l10n/locale_controller.h"
#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "core/state/state.h"
#include "core/text/separators.h"
#include "core/theme/theme_controller.h"
#include "core/ui/accessible_role.h"
#include "core/ui/chip.h"
#include "core/ui/icons.h"
#include "core/ui/l10n/language_of.h"
#include "core/ui/mosque_skyline.h"
#include "core/ui/motion.h"
#include "core/ui/page_action.h"
#include "core/ui/scroll_list.h"
#include "core/ui/text_direction.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/theme_swatch.h"
#include "core/ui/themed_label.h"
#include "features/onboarding/application/onboarding.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace velu {

namespace {

constexpr int kPageMs = 240;
constexpr int kOptionMs = 200;
const QStringList kLanguageCodes = {QString(), QStringLiteral("en"), QStringLiteral("ar"), QStringLiteral("ur")};
// The theme buttons are made in this order, and retranslate() and showSelection() pair button i
// with entry i, as they do for the language codes.
const QList<ThemeChoice> kThemeOrder = {ThemeChoice::beige, ThemeChoice::system, ThemeChoice::green, ThemeChoice::light,
                                        ThemeChoice::dark};

QColor mix(const QColor& a, const QColor& b, qreal t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// Takes the router first: the page may leave the screen as soon as the flag changes.
QCoro::Task<void> finishFirstRun(Scope* scope, QString to)
{
    // Taken before the wait and tested after it, because the scope may be gone by the time the
    // write ends.
    const AliveToken alive = scope->aliveToken();
    const std::shared_ptr<Router> router = scope->read(routerProvider);
    // The flag is published before its write, so the first run ends even when
    // the write fails; the failure is shown after the navigation.
    std::exception_ptr failure;
    // Only a failed write is held back until after the navigation; another exception leaves at
    // once and nothing is navigated.
    try {
        co_await scope->notifier(onboardedProvider).finish();
    } catch (const PreferenceWriteError&) {
        failure = std::current_exception();
    }
    if (alive)
        router->go(to);
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace

WelcomeOption::WelcomeOption(const QString& label, std::optional<ThemeChoice> swatch, QWidget* parent)
    : QAbstractButton(parent), m_swatch(swatch)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setProperty("veluFocusRadius", 16);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // One option of the language or theme, read as a radio button: the check
    // follows the page's choice, never a click by itself.
    setCheckable(true);
    markSingleChoice(this);
    // A click makes the button toggle itself, and this turns it back. Clicking an unselected
    // option gives on = true against m_selected = false, so setChecked(false) follows; the toggled
    // signal from that call matches m_selected and ends the exchange.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (on != m_selected)
            setChecked(m_selected);
    });
}

void WelcomeOption::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    // Must be set before setChecked(), or the toggled handler would see the old value and undo the
    // change.
    m_selected = selected;
    setChecked(selected);
    if (m_animation)
        m_animation->stop();
    const int ms = motionDuration(kOptionMs);
    // Without motion or while hidden the fill jumps to its end value, so the selection set in the
    // page's constructor does not fade in later.
    if (ms == 0 || !isVisible()) {
        m_mix = selected ? 1 : 0;
        update();
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(ms);
    // Starts from the present mix, so a change in the middle of a fade turns round without a jump:
    // from 0.4 back to 0, for example.
    animation->setStartValue(m_mix);
    animation->setEndValue(selected ? 1.0 : 0.0);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_mix = v.toReal();
        update();
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QSize WelcomeOption::sizeHint() const
{
    return {280, 56};
}

void WelcomeOption::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setLayoutDirection(layoutDirection());
    const VeluPalette palette = paletteOf(this);
    // Half of the 2 wide selected border lies outside its line; the inset of 1 keeps it from being
    // clipped.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(m_selected ? palette.primary : palette.line, m_selected ? 2 : 1));
    painter.setBrush(mix(palette.card, palette.highlight, m_mix));
    painter.drawRoundedRect(box, 16, 16);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    qreal start = 16;
    if (m_swatch) {
        // The swatch at size 18 takes 2 * 18 + 4 = 40, so the text then starts at 16 + 40 + 12 =
        // 68 instead of 16.
        const qreal swatchWidth = 2 * 18 + 4;
        const qreal x = rtl ? width() - start - swatchWidth : start;
        ThemeSwatch::paint(painter, QPointF(x, (height() - 18) / 2.0), *m_swatch, 18);
        start += swatchWidth + 12;
    }
    // The check mark's room is kept even when unselected, so the label does not move on selection.
    // At a width of 280 with a swatch, the text gets 280 - 68 - 52 = 160.
    const qreal end = 16 + 24 + 12;
    QRectF textBox(rtl ? end : start, 0, width() - start - end, height());
    painter.setPen(palette.ink);
    painter.setFont(textFont(TextStyle::bodyLarge));
    drawParagraph(painter, textBox, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), text(), this);
    if (m_selected) {
        const QRectF mark(rtl ? 16 : width() - 16 - 24, (height() - 24) / 2.0, 24, 24);
        paintIcon(painter, mark, icons::checkCircle, 24, palette.primary);
    }
}

PageDots::PageDots(int count, QWidget* parent) : QWidget(parent), m_count(count)
{
    for (int i = 0; i < count; ++i)
        m_widths.append(i == 0 ? 24 : 8);
    setFixedSize(sizeHint());
}

QSize PageDots::sizeHint() const
{
    // One dot of 24, the others 8, and gaps of 8: three dots take 24 + 16 + 16 = 56. The fixed
    // size also holds during the animation, because what one dot gains the others lose.
    return {24 + (m_count - 1) * 8 + (m_count - 1) * 8, 8};
}

void PageDots::setCurrent(int index)
{
    if (index == m_current)
        return;
    m_current = index;
    if (m_animation)
        m_animation->stop();
    // A copy of the widths as they are now, perhaps in the middle of an earlier move, so that the
    // new move carries on from there. apply() keeps this copy and blends from it towards 24 for
    // the current dot and 8 for the rest.
    const QList<qreal> from = m_widths;
    const auto apply = [this, from](qreal t) {
        for (int i = 0; i < m_count; ++i) {
            const qreal target = i == m_current ? 24 : 8;
            m_widths[i] = from[i] + (target - from[i]) * t;
        }
        update();
    };
    const int ms = motionDuration(kPageMs);
    if (ms == 0) {
        apply(1);
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(ms);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    connect(animation, &QVariantAnimation::valueChanged, this, [apply](const QVariant& v) { apply(v.toReal()); });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PageDots::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const VeluPalette palette = paletteOf(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    qreal x = 0;
    for (int i = 0; i < m_count; ++i) {
        const qreal w = m_widths[i];
        // The colour follows the width: a dot on its way to current turns primary.
        const qreal t = (w - 8) / 16.0;
        // Under a right-to-left layout the row is mirrored, so the first dot stands at the right
        // edge.
        const QRectF dot(rtl ? width() - x - w : x, 0, w, 8);
        painter.setPen(Qt::NoPen);
        painter.setBrush(mix(palette.line, palette.primary, qBound(0.0, t, 1.0)));
        painter.drawRoundedRect(dot, 4, 4);
        x += w + 8;
    }
}

WelcomePage::WelcomePage(Scope& scope, QWidget* parent) : QWidget(parent), m_scope(scope)
{
    setObjectName(QStringLiteral("page-welcome"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->addStretch(1);
    m_skip = makeTextButton(QString(), this);
    m_skip->setObjectName(QStringLiteral("welcome-skip"));
    connect(m_skip, &QPushButton::clicked, this, [this] { finish(); });
    top->addWidget(m_skip);
    column->addLayout(top);

    m_pager = new QStackedWidget(this);
    m_pager->setObjectName(QStringLiteral("welcome-pager"));
    // The pages must be built in order: buildPage() appends to m_titles, m_bodies and m_skylines,
    // which are later indexed by page number.
    for (int i = 0; i < kPages; ++i)
        m_pager->addWidget(buildPage(i));
    column->addWidget(m_pager, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 8, 0, 0);
    m_dots = new PageDots(kPages, this);
    m_dots->setObjectName(QStringLiteral("welcome-dots"));
    bottom->addWidget(m_dots, 0, Qt::AlignVCenter);
    bottom->addStretch(1);
    m_next = makeFilledButton(QString(), this);
    m_next->setObjectName(QStringLiteral("welcome-next"));
    connect(m_next, &QPushButton::clicked, this, [this] { next(); });
    bottom->addWidget(m_next);
    column->addLayout(bottom);

    // Labels, buttons and skylines were made without text or colour. These calls fill them and
    // need all the pages, the dots and the Next button to exist already.
    retranslate();
    showSelection();
    recolour();
    scope.listen(
        localeControllerProvider, [this](const auto&, const auto&) { showSelection(); }, this);
    scope.listen(
        themeChoiceProvider, [this](const auto&, const auto&) { showSelection(); }, this);
}

WelcomePage::~WelcomePage() = default;

// Builds one scrolling page, with skyline, title and body on top and the page's own part below:
// languages on page 0, themes on page 1, the city button on the other. It leaves texts empty for
// retranslate() and records the widgets that are updated later.
QWidget* WelcomePage::buildPage(int page)
{
    QVBoxLayout* column = nullptr;
    QScrollArea* scroll = makeScrollList(m_pager, QStringLiteral("welcome-page-%1").arg(page), QMargins(8, 8, 8, 8),
                                         &column, ScrollBackground::seeThrough);
    QWidget* content = scroll->widget();
    auto* skyline = new MosqueSkyline(QColor(), QColor(), 220, content);
    m_skylines.append(skyline);
    column->addWidget(skyline, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    auto* title = new ThemedLabel(QString(), TextStyle::headlineMedium, PaletteRole::ink, content);
    title->setObjectName(QStringLiteral("welcome-title-%1").arg(page));
    markHeading(title);
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignCenter);
    m_titles.append(title);
    column->addWidget(title);
    column->addSpacing(8);
    auto* body = new ThemedLabel(QString(), TextStyle::bodyLarge, PaletteRole::inkMuted, content);
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignCenter);
    m_bodies.append(body);
    column->addWidget(body);
    column->addSpacing(24);

    Scope* s = &m_scope;
    // The options of a choice lie in a group of their own, named as it is read.
    const auto optionGroup = [column, content] {
        auto* group = new QWidget(content);
        markGroup(group);
        auto* options = new QVBoxLayout(group);
        options->setContentsMargins(0, 0, 0, 0);
        options->setSpacing(8);
        column->addWidget(group);
        column->addSpacing(8);
        return options;
    };
    if (page == 0) {
        QVBoxLayout* options = optionGroup();
        for (const QString& code : kLanguageCodes) {
            auto* option = new WelcomeOption(QString(), std::nullopt, options->parentWidget());
            option->setObjectName(QStringLiteral("welcome-lang-") + (code.isEmpty() ? QStringLiteral("device") : code));
            // Saves the choice and leaves the check marks alone; they move when the provider
            // reports the new value.
            connect(option, &QAbstractButton::clicked, this, [this, s, code] {
                std::optional<AppLocale> locale;
                if (!code.isEmpty())
                    locale = code;
                runPageAction(this, QStringLiteral("welcome language"),
                              [s, locale] { return s->notifier(localeControllerProvider).set(locale); });
            });
            m_languages.append(option);
            options->addWidget(option);
        }
    } else if (page == 1) {
        QVBoxLayout* options = optionGroup();
        for (const ThemeChoice choice : kThemeOrder) {
            auto* option = new WelcomeOption(QString(), choice, options->parentWidget());
            option->setObjectName(QStringLiteral("welcome-theme-") + themeChoiceName(choice));
            connect(option, &QAbstractButton::clicked, this, [this, s, choice] {
                runPageAction(this, QStringLiteral("welcome theme"),
                              [s, choice] { return s->notifier(themeChoiceProvider).set(choice); });
            });
            m_themes.append(option);
            options->addWidget(option);
        }
    } else {
        m_city = makeFilledButton(QString(), content);
        m_city->setObjectName(QStringLiteral("welcome-city"));
        // Ends the first run and opens the place page instead of the default destination.
        connect(m_city, &QPushButton::clicked, this, [this] { finish(location::prayerPlace()); });
        column->addWidget(m_city, 0, Qt::AlignHCenter);
    }
    // Takes up the spare height, so that a short page keeps its content at the top.
    column->addStretch(1);
    return scroll;
}

void WelcomePage::retranslate()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    m_skip->setText(l10n.welcomeSkip());
    const QString titles[] = {l10n.welcomeTitle(), l10n.welcomeLookTitle(), l10n.welcomeCityTitle()};
    const QString bodies[] = {l10n.welcomeBody(), l10n.welcomeLookBody(), l10n.welcomeCityBody()};
    for (int i = 0; i < kPages; ++i) {
        m_titles[i]->setText(titles[i]);
        m_bodies[i]->setText(bodies[i]);
    }
    // Device language is named in the current language; the others are named by ownLanguageName()
    // from their code.
    for (int i = 0; i < m_languages.size(); ++i)
        m_languages[i]->setText(kLanguageCodes[i].isEmpty() ? l10n.languageDevice()
                                                            : ownLanguageName(kLanguageCodes[i]));
    for (int i = 0; i < m_themes.size(); ++i)
        m_themes[i]->setText(themeName(l10n, kThemeOrder[i]));
    // The group widget around the options carries the name, which is why it is set on their
    // parent.
    if (!m_languages.isEmpty())
        m_languages.first()->parentWidget()->setAccessibleName(l10n.moreLanguage());
    if (!m_themes.isEmpty())
        m_themes.first()->parentWidget()->setAccessibleName(l10n.welcomeLookTitle());
    m_city->setText(l10n.welcomeCityButton());
    m_city->setIcon(iconOf(icons::locationOn, 20, paletteOf(this).onPrimary));
    m_next->setText(m_index == kPages - 1 ? l10n.welcomeStart() : l10n.welcomeNext());
}

// Reads both saved choices anew and passes them to every option. setSelected() ignores an option
// whose state is unchanged, so on a change only the old and the new choice animate.
void WelcomePage::showSelection()
{
    const std::optional<AppLocale> saved = m_scope.read(localeControllerProvider);
    for (int i = 0; i < m_languages.size(); ++i)
        m_languages[i]->setSelected(kLanguageCodes[i].isEmpty() ? !saved : saved == kLanguageCodes[i]);
    const ThemeChoice theme = m_scope.read(themeChoiceProvider);
    for (int i = 0; i < m_themes.size(); ++i)
        m_themes[i]->setSelected(kThemeOrder[i] == theme);
}

// Skylines and the button icon are given finished colours, so they must be set again when the
// palette changes; the themed labels are given a role instead.
void WelcomePage::recolour()
{
    const VeluPalette palette = paletteOf(this);
    for (MosqueSkyline* skyline : m_skylines)
        skyline->setColours(withAlpha(palette.primary, 0.2), palette.background);
    if (m_city)
        m_city->setIcon(iconOf(icons::locationOn, 20, palette.onPrimary));
}

void WelcomePage::next()
{
    if (m_index == kPages - 1) {
        finish();
        return;
    }
    showPage(m_index + 1, true);
}

void WelcomePage::finish(const QString& to)
{
    runPageAction(this, QStringLiteral("first run"), [this, to] { return finishFirstRun(&m_scope, to); });
}

void WelcomePage::showPage(int index, bool animate)
{
    // Swipes rely on this check: one past either end asks for page -1 or kPages and is ignored
    // here.
    if (index < 0 || index >= kPages || index == m_index)
        return;
    const int from = m_index;
    m_index = index;
    m_pager->setCurrentIndex(index);
    m_dots->setCurrent(index);
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const QString nextText = m_index == kPages - 1 ? l10n.welcomeStart() : l10n.welcomeNext();
    // Must be worked out before setText(), which would make the two texts equal. It is true only
    // when moving to or from the last page while Next has the focus.
    const bool renamed = nextText != m_next->text() && m_next->hasFocus();
    m_next->setText(nextText);
    // The focus stays on Next: the new page is said by its title, and by
    // what Next has become (readers do not say the focused button's new name).
    if (ThemedLabel* title = m_titles.value(index); title && renamed)
        announce(this, title->text() + listSeparator(languageOf(this)) + nextText);
    else
        announceAlert(title);
    const int ms = motionDuration(kPageMs);
    // The pager has already switched by now, so without motion nothing is left to do.
    if (!animate || ms == 0)
        return;
    QWidget* page = m_pager->currentWidget();
    const bool forward = index > from;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Going forward, the page comes in from the right in a left-to-right layout (sign 1) and from
    // the left in a right-to-left one (sign -1); going back swaps the sides.
    const int sign = (forward != rtl) ? 1 : -1;
    // Only the incoming page moves, since the pager has hidden the old one. The animation belongs
    // to the page and deletes itself when done.
    auto* slide = new QPropertyAnimation(page, "pos", page);
    slide->setDuration(ms);
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->setStartValue(QPoint(sign * m_pager->width(), 0));
    slide->setEndValue(QPoint(0, 0));
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void WelcomePage::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        retranslate();
    else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        recolour();
    QWidget::changeEvent(event);
}

void WelcomePage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The pages' scroll areas are see-through, so this fill is the ground seen behind them.
    painter.fillRect(rect(), paletteOf(this).background);
}

void WelcomePage::mousePressEvent(QMouseEvent* event)
{
    m_pressAt = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void WelcomePage::mouseReleaseEvent(QMouseEvent* event)
{
    // A horizontal swipe moves between the pages, following the reading direction.
    if (m_pressAt) {
        const int dx = event->position().toPoint().x() - m_pressAt->x();
        // Forgets the press, so that a later release without one of its own is not measured from
        // an old point.
        m_pressAt.reset();
        // A move of 60 or less counts as a tap or a slip and changes nothing.
        if (qAbs(dx) > 60) {
            // A drag of 80 to the right goes back a page in a left-to-right layout, and forward in
            // a right-to-left one.
            const bool towardsStart = layoutDirection() == Qt::RightToLeft ? dx < 0 : dx > 0;
            showPage(m_index + (towardsStart ? -1 : 1), true);
        }
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace velu
