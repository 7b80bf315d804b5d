#pragma once

#include "data/db/tables/translation_tables.h"
#include "features/quran/domain/ayah_ref.h"
#include "features/translations/domain/translation_settings.h"

#include <QPointer>
#include <QWidget>

class QPushButton;

namespace velu {

class BottomSheet;
class ThemedLabel;

// One verse's translation under its Arabic text: the text in bodyLarge, laid out
// in the pack's direction and marked with its language; when the verse has
// footnotes, a "Notes" button (key "notes-<surah>-<ayah>") at the start edge
// opens them in a sheet with the source line.
class TranslationBlock : public QWidget {
    Q_OBJECT
public:
    TranslationBlock(const InstalledPackRow& pack, AyahRef ref, TranslationEntry entry, QWidget* parent = nullptr);
    ~TranslationBlock() override;

    const TranslationEntry& entry() const { return m_entry; }
    QPushButton* notesButton() const { return m_notes; }
    // Opens the footnotes sheet (what the button does); the sheet closes itself.
    BottomSheet* showNotes();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    InstalledPackRow m_pack;
    AyahRef m_ref;
    TranslationEntry m_entry;
    ThemedLabel* m_text = nullptr;
    QPushButton* m_notes = nullptr;
};

// The pack's text direction and locale, for every surface that shows its text.
Qt::LayoutDirection packDirection(const InstalledPackRow& pack);
QLocale packLocale(const InstalledPackRow& pack);

}  // namespace velu
