#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <vector>

class TDataSetModel;

// Footer summaries (sum or count) of a TDataSetModel's columns, over all the
// data set's rows whatever a filter shows. Each summed column keeps its rows'
// values, so an inserted row adds its value, a removed row takes the kept one
// off (the data set no longer has it) and a changed row swaps the two; only a
// reset reads every row again.
class TGridSummaries : public QObject
{
    Q_OBJECT

public:
    explicit TGridSummaries(TDataSetModel *model, QObject *parent = nullptr);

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

    TDataSetModel *m_model;
    std::vector<Summary> m_summaries;
};
