/*
 * Fills the place of a Quran screen's content until its data is there, with an empty widget while
 * it loads or an error view once a value has failed. Screens call updateQuranLoadState with their
 * current values; it compares the first error with what the slot shows and swaps the widget only
 * when the two differ. The error view picks its text and its retry button from the store's cause,
 * and clicking the button reopens the text through the scope around the view.
 */
#include "features/quran/presentation/quran_load_state.h"

#include "core/state/errors.h"
#include "core/ui/chip.h"
#include "core/ui/theme/palette_theme.h"
#include "features/quran/application/quran_providers.h"
#include "l10n/gen/app_localizations.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace velu {
namespace {

constexpr int kIconSize = 24;

// The outlined error mark: a ring with an exclamation mark, in one colour.
QPixmap errorOutlineIcon(const QColor& colour, qreal devicePixelRatio)
{
    // The pixmap holds physical pixels and is painted in logical ones: at a ratio of 2 it is 48 ×
    // 48, while the shapes below keep their 24 × 24 coordinates.
    QPixmap pixmap(QSize(kIconSize, kIconSize) * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(3, 3, 18, 18));
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(11, 7, 2, 7), 1, 1);
    p.drawEllipse(QRectF(11, 15.5, 2, 2));
    return pixmap;
}

// Null means that no value has failed, whether the values are still loading or already there. With
// two failures the earlier one in the list wins, so the order given by the screen decides which
// error is shown.
std::exception_ptr firstError(std::initializer_list<QuranLoadInput> values)
{
    for (const QuranLoadInput& value : values) {
        if (value.error())
            return value.error();
    }
    return nullptr;
}

}  // namespace

QWidget* quranLoadState(std::initializer_list<QuranLoadInput> values, QWidget* parent)
{
    if (const std::exception_ptr error = firstError(values))
        return new QuranLoadError(error, parent);
    auto* empty = new QWidget(parent);
    empty->setObjectName(QStringLiteral("quranLoading"));
    empty->setFixedSize(0, 0);
    return empty;
}

void updateQuranLoadState(QWidget*& slot, std::initializer_list<QuranLoadInput> values, QBoxLayout* layout, int stretch)
{
    const std::exception_ptr error = firstError(values);
    if (slot) {
        const auto* shown = qobject_cast<QuranLoadError*>(slot);
        // An error view stays only for the very same exception object. If its error has gone, as
        // when the values load again, null differs from the stored error and the empty widget
        // takes over; an empty widget stays as long as there is no error.
        if (shown ? shown->error() == error : !error)
            return;
    }
    QWidget* next = quranLoadState(values, layout->parentWidget());
    if (slot) {
        // replaceWidget hands back the old layout item, which the caller must delete. The item
        // does not own its widget, so the old placeholder is deleted separately.
        delete layout->replaceWidget(slot, next);
        delete slot;
    } else {
        layout->addWidget(next, stretch);
    }
    slot = next;
    // A widget added to a parent that is already visible stays hidden until it is shown.
    next->show();
}

QuranLoadError::QuranLoadError(std::exception_ptr error, QWidget* parent) : QWidget(parent), m_error(std::move(error))
{
    setObjectName(QStringLiteral("quranLoadError"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->addStretch(1);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("quranLoadErrorIcon"));
    m_icon->setAlignment(Qt::AlignCenter);
    column->addWidget(m_icon);
    column->addSpacing(12);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("quranLoadErrorText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    column->addWidget(m_text);
    // A full disk or data in use can pass: the text is opened again on request.
    // Any other failure (a damaged asset) would only fail again.
    const StoreError::Cause cause = storeFailureCause(m_error);
    // For other causes m_retry stays null, which retranslate checks before it sets the button's
    // text.
    if (cause != StoreError::Cause::other) {
        column->addSpacing(16);
        m_retry = makeFilledButton(QString(), this);
        m_retry->setObjectName(QStringLiteral("quranLoadErrorRetry"));
        connect(m_retry, &QPushButton::clicked, this, [this] {
            if (Scope* scope = Scope::of(this))
                reopenQuranText(*scope);
        });
        column->addWidget(m_retry, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    // The labels and the button were created without text or picture; these two calls fill them
    // and need them to exist.
    retranslate();
    recolour();
}

QuranLoadError::~QuranLoadError() = default;

void QuranLoadError::retranslate()
{
    // A full disk is said as such: reinstalling would not help.
    const AppLocalizations& l10n = AppLocalizations::of(this);
    m_text->setText(storeFailureCause(m_error) == StoreError::Cause::noSpace ? l10n.actionNoSpace()
                                                                             : l10n.quranLoadError());
    if (m_retry)
        m_retry->setText(l10n.actionTryAgain());
}

void QuranLoadError::recolour()
{
    m_icon->setPixmap(errorOutlineIcon(paletteOf(this).secondary, devicePixelRatioF()));
}

void QuranLoadError::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        retranslate();
    else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        recolour();
    QWidget::changeEvent(event);
}

void QuranLoadError::showEvent(QShowEvent* event)
{
    if (!m_reported && m_error) {
        // Set before reporting and never cleared, so hiding and showing the view again does not
        // report the same error twice.
        m_reported = true;
        qDebug().noquote() << "Quran DB error: " + describeError(m_error);
        reportUncaughtError(m_error, QStringLiteral("while opening the bundled Quran DB"));
    }
    QWidget::showEvent(event);
}

}  // namespace velu
