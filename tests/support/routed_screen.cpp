/*
 * Puts a router view over a test's scope and drives it by location, language and palette. Language
 * and theme are global to the application, so the destructor sets both again for the next test.
 */
#include "support/routed_screen.h"

#include "core/l10n/interface_language.h"
#include "core/l10n/locale_controller.h"
#include "core/platform/standard_folders.h"
#include "core/router/router.h"
#include "core/router/router_provider.h"
#include "core/ui/theme/palette_theme.h"
#include "support/shots.h"

#include <QTest>

namespace velu::test {

// The interface language setUpScreens chose (screen_fixture.cpp).
QString screensLanguage();

void RoutedScreen::mount(std::vector<Override> overrides)
{
    // The view was built on a reference to the old scope, so it has to go before that scope is
    // replaced.
    view.reset();
    ScreenScope::mount(std::move(overrides));
}

QString RoutedScreen::supportFolder() const
{
    return standardFolders().applicationSupport;
}

RoutedScreen::~RoutedScreen()
{
    // The same order as in mount: the view goes while its scope still exists.
    view.reset();
    scope.reset();
    setInterfaceLanguage(screensLanguage());
    applyApplicationTheme(buildPaletteTheme(VeluPalette::light()));
}

void RoutedScreen::show(const QString& location, const QString& language, QSize size)
{
    if (!scope)
        mount();
    if (!view)
        view = std::make_unique<RouterView>(scope->read(routerProvider), *scope);
    // Set before the view is shown, so that its first layout already has the right direction.
    // setLanguage needs the view to exist.
    setLanguage(language);
    view->resize(size);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        QTest::qFail("the view was not exposed", __FILE__, __LINE__);
    scope->read(routerProvider)->go(location);
    // Turns the event loop until the router reports the location, and fails the test if it does
    // not in time.
    QTRY_COMPARE(scope->read(routerProvider)->location(), location);
}

void RoutedScreen::setLanguage(const QString& language)
{
    // As the root view does: what is built outside the view reads it too.
    setInterfaceLanguage(language);
    view->setLocale(qlocaleOf(language));
    view->setLayoutDirection(directionOf(language));
}

void RoutedScreen::setPalette(PaletteKind palette)
{
    applyApplicationTheme(buildPaletteTheme(VeluPalette::of(palette)));
}

QString RoutedScreen::text(const QString& key, const char* file, int line) const
{
    return textIn(view.get(), key, file, line);
}

void RoutedScreen::shoot(const QString& name) const
{
    saveShot(view.get(), name);
}

}  // namespace velu::test
