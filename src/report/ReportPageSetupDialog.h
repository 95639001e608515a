#pragma once

#include <QDialog>

class QComboBox;

// Printer settings the preview keeps for its outputs: the code page the
// printer expects its text in.
class TReportPageSetupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TReportPageSetupDialog(const QString &codePage, QWidget *parent = nullptr);

    QString CodePage() const;

private:
    QComboBox *m_codePage = nullptr;
};
