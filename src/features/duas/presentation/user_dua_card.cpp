/*
 * Shows a dua the person wrote, with its pictures, and opens those pictures in a cover over the
 * whole window. UserDuaCard builds its parts once from the row it is given and leaves out empty
 * ones; its buttons and its tap lead to other pages through the router. DuaPictures previews the
 * first picture, with a chip for the page count, and a click or key on it opens PicturesViewer.
 * The viewer decodes a page when it is first needed and keeps the image; page, zoom and pan are
 * its shared state, and input handlers change them and ask for a repaint.
 */
#include "features/duas/presentation/user_dua_card.h"

#include "core/router/locations.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/theme/text_styles.h"
#include "core/ui/icons.h"
#include "core/ui/line_spaced_text.h"
#include "core/ui/page_action.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_label.h"
#include "core/ui/user_dua_style.h"
#include "core/ui/wrapping_label.h"
#include "features/duas/data/dua_image_store.h"
#include "features/duas/data/duas_repository.h"
#include "features/duas/domain/quranic_duas.h"
#include "features/duas/presentation/dua_picture.h"
#include "features/duas/presentation/favourite_heart.h"
#include "features/quran/application/language_of.h"
#include "l10n/gen/app_localizations.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace velu {
namespace {

// A short text in a 1 px outline of the muted colour.
class OutlinedBadge : public QWidget {
public:
    explicit OutlinedBadge(QWidget* parent) : QWidget(parent) { setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); }
    void setText(const QString& text)
    {
        m_text = text;
        setAccessibleName(text);
        // The size hint depends on the text, so the layout must be told; a repaint alone would
        // draw a longer word in the old width.
        updateGeometry();
        update();
    }
    QString text() const { return m_text; }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(textFont(TextStyle::labelSmall));
        // Adds 8 px at each side and 3 px above and below: a text 40.2 by 13.5 gives 41 + 16 = 57
        // by 14 + 6 = 20.
        return {int(std::ceil(metrics.horizontalAdvance(m_text))) + 16, int(std::ceil(metrics.height())) + 6};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const VeluPalette palette = paletteOf(this);
        p.setPen(QPen(palette.inkMuted, 1));
        p.setBrush(Qt::NoBrush);
        // Moved in by half a pixel so that the 1 px pen falls on whole pixels and is not cut at
        // the edge. A badge 57 by 20 gives a box 56 by 19, whose radius of 9.5 makes the ends half
        // circles.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        p.setFont(textFont(TextStyle::labelSmall));
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

// The first picture's file, or none.
QString firstFile(Scope& scope, const QStringList& paths)
{
    // The check comes first because first() must not be called on an empty list.
    return paths.isEmpty() ? QString() : scope.read(duaImageStoreProvider)->file(paths.first());
}

// A card's picture is read at most this wide, and twice as tall as it is shown.
constexpr int kReadWidth = 1600;

}  // namespace

// ---------------------------------------------------------------------------

DuaPictures::DuaPictures(Scope& scope, QStringList paths, QWidget* parent)
    : PictureView(firstFile(scope, paths), PictureFit::contain, parent, QSize(kReadWidth, 2 * kMaxHeight))
    , m_scope(scope)
    , m_paths(std::move(paths))
    , m_size(duaPictureFileSize(file(), kReadWidth))
{
    // The base class is initialised before the members, so firstFile() has read the list before
    // m_paths takes it over by move. m_size likewise relies on file(), which the base already
    // knows by then.
    setObjectName(QString());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setCornerRadius(8);
    setAccessibleName(chipText());
}

DuaPictures::~DuaPictures() = default;

QString DuaPictures::chipText() const
{
    // One picture needs no page count. The empty text makes chipRect() empty too, and paintEvent()
    // then draws no chip.
    if (m_paths.size() < 2)
        return {};
    return AppLocalizations::of(this).duasPages(digitsOf(this, m_paths.size()));
}

int DuaPictures::heightForWidth(int width) const
{
    // Without a usable size there is no ratio to follow, so the card keeps a modest fixed height
    // for the placeholder or the broken sign.
    if (m_size.isEmpty() || status() == Status::broken)
        return std::min(kMaxHeight, 160);
    // Keeps the picture's proportions at the given width: 1600 by 1200 shown 320 wide is 240 high.
    // A strip of 1600 by 100 would be 20 high and is raised to 48, while a tall page is held at
    // kMaxHeight.
    const int natural = int(std::ceil(double(width) * m_size.height() / std::max(1, m_size.width())));
    return std::clamp(natural, 48, kMaxHeight);
}

