#pragma once

#include "core/ui/home_card.h"
#include "features/duas/domain/quranic_duas.h"

#include <QDate>
#include <QWidget>

namespace velu {

class LeafSprig;
class QuranicDuaCard;

// The day's Quranic dua on the home page (key "home-dua-of-the-day"): its
// card with the leaf sprig over the top edge. The day is taken from the
// clock when the card is made; the card itself comes after the first frame.
class DuaOfTheDayCard : public QWidget {
    Q_OBJECT
public:
    explicit DuaOfTheDayCard(Scope& scope, QWidget* parent = nullptr);
    ~DuaOfTheDayCard() override;

    // Whole days from 1970-01-01 to the calendar date of `now`.
    static qint64 dayIndex(const QDateTime& now);

    const QuranicRange& range() const { return m_range; }
    // Null until the first frame was drawn.
    QuranicDuaCard* card() const { return m_card; }
    LeafSprig* sprig() const { return m_sprig; }

Q_SIGNALS:
    void cardShown();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeSprig();
    void showCard(Scope& scope);

    QuranicRange m_range;
    QWidget* m_placeholder = nullptr;
    QuranicDuaCard* m_card = nullptr;
    LeafSprig* m_sprig = nullptr;
};

// Builds the home card of the day's Quranic dua.
extern const Provider<HomeCardBuilder> duaOfTheDayCardProvider;

}  // namespace velu
