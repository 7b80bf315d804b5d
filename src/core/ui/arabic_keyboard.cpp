/*
 * Builds a grid of key buttons whose clicks edit the value of a text controller. The constructor
 * lays out the letter rows and the row with space and backspace, and ties each button to a lambda
 * that calls insert or backspace. Those two read the controller's value, pass it through
 * insertText or backspaceText and set the result back, so the keyboard holds no text of its own.
 * The object name made from a key's id is how nameKeys finds the two sign keys again when the
 * widget is polished or its locale changes.
 */
#include "core/ui/arabic_keyboard.h"

#include "core/ui/text_editing.h"
#include "core/ui/theme/palette_theme.h"
#include "l10n/gen/app_localizations.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velu {
namespace {

QStringList fromCodepoints(std::initializer_list<char16_t> codepoints)
{
    QStringList keys;
    for (char16_t c : codepoints)
        keys << QString(QChar(c));
    return keys;
}

}  // namespace

QList<QStringList> ArabicKeyboard::letterRows()
{
    // Every row has eleven entries and every letter key the same stretch, so the columns line up;
    // a row of another length would get keys of another width.
    return {
        fromCodepoints({0x0636, 0x0635, 0x062B, 0x0642, 0x0641, 0x063A, 0x0639, 0x0647, 0x062E, 0x062D, 0x062C}),
        fromCodepoints({0x0634, 0x0633, 0x064A, 0x0628, 0x0644, 0x0627, 0x062A, 0x0646, 0x0645, 0x0643, 0x0637}),
        fromCodepoints({0x0630, 0x0621, 0x0624, 0x0626, 0x0631, 0x0649, 0x0629, 0x0648, 0x0632, 0x0638, 0x062F}),
        fromCodepoints({0x0623, 0x0625, 0x0622, 0x064E, 0x064F, 0x0650, 0x0651, 0x0652, 0x064B, 0x064C, 0x064D}),
    };
}

QString ArabicKeyboard::keyLabel(const QString& text)
{
    // Only what the key shows changes: U+064E is drawn as U+0640 U+064E, while the click still
    // inserts U+064E alone.
    if (!text.isEmpty() && text.at(0).unicode() >= 0x064B && text.at(0).unicode() <= 0x0652)
        return QString(QChar(0x0640)) + text;
    return text;
}

ArabicKeyboard::ArabicKeyboard(TextEditingController* controller, QWidget* parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("arabicKeyboard"));
    // Puts the first key added to a row at its right-hand end, the order in which letterRows lists
    // them.
    setLayoutDirection(Qt::RightToLeft);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 5, 4, 4);
    column->setSpacing(0);
    const auto key = [this](QHBoxLayout* row, const QString& label, const QString& id, int flex, auto action) {
        auto* button = new KeyboardKey(label, id, this);
        connect(button, &QAbstractButton::clicked, this, action);
        row->addWidget(button, flex);
    };
    for (const QStringList& letters : letterRows()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        for (const QString& letter : letters)
            key(row, keyLabel(letter), letter, 1, [this, letter] { insert(letter); });
        column->addLayout(row);
    }
    auto* last = new QHBoxLayout;
    last->setSpacing(0);
    // The id " " gives the object name "ak- ", which nameKeys looks up; change both together.
    key(last, QString(QChar(0x2423)), QStringLiteral(" "), 6, [this] { insert(QStringLiteral(" ")); });
    key(last, QString(QChar(0x232B)), QStringLiteral("backspace"), 2, [this] { backspace(); });
    column->addLayout(last);
}

void ArabicKeyboard::nameKeys()
{
    // The letters name themselves; the two signs are named in the interface language.
    const AppLocalizations& l10n = AppLocalizations::of(this);
    if (auto* space = findChild<KeyboardKey*>(QStringLiteral("ak- ")))
        space->setAccessibleName(l10n.kitKeySpace());
    if (auto* erase = findChild<KeyboardKey*>(QStringLiteral("ak-backspace")))
        erase->setAccessibleName(l10n.kitKeyBackspace());
}

bool ArabicKeyboard::event(QEvent* event)
{
    // Named once it stands in the tree whose locale is the interface language.
    if (event->type() == QEvent::Polish || event->type() == QEvent::LocaleChange)
        nameKeys();
    return QWidget::event(event);
}

ArabicKeyboard::~ArabicKeyboard() = default;

void ArabicKeyboard::insert(const QString& text)
{
    // The QPointer turns null when the controller is destroyed first; the keys then do nothing.
    if (m_controller)
        m_controller->setValue(insertText(m_controller->value(), text));
}

void ArabicKeyboard::backspace()
{
    if (m_controller)
        m_controller->setValue(backspaceText(m_controller->value()));
}

void ArabicKeyboard::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    QPainter p(this);
    p.fillRect(rect(), palette.tint);
    p.fillRect(QRect(0, 0, width(), 1), palette.line);
}

KeyboardKey::KeyboardKey(const QString& label, const QString& id, QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("ak-") + id);
    setText(label);
    setAccessibleName(label);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Repaints the key as the pointer enters and leaves, which the underMouse tint in paintEvent
    // relies on.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setLayoutDirection(Qt::RightToLeft);
}

void KeyboardKey::paintEvent(QPaintEvent*)
{
    const VeluPalette palette = paletteOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The rows have no spacing, so this inset makes the gaps: a key 48 high shows a card 44 high,
    // and a click in the gap still reaches a key.
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    p.fillPath(shape, palette.card);
    if (isDown())
        p.fillPath(shape, withAlpha(palette.primary, 0.14));
    else if (underMouse())
        p.fillPath(shape, withAlpha(palette.primary, 0.06));
    QFont font = textFont(TextStyle::bodyLarge);
    font.setPixelSize(20);
    p.setFont(font);
    p.setPen(palette.ink);
    p.drawText(box, Qt::AlignCenter, text());
}

}  // namespace velu