QSize DuaPictures::sizeHint() const
{
    return {320, heightForWidth(320)};
}

QRectF DuaPictures::chipRect() const
{
    const QString text = chipText();
    if (text.isEmpty())
        return {};
    const QFontMetricsF metrics(textFont(TextStyle::labelMedium));
    // The icon, a 4 px gap, the text and 10 px inside each end: a text 50 wide makes a chip of 90.
    // In a picture 320 wide it starts at 320 - 8 - 90 = 222, or at 8 from right to left.
    const qreal w = 16 + 4 + metrics.horizontalAdvance(text) + 20;
    const qreal h = 28;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal x = rtl ? 8 : width() - 8 - w;
    return QRectF(x, height() - 8 - h, w, h);
}

void DuaPictures::paintEvent(QPaintEvent* event)
{
    const VeluPalette palette = paletteOf(this);
    {
        // The soft surface under the picture, or the broken-picture glyph.
        QPainter p(this);
        // This painter ends with its block, before the base class opens its own: a widget can have
        // only one active painter at a time.
        paintDuaPicture(p, QRectF(rect()), QImage(), false, palette, status() == Status::broken);
    }
    // Until the picture is ready the soft surface stays alone, so the card does not change size or
    // flash while it is read.
    if (status() == Status::ready)
        PictureView::paintEvent(event);
    // A new painter after the base has drawn, so the chip lies on top of the picture.
    QPainter p(this);
    const QRectF chip = chipRect();
    if (!chip.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(palette.card, 0.92));
        p.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF icon(rtl ? chip.right() - 10 - 16 : chip.left() + 10, chip.center().y() - 8, 16, 16);
        paintIcon(p, icon, icons::collections, 16, palette.ink);
        p.setPen(palette.ink);
        p.setFont(textFont(TextStyle::labelMedium));
        // The room between the icon and the chip's far padding. With the chip from 222 to 312, the
        // icon covers 232 to 248 and the label 252 to 302, exactly the 50 the text was measured
        // at.
        const QRectF label =
            rtl ? QRectF(chip.left() + 10, chip.top(), icon.left() - 4 - chip.left() - 10, chip.height())
                : QRectF(icon.right() + 4, chip.top(), chip.right() - 10 - icon.right() - 4, chip.height());
        // The order of digits and words follows the widget's direction, not the painter's default.
        p.setLayoutDirection(layoutDirection());
        p.drawText(label, Qt::AlignCenter, chipText());
    }
}

void DuaPictures::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must still be over the picture, so dragging away before letting go cancels the
    // click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
    // Accepted so that the release does not travel on to the card around it, whose tap opens the
    // edit page.
    event->accept();
}

void DuaPictures::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        open();
        return;
    }
    // Other keys go to the base class, which leaves them to the parents, so page shortcuts keep
    // working while the picture has the focus.
    QWidget::keyPressEvent(event);
}

void DuaPictures::open()
{
    PicturesViewer::open(this, m_scope, m_paths);
    Q_EMIT opened();
}

// ---------------------------------------------------------------------------

PicturesViewer* PicturesViewer::open(QWidget* host, Scope& scope, const QStringList& paths)
{
    // The viewer is a child of the top-level window, not a window of its own. That window owns it,
    // and it deletes itself on closing, so the returned pointer must not be used after that.
    auto* viewer = new PicturesViewer(host->window(), scope, paths);
    // As a child of the window the viewer does not inherit from `host`; language and direction are
    // copied so that pages turn the way the card reads.
    viewer->setLocale(host->locale());
    viewer->setLayoutDirection(host->layoutDirection());
    viewer->setGeometry(host->window()->rect());
    viewer->show();
    // Raised above the window's other children, then given the focus so that Escape, arrows and
    // zoom keys reach it at once.
    viewer->raise();
    viewer->setFocus(Qt::PopupFocusReason);
    return viewer;
}

