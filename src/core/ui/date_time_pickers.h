#pragma once

#include "core/ui/content_dialog.h"

#include <QDate>
#include <QSpinBox>
#include <QTime>

#include <optional>

class QCalendarWidget;

namespace velu {

class SegmentedButtons;
class ThemedLabel;

// A day picker dialog ("datePicker") over a Qt calendar in the kit's colours:
// a month header with previous and next buttons, the weekdays by their narrow
// names and every number in the interface language's digits (from `host`),
// the days outside first..last not selectable. "Cancel" and "OK".
class DatePickerDialog : public ContentDialog {
    Q_OBJECT
public:
    DatePickerDialog(QWidget* host, const QDate& initial, const QDate& first, const QDate& last);
    ~DatePickerDialog() override;

    QCalendarWidget* calendar() const { return m_calendar; }
    QDate selectedDate() const;

private:
    void showPage();

    QString m_language;
    QCalendarWidget* m_calendar;
    ThemedLabel* m_month;
    QWidget* m_previous;
    QWidget* m_next;
};

// Shows the day picker; the chosen day, or none when cancelled or dismissed.
QCoro::Task<std::optional<QDate>> pickDate(QWidget* host, QDate initial, QDate first, QDate last);

// A number field that shows and reads its value in a language's digits,
// `width` digits at least (zero-padded).
class DigitSpinBox : public QSpinBox {
    Q_OBJECT
public:
    DigitSpinBox(QString language, int width, QWidget* parent = nullptr);

protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& input, int& pos) const override;

private:
    QString m_language;
    int m_width;
};

// A time-of-day picker dialog ("timePicker"): hour and minute fields in the
// interface language's digits and, on the 12-hour clock, its day-period
// markers. "Cancel" and "OK".
class TimePickerDialog : public ContentDialog {
    Q_OBJECT
public:
    TimePickerDialog(QWidget* host, const QTime& initial, bool use24Hour);
    ~TimePickerDialog() override;

    QTime time() const;
    DigitSpinBox* hourBox() const { return m_hour; }
    DigitSpinBox* minuteBox() const { return m_minute; }
    // None on the 24-hour clock.
    SegmentedButtons* period() const { return m_period; }

private:
    bool m_use24Hour;
    DigitSpinBox* m_hour;
    DigitSpinBox* m_minute;
    SegmentedButtons* m_period = nullptr;
};

// Shows the time picker; the chosen time, or none when cancelled or dismissed.
QCoro::Task<std::optional<QTime>> pickTime(QWidget* host, QTime initial, bool use24Hour);

}  // namespace velu
