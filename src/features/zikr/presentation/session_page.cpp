#include "features/zikr/presentation/session_page.h"

#include "core/app/app_lifecycle.h"
#include "core/device/screen_awake.h"
#include "core/haptics/counter_settings.h"
#include "core/l10n/language_of.h"
#include "core/router/locations.h"
#include "core/router/route_args.h"
#include "core/router/router_provider.h"
#include "core/shell/not_found_page.h"
#include "core/text/digits.h"
#include "core/theme/palette_theme.h"
#include "core/theme/text_styles.h"
#include "core/time/clock_provider.h"
#include "core/ui/coalesced_refresh.h"
#include "core/ui/decorative.h"
#include "core/ui/icon_view.h"
#include "core/ui/icons.h"
#include "core/ui/line_spaced_text.h"
#include "core/ui/linear_progress.h"
#include "core/ui/motion.h"
#include "core/ui/page_action.h"
#include "core/ui/page_frame.h"
#include "core/ui/progress_ring.h"
#include "core/ui/star_pattern.h"
#include "core/ui/themed_label.h"
#include "core/ui/user_dua_style.h"
#include "features/quran/application/language_of.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/domain/ayah_marker.h"
#include "features/quran/domain/bismillah.h"
#include "features/quran/presentation/ruled_text.h"
#include "features/quran/presentation/surah_ornaments.h"
#include "features/zikr/application/range_ayat.h"
#include "features/zikr/application/zikr_today.h"
#include "features/zikr/domain/tasbih_beads.h"
#include "features/zikr/presentation/tasbih_ring.h"
#include "features/zikr/presentation/zikr_image.h"
#include "l10n/gen/app_localizations.h"

#include <QAbstractButton>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velu {

QString sessionClock(std::chrono::milliseconds duration, const QString& language)
{
    const qint64 total = std::max<qint64>(0, duration.count() / 1000);
    const qint64 h = total / 3600;
    const qint64 m = (total / 60) % 60;
    const qint64 s = total % 60;
    const QString text = h > 0 ? QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'))
                               : QStringLiteral("%1:%2").arg(m, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
    return localizeAsciiDigits(text, language);
}

int stepsBandHeight(double textScale)
{
    return int(std::lround(36 * std::clamp(textScale, 1.0, 2.0)));
}

namespace {

constexpr int kChipMaxWidth = 180;
constexpr int kPictureMaxHeight = 360;
constexpr int kFollowMs = 240;

QString itemLabel(const AppLocalizations& l10n, const ZikrItem& item)
{
    const ZikrSource& source = item.source;
    if (source.as<LibrarySource>())
        return l10n.zikrSessionFromLibrary();
    if (source.as<ImageSource>())
        return l10n.zikrSessionYourPicture();
    if (const auto* phrase = source.as<PhraseSource>())
        return phrase->text;
    if (const auto* own = source.as<CustomTextSource>())
        return own->text;
    return l10n.zikrSessionQuran();
}

// Done so far: the targets of the items before the current one plus the count.
int doneSoFar(const ZikrSession& session, const QList<ZikrItem>& items, int total)
{
    if (session.complete())
        return total;
    int done = session.count;
    for (int i = 0; i < session.itemIndex && i < items.size(); ++i)
        done += items[i].repeat;
    return done;
}

// One line of text cut with an ellipsis when its box is too narrow, in a
// palette role; laid out in the text's own direction.
class ChipText : public QWidget {
public:
    ChipText(QString text, TextStyle style, PaletteRole role, QWidget* parent)
        : QWidget(parent), m_text(std::move(text)), m_role(role)
    {
        setFont(textFont(style));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(m_text);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(m_text) + 1, metrics.height()};
    }
    QSize minimumSizeHint() const override { return {std::min(sizeHint().width(), 24), sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(paletteOf(this).color(m_role));
        const Qt::LayoutDirection direction = m_text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        p.setLayoutDirection(direction);
        const QString shown = QFontMetrics(font()).elidedText(m_text, Qt::ElideRight, width());
        p.drawText(rect(), Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextSingleLine, shown);
    }

private:
    QString m_text;
    PaletteRole m_role;
};

// One step of the strip: current, done or pending.
class StepChip : public QWidget {
public:
    enum class State { pending, current, done };

    StepChip(int index, const QString& label, const QString& times, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("step-%1").arg(index));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setMaximumWidth(kChipMaxWidth);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 0, 12, 0);
        row->setSpacing(6);
        m_check = new IconView(icons::checkCircle, 16, PaletteRole::tertiary, this);
        m_check->setObjectName(QStringLiteral("step-done-%1").arg(index));
        m_check->hide();
        row->addWidget(m_check, 0, Qt::AlignVCenter);
        auto* name = new ChipText(label, TextStyle::labelLarge, PaletteRole::ink, this);
        name->setObjectName(QStringLiteral("stepLabel"));
        row->addWidget(name, 1, Qt::AlignVCenter);
        row->addWidget(new ChipText(times, TextStyle::labelMedium, PaletteRole::inkMuted, this), 0, Qt::AlignVCenter);
        setAccessibleName(label + u' ' + times);
    }

    State state() const { return m_state; }
    void setState(State state)
    {
        if (state == m_state)
            return;
        m_state = state;
        m_check->setVisible(state == State::done);
        updateGeometry();
        update();
    }

    QSize sizeHint() const override
    {
        const QSize natural = QWidget::sizeHint();
        return {std::min(natural.width(), kChipMaxWidth), 32};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const VeluPalette palette = paletteOf(this);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QColor fill = palette.card;
        if (m_state == State::current)
            fill = palette.highlight;
        else if (m_state == State::done)
            fill = withAlpha(palette.tertiary, 0.12);
        p.setBrush(fill);
        p.setPen(QPen(m_state == State::current ? palette.accent : palette.line, 1));
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }

private:
    State m_state = State::pending;
    IconView* m_check;
};

