#pragma once

#include <QWidget>

namespace velu {

// The logo "assets/images/brand/logo.png" at size × size; an eight-point star
// in the palette's colours stands in while the asset is missing. Decorative:
// left out of the accessibility tree.
class BrandMark : public QWidget {
    Q_OBJECT
public:
    static constexpr auto kLogoAsset = "assets/images/brand/logo.png";

    explicit BrandMark(int size, QWidget* parent = nullptr);
    ~BrandMark() override;

    // True when the logo asset was loaded (else the painted stand-in shows).
    bool hasLogo() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_size;
};

}  // namespace velu
