#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Where the dot-matrix bytes go: a printer queue or a file, how many copies,
// which pages. The queue list comes from the caller, so the dialog never
// needs a print server of its own.
class TReportPrintDialog : public QDialog
{
    Q_OBJECT
public:
    TReportPrintDialog(const QStringList &destinations, const QString &defaultDestination, int pageCount,
                       QWidget *parent = nullptr);

    bool ToFile() const;
    QString Destination() const; // empty when printing to a file
    QString FilePath() const;
    int Copies() const;
    int FirstPage() const; // 1-based, inclusive
    int LastPage() const;

    void accept() override;

private:
    void UpdateFileChoice();
    void Browse();

    QComboBox *m_destinations = nullptr;
    QLineEdit *m_file = nullptr;
    QPushButton *m_browse = nullptr;
    QSpinBox *m_copies = nullptr;
    QSpinBox *m_from = nullptr;
    QSpinBox *m_to = nullptr;
    QLabel *m_warning = nullptr;
};
