#pragma once

#include "ReportDesign.h"
#include "ReportExpression.h"
#include "ReportBandGrid.h"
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
// Nothing prints as something it is not:
// - a text longer than its cell wraps at a blank onto the cell's next line
//   while the cell has one; a last line still too long spills to the right
//   over blank columns, keeping one blank before the next text, when the
//   whole of it fits before the band's edge. Otherwise the cell goes on
//   wrapping onto as many lines as it needs: the band grows, and the cells
//   below the grown one, in the columns it spans, move down with it;
// - a number longer than its cell prints whole where the blank columns
//   around it (keeping one blank from any other text) allow, growing away
//   from its alignment; otherwise the cell is filled with "#".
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
    // What one band will put on the page, laid out before it goes there.
    struct TArranged
    {
        int Height = 0;
        QList<QPair<int, TCommandRun>> Commands; // band line, run
    };

    TBoundBand Bind(TBandKind kind);
    const TReportDataSet *FindDataSet(const QString &name, int sourceLine) const;
    QString Evaluate(const TBoundCell &cell, bool *isNumber = nullptr) const;
    QString PartText(const TBoundPart &bound, const TBoundCell &cell) const;
    QString FormatValue(const QVariant &value, const TBoundPart &part, const TBoundCell &cell) const;
    using TCellLines = QVarLengthArray<QString, 4>;
    void LayOut(const TReportCell &cell, const QString &text, TCellLines *out) const;
    static void Wrap(const TReportCell &cell, const QString &text, TCellLines *out);
    int RowOf(const TReportDataSet *dataSet) const;

    void NewPage();
    void FinishPage();
    // Below what is already on the page, or on a new page when it does not fit.
    void PlaceInFlow(const TBoundBand &band);
    // Lays the band out in m_grid; returns its height, grown or not.
    TArranged Arrange(const TBoundBand &band);
    bool ArrangePass(const TBoundBand &band, const QList<int> &shift, QList<bool> &stretch, QList<int> &extra,
                     TArranged &arranged);
    void WriteAligned(int line, int column, const TReportCell &cell, const QString &text);
    bool PlaceNumber(int line, const TReportCell &cell, const QString &text);
    bool SpillFits(int line, const TReportCell &cell, const QString &text) const;
    void Commit(const TArranged &arranged, int top);
    QChar *Chars(int line);
    void SetStyle(int line, int column, quint8 style);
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
    TReportBandGrid m_grid;
    int m_y = 0;         // next free line
    int m_bodyTop = 0;   // first line below the page header
    int m_bodyLimit = 0; // first line of the page footer
};
