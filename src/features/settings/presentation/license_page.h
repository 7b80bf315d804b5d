#pragma once

#include <QPointer>
#include <QWidget>

namespace velu {

// The licence page: every licence the registry collects (the toolkit's and
// those registered at start-up), titled with the application's name. Covers
// the whole window until its back button or Escape closes it.
class LicensePage : public QWidget {
    Q_OBJECT
public:
    static LicensePage* show(QWidget* host);
    int entryCount() const { return m_entries; }
    // Whether a licence could not be read (the page then ends with an error line).
    bool failed() const { return m_failed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit LicensePage(QWidget* host);

    QPointer<QWidget> m_window;
    int m_entries = 0;
    bool m_failed = false;
};

}  // namespace velu
