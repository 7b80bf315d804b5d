#include "features/zikr/presentation/zikr_editor_page.h"

#include "core/l10n/date_names.h"
#include "core/l10n/language_of.h"
#include "core/notifications/app_notifications.h"
#include "core/router/locations.h"
#include "core/router/route_args.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/shell/not_found_page.h"
#include "core/state/await_value.h"
#include "core/state/state.h"
#include "core/text/digits.h"
#include "core/theme/fonts.h"
#include "core/theme/palette_theme.h"
#include "core/time/clock_provider.h"
#include "core/time/device_zone.h"
#include "core/ui/accessible_role.h"
#include "core/ui/chip.h"
#include "core/ui/date_time_pickers.h"
#include "core/ui/icon_view.h"
#include "core/ui/icons.h"
#include "core/ui/list_rows.h"
#include "core/ui/page_action.h"
#include "core/ui/page_frame.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/scroll_list.h"
#include "core/ui/section_title.h"
#include "core/ui/snack_bar.h"
#include "core/ui/themed_dialog.h"
#include "core/ui/themed_label.h"
#include "core/ui/wrap_row.h"
#include "data/pictures/zikr_image_store.h"
#include "features/quran/application/language_of.h"
#include "features/quran/application/quran_providers.h"
#include "features/zikr/application/zikr_changes.h"
#include "features/zikr/data/zikr_repository.h"
#include "features/zikr/domain/zikr_presets.h"
#include "features/zikr/presentation/zikr_card.h"
#include "features/zikr/presentation/zikr_editor_dialogs.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace velu {

Q_DECLARE_LOGGING_CATEGORY(lcZikrDialogs)

namespace {

// The quick-add phrases, in their order; each adds itself ×33.
const QStringList& quickPhrases()
{
    static const QStringList phrases = {
        QStringLiteral("سُبْحَانَ اللَّهِ"),
        QStringLiteral("الْحَمْدُ لِلَّهِ"),
        QStringLiteral("اللَّهُ أَكْبَرُ"),
        QStringLiteral("لَا إِلَٰهَ إِلَّا اللَّهُ"),
        QStringLiteral("أَسْتَغْفِرُ اللَّهَ"),
        QStringLiteral("سُبْحَانَ اللَّهِ وَبِحَمْدِهِ"),
        QStringLiteral("سُبْحَانَ اللَّهِ الْعَظِيمِ"),
        QStringLiteral("لَا حَوْلَ وَلَا قُوَّةَ إِلَّا بِاللَّهِ"),
        QStringLiteral("اللَّهُمَّ صَلِّ عَلَى مُحَمَّدٍ"),
    };
    return phrases;
}

constexpr int kMaxRepeat = 9999;

// The frame of the editor: the page frame with its body open to the page.
class EditorFrame : public PageFrame {
public:
    EditorFrame(Title title, std::function<void()> onRetranslate, QWidget* parent)
        : PageFrame(std::move(title), parent), m_onRetranslate(std::move(onRetranslate))
    {
    }
    QVBoxLayout* body() const { return bodyLayout(); }

protected:
    void retranslate() override
    {
        PageFrame::retranslate();
        if (m_onRetranslate)
            m_onRetranslate();
    }

private:
    std::function<void()> m_onRetranslate;
};

// A round icon button with a 1 px outline: the steppers' minus and plus.
class OutlinedIconButton : public RoundIconButton {
public:
    OutlinedIconButton(char16_t glyph, QWidget* parent) : RoundIconButton(glyph, PaletteRole::primary, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            const VeluPalette palette = paletteOf(this);
            p.setPen(QPen(isEnabled() ? palette.line : withAlpha(palette.line, 0.5), 1));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
        }
        RoundIconButton::paintEvent(event);
    }
};

// A chip that stands for a value the user can take away: a glyph, the label
// and a remove button ("<key>-remove") at its end; Delete also removes it.
class InputChip : public QWidget {
public:
    InputChip(char16_t glyph, const QString& label, const QString& key, const QString& removeLabel,
              std::function<void()> onRemove, QWidget* parent)
        : QWidget(parent), m_onRemove(std::move(onRemove))
    {
        setObjectName(key);
        setFocusPolicy(Qt::TabFocus);
        setAccessibleName(label);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 2, 4, 2);
        row->setSpacing(6);
        row->addWidget(new IconView(glyph, 18, PaletteRole::primary, this));
        auto* text = new ThemedLabel(label, TextStyle::labelMedium, PaletteRole::ink, this);
        text->setObjectName(key + QStringLiteral("-label"));
        row->addWidget(text);
        auto* remove = new RoundIconButton(icons::close, PaletteRole::inkMuted, this);
        remove->setObjectName(key + QStringLiteral("-remove"));
        remove->setFixedSize(28, 28);
        remove->setToolTip(removeLabel);
        remove->setAccessibleName(removeLabel + QStringLiteral(" ") + label);
        QObject::connect(remove, &QAbstractButton::clicked, this, [this] { m_onRemove(); });
        row->addWidget(remove);
        setFixedHeight(34);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const VeluPalette palette = paletteOf(this);
        p.setPen(QPen(hasFocus() ? palette.primary : withAlpha(palette.primary, 0.18), 1));
        p.setBrush(palette.card);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) {
            m_onRemove();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    std::function<void()> m_onRemove;
};

