#pragma once

#include <QColor>
#include <QFont>
#include <QObject>

#include <optional>

// Look of a set of grid rows. Only what is set overrides the grid's own look;
// several grids may share one style (the data module owns them).
class TGridStyle : public QObject
{
    Q_OBJECT

public:
    explicit TGridStyle(QObject *parent = nullptr);

    void SetColor(const QColor &background);
    QColor Color() const { return m_color; } // invalid: not set
    void SetTextColor(const QColor &text);
    QColor TextColor() const { return m_textColor; }
    void SetFont(const QFont &font);
    std::optional<QFont> Font() const { return m_font; }

signals:
    void Changed();

private:
    QColor m_color;
    QColor m_textColor;
    std::optional<QFont> m_font;
};
