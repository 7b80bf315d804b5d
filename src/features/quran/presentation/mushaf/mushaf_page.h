#pragma once

#include "features/quran/domain/ayah.h"
#include "features/quran/domain/surah.h"

#include <QColor>
#include <QWidget>

class QPainter;

namespace velu {

class Scope;

// The border of a framed mushaf page, in the ornament colour: an outer and a
// finer inner rectangle, stars at the inner corners and diamonds at the
// middles of its sides.
void paintMushafFrame(QPainter& painter, const QSizeF& size, const QColor& ornament);

// The star under the page number: an eight-point star filled with the
// ornament colour at 0.12 and stroked with it at width 1.
void paintPageStar(QPainter& painter, const QSizeF& size, const QColor& ornament);

// The verses of a page grouped, in order, into runs of one surah each.
QList<QList<Ayah>> surahRuns(const QList<Ayah>& ayat);

// The page-number medallion (48 × 48, "page-number"): the number in the
// interface digits over the page star.
class PageMedallion : public QWidget {
    Q_OBJECT
public:
    explicit PageMedallion(int page, QWidget* parent = nullptr);
    ~PageMedallion() override;

    int page() const { return m_page; }
    QString label() const;
    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_page;
};

// One page of the mushaf: a header line (the surah and juz of its first
// verse), the opening of each surah that starts on it and a MushafSegment per
// surah run. With the page frame the runs scroll between the header and the
// medallion inside the ornamental border; without it everything scrolls as
// one plain list. Shows the Quran load error while its data fails, nothing
// while it loads. Right to left whatever the interface language. Reads the
// scope it is given; does not own it.
class MushafPage : public QWidget {
    Q_OBJECT
public:
    MushafPage(Scope& scope, int page, QWidget* parent = nullptr);
    ~MushafPage() override;

    int page() const { return m_page; }
    bool isFramed() const { return m_framed; }
    bool isLoaded() const { return m_loaded; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestRebuild();
    void rebuild();
    QWidget* headerRow(const Ayah& first, const QList<Surah>& surahs);

    Scope& m_scope;
    int m_page;
    bool m_framed = true;
    bool m_loaded = false;
    bool m_rebuildQueued = false;
    QString m_language;
    QWidget* m_content = nullptr;
    QWidget* m_frame = nullptr;
};

}  // namespace velu
