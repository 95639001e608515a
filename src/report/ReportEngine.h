#pragma once

#include "ReportDesign.h"
#include "ReportExpression.h"
#include "ReportFormat.h"
#include "ReportPage.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QVarLengthArray>

class TReportDataSet;

// Lays a design out on pages: the page header at the top of every page, one
// master band per row of its data set, the master footer once after the last
// row, the page footer on the bottom lines of every page.
//
// Text is never cut at its cell's right edge. A line longer than its cell
// wraps at a blank onto the cell's next line while the cell has one; what is
// still too long spills to the right over blank columns, keeping one blank
// before the next text and stopping at the band's edge. Text longer than its
// cell ignores the alignment and starts at the cell's column.
class TReportEngine
{
public:
    TReportEngine(const TReportDesign &design, const QList<const TReportDataSet *> &dataSets,
                  const QDateTime &now, const QString &dateFormat);

    // Throws EReportError for a data set or column the design names and nobody supplied.
    QList<TPreparedPage> Run();

private:
    struct TBoundPart
    {
        TExprPart Part;
        const TReportDataSet *DataSet = nullptr;
        QString Column; // spelled as the data set spells it
        int SumIndex = -1;
    };
    struct TBoundCell
    {
        const TReportCell *Cell = nullptr;
        QList<TBoundPart> Parts;
        bool HasNumberFormat = false;
        TNumberFormat Number;
    };
    struct TBoundBand
    {
        const TReportBand *Band = nullptr;
        QList<TBoundCell> Cells;
        int Height() const { return Band ? Band->Height : 0; }
    };
    struct TSpill
    {
        int Line;
        int Column;
        QString Text;
        quint8 Style;
    };

    TBoundBand Bind(TBandKind kind);
    const TReportDataSet *FindDataSet(const QString &name, int sourceLine) const;
    QString Evaluate(const TBoundCell &cell) const;
    QString PartText(const TBoundPart &bound, const TBoundCell &cell) const;
    QString FormatValue(const QVariant &value, const TBoundPart &part, const TBoundCell &cell) const;
    using TCellLines = QVarLengthArray<QString, 4>;
    void LayOut(const TReportCell &cell, const QString &text, TCellLines *out) const;
    int RowOf(const TReportDataSet *dataSet) const;

    void NewPage();
    void FinishPage();
    // Below what is already on the page, or on a new page when it does not fit.
    void PlaceInFlow(const TBoundBand &band);
    void Place(const TBoundBand &band, int top);
    QChar *Chars(int line);
    void SetStyle(int line, int column, quint8 style);
    void Write(int line, int column, const QString &text, quint8 style);
    void Spill(const TSpill &spill);
    void AddToSums();

    const TReportDesign &m_design;
    QHash<QString, const TReportDataSet *> m_dataSets; // lower-case name
    QDateTime m_now;
    QString m_dateFormat;

    const TReportDataSet *m_master = nullptr;
    int m_masterRow = 0;
    QList<QPair<const TReportDataSet *, QString>> m_sumKeys;
    QList<double> m_sums;

    QList<TPreparedPage> m_pages;
    TPreparedPage m_page;
    // The page being built: lines of full width once written, styles once a
    // line holds anything but plain text.
    QList<QString> m_text;
    QList<QByteArray> m_styles;
    TBoundBand m_pageHeader;
    TBoundBand m_pageFooter;
    int m_y = 0;         // next free line
    int m_bodyTop = 0;   // first line below the page header
    int m_bodyLimit = 0; // first line of the page footer
};
