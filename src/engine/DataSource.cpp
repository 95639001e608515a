/*
 * Points the source at a data set and turns that set's signals into DataChange and StateChange for
 * whatever listens to the source.
 */
#include "DataSource.h"

TDataSource::TDataSource(QObject *parent) : QObject(parent) {}

void TDataSource::SetDataSet(TDataSet *dataSet)
{
    // The old links are cut first, so a previous set's signals stop reaching this source.
    for (const auto &link : m_links)
        disconnect(link);
    m_links.clear();
    m_dataSet = dataSet;
    if (!dataSet)
        return;
    const auto change = [this] { emit DataChange(); };
    m_links << connect(dataSet, &TDataSet::Scrolled, this, change)
            << connect(dataSet, &TDataSet::FieldChanged, this, change)
            << connect(dataSet, &TDataSet::DataReset, this, change)
            << connect(dataSet, &TDataSet::RowsInserted, this, change)
            << connect(dataSet, &TDataSet::RowsRemoved, this, change)
            << connect(dataSet, &TDataSet::RowChanged, this, change)
            << connect(dataSet, &TDataSet::RowsChanged, this, change)
            << connect(dataSet, &TDataSet::StateChanged, this, [this] { emit StateChange(); });
    // Fired once on attaching, so listeners read the new set straight away.
    emit DataChange();
}