// The strip of steps with the overall progress below it.
class StepsStrip : public QWidget {
public:
    StepsStrip(const QList<ZikrItem>& items, QWidget* parent) : QWidget(parent), m_items(items)
    {
        setObjectName(QStringLiteral("zikrSteps"));
        const AppLocalizations& l10n = AppLocalizations::of(parent);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("zikrStepsScroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setWidgetResizable(true);
        m_scroll->setFixedHeight(stepsBandHeight(1.0));
        auto* row = new QWidget(m_scroll);
        auto* chips = new QHBoxLayout(row);
        chips->setContentsMargins(0, 2, 0, 2);
        chips->setSpacing(8);
        for (int i = 0; i < items.size(); ++i) {
            auto* chip = new StepChip(i, itemLabel(l10n, items[i]), u'×' + digitsOf(parent, items[i].repeat), row);
            m_chips.append(chip);
            chips->addWidget(chip);
        }
        chips->addStretch(1);
        m_scroll->setWidget(row);
        column->addWidget(m_scroll);

        auto* progressRow = new QHBoxLayout;
        progressRow->setSpacing(12);
        m_bar = new LinearProgress(this);
        m_bar->setObjectName(QStringLiteral("zikrProgress"));
        progressRow->addWidget(m_bar, 1, Qt::AlignVCenter);
        m_total = new ThemedLabel(QString(), TextStyle::labelLarge, PaletteRole::ink, this);
        m_total->setObjectName(QStringLiteral("zikr-total"));
        progressRow->addWidget(m_total);
        column->addLayout(progressRow);
        m_animation = new QPropertyAnimation(m_scroll->horizontalScrollBar(), "value", this);
        m_animation->setEasingCurve(QEasingCurve::OutCubic);
    }

    void show(const ZikrSession& session, int total)
    {
        const bool complete = session.complete();
        for (int i = 0; i < m_chips.size(); ++i) {
            StepChip::State state = StepChip::State::pending;
            if (complete || i < session.itemIndex)
                state = StepChip::State::done;
            else if (i == session.itemIndex)
                state = StepChip::State::current;
            m_chips[i]->setState(state);
        }
        const int done = doneSoFar(session, m_items, total);
        m_bar->setValue(total > 0 ? double(done) / total : 0.0);
        m_bar->setRoles(complete ? PaletteRole::tertiary : PaletteRole::primary, PaletteRole::tint);
        const AppLocalizations& l10n = AppLocalizations::of(this);
        m_total->setText(digitsOf(this, done) + QStringLiteral(" / ") + digitsOf(this, total));
        m_total->setAccessibleName(l10n.zikrSessionCountedInAll(digitsOf(this, done), digitsOf(this, total)));

        const int current = complete ? -1 : session.itemIndex;
        if (current != m_followed) {
            const bool first = m_followed == -2;
            m_followed = current;
            if (current >= 0)
                follow(!first);
        }
    }

private:
    // After the next frame, brings the current chip to the middle of the strip.
    void follow(bool animate)
    {
        QPointer<StepsStrip> self(this);
        QTimer::singleShot(0, this, [self, animate] {
            if (!self || self->m_followed < 0 || self->m_followed >= self->m_chips.size())
                return;
            StepChip* chip = self->m_chips[self->m_followed];
            QScrollBar* bar = self->m_scroll->horizontalScrollBar();
            const int from = bar->value();
            const int margin = std::max(0, (self->m_scroll->viewport()->width() - chip->width()) / 2);
            self->m_scroll->ensureWidgetVisible(chip, margin, 0);
            const int to = bar->value();
            const int duration = animate ? motionDuration(kFollowMs) : 0;
            if (duration == 0 || from == to)
                return;
            bar->setValue(from);
            self->m_animation->stop();
            self->m_animation->setDuration(duration);
            self->m_animation->setStartValue(from);
            self->m_animation->setEndValue(to);
            self->m_animation->start();
        });
    }

    QList<ZikrItem> m_items;
    QScrollArea* m_scroll;
    QList<StepChip*> m_chips;
    LinearProgress* m_bar;
    ThemedLabel* m_total;
    QPropertyAnimation* m_animation;
    int m_followed = -2;  // -2: not shown yet; -1: no current chip
};

// The small label above an item's content.
class Badge : public QWidget {
public:
    Badge(QString text, QWidget* parent) : QWidget(parent), m_text(std::move(text))
    {
        setObjectName(QStringLiteral("zikrBadge"));
        setAccessibleName(m_text);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QString text() const { return m_text; }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(textFont(TextStyle::labelMedium));
        return {metrics.horizontalAdvance(m_text) + 24, metrics.height() + 8};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const VeluPalette palette = paletteOf(this);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(palette.accent, 0.12));
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        p.setFont(textFont(TextStyle::labelMedium));
        p.setPen(palette.secondary);
        p.setLayoutDirection(layoutDirection());
        p.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
};

// The count, "of {target}" and the round, scaled as one column to fill its box;
// or, once complete, the check mark.
class CounterFace : public QWidget {
public:
    explicit CounterFace(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("zikrCounter"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setCounting(const QString& count, const QString& of, const QString& round)
    {
        if (!m_complete && count == m_count && of == m_of && round == m_round)
            return;
        m_complete = false;
        m_count = count;
        m_of = of;
        m_round = round;
        setAccessibleName(count + u' ' + of + (round.isEmpty() ? QString() : u' ' + round));
        update();
    }
    void setComplete(const QString& label)
    {
        if (m_complete)
            return;
        m_complete = true;
        setAccessibleName(label);
        update();
    }
    QString countText() const { return m_complete ? QString() : m_count; }
    QString ofText() const { return m_complete ? QString() : m_of; }
    QString roundText() const { return m_complete ? QString() : m_round; }
    bool isComplete() const { return m_complete; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const VeluPalette palette = paletteOf(this);
        const QRectF box(rect());
        if (m_complete) {
            const qreal size = std::min({72.0, box.width(), box.height()});
            paintIcon(p, box, icons::checkCircle, size, palette.tertiary);
            return;
        }
        QFont countFont = textFont(TextStyle::displayLarge);
        const QFont ofFont = textFont(TextStyle::titleMedium);
        const QFont roundFont = textFont(TextStyle::labelLarge);
        const QFontMetricsF countMetrics(countFont);
        const QFontMetricsF ofMetrics(ofFont);
        const QFontMetricsF roundMetrics(roundFont);
        // Line height 1.0 for the count: the font size, not the font's own spacing.
        const qreal countHeight = countFont.pixelSize();
        const qreal ofHeight = ofMetrics.height();
        const qreal roundHeight = m_round.isEmpty() ? 0 : roundMetrics.height();
        const qreal naturalW = std::max({countMetrics.horizontalAdvance(m_count), ofMetrics.horizontalAdvance(m_of),
                                         m_round.isEmpty() ? 0.0 : roundMetrics.horizontalAdvance(m_round), 1.0});
        const qreal naturalH = countHeight + ofHeight + roundHeight;
        const qreal scale = std::min(box.width() / naturalW, box.height() / naturalH);
        p.translate(box.center());
        p.scale(scale, scale);
        p.translate(-naturalW / 2, -naturalH / 2);
        p.setLayoutDirection(layoutDirection());
        const qreal countTop = (countHeight - countMetrics.height()) / 2;
        p.setFont(countFont);
        p.setPen(palette.ink);
        p.drawText(QRectF(0, countTop, naturalW, countMetrics.height()), Qt::AlignCenter, m_count);
        p.setFont(ofFont);
        p.setPen(palette.inkMuted);
        p.drawText(QRectF(0, countHeight, naturalW, ofHeight), Qt::AlignCenter, m_of);
        if (!m_round.isEmpty()) {
            p.setFont(roundFont);
            p.setPen(palette.secondary);
            p.drawText(QRectF(0, countHeight + ofHeight, naturalW, roundHeight), Qt::AlignCenter, m_round);
        }
    }

private:
    bool m_complete = false;
    QString m_count;
    QString m_of;
    QString m_round;
};

// The area that counts: every press inside it is one tap. A button for
// assistive technology and the keyboard, named by the count and the hint.
class TapArea : public QAbstractButton {
public:
    explicit TapArea(std::function<void()> onTap, QWidget* parent) : QAbstractButton(parent), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("zikr-tap"));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        connect(this, &QAbstractButton::clicked, this, [this] { m_onTap(); });
        m_counter = new CounterFace(nullptr);
        m_ring = new TasbihRing(0, 1, false, m_counter, this);
        m_ring->setObjectName(QStringLiteral("zikrRing"));
        m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_hint = new ThemedLabel(QString(), TextStyle::bodyMedium, PaletteRole::inkMuted, this);
        m_hint->setObjectName(QStringLiteral("zikrTapHint"));
        m_hint->setAlignment(Qt::AlignCenter);
        m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    TasbihRing* ring() const { return m_ring; }
    CounterFace* counter() const { return m_counter; }
    ThemedLabel* hint() const { return m_hint; }

    // The name carries the count, so a screen reader announces every tap
    // (as "4 of 33, Tap anywhere here to count"); once complete, the label.
    void setHint(const QString& hint, bool shown)
    {
        const QString name = shown ? m_counter->accessibleName() + QStringLiteral(", ") + hint : m_counter->accessibleName();
        if (name != accessibleName())
            setAccessibleName(name);
        m_fullHint = hint;
        if (shown != m_hintShown) {
            m_hintShown = shown;
            m_hint->setVisible(shown);
            place();
        }
        elideHint();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The lattice is drawn once per size and colour: every count repaints
        // the ring over it.
        const QColor colour = withAlpha(paletteOf(this).accent, 0.05);
        const qreal ratio = devicePixelRatioF();
        if (m_pattern.isNull() || m_pattern.deviceIndependentSize() != QSizeF(size()) || m_patternColour != colour
            || m_pattern.devicePixelRatio() != ratio) {
            m_pattern = QPixmap((QSizeF(size()) * ratio).toSize());
            m_pattern.setDevicePixelRatio(ratio);
            m_pattern.fill(Qt::transparent);
            QPainter lattice(&m_pattern);
            lattice.setRenderHint(QPainter::Antialiasing);
            GirihPattern::painterFor(colour, 56).paint(lattice, QSizeF(size()));
            m_patternColour = colour;
        }
        p.drawPixmap(QPointF(0, 0), m_pattern);
        if (hasFocus() && m_keyFocus) {
            p.setPen(QPen(paletteOf(this).primary, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 16, 16);
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        m_onTap();
    }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // The second press of a quick pair is a tap of its own.
        event->accept();
        m_onTap();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (!event->isAutoRepeat())
                m_onTap();
            event->accept();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent* event) override { event->accept(); }
    void resizeEvent(QResizeEvent*) override { place(); }
    void focusInEvent(QFocusEvent* event) override
    {
        // The ring shows where the keyboard is, not where a tap landed.
        m_keyFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
        QAbstractButton::focusInEvent(event);
    }

private:
    void place()
    {
        const int hintHeight = m_hintShown ? m_hint->sizeHint().height() : 0;
        const int gap = m_hintShown ? 8 : 0;
        m_ring->setGeometry(0, 8, width(), std::max(0, height() - 16 - hintHeight - gap));
        m_hint->setGeometry(16, height() - 8 - hintHeight, std::max(0, width() - 32), hintHeight);
        elideHint();
    }
    void elideHint()
    {
        m_hint->setText(QFontMetrics(m_hint->font()).elidedText(m_fullHint, Qt::ElideRight, m_hint->width()));
    }

    std::function<void()> m_onTap;
    TasbihRing* m_ring;
    CounterFace* m_counter;
    ThemedLabel* m_hint;
    QString m_fullHint;
    bool m_hintShown = true;
    bool m_keyFocus = false;
    QPixmap m_pattern;
    QColor m_patternColour;
};

// A Quran range: the heading, the bismillah when the range opens a surah,
// then each verse. Empty until the verses and the surah list have loaded;
// stays empty when either fails.
class QuranBlock : public QWidget {
public:
    QuranBlock(Scope& scope, const QuranRangeSource& range, QWidget* parent)
        : QWidget(parent), m_scope(scope), m_range(range)
    {
        setObjectName(QStringLiteral("zikrQuranBlock"));
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->setSpacing(8);
        m_ayat = m_scope.listen(rangeAyatProvider(range), [this](const auto&, const auto&) { m_refresh.request(); }, this);
        m_surahs = m_scope.listen(surahsProvider, [this](const auto&, const auto&) { m_refresh.request(); }, this);
        m_refresh.request();
    }

    bool isFilled() const { return m_filled; }

private:
    void fill()
    {
        if (m_filled)
            return;
        const AsyncValue<QList<Ayah>>& ayat = m_scope.read(rangeAyatProvider(m_range));
        const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
        if (!ayat.hasValue() || !surahs.hasValue() || ayat.value().isEmpty())
            return;
        const int surahIndex = m_range.from.surah - 1;
        if (surahIndex < 0 || surahIndex >= surahs.value().size())
            return;
        m_filled = true;
        auto* heading = new ThemedLabel(QStringLiteral("%1 %2\u2013%3")
                                            .arg(surahName(this, surahs.value().at(surahIndex)),
                                                 digitsOf(this, m_range.from.ayah), digitsOf(this, m_range.to.ayah)),
                                        TextStyle::titleMedium, PaletteRole::secondary, this);
        heading->setObjectName(QStringLiteral("zikrQuranHeading"));
        heading->setAlignment(Qt::AlignCenter);
        heading->setWordWrap(true);
        m_column->addWidget(heading);
        const QList<Ayah> verses = ayat.value();
        for (int i = 0; i < verses.size(); ++i) {
            QString text = verses[i].text;
            if (i == 0) {
                const BismillahSplit split = splitBismillah(verses[i].ref.ayah, verses[i].ref.surah, text);
                if (split.bismillah) {
                    m_column->addWidget(new BismillahHeader(*split.bismillah, this));
                    text = split.rest;
                }
            }
            auto* verse = new AyahText(text, ayahMarker(verses[i].ref.ayah), this);
            verse->setObjectName(QStringLiteral("zikrVerse-%1").arg(verses[i].ref.ayah));
            m_column->addWidget(verse);
        }
    }

    Scope& m_scope;
    QuranRangeSource m_range;
    QVBoxLayout* m_column;
    bool m_filled = false;
    Subscription m_ayat;
    Subscription m_surahs;
    CoalescedRefresh m_refresh{this, [this] { fill(); }};
};

}  // namespace

// The session screen proper, built once the controller has a value.
class SessionFrame : public PageFrame {
public:
    SessionFrame(Scope& scope, const Zikr& zikr, std::function<void()> onTap, QWidget* parent)
        : PageFrame(QString(), parent), m_scope(scope), m_zikr(zikr)
    {
        setObjectName(QStringLiteral("zikrSessionFrame"));
        m_title = new ThemedLabel(zikr.name, TextStyle::titleLarge, PaletteRole::ink);
        m_title->setObjectName(QStringLiteral("zikrSessionTitle"));
        setTitleWidget(m_title);
        for (const ZikrItem& item : zikr.items)
            m_total += item.repeat;

        QVBoxLayout* body = bodyLayout();
        body->setSpacing(12);
        m_steps = new StepsStrip(zikr.items, this);
        body->addWidget(m_steps);

        m_itemScroll = new QScrollArea(this);
        m_itemScroll->setObjectName(QStringLiteral("zikr-item"));
        m_itemScroll->setFrameShape(QFrame::NoFrame);
        m_itemScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_itemScroll->setWidgetResizable(true);
        m_itemScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
        body->addWidget(m_itemScroll, 2);

        auto* timeScroll = new QScrollArea(this);
        timeScroll->setObjectName(QStringLiteral("zikrTimeRow"));
        timeScroll->setFrameShape(QFrame::NoFrame);
        timeScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        timeScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        timeScroll->setWidgetResizable(true);
        auto* times = new QWidget(timeScroll);
        auto* timeRow = new QHBoxLayout(times);
        timeRow->setContentsMargins(0, 0, 0, 0);
        timeRow->setSpacing(16);
        m_itemLine = new ThemedLabel(QString(), TextStyle::labelLarge, PaletteRole::ink, times);
        m_itemLine->setObjectName(QStringLiteral("zikrItemLine"));
        m_elapsed = new ThemedLabel(QString(), TextStyle::labelLarge, PaletteRole::inkMuted, times);
        m_elapsed->setObjectName(QStringLiteral("zikrElapsed"));
        m_counting = new ThemedLabel(QString(), TextStyle::labelLarge, PaletteRole::inkMuted, times);
        m_counting->setObjectName(QStringLiteral("zikrCounting"));
        timeRow->addStretch(1);
        timeRow->addWidget(m_itemLine);
        timeRow->addWidget(m_elapsed);
        timeRow->addWidget(m_counting);
        timeRow->addStretch(1);
        timeScroll->setWidget(times);
        timeScroll->setFixedHeight(m_itemLine->sizeHint().height() + 4);
        body->addWidget(timeScroll);

        m_tapArea = new TapArea(std::move(onTap), this);
        body->addWidget(m_tapArea, 5);
    }

