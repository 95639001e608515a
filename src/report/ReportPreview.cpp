/*
 * Preview dialog that shows prepared pages one at a time and carries out everything done to them:
 * printing to a print queue or a file, saving and opening prepared files, exporting, zooming,
 * searching and moving between pages. The pages live in m_pages, and m_current indexes the shown
 * one, or is −1 when there are none. UpdatePage pushes the current page, its highlight and the
 * state of the navigation controls to the view and toolbar. File work runs through Attempt, which
 * turns an EReportError into a status line message. Print, PageSetup and printer export share
 * m_codePage.
 */
#include "ReportPreview.h"

#include "ReportCodePage.h"
#include "ReportCupsPrinter.h"
#include "ReportError.h"
#include "ReportOutput.h"
#include "ReportPageSetupDialog.h"
#include "ReportPageView.h"
#include "ReportPreparedFile.h"
#include "ReportPrintDialog.h"
#include "SheetWriter.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The combo box holds these factors in this order, and StepZoom and SetZoom move by index within
// it.
const QList<qreal> kZoomSteps{0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0};
// Used both as a filter entry and to tell which filter the operator picked.
const QString PlanilhaExcel = QStringLiteral("Planilha do Excel (*.xlsx)");

// The print service may take its few seconds; the operator sees why.
class TWaitCursor
{
public:
    // Sets the busy cursor for as long as the object lives. The destructor restores it even when
    // the guarded call throws.
    TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // Copying is forbidden, since each copy would restore the cursor once more.
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

} // namespace

// Printing and printer export use the default code page until the operator picks another.
TReportPreview::TReportPreview(const QList<TPreparedPage> &pages, QWidget *parent)
    : QDialog(parent), m_codePage(TReportCodePage::DefaultName())
{
    setObjectName(QStringLiteral("frm_Visualizacao"));
    setWindowTitle(QStringLiteral("Visualização do relatório"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1000, 760);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The toolbar comes first because ShowPages, below, uses the page number box and the
    // navigation actions it creates.
    BuildToolBar(layout);

    m_view = new TReportPageView;
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scr_Pagina"));
    // The scroll area takes the parentless view as its widget and owns it from then on.
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    layout->addWidget(m_scroll, 1);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lbl_Status"));
    m_status->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(m_status);

    // Runs last, since it touches the toolbar, the view and the status label, which all exist by
    // now.
    ShowPages(pages);
}

QAction *TReportPreview::AddAction(const QString &name, const QString &text, const QKeySequence &shortcut)
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // Added to the dialog itself, so the shortcut works even for actions that are not on the
    // toolbar, such as the focus-search action.
    addAction(action);
    return action;
}

