#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace velu {

class AppLocalizations;

// The frame of a screen: a top bar with the back control (shown when a page
// lies below it in its navigator), the title and the page's own actions at the
// end edge, over the body. The title follows the interface language when given
// as a message of the catalogue. Every routed screen derives from it.
class PageFrame : public QWidget {
    Q_OBJECT
public:
    using Title = std::function<QString(const AppLocalizations&)>;

    explicit PageFrame(const QString& title, QWidget* parent = nullptr);
    explicit PageFrame(Title title, QWidget* parent = nullptr);
    ~PageFrame() override;

    QString title() const;
    // Puts `action` (a RoundIconButton, say) at the end of the top bar, after
    // the ones added before; the frame takes ownership.
    void addTopBarAction(QWidget* action);
    // Puts `widget` (a search field, a title of its own) in the title's place,
    // stretched between the back control and the actions; the title is hidden.
    void setTitleWidget(QWidget* widget);
    // Whether the page shows a Back it can press, and pressing it: the keys
    // that go back (Escape here, the platform's Back everywhere) use them.
    bool canGoBack() const;
    void goBack();

protected:
    // The area under the top bar, for what a page adds.
    QVBoxLayout* bodyLayout() const { return m_body; }
    // Called when the language changes, and once when the page is built.
    virtual void retranslate();

    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Escape goes back, when no control of the page took it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void updateBack();

    Title m_title;
    QLabel* m_titleLabel = nullptr;
    QHBoxLayout* m_barRow = nullptr;
    QToolButton* m_back = nullptr;
    QVBoxLayout* m_body = nullptr;
};

}  // namespace velu
