/*
 * Shows the editor for a new or stored user dua. A route with an id goes through DuaEditRoute,
 * which waits for the stored list and then opens either the editor or a not-found page; without an
 * id the editor opens at once. The editor copies the stored row a single time into its text
 * controllers and picture list, and these are what a save writes back. Pictures are imported
 * before the save, so after a save or delete a background prune clears files that no stored dua
 * names. The picture import, save and delete are coroutines that may outlive the page, so they
 * check a guarded pointer after waiting.
 */
#include "features/duas/presentation/dua_editor_page.h"

#include "core/router/locations.h"
#include "core/router/route_args.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/shell/not_found_page.h"
#include "core/text/text_limits.h"
#include "core/theme/text_styles.h"
#include "core/ui/arabic_keyboard.h"
#include "core/ui/bounded_text_edit.h"
#include "core/ui/busy_spinner.h"
#include "core/ui/chip.h"
#include "core/ui/close_button.h"
#include "core/ui/icons.h"
#include "core/ui/length_limit.h"
#include "core/ui/page_action.h"
#include "core/ui/picture_view.h"
#include "core/ui/round_icon_button.h"
#include "core/ui/scroll_list.h"
#include "core/ui/snack_bar.h"
#include "core/ui/text_editing.h"
#include "core/ui/theme/palette_theme.h"
#include "core/ui/themed_dialog.h"
#include "core/ui/themed_label.h"
#include "core/ui/user_dua_style.h"
#include "core/ui/wrap_row.h"
#include "features/duas/data/dua_attachments.h"
#include "features/duas/data/dua_image_store.h"
#include "features/duas/data/duas_repository.h"
#include "features/duas/presentation/dua_picture.h"
#include "features/duas/presentation/user_dua_card.h"
#include "l10n/gen/app_localizations.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace velu {
namespace {

constexpr int kThumbWidth = 90;
constexpr int kThumbHeight = 120;

// One picture of the editor's strip: cropped to fill 90 × 120 on the soft
// surface, corners of 8, decoded off the UI thread at the size shown. Kept
// while its picture stays in the list, so adding or removing another decodes
// nothing again.
class DuaThumbnail : public PictureView {
public:
    // The size passed on is 180 × 240, twice the widget's 90 × 120 each way, which leaves enough
    // pixels for a screen with a scale factor of 2.
    DuaThumbnail(Scope& scope, const QString& path, QWidget* parent)
        : PictureView(scope.read(duaImageStoreProvider)->file(path), PictureFit::cover, parent,
                      QSize(2 * kThumbWidth, 2 * kThumbHeight))
        , m_path(path)
    {
        setFixedSize(kThumbWidth, kThumbHeight);
        setCornerRadius(8);
    }
    const QString& path() const { return m_path; }
    int index() const { return m_index; }
    // The position in the page's picture list. It changes when an earlier picture goes, so
    // showPictures() sets it anew on each pass.
    void setIndex(int index) { m_index = index; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // This painter has its own block so that it ends before PictureView paints: Qt allows
            // one active painter on a widget at a time.
            QPainter p(this);
            paintDuaPicture(p, QRectF(rect()), QImage(), true, paletteOf(this), status() == Status::broken);
        }
        // Until the picture is ready, the surface painted above is all that shows; a broken
        // picture stays on that surface, painted in its broken form.
        if (status() == Status::ready)
            PictureView::paintEvent(event);
    }

private:
    QString m_path;
    int m_index = 0;
};

// Makes a text field that can take any height between two line counts. A `lineHeight` of 0 falls
// back to the font's own line spacing. For example, 3 lines of 40 with a frame width of 1 and a
// document margin of 4 give 120 + 2 * (1 + 4) + 4 = 134 as the minimum height.
BoundedTextEdit* makeMultiLine(int minLines, int maxLines, const QFont& font, qreal lineHeight, QWidget* parent)
{
    auto* edit = new BoundedTextEdit(parent);
    edit->setFont(font);
    // Tab moves on to the next field instead of typing a tab character.
    edit->setTabChangesFocus(true);
    const qreal line = lineHeight > 0 ? lineHeight : QFontMetricsF(font).lineSpacing();
    const int frame = 2 * (edit->frameWidth() + int(edit->document()->documentMargin())) + 4;
    edit->setMinimumHeight(int(std::ceil(minLines * line)) + frame);
    edit->setMaximumHeight(int(std::ceil(maxLines * line)) + frame);
    return edit;
}

}  // namespace

