/*
 * Edits text values as plain functions and keeps one such value in step with a bound Qt field.
 * insertText and backspaceText take a value and return a new one, both working on the range from
 * rangeOf. The controller holds the current value: setValue sends it out through pushToField, and
 * the field's signals bring user edits back through pullFromField. Both directions check
 * m_syncing, so the signals a push raises are not read back as edits.
 */
#include "core/ui/text_editing.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBoundaryFinder>
#include <QTextCursor>

namespace velu {
namespace {

// Gives the selection as an ordered range inside the text. One negative end is enough to mean the
// end of the text; otherwise both are clamped and sorted, so 7 and 2 in a text of 5 give 2 and 5.
std::pair<int, int> rangeOf(const TextEditingValue& value)
{
    const int length = int(value.text.size());
    if (value.selectionStart < 0 || value.selectionEnd < 0)
        return {length, length};
    const int a = qBound(0, value.selectionStart, length);
    const int b = qBound(0, value.selectionEnd, length);
    return {qMin(a, b), qMax(a, b)};
}

}  // namespace

TextEditingValue insertText(const TextEditingValue& value, const QString& text)
{
    const auto [start, end] = rangeOf(value);
    TextEditingValue next;
    next.text = value.text.left(start) + text + value.text.mid(end);
    next.selectionStart = next.selectionEnd = start + int(text.size());
    return next;
}

TextEditingValue backspaceText(const TextEditingValue& value)
{
    const auto [start, end] = rangeOf(value);
    if (start != end)
        return insertText(value, QString());
    if (start == 0)
        return value;
    const QString before = value.text.left(start);
    // Only the text before the caret is searched, from its end. For one letter and an emoji of two
    // code units, the caret at 3 finds the boundary 1, so both halves of the emoji go together.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, before);
    graphemes.toEnd();
    const int cut = int(graphemes.toPreviousBoundary());
    const int keep = cut < 0 ? 0 : cut;
    TextEditingValue next;
    next.text = before.left(keep) + value.text.mid(start);
    next.selectionStart = next.selectionEnd = keep;
    return next;
}

TextEditingController::TextEditingController(QObject* parent) : QObject(parent) {}

TextEditingController::~TextEditingController() = default;

void TextEditingController::setValue(const TextEditingValue& value)
{
    if (value == m_value)
        return;
    m_value = value;
    pushToField();
    Q_EMIT valueChanged(m_value);
}

void TextEditingController::bind(QLineEdit* field)
{
    m_line = field;
    m_plain = nullptr;
    // The held value replaces the field's content, so text already in the field is lost on
    // binding.
    pushToField();
    connect(field, &QLineEdit::textEdited, this, [this] { pullFromField(); });
    connect(field, &QLineEdit::cursorPositionChanged, this, [this] { pullFromField(); });
    connect(field, &QLineEdit::selectionChanged, this, [this] { pullFromField(); });
}

void TextEditingController::bind(QPlainTextEdit* field)
{
    m_plain = field;
    m_line = nullptr;
    pushToField();
    connect(field, &QPlainTextEdit::textChanged, this, [this] { pullFromField(); });
    connect(field, &QPlainTextEdit::cursorPositionChanged, this, [this] { pullFromField(); });
}

void TextEditingController::pushToField()
{
    if (m_syncing)
        return;
    m_syncing = true;
    const auto [start, end] = rangeOf(m_value);
    if (m_line) {
        // setText clears the undo history, so it is left out when only the selection moved.
        if (m_line->text() != m_value.text)
            m_line->setText(m_value.text);
        if (start == end)
            m_line->setCursorPosition(end);
        else
            m_line->setSelection(start, end - start);
    } else if (m_plain) {
        if (m_plain->toPlainText() != m_value.text)
            m_plain->setPlainText(m_value.text);
        QTextCursor cursor = m_plain->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        m_plain->setTextCursor(cursor);
    }
    m_syncing = false;
}

void TextEditingController::pullFromField()
{
    if (m_syncing)
        return;
    TextEditingValue next;
    if (m_line) {
        next.text = m_line->text();
        // Without a selection QLineEdit answers −1 for its start, so the caret is read instead.
        if (m_line->hasSelectedText()) {
            next.selectionStart = m_line->selectionStart();
            next.selectionEnd = m_line->selectionEnd();
        } else {
            next.selectionStart = next.selectionEnd = m_line->cursorPosition();
        }
    } else if (m_plain) {
        next.text = m_plain->toPlainText();
        const QTextCursor cursor = m_plain->textCursor();
        next.selectionStart = cursor.selectionStart();
        next.selectionEnd = cursor.selectionEnd();
    } else {
        return;
    }
    // One edit can raise several signals; those that bring nothing new end here.
    if (next == m_value)
        return;
    m_value = next;
    Q_EMIT valueChanged(m_value);
}

}  // namespace velu
