#pragma once

#include "core/ui/page_frame.h"
#include "features/prayer_times/domain/city_search.h"

#include <QPointer>

#include <qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace velu {

class Scope;
struct Place;

// The city chooser ("/prayer/place"): "Use my location" or a search over the city
// table. Choosing saves the place and goes to "/prayer". Reads the scope it is
// given; does not own it.
class PlacePickerPage : public PageFrame {
    Q_OBJECT
public:
    explicit PlacePickerPage(Scope& scope, QWidget* parent = nullptr);
    ~PlacePickerPage() override;

    QString query() const { return m_query; }
    QString notice() const { return m_notice; }
    bool isBusy() const { return m_busy; }

Q_SIGNALS:
    // After the chosen place was stored, just before leaving the page.
    void placeSaved();

protected:
    void retranslate() override;
    // The first showing puts the focus in the search field: typed letters search.
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<void> useMyLocation();
    QCoro::Task<void> save(Place place);
    void setQuery(const QString& query);
    void showResults();
    void updateNotice();
    QString language() const;

    Scope* m_scope;
    QString m_query;
    QString m_notice;
    bool m_busy = false;
    bool m_focused = false;
    // Which notice is shown, so that it follows the interface language.
    enum class Notice { none, denied, unavailable } m_noticeKind = Notice::none;

    QPushButton* m_locationButton = nullptr;
    QWidget* m_noticeRow = nullptr;
    QLabel* m_noticeIcon = nullptr;
    QLabel* m_noticeLabel = nullptr;
    QLineEdit* m_search = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_results = nullptr;
    QVBoxLayout* m_resultsLayout = nullptr;
};

}  // namespace velu