// An id is not trusted to exist yet, so it goes through DuaEditRoute, which checks it against the
// stored list. A new dua has nothing to wait for.
QWidget* DuaEditorPage::fromRoute(Scope& scope, const RouteArgs& args, QWidget* parent)
{
    if (const std::optional<std::int64_t> id = args.integer(QStringLiteral("id")))
        return new DuaEditRoute(scope, *id, parent);
    return new DuaEditorPage(scope, std::nullopt, parent);
}

// The title callback captures its own flag, because PageFrame is constructed before m_id is set.
DuaEditorPage::DuaEditorPage(Scope& scope, std::optional<qint64> id, QWidget* parent)
    : PageFrame(
        [isNew = !id](const AppLocalizations& l10n) {
            return isNew ? l10n.duaEditorNewTitle() : l10n.duaEditorEditTitle();
        },
        parent)
    , m_scope(scope)
    , m_id(id)
{
    setObjectName(QStringLiteral("page-dua-editor"));
    // The delete button exists only for a stored dua, so other code has to check m_delete before
    // using it.
    if (m_id) {
        m_delete = new RoundIconButton(icons::deleteIcon, PaletteRole::ink);
        m_delete->setObjectName(QStringLiteral("dua-delete"));
        connectPageAction(
            m_delete, this, QStringLiteral("dua delete"), [this] { return remove(); }, WhileRunning::disabled);
        addTopBarAction(m_delete);
    }
    // Buttons and labels are made with empty texts; retranslate(), called at the end of this
    // constructor, fills them in.
    m_save = makeTextButton(QString());
    m_save->setObjectName(QStringLiteral("dua-save"));
    // The save holds its button itself: it stays off while pictures are added too.
    connectPageAction(m_save, this, QStringLiteral("dua save"), [this] { return save(); });
    addTopBarAction(m_save);

    QVBoxLayout* body = bodyLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    QVBoxLayout* column = nullptr;
    QScrollArea* scroll = makeScrollList(this, QStringLiteral("dua-editor-list"), 24, &column);
    column->setSpacing(6);
    body->addWidget(scroll, 1);
    QWidget* inner = scroll->widget();

    // The controllers hold the texts that fill() sets and save() reads. The on-screen keyboard
    // also works on the Arabic controller, not on the widget.
    m_titleText = new TextEditingController(this);
    m_arabicText = new TextEditingController(this);
    m_translationText = new TextEditingController(this);
    m_noteText = new TextEditingController(this);

    auto label = [inner](const char* name) {
        auto* l = new ThemedLabel(QString(), TextStyle::labelMedium, PaletteRole::inkMuted, inner);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    m_titleLabel = label("dua-title-label");
    column->addWidget(m_titleLabel);
    m_title = new QLineEdit(inner);
    m_title->setObjectName(QStringLiteral("dua-title"));
    m_title->setFont(textFont(TextStyle::bodyLarge));
    m_titleText->bind(m_title);
    column->addWidget(m_title);
    column->addWidget(limitLength(m_title, kNameLengthLimit));
    column->addSpacing(12);

    m_arabicLabel = label("dua-arabic-label");
    column->addWidget(m_arabicLabel);
    auto* arabicRow = new QHBoxLayout;
    arabicRow->setContentsMargins(0, 0, 0, 0);
    const UserDuaStyle duaStyle = userDuaStyle(this);
    m_arabic = makeMultiLine(3, 8, duaStyle.font, duaStyle.fontSize() * duaStyle.lineHeight, inner);
    m_arabic->setObjectName(QStringLiteral("dua-arabic"));
    m_arabic->setLayoutDirection(Qt::RightToLeft);
    m_arabic->setLocale(QLocale(QLocale::Arabic));
    QTextOption option = m_arabic->document()->defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    // In right-to-left text Qt mirrors plain left and right alignment; AlignAbsolute turns that
    // off, so the text really stands at the right edge.
    option.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    m_arabic->document()->setDefaultTextOption(option);
    m_arabicText->bind(m_arabic);
    arabicRow->addWidget(m_arabic, 1);
    m_keyboardToggle = new RoundIconButton(icons::keyboard, PaletteRole::primary, inner);
    m_keyboardToggle->setObjectName(QStringLiteral("arabic-keyboard-toggle"));
    connect(m_keyboardToggle, &QAbstractButton::clicked, this, [this] { setArabicKeyboard(!m_arabicKeyboard); });
    arabicRow->addWidget(m_keyboardToggle, 0, Qt::AlignBottom);
    column->addLayout(arabicRow);
    column->addWidget(limitLength(m_arabic, kLongTextLengthLimit));
    m_arabicErrorLabel = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::error, inner);
    m_arabicErrorLabel->setObjectName(QStringLiteral("dua-arabic-error"));
    m_arabicErrorLabel->setWordWrap(true);
    m_arabicErrorLabel->hide();
    column->addWidget(m_arabicErrorLabel);
    column->addSpacing(12);

    // The picture section.
    auto* pictures = new QWidget(inner);
    pictures->setObjectName(QStringLiteral("dua-pictures"));
    auto* pictureColumn = new QVBoxLayout(pictures);
    pictureColumn->setContentsMargins(0, 0, 0, 0);
    pictureColumn->setSpacing(8);
    m_pictureHint = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, pictures);
    m_pictureHint->setWordWrap(true);
    pictureColumn->addWidget(m_pictureHint);
    auto* stripScroll = new QScrollArea(pictures);
    // What it holds takes the focus; the area only scrolls it.
    stripScroll->setFocusPolicy(Qt::NoFocus);
    stripScroll->setObjectName(QStringLiteral("dua-image-strip"));
    stripScroll->setFrameShape(QFrame::NoFrame);
    stripScroll->setWidgetResizable(true);
    stripScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // 120 for the thumbnails and 14 more, which gives a horizontal scroll bar room when the strip
    // is wider than the page.
    stripScroll->setFixedHeight(kThumbHeight + 14);
    m_strip = new QWidget(stripScroll);
    stripScroll->setWidget(m_strip);
    // showPictures() casts this layout back to QHBoxLayout, so its type has to stay the same.
    new QHBoxLayout(m_strip);
    m_strip->layout()->setContentsMargins(0, 0, 0, 0);
    m_strip->layout()->setSpacing(8);
    stripScroll->hide();
    pictureColumn->addWidget(stripScroll);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    m_addImage = makeOutlinedButton(QString(), pictures);
    m_addImage->setObjectName(QStringLiteral("dua-add-image"));
    connectPageAction(m_addImage, this, QStringLiteral("dua picture"), [this] { return addPictures(false); });
    m_addPdf = makeOutlinedButton(QString(), pictures);
    m_addPdf->setObjectName(QStringLiteral("dua-add-pdf"));
    connectPageAction(m_addPdf, this, QStringLiteral("dua PDF"), [this] { return addPictures(true); });
    m_spinner = new BusySpinner(24, 2, 0, pictures);
    m_spinner->setObjectName(QStringLiteral("dua-busy"));
    m_spinner->hide();
    auto* wrap = new WrapRow(8, pictures);
    wrap->addWidget(m_addImage);
    wrap->addWidget(m_addPdf);
    wrap->addWidget(m_spinner);
    buttons->addWidget(wrap, 1);
    pictureColumn->addLayout(buttons);
    column->addWidget(pictures);
    column->addSpacing(12);

    m_translationLabel = label("dua-translation-label");
    column->addWidget(m_translationLabel);
    m_translation = makeMultiLine(1, 5, textFont(TextStyle::bodyLarge), 0, inner);
    m_translation->setObjectName(QStringLiteral("dua-translation"));
    m_translationText->bind(m_translation);
    column->addWidget(m_translation);
    column->addWidget(limitLength(m_translation, kLongTextLengthLimit));
    column->addSpacing(12);

    m_noteLabel = label("dua-note-label");
    column->addWidget(m_noteLabel);
    m_note = new QLineEdit(inner);
    m_note->setObjectName(QStringLiteral("dua-note"));
    m_note->setFont(textFont(TextStyle::bodyLarge));
    m_noteText->bind(m_note);
    column->addWidget(m_note);
    column->addWidget(limitLength(m_note, kLongTextLengthLimit));
    column->addSpacing(16);

    m_closing = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::inkMuted, inner);
    m_closing->setObjectName(QStringLiteral("dua-closing"));
    m_closing->setWordWrap(true);
    column->addWidget(m_closing);
    column->addStretch(1);

    // The keyboard goes into the page body below the scroll area, not into the scrolled column, so
    // it stays in place while the fields scroll.
    m_keyboard = new ArabicKeyboard(m_arabicText, this);
    m_keyboard->setObjectName(QStringLiteral("dua-arabic-keyboard"));
    m_keyboard->hide();
    body->addWidget(m_keyboard);

    // Listening starts before the first fill(). If the list has no value yet, that call leaves the
    // page unloaded and a later change of the provider fills it.
    scope.listen(
        userDuasProvider, [this](const auto&, const auto&) { fill(); }, this);
    retranslate();
    fill();
}

