/*
 * A horizontal header view with a row of line edits under the section captions, one edit per
 * section, which serves as a grid's filter row. The row is room reserved by a bottom viewport
 * margin. updateGeometries sets that margin from FilterHeight, PlaceFilters lines each edit up
 * under its section, and SyncEdits keeps one edit per section as the count changes. Each edit's
 * text changes and context-menu requests are re-emitted with its column. A hint label spans the
 * row while every edit is empty and none has focus.
 */
#include "GridFilterHeader.h"

#include "TextosToolkit.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

TGridFilterHeader::TGridFilterHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), m_hint(new QLabel(this))
{
    setSectionsClickable(false);
    setHighlightSections(false);
    m_hint->setObjectName(QStringLiteral("filterHint"));
    // The hint lets mouse clicks through to the edits under it.
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hint->setForegroundRole(QPalette::PlaceholderText);
    m_hint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_hint->setIndent(4);
    connect(this, &QHeaderView::sectionResized, this, &TGridFilterHeader::PlaceFilters);
    connect(this, &QHeaderView::sectionMoved, this, &TGridFilterHeader::PlaceFilters);
    connect(this, &QHeaderView::sectionCountChanged, this, &TGridFilterHeader::SyncEdits);
    // Refreshes the hint text whenever the toolkit's texts change.
    connect(TTextosToolkit::Instancia(), &TTextosToolkit::Alterados, this, &TGridFilterHeader::UpdateTexts);
    UpdateTexts();
}

int TGridFilterHeader::FilterHeight() const
{
    // A zero height removes the margin and the extra size hint while the row is hidden.
    if (!m_filterVisible)
        return 0;
    return fontMetrics().height() + 8;
}

QSize TGridFilterHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.rheight() += FilterHeight();
    return size;
}

void TGridFilterHeader::updateGeometries()
{
    // The margin is set before the base layout so the viewport leaves room for the row;
    // PlaceFilters runs afterwards because it reads the resulting viewport geometry.
    setViewportMargins(0, 0, 0, FilterHeight());
    QHeaderView::updateGeometries();
    PlaceFilters();
}

QRegion TGridFilterHeader::visualRegionForSelection(const QItemSelection &selection) const
{
    // With highlighting turned off, a selection gives the header no region to repaint.
    return highlightSections() ? QHeaderView::visualRegionForSelection(selection) : QRegion();
}

void TGridFilterHeader::SetFilterVisible(bool visible)
{
    if (visible == m_filterVisible)
        return;
    m_filterVisible = visible;
    // updateGeometry reports the changed size hint to the layout; updateGeometries then resets the
    // margin and places the edits.
    updateGeometry();
    updateGeometries();
}

void TGridFilterHeader::SyncEdits()
{
    const int count = this->count();
    // Surplus edits are deleted from the end. Each new edit gets its index captured in its
    // lambdas, plus this event filter so that focus changes update the hint.
    while (m_edits.size() > count)
        delete m_edits.takeLast();
    while (m_edits.size() < count) {
        auto *edit = new QLineEdit(this);
        const int column = int(m_edits.size());
        edit->setFrame(false);
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this, column](const QString &text) {
            UpdateHint();
            emit FilterChanged(column, text);
        });
        connect(edit, &QWidget::customContextMenuRequested, this, [this, edit, column](const QPoint &pos) {
            emit OperatorMenuRequested(column, edit->mapToGlobal(pos));
        });
        m_edits << edit;
    }
    PlaceFilters();
}

void TGridFilterHeader::PlaceFilters()
{
    const int height = FilterHeight();
    const QRect area = viewport()->geometry();
    // The row starts just below the viewport, inside the bottom margin.
    const int top = area.bottom() + 1;
    for (int column = 0; column < m_edits.size(); ++column) {
        QLineEdit *edit = m_edits.at(column);
        if (!m_filterVisible || isSectionHidden(column)) {
            edit->hide();
            continue;
        }
        // The section position is relative to the viewport, hence the added area.left().
        // Subtracting 1 leaves a one-pixel gap between edits.
        edit->setGeometry(area.left() + sectionViewportPosition(column), top, sectionSize(column) - 1, height - 1);
        edit->show();
    }
    m_hint->setGeometry(area.left(), top, area.width(), height);
    m_hint->raise();
    UpdateHint();
}

void TGridFilterHeader::UpdateHint()
{
    // Starts from m_filterVisible so the hint stays hidden with the row. Any edit with text or
    // focus also hides it.
    bool empty = m_filterVisible;
    for (const QLineEdit *edit : std::as_const(m_edits))
        empty = empty && edit->text().isEmpty() && !edit->hasFocus();
    m_hint->setVisible(empty);
}

void TGridFilterHeader::UpdateTexts()
{
    m_hint->setText(TTextosToolkit::Texto(QStringLiteral("Click here to define a filter")));
}

bool TGridFilterHeader::eventFilter(QObject *watched, QEvent *event)
{
    // Only the edits have this filter installed. Their focus changes update the hint, and every
    // event then passes on to the base filter.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        UpdateHint();
    return QHeaderView::eventFilter(watched, event);
}

QString TGridFilterHeader::FilterText(int column) const
{
    // An out-of-range column reads as an empty string; SetFilterText ignores it.
    const QLineEdit *edit = FilterEdit(column);
    return edit ? edit->text() : QString();
}

void TGridFilterHeader::SetFilterText(int column, const QString &text)
{
    if (QLineEdit *edit = FilterEdit(column))
        edit->setText(text);
}

void TGridFilterHeader::ClearFilters()
{
    // Each edit whose text changes emits FilterChanged through its textChanged connection.
    for (QLineEdit *edit : std::as_const(m_edits))
        edit->clear();
}

QLineEdit *TGridFilterHeader::FilterEdit(int column) const
{
    return column >= 0 && column < m_edits.size() ? m_edits.at(column) : nullptr;
}

void TGridFilterHeader::SetFilterToolTip(const QString &text)
{
    // Only the edits that exist now get the tip; edits that SyncEdits creates later do not.
    for (QLineEdit *edit : std::as_const(m_edits))
        edit->setToolTip(text);
}
