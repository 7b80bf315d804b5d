#pragma once

#include <QString>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace velu {

class AppLocalizations;

// A titled paragraph of the information pages: the heading (titleSmall,
// primary), 4 of space, the body (bodyMedium, ink); 16 of padding above and
// below and a thin line along the bottom.
class InfoSection : public QWidget {
    Q_OBJECT
public:
    InfoSection(const QString& heading, const QString& body, QWidget* parent = nullptr);

    QString heading() const { return m_heading; }
    QString body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_heading;
    QString m_body;
};

// The line between two rows of a group: 1 px in the palette's line colour,
// indented 48 from the leading edge (under the text, not the icons).
class GroupDivider : public QWidget {
    Q_OBJECT
public:
    explicit GroupDivider(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {0, 1}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace velu
