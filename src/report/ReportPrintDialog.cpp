#include "ReportPrintDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

TReportPrintDialog::TReportPrintDialog(const QStringList &destinations, const QString &defaultDestination,
                                       int pageCount, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Imprimir"));
    m_destinations = new QComboBox(this);
    m_destinations->setObjectName(QStringLiteral("cmb_Impressora"));
    for (const QString &name : destinations)
        m_destinations->addItem(name, name);
    m_destinations->addItem(QStringLiteral("Arquivo (.prn)"), QString());
    const int preferred = int(destinations.indexOf(defaultDestination));
    m_destinations->setCurrentIndex(preferred >= 0 ? preferred : 0);

    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("edt_Arquivo"));
    m_browse = new QPushButton(QStringLiteral("Procurar..."), this);
    m_browse->setObjectName(QStringLiteral("btn_Procurar"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file);
    fileRow->addWidget(m_browse);

    const int pages = std::max(pageCount, 1);
    m_copies = new QSpinBox(this);
    m_copies->setObjectName(QStringLiteral("spn_Copias"));
    m_copies->setRange(1, 99);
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

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Imprimir"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Impressora:"), m_destinations);
    form->addRow(QStringLiteral("Arquivo:"), fileRow);
    form->addRow(QStringLiteral("Cópias:"), m_copies);
    form->addRow(QStringLiteral("Páginas de:"), rangeRow);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_warning);
    layout->addWidget(buttons);

    connect(m_destinations, &QComboBox::currentIndexChanged, this, [this] { UpdateFileChoice(); });
    connect(m_browse, &QPushButton::clicked, this, [this] { Browse(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    UpdateFileChoice();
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

int TReportPrintDialog::FirstPage() const
{
    return std::min(m_from->value(), m_to->value());
}

int TReportPrintDialog::LastPage() const
{
    return std::max(m_from->value(), m_to->value());
}

void TReportPrintDialog::accept()
{
    if (ToFile() && FilePath().isEmpty()) {
        m_warning->setText(QStringLiteral("Informe o arquivo."));
        m_file->setFocus();
        return;
    }
    QDialog::accept();
}

void TReportPrintDialog::UpdateFileChoice()
{
    m_file->setEnabled(ToFile());
    m_browse->setEnabled(ToFile());
    m_warning->clear();
}

void TReportPrintDialog::Browse()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Imprimir em arquivo"), FilePath(),
                                                      QStringLiteral("Impressora matricial (*.prn)"));
    if (!path.isEmpty())
        m_file->setText(path);
}
