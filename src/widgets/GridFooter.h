#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QHeaderView;

// The grid's footer row: one cell under each column of `header`, lined up
// with its sections as they are resized and scrolled.
class TGridFooter : public QWidget
{
    Q_OBJECT

public:
    explicit TGridFooter(QHeaderView *header, QWidget *parent = nullptr);

    void SetCell(int column, const QString &text, Qt::Alignment alignment);
    // Drops the cells from `count` on.
    void SetCellCount(int count);
    QString CellText(int column) const;
    // What the cell shows at its column's present width: its text, or a row
    // of "#" when the text does not fit whole (a cut number would read as
    // another number).
    QString ShownText(int column) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int Margin = 4;
    QRect CellRect(int column) const;

    struct Cell
    {
        QString text;
        Qt::Alignment alignment;
    };

    QPointer<QHeaderView> m_header;
    QList<Cell> m_cells;
};