void TReportPreview::BuildToolBar(QLayout *layout)
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbr_Visualizacao"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    layout->addWidget(bar);
    QStyle *s = style();

    QAction *print = AddAction(QStringLiteral("act_Imprimir"), QStringLiteral("Imprimir"), QKeySequence::Print);
    print->setIcon(s->standardIcon(QStyle::SP_DialogApplyButton));
    connect(print, &QAction::triggered, this, [this] { Print(); });
    QAction *open = AddAction(QStringLiteral("act_Abrir"), QStringLiteral("Abrir"), QKeySequence::Open);
    open->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
    connect(open, &QAction::triggered, this, [this] { Open(); });
    QAction *save = AddAction(QStringLiteral("act_Salvar"), QStringLiteral("Salvar"), QKeySequence::Save);
    save->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    connect(save, &QAction::triggered, this, [this] { Save(); });

    auto *exportMenu = new QMenu(this);
    // Kept in the same order as exportNames below, since index i pairs a kind with its object
    // name.
    const QList<std::pair<TReportExport, QString>> exports{
        {TReportExport::Text, QStringLiteral("Texto (.txt)")},
        {TReportExport::Pdf, QStringLiteral("PDF (.pdf)")},
        {TReportExport::Printer, QStringLiteral("Impressora matricial (.prn)")},
        {TReportExport::Csv, QStringLiteral("CSV (.csv)")},
    };
    const QStringList exportNames{QStringLiteral("act_ExportarTexto"), QStringLiteral("act_ExportarPdf"),
                                  QStringLiteral("act_ExportarPrn"), QStringLiteral("act_ExportarCsv")};
    for (int i = 0; i < exports.size(); ++i) {
        QAction *action = AddAction(exportNames.at(i), exports.at(i).second, {});
        const TReportExport kind = exports.at(i).first;
        // kind is captured by value, so each menu entry keeps its own export type after the loop.
        connect(action, &QAction::triggered, this, [this, kind] { ExportWithDialog(kind); });
        exportMenu->addAction(action);
    }
    QAction *exportAction = AddAction(QStringLiteral("act_Exportar"), QStringLiteral("Exportar"), {});
    exportAction->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    exportAction->setMenu(exportMenu);

    bar->addAction(print);
    bar->addAction(open);
    bar->addAction(save);
    bar->addAction(exportAction);
    // With InstantPopup, a click opens the menu at once, because the Export action itself triggers
    // nothing.
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(exportAction)))
        button->setPopupMode(QToolButton::InstantPopup);
    bar->addSeparator();

    QAction *zoomOut = AddAction(QStringLiteral("act_ZoomMenos"), QStringLiteral("−"), QKeySequence::ZoomOut);
    zoomOut->setToolTip(QStringLiteral("Diminuir o zoom"));
    connect(zoomOut, &QAction::triggered, this, [this] { StepZoom(-1); });
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("cmb_Zoom"));
    for (qreal step : kZoomSteps)
        m_zoom->addItem(QStringLiteral("%1%").arg(qRound(step * 100)), step);
    // Set before the connection below, so this change does not reach m_view, which does not exist
    // yet.
    m_zoom->setCurrentIndex(int(kZoomSteps.indexOf(1.0)));
    connect(m_zoom, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_view->SetZoom(m_zoom->itemData(index).toReal()); });
    QAction *zoomIn = AddAction(QStringLiteral("act_ZoomMais"), QStringLiteral("+"), QKeySequence::ZoomIn);
    zoomIn->setToolTip(QStringLiteral("Aumentar o zoom"));
    connect(zoomIn, &QAction::triggered, this, [this] { StepZoom(+1); });
    bar->addAction(zoomOut);
    bar->addWidget(m_zoom);
    bar->addAction(zoomIn);
    bar->addSeparator();

    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("edt_Localizar"));
    m_find->setPlaceholderText(QStringLiteral("Localizar"));
    m_find->setMinimumWidth(140);
    m_find->setMaximumWidth(200);
    QAction *find = AddAction(QStringLiteral("act_Localizar"), QStringLiteral("Localizar"), QKeySequence::FindNext);
    find->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    connect(find, &QAction::triggered, this, [this] { FindNext(m_find->text()); });
    // Enter in the search field does the same as the find action.
    connect(m_find, &QLineEdit::returnPressed, find, &QAction::trigger);
    // Has no text and is not placed on the toolbar, so only its shortcut reaches it.
    QAction *focusFind = AddAction(QStringLiteral("act_IrLocalizar"), QString(), QKeySequence::Find);
    connect(focusFind, &QAction::triggered, this, [this] {
        m_find->setFocus();
        m_find->selectAll();
    });
    bar->addWidget(m_find);
    bar->addAction(find);
    bar->addSeparator();

    m_first = AddAction(QStringLiteral("act_Primeira"), QStringLiteral("Primeira"), QKeySequence(Qt::CTRL | Qt::Key_Home));
    m_first->setIcon(s->standardIcon(QStyle::SP_MediaSkipBackward));
    connect(m_first, &QAction::triggered, this, [this] { GoToPage(0); });
    m_previous = AddAction(QStringLiteral("act_Anterior"), QStringLiteral("Anterior"), QKeySequence(Qt::Key_PageUp));
    m_previous->setIcon(s->standardIcon(QStyle::SP_MediaSeekBackward));
    connect(m_previous, &QAction::triggered, this, [this] { GoToPage(m_current - 1); });
    m_pageNumber = new QSpinBox(this);
    m_pageNumber->setObjectName(QStringLiteral("spn_Pagina"));
    m_pageNumber->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_pageNumber->setKeyboardTracking(false);
    // The box shows page numbers from 1, while GoToPage takes an index from 0 and clamps it.
    connect(m_pageNumber, &QSpinBox::valueChanged, this, [this](int value) { GoToPage(value - 1); });
    m_pageTotal = new QLabel(this);
    m_pageTotal->setObjectName(QStringLiteral("lbl_Paginas"));
    m_next = AddAction(QStringLiteral("act_Proxima"), QStringLiteral("Próxima"), QKeySequence(Qt::Key_PageDown));
    m_next->setIcon(s->standardIcon(QStyle::SP_MediaSeekForward));
    connect(m_next, &QAction::triggered, this, [this] { GoToPage(m_current + 1); });
    m_last = AddAction(QStringLiteral("act_Ultima"), QStringLiteral("Última"), QKeySequence(Qt::CTRL | Qt::Key_End));
    m_last->setIcon(s->standardIcon(QStyle::SP_MediaSkipForward));
    connect(m_last, &QAction::triggered, this, [this] { GoToPage(PageCount() - 1); });
    bar->addAction(m_first);
    bar->addAction(m_previous);
    bar->addWidget(m_pageNumber);
    bar->addWidget(m_pageTotal);
    bar->addAction(m_next);
    bar->addAction(m_last);
    bar->addSeparator();

    QAction *setup = AddAction(QStringLiteral("act_Configurar"), QStringLiteral("Configurar"), {});
    setup->setIcon(s->standardIcon(QStyle::SP_FileDialogListView));
    connect(setup, &QAction::triggered, this, [this] { PageSetup(); });
    QAction *close = AddAction(QStringLiteral("act_Fechar"), QStringLiteral("Fechar"), {});
    close->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));
    connect(close, &QAction::triggered, this, &QDialog::reject);
    bar->addAction(setup);
    bar->addAction(close);

    // Navigation and zoom as small buttons, so the whole bar fits a normal window.
    for (QAction *action : {m_first, m_previous, m_next, m_last, zoomOut, zoomIn})
        if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
            button->setToolButtonStyle(action->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
}

