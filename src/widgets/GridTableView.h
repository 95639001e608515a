#pragma once

#include <QTableView>

// The grid's rows. A read adds one row to a count of tens of thousands: the
// view then lays out its scroll range and paints the rows that moved, not
// the whole viewport as Qt's own layout pass does.
class TGridTableView final : public QTableView
{
public:
    explicit TGridTableView(QWidget *parent = nullptr) : QTableView(parent) {}

    // Rows `first`..`last` came in: the scroll range is made to know of them
    // now (a scroll to them must reach them), and what is at and below them
    // is painted again.
    void LayoutRowsInserted(int first);

    void doItemsLayout() override;

private:
    bool m_rowsOnly = false;
};
