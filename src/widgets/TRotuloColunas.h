#pragma once

#include <QLabel>

// A plain-text label whose lines keep their trailing blanks when they are
// centred: lines padded to one width (a table drawn with blanks and bars in
// a monospace font) keep their columns one under the other.
class TRotuloColunas : public QLabel
{
    Q_OBJECT

public:
    explicit TRotuloColunas(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
