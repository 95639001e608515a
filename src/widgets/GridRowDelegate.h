#pragma once

#include <QFont>
#include <QHash>
#include <QColor>
#include <QHashFunctions>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QStaticText>
#include <QStyledItemDelegate>

class TGridStyle;

// Paints even and odd rows (counted from 0 as shown) in their grid styles,
// with the grid lines at each cell's right and bottom edge (the view's own
// grid is off: it strokes every line through the slow path).
// Cells are plain text: they are drawn from texts laid out and rendered once
// and kept between paints, since a read repaints every visible row and
// shaping and rasterising the same texts again each time would cost more
// than the read itself.
class TGridRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TGridRowDelegate(QObject *parent = nullptr);

    void SetStyles(TGridStyle *even, TGridStyle *odd);
    TGridStyle *StyleOf(int row) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    // `text` laid out in `font`, cut with an ellipsis to `width` when wider.
    const QStaticText &Laid(const QString &text, const QFont &font, int width) const;
    QHash<QString, QStaticText>::const_iterator Store(const QString &key, const QString &text, const QFont &font) const;
    struct TCellKey
    {
        QString Text;
        qsizetype Font;
        int Width;
        QRgb Color;
        qreal Ratio;
        bool operator==(const TCellKey &) const = default;
        friend size_t qHash(const TCellKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.Text, key.Font, key.Width, key.Color, key.Ratio);
        }
    };
    struct TRendered
    {
        QImage Image;
        QSizeF Size; // of the text, in the painter's units
    };
    qsizetype FontIndex(const QFont &font) const;
    // The text of `Laid` rendered in `color` on a transparent image.
    const TRendered &Rendered(const QString &text, const QFont &font, int width, const QColor &color, qreal ratio) const;

    static constexpr qsizetype CacheLimit = 8192;

    QPointer<TGridStyle> m_even;
    QPointer<TGridStyle> m_odd;
    mutable QList<QFont> m_fonts; // the few fonts seen; their index keys the cache
    mutable QHash<QString, QStaticText> m_laid;
    mutable QHash<TCellKey, TRendered> m_rendered;
};
