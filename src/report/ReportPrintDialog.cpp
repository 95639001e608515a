/*
 * Builds the print dialog that picks a printer queue or a .prn file, the copies, a page range and
 * a code page, and seeds each control from the user's QSettings under the Impressao keys. The
 * caller's default queue and code page are used only when nothing was saved. The destination combo
 * keeps each queue's name as item data and ends with a file entry whose data is an empty string,
 * which is how ToFile and Destination tell the two apart. On accept the dialog refuses a file
 * destination without a path, then writes the choices back to the settings before closing.
 */
#include "ReportPrintDialog.h"

#include "ReportCodePage.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>

namespace {

// The user's settings of this station, under the program's own names.
const QString kPrinter = QStringLiteral("Impressao/Impressora"); // empty: a file
// Written only when a file destination is accepted, so choosing a printer keeps the last file path
// for next time.
const QString kFile = QStringLiteral("Impressao/Arquivo");
const QString kCopies = QStringLiteral("Impressao/Copias");
const QString kCodePage = QStringLiteral("Impressao/PaginaCodigo");

} // namespace

TReportPrintDialog::TReportPrintDialog(const QStringList &destinations, const QString &defaultDestination,
                                       int pageCount, const QString &codePage, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Imprimir"));
    const QSettings settings;
    m_destinations = new QComboBox(this);
    m_destinations->setObjectName(QStringLiteral("cmb_Impressora"));
    for (const QString &name : destinations)
        m_destinations->addItem(name, name);
    // Always the last item, which the `file` index below relies on; its empty data marks file
    // output.
    m_destinations->addItem(QStringLiteral("Arquivo (.prn)"), QString());
    // A remembered printer wins over the system's default: in an office whose
    // default is a laser, the dot-matrix bytes must not go there by Enter.
    const bool remembered = settings.contains(kPrinter);
    const QString rememberedPrinter = settings.value(kPrinter).toString();
    // With queues {"A","B"}: a remembered "B" gives 1; a remembered empty string (the file was
    // used last) or a queue no longer listed gives -1 and so the file entry. With nothing
    // remembered, a default not in the list falls back to index 0, which is the file entry when no
    // queues were given.
    const int preferred = int(destinations.indexOf(remembered ? rememberedPrinter : defaultDestination));
    const int file = m_destinations->count() - 1;
    m_destinations->setCurrentIndex(preferred >= 0 ? preferred : remembered ? file : 0);

    m_file = new QLineEdit(settings.value(kFile).toString(), this);
    m_file->setObjectName(QStringLiteral("edt_Arquivo"));
    m_browse = new QPushButton(QStringLiteral("Procurar..."), this);
    m_browse->setObjectName(QStringLiteral("btn_Procurar"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file);
    fileRow->addWidget(m_browse);

    // At least 1, so the page spin boxes keep a valid range even for a report of zero pages.
    const int pages = std::max(pageCount, 1);
    m_copies = new QSpinBox(this);
    m_copies->setObjectName(QStringLiteral("spn_Copias"));
    m_copies->setRange(1, 99);
    // QSpinBox clamps a saved value outside 1..99 into that range.
    m_copies->setValue(settings.value(kCopies, 1).toInt());
    m_codePage = new QComboBox(this);
    m_codePage->setObjectName(QStringLiteral("cmb_PaginaCodigo"));
    m_codePage->addItems(TReportCodePage::Known());
    // A saved code page wins; the caller's code page only serves when none was saved.
    const QString offered = settings.value(kCodePage, codePage).toString();
    // An empty name stands for the library's default code page.
    const int known = m_codePage->findText(offered.isEmpty() ? TReportCodePage::DefaultName() : offered);
    if (known >= 0)
        m_codePage->setCurrentIndex(known);
    else if (!offered.isEmpty())
        m_codePage->setCurrentText(offered);
    // The range starts at 1 and `m_to` at the last page, so the whole report is offered.
    m_from = new QSpinBox(this);
    m_from->setObjectName(QStringLiteral("spn_De"));
    m_from->setRange(1, pages);
    m_to = new QSpinBox(this);
    m_to->setObjectName(QStringLiteral("spn_Ate"));
    m_to->setRange(1, pages);
    m_to->setValue(pages);
    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(m_from);
    rangeRow->addWidget(new QLabel(QStringLiteral("até"), this));
    rangeRow->addWidget(m_to);
    rangeRow->addStretch();

    m_warning = new QLabel(this);
    m_warning->setObjectName(QStringLiteral("lbl_Aviso"));
    m_warning->setStyleSheet(QStringLiteral("color: #b00000"));
    m_warning->setWordWrap(true);
    m_noPrinter = new QLabel(this);
    m_noPrinter->setObjectName(QStringLiteral("lbl_SemImpressora"));
    m_noPrinter->setStyleSheet(QStringLiteral("color: #b00000"));
    m_noPrinter->setWordWrap(true);
    // Shown only when the caller listed no queues; the generic text set here can later be replaced
    // with the print service's reason.
    m_noPrinter->setVisible(destinations.isEmpty());
    if (destinations.isEmpty())
        SetDestinationsProblem(QString());

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Imprimir"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Impressora:"), m_destinations);
    form->addRow(QStringLiteral("Arquivo:"), fileRow);
    form->addRow(QStringLiteral("Cópias:"), m_copies);
    form->addRow(QStringLiteral("Páginas de:"), rangeRow);
    form->addRow(QStringLiteral("Página de código:"), m_codePage);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_noPrinter);
    layout->addLayout(form);
    layout->addWidget(m_warning);
    layout->addWidget(buttons);

    connect(m_destinations, &QComboBox::currentIndexChanged, this, [this] { UpdateFileChoice(); });
    connect(m_browse, &QPushButton::clicked, this, [this] { Browse(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The index was set before the signal was connected, so the file controls get their first
    // enabled state here.
    UpdateFileChoice();
    // Set after UpdateFileChoice, which clears the warning; set before it, this text would be lost
    // at once.
    if (remembered && !rememberedPrinter.isEmpty() && preferred < 0)
        m_warning->setText(
            QStringLiteral("A impressora %1, usada da última vez, não foi encontrada.").arg(rememberedPrinter));
}

void TReportPrintDialog::SetDestinationsProblem(const QString &problem)
{
    // Any queue besides the file entry means printers were found, so the problem text is ignored.
    if (m_destinations->count() > 1)
        return;
    const QString found = problem.isEmpty() ? QStringLiteral("Nenhuma impressora foi encontrada.")
                                            : QStringLiteral("Nenhuma impressora foi encontrada: %1").arg(problem);
    m_noPrinter->setText(found + QStringLiteral(" Só é possível imprimir em arquivo."));
}

bool TReportPrintDialog::ToFile() const
{
    return m_destinations->currentData().toString().isEmpty();
}

QString TReportPrintDialog::Destination() const
{
    return m_destinations->currentData().toString();
}

QString TReportPrintDialog::FilePath() const
{
    return m_file->text().trimmed();
}

int TReportPrintDialog::Copies() const
{
    return m_copies->value();
}

QString TReportPrintDialog::CodePage() const
{
    return m_codePage->currentText();
}

int TReportPrintDialog::FirstPage() const
{
    // The boxes may be in either order: from 5 to 2 prints pages 2 to 5.
    return std::min(m_from->value(), m_to->value());
}

int TReportPrintDialog::LastPage() const
{
    return std::max(m_from->value(), m_to->value());
}

void TReportPrintDialog::accept()
{
    // The dialog stays open with the field focused, so the caller never gets file output without a
    // path.
    if (ToFile() && FilePath().isEmpty()) {
        m_warning->setText(QStringLiteral("Informe o arquivo."));
        m_file->setFocus();
        return;
    }
    // Saved before closing, so only accepted choices are remembered.
    Remember();
    QDialog::accept();
}

void TReportPrintDialog::Remember() const
{
    QSettings settings;
    // An empty value when printing to a file; the constructor reads that as "the file was used
    // last".
    settings.setValue(kPrinter, Destination());
    if (ToFile())
        settings.setValue(kFile, FilePath());
    settings.setValue(kCopies, Copies());
    settings.setValue(kCodePage, CodePage());
}

void TReportPrintDialog::UpdateFileChoice()
{
    m_file->setEnabled(ToFile());
    m_browse->setEnabled(ToFile());
    // Changing the destination also clears a missing-printer or missing-file warning.
    m_warning->clear();
}

void TReportPrintDialog::Browse()
{
    // Starts from the path already typed; a cancelled dialog returns empty and leaves the field as
    // it was.
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Imprimir em arquivo"), FilePath(),
                                                      QStringLiteral("Impressora matricial (*.prn)"));
    if (!path.isEmpty())
        m_file->setText(path);
}
