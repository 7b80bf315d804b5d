/*
 * Builds a centred column of picture, title, message and optional extra widgets, then wraps it in
 * padding and, unless told otherwise, a scroll area. The constructor does all the assembly, and
 * afterwards only the skyline's colours change. They are derived from the palette once at the end
 * of construction and again whenever an event may have changed the theme.
 */
#include "core/ui/empty_state.h"

#include "core/ui/icon_disc.h"
#include "core/ui/icons.h"
#include "core/ui/mosque_skyline.h"
#include "core/ui/scroll_list.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velu {

// Default options mean no icon and no extras, so this form shows the skyline inside a scroll area.
EmptyState::EmptyState(const QString& title, const QString& message, QWidget* parent)
    : EmptyState(title, message, Options{}, parent)
{
}

EmptyState::EmptyState(const QString& title, const QString& message, Options options, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("emptyState"));
    m_column = new QWidget;
    m_column->setObjectName(QStringLiteral("emptyStateColumn"));
    m_column->setMaximumWidth(kMaxWidth);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (options.icon) {
        // The icon on its 72 px highlight circle.
        column->addWidget(new IconDisc(*options.icon, 72, 32, PaletteRole::highlight, IconForm::rounded, m_column), 0,
                          Qt::AlignHCenter);
    } else {
        // The invalid colours are placeholders until updateColours() runs at the end of the
        // constructor.
        m_skyline = new MosqueSkyline(QColor(), QColor(), 160, m_column);
        column->addWidget(m_skyline, 0, Qt::AlignHCenter);
    }
    column->addSpacing(16);
    auto* titleLabel = new ThemedLabel(title, TextStyle::titleMedium, PaletteRole::ink, m_column);
    titleLabel->setObjectName(QStringLiteral("emptyStateTitle"));
    titleLabel->setAlignment(Qt::AlignHCenter);
    titleLabel->setWordWrap(true);
    column->addWidget(titleLabel);
    column->addSpacing(4);
    auto* messageLabel = new ThemedLabel(message, TextStyle::bodyMedium, PaletteRole::inkMuted, m_column);
    messageLabel->setObjectName(QStringLiteral("emptyStateMessage"));
    messageLabel->setAlignment(Qt::AlignHCenter);
    messageLabel->setWordWrap(true);
    column->addWidget(messageLabel);
    // A null entry is skipped together with its spacing, so an absent action leaves no gap before
    // the extra row.
    for (QWidget* extra : {options.action, options.extraRow}) {
        if (!extra)
            continue;
        column->addSpacing(16);
        column->addWidget(extra, 0, Qt::AlignHCenter);
    }

    // Centred horizontally and vertically inside 24 of padding.
    auto* centred = new QWidget;
    auto* grid = new QVBoxLayout(centred);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    // The column takes 100 of 102 stretch parts until it reaches its maximum width, and the side
    // stretches share the rest. With 952 px inside the padding its share would be about 933, so it
    // stops at 420 and leaves 266 on each side.
    row->addWidget(m_column, 100);
    row->addStretch(1);
    grid->addLayout(row);
    grid->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    if (options.withoutScroll) {
        outer->addWidget(centred);
    } else {
        outer->addWidget(
            makeScrollArea(this, QStringLiteral("emptyStateScroll"), centred, ScrollBackground::seeThrough));
    }
    updateColours();
}

EmptyState::~EmptyState() = default;

bool EmptyState::event(QEvent* event)
{
    // Theme changes repaint every widget; the skyline's colours are its own
    // state, so they are refreshed before it paints.
    if (event->type() == QEvent::Paint || event->type() == QEvent::PaletteChange
        || event->type() == QEvent::StyleChange)
        updateColours();
    return QWidget::event(event);
}

void EmptyState::updateColours()
{
    // With an icon there is no skyline, so the pointer stays null.
    if (!m_skyline)
        return;
    const VeluPalette palette = paletteOf(this);
    m_skyline->setColours(withAlpha(palette.primary, 0.16), palette.background);
}

}  // namespace velu
