#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <vector>

class TGridFilterModel;

// Footer summaries (sum or count) of a grid's columns over the rows its filter
// row lets through, as the operator sees them. Each summed column keeps its
// shown rows' values, so a row that appears adds its value, a row that goes
// (removed, or hidden by a change) takes the kept one off and a changed row
// swaps the two; only a reset (a new filter, a reopened data set) reads every
// shown row again.
class TGridSummaries : public QObject
{
    Q_OBJECT

public:
    explicit TGridSummaries(TGridFilterModel *rows, QObject *parent = nullptr);

    // Sum or count of `column` (0 when it has no summary) and the footer text
    // in the column's footer format.
    double Value(int column) const;
    QString Text(int column) const;

signals:
    void Changed();

private:
    struct Summary
    {
        int column = -1;
        bool count = false;
        std::vector<double> values; // per row: the value, or 1/0 (not null/null) for a count
        double total = 0;
    };

    const Summary *Find(int column) const;
    static double Term(const Summary &s, const QVariant &value);
    double Read(const Summary &s, int row) const;
    void Recompute();
    void OnInserted(int first, int last);
    void OnRemoved(int first, int last);
    void OnChanged(int first, int last, int firstColumn, int lastColumn);

    TGridFilterModel *m_rows;
    std::vector<Summary> m_summaries;
};