void TReportPreview::ShowPages(const QList<TPreparedPage> &pages)
{
    m_pages = pages;
    // A match found in the old pages means nothing in the new ones.
    m_match = {};
    m_current = m_pages.isEmpty() ? -1 : 0;
    // Signals are blocked because setRange may clamp the value and would otherwise call GoToPage
    // halfway through the update.
    m_pageNumber->blockSignals(true);
    // For 3 pages the range is 1 to 3. With no pages it is 0 to 1, so the value 0 set by
    // UpdatePage fits.
    m_pageNumber->setRange(m_pages.isEmpty() ? 0 : 1, std::max(1, PageCount()));
    m_pageNumber->blockSignals(false);
    m_pageTotal->setText(QStringLiteral(" de %1 ").arg(PageCount()));
    UpdatePage();
    // An empty message clears the status left by an earlier action.
    Tell(m_pages.isEmpty() ? QStringLiteral("O relatório não tem páginas.") : QString());
}

void TReportPreview::GoToPage(int index)
{
    if (m_pages.isEmpty())
        return;
    // Out-of-range requests land on an end page: asking for index 5 of 3 pages shows index 2.
    // Staying on the same page keeps the scroll position.
    index = std::clamp(index, 0, PageCount() - 1);
    if (index == m_current)
        return;
    m_current = index;
    UpdatePage();
    // A newly shown page starts at its top.
    m_scroll->verticalScrollBar()->setValue(0);
}

void TReportPreview::UpdatePage()
{
    m_view->SetPage(m_current >= 0 ? &m_pages.at(m_current) : nullptr);
    // The view only shows the match when the match is on the page being shown.
    m_view->SetHighlight(m_match.Page == m_current ? m_match : TReportMatch{});
    // Blocked so that setting the number does not loop back into GoToPage.
    m_pageNumber->blockSignals(true);
    m_pageNumber->setValue(m_current + 1);
    m_pageNumber->blockSignals(false);
    m_pageNumber->setEnabled(!m_pages.isEmpty());
    m_first->setEnabled(m_current > 0);
    m_previous->setEnabled(m_current > 0);
    // Next and Last are disabled on the last page and when there are no pages.
    m_next->setEnabled(m_current >= 0 && m_current < PageCount() - 1);
    m_last->setEnabled(m_current >= 0 && m_current < PageCount() - 1);
}

