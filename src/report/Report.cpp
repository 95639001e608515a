/*
 * Holds a report's design, the data sets it reads and the pages prepared from them, and routes
 * these to the outputs. Any change to the design or the data sets clears the prepared flag, so the
 * printer, text and PDF outputs run Prepare again through EnsurePrepared. The preview always
 * prepares afresh. The sheet export ignores the pages: it reads the data sets directly, through a
 * caller-supplied source or TReportCsv.
 */
#include "Report.h"

#include "CsvWriter.h"
#include "ReportCsv.h"
#include "ReportDataSet.h"
#include "ReportDesignReader.h"
#include "ReportEngine.h"
#include "ReportError.h"
#include "ReportOutput.h"
#include "ReportPreview.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>

// The format comes from Qt's locale data for pt_BR, independent of the machine's own locale.
TReport::TReport()
    : m_dateFormat(QLocale(QLocale::Portuguese, QLocale::Brazil).dateFormat(QLocale::ShortFormat))
{
}

void TReport::AddDataSet(const TReportDataSet *dataSet)
{
    // Removing first keeps one entry per name, and the new data set goes to the end of the list.
    RemoveDataSet(dataSet->Name());
    m_dataSets.append(dataSet);
    m_prepared = false;
}

void TReport::RemoveDataSet(const QString &name)
{
    // Removes every entry whose name matches in any case; removing an absent name only clears the
    // prepared flag.
    m_dataSets.removeIf([&name](const TReportDataSet *d) { return d->Name().compare(name, Qt::CaseInsensitive) == 0; });
    m_prepared = false;
}

const TReportDataSet *TReport::DataSet(const QString &name) const
{
    for (const TReportDataSet *dataSet : m_dataSets)
        if (dataSet->Name().compare(name, Qt::CaseInsensitive) == 0)
            return dataSet;
    return nullptr;
}

void TReport::Clear()
{
    m_design = TReportDesign();
    m_pages.clear();
    m_prepared = false;
}

bool TReport::LoadFromFile(const QString &path)
{
    // Cleared first, so a missing file or a failed read leaves an empty design rather than the
    // previous one.
    Clear();
    QFile file(path);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        throw EReportError(QStringLiteral("Não foi possível abrir o desenho do relatório \"%1\".").arg(path));
    LoadFromText(QString::fromUtf8(file.readAll()), path);
    return true;
}

void TReport::LoadFromText(const QString &text, const QString &sourceName)
{
    // Clear runs before Read, so if Read throws the report keeps an empty design.
    Clear();
    m_design = TReportDesignReader::Read(text, sourceName);
}

void TReport::SetDesign(const TReportDesign &design)
{
    // Check runs before the assignment, so the current design is replaced only after Check
    // returns.
    TReportDesignReader::Check(design);
    m_design = design;
    m_pages.clear();
    m_prepared = false;
}

const QList<TPreparedPage> &TReport::Prepare()
{
    // Pages and flag are reset before Run, so if Run throws the report holds no pages and the next
    // output prepares again.
    m_pages.clear();
    m_prepared = false;
    // An invalid m_now reads the clock once per Prepare, so every page of one run shows the same
    // moment.
    const QDateTime now = m_now.isValid() ? m_now : QDateTime::currentDateTime();
    m_pages = TReportEngine(m_design, m_dataSets, now, m_dateFormat).Run();
    m_prepared = true;
    return m_pages;
}

void TReport::WriteSheet(TSheetWriter &sheet) const
{
    if (m_sheetSource)
        m_sheetSource(sheet);
    else
        TReportCsv::Write(*this, sheet);
}

QByteArray TReport::ToCsv() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The byte-order mark is on by default, so the bytes open directly in a spreadsheet.
    TCsvWriter csv(&buffer);
    WriteSheet(csv);
    return buffer.data();
}

std::unique_ptr<TReportPreview> TReport::CreatePreview(QWidget *parent)
{
    Prepare();
    auto preview = std::make_unique<TReportPreview>(m_pages, parent);
    preview->SetTitle(m_title);
    // The lambda holds this, which is why the report must outlive the preview.
    preview->SetSheet([this](TSheetWriter &sheet) { WriteSheet(sheet); });
    return preview;
}

void TReport::ShowPreview(QWidget *parent)
{
    CreatePreview(parent)->exec();
}

void TReport::EnsurePrepared()
{
    if (!m_prepared)
        Prepare();
}

QByteArray TReport::ToPrinterBytes(const QString &codePage)
{
    EnsurePrepared();
    return TReportOutput::PrinterBytes(m_pages, codePage);
}

QString TReport::ToText()
{
    EnsurePrepared();
    return TReportOutput::Text(m_pages);
}

void TReport::ToPdf(const QString &path)
{
    EnsurePrepared();
    TReportOutput::Pdf(m_pages, path, m_title);
}
