#pragma once

#include "core/ui/page_frame.h"

namespace velu {

// The page for a location that shows nothing, alone or inside its tab; also
// for screens whose item does not exist.
class NotFoundPage : public PageFrame {
    Q_OBJECT
public:
    explicit NotFoundPage(QWidget* parent = nullptr);
    ~NotFoundPage() override;
};

}  // namespace velu
