#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Where the dot-matrix bytes go: a printer queue or a file, how many copies,
// which pages, in which code page. The queue list comes from the caller, so
// the dialog never needs a print server of its own. The printer, copies and
// code page accepted last are remembered in the user's settings of this
// station and offered again; the system's default queue is offered only
// when nothing was remembered.
class TReportPrintDialog : public QDialog
{
    Q_OBJECT
public:
    TReportPrintDialog(const QStringList &destinations, const QString &defaultDestination, int pageCount,
                       const QString &codePage = QString(), QWidget *parent = nullptr);

    // Why the queue list may be empty (the print service's problem), shown
    // when no printer was found.
    void SetDestinationsProblem(const QString &problem);

    bool ToFile() const;
    QString Destination() const; // empty when printing to a file
    QString FilePath() const;
    int Copies() const;
    QString CodePage() const;
    int FirstPage() const; // 1-based, inclusive
    int LastPage() const;

    void accept() override;

private:
    void Remember() const;
    void UpdateFileChoice();
    void Browse();

    QComboBox *m_destinations = nullptr;
    QLineEdit *m_file = nullptr;
    QPushButton *m_browse = nullptr;
    QSpinBox *m_copies = nullptr;
    QComboBox *m_codePage = nullptr;
    QSpinBox *m_from = nullptr;
    QSpinBox *m_to = nullptr;
    QLabel *m_warning = nullptr;
    QLabel *m_noPrinter = nullptr;
};
