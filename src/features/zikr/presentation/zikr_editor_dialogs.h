#pragma once

#include "core/ui/coalesced_refresh.h"
#include "core/ui/content_dialog.h"
#include "features/prayer_times/domain/prayer.h"
#include "features/zikr/domain/zikr.h"

#include <QCoro/QCoroTask>

#include <optional>

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;

namespace velu {

class AppLocalizations;
class ArabicKeyboard;
class Chip;
class RoundIconButton;
class Scope;
class SegmentedButtons;
class TextEditingController;
class ThemedLabel;

class WrapRow;

// A wrap row of chips 8 apart whose height follows the width it is given; the
// kit's minimum (every chip on a line of its own) would stretch the column.
WrapRow* editorWrapRow(QWidget* parent);

// A chip that acts at once (not a choice), with a glyph before its label in
// the palette's primary colour (the kit's chip look).
Chip* glyphChip(char16_t glyph, const QString& label, QWidget* parent);

// "At Fajr", "10 min before Maghrib", "قبل المغرب بـ١٥ دقيقة": the minutes in
// the catalogue's language's digits.
QString anchorLabel(const AppLocalizations& localizations, const PrayerAnchor& anchor);

// "Around a prayer" ("anchorDialog"): a prayer (not sunrise), before or after
// it, and how many minutes. Starts at fajr, after, 0 minutes every time.
class AnchorDialog : public ContentDialog {
    Q_OBJECT
public:
    explicit AnchorDialog(QWidget* host);
    ~AnchorDialog() override;

    PrayerAnchor anchor() const;

private:
    Prayer m_prayer = Prayer::fajr;
    bool m_after = true;
    int m_minutes = 0;
};

// "Quran ayat" ("quranRangeDialog"): a surah number and an ayah range in it,
// read in any of the three digit sets; "Add" only while the range lies in the
// loaded surah list.
class QuranRangeDialog : public ContentDialog {
    Q_OBJECT
public:
    QuranRangeDialog(QWidget* host, Scope& scope);
    ~QuranRangeDialog() override;

    // The range the fields name, or none while it is not valid.
    std::optional<QuranRangeSource> range() const;

private:
    void refresh();

    Scope& m_scope;
    QLineEdit* m_surah;
    QLineEdit* m_from;
    QLineEdit* m_to;
    ThemedLabel* m_surahName;
    ThemedLabel* m_error;
    CoalescedRefresh m_surahsRefresh{this, [this] { refresh(); }};
};

// "Your own text" ("ownTextDialog"): one to five lines, with the on-screen
// Arabic keyboard on request (the field is then read-only but keeps its cursor).
class OwnTextDialog : public ContentDialog {
    Q_OBJECT
public:
    explicit OwnTextDialog(QWidget* host);
    ~OwnTextDialog() override;

    // The text without surrounding white space.
    QString text() const;
    bool isKeyboardShown() const { return m_keyboardShown; }
    QPlainTextEdit* field() const { return m_field; }

private:
    void showKeyboard(bool on);

    QPlainTextEdit* m_field;
    TextEditingController* m_controller;
    RoundIconButton* m_toggle;
    ArabicKeyboard* m_keyboard = nullptr;
    bool m_keyboardShown = false;
};

// Each shows its step modally over `host`'s window and gives the value or none.
QCoro::Task<std::optional<PrayerAnchor>> askPrayerAnchor(QWidget* host);
QCoro::Task<std::optional<QuranRangeSource>> askQuranRange(QWidget* host, Scope& scope);
QCoro::Task<std::optional<QString>> askOwnText(QWidget* host);
// The "From my duas" sheet ("myDuasSheet"): the Arabic text of the user dua
// tapped; none when dismissed or when `host` went while the duas were read.
// Duas that cannot be read throw a WordedFailure that says so, without a sheet.
QCoro::Task<std::optional<QString>> pickFromMyDuas(QWidget* host, Scope& scope);

}  // namespace velu
