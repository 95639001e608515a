/*
 * Each setter stores its value and emits Changed every time, even when the value is the same.
 */
#include "GridStyle.h"

TGridStyle::TGridStyle(QObject *parent)
    : QObject(parent)
{
}

void TGridStyle::SetColor(const QColor &background)
{
    m_color = background;
    emit Changed();
}

void TGridStyle::SetTextColor(const QColor &text)
{
    m_textColor = text;
    emit Changed();
}

void TGridStyle::SetFont(const QFont &font)
{
    m_font = font;
    emit Changed();
}
