#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace velu {

class AppLocalizations;

// A page that shows a top bar with its title, and a back control when a page
// lies below it in its navigator. The title follows the interface language
// when given as a message of the catalogue.
class PlaceholderScaffold : public QWidget {
    Q_OBJECT
public:
    using Title = std::function<QString(const AppLocalizations&)>;

    explicit PlaceholderScaffold(const QString& title, QWidget* parent = nullptr);
    explicit PlaceholderScaffold(Title title, QWidget* parent = nullptr);
    ~PlaceholderScaffold() override;

    QString title() const;

protected:
    // The area under the top bar, for what a page adds.
    QVBoxLayout* bodyLayout() const { return m_body; }
    // Called when the language changes, and once when the page is built.
    virtual void retranslate();

    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void updateBack();

    Title m_title;
    QLabel* m_titleLabel = nullptr;
    QToolButton* m_back = nullptr;
    QVBoxLayout* m_body = nullptr;
};

}  // namespace velu
