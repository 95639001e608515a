/*
 * Builds a grid from a chain of parts: the data-set model feeds a filter proxy, and the proxy
 * feeds the view and the summaries. Filter texts typed in the header become per-column conditions
 * for the proxy. Selection runs both ways: SyncSelection pushes the data set's current row into
 * the view, and OnCurrentChanged pushes the operator's choice back. The counter m_syncing silences
 * that way back while the grid or Qt moves the selection itself. A twin horizontal bar under the
 * footer mirrors the view's own, and column widths are refitted on new columns, styles, font or
 * style.
 */
#include "DBGrid.h"

#include "DataSetModel.h"
#include "GridFilterHeader.h"
#include "GridFilterModel.h"
#include "GridFooter.h"
#include "GridRowDelegate.h"
#include "GridScrollBar.h"
#include "GridStyle.h"
#include "GridSummaries.h"
#include "GridTableView.h"
#include "TDBNavigator.h"
#include "TextosToolkit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Float and currency count as numeric: such columns default to right alignment and get comparison
// operators in the filter menu; ftDate is checked separately where it matters.
bool IsNumeric(TFieldType type)
{
    return type == TFieldType::ftFloat || type == TFieldType::ftCurrency;
}

} // namespace

TDBGrid::TDBGrid(QWidget *parent)
    : QFrame(parent),
      m_model(new TDataSetModel(this)),
      m_filter(new TGridFilterModel(this)),
      m_summaries(new TGridSummaries(m_filter, this)),
      m_view(new TGridTableView(this)),
      m_header(new TGridFilterHeader(m_view)),
      m_delegate(new TGridRowDelegate(this)),
      m_footer(new TGridFooter(m_header, this)),
      m_hscroll(new QScrollBar(Qt::Horizontal, this)),
      m_navigator(new TDBNavigator(this))
{
    setFrameShape(QFrame::StyledPanel);
    // The proxy gets its source model before the view is given the proxy by setModel below.
    m_filter->SetModel(m_model);

    m_view->setFrameShape(QFrame::NoFrame);
    // The view takes ownership of this bar and uses it in place of its own vertical bar.
    m_view->setVerticalScrollBar(new TGridScrollBar(Qt::Vertical, m_view));
    m_view->setHorizontalHeader(m_header);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font's line height plus 6 pixels; for example, 16 + 6 gives
    // 22.
    m_view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    // No trigger opens an editor, which keeps the grid read-only.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The view's own horizontal bar stays hidden, and m_hscroll below shows in its place.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setWordWrap(false);
    m_view->setTabKeyNavigation(false);
    m_view->setItemDelegate(m_delegate);
    m_view->setShowGrid(false); // the delegate draws the lines
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The viewport is watched only so that double clicks on the rows become DoubleClicked; see
    // eventFilter.
    m_view->viewport()->installEventFilter(this);

    // Qt's selection model moves the current index itself while rows come and
    // go; those moves must not move the data set. Connected before setModel so
    // the guard is up before the selection model reacts.
    using M = QAbstractItemModel;
    // Each about-to signal raises the counter once. It is paired with exactly one of the
    // rowsInserted, rowsRemoved or modelReset handlers below, and each of those lowers it once, so
    // m_syncing returns to its old value when the change ends.
    auto guard = [this] { ++m_syncing; };
    connect(m_filter, &M::rowsAboutToBeInserted, this, guard);
    connect(m_filter, &M::rowsAboutToBeRemoved, this, guard);
    connect(m_filter, &M::modelAboutToBeReset, this, guard);
    m_view->setModel(m_filter);
    // ...and released after the view has taken the change in.
    auto release = [this] {
        --m_syncing;
        // Once the guard drops, the selection is put back on the data set's current row. Layout
        // runs first, because rows may have gone and the scroll range may be stale.
        SyncSelection(true);
    };
    // New rows are laid out at once, so the scroll to them reaches them.
    connect(m_filter, &M::rowsInserted, this, [this](const QModelIndex &, int first) {
        --m_syncing;
        m_view->LayoutRowsInserted(first);
        // This passes false, since LayoutRowsInserted above has already laid out the new rows.
        SyncSelection(false);
    });
    connect(m_filter, &M::rowsRemoved, this, release);
    connect(m_filter, &M::modelReset, this, release);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { OnCurrentChanged(current); });
    // Whenever the data set's current row moves, or the model is reset or rebound, the view's
    // selection follows it.
    connect(m_model, &TDataSetModel::CurrentRowChanged, this, [this] { SyncSelection(false); });
    // The filter is re-parsed only when some filter cell has text. With an empty filter row there
    // is nothing a new field type could change, and the proxy's pass-through stays untouched.
    connect(m_model, &M::modelReset, this, [this] {
        // field types may have changed under the typed conditions
        for (int c = 0; c < m_model->columnCount(); ++c)
            if (!m_header->FilterText(c).trimmed().isEmpty())
                return ApplyFilter();
    });

    // Every edit of a filter cell re-parses all the columns, not only the edited one.
    connect(m_header, &TGridFilterHeader::FilterChanged, this, &TDBGrid::ApplyFilter);
    connect(m_header, &TGridFilterHeader::OperatorMenuRequested, this, [this](int column, const QPoint &pos) {
        // The menu deletes itself once closed, so nothing here keeps or frees it.
        QMenu *menu = CreateOperatorMenu(column, this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(pos);
    });
    connect(m_summaries, &TGridSummaries::Changed, this, &TDBGrid::UpdateFooter);
    connect(m_view, &QWidget::customContextMenuRequested, this, &TDBGrid::ShowPopup);
    // When the toolkit texts change, the filter tooltip is rebuilt in the new words.
    connect(TTextosToolkit::Instancia(), &TTextosToolkit::Alterados, this, &TDBGrid::UpdateFilterToolTip);

    // The view's own horizontal bar would sit between the rows and the footer;
    // a twin under the footer drives it.
    QScrollBar *own = m_view->horizontalScrollBar();
    // The twin copies the range and steps, and shows only when there is something to scroll; a
    // range of 0..0 hides it.
    connect(own, &QScrollBar::rangeChanged, this, [this, own](int min, int max) {
        m_hscroll->setRange(min, max);
        m_hscroll->setPageStep(own->pageStep());
        m_hscroll->setSingleStep(own->singleStep());
        m_hscroll->setVisible(max > min);
    });
    // Values are relayed both ways. The loop ends because QScrollBar emits valueChanged only when
    // the value actually changes.
    connect(own, &QScrollBar::valueChanged, m_hscroll, &QScrollBar::setValue);
    // Horizontal scrolling also moves the filter cells with their columns and repaints the footer.
    connect(own, &QScrollBar::valueChanged, m_header, &TGridFilterHeader::PlaceFilters);
    connect(own, &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_hscroll, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
    // The bar stays hidden until a rangeChanged with max > min shows it.
    m_hscroll->hide();

    // From top to bottom the layout holds the rows, the footer, then one strip with the navigator
    // beside the horizontal bar, which takes the remaining width.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    bottom->addWidget(m_navigator);
    bottom->addWidget(m_hscroll, 1);
    layout->addLayout(bottom);
    m_navigator->SetView(m_view);
    // The navigator and footer start hidden; SetNavigatorVisible and SetFooterVisible show them.
    m_navigator->hide();
    m_footer->hide();
    UpdateFilterToolTip();
}

TDBGrid::~TDBGrid()
{
    // the children outlive this part of the grid; their last signals (the
    // model going, the proxy resetting) must not reach it
    for (QObject *child : std::initializer_list<QObject *>{m_model, m_filter, m_summaries, m_header,
                                                           m_view->selectionModel(), m_view->horizontalScrollBar()})
        disconnect(child, nullptr, this, nullptr);
}

void TDBGrid::SetDataSource(TDataSource *source)
{
    m_model->SetDataSource(source);
}

TDataSource *TDBGrid::DataSource() const
{
    return m_model->DataSource();
}

void TDBGrid::SetColumns(const QList<TGridColumn> &columns)
{
    // The model must hold the new columns before widths, filter conditions and footer cells are
    // computed from them.
    m_model->SetColumns(columns);
    FitColumns();
    ApplyFilter();
    UpdateFooter();
}

const QList<TGridColumn> &TDBGrid::Columns() const
{
    return m_model->Columns();
}

int TDBGrid::NeededWidth(int column) const
{
    const TGridColumn &c = Columns().at(column);
    // The width starts from the larger of the declared Width and the header's size hint for the
    // caption.
    int width = qMax(c.Width, m_header->sectionSizeHint(column));
    if (!c.WidestText.isEmpty()) {
        // as the delegate lays a cell out: a margin each side, a grid line
        const int margin = m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
        // The widest text is measured in the view's font and in each row style's own font, and the
        // largest result wins. For example, with PM_FocusFrameHMargin of 2 the margin is 3, and an
        // advance of 100 gives 100 + 2*3 + 2 = 108.
        QList<QFont> fonts{m_view->font()};
        for (const TGridStyle *style : {m_even.data(), m_odd.data()})
            if (style && style->Font())
                fonts << *style->Font();
        for (const QFont &font : std::as_const(fonts))
            width = qMax(width, QFontMetrics(font).horizontalAdvance(c.WidestText) + 2 * margin + 2);
    }
    if (!c.WidestFooter.isEmpty())
        width = qMax(width, m_footer->fontMetrics().horizontalAdvance(c.WidestFooter) + 8 + 2);
    return width;
}

void TDBGrid::FitColumns()
{
    const QList<TGridColumn> &columns = Columns();
    for (int c = 0; c < columns.size(); ++c) {
        m_header->setSectionResizeMode(c, columns.at(c).Stretch ? QHeaderView::Stretch : QHeaderView::Interactive);
        m_header->resizeSection(c, NeededWidth(c));
    }
}

void TDBGrid::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // Text widths depend on both font and style metrics, so either change refits every column.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        FitColumns();
}