    TapArea* tapArea() const { return m_tapArea; }

    void show(const ZikrSession& session)
    {
        m_session = session;
        m_steps->show(session, m_total);
        const bool complete = session.complete();
        const int key = complete ? -1 : session.itemIndex;
        if (key != m_contentKey) {
            m_contentKey = key;
            showContent();
        }
        const AppLocalizations& l10n = AppLocalizations::of(this);
        if (complete) {
            const int last = m_zikr.items.isEmpty() ? 1 : m_zikr.items.last().repeat;
            m_tapArea->ring()->setProgress(last, last, true);
            m_tapArea->counter()->setComplete(l10n.zikrSessionComplete());
        } else {
            const int target = m_zikr.items[session.itemIndex].repeat;
            const int beads = tasbihBeads(target);
            const int rounds = (std::max(target, 1) + beads - 1) / beads;
            const int round =
                session.count == 0 ? 1 : std::clamp((session.count - 1) / beads + 1, 1, std::max(rounds, 1));
            m_tapArea->ring()->setProgress(session.count, target, false);
            m_tapArea->counter()->setCounting(
                digitsOf(this, session.count), l10n.zikrSessionOfTarget(digitsOf(this, target)),
                rounds > 1 ? l10n.zikrSessionRound(digitsOf(this, round), digitsOf(this, rounds)) : QString());
        }
        m_tapArea->setHint(l10n.zikrSessionTapHint(), !complete);
        m_itemLine->setVisible(!complete);
        m_itemLine->setText(l10n.zikrSessionItemOf(digitsOf(this, session.itemIndex + 1),
                                                   digitsOf(this, m_zikr.items.size())));
        showClocks();
    }

