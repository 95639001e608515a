/*
 * A combo box whose items are the rows of a list data set, shown through a TLookupListModel in a
 * multi-column tree view. Its value is m_key, a key-field value kept apart from the current index.
 * Sync maps that key back to a row after every list or setting change and shows an empty box when
 * no row holds it. Operator picks arrive through activated and Chosen, which compares keys as
 * text, lets a subclass refuse through AcceptKey, stores the key and emits Changed. Read-only
 * blocks the popup, keys and wheel but leaves the key alone.
 */
#include "TLookupComboBox.h"

#include "KeyDown.h"
#include "TLookupListModel.h"

#include <QHeaderView>
#include <QPainter>
#include <QTreeView>
#include <QWheelEvent>

#include <algorithm>

TLookupComboBox::TLookupComboBox(QWidget *parent)
    : QComboBox(parent), m_model(new TLookupListModel(this)), m_view(new QTreeView(this))
{
    m_view->setRootIsDecorated(false);
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->header()->setStretchLastSection(false);
    setModel(m_model);
    setView(m_view);
    // No row shown at the start, matching the null key.
    setCurrentIndex(-1);

    // After the box's own handling of list changes, show the kept key again.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TLookupComboBox::Sync);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TLookupComboBox::Sync);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &TLookupComboBox::Sync);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &TLookupComboBox::Sync);
    // activated rather than currentIndexChanged, so only the operator's picks reach Chosen and
    // Sync's own setCurrentIndex calls do not.
    connect(this, qOverload<int>(&QComboBox::activated), this, &TLookupComboBox::Chosen);
}

void TLookupComboBox::SetListSource(TDataSource *source)
{
    m_model->SetDataSource(source);
    Sync();
}

TDataSource *TLookupComboBox::ListSource() const
{
    return m_model->DataSource();
}

void TLookupComboBox::SetKeyFieldName(const QString &name)
{
    m_keyField = name;
    Sync();
}

void TLookupComboBox::AddListColumn(const QString &fieldName, const QString &caption, int width)
{
    // The new column's index is the count taken before it is added.
    const int column = ListColumnCount();
    m_model->AddColumn({fieldName, caption.isEmpty() ? fieldName : caption, width});
    m_view->header()->resizeSection(column, width);
    Sync();
}

void TLookupComboBox::SetListFieldNames(const QString &names)
{
    // Columns are cleared first, so this replaces the list: " A; B;" gives exactly the columns A
    // and B, with empty pieces skipped and names trimmed.
    m_model->ClearColumns();
    for (const QString &name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        AddListColumn(name.trimmed());
}

int TLookupComboBox::ListColumnCount() const
{
    return m_model->columnCount();
}

void TLookupComboBox::SetListFieldIndex(int column)
{
    // The model column chosen here supplies the closed box's text.
    setModelColumn(column);
    Sync();
}

void TLookupComboBox::SetDropDownWidth(int width)
{
    m_dropDownWidth = width;
    // The view's minimum width is also a floor for the popup; showPopup may widen it further to
    // fit the columns.
    m_view->setMinimumWidth(width);
}

void TLookupComboBox::SetKeyValue(const QVariant &key)
{
    m_key = key;
    Sync();
}

void TLookupComboBox::showPopup()
{
    if (m_readOnly)
        return;
    // Each column at least as wide as its caption and its widest value, in
    // whatever font the machine has.
    QHeaderView *header = m_view->header();
    int total = 0;
    for (int column = 0; column < ListColumnCount(); ++column) {
        const QAbstractItemView *lista = m_view;
        // The largest of the configured width, the caption's hint and the widest value wins: 100,
        // 60 and 140 give 140.
        const int width = std::max({m_model->Columns().at(column).Width, header->sectionSizeHint(column),
                                    lista->sizeHintForColumn(column)});
        header->resizeSection(column, width);
        total += width;
    }
    // Frame counted on both sides: columns totalling 240 with a 1-pixel frame need 242, unless the
    // drop-down width is larger.
    m_view->setMinimumWidth(qMax(m_dropDownWidth, total + 2 * m_view->frameWidth()));
    QComboBox::showPopup();
}

bool TLookupComboBox::AcceptKey(const QVariant &)
{
    // The base class accepts every key; a subclass overrides this to refuse one.
    return true;
}

bool TLookupComboBox::SameKey(const QVariant &a, const QVariant &b)
{
    // Two nulls are the same key and null never matches a value; otherwise the integer 5 and the
    // text "5" count as one key.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toString() == b.toString();
}

void TLookupComboBox::keyPressEvent(QKeyEvent *event)
{
    // KeyDown listeners see the key before the box; a key reported as consumed stops here.
    if (KeyDownConsumed(event, [&] { emit KeyDown(event); }))
        return;
    if (m_readOnly) {
        event->ignore(); // Enter and Esc still reach the window
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TLookupComboBox::wheelEvent(QWheelEvent *event)
{
    // An ignored wheel event goes on to the parent instead of changing the row.
    if (m_readOnly)
        event->ignore();
    else
        QComboBox::wheelEvent(event);
}

void TLookupComboBox::Chosen(int row)
{
    // The key is read by row position from the list model.
    const QVariant key = m_model->Value(row, m_keyField);
    if (SameKey(key, m_key)) {
        // Choosing the same key emits nothing; Sync may move to the first row holding that key if
        // the list repeats it.
        Sync();
        return;
    }
    if (m_readOnly || !AcceptKey(key)) {
        // QComboBox has already moved to the picked row, so a refused choice puts the box back on
        // the kept key's row.
        Sync();
        return;
    }
    // Stored before Changed, so its handlers read the new KeyValue.
    m_key = key;
    Sync();
    emit Changed();
}

void TLookupComboBox::Sync()
{
    // FindRow gives -1 for a null or unlisted key, which empties the box while m_key is kept.
    const int row = m_model->FindRow(m_keyField, m_key);
    if (currentIndex() != row)
        setCurrentIndex(row);
}

void TLookupComboBox::paintEvent(QPaintEvent *event)
{
    QComboBox::paintEvent(event);
    // The style marks the focus only after a key moved it; a box the mode
    // switch focused must show it as well.
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    // A 2-pixel frame inset by 1 pixel on each side.
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}
