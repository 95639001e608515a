/*
 * Four-button record navigator. Each button calls Move, which steps the current row of an attached
 * item view or, with no view, the data source's data set. UpdateButtons enables First and Prior
 * past the first row and Next and Last before the last one. Signals from the data source, or from
 * the view's selection and model, call it again, and the tooltips follow the toolkit's text
 * changes.
 */
#include "TDBNavigator.h"

#include "TThemeIcons.h"
#include "TextosToolkit.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace {

struct ButtonLook
{
    const char *Icon;
    QStyle::StandardPixmap Fallback;
    const char *Hint;
};

// Order matches TNavigatorButton: the loop index is cast to that enum and indexes m_buttons.
constexpr ButtonLook Looks[4] = {
    {"go-first", QStyle::SP_MediaSkipBackward, "First"},
    {"go-previous", QStyle::SP_ArrowLeft, "Prior"},
    {"go-next", QStyle::SP_ArrowRight, "Next"},
    {"go-last", QStyle::SP_MediaSkipForward, "Last"},
};

} // namespace

TDBNavigator::TDBNavigator(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (int i = 0; i < 4; ++i) {
        auto *button = new QToolButton(this);
        const ButtonLook &look = Looks[i];
        button->setIcon(TThemeIcons::Icon(QString::fromLatin1(look.Icon), style()->standardIcon(look.Fallback)));
        button->setIconSize(QSize(16, 16));
        button->setAutoRaise(true);
        // The buttons never take focus, so a click leaves it on the control that had it.
        button->setFocusPolicy(Qt::NoFocus);
        const auto which = TNavigatorButton(i);
        connect(button, &QToolButton::clicked, this, [this, which] { Move(which); });
        layout->addWidget(button);
        m_buttons[i] = button;
    }
    layout->addStretch(1);
    connect(TTextosToolkit::Instancia(), &TTextosToolkit::Alterados, this, &TDBNavigator::Retranslate);
    Retranslate();
    UpdateButtons();
}

void TDBNavigator::SetDataSource(TDataSource *source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (source) {
        connect(source, &TDataSource::DataChange, this, &TDBNavigator::UpdateButtons);
        connect(source, &TDataSource::StateChange, this, &TDBNavigator::UpdateButtons);
        // Once the source is gone, the buttons are refreshed to show no position.
        connect(source, &QObject::destroyed, this, [this] {
            m_source = nullptr;
            UpdateButtons();
        });
    }
    UpdateButtons();
}

QToolButton *TDBNavigator::Button(TNavigatorButton which) const
{
    return m_buttons[int(which)];
}

void TDBNavigator::Click(TNavigatorButton which)
{
    Button(which)->click();
}

void TDBNavigator::SetView(QAbstractItemView *view)
{
    m_view = view;
    // Each of these can move the current row or change the row count, so each refreshes the
    // buttons.
    if (view) {
        using M = QAbstractItemModel;
        const auto update = [this] { UpdateButtons(); };
        connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, update);
        connect(view->model(), &M::rowsInserted, this, update);
        connect(view->model(), &M::rowsRemoved, this, update);
        connect(view->model(), &M::modelReset, this, update);
        connect(view->model(), &M::layoutChanged, this, update);
    }
    UpdateButtons();
}

void TDBNavigator::Move(TNavigatorButton which)
{
    if (m_view) {
        const int rows = m_view->model()->rowCount();
        const int row = m_view->currentIndex().row();
        int target = row;
        switch (which) {
        case TNavigatorButton::First: target = 0; break;
        case TNavigatorButton::Prior: target = row - 1; break;
        case TNavigatorButton::Next: target = row + 1; break;
        case TNavigatorButton::Last: target = rows - 1; break;
        }
        // On row 0 of 5, Prior gives -1 and does nothing; on an empty model rows is 0, so First's
        // target 0 is rejected too.
        if (target < 0 || target >= rows)
            return;
        // Keeps the current column, or column 0 when there is no current index (column -1).
        const QModelIndex index = m_view->model()->index(target, qMax(0, m_view->currentIndex().column()));
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view->scrollTo(index);
        return;
    }
    // Without a view the data set moves itself; an absent or inactive data set ignores the click.
    TDataSet *ds = m_source ? m_source->DataSet() : nullptr;
    if (!ds || !ds->Active())
        return;
    switch (which) {
    case TNavigatorButton::First: ds->First(); break;
    case TNavigatorButton::Prior: ds->Prior(); break;
    case TNavigatorButton::Next: ds->Next(); break;
    case TNavigatorButton::Last: ds->Last(); break;
    }
}

void TDBNavigator::UpdateButtons()
{
    int row = -1;
    int rows = 0;
    if (m_view) {
        rows = m_view->model()->rowCount();
        row = m_view->currentIndex().row();
    } else if (const TDataSet *ds = m_source ? m_source->DataSet() : nullptr; ds && ds->Active()) {
        rows = ds->RecordCount();
        row = ds->CurrentRow();
    }
    // Row 2 of 5 enables all four; row 4 disables Next and Last; row -1 (no current row) disables
    // all.
    const bool back = row > 0;
    const bool forward = row >= 0 && row < rows - 1;
    Button(TNavigatorButton::First)->setEnabled(back);
    Button(TNavigatorButton::Prior)->setEnabled(back);
    Button(TNavigatorButton::Next)->setEnabled(forward);
    Button(TNavigatorButton::Last)->setEnabled(forward);
}

void TDBNavigator::Retranslate()
{
    for (int i = 0; i < 4; ++i)
        m_buttons[i]->setToolTip(TTextosToolkit::Texto(QString::fromLatin1(Looks[i].Hint)));
}
