#pragma once

#include "core/state/state.h"
#include "features/quran/domain/quran_text_settings.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace velu {

// Hands one QuranTextSettings down its subtree. Widgets that draw Quran text
// read it with of(), which also registers them as dependents: when a field
// that lays text out changes (font, size, ruled, spacing, frame), every live
// dependent receives a QuranTextScope::changeEventType() event and lays its
// text out again. A change of page turn or page sound alone reaches no one.
class QuranTextScope : public QWidget {
    Q_OBJECT
public:
    QuranTextScope(const QuranTextSettings& settings, QWidget* child, QWidget* parent = nullptr);
    ~QuranTextScope() override;

    const QuranTextSettings& settings() const { return m_settings; }
    void setSettings(const QuranTextSettings& settings);

    // The settings of the nearest scope above `dependent`, or the defaults
    // when there is none; registers `dependent` with that scope.
    static QuranTextSettings of(QWidget* dependent);
    // The event a dependent receives when its settings changed.
    static QEvent::Type changeEventType();

private:
    QuranTextSettings m_settings;
    QList<QPointer<QWidget>> m_dependents;
};

// The application-wide scope: follows quranTextSettingsProvider for as long
// as it lives.
QuranTextScope* makeAppQuranTextScope(Scope& scope, QWidget* child, QWidget* parent);

// Puts the reading mode's palette around a reader page: the page and its app
// bar, body and bars take it; with the `app` mode it is the application's.
class ReadingSurface : public QWidget {
    Q_OBJECT
public:
    ReadingSurface(Scope& scope, QWidget* child, QWidget* parent = nullptr);
    ~ReadingSurface() override;

private:
    void apply(ReadingMode mode);
};

}  // namespace velu
