#pragma once

#include <QObject>

class QDBusMessage;

#include <memory>
#include <optional>

namespace velu {

// Whether the operating system asks for dark applications, followed live.
// Windows: HKCU\...\Themes\Personalize "AppsUseLightTheme", read again on the
// "ImmersiveColorSet" settings-change message. Linux: the freedesktop
// appearance setting "color-scheme" through the desktop portal over D-Bus when
// a portal answers, else light. One process-wide instance on the GUI thread.
class SystemAppearance : public QObject {
    Q_OBJECT
public:
    static SystemAppearance& instance();
    ~SystemAppearance() override;

    bool isDark() const;
    // Replaces what the system says (tests, simulated changes); none returns
    // to the system's own setting. Emits darkChanged when the answer changes.
    void setOverride(std::optional<bool> dark);

Q_SIGNALS:
    void darkChanged(bool dark);

private Q_SLOTS:
    // SettingChanged(namespace, key, value) of the portal's Settings interface.
    void portalSettingChanged(const QDBusMessage& message);

private:
    SystemAppearance();
    void setSystemDark(bool dark);
    void watchPlatform();
    void watchPortal();

    struct Platform;
    std::unique_ptr<Platform> m_platform;
    bool m_systemDark = false;
    std::optional<bool> m_override;
};

}  // namespace velu