PicturesViewer::PicturesViewer(QWidget* window, Scope& scope, QStringList paths)
    : QWidget(window), m_scope(scope), m_paths(std::move(paths))
{
    setObjectName(QStringLiteral("pictures-viewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    // Three lists parallel to m_paths, indexed by page: the image, whether its result is in, and
    // whether its decoding was started.
    m_images.resize(m_paths.size());
    m_loaded.fill(false, m_paths.size());
    m_decoding.fill(false, m_paths.size());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QHBoxLayout;
    m_close = new RoundIconButton(icons::close, PaletteRole::ink, this);
    m_close->setObjectName(QStringLiteral("viewer-close"));
    connect(m_close, &QAbstractButton::clicked, this, &QWidget::close);
    bar->addWidget(m_close);
    bar->addStretch(1);
    m_counter = new ThemedLabel(QString(), TextStyle::labelLarge, PaletteRole::inkMuted, this);
    m_counter->setObjectName(QStringLiteral("viewer-counter"));
    bar->addWidget(m_counter);
    bar->addSpacing(12);
    column->addLayout(bar);
    column->addStretch(1);
    // The viewer is in no layout of the window, so it watches the window's resizing to stay as
    // large as it is. Qt drops the filter when the viewer is destroyed.
    window->installEventFilter(this);
    // Needs m_counter, so it comes after the bar is built.
    setCurrentPage(0);
}

bool PicturesViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // The event is only observed; the base class lets it go on to the window.
    return QWidget::eventFilter(watched, event);
}

// Starts the decoding on first use and returns whatever is there now, a null image while it runs.
// `page` must be a valid index; both callers return early when there are no pages, and m_page is
// kept in range by setCurrentPage().
const QImage& PicturesViewer::image(int page)
{
    if (!m_loaded[page] && !m_decoding[page]) {
        // Decoded on the picture pool at most as wide as a page is read, and
        // kept: a picture shown again is there at once. Blank until then.
        m_decoding[page] = true;
        const QString file = m_scope.read(duaImageStoreProvider)->file(m_paths.at(page));
        // The box is 1600 wide but 25600 high, so a long scanned page is limited by its width and
        // stays legible when zoomed.
        const QFuture<QImage> decoding =
            PictureView::decodeKept(file, PictureFit::contain, QSize(kReadWidth, kReadWidth * 16));
        // A result that is already there is taken directly, so the paint in progress can draw it
        // without a blank frame.
        if (decoding.isFinished()) {
            m_images[page] = decoding.result();
            m_loaded[page] = true;
        } else {
            // The watcher belongs to the viewer: closing the viewer during decoding destroys it,
            // and its handler never runs on a deleted object.
            auto* watcher = new QFutureWatcher<QImage>(this);
            connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, page] {
                m_images[page] = watcher->result();
                // Set even when the image is null. That is how paintEvent() tells a picture that
                // cannot be read from one still being decoded, and it also means a failure is not
                // tried again in this viewer.
                m_loaded[page] = true;
                watcher->deleteLater();
                update();
            });
            // Set after connecting, so that a decoding which ends at once is not missed.
            watcher->setFuture(decoding);
        }
    }
    return m_images[page];
}

void PicturesViewer::setCurrentPage(int page)
{
    if (m_paths.isEmpty())
        return;
    // Stepping past either end stays on the last or first page: with five pages, 5 becomes 4 and
    // -1 becomes 0. Zoom and pan start afresh even then.
    m_page = std::clamp(page, 0, int(m_paths.size()) - 1);
    m_zoom = 1;
    m_pan = {};
    // Pages count from 0 inside and from 1 on screen, so page 2 of five reads "3 / 5". A single
    // picture shows no counter.
    m_counter->setText(m_paths.size() > 1
                           ? digitsOf(this, m_page + 1) + QStringLiteral(" / ") + digitsOf(this, m_paths.size())
                           : QString());
    update();
}

void PicturesViewer::setZoom(qreal zoom)
{
    m_zoom = std::clamp<qreal>(zoom, 1, kMaxZoom);
    // At 1 the picture fits and dragging is off, so a leftover pan would leave it off centre with
    // no way to move it back.
    if (m_zoom == 1)
        m_pan = {};
    update();
}

void PicturesViewer::step(int delta)
{
    // Pages run in reading order: in right to left the next one lies to the left.
    setCurrentPage(m_page + delta);
}