DuaEditorPage::~DuaEditorPage() = default;

void DuaEditorPage::retranslate()
{
    PageFrame::retranslate();
    // Before the constructor has made the save button there is nothing to label.
    if (!m_save)
        return;
    const AppLocalizations& l10n = AppLocalizations::of(this);
    if (m_delete) {
        m_delete->setToolTip(l10n.duaEditorDelete());
        m_delete->setAccessibleName(l10n.duaEditorDelete());
    }
    m_save->setText(l10n.duaEditorSave());
    m_titleLabel->setText(l10n.duaEditorTitleLabel());
    m_title->setPlaceholderText(l10n.duaEditorTitleHint());
    m_title->setAccessibleName(l10n.duaEditorTitleLabel());
    m_arabicLabel->setText(l10n.duaEditorArabicLabel());
    m_arabic->setAccessibleName(l10n.duaEditorArabicLabel());
    m_keyboardToggle->setToolTip(l10n.duaEditorArabicKeyboard());
    m_keyboardToggle->setAccessibleName(l10n.duaEditorArabicKeyboard());
    m_pictureHint->setText(l10n.duaEditorPictureHint());
    m_addImage->setText(l10n.duaEditorAddPicture());
    m_addPdf->setText(l10n.duaEditorAddPdf());
    m_translationLabel->setText(l10n.duaEditorTranslationLabel());
    m_translation->setAccessibleName(l10n.duaEditorTranslationLabel());
    m_noteLabel->setText(l10n.duaEditorNoteLabel());
    m_note->setAccessibleName(l10n.duaEditorNoteLabel());
    m_closing->setText(l10n.duaEditorClosing());
    // The icons are drawn in the palette colour of this moment, so a new colour reaches them only
    // through another call of this method.
    m_addImage->setIcon(iconOf(icons::addPhoto, 18, paletteOf(this).primary));
    m_addPdf->setIcon(iconOf(icons::pictureAsPdf, 18, paletteOf(this).primary));
    showArabicError();
    showPictures();
}

