#pragma once

#include "core/state/state.h"
#include "core/ui/page_frame.h"

#include <QPointer>
#include <QStringList>

#include <optional>

class QLineEdit;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

namespace velu {

class ArabicKeyboard;
class BoundedTextEdit;
class BusySpinner;
class RoundIconButton;
class TextEditingController;
class ThemedLabel;
class WrapRow;
struct RouteArgs;

// "/duas/new" and the editor of one user dua: title, Arabic text (with the
// on-screen Arabic keyboard), pictures and PDF pages, translation and note.
// Nothing is stored until "Save"; after a save or a deletion the dua picture
// folder is pruned of every file no stored dua names. "Save" waits while a
// picture or PDF import runs, whose files that prune would otherwise delete.
class DuaEditorPage : public PageFrame {
    Q_OBJECT
public:
    DuaEditorPage(Scope& scope, std::optional<qint64> id, QWidget* parent = nullptr);
    ~DuaEditorPage() override;

    // The route's page: a new dua, or the editor of a stored one (see DuaEditRoute).
    static QWidget* fromRoute(Scope& scope, const RouteArgs& args, QWidget* parent);

    std::optional<qint64> id() const { return m_id; }
    const QStringList& images() const { return m_images; }
    bool isBusy() const { return m_busy; }
    bool isLoaded() const { return m_loaded; }
    bool showsArabicKeyboard() const { return m_arabicKeyboard; }

    // What the buttons do, for callers that wait on them.
    QCoro::Task<void> addPictures(bool pdf);
    QCoro::Task<void> save();
    QCoro::Task<void> remove();
    void removePicture(int index);
    void setArabicKeyboard(bool on);

Q_SIGNALS:
    void busyChanged(bool busy);

protected:
    void retranslate() override;

private:
    void fill();
    void setBusy(bool busy);
    void showPictures();
    void showArabicError();
    void startPrune();

    Scope& m_scope;
    std::optional<qint64> m_id;
    QStringList m_images;
    bool m_arabicKeyboard = false;
    bool m_busy = false;
    bool m_saving = false;
    bool m_loaded = false;
    std::optional<QString> m_arabicError;

    TextEditingController* m_titleText = nullptr;
    TextEditingController* m_arabicText = nullptr;
    TextEditingController* m_translationText = nullptr;
    TextEditingController* m_noteText = nullptr;
    QLineEdit* m_title = nullptr;
    BoundedTextEdit* m_arabic = nullptr;
    BoundedTextEdit* m_translation = nullptr;
    QLineEdit* m_note = nullptr;
    ThemedLabel* m_titleLabel = nullptr;
    ThemedLabel* m_arabicLabel = nullptr;
    ThemedLabel* m_arabicErrorLabel = nullptr;
    ThemedLabel* m_translationLabel = nullptr;
    ThemedLabel* m_noteLabel = nullptr;
    ThemedLabel* m_pictureHint = nullptr;
    ThemedLabel* m_closing = nullptr;
    RoundIconButton* m_keyboardToggle = nullptr;
    RoundIconButton* m_delete = nullptr;
    QPushButton* m_save = nullptr;
    QWidget* m_strip = nullptr;
    QPushButton* m_addImage = nullptr;
    QPushButton* m_addPdf = nullptr;
    BusySpinner* m_spinner = nullptr;
    ArabicKeyboard* m_keyboard = nullptr;
};

// "/duas/:id/edit": empty while the user duas load, then the editor of that
// dua, or NotFoundPage when no stored dua has the id (saving through an empty
// editor would report success and prune the pictures just attached).
class DuaEditRoute : public QWidget {
    Q_OBJECT
public:
    DuaEditRoute(Scope& scope, qint64 id, QWidget* parent = nullptr);
    ~DuaEditRoute() override;

    // The page shown once the list is in: the editor or NotFoundPage; null before.
    QWidget* shown() const { return m_shown; }

Q_SIGNALS:
    void decided();

private:
    void decide();

    Scope& m_scope;
    qint64 m_id;
    QStackedLayout* m_stack = nullptr;
    QPointer<QWidget> m_shown;
};

}  // namespace velu