// A 44 × 44 picture, cropped to fill, corners of radius 8; nothing when the
// file cannot be read.
class Thumbnail : public QWidget {
public:
    Thumbnail(const QString& file, QWidget* parent) : QWidget(parent)
    {
        setFixedSize(44, 44);
        QImageReader reader(file);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        if (size.isValid()) {
            // Decode only what 44 logical pixels at twice the density need.
            reader.setScaledSize(size.scaled(QSize(88, 88), Qt::KeepAspectRatioByExpanding));
        }
        m_image = reader.read();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 8, 8);
        p.setClipPath(clip);
        if (m_image.isNull()) {
            p.fillRect(rect(), paletteOf(this).tint);
            paintIcon(p, rect(), icons::image, 22, paletteOf(this).inkMuted);
            return;
        }
        const QSizeF fill = QSizeF(m_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target((width() - fill.width()) / 2, (height() - fill.height()) / 2, fill.width(), fill.height());
        p.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

// A stepper row over `value` (a field of the page): each press moves the
// field itself by one, so a press before the row is rebuilt still counts.
QWidget* stepper(const QString& key, const QString& label, int* value, int min, int max, std::function<void()> changed,
                 QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(key);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(8);
    auto* text = new ThemedLabel(label, TextStyle::bodyLarge, PaletteRole::ink, row);
    text->setObjectName(key + QStringLiteral("-label"));
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    const AppLocalizations& l10n = AppLocalizations::of(parent);
    auto* minus = new OutlinedIconButton(icons::remove, row);
    minus->setObjectName(key + QStringLiteral("-minus"));
    minus->setAccessibleName(l10n.zikrEditorDecrease());
    minus->setAccessibleDescription(label);
    minus->setEnabled(*value > min);
    auto* plus = new OutlinedIconButton(icons::add, row);
    plus->setObjectName(key + QStringLiteral("-plus"));
    plus->setAccessibleName(l10n.zikrEditorIncrease());
    plus->setAccessibleDescription(label);
    plus->setEnabled(*value < max);
    const auto step = [value, min, max, changed](int delta) {
        const int next = std::clamp(*value + delta, min, max);
        if (next != *value) {
            *value = next;
            changed();
        }
    };
    QObject::connect(minus, &QAbstractButton::clicked, row, [step] { step(-1); });
    QObject::connect(plus, &QAbstractButton::clicked, row, [step] { step(1); });
    layout->addWidget(minus);
    layout->addWidget(plus);
    return row;
}

LocalDay dayOf(const QDate& date)
{
    return LocalDay::fromDate(date);
}

}  // namespace

ZikrEditorPage::ZikrEditorPage(Scope& scope, std::optional<qint64> id, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_id(id), m_refresh(this, [this] { render(); })
{
    setObjectName(QStringLiteral("zikrEditorPage"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    const bool editing = id.has_value();
    auto* frame = new EditorFrame(
        [editing](const AppLocalizations& l10n) {
            return editing ? l10n.zikrEditorEditTitle() : l10n.zikrEditorNewTitle();
        },
        [this] { retranslateBar(); }, this);
    m_frame = frame;
    m_stack->addWidget(frame);

    if (editing) {
        auto* remove = new RoundIconButton(icons::deleteIcon, PaletteRole::ink, frame);
        remove->setObjectName(QStringLiteral("zikr-delete"));
        connectPageAction(remove, this, QStringLiteral("zikr delete"), [this] { return confirmDelete(); },
                          WhileRunning::disabled);
        frame->addTopBarAction(remove);
        m_delete = remove;
    }
    QPushButton* save = makeTextButton(QString(), frame);
    save->setObjectName(QStringLiteral("zikr-save"));
    save->setEnabled(false);
    connectPageAction(save, this, QStringLiteral("zikr save"), [this] { return this->save(); }, WhileRunning::disabled);
    frame->addTopBarAction(save);
    m_save = save;

    QVBoxLayout* column = nullptr;
    m_list = makeScrollList(frame, QStringLiteral("zikr-editor"), 16, &column);
    m_content = m_list->widget();
    frame->body()->addWidget(m_list, 1);
    m_nameLabel = new ThemedLabel(QString(), TextStyle::labelMedium, PaletteRole::inkMuted, m_content);
    column->addWidget(m_nameLabel);
    column->addSpacing(4);
    m_name = new QLineEdit(m_content);
    m_name->setObjectName(QStringLiteral("zikr-name"));
    column->addWidget(m_name);
    m_error = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::error, m_content);
    m_error->setObjectName(QStringLiteral("zikr-error"));
    m_error->setWordWrap(true);
    m_error->hide();
    column->addSpacing(4);
    column->addWidget(m_error);
    column->addSpacing(12);
    // Empty until the page has loaded.
    m_content->hide();
    retranslateBar();
    scope.listen(surahsProvider, [this](const auto&, const auto&) { m_refresh.request(); }, this);
    run(load(), "zikr editor load");
}

ZikrEditorPage::~ZikrEditorPage() = default;

QWidget* ZikrEditorPage::fromRoute(Scope& scope, const RouteArgs& args, QWidget* parent)
{
    return new ZikrEditorPage(scope, args.integer(QStringLiteral("id")), parent);
}

void ZikrEditorPage::run(QCoro::Task<void> task, const char* what)
{
    runPageAction(this, QString::fromLatin1(what), std::move(task));
}

QCoro::Task<void> ZikrEditorPage::load()
{
    QPointer<ZikrEditorPage> self(this);
    Scope* scope = &m_scope;
    const Clock clock = scope->read(clockProvider);
    std::optional<Zikr> zikr;
    LocalDay today;
    try {
        // The zikr first: an unknown one shows the not-found page even when the zone cannot be read.
        if (m_id) {
            const ZikrRepositoryPtr repository = scope->read(zikrRepositoryProvider);
            zikr = co_await repository->get(*m_id);
            if (!self)
                co_return;
            if (!zikr) {
                showNotFound();
                co_return;
            }
        }
        const QTimeZone zone = co_await awaitValue(*scope, deviceZoneProvider);
        today = localDay(clock().toUTC(), zone);
    } catch (...) {
        // The page stays empty with "Save" disabled.
        qCWarning(lcZikrDialogs) << "zikr editor cannot load:" << describeError(std::current_exception());
        co_return;
    }
    if (!self)
        co_return;
    m_loaded = true;
    m_start = today;
    if (zikr) {
        m_name->setText(zikr->name);
        for (const ZikrItem& item : zikr->items)
            m_items.append(EditItem{item.source, QString::number(item.repeat)});
        if (const std::optional<ZikrSchedule>& s = zikr->schedule) {
            m_scheduleOn = true;
            m_timesPerDay = s->timesPerDay;
            m_start = s->start;
            m_end = s->end;
            m_repeat = s->repeat;
            m_interval = s->interval;
            m_weekdays = s->weekdays;
            m_reminderTimes = s->reminderMinutes;
            m_prayerReminders = s->prayerReminders;
            if (s->occurrences) {
                m_endMode = EndMode::count;
                m_occurrences = *s->occurrences;
            } else {
                m_endMode = s->end ? EndMode::date : EndMode::never;
            }
        }
    }
    m_save->setEnabled(true);
    m_content->show();
    m_refresh.runNow();
}

void ZikrEditorPage::showNotFound()
{
    m_notFound = true;
    if (!m_notFoundPage) {
        m_notFoundPage = new NotFoundPage(this);
        m_stack->addWidget(m_notFoundPage);
    }
    m_stack->setCurrentWidget(m_notFoundPage);
}

void ZikrEditorPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    const QEvent::Type type = event->type();
    if (type == QEvent::LocaleChange || type == QEvent::LanguageChange || type == QEvent::LayoutDirectionChange ||
        type == QEvent::ApplicationPaletteChange) {
        retranslateBar();
        if (m_loaded)
            m_refresh.request();
    }
}

void ZikrEditorPage::retranslateBar()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    static_cast<QPushButton*>(m_save)->setText(l10n.zikrEditorSave());
    if (m_delete) {
        m_delete->setToolTip(l10n.zikrEditorDelete());
        m_delete->setAccessibleName(l10n.zikrEditorDelete());
    }
    m_nameLabel->setText(l10n.zikrEditorName());
    m_name->setAccessibleName(l10n.zikrEditorName());
    m_name->setPlaceholderText(l10n.zikrEditorName());
    switch (m_problem) {
    case Problem::none:
        m_error->clear();
        break;
    case Problem::name:
        m_error->setText(l10n.zikrEditorNeedsName());
        break;
    case Problem::items:
        m_error->setText(l10n.zikrEditorNeedsItem());
        break;
    }
    m_error->setVisible(m_problem != Problem::none);
}

void ZikrEditorPage::render()
{
    if (!m_loaded)
        return;
    auto* column = static_cast<QVBoxLayout*>(m_content->layout());
    // The old sections go after this turn: one of their buttons may be the caller.
    if (m_sections) {
        column->removeWidget(m_sections);
        m_sections->hide();
        m_sections->deleteLater();
    }
    auto* sections = new QWidget(m_content);
    sections->setObjectName(QStringLiteral("zikr-editor-sections"));
    auto* layout = new QVBoxLayout(sections);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildItems(layout);
    buildQuickAdd(layout);
    buildAddRows(layout);
    layout->addSpacing(8);
    layout->addWidget(makeDivider(sections));
    const AppLocalizations& l10n = AppLocalizations::of(this);
    auto* toggle = new SwitchRow(l10n.zikrEditorSetSchedule(), {}, sections);
    toggle->setObjectName(QStringLiteral("zikr-daily"));
    toggle->setChecked(m_scheduleOn);
    connect(toggle, &QAbstractButton::toggled, this, [this](bool on) {
        m_scheduleOn = on;
        m_refresh.request();
    });
    layout->addWidget(toggle);
    if (m_scheduleOn)
        buildSchedule(layout);
    layout->addSpacing(32);
    column->addWidget(sections);
    m_sections = sections;
}

void ZikrEditorPage::buildItems(QVBoxLayout* column)
{
    QWidget* host = column->parentWidget();
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const QString language = languageOf(this);
    column->addWidget(new SectionTitle(l10n.zikrEditorItems(), host));
    const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
    const std::shared_ptr<ZikrImageStore> images = m_scope.read(zikrImageStoreProvider);
    for (int i = 0; i < m_items.size(); ++i) {
        const EditItem& item = m_items.at(i);
        auto* tile = new QWidget(host);
        tile->setObjectName(QStringLiteral("zikr-item-%1").arg(i));
        auto* row = new QHBoxLayout(tile);
        row->setContentsMargins(0, 6, 0, 6);
        row->setSpacing(8);
        QString title;
        QString subtitle;
        if (const auto* quran = item.source.as<QuranRangeSource>()) {
            if (surahs.hasValue() && quran->from.surah >= 1 && quran->from.surah <= surahs.value().size()) {
                title = surahName(this, surahs.value().at(quran->from.surah - 1)) + u' ' +
                        localizedDigits(quran->from.ayah, language) + u'–' + localizedDigits(quran->to.ayah, language);
            }
        } else if (const auto* phrase = item.source.as<PhraseSource>()) {
            title = phrase->text;
            subtitle = l10n.zikrEditorCommonPhrase();
        } else if (const auto* own = item.source.as<CustomTextSource>()) {
            title = own->text;
            subtitle = l10n.zikrEditorOwnText();
        } else if (const auto* picture = item.source.as<ImageSource>()) {
            title = l10n.zikrEditorYourPicture();
            row->addWidget(new Thumbnail(images->file(picture->path), tile));
        } else {
            title = l10n.zikrEditorFromLibrary();
        }
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* titleLabel = new ThemedLabel(title, TextStyle::bodyLarge, PaletteRole::ink, tile);
        titleLabel->setObjectName(QStringLiteral("zikr-item-title-%1").arg(i));
        titleLabel->setWordWrap(true);
        // At most two lines; longer texts are cut with an ellipsis.
        titleLabel->setMaximumHeight(int(textStyle(TextStyle::bodyLarge).lineHeightPx() * 2) + 2);
        const QFontMetrics metrics(textFont(TextStyle::bodyLarge));
        if (metrics.horizontalAdvance(title) > 2 * 220)
            titleLabel->setText(metrics.elidedText(title, Qt::ElideRight, 2 * 220));
        texts->addWidget(titleLabel);
        if (!subtitle.isEmpty()) {
            auto* sub = new ThemedLabel(subtitle, TextStyle::bodySmall, PaletteRole::inkMuted, tile);
            texts->addWidget(sub);
        }
        row->addLayout(texts, 1);

        auto* repeatBox = new QWidget(tile);
        repeatBox->setFixedWidth(64);
        auto* repeatRow = new QHBoxLayout(repeatBox);
        repeatRow->setContentsMargins(0, 0, 0, 0);
        repeatRow->setSpacing(0);
        // A number shows in the interface's digits, also after a language change.
        const std::optional<std::int64_t> typed = parseLocalizedInt(item.repeat);
        auto* repeat = new QLineEdit(typed ? localizedDigits(*typed, language) : item.repeat, repeatBox);
        repeat->setObjectName(QStringLiteral("repeat-%1").arg(i));
        repeat->setAccessibleName(l10n.zikrEditorTimes());
        repeat->setMaxLength(4);
        repeat->setAlignment(Qt::AlignCenter);
        repeat->setInputMethodHints(Qt::ImhDigitsOnly);
        repeat->setStyleSheet(QStringLiteral("QLineEdit { padding: 6px 4px; border-radius: 12px; }"));
        // The "×" prefix sits inside the field, before the number in reading order.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        repeat->setTextMargins(rtl ? 0 : 12, 0, rtl ? 12 : 0, 0);
        auto* prefix = new ThemedLabel(QStringLiteral("×"), TextStyle::bodyMedium, PaletteRole::inkMuted, repeat);
        prefix->adjustSize();
        prefix->move(rtl ? 64 - 8 - prefix->width() : 8, (40 - prefix->height()) / 2);
        prefix->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(repeat, &QLineEdit::textChanged, this, [this, i](const QString& text) {
            if (i < m_items.size())
                m_items[i].repeat = text;
        });
        repeatRow->addWidget(repeat);
        row->addWidget(repeatBox);

        auto* up = new RoundIconButton(icons::arrowUpward, PaletteRole::ink, tile);
        up->setObjectName(QStringLiteral("move-up-%1").arg(i));
        up->setToolTip(l10n.zikrEditorMoveUp());
        up->setAccessibleName(l10n.zikrEditorMoveUp());
        up->setEnabled(i > 0);
        connect(up, &QAbstractButton::clicked, this, [this, i] {
            if (i > 0 && i < m_items.size()) {
                m_items.move(i, i - 1);
                m_refresh.request();
            }
        });
        auto* down = new RoundIconButton(icons::arrowDownward, PaletteRole::ink, tile);
        down->setObjectName(QStringLiteral("move-down-%1").arg(i));
        down->setToolTip(l10n.zikrEditorMoveDown());
        down->setAccessibleName(l10n.zikrEditorMoveDown());
        down->setEnabled(i < m_items.size() - 1);
        connect(down, &QAbstractButton::clicked, this, [this, i] {
            if (i + 1 < m_items.size()) {
                m_items.move(i, i + 1);
                m_refresh.request();
            }
        });
        auto* remove = new RoundIconButton(icons::removeCircleOutline, PaletteRole::inkMuted, tile);
        remove->setObjectName(QStringLiteral("remove-%1").arg(i));
        remove->setToolTip(l10n.zikrEditorRemove());
        remove->setAccessibleName(l10n.zikrEditorRemove());
        connect(remove, &QAbstractButton::clicked, this, [this, i] {
            if (i < m_items.size()) {
                m_items.removeAt(i);
                m_refresh.request();
            }
        });
        row->addWidget(up);
        row->addWidget(down);
        row->addWidget(remove);
        column->addWidget(tile);
    }
    column->addSpacing(12);
}

void ZikrEditorPage::buildQuickAdd(QVBoxLayout* column)
{
    QWidget* host = column->parentWidget();
    const AppLocalizations& l10n = AppLocalizations::of(this);
    column->addWidget(new SectionTitle(l10n.zikrEditorQuickAdd(), host));
    auto* scroll = new QScrollArea(host);
    scroll->setObjectName(QStringLiteral("quick-add"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* strip = new QWidget(scroll);
    strip->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 2, 0, 10);
    row->setSpacing(8);
    Chip* tasbih = glyphChip(icons::autoAwesome, l10n.zikrEditorTasbihSet(), strip);
    tasbih->setObjectName(QStringLiteral("preset-33-33-34"));
    connect(tasbih, &QPushButton::clicked, this, [this] {
        for (const ZikrItem& item : tasbihItems())
            addItem(item.source, item.repeat);
    });
    row->addWidget(tasbih);
    const QStringList& phrases = quickPhrases();
    for (int i = 0; i < phrases.size(); ++i) {
        auto* chip = new Chip(phrases.at(i), strip);
        chip->setCheckable(false);
        chip->setObjectName(QStringLiteral("phrase-%1").arg(i));
        chip->setLayoutDirection(Qt::RightToLeft);
        chip->setStyleSheet(QStringLiteral("QPushButton { font-family: \"%1\"; font-size: 16px; font-weight: 400; }")
                                .arg(kInterfaceFontFamily));
        const QString phrase = phrases.at(i);
        connect(chip, &QPushButton::clicked, this, [this, phrase] { addItem(PhraseSource{phrase}, 33); });
        row->addWidget(chip);
    }
    row->addStretch(1);
    scroll->setWidget(strip);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setFixedHeight(strip->sizeHint().height() + 8);
    column->addWidget(scroll);
    column->addSpacing(8);
}

void ZikrEditorPage::buildAddRows(QVBoxLayout* column)
{
    QWidget* host = column->parentWidget();
    const AppLocalizations& l10n = AppLocalizations::of(this);
    struct AddRow {
        const char* key;
        char16_t glyph;
        QString title;
        QString subtitle;
        std::function<void()> action;
    };
    const AddRow rows[] = {
        {"add-quran", icons::menuBook, l10n.zikrEditorQuranAyat(), l10n.zikrEditorQuranSubtitle(),
         [this] { run(addQuranRange(), "zikr quran range"); }},
        {"add-own", icons::editNote, l10n.zikrEditorOwnText(), l10n.zikrEditorOwnSubtitle(),
         [this] { run(addOwnText(), "zikr own text"); }},
        {"add-image", icons::image, l10n.zikrEditorAddPicture(), l10n.zikrEditorPictureSubtitle(),
         [this] { run(addPicture(), "zikr picture"); }},
        {"add-my-dua", icons::favoriteBorder, l10n.zikrEditorFromMyDuas(), l10n.zikrEditorOwnSubtitle(),
         [this] { run(addFromMyDuas(), "zikr from my duas"); }},
        {"", icons::localLibrary, l10n.zikrEditorFromLibrary(), l10n.zikrEditorLibraryComing(), {}},
    };
    // Right to left, marks at both ends keep closing quotation marks at the end of the line.
    const auto directional = [this](const QString& text) {
        return layoutDirection() == Qt::RightToLeft ? QChar(0x200F) + text + QChar(0x200F) : text;
    };
    for (const AddRow& entry : rows) {
        auto* row = new ListRow(directional(entry.title), directional(entry.subtitle), host);
        row->setIcon(entry.glyph);
        if (entry.action) {
            row->setObjectName(QString::fromLatin1(entry.key));
            connect(row, &QAbstractButton::clicked, this, entry.action);
        } else {
            row->setObjectName(QStringLiteral("add-library"));
            row->setEnabled(false);
        }
        column->addWidget(row);
    }
}

void ZikrEditorPage::buildSchedule(QVBoxLayout* column)
{
    QWidget* host = column->parentWidget();
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const QString language = languageOf(this);
    const std::function<void()> requestRefresh = [this] { m_refresh.request(); };
    const auto heading = [&](const QString& text) {
        column->addSpacing(12);
        column->addWidget(new SectionTitle(text, host));
    };

    heading(l10n.zikrEditorRepeats());
    auto* kinds = editorWrapRow(host);
    const std::pair<ZikrRepeat, QString> kindLabels[] = {{ZikrRepeat::daily, l10n.zikrEditorDaily()},
                                                         {ZikrRepeat::weekly, l10n.zikrEditorWeekly()},
                                                         {ZikrRepeat::monthly, l10n.zikrEditorMonthly()},
                                                         {ZikrRepeat::once, l10n.zikrEditorOnce()}};
    for (const auto& [kind, label] : kindLabels) {
        auto* chip = new Chip(label, kinds);
        chip->setObjectName(QStringLiteral("repeat-") + zikrRepeatName(kind));
        markSingleChoice(chip);
        chip->setChecked(kind == m_repeat);
        const ZikrRepeat chosen = kind;
        connect(chip, &QPushButton::clicked, this, [this, chosen] { setRepeatKind(chosen); });
        kinds->addWidget(chip);
    }
    column->addWidget(kinds);

    const bool once = m_repeat == ZikrRepeat::once;
    if (!once) {
        const QString n = localizedDigits(m_interval, language);
        QString label;
        switch (m_repeat) {
        case ZikrRepeat::weekly:
            label = m_interval == 1 ? l10n.zikrEditorEveryWeek() : l10n.zikrEditorEveryWeeks(n);
            break;
        case ZikrRepeat::monthly:
            label = m_interval == 1 ? l10n.zikrEditorEveryMonth() : l10n.zikrEditorEveryMonths(n);
            break;
        default:
            label = m_interval == 1 ? l10n.zikrEditorEveryDay() : l10n.zikrEditorEveryDays(n);
            break;
        }
        column->addSpacing(8);
        column->addWidget(stepper(QStringLiteral("interval"), label, &m_interval, 1, 99, requestRefresh, host));
    }

    if (m_repeat == ZikrRepeat::weekly) {
        auto* days = editorWrapRow(host);
        for (int weekday = 1; weekday <= 7; ++weekday) {
            auto* chip = new Chip(narrowWeekdayName(weekday, language), days);
            chip->setObjectName(QStringLiteral("wd-%1").arg(weekday));
            chip->setChecked(m_weekdays.contains(weekday));
            connect(chip, &QPushButton::clicked, this, [this, weekday] {
                if (!m_weekdays.contains(weekday))
                    m_weekdays.insert(weekday);
                else if (m_weekdays.size() > 1)
                    m_weekdays.remove(weekday);
                m_refresh.request();
            });
            days->addWidget(chip);
        }
        column->addSpacing(8);
        column->addWidget(days);
    }

    column->addSpacing(8);
    column->addWidget(stepper(QStringLiteral("times"), l10n.zikrEditorTimesADay(localizedDigits(m_timesPerDay, language)),
                              &m_timesPerDay, 1, 24, requestRefresh, host));

    const QString startText = mediumDateWithYear(m_start.toDate(), language);
    auto* startRow = new ListRow(once ? l10n.zikrEditorOnDay(startText) : l10n.zikrEditorStarts(startText), {}, host);
    startRow->setObjectName(QStringLiteral("zikr-start"));
    startRow->setIcon(icons::calendarToday);
    connect(startRow, &QAbstractButton::clicked, this, [this] { run(pickStartDay(), "zikr start day"); });
    column->addWidget(startRow);

    if (!once) {
        heading(l10n.zikrEditorEnds());
        auto* ends = editorWrapRow(host);
        const std::tuple<EndMode, const char*, QString> modes[] = {
            {EndMode::never, "ends-never", l10n.zikrEditorNoEnd()},
            {EndMode::date, "ends-date", l10n.zikrEditorOnADate()},
            {EndMode::count, "ends-count", l10n.zikrEditorAfterCount()}};
        for (const auto& [mode, key, label] : modes) {
            auto* chip = new Chip(label, ends);
            chip->setObjectName(QString::fromLatin1(key));
            markSingleChoice(chip);
            chip->setChecked(mode == m_endMode);
            const EndMode chosen = mode;
            connect(chip, &QPushButton::clicked, this, [this, chosen] { setEndMode(chosen); });
            ends->addWidget(chip);
        }
        column->addWidget(ends);
        if (m_endMode == EndMode::date) {
            const QString endText = mediumDateWithYear(m_end.value_or(m_start).toDate(), language);
            auto* endRow = new ListRow(l10n.zikrEditorEndsOn(endText), {}, host);
            endRow->setObjectName(QStringLiteral("zikr-end"));
            endRow->setIcon(icons::eventBusy);
            connect(endRow, &QAbstractButton::clicked, this, [this] { run(pickEndDay(), "zikr end day"); });
            column->addWidget(endRow);
        } else if (m_endMode == EndMode::count) {
            const QString label = m_occurrences == 1 ? l10n.zikrEditorAfterOne()
                                                     : l10n.zikrEditorAfterTimes(localizedDigits(m_occurrences, language));
            column->addSpacing(8);
            column->addWidget(stepper(QStringLiteral("occurrences"), label, &m_occurrences, 1, 999, requestRefresh, host));
        }
    }

    heading(l10n.zikrEditorReminders());
    auto* reminders = editorWrapRow(host);
    reminders->setObjectName(QStringLiteral("zikr-reminders"));
    QList<int> times = m_reminderTimes;
    std::sort(times.begin(), times.end());
    const bool use24 = m_scope.read(use24HourClockProvider);
    for (int minutes : times) {
        reminders->addWidget(new InputChip(icons::alarm, timeOfDay(minutes, language, use24),
                                           QStringLiteral("reminder-%1").arg(minutes), l10n.zikrEditorRemove(),
                                           [this, minutes] {
                                               m_reminderTimes.removeAll(minutes);
                                               m_refresh.request();
                                           },
                                           reminders));
    }
    for (int i = 0; i < m_prayerReminders.size(); ++i) {
        const PrayerAnchor anchor = m_prayerReminders.at(i);
        reminders->addWidget(new InputChip(icons::mosque, anchorLabel(l10n, anchor),
                                           QStringLiteral("prayer-reminder-%1").arg(i), l10n.zikrEditorRemove(),
                                           [this, anchor] {
                                               m_prayerReminders.removeAll(anchor);
                                               m_refresh.request();
                                           },
                                           reminders));
    }
    if (m_reminderTimes.size() + m_prayerReminders.size() < kMaxReminders) {
        Chip* addTime = glyphChip(icons::alarmAdd, l10n.zikrEditorAddReminder(), reminders);
        addTime->setObjectName(QStringLiteral("add-reminder"));
        connect(addTime, &QPushButton::clicked, this, [this] { run(addReminderTime(), "zikr reminder time"); });
        reminders->addWidget(addTime);
        Chip* addPrayer = glyphChip(icons::mosque, l10n.zikrEditorAroundPrayer(), reminders);
        addPrayer->setObjectName(QStringLiteral("add-prayer-reminder"));
        connect(addPrayer, &QPushButton::clicked, this, [this] { run(addPrayerReminder(), "zikr prayer reminder"); });
        reminders->addWidget(addPrayer);
    }
    column->addWidget(reminders);
}

void ZikrEditorPage::addItem(ZikrSource source, int repeat)
{
    m_items.append(EditItem{std::move(source), QString::number(repeat)});
    m_refresh.request();
}

void ZikrEditorPage::setRepeatKind(ZikrRepeat kind)
{
    m_repeat = kind;
    if (kind == ZikrRepeat::weekly && m_weekdays.isEmpty())
        m_weekdays.insert(m_start.weekday());
    m_refresh.request();
}

void ZikrEditorPage::setEndMode(EndMode mode)
{
    m_endMode = mode;
    m_refresh.request();
    if (mode == EndMode::date && !m_end)
        run(pickEndDay(), "zikr end day");
}

QCoro::Task<void> ZikrEditorPage::addQuranRange()
{
    QPointer<ZikrEditorPage> self(this);
    const std::optional<QuranRangeSource> range = co_await askQuranRange(this, m_scope);
    if (self && range)
        addItem(*range, 1);
}

QCoro::Task<void> ZikrEditorPage::addOwnText()
{
    QPointer<ZikrEditorPage> self(this);
    const std::optional<QString> text = co_await askOwnText(this);
    if (self && text && !text->isEmpty())
        addItem(CustomTextSource{*text}, 1);
}

QCoro::Task<void> ZikrEditorPage::addPicture()
{
    QPointer<ZikrEditorPage> self(this);
    const std::shared_ptr<ZikrImageStore> store = m_scope.read(zikrImageStoreProvider);
    const std::optional<QString> path = co_await store->pick();
    if (self && path)
        addItem(ImageSource{*path}, 1);
}

QCoro::Task<void> ZikrEditorPage::addFromMyDuas()
{
    QPointer<ZikrEditorPage> self(this);
    const std::optional<QString> text = co_await pickFromMyDuas(this, m_scope);
    if (self && text)
        addItem(CustomTextSource{*text}, 1);
}

QCoro::Task<void> ZikrEditorPage::pickStartDay()
{
    QPointer<ZikrEditorPage> self(this);
    const std::optional<QDate> picked =
        co_await pickDate(this, m_start.toDate(), firstSelectableDay(), lastSelectableDay());
    if (!self || !picked)
        co_return;
    m_start = dayOf(*picked);
    if (m_end && m_end->isBefore(m_start))
        m_end = m_start;
    m_refresh.request();
}

QCoro::Task<void> ZikrEditorPage::pickEndDay()
{
    QPointer<ZikrEditorPage> self(this);
    const std::optional<QDate> picked =
        co_await pickDate(this, m_end.value_or(m_start).toDate(), firstSelectableDay(), lastSelectableDay());
    if (!self || !picked)
        co_return;
    LocalDay end = dayOf(*picked);
    if (end.isBefore(m_start))
        end = m_start;
    m_end = end;
    m_refresh.request();
}

QCoro::Task<void> ZikrEditorPage::addReminderTime()
{
    QPointer<ZikrEditorPage> self(this);
    const std::optional<QTime> picked = co_await pickTime(this, QTime(6, 0), m_scope.read(use24HourClockProvider));
    if (!self || !picked)
        co_return;
    const int minutes = picked->hour() * 60 + picked->minute();
    if (!m_reminderTimes.contains(minutes) && m_reminderTimes.size() + m_prayerReminders.size() < kMaxReminders)
        m_reminderTimes.append(minutes);
    m_refresh.request();
}

QCoro::Task<void> ZikrEditorPage::addPrayerReminder()
{
    QPointer<ZikrEditorPage> self(this);
    const std::optional<PrayerAnchor> anchor = co_await askPrayerAnchor(this);
    if (!self || !anchor)
        co_return;
    if (!m_prayerReminders.contains(*anchor) && m_reminderTimes.size() + m_prayerReminders.size() < kMaxReminders)
        m_prayerReminders.append(*anchor);
    m_refresh.request();
}

Zikr ZikrEditorPage::draft() const
{
    Zikr zikr;
    zikr.id = m_id.value_or(0);
    zikr.name = m_name->text().trimmed();
    for (const EditItem& item : m_items) {
        const std::int64_t repeat = parseLocalizedInt(item.repeat).value_or(1);
        zikr.items.append(ZikrItem{item.source, int(std::clamp<std::int64_t>(repeat, 1, kMaxRepeat))});
    }
    if (m_scheduleOn) {
        const bool once = m_repeat == ZikrRepeat::once;
        ZikrSchedule s;
        s.start = m_start;
        if (!once && m_endMode == EndMode::date)
            s.end = m_end.value_or(m_start);
        s.timesPerDay = m_timesPerDay;
        s.repeat = m_repeat;
        s.interval = m_interval;
        if (m_repeat == ZikrRepeat::weekly)
            s.weekdays = m_weekdays;
        if (!once && m_endMode == EndMode::count)
            s.occurrences = m_occurrences;
        s.reminderMinutes = m_reminderTimes;
        std::sort(s.reminderMinutes.begin(), s.reminderMinutes.end());
        s.prayerReminders = m_prayerReminders;
        zikr.schedule = s;
    }
    return zikr;
}

QCoro::Task<void> ZikrEditorPage::save()
{
    if (!m_loaded || m_busy)
        co_return;
    QPointer<ZikrEditorPage> self(this);
    const Zikr zikr = draft();
    if (zikr.name.isEmpty() || zikr.items.isEmpty()) {
        m_problem = zikr.name.isEmpty() ? Problem::name : Problem::items;
        retranslateBar();
        co_return;
    }
    m_busy = true;
    const auto endBusy = qScopeGuard([self] {
        if (self)
            self->m_busy = false;
    });
    // The page may close while the save waits, and the scope may go with a reset:
    // after each wait the page is used only while it is there, the scope only while alive.
    Scope& scope = m_scope;
    const AliveToken alive = scope.aliveToken();
    if (zikr.schedule && (!zikr.schedule->reminderMinutes.isEmpty() || !zikr.schedule->prayerReminders.isEmpty())) {
        const AppNotificationsPtr notifications = scope.read(appNotificationsProvider);
        bool permitted = false;
        try {
            permitted = co_await notifications->hasPermission();
            if (!permitted)
                permitted = co_await notifications->requestPermission();
        } catch (...) {
            // A notification service that cannot answer cannot show reminders either.
            permitted = false;
        }
        if (self && !permitted)
            SnackBar::show(self, AppLocalizations::of(self).zikrEditorNotificationsOff());
    }
    if (!alive)
        co_return;
    // A failure reaches the page's action, which says so; the form stays as it was.
    co_await saveZikr(scope, zikr);
    if (self)
        self->leave();
}

QCoro::Task<void> ZikrEditorPage::confirmDelete()
{
    if (!m_id || m_busy)
        co_return;
    QPointer<ZikrEditorPage> self(this);
    Scope& scope = m_scope;
    const AliveToken alive = scope.aliveToken();
    const AppLocalizations& l10n = AppLocalizations::of(this);
    // Named first: GCC 12 mishandles an initializer list inside co_await.
    const QStringList buttons{l10n.zikrEditorCancel(), l10n.zikrEditorDelete()};
    const int answer = co_await ThemedDialog::ask(this, l10n.zikrEditorDeleteQuestion(), QString(), buttons);
    if (!self || !alive || answer != 1)
        co_return;
    m_busy = true;
    const auto endBusy = qScopeGuard([self] {
        if (self)
            self->m_busy = false;
    });
    // Prunes the pictures and re-plans in the background once the rows are gone.
    co_await removeZikr(scope, *m_id);
    if (self)
        self->leave();
}

void ZikrEditorPage::leave()
{
    m_scope.read(routerProvider)->go(location::zikr());
}

}  // namespace velu