QRectF PicturesViewer::pictureRect() const
{
    if (m_paths.isEmpty())
        return {};
    const QImage& picture = const_cast<PicturesViewer*>(this)->image(m_page);
    // The top 52 px stay free for the close button and the counter; the picture gets another 8 px
    // of margin on each side.
    const QRectF area = QRectF(rect()).adjusted(0, 52, 0, 0);
    // While there is no image a size of 1 by 1 stands in, so the fitting never works with an empty
    // size.
    const QRectF fitted =
        containRect(picture.isNull() ? QSizeF(1, 1) : QSizeF(picture.size()), area.adjusted(8, 8, -8, -8));
    const QSizeF zoomed = fitted.size() * m_zoom;
    // Zoom grows the picture about its fitted centre, then the pan shifts it. Fitted at 700 by 500
    // around (400, 352), a zoom of 2 gives 1400 by 1000 from (-300, -148).
    return QRectF(fitted.center() - QPointF(zoomed.width() / 2, zoomed.height() / 2) + m_pan, zoomed);
}

void PicturesViewer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const VeluPalette palette = paletteOf(this);
    p.fillRect(rect(), palette.background);
    if (m_paths.isEmpty())
        return;
    // A zoomed or dragged picture can reach above its area; the clip keeps it out of the bar.
    p.setClipRect(QRectF(rect()).adjusted(0, 52, 0, 0));
    const QImage& picture = image(m_page);
    // Null and loaded means the decoding failed. Null and not loaded means it is still running:
    // the page stays blank, and the watcher asks for a repaint when it ends.
    if (picture.isNull() && m_loaded[m_page])
        paintBrokenPicture(p, QRectF(rect()), palette);
    else if (picture.isNull())
        return;
    else
        p.drawImage(pictureRect(), picture);
}

void PicturesViewer::keyPressEvent(QKeyEvent* event)
{
    // The arrows mean directions on screen, so from right to left the left arrow goes to the next
    // page.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Right:
        step(rtl ? -1 : 1);
        return;
    case Qt::Key_Left:
        step(rtl ? 1 : -1);
        return;
    case Qt::Key_Plus:
    // Plus often shares its key with the equals sign, so zooming in works without Shift as well.
    case Qt::Key_Equal:
        setZoom(m_zoom * 1.5);
        return;
    case Qt::Key_Minus:
        setZoom(m_zoom / 1.5);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PicturesViewer::wheelEvent(QWheelEvent* event)
{
    // An ordinary wheel notch is 120 units. Finer devices send less, and 60 gives half a step, a
    // factor of about 1.12; a purely sideways movement gives 0 and changes nothing.
    const qreal steps = event->angleDelta().y() / 120.0;
    // Steps multiply, so one notch up and one down lead back to the same zoom unless a limit cut
    // one of them off.
    if (steps != 0)
        setZoom(m_zoom * std::pow(1.25, steps));
    // Accepted even without a zoom, so that the page under the viewer does not scroll.
    event->accept();
}

void PicturesViewer::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    m_pressAt = event->position();
    // The drag is measured from this starting pan and not from the last move, so rounding does not
    // add up along the way.
    m_panAtPress = m_pan;
}

void PicturesViewer::mouseMoveEvent(QMouseEvent* event)
{
    // At zoom 1 the same movement is a swipe, judged on release, and the picture does not follow
    // the pointer.
    if (m_pressed && m_zoom > 1) {
        m_pan = m_panAtPress + (event->position() - m_pressAt);
        update();
    }
}

void PicturesViewer::mouseReleaseEvent(QMouseEvent* event)
{
    // Also covers the release after a double click: that second press arrives as
    // mouseDoubleClickEvent() and does not set m_pressed, so it cannot turn the page.
    if (!m_pressed)
        return;
    m_pressed = false;
    const QPointF moved = event->position() - m_pressAt;
    // A horizontal swipe while not zoomed turns the page, in reading order.
    if (m_zoom == 1 && std::abs(moved.x()) > 60 && std::abs(moved.x()) > std::abs(moved.y())) {
        // Pulling the current page away brings the next one in. From left to right a move of (-80,
        // 30) goes forward; from right to left it goes back. A move of 50 is too short, and (80,
        // 90) is more vertical than horizontal.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const bool towardsStart = rtl ? moved.x() < 0 : moved.x() > 0;
        step(towardsStart ? -1 : 1);
    }
}

void PicturesViewer::mouseDoubleClickEvent(QMouseEvent*)
{
    // Switches between fitted and 2.5 times; from any zoom above 1 it goes back to fitted, which
    // also clears the pan.
    setZoom(m_zoom > 1 ? 1 : 2.5);
}

// ---------------------------------------------------------------------------

