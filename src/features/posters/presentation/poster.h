#pragma once

#include "features/posters/domain/poster_design.h"

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <optional>

class QPainter;
class QVBoxLayout;

namespace velu {

class AppLocalizations;
class RuledText;
class StarMark;

// The optional text parts of a poster around its body.
struct PosterParts {
    std::optional<QString> label;  // small line at the top ("From the Quran")
    std::optional<QString> title;
    std::optional<QString> footer;  // a verse reference, "Your own text"
};

// The card every shared picture is: exactly 360 wide, at least as high as the
// aspect gives and taller when the content needs it (never clipped). Over the
// design's background, centred: label, title, the ornament divider, the body,
// the footer; the brand line at the bottom. Locale and direction are the
// interface's (the preview sets them), so the brand line follows it.
class Poster : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `body` (may be null until setBody).
    Poster(const PosterOptions& options, const PosterParts& parts, QWidget* body, QWidget* parent = nullptr);
    ~Poster() override;

    const PosterOptions& options() const { return m_options; }
    const PosterColours& colours() const { return m_options.colours(); }

    void setBody(QWidget* body);
    QWidget* body() const { return m_body; }
    void setLabel(const std::optional<QString>& label);
    void setTitle(const std::optional<QString>& title);
    void setFooter(const std::optional<QString>& footer);
    QString footerText() const;
    QString labelText() const;
    QString titleText() const;

    // The side inset of the content: 40 for frame designs, else 32.
    int sideInset() const;
    // The height the poster takes: the aspect's, or more for taller content.
    int posterHeight() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The poster at one image pixel per logical pixel, 360 wide, laid out first.
    QImage renderImage();

Q_SIGNALS:
    // The poster's height changed (content arrived or grew).
    void heightChanged(int height);

protected:
    // Completes what the poster still waits for (pictures being read), so the
    // rendered image holds everything; called by renderImage.
    virtual void completeForRender() {}

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build();
    void retranslate();
    void fitHeight();
    void updateParts();

    PosterOptions m_options;
    PosterParts m_parts;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_block = nullptr;
    QLabel* m_label = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_footer = nullptr;
    QLabel* m_brand = nullptr;
    QImage m_background;  // cached at the size and pixel ratio it was painted for
    bool m_fitting = false;
};

// Paints a design's background over `size`: the gradient from `top` to
// `bottom`, then its ornament (girih lattice and frame, star field, or the
// scene picture covering the card under a veil of `top`).
void paintPosterBackground(QPainter& painter, const QSizeF& size, PosterDesign design);

// The frame: the card inset by 14 stroked in `accent`, corner disks of `top`
// with an eight-point star on each corner.
struct PosterFramePainter {
    PosterColours colours;
    void paint(QPainter& painter, const QSizeF& size) const;
};

// The night sky: round(w·h/1600) small stars in `ink`, then five large
// eight-point stars in `accent`, drawn from a generator seeded with 7 at every
// paint, so the preview and the shared picture show the same sky.
struct PosterStarsPainter {
    static constexpr quint32 kSeed = 7;
    PosterColours colours;
    struct Star {
        QPointF centre;
        double radius = 0;
        double opacity = 0;
    };
    // The stars of one paint, small ones first.
    static QList<Star> smallStars(const QSizeF& size);
    static QList<Star> largeStars(const QSizeF& size);
    void paint(QPainter& painter, const QSizeF& size) const;
};

// Arabic text on a poster: centred, right to left, "IBMPlexSansArabic" at
// `size` with line height 1.8 in the colour set's `ink`.
RuledText* posterArabic(const QString& text, const PosterColours& colours, double size = 26, QWidget* parent = nullptr);

// A plain centred text line of a poster in one theme style and colour, wrapped.
class PosterLabel : public QLabel {
    Q_OBJECT
public:
    PosterLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent = nullptr);
    ~PosterLabel() override;

    // Wrapped, a word wider than the poster breaks inside it.
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The product name on posters: "Zelvaro" in English, "زلفارو" otherwise.
QString posterBrandName(const AppLocalizations& l10n);

}  // namespace velu
