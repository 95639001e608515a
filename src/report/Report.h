#pragma once

#include "ReportDesign.h"
#include "ReportPage.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class TSheetWriter;

class QWidget;
class TReportDataSet;
class TReportPreview;

// A report: a design, the data sets it reads by name, and the pages it
// prepares from them.
//
// Dates print in Brazil's short regional form, dd/MM/yyyy, whatever the
// machine's locale: the program is used in Brazil and its printouts must read
// the same on every station. Numbers under a number format use the cell's
// decimal separator, "," unless the design says otherwise.
class TReport
{
public:
    TReport();

    // The report reads data sets, never owns them; each must outlive its use
    // here. A data set replaces an earlier one of the same name (any case).
    void AddDataSet(const TReportDataSet *dataSet);
    void RemoveDataSet(const QString &name);
    const TReportDataSet *DataSet(const QString &name) const;

    // Empty design, no prepared pages.
    void Clear();
    // False, with an empty design, when the file does not exist. A design that
    // cannot be read throws EReportError naming the line, leaving the design empty.
    bool LoadFromFile(const QString &path);
    void LoadFromText(const QString &text, const QString &sourceName = {});
    const TReportDesign &Design() const { return m_design; }
    void SetDesign(const TReportDesign &design);

    // The moment [Date] and [Time] print; an invalid value means the clock at Prepare.
    void SetNow(const QDateTime &now) { m_now = now; }
    void SetDateFormat(const QString &qtFormat) { m_dateFormat = qtFormat; }
    QString DateFormat() const { return m_dateFormat; }
    void SetTitle(const QString &title) { m_title = title; }
    QString Title() const { return m_title; }

    // Lays the design out anew, discarding earlier pages. Throws EReportError
    // for a data set or column the design names and nobody supplied.
    const QList<TPreparedPage> &Prepare();
    const QList<TPreparedPage> &Pages() const { return m_pages; }

    // The spreadsheet the CSV or .xlsx export writes: the caller's own, when
    // it has one for the same rows, else the master band's data (TReportCsv).
    void SetSheetSource(std::function<void(TSheetWriter &)> source) { m_sheetSource = std::move(source); }
    // Both throw EReportError.
    void WriteSheet(TSheetWriter &sheet) const;
    QByteArray ToCsv() const;

    // The preview of freshly prepared pages, with this report's title and CSV;
    // the report must outlive it.
    std::unique_ptr<TReportPreview> CreatePreview(QWidget *parent);
    // Prepares and shows the modal preview; returns when it closes.
    void ShowPreview(QWidget *parent);

    // The outputs prepare first when nothing is prepared yet.
    QByteArray ToPrinterBytes(const QString &codePage = QStringLiteral("CP850"));
    QString ToText();
    void ToPdf(const QString &path);

private:
    void EnsurePrepared();

    TReportDesign m_design;
    QList<const TReportDataSet *> m_dataSets;
    QDateTime m_now;
    QString m_dateFormat;
    QString m_title = QStringLiteral("Relatório");
    QList<TPreparedPage> m_pages;
    bool m_prepared = false;
    std::function<void(TSheetWriter &)> m_sheetSource;
};
