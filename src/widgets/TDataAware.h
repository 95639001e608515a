#pragma once

#include <QString>

#include "TFieldDataLink.h"

// Base of the data-aware controls: the data source and field they are bound
// to. Owns its link through the control (Qt parent).
class TDataAware
{
public:
    void SetDataSource(TDataSource *source) { m_link->SetDataSource(source); }
    TDataSource *DataSource() const { return m_link->DataSource(); }
    void SetDataField(const QString &name) { m_link->SetFieldName(name); }
    QString DataField() const { return m_link->FieldName(); }
    TField *Field() const { return m_link->Field(); }
    TFieldDataLink *DataLink() const { return m_link; }

protected:
    explicit TDataAware(QObject *control) : m_link(new TFieldDataLink(control)) {}
    ~TDataAware() = default;

private:
    TFieldDataLink *m_link;
};