    void showClocks()
    {
        const UtcInstant now = toUtcInstant(m_scope.read(clockProvider)().toUTC());
        const AppLocalizations& l10n = AppLocalizations::of(this);
        const QString language = languageOf(this);
        m_elapsed->setText(l10n.zikrSessionElapsed(
            sessionClock(std::chrono::duration_cast<std::chrono::milliseconds>(m_session.elapsed(now)), language)));
        m_counting->setText(l10n.zikrSessionCounting(sessionClock(m_session.running(now), language)));
    }

    void showToday()
    {
        if (!m_todayLine)
            return;
        const AsyncValue<std::optional<ZikrTodayStatus>>& value = m_scope.read(todayStatusProvider(m_zikr.id));
        const std::optional<ZikrTodayStatus> status = value.hasValue() ? value.value() : std::nullopt;
        const AppLocalizations& l10n = AppLocalizations::of(this);
        m_todayLine->setVisible(bool(status));
        if (status) {
            m_todayLine->setText(status->done ? l10n.zikrDoneForToday()
                                              : l10n.zikrRemainingToday(digitsOf(this, status->remaining),
                                                                        digitsOf(this, status->total)));
        }
    }

private:
    QWidget* badged(const QString& badge, QWidget* content, QWidget* parent)
    {
        auto* box = new QWidget(parent);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        column->addWidget(new Badge(badge, box), 0, Qt::AlignHCenter);
        content->setParent(box);
        column->addWidget(content);
        return box;
    }

