#pragma once

#include <QComboBox>
#include <QString>
#include <QVariant>

class QKeyEvent;
class QTreeView;
class TDataSource;
class TLookupListModel;

// A drop-down choice among the rows of a list source: the key field's value
// is the box's value, the drop-down shows captioned list columns and the
// closed box shows one list field of the chosen row.
class TLookupComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TLookupComboBox(QWidget *parent = nullptr);

    void SetListSource(TDataSource *source);
    TDataSource *ListSource() const;
    void SetKeyFieldName(const QString &name);
    QString KeyFieldName() const { return m_keyField; }

    // A column of the drop-down; an empty caption shows the field's name.
    void AddListColumn(const QString &fieldName, const QString &caption = QString(), int width = 100);
    // "A;B": one column per field, captioned by the field's name.
    void SetListFieldNames(const QString &names);
    int ListColumnCount() const;
    // Which list column the closed box shows (default 0).
    void SetListFieldIndex(int column);
    int ListFieldIndex() const { return modelColumn(); }
    void SetDropDownWidth(int width);
    void SetDropDownRows(int rows) { setMaxVisibleItems(rows); }

    // Null when nothing is chosen. A key the list does not hold is kept and
    // shows an empty box.
    void SetKeyValue(const QVariant &key);
    QVariant KeyValue() const { return m_key; }

    // Read-only keeps the value but opens no list and takes no choice.
    void SetReadOnly(bool on) { m_readOnly = on; }
    bool ReadOnly() const { return m_readOnly; }

    void showPopup() override;

signals:
    // The operator chose another row; the key is already stored.
    void Changed();
    // Before the box handles a key; accepting the event consumes the key.
    void KeyDown(QKeyEvent *event);

protected:
    // Store a key the operator chose; false refuses the choice.
    virtual bool AcceptKey(const QVariant &key);
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    static bool SameKey(const QVariant &a, const QVariant &b);

private:
    void Chosen(int row);
    void Sync();

    TLookupListModel *m_model;
    QTreeView *m_view;
    QString m_keyField;
    QVariant m_key;
    bool m_readOnly = false;
    int m_dropDownWidth = 0;
};