void DuaEditorPage::fill()
{
    // Filling happens once; the flag turns away later notifications of the list.
    if (m_loaded)
        return;
    const auto& duas = m_scope.read(userDuasProvider);
    // A stored dua has to wait for the list. A new one needs nothing from it and counts as loaded
    // straight away.
    if (m_id && !duas.hasValue())
        return;
    m_loaded = true;
    if (!m_id)
        return;
    // Read once: later changes of the list do not overwrite what is typed.
    for (const UserDuaRow& row : duas.value()) {
        if (row.id != *m_id)
            continue;
        m_titleText->setValue({row.title});
        m_arabicText->setValue({row.arabic});
        m_translationText->setValue({row.translation});
        m_noteText->setValue({row.note});
        // This appends, so it relies on running a single time; a second pass would list each
        // picture twice.
        m_images << duaImages(row);
        showPictures();
        break;
    }
}

void DuaEditorPage::setArabicKeyboard(bool on)
{
    m_arabicKeyboard = on;
    m_keyboard->setVisible(on);
    // The system keyboard gives way to the on-screen one; the caret stays.
    m_arabic->setReadOnly(on);
    // Read-only mode by itself allows selecting by mouse; keyboard selection is added so the arrow
    // keys still move the caret. Switching back needs no counterpart, because setReadOnly(false)
    // restores the full editing flags.
    if (on)
        m_arabic->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_keyboardToggle->setGlyph(on ? icons::keyboardHide : icons::keyboard, PaletteRole::primary);
    // The click on the toggle may have taken the focus, so it goes back to the Arabic field, where
    // the next letters belong.
    m_arabic->setFocus();
}