    QWidget* itemContent(const ZikrItem& item, QWidget* parent)
    {
        const AppLocalizations& l10n = AppLocalizations::of(this);
        const ZikrSource& source = item.source;
        if (source.as<LibrarySource>()) {
            auto* text = new LineSpacedText(l10n.zikrSessionLibraryPending(), textFont(TextStyle::bodyLarge), 1.5,
                                            PaletteRole::inkMuted, parent);
            text->setObjectName(QStringLiteral("zikrLibraryPending"));
            text->setHorizontalAlignment(Qt::AlignHCenter);
            return text;
        }
        if (const auto* image = source.as<ImageSource>()) {
            auto* picture = new ZikrImage(m_scope, image->path, PictureFit::contain);
            picture->setObjectName(QStringLiteral("zikr-image"));
            picture->setZoomable(true);
            picture->setCornerRadius(24);
            picture->setMaximumHeight(kPictureMaxHeight);
            return badged(l10n.zikrSessionYourPicture(), picture, parent);
        }
        if (const auto* phrase = source.as<PhraseSource>()) {
            LineSpacedText* text = userDuaText(phrase->text, nullptr, 34);
            text->setObjectName(QStringLiteral("zikrPhrase"));
            text->setHorizontalAlignment(Qt::AlignHCenter);
            return badged(l10n.zikrSessionCommonPhrase(), text, parent);
        }
        if (const auto* own = source.as<CustomTextSource>()) {
            auto* text = new LineSpacedText(own->text, textFont(TextStyle::headlineSmall), 1.9, PaletteRole::ink);
            text->setObjectName(QStringLiteral("zikrOwnText"));
            text->setHorizontalAlignment(Qt::AlignHCenter);
            return badged(l10n.zikrSessionOwnText(), text, parent);
        }
        return quranBlock(*source.as<QuranRangeSource>(), parent);
    }

