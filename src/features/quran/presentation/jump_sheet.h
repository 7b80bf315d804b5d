#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace velu {

class Scope;

// The go-to sheet: a verse by surah and ayah, or a mushaf page. A valid entry
// closes the sheet and then goes there; an invalid one shows the allowed
// range, in the interface digits, under its field. Typed texts and errors
// live as long as the sheet.
class JumpSheet : public QWidget {
    Q_OBJECT
public:
    // `surah`: the surah chosen at first, 1..114.
    JumpSheet(Scope& scope, int surah, QWidget* parent = nullptr);
    ~JumpSheet() override;

    void goToAyah();
    void goToPage();

Q_SIGNALS:
    // A valid entry: the sheet closes, then `location` is gone to.
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void showErrors();
    void leaveFor(const QString& location);

    Scope& m_scope;
    int m_surah;
    QString m_ayahError;
    QString m_pageError;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    QComboBox* m_surahBox = nullptr;
    QLineEdit* m_ayah = nullptr;
    QLineEdit* m_page = nullptr;
    QLabel* m_ayahErrorLabel = nullptr;
    QLabel* m_pageErrorLabel = nullptr;
    QString m_ayahText;
    QString m_pageText;
};

// Opens JumpSheet(surah) as a bottom sheet; completes when it closes.
QCoro::Task<void> showJumpSheet(QWidget* context, int surah);

}  // namespace velu
