#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

namespace velu {

class ThemedLabel;

// A heading row: the title (titleMedium, also the accessible name) taking the
// free width, then an optional text button; 8 px of space below.
class SectionTitle : public QWidget {
    Q_OBJECT
public:
    explicit SectionTitle(const QString& title, QWidget* parent = nullptr);
    SectionTitle(const QString& title, const QString& actionLabel, std::function<void()> action,
                 QWidget* parent = nullptr);
    ~SectionTitle() override;

    QString title() const;
    void setTitle(const QString& title);
    // None without an action label.
    QPushButton* actionButton() const { return m_action; }

private:
    ThemedLabel* m_title = nullptr;
    QPushButton* m_action = nullptr;
};

}  // namespace velu
