#pragma once

#include "core/ui/empty_state.h"

#include <exception>
#include <functional>

namespace velu {

class AppLocalizations;

// The panel a page shows in place of its list when the list could not be
// read: what went wrong in the person's words (data another program holds, a
// full disk, or a plain failure) and "Try again", which calls `retry`. Said to
// screen readers each time it comes into view, wherever the focus is.
class LoadFailureState : public EmptyState {
    Q_OBJECT
public:
    LoadFailureState(const std::exception_ptr& error, std::function<void()> retry, QWidget* parent = nullptr,
                     bool withoutScroll = true);

protected:
    void showEvent(QShowEvent* event) override;
};

// What a load failure is told as: the store's cause when there is one, else
// that the saved data could not be read.
QString loadFailureMessage(const std::exception_ptr& error, const AppLocalizations& l10n);

}  // namespace velu
