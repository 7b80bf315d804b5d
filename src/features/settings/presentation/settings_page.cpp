/*
 * Keeps a settings page's content in one scrolling list that is thrown away and filled anew, never
 * updated in place. The derived constructor calls rebuild() first; after that a change of language
 * or layout direction calls it again, and each run goes through the derived fill(). Pointers to
 * rows of an earlier fill therefore go stale.
 */
#include "features/settings/presentation/settings_page.h"

#include "core/theme/palette_theme.h"
#include "core/ui/icons.h"
#include "features/settings/presentation/settings_widgets.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velu {

SettingsPage::SettingsPage(Scope& scope, Title title, QString listKey, QWidget* parent)
    : PlaceholderScaffold(std::move(title), parent), m_scope(&scope), m_listKey(std::move(listKey))
{
    bodyLayout()->setContentsMargins(0, 0, 0, 0);
}

SettingsPage::~SettingsPage() = default;

void SettingsPage::rebuild()
{
    m_built = true;
    if (m_list) {
        // The old list may be the sender of what led here: it goes later.
        m_list->hide();
        // The old list lives on until the event loop deletes it; without its name, a search by
        // object name finds the new one.
        m_list->setObjectName(QString());
        m_list->deleteLater();
    }
    QVBoxLayout* column = nullptr;
    m_list = makeScrollList(this, m_listKey, 16, &column);
    fill(column, AppLocalizations::of(this));
    column->addStretch(1);
    bodyLayout()->addWidget(m_list, 1);
}

void SettingsPage::retranslate()
{
    PlaceholderScaffold::retranslate();
    // Before the first rebuild() the derived page may not be fully constructed, and fill() belongs
    // to it.
    if (m_built)
        rebuild();
}

void SettingsPage::changeEvent(QEvent* event)
{
    PlaceholderScaffold::changeEvent(event);
    // Texts that carry direction marks are built for one direction.
    if (event->type() == QEvent::LayoutDirectionChange && m_built)
        rebuild();
}

IconView::IconView(char16_t glyph, int size, PaletteRole role, QWidget* parent)
    : QWidget(parent), m_glyph(glyph), m_size(size), m_role(role)
{
    setFixedSize(size, size);
}

void IconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintIcon(painter, QRectF(rect()), m_glyph, m_size, paletteOf(this).color(m_role));
}

QIcon glyphIcon(char16_t glyph, int size, const QColor& color)
{
    QPixmap pixmap(size * 2, size * 2);
    // A size of 24 gives 48 by 48 device pixels, while the painter below still works in 24 by 24
    // units.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintIcon(painter, QRectF(0, 0, size, size), glyph, size, color);
    // The painter has to release the pixmap before the icon takes it.
    painter.end();
    return QIcon(pixmap);
}

}  // namespace velu
