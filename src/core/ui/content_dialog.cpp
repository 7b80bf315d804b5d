#include "core/ui/content_dialog.h"

#include "core/ui/accessible_role.h"
#include "core/ui/chip.h"
#include "core/ui/keyboard_focus.h"
#include "core/ui/scroll_list.h"
#include "core/ui/themed_label.h"

#include <QCoro/QCoroSignal>

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velu {
namespace {

// Carries the answer past the overlay: QCoro resumes through a queued
// connection whose context must outlive the emission, and an overlay may
// answer from its destructor.
class AnswerRelay : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void answered(int result);
};

}  // namespace

QList<QPushButton*> addDialogButtons(QBoxLayout* column, const QStringList& labels, const QString& namePrefix)
{
    QWidget* panel = column->parentWidget();
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    QList<QPushButton*> buttons;
    for (int i = 0; i < labels.size(); ++i) {
        QPushButton* button =
            i == labels.size() - 1 ? makeFilledButton(labels[i], panel) : makeTextButton(labels[i], panel);
        button->setObjectName(namePrefix + QString::number(i));
        buttons << button;
        row->addWidget(button);
    }
    column->addLayout(row);
    return buttons;
}

QCoro::Task<int> answerOf(ModalOverlay* overlay)
{
    auto relay = std::make_unique<AnswerRelay>();
    QObject::connect(overlay, &ModalOverlay::finished, relay.get(), &AnswerRelay::answered);
    const std::optional<int> result = co_await qCoro(relay.get(), &AnswerRelay::answered);
    co_return result.value_or(-1);
}

ContentDialog::ContentDialog(QWidget* host, const QString& title, QWidget* content, const QStringList& buttons)
    : ModalOverlay(host, "dialog"), m_content(content)
{
    setTitle(title);
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(0);
    auto* titleLabel = new ThemedLabel(title, TextStyle::headlineSmall, PaletteRole::ink, panel());
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    markHeading(titleLabel);
    titleLabel->setWordWrap(true);
    if (title.isEmpty()) {
        titleLabel->hide();
    } else {
        column->addWidget(titleLabel);
        column->addSpacing(16);
    }

    // The panel's own card shows through the content.
    m_scroll = makeScrollArea(panel(), QString(), content, ScrollBackground::seeThrough);
    focusBodyWhenBare(m_scroll, content);
    // A content that grows (an error line) places the panel again.
    content->installEventFilter(this);
    column->addWidget(m_scroll, 1);
    column->addSpacing(20);

    m_buttons = addDialogButtons(column, buttons, QStringLiteral("dialogButton-"));
}

ContentDialog::~ContentDialog() = default;

void ContentDialog::present()
{
    // The content is filled by now; Tab reaches it before the buttons made ahead of it.
    focusBodyWhenBare(m_scroll, m_content);
    QWidget* before = tabStops(m_content).value(tabStops(m_content).size() - 1);
    for (QPushButton* button : std::as_const(m_buttons)) {
        if (before)
            QWidget::setTabOrder(before, button);
        before = button;
    }
    open();
}

int ContentDialog::contentWidth() const
{
    return qMin(kMaxWidth, width() - 48) - 48;
}

bool ContentDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        focusBodyWhenBare(m_scroll, m_content);
        placePanel(progress());
    }
    return ModalOverlay::eventFilter(watched, event);
}

void ContentDialog::placePanel(qreal progress)
{
    const int width = qMin(kMaxWidth, this->width() - 48);
    int content = m_content->hasHeightForWidth() ? m_content->heightForWidth(width - 48) : -1;
    if (content <= 0)
        content = m_content->sizeHint().height();
    // Title, spacing and buttons take about 150; the rest scrolls when the window is low.
    m_scroll->setMinimumHeight(qMax(60, qMin(content, this->height() - 48 - 150)));
    panel()->layout()->invalidate();
    placeCentred(progress, kMaxWidth);
}

}  // namespace velu

#include "content_dialog.moc"
