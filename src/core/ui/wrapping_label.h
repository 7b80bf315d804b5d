#pragma once

#include "core/ui/themed_label.h"
#include "core/ui/wrap_anywhere.h"

#include <QFont>
#include <QHash>
#include <QMargins>
#include <QString>

#include <vector>

namespace velu {

// A wrapped label for text a person typed (a zikr's or dua's name): it breaks
// at word boundaries and, inside a word wider than itself (a name with no
// space), at any character, so it never asks for more than a short word's
// width and never widens what holds it.
class WrappingLabel : public ThemedLabel {
public:
    WrappingLabel(const QString& text, TextStyle style, PaletteRole role = PaletteRole::ink, QWidget* parent = nullptr);
    ~WrappingLabel() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int horizontalMargins() const;

    // Whether the text overflows `inner` at word boundaries, its height at
    // `width`, and the text wrapped at the last widths it overflowed (drawn
    // as measured), kept for the text, font, margins, alignment and direction
    // they were measured with: a layout asks for the same few widths again and again.
    bool overflows(int inner) const;
    const WrappedText& wrappedAt(int inner) const;
    const WrappedText& keep(WrappedText wrapped) const;
    void forgetIfChanged() const;

    struct Measured {
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        Qt::Alignment alignment;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        friend bool operator==(const Measured&, const Measured&) = default;
    };
    mutable Measured m_measuredFor;
    mutable QHash<int, int> m_heights;
    mutable QHash<int, bool> m_overflows;
    mutable std::vector<WrappedText> m_wrapped;
};

}  // namespace velu
