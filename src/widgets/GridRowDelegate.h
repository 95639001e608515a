#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class TGridStyle;

// Paints even and odd rows (counted from 0 as shown) in their grid styles.
class TGridRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TGridRowDelegate(QObject *parent = nullptr);

    void SetStyles(TGridStyle *even, TGridStyle *odd);
    TGridStyle *StyleOf(int row) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QPointer<TGridStyle> m_even;
    QPointer<TGridStyle> m_odd;
};
