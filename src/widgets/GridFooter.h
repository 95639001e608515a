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
    void ClearCells();
    QString CellText(int column) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Cell
    {
        QString text;
        Qt::Alignment alignment;
    };

    QPointer<QHeaderView> m_header;
    QList<Cell> m_cells;
};