void DuaEditorPage::setBusy(bool busy)
{
    // Set before the buttons change, since addPictures() and save() test this flag, not the state
    // of a button.
    m_busy = busy;
    // One holding the focus stays enabled, held by m_busy alone: a disabled
    // one would pass the focus on to the next field, and the file dialog
    // would give it back there.
    for (QWidget* opener : {m_addImage, m_addPdf})
        opener->setEnabled(!busy || opener->window()->focusWidget() == opener);
    m_spinner->setVisible(busy);
    // A save now would prune the pages the import has stored so far and drop
    // the import's result.
    m_save->setEnabled(!busy && !m_saving);
    // Sent last, so a listener finds the buttons and spinner already in the new state.
    Q_EMIT busyChanged(busy);
}

void DuaEditorPage::showArabicError()
{
    // A set m_arabicError means the message is showing, even while its text is empty. save() sets
    // it to an empty string, and this puts in the text of the current language, so a call from
    // retranslate() renews the message as well.
    if (m_arabicError) {
        m_arabicErrorLabel->setText(AppLocalizations::of(this).duaEditorEmpty());
        m_arabicError = m_arabicErrorLabel->text();
    }
    m_arabicErrorLabel->setVisible(m_arabicError.has_value());
}

void DuaEditorPage::showPictures()
{
    // The thumbnails of pictures still in the list are kept, each with its
    // decoded picture; only those of new pictures are made.
    QLayout* row = m_strip->layout();
    // A path can occur more than once in the list, so the thumbnails are queued per path and each
    // is used once. If the strip shows a, b, c and b is removed, a and c are taken back with
    // indexes 0 and 1, and b is what remains here.
    QHash<QString, QList<DuaThumbnail*>> kept;
    // takeAt() hands over the layout item only; deleting it leaves the thumbnail alive. The
    // stretch at the end has no widget and is simply dropped.
    while (QLayoutItem* item = row->takeAt(0)) {
        if (auto* thumb = static_cast<DuaThumbnail*>(item->widget()))
            kept[thumb->path()].append(thumb);
        delete item;
    }
    const AppLocalizations& l10n = AppLocalizations::of(this);
    // The strip stands above the add buttons and is read before them; a remove
    // button made later would join the end of the Tab order instead.
    // Qt orders only widgets that take the focus: the stop before the strip.
    QWidget* before = m_addImage->previousInFocusChain();
    // The focus chain is a ring, so the walk ends at the latest when it comes back to m_addImage.
    // Widgets of the strip itself are passed over, as their order is set anew below.
    while (before != m_addImage && (m_strip->isAncestorOf(before) || before->focusPolicy() == Qt::NoFocus))
        before = before->previousInFocusChain();
    for (int i = 0; i < m_images.size(); ++i) {
        QList<DuaThumbnail*>& same = kept[m_images.at(i)];
        DuaThumbnail* thumb = same.isEmpty() ? nullptr : same.takeFirst();
        CloseButton* remove = thumb ? thumb->findChild<CloseButton*>() : nullptr;
        if (!thumb) {
            thumb = new DuaThumbnail(m_scope, m_images.at(i), m_strip);
            remove = new CloseButton(CloseButton::Look::onPicture, thumb);
            // The index is read from the thumbnail at the click and not captured from the loop,
            // because a kept thumbnail can have moved since it was made.
            connect(remove, &QAbstractButton::clicked, this, [this, thumb] { removePicture(thumb->index()); });
        }
        thumb->setIndex(i);
        thumb->setObjectName(QStringLiteral("dua-image-") + QString::number(i));
        remove->setObjectName(QStringLiteral("dua-image-remove-") + QString::number(i));
        remove->setToolTip(l10n.duaEditorRemovePicture());
        remove->setAccessibleName(l10n.duaEditorRemovePicture());
        // The button sits in the upper trailing corner: x is 90 - 30 = 60 in a left-to-right
        // layout and 2 in a right-to-left one.
        remove->move(layoutDirection() == Qt::RightToLeft ? 2 : kThumbWidth - 30, 2);
        // Each remove button is chained after the previous one, so Tab passes through the pictures
        // in list order.
        QWidget::setTabOrder(before, remove);
        before = remove;
        row->addWidget(thumb);
    }
    for (const QList<DuaThumbnail*>& gone : std::as_const(kept))
        qDeleteAll(gone);
    // The old stretch was dropped with the other items. Without a new one the thumbnails would
    // spread over the width instead of standing together at the start.
    static_cast<QHBoxLayout*>(row)->addStretch(1);
    // The strip's parent is the scroll area's viewport, and the parent of that is the scroll area,
    // which is what gets hidden when there are no pictures.
    m_strip->parentWidget()->parentWidget()->setVisible(!m_images.isEmpty());
}

