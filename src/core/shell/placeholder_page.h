#pragma once

#include "core/router/route_args.h"
#include "core/ui/page_frame.h"

class QLabel;

namespace velu {

// Stands in for a screen that is not built yet: its title and the parameters
// the router hands it, so every route can be followed end to end.
class PlaceholderPage : public PageFrame {
    Q_OBJECT
public:
    PlaceholderPage(QString route, Title title, RouteArgs args, QWidget* parent = nullptr);
    ~PlaceholderPage() override;

    QString route() const { return m_route; }
    const RouteArgs& args() const { return m_args; }

protected:
    void retranslate() override;

private:
    QString m_route;
    RouteArgs m_args;
    QLabel* m_argsLabel = nullptr;
};

}  // namespace velu
