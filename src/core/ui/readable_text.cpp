/*
 * Gives assistive technology the text of widgets that paint it themselves, and of labels with a
 * locale of their own. readableTextSupport() registers readableFactory with Qt, which calls it
 * when an object needs an accessible interface. The factory answers with a ReadableAccessible
 * holding a function that fetches the text, so queries read the text as it is at that moment. For
 * other objects it returns null, and Qt goes on looking elsewhere.
 */
#include "core/ui/readable_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QLocale>
#include <QWidget>

#include <functional>

namespace velu {
namespace {

// A read-only text: no caret, no selection; character boxes are not known for
// painted text, so a reader asks for the whole widget's box.
class ReadableAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    ReadableAccessible(QWidget* widget, std::function<QString()> text)
        : QAccessibleWidget(widget, QAccessible::StaticText), m_text(std::move(text))
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The caller gets a bare void*, so the cast must come first: the text interface is the
        // second base and lies at another address than `this`.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override
    {
        // A name set on the widget wins; the painted text stands in only for an empty one.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return m_text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }

    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    // `end` is exclusive: 1 and 3 on "salam" give "al".
    QString text(int start, int end) const override { return m_text().mid(start, end - start); }
    int characterCount() const override { return int(m_text().size()); }
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        Q_UNUSED(offset);
        return QStringLiteral("language:%1;").arg(textLanguage(widget()));
    }

private:
    std::function<QString()> m_text;
};

QAccessibleInterface* readableFactory(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    // ReadableText is no QObject, so qobject_cast cannot find it.
    if (auto* readable = dynamic_cast<ReadableText*>(object))
        return new ReadableAccessible(widget, [readable] { return readable->readableText(); });
    // Qt sets this attribute in setLocale(), so a label that merely inherits its locale keeps Qt's
    // own interface.
    if (className == QLatin1String("velu::ThemedLabel") && widget->testAttribute(Qt::WA_SetLocale)) {
        auto* label = static_cast<QLabel*>(widget);
        return new ReadableAccessible(widget, [label] { return label->text(); });
    }
    return nullptr;
}

}  // namespace

ReadableText::~ReadableText() = default;

void readableTextSupport()
{
    static const bool installed = [] {
        QAccessible::installFactory(readableFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QString textLanguage(const QWidget* widget)
{
    return QLocale::languageToCode(widget->locale().language());
}

}  // namespace velu
