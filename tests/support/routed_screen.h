#pragma once

#include "core/state/state.h"
#include "core/theme/palette.h"
#include "core/ui/router/router_view.h"
#include "support/screen_fixture.h"

#include <QAbstractButton>
#include <QSize>

#include <memory>
#include <vector>

namespace velu::test {

// A screen test's whole stage: its scope over its own folders (ScreenScope)
// and the router view on it, shown in one language and palette at one size.
struct RoutedScreen : ScreenScope {
    std::unique_ptr<RouterView> view;

    ~RoutedScreen();

    // Makes the scope with `overrides` (which may name the folders already),
    // dropping the view of an earlier one.
    void mount(std::vector<Override> overrides = {});
    // The application-support folder of this stage.
    QString supportFolder() const;

    // Shows the view at `location` and waits until it stands there (mounting
    // without overrides when nothing is mounted yet).
    void show(const QString& location, const QString& language = QStringLiteral("en"), QSize size = {480, 860});
    // Switches the interface language in place (locale and direction).
    void setLanguage(const QString& language);
    // Applies one palette's theme to the whole application (reset by the destructor).
    void setPalette(PaletteKind palette);

    QWidget* page() const { return view->currentPage(); }
    // What VELU_FIND searches under: the router view.
    const QObject* searchRoot() const { return view.get(); }
    // The text shown by the label, line or button named `key` (empty after
    // failing the test when there is none).
    QString text(const QString& key, const char* file = __builtin_FILE(), int line = __builtin_LINE()) const;
    template <class T = QWidget>
    bool has(const QString& key) const
    {
        return view->findChild<T*>(key) != nullptr;
    }
    // Saves the view as "<name>.png" in VELU_SHOT_DIR, when that is set.
    void shoot(const QString& name) const;
};

}  // namespace velu::test
