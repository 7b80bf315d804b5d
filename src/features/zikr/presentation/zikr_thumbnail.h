#pragma once

#include <QImage>
#include <QWidget>

template <class T>
class QFutureWatcher;

namespace velu {

// A picture item's 44 × 44 thumbnail in the editor: the file cropped to fill,
// corners of radius 8; a tinted square with the picture icon when the file
// cannot be read. Decoded at the size shown, away from the interface thread
// (the tinted square until then), and kept for the next time it is shown.
class ZikrThumbnail : public QWidget {
    Q_OBJECT
public:
    ZikrThumbnail(const QString& file, QWidget* parent = nullptr);
    ~ZikrThumbnail() override;

    bool isLoaded() const { return m_loaded; }
    const QImage& image() const { return m_image; }

Q_SIGNALS:
    void loaded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    bool m_loaded = false;
    QFutureWatcher<QImage>* m_watcher = nullptr;
};

}  // namespace velu
