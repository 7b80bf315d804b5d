#pragma once

#include "core/state/state.h"
#include "core/ui/picture_view.h"
#include "core/ui/soft_card.h"
#include "data/db/tables/dua_tables.h"

#include <QImage>
#include <QPointer>
#include <QStringList>

class QAbstractButton;

namespace velu {

class RoundIconButton;
class ThemedLabel;

// The pictures of a user dua on its card: the first one whole on the soft
// surface, corners of 8, at most 280 high; with two or more a chip at the
// bottom end corner counts the pages. A tap opens the pictures viewer. The
// picture is decoded off the UI thread at the size shown; its room comes from
// the file's header, so the card keeps its height while it is read.
class DuaPictures : public PictureView {
    Q_OBJECT
public:
    static constexpr int kMaxHeight = 280;

    DuaPictures(Scope& scope, QStringList paths, QWidget* parent = nullptr);
    ~DuaPictures() override;

    const QStringList& paths() const { return m_paths; }
    // The chip's text ("20 pages"); empty with a single picture.
    QString chipText() const;
    QRectF chipRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, 0); }

Q_SIGNALS:
    void opened();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void open();

    Scope& m_scope;
    QStringList m_paths;
    // The first picture's size as read, from its header; empty when unreadable.
    QSize m_size;
};

// The full-screen viewer over the window: an empty bar whose close button
// ("viewer-close") ends it, and one page per picture, each whole and centred,
// zoomable up to five times (wheel, double click) and panned when zoomed;
// swiped, or stepped with the arrow keys, from page to page.
class PicturesViewer : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kMaxZoom = 5;

    static PicturesViewer* open(QWidget* host, Scope& scope, const QStringList& paths);

    int currentPage() const { return m_page; }
    int pageCount() const { return int(m_paths.size()); }
    void setCurrentPage(int page);
    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);
    // Where the current picture is drawn.
    QRectF pictureRect() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    PicturesViewer(QWidget* window, Scope& scope, QStringList paths);
    const QImage& image(int page);
    void step(int delta);

    Scope& m_scope;
    QStringList m_paths;
    QList<QImage> m_images;
    QList<bool> m_loaded;
    QList<bool> m_decoding;
    int m_page = 0;
    qreal m_zoom = 1;
    QPointF m_pan;
    QPointF m_pressAt;
    QPointF m_panAtPress;
    bool m_pressed = false;
    RoundIconButton* m_close = nullptr;
    ThemedLabel* m_counter = nullptr;
};

// One of the user's own duas (key "udua-" and its id); a tap opens its editor.
// The row and whether it is a favourite come from the page; its heart follows
// the favourites itself.
class FavouriteHeart;

class UserDuaCard : public SoftCard {
    Q_OBJECT
public:
    UserDuaCard(Scope& scope, const UserDuaRow& row, bool favourite, QWidget* parent = nullptr);
    ~UserDuaCard() override;

    const UserDuaRow& row() const { return m_row; }
    bool isFavourite() const { return m_favourite; }
    // Takes the new favourite state without building again.
    void setFavourite(bool favourite);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    Scope& m_scope;
    UserDuaRow m_row;
    bool m_favourite;
    QWidget* m_badge = nullptr;
    RoundIconButton* m_share = nullptr;
    RoundIconButton* m_edit = nullptr;
    FavouriteHeart* m_favouriteButton = nullptr;
};

}  // namespace velu
