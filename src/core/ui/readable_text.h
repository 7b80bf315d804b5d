#pragma once

#include <QString>

class QWidget;

namespace velu {

// A widget that paints a text itself (a verse, a dua) mixes this in, so a
// screen reader reads that text: the factory that readableTextSupport()
// installs gives it a static text interface named by the text and whose text
// attributes carry the widget's own locale as its language.
class ReadableText {
public:
    virtual ~ReadableText();
    // The text as a reader should hear it, in logical order.
    virtual QString readableText() const = 0;
};

// Installs the factory (once) for ReadableText widgets and for labels whose
// locale was set apart from the interface's (a translation in its pack's
// language).
void readableTextSupport();

// The language a widget's text is in, as assistive technology names it ("ar").
QString textLanguage(const QWidget* widget);

}  // namespace velu
