#pragma once

#include "core/state/state.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

namespace velu {

class AppLifecycle;
struct PlayingRecord;

// The invisible layer around the routed content that feeds the reading and
// listening meters: hiding the window closes the reading interval (listening
// goes on), showing it again reopens it while its reader is open, and every
// change of what is being recited closes one listening interval and opens the
// next. It lives as long as the scope. It builds nothing before it is needed:
// the tracker is read at the first event that concerns it, and the recitation
// is followed once the audio player exists, since nothing plays before.
class QuranActivityBinding : public QWidget {
    Q_OBJECT
public:
    QuranActivityBinding(Scope& scope, QWidget* child, QWidget* parent = nullptr);
    ~QuranActivityBinding() override;

    QWidget* child() const { return m_child; }
    // Places the content, best made with this binding as its parent already.
    void setChild(QWidget* child);
    // Whether the recitation is being followed (the player exists).
    bool followsRecitation() const { return m_following; }

private:
    void hidden();
    void shown();
    void followRecitation();
    void heard(const std::optional<PlayingRecord>& record);

    Scope& m_scope;
    QPointer<QWidget> m_child;
    std::shared_ptr<AppLifecycle> m_lifecycle;
    bool m_following = false;
};

}  // namespace velu
