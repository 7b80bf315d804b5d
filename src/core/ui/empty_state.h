#pragma once

#include <QWidget>

#include <optional>

namespace velu {

class MosqueSkyline;

// The empty or error panel, at most 420 wide and centred: a picture (an icon
// glyph on a 72 px `highlight` circle, or the mosque skyline 160 wide), the
// title (titleMedium), the message (bodyMedium, `inkMuted`), then the optional
// action and extra row, 16 apart. Inside a vertical scroll view unless
// `withoutScroll`; 24 of padding on every side either way.
class EmptyState : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<char16_t> icon;  // a glyph of core/ui/icons.h
        QWidget* action = nullptr;     // taken over
        QWidget* extraRow = nullptr;   // taken over
        bool withoutScroll = false;
    };

    EmptyState(const QString& title, const QString& message, Options options, QWidget* parent = nullptr);
    EmptyState(const QString& title, const QString& message, QWidget* parent = nullptr);
    ~EmptyState() override;

    static constexpr int kMaxWidth = 420;

    // The column of content (at most kMaxWidth wide).
    QWidget* column() const { return m_column; }
    // None when an icon is shown.
    MosqueSkyline* skyline() const { return m_skyline; }

protected:
    bool event(QEvent* event) override;

private:
    void updateColours();

    QWidget* m_column = nullptr;
    MosqueSkyline* m_skyline = nullptr;
};

}  // namespace velu
