#pragma once

#include "core/reset/reset_app.h"
#include "core/ui/list_page.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace velu {

class ListRow;
class NoticeLine;
class SwitchRow;

// "/more": the ways into the features without a tab, the application-wide
// settings, the information pages and links, and the erase-everything reset.
class MorePage : public ListPage {
    Q_OBJECT
public:
    explicit MorePage(Scope& scope, QWidget* parent = nullptr);
    ~MorePage() override;

    // The page's three interactions; each completes when its sheet or dialog
    // has closed (the reset also when the erase has ended).
    QCoro::Task<void> pickTheme();
    QCoro::Task<void> pickLanguage();
    QCoro::Task<void> confirmReset();

protected:
    void fill(QVBoxLayout* column, const AppLocalizations& l10n) override;

private:
    void showState();
    void go(const QString& location);
    // The notice says at which step the reset stopped (none: a failure of no step).
    void showResetFailure(std::optional<ResetStep> step);
    QString resetFailureText(const AppLocalizations& l10n) const;

    QPointer<ListRow> m_theme;
    QPointer<ListRow> m_language;
    QPointer<SwitchRow> m_occasions;
    QPointer<ListRow> m_reset;
    QPointer<NoticeLine> m_resetNotice;
    bool m_resetFailed = false;
    std::optional<ResetStep> m_resetStep;
};

}  // namespace velu