qreal TReportPreview::Zoom() const
{
    return m_view->Zoom();
}

void TReportPreview::SetZoom(qreal zoom)
{
    int best = 0;
    for (int i = 1; i < kZoomSteps.size(); ++i)
        if (std::abs(kZoomSteps.at(i) - zoom) < std::abs(kZoomSteps.at(best) - zoom))
            best = i;
    m_zoom->setCurrentIndex(best);
}

void TReportPreview::StepZoom(int direction)
{
    // At either end the index stays the same, and nothing changes.
    m_zoom->setCurrentIndex(std::clamp(m_zoom->currentIndex() + direction, 0, int(m_zoom->count()) - 1));
}

bool TReportPreview::FindNext(const QString &text)
{
    // The previous match is passed on only while it is valid and as long as the new text.
    // Otherwise a default match goes to TReportSearch::Next with the current page, or page 0 when
    // there are none.
    const TReportMatch after = m_match.IsValid() && m_match.Length == text.size() ? m_match : TReportMatch{};
    m_match = TReportSearch::Next(m_pages, text, after, std::max(m_current, 0));
    if (!m_match.IsValid()) {
        Tell(QStringLiteral("Texto não encontrado: \"%1\".").arg(text));
        // m_match is now invalid, so this also removes any old highlight.
        UpdatePage();
        return false;
    }
    m_current = m_match.Page;
    UpdatePage();
    const int y = int(m_match.Line * 17.0 * Zoom());
    m_scroll->ensureVisible(m_scroll->horizontalScrollBar()->value(), y, 0, 80);
    Tell(QStringLiteral("Encontrado na página %1, linha %2.").arg(m_match.Page + 1).arg(m_match.Line + 1));
    return true;
}

bool TReportPreview::OpenPrepared(const QString &path)
{
    return Attempt(
        [&] {
            ShowPages(TReportPreparedFile::Load(path));
            // Reached only when Load succeeded. CSV export then reports that there is no data.
            m_sheet = nullptr; // the report's data are not those of the file's pages
        },
        QStringLiteral("Aberto: %1").arg(path));
}

bool TReportPreview::SavePrepared(const QString &path)
{
    return Attempt([&] { TReportPreparedFile::Save(m_pages, path); }, QStringLiteral("Salvo: %1").arg(path));
}

bool TReportPreview::Export(TReportExport kind, const QString &path)
{
    return Attempt(
        [&] {
            switch (kind) {
            case TReportExport::Text:
                TReportOutput::WriteFile(path, TReportOutput::Text(m_pages).toUtf8());
                break;
            case TReportExport::Pdf:
                TReportOutput::Pdf(m_pages, path, m_title);
                break;
            case TReportExport::Printer:
                TReportOutput::WriteFile(path, TReportOutput::PrinterBytes(m_pages, m_codePage));
                break;
            case TReportExport::Csv: {
                // Spreadsheet data come from the m_sheet callback rather than from the pages, so
                // without it there is nothing to write.
                if (!m_sheet)
                    throw EReportError(QStringLiteral("Este relatório não tem dados para exportar em planilha."));
                // The sheet is built in memory, and the file is written only after Finish
                // succeeds, so a failed build leaves no partial file.
                QBuffer buffer;
                buffer.open(QIODevice::WriteOnly);
                const auto sheet = TSheetWriter::ForFile(path, &buffer);
                m_sheet(*sheet);
                if (!sheet->Finish())
                    throw EReportError(
                        QStringLiteral("Não foi possível montar a planilha do relatório: %1").arg(sheet->Error()));
                TReportOutput::WriteFile(path, buffer.data());
                break;
            }
            }
        },
        QStringLiteral("Exportado: %1").arg(path));
}

// Only EReportError is caught and shown. The done message replaces the status only after the work
// completes.
bool TReportPreview::Attempt(const std::function<void()> &work, const QString &done)
{
    try {
        work();
        Tell(done);
        return true;
    } catch (const EReportError &e) {
        Tell(e.Message());
        return false;
    }
}

