#pragma once

#include <QAbstractButton>

#include <optional>

namespace velu {

// The rows of settings and lists, painted from the palette in force: an
// optional leading icon in `primary`, a title (bodyLarge, `ink`), an optional
// subtitle (bodySmall, `inkMuted`, wrapped) and a trailing part. Each row is
// one accessible control; the whole row is the tap target, 56 high (72 with a
// subtitle of one line, a line more for each further line). Pressed and
// hovered rows take a `highlight` wash. A row of other content (a badge, a
// verse, a sample) keeps the row's wash, focus and accessibility and paints
// its own content (paintContent), or holds child widgets.
class ListRow : public QAbstractButton {
    Q_OBJECT
public:
    ListRow(const QString& title, const QString& subtitle = {}, QWidget* parent = nullptr);
    ~ListRow() override;

    void setIcon(std::optional<char16_t> glyph);
    void setSubtitle(const QString& subtitle);
    QString subtitle() const { return m_subtitle; }
    void setShowsChevron(bool on);
    // A destructive row draws its icon and title in the palette's `error` colour.
    void setDestructive(bool on);
    // A row that opens a web page or mail is read as a link.
    void setOpensLink(bool on) { m_link = on; }
    bool opensLink() const { return m_link; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // A subtitle wraps at word boundaries: the row grows a line at a time.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // What the row shows over its wash: by default the icon, the trailing
    // part, the title and the subtitle.
    virtual void paintContent(QPainter& painter);
    // The width the trailing part takes at the row's trailing edge.
    virtual qreal trailingWidth() const;
    virtual void paintTrailing(QPainter& painter, const QRectF& area);
    QRectF contentRect() const;

private:
    // What is left of `content` for the title and subtitle, past the icon and the trailing part.
    QRectF textArea(const QRectF& content) const;
    void followSubtitleHeight();
    qreal subtitleHeight(qreal width) const;

    std::optional<char16_t> m_icon;
    QString m_subtitle;
    bool m_chevron = false;
    bool m_destructive = false;
    bool m_link = false;
};

// A row with an on/off switch at its trailing end; checkable, accessible as a
// check box. toggled(bool) reports every change.
class SwitchRow : public ListRow {
    Q_OBJECT
public:
    SwitchRow(const QString& title, const QString& subtitle = {}, QWidget* parent = nullptr);
    ~SwitchRow() override;

    // The switch's track inside the row.
    QRectF switchRect() const;

protected:
    qreal trailingWidth() const override { return 52; }
    void paintTrailing(QPainter& painter, const QRectF& area) override;
};

// A row with a radio mark; auto-exclusive among its sibling radio rows.
class RadioRow : public ListRow {
    Q_OBJECT
public:
    RadioRow(const QString& title, const QString& subtitle = {}, QWidget* parent = nullptr);
    ~RadioRow() override;

protected:
    qreal trailingWidth() const override { return 28; }
    void paintTrailing(QPainter& painter, const QRectF& area) override;
};

}  // namespace velu
