#pragma once

#include "core/ui/readable_text.h"
#include "features/quran/domain/surah.h"
#include "features/quran/presentation/quran_text_style.h"

#include <QPainterPath>
#include <QWidget>

#include <memory>

class QLabel;

namespace velu {

class RuledTextLayout;

// The pointed-arc cartouche of a rectangle: straight top and bottom, each end
// two quadratic curves meeting at the vertical centre.
QPainterPath cartouchePath(const QRectF& rect);

// The framed bismillah that opens a surah's first verse on a mushaf page: a
// rule above and below, a solid star at each end, the text centred in the
// primary colour at 0.9 of the Quran size. Object name "bismillah-frame".
// Read to assistive technology as its text, in Arabic.
class BismillahHeader : public QWidget, public ReadableText {
    Q_OBJECT
public:
    explicit BismillahHeader(const QString& text, QWidget* parent = nullptr);
    ~BismillahHeader() override;

    QString text() const { return m_text; }
    QString readableText() const override { return m_text; }
    // The text's style at this point of the tree.
    QuranTextStyle textStyle();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    RuledTextLayout& layoutFor(double width) const;
    void refresh();

    QString m_text;
    QuranTextStyle m_style;
    mutable std::unique_ptr<RuledTextLayout> m_layout;
};

// The surah headpiece: a 72-high band with a star lattice and a finial at
// each end, and the Arabic name in a cartouche at its centre.
class SurahHeadpiece : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 72;

    explicit SurahHeadpiece(const QString& name, QWidget* parent = nullptr);
    ~SurahHeadpiece() override;

    QString name() const { return m_name; }
    // The cartouche for a headpiece `width` wide: min(0.62 × (width − 28),
    // 240) by 50, centred.
    static QRectF cartoucheRect(double width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
};

// A surah's opening in the list reader: the headpiece, then its revelation
// and verse count.
class SurahIntro : public QWidget {
    Q_OBJECT
public:
    explicit SurahIntro(const Surah& surah, QWidget* parent = nullptr);
    ~SurahIntro() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    Surah m_surah;
    QLabel* m_meta = nullptr;
};

}  // namespace velu
