/*
 * Lets the reader go to a verse or a page by number. build makes the whole form from the surah
 * list and runs again when that list or the interface language changes, so the chosen surah, the
 * typed texts and the errors are kept in members that outlive the widgets. goToAyah and goToPage
 * check the number, then either record an error for showErrors or pass the target to leaveFor,
 * which asks for the sheet to close before it navigates. showJumpSheet wraps the form in a bottom
 * sheet and waits for it to finish.
 */
#include "features/quran/presentation/jump_sheet.h"

#include "core/router/locations.h"
#include "core/router/router_provider.h"
#include "core/text/digits.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/chip.h"
#include "core/ui/drop_down.h"
#include "core/ui/number_field.h"
#include "core/ui/themed_label.h"
#include "features/quran/application/language_of.h"
#include "features/quran/application/quran_providers.h"
#include "features/quran/presentation/quran_load_state.h"
#include "l10n/gen/app_localizations.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcorosignal.h>

namespace velu {
namespace {

// The highest page accepted. The check and the error message both use it, so they agree on the
// range.
constexpr int kLastPage = 604;

}  // namespace

JumpSheet::JumpSheet(Scope& scope, int surah, QWidget* parent) : QWidget(parent), m_scope(scope), m_surah(surah)
{
    setObjectName(QStringLiteral("jump-sheet"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    scope.listen(
        surahsProvider, [this](const auto&, const auto&) { build(); }, this);
    build();
}

JumpSheet::~JumpSheet() = default;

void JumpSheet::changeEvent(QEvent* event)
{
    // Labels, digits and surah names all depend on the language, hence a full build. Before the
    // first build m_body is null and there is nothing to renew.
    if (event->type() == QEvent::LocaleChange && m_body)
        build();
    QWidget::changeEvent(event);
}

void JumpSheet::build()
{
    // Has to come before the delete below, which destroys the fields. While the load state is
    // shown the fields are null and the texts saved earlier stay, so they survive a reload of the
    // surahs.
    if (m_ayah)
        m_ayahText = m_ayah->text();
    if (m_page)
        m_pageText = m_page->text();
    delete m_body;
    // These widgets died with m_body. The null pointers are what showErrors, goToAyah and goToPage
    // test to see whether the form is there.
    m_surahBox = nullptr;
    m_ayah = m_page = nullptr;
    m_ayahErrorLabel = m_pageErrorLabel = nullptr;

    const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
    if (!surahs.hasValue() || surahs.hasError()) {
        m_body = quranLoadState({surahs}, this);
        m_column->addWidget(m_body);
        return;
    }
    const AppLocalizations& l10n = AppLocalizations::of(this);
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new ThemedLabel(l10n.jumpTitle(), TextStyle::titleLarge, PaletteRole::ink, m_body));

    column->addWidget(new ThemedLabel(l10n.jumpSurah(), TextStyle::labelMedium, PaletteRole::inkMuted, m_body));
    m_surahBox = new DropDown(m_body);
    m_surahBox->setObjectName(QStringLiteral("jump-surah"));
    m_surahBox->setAccessibleName(l10n.jumpSurah());
    // The surah number travels as item data, so a choice is read back without parsing the label.
    for (const Surah& s : surahs.value())
        m_surahBox->addItem(digitsOf(this, s.number) + QStringLiteral(". ") + surahName(this, s), s.number);
    // Surah 1 is index 0 and 114 is index 113; the bound keeps the index inside the box for a
    // number beyond either end.
    m_surahBox->setCurrentIndex(qBound(0, m_surah - 1, int(m_surahBox->count()) - 1));
    // Qt emits activated for a choice by the user, not for setCurrentIndex. The allowed verses
    // depend on the surah, so the old verse error is dropped while the typed verse stays.
    connect(m_surahBox, &QComboBox::activated, this, [this](int index) {
        m_surah = m_surahBox->itemData(index).toInt();
        m_ayahError.clear();
        showErrors();
    });
    column->addWidget(m_surahBox);

    // Builds one entry line: field, hidden-when-empty error below it, and button. The field and
    // error parameters are references to the members, which are set here. The button and the
    // Return key lead to the same method.
    const auto row = [&](QLineEdit*& field, QLabel*& error, const QString& key, const QString& label,
                         const QString& goKey, void (JumpSheet::*go)()) {
        auto* line = new QHBoxLayout;
        line->setSpacing(12);
        auto* fieldColumn = new QVBoxLayout;
        fieldColumn->setSpacing(4);
        const NumberField number = makeNumberField(key, label, m_body);
        field = number.field;
        fieldColumn->addWidget(number.box);
        error = new ThemedLabel(QString(), TextStyle::bodySmall, PaletteRole::error, m_body);
        error->setObjectName(key + QStringLiteral("-error"));
        error->setWordWrap(true);
        fieldColumn->addWidget(error);
        line->addLayout(fieldColumn, 1);
        auto* button = makeFilledButton(l10n.jumpGo(), m_body);
        button->setObjectName(goKey);
        // Level with the field, below its label.
        auto* buttonColumn = new QVBoxLayout;
        buttonColumn->setSpacing(0);
        // The space equals the label and the gap under it: with a label 16 high and a spacing of
        // 4, the button starts 20 down, where the field does.
        buttonColumn->addSpacing(number.label->sizeHint().height() + number.box->layout()->spacing());
        buttonColumn->addWidget(button);
        buttonColumn->addStretch(1);
        line->addLayout(buttonColumn);
        connect(button, &QPushButton::clicked, this, go);
        connect(field, &QLineEdit::returnPressed, this, go);
        column->addLayout(line);
    };
    row(m_ayah, m_ayahErrorLabel, QStringLiteral("jump-ayah"), l10n.jumpAyah(), QStringLiteral("jump-go"),
        &JumpSheet::goToAyah);
    row(m_page, m_pageErrorLabel, QStringLiteral("jump-page"), l10n.jumpPage(), QStringLiteral("jump-page-go"),
        &JumpSheet::goToPage);
    m_ayah->setText(m_ayahText);
    m_page->setText(m_pageText);
    m_column->addWidget(m_body);
    showErrors();
}

void JumpSheet::showErrors()
{
    if (m_ayahErrorLabel) {
        m_ayahErrorLabel->setText(m_ayahError);
        // A hidden label takes no room in the layout, so a field without an error has no blank
        // line under it.
        m_ayahErrorLabel->setVisible(!m_ayahError.isEmpty());
    }
    if (m_pageErrorLabel) {
        m_pageErrorLabel->setText(m_pageError);
        m_pageErrorLabel->setVisible(!m_pageError.isEmpty());
    }
}

void JumpSheet::goToAyah()
{
    const AsyncValue<QList<Surah>>& surahs = m_scope.read(surahsProvider);
    // There is nothing to check while the load state stands in for the form, or when the surah has
    // no entry in the list.
    if (!m_ayah || !surahs.hasValue() || m_surah < 1 || m_surah > surahs.value().size())
        return;
    const int count = surahs.value().at(m_surah - 1).ayahCount;
    const std::optional<std::int64_t> ayah = parseLocalizedInt(m_ayah->text());
    // The range is tested on the 64-bit value, before the narrowing to int, which could turn
    // 4294967297 into 1.
    if (ayah && *ayah >= 1 && *ayah <= count) {
        leaveFor(location::reader(m_surah, int(*ayah)));
        return;
    }
    // Reached both when the text gives no number and when the number is out of range: for a surah
    // of 7 verses, 0 and 8 end here with the range 1 to 7.
    m_ayahError = AppLocalizations::of(this).jumpAyahRange(digitsOf(this, 1), digitsOf(this, count));
    showErrors();
}

void JumpSheet::goToPage()
{
    if (!m_page)
        return;
    const std::optional<std::int64_t> page = parseLocalizedInt(m_page->text());
    if (page && *page >= 1 && *page <= kLastPage) {
        leaveFor(location::quranPage(int(*page)));
        return;
    }
    m_pageError = AppLocalizations::of(this).jumpPageRange(digitsOf(this, 1), digitsOf(this, kLastPage));
    showErrors();
}

void JumpSheet::leaveFor(const QString& location)
{
    // The router is taken while the sheet still lives; the sheet closes first.
    const std::shared_ptr<Router> router = m_scope.read(routerProvider);
    // Closing may end this object's life, so no member is used after the signal; the local shared
    // pointer keeps the router alive for the last step.
    Q_EMIT closeRequested();
    router->go(location);
}

QCoro::Task<void> showJumpSheet(QWidget* context, int surah)
{
    Scope* scope = context ? Scope::of(context) : nullptr;
    if (!scope)
        co_return;
    auto* content = new JumpSheet(*scope, surah, context);
    // The sheet lies over the window, outside the tree that carries the
    // interface language and direction: it takes them from where it opened.
    content->setLocale(context->locale());
    content->setLayoutDirection(context->layoutDirection());
    QPointer<BottomSheet> sheet = BottomSheet::show(context, content, AppLocalizations::of(context).jumpTitle());
    // The sheet is the connection's context, so the link goes with it, and the guarded pointer
    // turns null if the sheet is destroyed.
    QObject::connect(content, &JumpSheet::closeRequested, sheet, [sheet] {
        if (sheet)
            sheet->close(0);
    });
    // The caller's await lasts until the sheet reports that it has finished, however it was
    // closed.
    co_await qCoro(sheet.data(), &BottomSheet::finished);
}

}  // namespace velu
