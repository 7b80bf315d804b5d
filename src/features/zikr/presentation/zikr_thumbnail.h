#pragma once

#include <QImage>
#include <QWidget>

namespace velu {

// A picture item's 44 × 44 thumbnail in the editor: the file cropped to fill,
// corners of radius 8; a tinted square with the picture icon when the file
// cannot be read.
class ZikrThumbnail : public QWidget {
    Q_OBJECT
public:
    ZikrThumbnail(const QString& file, QWidget* parent = nullptr);
    ~ZikrThumbnail() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

}  // namespace velu
