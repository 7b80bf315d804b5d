/*
 * Lays out a top bar over an empty body and keeps the bar in step with language, direction and
 * navigation. Both constructors end in build, which fills the texts through retranslate. The back
 * button is settled separately, on each show and on a direction change, because it depends on the
 * navigator around the page.
 */
#include "core/shell/placeholder_scaffold.h"

#include "core/router/navigator.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace velu {

// The fixed title is captured by value and ignores the catalogue, so retranslating gives the same
// text.
PlaceholderScaffold::PlaceholderScaffold(const QString& title, QWidget* parent)
    : PlaceholderScaffold(Title([title](const AppLocalizations&) { return title; }), parent)
{
}

PlaceholderScaffold::PlaceholderScaffold(Title title, QWidget* parent) : QWidget(parent), m_title(std::move(title))
{
    build();
}

PlaceholderScaffold::~PlaceholderScaffold() = default;

void PlaceholderScaffold::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("topBar"));
    bar->setMinimumHeight(56);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 4, 16, 4);
    row->setSpacing(8);
    m_back = new QToolButton(bar);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setAutoRaise(true);
    m_back->setIconSize(QSize(24, 24));
    m_back->hide();
    // The navigator is looked up at the click, not here, since the page may not be inside one yet.
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (auto* navigator = Navigator::of(this))
            navigator->popPage();
    });
    m_titleLabel = new QLabel(bar);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    QFont font = m_titleLabel->font();
    font.setPointSizeF(font.pointSizeF() * 1.35);
    font.setWeight(QFont::DemiBold);
    m_titleLabel->setFont(font);
    row->addWidget(m_back);
    row->addWidget(m_titleLabel, 1);
    column->addWidget(bar);

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(16, 16, 16, 16);
    column->addLayout(m_body, 1);
    // Called during construction, so this class's version runs, not a subclass's override; a
    // subclass fills its own texts in its constructor.
    retranslate();
}

QString PlaceholderScaffold::title() const
{
    // Read from the label, so it is the title in the language last applied.
    return m_titleLabel->text();
}

void PlaceholderScaffold::retranslate()
{
    const auto& l10n = AppLocalizations::of(this);
    m_titleLabel->setText(m_title(l10n));
    m_back->setToolTip(l10n.navBack());
    m_back->setAccessibleName(l10n.navBack());
}

void PlaceholderScaffold::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        retranslate();
    else if (event->type() == QEvent::LayoutDirectionChange)
        updateBack();
    QWidget::changeEvent(event);
}

void PlaceholderScaffold::showEvent(QShowEvent* event)
{
    // Checked on every show, as the page's place in the navigator may have changed while it was
    // hidden.
    updateBack();
    QWidget::showEvent(event);
}

void PlaceholderScaffold::updateBack()
{
    const auto* navigator = Navigator::of(this);
    const bool below = navigator && navigator->hasPageBelow(this);
    m_back->setVisible(below);
    if (below) {
        // The back arrow points to the start edge: the right one in RTL. The style's own
        // "back" icon follows the application's direction, not this widget's.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        m_back->setIcon(style()->standardIcon(rtl ? QStyle::SP_ArrowRight : QStyle::SP_ArrowLeft, nullptr, this));
    }
}

}  // namespace velu