void DuaEditorPage::removePicture(int index)
{
    // An index outside the list changes nothing.
    if (index < 0 || index >= m_images.size())
        return;
    // The file stays until the next prune: leaving without saving keeps the stored dua whole.
    m_images.removeAt(index);
    showPictures();
}

QCoro::Task<void> DuaEditorPage::addPictures(bool pdf)
{
    // The button that held the focus stays enabled during an import, so a second click can arrive
    // here and has to be turned away.
    if (m_busy)
        co_return;
    // The page can be closed while the import is running; this pointer turns null then, and it is
    // checked before any member is used again.
    QPointer<DuaEditorPage> self(this);
    setBusy(true);
    const std::shared_ptr<DuaAttachments> attachments = m_scope.read(duaAttachmentsProvider);
    // Kept instead of thrown at once, so that the busy state below is cleared first. Otherwise a
    // failed import would leave the spinner running and the save button off.
    std::exception_ptr failure;
    QStringList paths;
    try {
        // Two statements: GCC 12 mishandles a co_await in each arm of a conditional.
        if (pdf)
            paths = co_await attachments->pickPdf();
        else
            paths = co_await attachments->pickImage();
    } catch (const PdfFormatError&) {
        // A PDF that cannot be read has its own message and counts as handled: it is not thrown
        // on, and `paths` stays empty.
        if (self)
            SnackBar::show(self, AppLocalizations::of(self).duaEditorPdfFailed());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!paths.isEmpty()) {
        m_images << paths;
        // A picture alone is enough for a dua, so the complaint about missing content no longer
        // holds.
        m_arabicError.reset();
        showArabicError();
        showPictures();
    }
    setBusy(false);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> DuaEditorPage::save()
{
    if (m_busy || m_saving)
        co_return;
    // The same test as in saveUserDua(), made here first so the message appears beside the field
    // and nothing is sent to the database.
    if (m_arabicText->text().trimmed().isEmpty() && m_images.isEmpty()) {
        m_arabicError = QString();
        showArabicError();
        co_return;
    }
    QPointer<DuaEditorPage> self(this);
    // The draft is copied before the first wait, so anything typed while the write is running is
    // not part of this save.
    const UserDuaDraft draft{
        m_id, m_titleText->text(), m_arabicText->text(), m_translationText->text(), m_noteText->text(), m_images};
    const DuasRepositoryPtr repository = m_scope.read(duasRepositoryProvider);
    m_saving = true;
    m_save->setEnabled(false);
    try {
        co_await repository->saveUserDua(draft);
    } catch (...) {
        // The page stays open and unchanged; its action shows the failure.
        if (self) {
            // Released only after a failure, so the person can try again. After a success the flag
            // stays set while the page is being left, which keeps a second click from saving a new
            // dua twice.
            m_saving = false;
            m_save->setEnabled(!m_busy);
        }
        throw;
    }
    // If the page was closed meanwhile, the dua is stored all the same; only the prune and the
    // navigation are left out.
    if (!self)
        co_return;
    // The prune has to follow the finished save, because it keeps only pictures named by stored
    // rows and would not know the new ones before.
    startPrune();
    m_scope.read(routerProvider)->go(location::duas());
}

QCoro::Task<void> DuaEditorPage::remove()
{
    if (!m_id)
        co_return;
    QPointer<DuaEditorPage> self(this);
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const QStringList buttons{l10n.duaEditorCancel(), l10n.duaEditorDelete()};
    const int answer = co_await ThemedDialog::ask(this, l10n.duaEditorDeleteQuestion(), QString(), buttons);
    // 1 is the position of the delete label in `buttons`; any other answer leaves the dua alone.
    if (!self || answer != 1)
        co_return;
    const DuasRepositoryPtr repository = m_scope.read(duasRepositoryProvider);
    co_await repository->deleteUserDua(*m_id);
    if (!self)
        co_return;
    // With the row gone, its pictures are no longer named by it and can be cleared, except those
    // another dua still uses.
    startPrune();
    m_scope.read(routerProvider)->go(location::duas());
}

namespace {

// Reads the stored duas afresh, so the dua just saved keeps its pictures.
QCoro::Task<void> pruneDuaPictures(DuasRepositoryPtr repository, std::shared_ptr<DuaAttachments> attachments)
{
    // Collects the paths over all stored duas, so a picture shared by two of them survives the
    // removal of one. If reading the rows fails, the exception leaves before prune() is reached
    // and no file is touched.
    QSet<QString> keep;
    for (const UserDuaRow& row : co_await repository->userDuas()) {
        for (const QString& path : duaImages(row))
            keep.insert(path);
    }
    co_await attachments->prune(keep);
}

}  // namespace

void DuaEditorPage::startPrune()
{
    // Not awaited, so the navigation does not wait for the files. The task holds its own pointers
    // to the repository and the attachments and does not need the page.
    spawnBackground(pruneDuaPictures(m_scope.read(duasRepositoryProvider), m_scope.read(duaAttachmentsProvider)),
                    QStringLiteral("dua picture prune"));
}

// ---------------------------------------------------------------------------

DuaEditRoute::DuaEditRoute(Scope& scope, qint64 id, QWidget* parent) : QWidget(parent), m_scope(scope), m_id(id)
{
    setObjectName(QStringLiteral("dua-edit-route"));
    m_stack = new QStackedLayout(this);
    // An empty widget fills the stack until the list arrives, so a dua that is merely not loaded
    // yet does not flash up as not found.
    m_stack->addWidget(new QWidget(this));
    scope.listen(
        userDuasProvider, [this](const auto&, const auto&) { decide(); }, this);
    decide();
}

DuaEditRoute::~DuaEditRoute() = default;

void DuaEditRoute::decide()
{
    // The choice is made once. If the dua is deleted while its editor is open, the page and what
    // has been typed stay.
    if (m_shown)
        return;
    const auto& duas = m_scope.read(userDuasProvider);
    // No value yet says nothing about whether the id exists; the listener calls again when the
    // list changes.
    if (!duas.hasValue())
        return;
    const bool exists =
        std::any_of(duas.value().begin(), duas.value().end(), [this](const UserDuaRow& row) { return row.id == m_id; });
    m_shown = exists ? static_cast<QWidget*>(new DuaEditorPage(m_scope, m_id, this))
                     : static_cast<QWidget*>(new NotFoundPage(this));
    m_stack->addWidget(m_shown);
    m_stack->setCurrentWidget(m_shown);
    Q_EMIT decided();
}

}  // namespace velu
