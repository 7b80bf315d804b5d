#pragma once

#include "core/location/location_result.h"
#include "features/tawaf/domain/mataf.h"

#include <QImage>
#include <QWidget>

#include <qcorotask.h>

#include <optional>

class QPushButton;

namespace velu {

class AppLocalizations;
class IconView;
class ProgressRing;
class Scope;
class ThemedLabel;

// The distance of the detail line: from 1000 m on whole kilometres in grouped
// digits, below it whole metres, in the digits of `language`.
QString matafDistanceText(const AppLocalizations& l10n, const QString& language, double metres);

// The status a location answer gives: a fix by its distance to the Kaaba and
// its accuracy; no fix is unknown.
MatafStatus matafStatusOf(const LocationResult& result);

// The Mataf check: the picture of the court, then the status with one button
// that checks (again). Checks at once when first shown if the location
// permission is held, else waits for the button; keeps its answer only while
// it stands. Does not own the scope.
class MatafStatusCard : public QWidget {
    Q_OBJECT
public:
    explicit MatafStatusCard(Scope& scope, QWidget* parent = nullptr);
    ~MatafStatusCard() override;

    const std::optional<LocationResult>& result() const { return m_result; }
    bool isChecking() const { return m_checking; }
    // One location request; its answer is shown while the card still stands.
    QCoro::Task<void> check();

Q_SIGNALS:
    // After every change of the result or of the checking flag.
    void stateChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<void> checkIfPermitted();
    void refresh();
    QColor statusColour() const;

    Scope& m_scope;
    std::optional<LocationResult> m_result;
    bool m_checking = false;
    bool m_shownOnce = false;

    QWidget* m_photo = nullptr;
    IconView* m_icon = nullptr;
    ProgressRing* m_spinner = nullptr;
    ThemedLabel* m_checkingText = nullptr;
    ThemedLabel* m_message = nullptr;
    ThemedLabel* m_detail = nullptr;
    ThemedLabel* m_note = nullptr;
    QPushButton* m_button = nullptr;
};

}  // namespace velu
