/*
 * Finds where a screen reader would be given no name, a wrong role or a name in the wrong
 * language, and returns each finding as a line of text. accessibleTree flattens the visible
 * accessibility tree under a widget; accessFaults reads that list for controls and radio buttons,
 * then goes over the widgets themselves for tab stops, single choices, headings and menus. The
 * objects met in the tree are remembered, so that a focusable widget absent from it can be told
 * apart. An empty result means that no check found anything.
 */
#include "support/access_audit.h"

#include "core/ui/keyboard_focus.h"
#include "core/ui/section_title.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QButtonGroup>
#include <QLabel>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace velu::test {
namespace {

// Roles that a user acts on and that therefore need a name. Other roles, such as static text, are
// not held to it by the first pass of accessFaults.
bool isInteractive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Link:
    case QAccessible::ListItem:
    case QAccessible::MenuItem:
    case QAccessible::PageTab:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
        return true;
    default:
        return false;
    }
}

bool isMark(QChar c)
{
    // The left-to-right, right-to-left and Arabic letter marks, the isolates and the embeddings
    // and overrides. They are invisible, but would make a name differ from its entry in a list of
    // allowed names.
    const char16_t u = c.unicode();
    return u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x2066 && u <= 0x2069) || (u >= 0x202A && u <= 0x202E);
}

// A name a reader can say: at least one letter or digit outside the icon fonts' private use area.
bool sayable(const QString& name)
{
    return std::any_of(name.begin(), name.end(), [](QChar c) {
        return (c.isLetterOrNumber()) && !(c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF);
    });
}

// True when there is at least one letter and every letter lies below U+0250, where the Latin
// blocks up to Extended-B end. Digits and signs are passed over: "Juz 3" is Latin only, "3:4" is
// not as it has no letter, and one Arabic letter is enough to make a mixed name false.
bool latinOnly(const QString& name)
{
    bool latin = false;
    for (QChar c : name) {
        if (!c.isLetter())
            continue;
        if (c.unicode() >= 0x0250)
            return false;
        latin = true;
    }
    return latin;
}

// Names an object for a fault message. A widget without an object name borrows that of its nearest
// named ancestor, marked with ">": an unnamed QToolButton inside "header" becomes "header>
// (QToolButton)". Null is accepted.
QString describe(QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    QString name = object ? object->objectName() : QString();
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; name.isEmpty() && w; w = w->parentWidget()) {
        if (!w->objectName().isEmpty())
            name = w->objectName() + QStringLiteral(">");
    }
    // Both values go into one arg call, so a "%1" or "%2" inside a name is not replaced in turn.
    return QStringLiteral("%1 (%2)").arg(
        name, object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("no object"));
}

// The titles of pages, sheets, dialogs and sections, by object name (or its
// start, before a key).
bool isTitle(const QString& objectName)
{
    // Titles are known by object name alone: a new title is not checked until its name is added
    // here or it starts with one of the prefixes.
    static const QStringList names = {
        QStringLiteral("titleLabel"),        QStringLiteral("reader-title"),     QStringLiteral("zikrListTitle"),
        QStringLiteral("zikrSessionTitle"),  QStringLiteral("asrTitle"),         QStringLiteral("adjustTitle"),
        QStringLiteral("alertTitle"),        QStringLiteral("plan-steps-title"), QStringLiteral("plan-quick-title"),
        QStringLiteral("quran-text-title"),  QStringLiteral("r-title"),          QStringLiteral("dialogTitle"),
        QStringLiteral("reciterSheetTitle"),
    };
    static const QStringList prefixes = {QStringLiteral("welcome-title-"), QStringLiteral("adhkar-title-")};
    return names.contains(objectName)
           || std::any_of(prefixes.begin(), prefixes.end(), [&](const QString& p) { return objectName.startsWith(p); });
}