UserDuaCard::UserDuaCard(Scope& scope, const UserDuaRow& row, bool favourite, QWidget* parent)
    : SoftCard(nullptr, false, parent), m_scope(scope), m_row(row), m_favourite(favourite)
{
    // The row's id makes the object names of the card and its parts distinct from those of other
    // cards.
    const QString id = QString::number(row.id);
    setObjectName(QStringLiteral("udua-") + id);
    auto* body = new QWidget;
    setChild(body);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    auto* badge = new OutlinedBadge(body);
    badge->setObjectName(QStringLiteral("udua-badge-") + id);
    m_badge = badge;
    top->addWidget(badge, 0, Qt::AlignVCenter);
    top->addStretch(1);
    m_share = new RoundIconButton(icons::share, PaletteRole::inkMuted, body);
    m_share->setObjectName(QStringLiteral("share-u") + id);
    connect(m_share, &QAbstractButton::clicked, this, [this] {
        // The share page takes one text key, so the id gets a "u" before it: row 7 becomes "u7".
        // m_row is read at the click.
        m_scope.read(routerProvider)->go(location::duaShare(QStringLiteral("u") + QString::number(m_row.id)));
    });
    m_edit = new RoundIconButton(icons::edit, PaletteRole::inkMuted, body);
    m_edit->setObjectName(QStringLiteral("dua-edit-") + id);
    connect(m_edit, &QAbstractButton::clicked, this,
            [this] { m_scope.read(routerProvider)->go(location::duaEdit(m_row.id)); });
    // The heart follows the favourites and the language by itself; the card passes itself along as
    // the place where a failed change is shown.
    m_favouriteButton = new FavouriteHeart(m_scope, userDuaKey(row.id), this, body);
    for (QWidget* button :
         {static_cast<QWidget*>(m_share), static_cast<QWidget*>(m_edit), static_cast<QWidget*>(m_favouriteButton)})
        top->addWidget(button, 0, Qt::AlignVCenter);
    column->addLayout(top);

    // Empty fields get no widget at all, since even an empty label would add the column's 8 px
    // spacing. The parts are chosen once, here, and nothing in the card rebuilds them for other
    // contents.
    if (!row.title.isEmpty()) {
        auto* title = new WrappingLabel(row.title, TextStyle::titleSmall, PaletteRole::ink, body);
        title->setObjectName(QStringLiteral("udua-title-") + id);
        column->addWidget(title);
    }
    if (!row.arabic.isEmpty()) {
        auto* arabic = userDuaText(row.arabic, body);
        arabic->setObjectName(QStringLiteral("udua-arabic-") + id);
        column->addWidget(arabic);
    }
    const QStringList pictures = duaImages(row);
    if (!pictures.isEmpty()) {
        // Made only for a non-empty list, so there is a first picture to preview and at least one
        // page to open.
        auto* shown = new DuaPictures(scope, pictures, body);
        shown->setObjectName(QStringLiteral("udua-images-") + id);
        column->addWidget(shown);
    }
    if (!row.translation.isEmpty()) {
        auto* translation = new WrappingLabel(row.translation, TextStyle::bodyMedium, PaletteRole::inkMuted, body);
        translation->setObjectName(QStringLiteral("udua-translation-") + id);
        column->addWidget(translation);
    }
    if (!row.note.isEmpty()) {
        auto* note = new WrappingLabel(row.note, TextStyle::bodySmall, PaletteRole::inkMuted, body);
        note->setObjectName(QStringLiteral("udua-note-") + id);
        column->addWidget(note);
    }
    // A tap on the card does the same as the edit button.
    setTapAction([this] { m_scope.read(routerProvider)->go(location::duaEdit(m_row.id)); });
    // The badge and the buttons have no words until this call, so it must come after they are
    // made.
    retranslate();
}

UserDuaCard::~UserDuaCard() = default;

void UserDuaCard::setFavourite(bool favourite)
{
    m_favourite = favourite;
}

void UserDuaCard::changeEvent(QEvent* event)
{
    SoftCard::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        retranslate();
}

void UserDuaCard::retranslate()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    // The cast holds because the constructor stores an OutlinedBadge here, a type known only
    // inside this source file. Title, text, translation and note are the person's own words and
    // stay as they are in any language.
    static_cast<OutlinedBadge*>(m_badge)->setText(l10n.duasOwnText());
    m_share->setToolTip(l10n.duasShareImage());
    m_share->setAccessibleName(l10n.duasShareImage());
    m_edit->setToolTip(l10n.duasEdit());
    m_edit->setAccessibleName(l10n.duasEdit());
}

}  // namespace velu