    QWidget* quranBlock(const QuranRangeSource& range, QWidget* parent)
    {
        return new QuranBlock(m_scope, range, parent);
    }

    QWidget* donePanel(QWidget* parent)
    {
        const AppLocalizations& l10n = AppLocalizations::of(this);
        auto* panel = new QWidget(parent);
        panel->setObjectName(QStringLiteral("zikrDonePanel"));
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        auto* title = new ThemedLabel(l10n.zikrSessionComplete(), TextStyle::titleLarge, PaletteRole::tertiary, panel);
        title->setObjectName(QStringLiteral("zikrDoneTitle"));
        title->setAlignment(Qt::AlignCenter);
        column->addWidget(title);
        m_todayLine = new ThemedLabel(QString(), TextStyle::bodyLarge, PaletteRole::ink, panel);
        m_todayLine->setObjectName(QStringLiteral("zikrDoneToday"));
        m_todayLine->setAlignment(Qt::AlignCenter);
        m_todayLine->setWordWrap(true);
        column->addWidget(m_todayLine);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(12);
        buttons->addStretch(1);
        auto* again = new QPushButton(l10n.zikrSessionStartAgain(), panel);
        again->setObjectName(QStringLiteral("zikrStartAgain"));
        again->setProperty("veluRole", QStringLiteral("outlined"));
        again->setCursor(Qt::PointingHandCursor);
        const qint64 id = m_zikr.id;
        Scope* scope = &m_scope;
        connectPageAction(again, panel, QStringLiteral("zikr session restart"),
                          [scope, id] { return scope->notifier(sessionControllerProvider(id)).restart(); },
                          WhileRunning::disabled);
        buttons->addWidget(again);
        auto* toList = new QPushButton(l10n.zikrSessionToList(), panel);
        toList->setObjectName(QStringLiteral("zikrBackToList"));
        toList->setProperty("veluRole", QStringLiteral("filled"));
        toList->setCursor(Qt::PointingHandCursor);
        connect(toList, &QPushButton::clicked, panel, [scope] { scope->read(routerProvider)->go(location::zikr()); });
        buttons->addWidget(toList);
        buttons->addStretch(1);
        column->addLayout(buttons);
        showToday();
        return panel;
    }

