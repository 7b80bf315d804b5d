#include "app.h"

#include "app_layers.h"

#include "core/app/app_lifecycle.h"
#include "core/l10n/interface_language.h"
#include "core/l10n/locale_controller.h"
#include "core/l10n/toolkit_language.h"
#include "core/text/outside_text.h"
#include "core/theme/fonts.h"
#include "core/ui/keyboard_focus.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme/app_theme.h"
#include "l10n/gen/app_localizations.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPaintEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace velu {
namespace {

RoutedContentBuilder& routedContentBuilder()
{
    static RoutedContentBuilder builder;
    return builder;
}

void fill(QWidget* host, QWidget* content)
{
    auto* layout = qobject_cast<QVBoxLayout*>(host->layout());
    if (!layout) {
        layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    layout->addWidget(content);
}

}  // namespace

AppRestart::AppRestart(Builder builder, QWidget* parent) : QWidget(parent), m_builder(std::move(builder))
{
    // Once the root has gone, the process reads as it did before it (a test
    // mounts several in turn).
    connect(this, &QObject::destroyed, [before = interfaceLanguage()] {
        setInterfaceLanguage(before);
        useToolkitLanguage(before);
    });
    build();
}

AppRestart::~AppRestart()
{
    delete m_child;
}

void AppRestart::build()
{
    ++m_key;
    if (m_child) {
        // Discard the whole previous subtree (and with it its scope) first.
        delete m_child;
    }
    AliveToken alive(m_alive);
    m_child = m_builder(
        [this, alive] {
            if (alive.alive())
                requestRestart();
        },
        this);
    fill(this, m_child);
    m_child->show();
    Q_EMIT rebuilt();
}

void AppRestart::requestRestart()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, [this] {
        m_pending = false;
        build();
    });
}

ScopeHost::ScopeHost(std::vector<Override> overrides, QWidget* parent)
    : QWidget(parent), m_scope(std::make_unique<Scope>(std::move(overrides)))
{
    Scope::attach(this, m_scope.get());
}

ScopeHost::~ScopeHost()
{
    // Widgets may hold subscriptions: they go before the scope.
    delete m_content;
    const auto children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    qDeleteAll(children);
    m_scope.reset();
}

void ScopeHost::setContent(QWidget* content)
{
    m_content = content;
    fill(this, content);
}

void setRoutedContentBuilder(RoutedContentBuilder builder)
{
    routedContentBuilder() = std::move(builder);
}

VeluApp::VeluApp(Scope& scope, QWidget* parent) : QWidget(parent), m_scope(scope)
{
    setObjectName(QStringLiteral("velu-app"));
    scope.listen(
        resolvedLocaleProvider, [this](const QString&, const QString& next) { applyLanguage(next); }, this);
    applyLanguage(scope.read(resolvedLocaleProvider));
    // The theme of the choice (and of the system, for "system"), applied to
    // the whole application and kept current for this scope.
    new AppTheme(scope, this);

    const auto& build = routedContentBuilder();
    fill(this, buildAppLayers(
                   scope, [&](QWidget* parent) { return build ? build(scope, parent) : new QWidget(parent); }, this));

    qApp->installEventFilter(this);
    // Return on buttons and the focus ring, once for the process.
    installKeyboardRules();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        auto lifecycle = m_scope.read(appLifecycleProvider);
        if (state == Qt::ApplicationActive && lifecycle->firstFrameSeen())
            lifecycle->notifyResumed();
    });
}

VeluApp::~VeluApp()
{
    qApp->removeEventFilter(this);
}

void VeluApp::applyLanguage(const QString& locale)
{
    // What is built outside the tree (before it joins, or a window of its own)
    // reads the process's interface language; children inherit the locale and
    // direction set here. Qt's own texts and windows follow.
    setInterfaceLanguage(locale);
    useToolkitLanguage(locale);
    setLocale(qlocaleOf(locale));
    setLayoutDirection(directionOf(locale));
    m_title = lookupAppLocalizations(locale).appTitle();
    applyTitle();
}

void VeluApp::applyTitle()
{
    // The window system shows the title followed by the display name unless the
    // title ends with it: both are the name in the interface language, so the
    // window reads "Zelvaro" or "زلفارو" alone. The display name goes first: a
    // title set again recomposes what the window system shows.
    QGuiApplication::setApplicationDisplayName(m_title);
    window()->setWindowTitle(m_title);
}

bool VeluApp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && watched != this) {
        auto lifecycle = m_scope.read(appLifecycleProvider);
        switch (event->type()) {
        case QEvent::Hide:
            lifecycle->notifyHidden();
            break;
        case QEvent::Show:
            // The host's window, shown once the root is inside it.
            applyTitle();
            lifecycle->notifyShown();
            break;
        case QEvent::WindowStateChange:
            if (window()->isMinimized())
                lifecycle->notifyHidden();
            else
                lifecycle->notifyShown();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VeluApp::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!m_firstFramePosted) {
        m_firstFramePosted = true;
        auto lifecycle = m_scope.read(appLifecycleProvider);
        QTimer::singleShot(0, this, [lifecycle] {
            // The first page uses none of the reading fonts; what follows may.
            registerAppFonts();
            lifecycle->notifyFirstFrame();
        });
        QTimer::singleShot(0, this, &VeluApp::tellOfSettingsReset);
    }
}

void VeluApp::tellOfSettingsReset()
{
    // A preference file that could not be read was moved aside and the store
    // opened empty: every setting is back to its first-run value.
    const QString backup = m_scope.read(sharedPreferencesProvider)->takeUntoldBackup();
    if (!backup.isEmpty())
        SnackBar::show(this, AppLocalizations::of(this).settingsUnreadableReset(
                                 isolatedOutsideText(QDir::toNativeSeparators(backup))));
}

AppRestart* mountRoot(const PreferenceStorePtr& prefs, QWidget* parent, std::vector<Override> extra)
{
    auto* root = new AppRestart(
        [prefs, extra = std::move(extra)](RestartCallback restart, QWidget* holder) -> QWidget* {
            std::vector<Override> overrides{sharedPreferencesProvider.overrideWithValue(prefs),
                                            appRestartProvider.overrideWithValue(restart)};
            overrides.insert(overrides.end(), extra.begin(), extra.end());
            auto* host = new ScopeHost(std::move(overrides), holder);
            host->setContent(new VeluApp(host->scope(), host));
            return host;
        },
        parent);
    // A host may close without leaving an event loop (the Windows host runs its
    // own), and tasks still waiting may hold the store: what is unwritten goes
    // when the root does.
    QObject::connect(root, &QObject::destroyed, [prefs] { prefs->flush(); });
    return root;
}

}  // namespace velu
