#pragma once

#include <QRect>
#include <QScrollBar>

// The grid's vertical bar. At tens of thousands of rows one more row moves
// the slider by less than a pixel: the bar is painted again only when what
// it shows changes.
class TGridScrollBar final : public QScrollBar
{
public:
    explicit TGridScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr) : QScrollBar(orientation, parent) {}

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // What the last paint showed: the slider's place and whether the bar
    // stood at either end.
    struct TAparencia
    {
        QRect Slider;
        bool NoInicio = false;
        bool NoFim = false;
        bool operator==(const TAparencia &) const = default;
    };
    TAparencia Atual() const;

    TAparencia m_pintada;
    bool m_pintou = false;
    bool m_verificando = false;
};