    void showContent()
    {
        m_todayLine = nullptr;
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 8, 0, 8);
        column->addStretch(1);
        if (m_contentKey < 0)
            column->addWidget(donePanel(page));
        else
            column->addWidget(itemContent(m_zikr.items[m_contentKey], page));
        column->addStretch(1);
        // The old content goes with the widget the scroll area replaces.
        m_itemScroll->setWidget(page);
    }

    Scope& m_scope;
    Zikr m_zikr;
    int m_total = 0;
    ZikrSession m_session;
    ThemedLabel* m_title;
    StepsStrip* m_steps;
    QScrollArea* m_itemScroll;
    ThemedLabel* m_itemLine;
    ThemedLabel* m_elapsed;
    ThemedLabel* m_counting;
    TapArea* m_tapArea;
    QPointer<ThemedLabel> m_todayLine;
    int m_contentKey = -2;
};

namespace {

QCoro::Task<void> setAwake(std::shared_ptr<ScreenAwake> awake, bool on)
{
    co_await awake->set(on);
}

// A plain page with a centred progress indicator.
class LoadingFrame : public PageFrame {
public:
    explicit LoadingFrame(QWidget* parent) : PageFrame(QString(), parent)
    {
        setObjectName(QStringLiteral("zikrSessionLoading"));
        bodyLayout()->addStretch(1);
        bodyLayout()->addWidget(new ProgressRing(40, this), 0, Qt::AlignCenter);
        bodyLayout()->addStretch(1);
    }
};

}  // namespace

SessionPage::SessionPage(Scope& scope, qint64 id, QWidget* parent) : QWidget(parent), m_scope(scope), m_id(id)
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_loading = new LoadingFrame(this);
    m_stack->addWidget(m_loading);

