#pragma once

class QWidget;

namespace velu {

// Takes a purely decorative widget (ornaments, illustrations) out of what
// assistive technology reads: its accessible interface reports no role and
// the invisible state, so screen readers pass over it and its children.
void markDecorative(QWidget* widget);
bool isDecorative(const QWidget* widget);

}  // namespace velu
