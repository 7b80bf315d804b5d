#pragma once

#include <QAbstractButton>

namespace velu {

class Scope;

// The reader's toolbar button (key "translation-toggle"): selected, with the
// filled translate icon, while an active pack is shown. A tap without an
// active pack opens "/more/translations"; otherwise it shows or hides translations.
class TranslationToggle : public QAbstractButton {
    Q_OBJECT
public:
    explicit TranslationToggle(Scope& scope, QWidget* parent = nullptr);
    ~TranslationToggle() override;

    bool isSelected() const { return m_selected; }
    // The size of the kit's round icon buttons beside it in a top bar.
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void toggle();

    Scope* m_scope;
    bool m_selected = false;
};

}  // namespace velu
