#pragma once

#include "core/state/async_value.h"

#include <QWidget>

#include <exception>
#include <initializer_list>

class QBoxLayout;
class QLabel;
class QPushButton;

namespace velu {

// One asynchronous value a Quran screen waits for, reduced to its error.
class QuranLoadInput {
public:
    template <class T>
    QuranLoadInput(const AsyncValue<T>& value)  // NOLINT: converts implicitly on purpose
        : m_error(value.hasError() ? value.error() : nullptr)
    {
    }
    const std::exception_ptr& error() const { return m_error; }

private:
    std::exception_ptr m_error;
};

// The placeholder of a Quran screen whose data is missing: a QuranLoadError
// for the first value (in the screen's order) that failed, else an empty,
// zero-sized widget while they load. The caller owns the widget.
QWidget* quranLoadState(std::initializer_list<QuranLoadInput> values, QWidget* parent = nullptr);

// Keeps `slot` showing quranLoadState(values) in `layout`: a placeholder that
// already shows that state (still loading, or the error view of the same
// error) stays, so the error is reported once; any other is replaced where it
// stands. A screen whose data fails after its first refresh thus trades the
// loading placeholder for the error view.
void updateQuranLoadState(QWidget*& slot, std::initializer_list<QuranLoadInput> values, QBoxLayout* layout,
                          int stretch = 0);

// "The Quran text could not be opened." with an error icon, centred, or what
// the store's cause says (a full disk) with "Try again", which opens the text
// again. Reports its error once, when it is first shown.
class QuranLoadError : public QWidget {
    Q_OBJECT
public:
    explicit QuranLoadError(std::exception_ptr error, QWidget* parent = nullptr);
    ~QuranLoadError() override;

    const std::exception_ptr& error() const { return m_error; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void retranslate();
    void recolour();

    std::exception_ptr m_error;
    QLabel* m_icon = nullptr;
    QLabel* m_text = nullptr;
    QPushButton* m_retry = nullptr;
    bool m_reported = false;
};

}  // namespace velu
