#pragma once

#include "core/prefs/preference_store.h"
#include "core/state/state.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace velu {

// The restart callback; its own value (no override) does nothing.
using RestartCallback = std::function<void()>;
inline const Provider<RestartCallback> appRestartProvider{"appRestartProvider",
                                                          [](Ref&) { return RestartCallback([] {}); }};

// The restartable holder: shows the builder's subtree under a key; the restart
// callback swaps the key, which discards the subtree (and its scope) and builds
// it again. Several calls before the rebuild give one rebuild.
class AppRestart : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*(RestartCallback restart, QWidget* parent)>;
    explicit AppRestart(Builder builder, QWidget* parent = nullptr);
    ~AppRestart() override;

    quint64 key() const { return m_key; }
    QWidget* child() const { return m_child; }

Q_SIGNALS:
    void rebuilt();

private:
    void build();
    void requestRestart();

    Builder m_builder;
    QPointer<QWidget> m_child;
    quint64 m_key = 0;
    bool m_pending = false;
    std::shared_ptr<const void> m_alive = std::make_shared<char>();
};

// Owns a dependency scope for its subtree; the scope goes after the widgets.
class ScopeHost : public QWidget {
    Q_OBJECT
public:
    ScopeHost(std::vector<Override> overrides, QWidget* parent = nullptr);
    ~ScopeHost() override;
    Scope& scope() { return *m_scope; }
    void setContent(QWidget* content);

private:
    std::unique_ptr<Scope> m_scope;
    QPointer<QWidget> m_content;
};

// Builds the routed content of the root view (the router's shell) for a scope.
// The router installs it; without it the root shows an empty page.
using RoutedContentBuilder = std::function<QWidget*(Scope& scope, QWidget* parent)>;
void setRoutedContentBuilder(RoutedContentBuilder builder);
// Makes the root view show the router of its scope with every feature's pages
// (route_pages.cpp).
void installRouterView();

// The root application view: follows the interface language (locale and
// direction), the theme and the router, and fires the lifecycle hooks.
class VeluApp : public QWidget {
    Q_OBJECT
public:
    VeluApp(Scope& scope, QWidget* parent = nullptr);
    ~VeluApp() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyLanguage(const QString& locale);
    // The application's name in the interface language on its window.
    void applyTitle();
    // Says once that the preference file could not be read and where the old one is.
    void tellOfSettingsReset();

    Scope& m_scope;
    QString m_title;
    bool m_firstFramePosted = false;
};

// Everything `main` mounts: AppRestart around a scope with the two overrides around VeluApp.
// `extra` overrides follow those two in every scope (tests put their fakes there).
AppRestart* mountRoot(const PreferenceStorePtr& prefs, QWidget* parent = nullptr, std::vector<Override> extra = {});

}  // namespace velu