// Collects depth first, a parent before its children. The seen set stops an interface that is
// reached twice, and the depth limit bounds the recursion.
void walk(QAccessibleInterface* face, QList<QAccessibleInterface*>& out, QSet<QAccessibleInterface*>& seen, int depth)
{
    if (!face || !face->isValid() || seen.contains(face) || depth > 200)
        return;
    seen.insert(face);
    // An invisible interface takes its whole subtree out of the list, as its children are never
    // visited.
    if (face->state().invisible)
        return;
    out.append(face);
    for (int i = 0; i < face->childCount(); ++i)
        walk(face->child(i), out, seen, depth + 1);
}

}  // namespace

// The root must be shown: Qt reports a hidden widget as invisible, and the list would then be
// empty. The interfaces belong to Qt, so use them only while the widgets live.
QList<QAccessibleInterface*> accessibleTree(QWidget* root)
{
    QList<QAccessibleInterface*> out;
    QSet<QAccessibleInterface*> seen;
    walk(QAccessible::queryAccessibleInterface(root), out, seen, 0);
    return out;
}

// The language "en" switches the language checks off. choicePrefixes are starts of object names
// whose checkable buttons must read as radio buttons even outside an exclusive group, and
// latinNames are the names allowed to stay in Latin letters, compared whole.
QStringList accessFaults(QWidget* root, const QString& language, const QStringList& choicePrefixes,
                         const QStringList& latinNames)
{
    QStringList faults;
    const auto said = [](QString name) {
        // Marks go first, since trimming would stop at a mark and leave the space behind it.
        name.removeIf(isMark);
        return name.trimmed();
    };
    // A name said in Latin letters in the Arabic or Urdu interface.
    const auto foreign = [&](const QString& name) {
        return language != QLatin1String("en") && latinOnly(name) && !latinNames.contains(name);
    };
    const QList<QAccessibleInterface*> tree = accessibleTree(root);
    QSet<QObject*> reached;
    for (QAccessibleInterface* face : tree) {
        // Items inside a view may have no QObject, so null can come in here; describe then writes
        // "no object".
        reached.insert(face->object());
        const QAccessible::Role role = face->role();
        if (!isInteractive(role))
            continue;
        const QString name = said(face->text(QAccessible::Name));
        if (!sayable(name))
            faults << describe(face->object()) + QStringLiteral(": unnamed \"%1\"").arg(name);
        else if (foreign(name))
            faults << describe(face->object()) + QStringLiteral(": not in the interface language \"%1\"").arg(name);
    }
    // Whatever Tab stops at says what it is and what it is called.
    for (QWidget* stop : tabStops(root)) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(stop);
        QString name = face ? face->text(QAccessible::Name) : QString();
        name.removeIf(isMark);
        const QAccessible::Role role = face ? face->role() : QAccessible::NoRole;
        // Client is the role Qt gives a plain QWidget, so a custom control that never set its own
        // role is caught here even when it has a name.
        if (!sayable(name) || role == QAccessible::Client || role == QAccessible::NoRole)
            faults << describe(stop)
                          + QStringLiteral(": Tab stop without a name and a role (role %1, \"%2\")")
                                .arg(int(role))
                                .arg(name.trimmed());
    }
    // A radio button is read with the name of its group, in the interface
    // language: what labels it, or the first container up that is more than a
    // filler (a viewport, a scroll area's content), a group or a list with a
    // name.
    for (QAccessibleInterface* face : tree) {
        if (face->role() != QAccessible::RadioButton)
            continue;
        QStringList groupNames;
        for (const auto& label : face->relations(QAccessible::Label))
            groupNames << said(label.first->text(QAccessible::Name));
        if (groupNames.isEmpty()) {
            QAccessibleInterface* group = face->parent();
            // Only nameless Client containers are climbed past. A Client with a name ends the
            // climb too, and is then reported because it is neither a group nor a list.
            while (group && group->role() == QAccessible::Client && !sayable(group->text(QAccessible::Name)))
                group = group->parent();
            const QAccessible::Role role = group ? group->role() : QAccessible::NoRole;
            // When the climb ran out of parents the role is NoRole, which makes the first half
            // true, so the null group is never asked for its text.
            if ((role != QAccessible::Grouping && role != QAccessible::List)
                || !sayable(group->text(QAccessible::Name))) {
                faults << describe(face->object())
                              + QStringLiteral(": radio button in a group without a name (in %1 \"%2\")")
                                    .arg(group ? describe(group->object()) : QStringLiteral("nothing"),
                                         group ? group->text(QAccessible::Name) : QString());
                continue;
            }
            groupNames << said(group->text(QAccessible::Name));
        }
        for (const QString& name : groupNames) {
            if (foreign(name))
                faults << describe(face->object())
                              + QStringLiteral(
                                    ": radio button in a group whose name is not in the interface language "
                                    "\"%1\"")
                                    .arg(name);
        }
    }
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        // A widget that hands its focus on (a spin box's field) is never where the focus stands.
        if (!widget->isVisibleTo(root) || !widget->isEnabled() || widget->isWindow()
            || !(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy())
            continue;
        // Being a visible child is not enough: the parent's interface must also list the widget,
        // or a reader cannot get to it.
        if (!reached.contains(widget))
            faults << describe(widget) + QStringLiteral(": not in the tree");
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (!button || !button->isCheckable())
            continue;
        // A button alone in an exclusive group offers no choice between several, so it does not
        // count as grouped.
        const bool grouped = button->group() && button->group()->exclusive() && button->group()->buttons().size() > 1;
        const bool named = std::any_of(choicePrefixes.begin(), choicePrefixes.end(),
                                       [&](const QString& prefix) { return button->objectName().startsWith(prefix); });
        if (!grouped && !named)
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
        // The checked state must agree with the button as well as the role. In the message, -1
        // means that the button has no interface.
        if (!face || face->role() != QAccessible::RadioButton || !face->state().checkable
            || bool(face->state().checked) != button->isChecked())
            faults << describe(widget)
                          + QStringLiteral(": single choice read as role %1").arg(face ? int(face->role()) : -1);
    }
    for (SectionTitle* title : root->findChildren<SectionTitle*>()) {
        if (!title->isVisibleTo(root))
            continue;
        bool heading = false;
        for (QWidget* child : title->findChildren<QWidget*>()) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(child);
            // One heading at any depth inside is enough, but its name must equal the title
            // exactly.
            heading =
                heading
                || (face && face->role() == QAccessible::Heading && face->text(QAccessible::Name) == title->title());
        }
        if (!heading)
            faults << describe(title) + QStringLiteral(": section title read as no heading");
    }
    for (QWidget* title : root->findChildren<QWidget*>()) {
        if (!isTitle(title->objectName()) || !title->isVisibleTo(root))
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(title);
        if (!face || face->role() != QAccessible::Heading || !sayable(face->text(QAccessible::Name)))
            faults << describe(title) + QStringLiteral(": title read as no heading");
    }
    // A menu's entries are read as it opens: in the interface language too.
    if (language != QLatin1String("en")) {
        for (QMenu* menu : root->findChildren<QMenu*>()) {
            for (QAction* action : menu->actions()) {
                QString text = action->text();
                // The ampersand marks the shortcut letter and is not part of the name: "&Copy" has
                // to match "Copy" in latinNames.
                text.remove(u'&');
                if (!action->isSeparator() && foreign(text))
                    faults << describe(menu)
                                  + QStringLiteral(": menu entry not in the interface language \"%1\"").arg(text);
            }
        }
    }
    // Two unnamed buttons of one class under the same parent give the same text and become one
    // entry, so the length of the list is not the number of faulty widgets.
    faults.removeDuplicates();
    return faults;
}

}  // namespace velu::test
