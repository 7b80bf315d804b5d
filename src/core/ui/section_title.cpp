/*
 * Lays out a heading label and, when a label for it is given, a text button that runs the caller's
 * function.
 */
#include "core/ui/section_title.h"

#include "core/ui/accessible_role.h"
#include "core/ui/themed_label.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace velu {

// The empty action label makes the other constructor leave out the button, so actionButton() stays
// null.
SectionTitle::SectionTitle(const QString& title, QWidget* parent) : SectionTitle(title, QString(), {}, parent) {}

SectionTitle::SectionTitle(const QString& title, const QString& actionLabel, std::function<void()> action,
                           QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sectionTitle"));
    // As tall as its text: a column with room to spare never stretches a heading.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 8);
    m_title = new ThemedLabel(title, TextStyle::titleMedium, PaletteRole::ink, this);
    m_title->setAccessibleName(title);
    markHeading(m_title);
    // The stretch of 1 gives the title the spare width and pushes a button to the far end.
    row->addWidget(m_title, 1);
    if (!actionLabel.isEmpty()) {
        m_action = new QPushButton(actionLabel, this);
        m_action->setObjectName(QStringLiteral("sectionTitleAction"));
        m_action->setProperty("veluRole", QStringLiteral("text"));
        m_action->setCursor(Qt::PointingHandCursor);
        // Calling an empty std::function throws, so a button without an action is shown but left
        // unconnected.
        if (action)
            connect(m_action, &QPushButton::clicked, this, [action] { action(); });
        row->addWidget(m_action);
    }
}

SectionTitle::~SectionTitle() = default;

QString SectionTitle::title() const
{
    return m_title->text();
}

void SectionTitle::setTitle(const QString& title)
{
    // The accessible name is a copy, not bound to the label's text, so both must change together
    // or a reader would speak the old title.
    m_title->setText(title);
    m_title->setAccessibleName(title);
}

}  // namespace velu