    if (m_scope.read(counterSettingsProvider).keepAwake) {
        m_awake = m_scope.read(screenAwakeProvider);
        spawnBackground(setAwake(m_awake, true), QStringLiteral("keep the screen awake"));
    }
    const std::shared_ptr<AppLifecycle> lifecycle = m_scope.read(appLifecycleProvider);
    connect(lifecycle.get(), &AppLifecycle::hidden, this,
            [this] { spawnBackground(controller().pause(), QStringLiteral("zikr session pause")); });
    connect(lifecycle.get(), &AppLifecycle::shown, this, [this] { controller().resume(); });

    m_refresh = std::make_unique<CoalescedRefresh>(this, [this] { refresh(); });
    m_session = m_scope.listen(sessionControllerProvider(id),
                               [this](const auto&, const auto&) { m_refresh->request(); }, this);
    // Both are read on the next turn: listeners hear of a change while a provider still builds.
    m_clocks = std::make_unique<CoalescedRefresh>(this, [this] {
        if (m_frame)
            m_frame->showClocks();
    });
    m_todayRefresh = std::make_unique<CoalescedRefresh>(this, [this] {
        if (m_frame)
            m_frame->showToday();
    });
    m_tick = m_scope.listen(sessionTickProvider, [this](const auto&, const auto&) { m_clocks->request(); }, this);
    m_today = m_scope.listen(todayStatusProvider(id), [this](const auto&, const auto&) { m_todayRefresh->request(); },
                             this);
    refresh();
}

SessionPage::~SessionPage()
{
    if (m_awake)
        spawnBackground(setAwake(m_awake, false), QStringLiteral("let the screen sleep"));
}

QWidget* SessionPage::fromRoute(Scope& scope, const RouteArgs& args, QWidget* parent)
{
    const std::optional<std::int64_t> id = args.integer(QStringLiteral("id"));
    if (!id)
        return new NotFoundPage(parent);
    return new SessionPage(scope, *id, parent);
}

SessionController& SessionPage::controller()
{
    return m_scope.notifier(sessionControllerProvider(m_id));
}

bool SessionPage::isNotFound() const
{
    return m_notFound && m_stack->currentWidget() == m_notFound;
}

bool SessionPage::isLoading() const
{
    return m_stack->currentWidget() == m_loading;
}

void SessionPage::showNotFound()
{
    if (!m_notFound) {
        m_notFound = new NotFoundPage(this);
        m_stack->addWidget(m_notFound);
    }
    m_stack->setCurrentWidget(m_notFound);
}

void SessionPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The frame's texts, digits and chips were made in the language it was
    // built in: a new language gets a new frame, at once.
    if (event->type() == QEvent::LocaleChange && m_frame && languageOf(this) != m_language) {
        m_stack->removeWidget(m_frame);
        m_frame->hide();
        m_frame->deleteLater();
        m_frame = nullptr;
        refresh();
    }
}

void SessionPage::refresh()
{
    const AsyncValue<std::optional<SessionView>>& value = m_scope.read(sessionControllerProvider(m_id));
    if (!value.hasValue()) {
        if (value.hasError())
            showNotFound();
        return;
    }
    const std::optional<SessionView>& view = value.value();
    if (!view) {
        showNotFound();
        return;
    }
    if (!m_frame) {
        Scope* scope = &m_scope;
        const qint64 id = m_id;
        // A tap's failed write shows without "Try again": the next tap writes the whole session.
        m_frame = new SessionFrame(m_scope, view->zikr, [this, scope, id] {
            runPageAction(this, QStringLiteral("zikr session tap"),
                          scope->notifier(sessionControllerProvider(id)).tap());
        }, this);
        m_language = languageOf(this);
        m_stack->addWidget(m_frame);
    }
    m_frame->show(view->session);
    m_stack->setCurrentWidget(m_frame);
}

}  // namespace velu
