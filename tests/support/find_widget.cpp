/*
 * Words a failed lookup and reads the text of a found widget; textIn() relies on findIn() to fail
 * the test on a miss and then returns an empty string.
 */
#include "support/find_widget.h"

#include "core/ui/clamped_text.h"
#include "core/ui/elided_line.h"

#include <QAbstractButton>
#include <QLabel>

namespace velu::test {

QString missingMessage(const char* type, const QString& name, const QObject* root)
{
    const QString under = !root                          ? QStringLiteral("(null)")
                          : root->objectName().isEmpty() ? QString::fromLatin1(root->metaObject()->className())
                                                         : root->objectName();
    // The three values go in together, so a "%1" inside a widget's name is not replaced in turn.
    return QStringLiteral("no %1 named \"%2\" under %3").arg(QString::fromLatin1(type), name, under);
}

QString textIn(const QObject* root, const QString& name, const char* file, int line)
{
    QWidget* widget = findIn<QWidget>(root, name, file, line);
    // A cast of null gives null, so a miss falls through to the empty return.
    if (auto* elided = qobject_cast<ElidedLine*>(widget))
        return elided->text();
    if (auto* clamped = qobject_cast<ClampedText*>(widget))
        return clamped->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    return {};
}

}  // namespace velu::test