int TDBGrid::ColumnIndex(const QString &fieldName) const
{
    const QList<TGridColumn> &columns = Columns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns.at(c).FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void TDBGrid::SetRowStyles(TGridStyle *even, TGridStyle *odd)
{
    // The old styles are disconnected first, so a style dropped here no longer repaints or refits
    // this grid.
    for (TGridStyle *old : {m_even.data(), m_odd.data()})
        if (old)
            disconnect(old, nullptr, this, nullptr);
    // Styles are held in QPointer, so a style deleted elsewhere reads as null in NeededWidth and
    // here.
    m_even = even;
    m_odd = odd;
    m_delegate->SetStyles(even, odd);
    for (TGridStyle *style : {even, odd})
        if (style) {
            connect(style, &TGridStyle::Changed, m_view->viewport(), qOverload<>(&QWidget::update));
            // A changed style may bring another font, hence the refit as well as the repaint.
            connect(style, &TGridStyle::Changed, this, &TDBGrid::FitColumns);
        }
    FitColumns();
    m_view->viewport()->update();
}

void TDBGrid::SetFilterRowVisible(bool visible)
{
    m_header->SetFilterVisible(visible);
}

bool TDBGrid::FilterRowVisible() const
{
    return m_header->FilterVisible();
}

void TDBGrid::SetFilterText(int column, const QString &text)
{
    m_header->SetFilterText(column, text);
}

QString TDBGrid::FilterText(int column) const
{
    return m_header->FilterText(column);
}

void TDBGrid::ClearFilter()
{
    m_header->ClearFilters();
}

void TDBGrid::ApplyFilter()
{
    const QList<TGridColumn> &columns = Columns();
    // Conditions holds one entry per column, in column order. A column without a field, or whose
    // text yields no condition, gets an empty optional, so the positions line up with the columns.
    TGridFilterModel::Conditions conditions;
    bool any = false;
    for (int c = 0; c < columns.size(); ++c) {
        std::optional<TFilterCondition> condition;
        if (m_model->HasField(c))
            condition = TFilterCondition::Parse(m_header->FilterText(c), m_model->ColumnType(c), columns.at(c).TextMatch);
        any = any || condition.has_value();
        conditions.push_back(std::move(condition));
    }
    // an empty filter row keeps the pass-through path untouched
    if (any || m_filter->Filtering())
        m_filter->SetConditions(std::move(conditions));
    UpdateFilterToolTip();
}

QString TDBGrid::FilterDescription() const
{
    const QList<TGridColumn> &columns = Columns();
    QStringList parts;
    for (int c = 0; c < columns.size(); ++c) {
        if (!m_model->HasField(c))
            continue;
        // The cell texts are re-parsed here rather than read from the proxy, and each condition is
        // worded with its column's header caption.
        const auto condition = TFilterCondition::Parse(m_header->FilterText(c), m_model->ColumnType(c), columns.at(c).TextMatch);
        if (condition)
            parts << condition->Describe(m_model->headerData(c, Qt::Horizontal).toString());
    }
    if (parts.isEmpty())
        return TTextosToolkit::Texto(QStringLiteral("<Filter is Empty>"));
    // The conditions are joined with the translated word for "and", each surrounded by single
    // spaces.
    return parts.join(u' ' + TTextosToolkit::Texto(QStringLiteral("and")) + u' ');
}

void TDBGrid::UpdateFilterToolTip()
{
    m_header->SetFilterToolTip(FilterDescription());
}

QString TDBGrid::ComposeFilter(int column, TFilterCondition::Op op, const QString &operand) const
{
    using Op = TFilterCondition::Op;
    const TTextMatch match = Columns().at(column).TextMatch;
    if (op == Op::Contains)
        return match == TTextMatch::Contains ? operand : u'*' + operand;
    if (op == Op::BeginsWith)
        return match == TTextMatch::BeginsWith ? operand : operand + u'*';
    // Every other operator is written as its prefix in front of the operand.
    return TFilterCondition::OperatorPrefix(op) + operand;
}

QMenu *TDBGrid::CreateOperatorMenu(int column, QWidget *parent)
{
    using Op = TFilterCondition::Op;
    auto *menu = new QMenu(parent);
    // An out-of-range column gets an empty menu rather than null, so the caller can still pop it
    // up and free it.
    if (column < 0 || column >= Columns().size())
        return menu;
    menu->addAction(TTextosToolkit::Texto(QStringLiteral("(All)")), this, [this, column] { SetFilterText(column, QString()); });
    menu->addSeparator();
    const TFieldType type = m_model->ColumnType(column);
    // Numeric and date columns get the six comparisons; every other type gets text matching plus
    // equality.
    QList<Op> ops{Op::Equal, Op::NotEqual, Op::Less, Op::LessEqual, Op::Greater, Op::GreaterEqual};
    if (!IsNumeric(type) && type != TFieldType::ftDate)
        ops = {Op::Contains, Op::BeginsWith, Op::Equal, Op::NotEqual};
    for (const Op op : std::as_const(ops)) {
        menu->addAction(TTextosToolkit::Texto(TFilterCondition::OperatorId(op)), this, [this, column, op, type] {
            // The cell is re-parsed when the action fires, so the operand already typed is kept
            // and only the operator changes. The column type is the one captured when the menu was
            // built.
            const auto current = TFilterCondition::Parse(FilterText(column), type, Columns().at(column).TextMatch);
            SetFilterText(column, ComposeFilter(column, op, current ? current->Operand() : QString()));
        });
    }
    return menu;
}

void TDBGrid::SetFooterVisible(bool visible)
{
    m_footer->setVisible(visible);
}

bool TDBGrid::FooterVisible() const
{
    return !m_footer->isHidden();
}

QString TDBGrid::FooterText(int column) const
{
    return m_footer->CellText(column);
}

double TDBGrid::FooterValue(int column) const
{
    return m_summaries->Value(column);
}

void TDBGrid::UpdateFooter()
{
    const QList<TGridColumn> &columns = Columns();
    m_footer->SetCellCount(int(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        const TGridColumn &column = columns.at(c);
        // Columns without a footer still get an empty cell, so the footer's cells stay aligned
        // with the columns.
        if (column.Footer == TFooterKind::None) {
            m_footer->SetCell(c, QString(), {});
            continue;
        }
        // The footer alignment falls back to the column's alignment, then to right for numbers and
        // left for everything else. Only the horizontal part is passed on.
        Qt::Alignment align = column.FooterAlignment ? column.FooterAlignment : column.Alignment;
        if (!(align & Qt::AlignHorizontal_Mask))
            align |= IsNumeric(m_model->ColumnType(c)) ? Qt::AlignRight : Qt::AlignLeft;
        m_footer->SetCell(c, m_summaries->Text(c), align & Qt::AlignHorizontal_Mask);
    }
}

void TDBGrid::SetNavigatorVisible(bool visible)
{
    m_navigator->setVisible(visible);
}

bool TDBGrid::NavigatorVisible() const
{
    return !m_navigator->isHidden();
}

void TDBGrid::SetPopupMenu(QMenu *menu)
{
    m_popup = menu;
}

void TDBGrid::ShowPopup(const QPoint &pos)
{
    if (!m_popup)
        return;
    const QModelIndex index = m_view->indexAt(pos);
    // A right click on a row makes it current first, which through OnCurrentChanged also moves the
    // data set, so the menu acts on the clicked row.
    if (index.isValid())
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_popup->popup(m_view->viewport()->mapToGlobal(pos));
}

int TDBGrid::SelectedRow() const
{
    const QModelIndex current = m_view->selectionModel()->currentIndex();
    // A row counts as selected only when there is a current index and its row is selected;
    // otherwise the result is -1.
    if (!current.isValid() || !m_view->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return -1;
    // The proxy row is mapped back to the data-set row, so the result stays right while the filter
    // hides rows.
    return m_filter->SourceRow(current.row());
}

void TDBGrid::SyncSelection(bool layoutFirst)
{
    // The method returns at once while a row change is in flight or while it is already running,
    // so the selection is never moved over half-updated rows.
    if (m_syncing > 0)
        return;
    QItemSelectionModel *selection = m_view->selectionModel();
    // A negative proxy row means there is no current row to show, and the selection is then
    // cleared.
    const int row = m_filter->ProxyRow(m_model->CurrentRow());
    // The counter is raised around the change, so the currentRowChanged it emits does not loop
    // back into MoveTo.
    ++m_syncing;
    if (row < 0) {
        selection->clear();
    } else {
        const QModelIndex current = selection->currentIndex();
        const QModelIndex target = m_filter->index(row, current.isValid() ? current.column() : 0);
        // The selection is touched only when it is off the row, which avoids needless signals each
        // time the data set scrolls.
        if (current.row() != row || !selection->isRowSelected(row, QModelIndex()))
            selection->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // the scroll range must know of rows just added before scrolling to them
        if (layoutFirst)
            m_view->doItemsLayout();
        m_view->scrollTo(target);
    }
    --m_syncing;
}

void TDBGrid::OnCurrentChanged(const QModelIndex &current)
{
    if (m_syncing > 0 || !current.isValid())
        return;
    // The proxy row is mapped back to the data-set row; MoveTo ignores a row that is already
    // current or out of range.
    m_model->MoveTo(m_filter->SourceRow(current.row()));
}

bool TDBGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Only double clicks inside the rows area fire DoubleClicked; clicks on the header or footer
    // do not.
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonDblClick)
        emit DoubleClicked();
    // The event is still passed on, so the view handles the double click as usual.
    return QFrame::eventFilter(watched, event);
}
