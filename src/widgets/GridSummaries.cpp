/*
 * Footer totals over the filtered rows: for each column whose Footer kind is not None, a Summary
 * keeps one term per proxy row and their sum. Recompute builds every summary from scratch when
 * constructed and on the proxy's reset; the insert, remove and change handlers keep values indexed
 * by proxy row and adjust total by the difference, then emit Changed. Count columns add 1 per
 * non-null value, all others add the value as a double.
 */
#include "GridSummaries.h"

#include "DataSetModel.h"
#include "FormatFloat.h"
#include "GridFilterModel.h"

#include <QLocale>

TGridSummaries::TGridSummaries(TGridFilterModel *rows, QObject *parent)
    : QObject(parent), m_rows(rows)
{
    using M = QAbstractItemModel;
    // These are the proxy's signals, so first and last are proxy rows; Read maps them to source
    // rows.
    connect(rows, &M::rowsInserted, this, [this](const QModelIndex &, int first, int last) { OnInserted(first, last); });
    connect(rows, &M::rowsRemoved, this, [this](const QModelIndex &, int first, int last) { OnRemoved(first, last); });
    connect(rows, &M::dataChanged, this, [this](const QModelIndex &tl, const QModelIndex &br) {
        OnChanged(tl.row(), br.row(), tl.column(), br.column());
    });
    connect(rows, &M::modelReset, this, &TGridSummaries::Recompute);
    Recompute();
}

const TGridSummaries::Summary *TGridSummaries::Find(int column) const
{
    for (const Summary &s : m_summaries)
        if (s.column == column)
            return &s;
    return nullptr;
}

double TGridSummaries::Value(int column) const
{
    const Summary *s = Find(column);
    return s ? s->total : 0.0;
}

QString TGridSummaries::Text(int column) const
{
    const Summary *s = Find(column);
    if (!s)
        return QString();
    // A non-empty FooterFormat of the column decides the text; the column index is one taken from
    // Columns in Recompute.
    const QString &format = m_rows->Model()->Columns().at(column).FooterFormat;
    if (!format.isEmpty())
        return FormatFloat(format, s->total);
    // Without a format a count shows as a whole number, so 3.0 reads "3", and a sum such as 2.5
    // keeps its locale decimals.
    return s->count ? QLocale().toString(qlonglong(s->total)) : QLocale().toString(s->total);
}

double TGridSummaries::Term(const Summary &s, const QVariant &value)
{
    // Counting: e.g. the values 5, null and 0 give terms 1, 0 and 1, a count of 2.
    if (s.count)
        return value.isNull() || !value.isValid() ? 0.0 : 1.0;
    return value.toDouble();
}

double TGridSummaries::Read(const Summary &s, int row) const
{
    return Term(s, m_rows->Model()->RawValue(m_rows->SourceRow(row), s.column));
}

void TGridSummaries::Recompute()
{
    m_summaries.clear();
    const TDataSetModel *model = m_rows->Model();
    if (!model) {
        emit Changed();
        return;
    }
    const QList<TGridColumn> &columns = model->Columns();
    const int rows = m_rows->rowCount();
    for (int column = 0; column < columns.size(); ++column) {
        const TFooterKind kind = columns.at(column).Footer;
        if (kind == TFooterKind::None)
            continue;
        Summary s;
        s.column = column;
        s.count = kind == TFooterKind::Count;
        s.values.reserve(size_t(rows));
        const auto add = [&s](const QVariant &value) {
            s.values.push_back(Term(s, value));
            s.total += s.values.back();
        };
        // While filtering each proxy row is read through SourceRow; otherwise proxy rows are the
        // source rows and the column is read whole.
        if (m_rows->Filtering()) {
            for (int row = 0; row < rows; ++row)
                add(model->RawValue(m_rows->SourceRow(row), column));
        } else {
            for (const QVariant &value : model->ColumnValues(column))
                add(value);
        }
        m_summaries.push_back(std::move(s));
    }
    emit Changed();
}

void TGridSummaries::OnInserted(int first, int last)
{
    // No summarized column: nothing to keep, and no Changed.
    if (m_summaries.empty())
        return;
    for (Summary &s : m_summaries) {
        std::vector<double> added;
        for (int row = first; row <= last; ++row) {
            added.push_back(Read(s, row));
            s.total += added.back();
        }
        // The new terms go in at `first`, so each term's index stays its proxy row.
        s.values.insert(s.values.begin() + first, added.begin(), added.end());
    }
    emit Changed();
}

void TGridSummaries::OnRemoved(int first, int last)
{
    if (m_summaries.empty())
        return;
    for (Summary &s : m_summaries) {
        // The range is inclusive of last; the erased terms are taken off the total first.
        const auto from = s.values.begin() + first;
        const auto to = s.values.begin() + last + 1;
        for (auto it = from; it != to; ++it)
            s.total -= *it;
        s.values.erase(from, to);
        if (s.values.empty())
            s.total = 0; // no drift left over from adding and taking off
    }
    emit Changed();
}

void TGridSummaries::OnChanged(int first, int last, int firstColumn, int lastColumn)
{
    // Changed goes out only when a summarized column lies in the changed range.
    bool touched = false;
    for (Summary &s : m_summaries) {
        if (s.column < firstColumn || s.column > lastColumn)
            continue;
        touched = true;
        for (int row = first; row <= last; ++row) {
            const double value = Read(s, row);
            // The total moves by the difference between the new term and the stored one, so other
            // rows need no new read.
            s.total += value - s.values[size_t(row)];
            s.values[size_t(row)] = value;
        }
    }
    if (touched)
        emit Changed();
}