QString TReportPreview::StatusText() const
{
    return m_status->text();
}

void TReportPreview::Tell(const QString &text)
{
    m_status->setText(text);
}

void TReportPreview::Print()
{
    QString preferred;
    QString problem;
    QStringList queues;
    {
        const TWaitCursor wait;
        queues = TReportCupsPrinter::Destinations(&preferred, &problem);
    }
    TReportPrintDialog dialog(queues, preferred, PageCount(), m_codePage, this);
    dialog.SetDestinationsProblem(problem);
    // With no pages, the dialog still opens, but nothing is printed.
    if (dialog.exec() != QDialog::Accepted || m_pages.isEmpty())
        return;
    // The dialog's page numbers start at 1: first 2 and last 4 give mid(1, 3), which is pages 2 to
    // 4.
    const QList<TPreparedPage> chosen = m_pages.mid(dialog.FirstPage() - 1, dialog.LastPage() - dialog.FirstPage() + 1);
    try {
        // The bytes are built before the code page is remembered, so an unknown code page throws
        // and the previous one is kept.
        const QByteArray bytes = TReportOutput::PrinterBytes(chosen, dialog.CodePage());
        m_codePage = dialog.CodePage();
        if (dialog.ToFile()) {
            QByteArray all;
            // To a file, copies are repeated in the stream: 3 copies write the bytes three times.
            // The print service instead receives the copy count.
            for (int copy = 0; copy < dialog.Copies(); ++copy)
                all += bytes;
            TReportOutput::WriteFile(dialog.FilePath(), all);
            Tell(QStringLiteral("Impresso em %1").arg(dialog.FilePath()));
            return;
        }
        QString error;
        Tell(QStringLiteral("Enviando para %1...").arg(dialog.Destination()));
        // Painted at once, because the event loop does not run again until PrintRaw returns.
        m_status->repaint();
        const TWaitCursor wait;
        if (TReportCupsPrinter::PrintRaw(dialog.Destination(), bytes, m_title, dialog.Copies(), &error))
            Tell(QStringLiteral("Enviado para %1.").arg(dialog.Destination()));
        else
            Tell(error);
    } catch (const EReportError &e) {
        Tell(e.Message());
    }
}

void TReportPreview::Open()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Abrir relatório"), QString(),
        QStringLiteral("Relatório preparado (*.%1)").arg(TReportPreparedFile::Suffix()));
    // A cancelled dialog returns an empty path, and nothing happens.
    if (!path.isEmpty())
        OpenPrepared(path);
}

void TReportPreview::Save()
{
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Salvar relatório"), QString(),
        QStringLiteral("Relatório preparado (*.%1)").arg(TReportPreparedFile::Suffix()));
    if (!path.isEmpty())
        SavePrepared(path);
}

void TReportPreview::ExportWithDialog(TReportExport kind)
{
    QString filter;
    switch (kind) {
    case TReportExport::Text:
        filter = QStringLiteral("Texto (*.txt)");
        break;
    case TReportExport::Pdf:
        filter = QStringLiteral("PDF (*.pdf)");
        break;
    case TReportExport::Printer:
        filter = QStringLiteral("Impressora matricial (*.prn)");
        break;
    case TReportExport::Csv:
        // The Excel filter is offered as the second choice. Its text is compared below to add the
        // .xlsx suffix.
        filter = QStringLiteral("Planilha CSV (*.csv);;") + PlanilhaExcel;
        break;
    }
    QString chosen;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Exportar relatório"), QString(), filter, &chosen);
    // The type chosen in the dialog counts when the name says none.
    if (!path.isEmpty() && chosen == PlanilhaExcel && QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    if (!path.isEmpty())
        Export(kind, path);
}

void TReportPreview::PageSetup()
{
    TReportPageSetupDialog dialog(m_codePage, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        // Building the encoder checks the name, and the encoder's own Name is what gets kept. A
        // name it rejects leaves the previous code page in place.
        TReportCodePage check(dialog.CodePage());
        m_codePage = check.Name();
    } catch (const EReportError &e) {
        Tell(e.Message());
    }
}
