/*
 * Builds a page's top bar and body, and keeps the title, the back control and the bar's margins in
 * step with the language, the layout direction and the navigator. The navigator decides on each
 * show whether going back is possible; a click or a plain Escape then ends in the same button
 * signal, which pops the page. Texts are fetched again through the stored title function whenever
 * the locale changes.
 */
#include "core/ui/page_frame.h"

#include "core/ui/accessible_role.h"
#include "core/ui/router/navigator.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace velu {
namespace {

// The back control: a chevron pointing to the start edge (the right one in RTL).
class BackButton : public QToolButton {
public:
    using QToolButton::QToolButton;
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const VeluPalette palette = paletteOf(this);
        if (underMouse() || hasFocus()) {
            p.setPen(Qt::NoPen);
            p.setBrush(palette.highlight);
            p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        }
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QPointF c = QRectF(rect()).center();
        // Left-to-right puts the tip 3 left of the centre and the arms' ends 3 right of it; -1
        // swaps them.
        const qreal d = rtl ? -1 : 1;  // towards the end edge
        QPainterPath chevron;
        chevron.moveTo(c.x() + 3 * d, c.y() - 6);
        chevron.lineTo(c.x() - 3 * d, c.y());
        chevron.lineTo(c.x() + 3 * d, c.y() + 6);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(palette.ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(chevron);
    }
};

}  // namespace

PageFrame::PageFrame(const QString& title, QWidget* parent)
    : PageFrame(Title([title](const AppLocalizations&) { return title; }), parent)
{
}

PageFrame::PageFrame(Title title, QWidget* parent) : QWidget(parent), m_title(std::move(title))
{
    build();
}

PageFrame::~PageFrame() = default;

void PageFrame::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("topBar"));
    bar->setMinimumHeight(56);
    auto* row = new QHBoxLayout(bar);
    m_barRow = row;
    row->setContentsMargins(16, 4, 16, 4);
    row->setSpacing(8);
    m_back = new BackButton(bar);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setCursor(Qt::PointingHandCursor);
    // Stays hidden until updateBack, run when the page is shown, finds a page below.
    m_back->hide();
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (auto* navigator = Navigator::of(this))
            navigator->popPage();
    });
    m_titleLabel = new ThemedLabel(QString(), TextStyle::titleLarge, PaletteRole::ink, bar);
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    // The page's title heads it, so a screen reader can go to it by headings.
    markHeading(m_titleLabel);
    row->addWidget(m_back);
    row->addWidget(m_titleLabel, 1);
    column->addWidget(bar);

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(16, 16, 16, 16);
    column->addLayout(m_body, 1);
    // Comes last because it writes to the title label and the back button. During construction the
    // virtual call reaches this class's version, so a derived page's override does not run here.
    retranslate();
}

void PageFrame::addTopBarAction(QWidget* action)
{
    action->setParent(m_barRow->parentWidget());
    m_barRow->addWidget(action);
}

void PageFrame::setTitleWidget(QWidget* widget)
{
    widget->setParent(m_barRow->parentWidget());
    // The label is hidden but stays in the row: it marks where the widget goes, and title() still
    // reads its text.
    m_titleLabel->hide();
    m_barRow->insertWidget(m_barRow->indexOf(m_titleLabel) + 1, widget, 1);
}

QString PageFrame::title() const
{
    return m_titleLabel->text();
}

// An override that leaves out this version keeps the title and the back control's texts in the
// former language.
void PageFrame::retranslate()
{
    const auto& l10n = AppLocalizations::of(this);
    m_titleLabel->setText(m_title(l10n));
    m_back->setToolTip(l10n.navBack());
    m_back->setAccessibleName(l10n.navBack());
}

bool PageFrame::canGoBack() const
{
    // isVisible is also false while the page itself is not shown, so a page off screen never
    // reports that it can go back.
    return m_back->isVisible() && m_back->isEnabled();
}

void PageFrame::goBack()
{
    if (canGoBack())
        m_back->click();
}

void PageFrame::keyPressEvent(QKeyEvent* event)
{
    // Returning early leaves the event accepted, so a parent does not act on the same Escape; with
    // a modifier, or with no way back, it goes on to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && canGoBack()) {
        goBack();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PageFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        retranslate();
    else if (event->type() == QEvent::LayoutDirectionChange)
        updateBack();
    QWidget::changeEvent(event);
}

void PageFrame::showEvent(QShowEvent* event)
{
    // Asked again at each show, since the pages below may differ from the last time.
    updateBack();
    QWidget::showEvent(event);
}

void PageFrame::updateBack()
{
    const auto* navigator = Navigator::of(this);
    const bool back = navigator && navigator->hasPageBelow(this);
    m_back->setVisible(back);
    // Without the back button the title starts where the content below does.
    m_barRow->setContentsMargins(back ? 8 : 16, 4, 16, 4);
    // After a change of direction the button's visibility may be unchanged, yet its chevron has to
    // be drawn the other way round.
    m_back->update();
}

}  // namespace velu
