#pragma once

#include "core/state/state.h"

#include <QMap>
#include <QString>

#include <memory>

namespace velu {

// The store of the home-screen summary (a small key-value record a desktop panel
// could show).
class HomeWidgets {
public:
    virtual ~HomeWidgets() = default;
    virtual QCoro::Task<void> save(QMap<QString, QString> data) = 0;
    virtual QCoro::Task<void> update() = 0;
};

// This platform has no home-screen panel: both operations complete at once.
class PlatformHomeWidgets final : public HomeWidgets {
public:
    QCoro::Task<void> save(QMap<QString, QString> data) override;
    QCoro::Task<void> update() override;
};

inline const Provider<std::shared_ptr<HomeWidgets>> homeWidgetsProvider{
    "homeWidgetsProvider",
    [](Ref&) -> std::shared_ptr<HomeWidgets> { return std::make_shared<PlatformHomeWidgets>(); }};

}  // namespace velu
