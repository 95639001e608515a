#pragma once

#include <QFont>
#include <QHash>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QStaticText>
#include <QStyledItemDelegate>

class TGridStyle;

// Paints even and odd rows (counted from 0 as shown) in their grid styles,
// with the grid lines at each cell's right and bottom edge (the view's own
// grid is off: it strokes every line through the slow path).
// Cells are plain text: they are drawn from texts laid out once and kept
// between paints, since shaping the same texts again on every scroll would
// cost more than drawing them.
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
    qsizetype FontIndex(const QFont &font) const;

    static constexpr qsizetype CacheLimit = 8192;

    QPointer<TGridStyle> m_even;
    QPointer<TGridStyle> m_odd;
    mutable QList<QFont> m_fonts; // the few fonts seen; their index keys the cache
    mutable QHash<QString, QStaticText> m_laid;
};
