#pragma once

#include "core/state/state.h"

#include <QColor>
#include <QDate>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace velu {

class SoftCard;
enum class Occasion;

// The home page's banner for today's occasion: a tinted card with the
// occasion's icon, title and body that leads to the occasion's page, and a
// button that hides it for the rest of the day. Takes no space on a day without
// an occasion or once hidden today. It reads the clock when it is built (and
// rebuilt), not at midnight by itself.
class OccasionBanner : public QWidget {
    Q_OBJECT
public:
    explicit OccasionBanner(Scope& scope, QWidget* parent = nullptr);
    ~OccasionBanner() override;

    // Builds the banner again from the clock and the stored dismissal.
    void rebuild();
    // The occasion shown, or none when the banner is empty.
    std::optional<Occasion> shownOccasion() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void dismiss();
    void open();

    Scope& m_scope;
    QDate m_today;
    // The interface language the card is written in.
    QString m_language;
    std::optional<Occasion> m_shown;
    QPointer<SoftCard> m_card;
    QColor m_fill;
};

}  // namespace velu
