#include "core/ui/chip.h"

#include "core/ui/accessible_role.h"

#include <QFrame>

namespace velu {
namespace {

QPushButton* withRole(QPushButton* button, const char* role)
{
    button->setProperty("veluRole", QString::fromLatin1(role));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

}  // namespace

Chip::Chip(const QString& label, QWidget* parent, Kind kind) : QPushButton(parent)
{
    // Marked before its text and checkable state, which screen readers hear
    // of at once: an option is a radio button from the first word they get.
    if (kind == Kind::singleChoice)
        markSingleChoice(this);
    withRole(this, "chip");
    setText(label);
    setCheckable(true);
    setFocusPolicy(Qt::TabFocus);
}

Chip::~Chip() = default;

QPushButton* makeFilledButton(const QString& label, QWidget* parent)
{
    return withRole(new QPushButton(label, parent), "filled");
}

QPushButton* makeOutlinedButton(const QString& label, QWidget* parent)
{
    return withRole(new QPushButton(label, parent), "outlined");
}

QPushButton* makeTextButton(const QString& label, QWidget* parent)
{
    return withRole(new QPushButton(label, parent), "text");
}

QWidget* makeDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setProperty("veluRole", QStringLiteral("divider"));
    line->setFixedHeight(1);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}

}  // namespace velu
