#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace velu {

// A text and its selection in UTF-16 code units; start and end −1 mean no
// selection (edits then apply at the end of the text).
struct TextEditingValue {
    QString text;
    int selectionStart = -1;
    int selectionEnd = -1;

    bool operator==(const TextEditingValue&) const = default;
};

// Replaces the selection (or inserts at the caret) with `text`; the caret
// follows the inserted text.
TextEditingValue insertText(const TextEditingValue& value, const QString& text);
// Deletes the selection, or the one user-perceived character (extended
// grapheme cluster) before the caret; nothing at the start of the text.
TextEditingValue backspaceText(const TextEditingValue& value);

// The editing state of one text field: every change replaces the value in one
// assignment, so the bound field and listeners see one change per edit. Binds
// to at most one QLineEdit or QPlainTextEdit, mirroring it both ways; does not
// own it.
class TextEditingController : public QObject {
    Q_OBJECT
public:
    explicit TextEditingController(QObject* parent = nullptr);
    ~TextEditingController() override;

    const TextEditingValue& value() const { return m_value; }
    void setValue(const TextEditingValue& value);
    QString text() const { return m_value.text; }

    void bind(QLineEdit* field);
    void bind(QPlainTextEdit* field);

Q_SIGNALS:
    void valueChanged(const velu::TextEditingValue& value);

private:
    void pushToField();
    void pullFromField();

    TextEditingValue m_value;
    QPointer<QLineEdit> m_line;
    QPointer<QPlainTextEdit> m_plain;
    bool m_syncing = false;
};

}  // namespace velu
