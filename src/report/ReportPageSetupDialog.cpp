/*
 * Builds a small dialog holding one combo box of code page names and OK and Cancel buttons. The
 * caller runs exec and, when it returns accepted, reads the chosen name through CodePage.
 */
#include "ReportPageSetupDialog.h"

#include "ReportCodePage.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

TReportPageSetupDialog::TReportPageSetupDialog(const QString &codePage, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Configurar página"));
    m_codePage = new QComboBox(this);
    m_codePage->setObjectName(QStringLiteral("cmb_PaginaCodigo"));
    m_codePage->addItems(TReportCodePage::Known());
    // A name missing from the known list is appended. Otherwise setCurrentText would find no item,
    // and the current setting would not be shown or kept.
    if (m_codePage->findText(codePage) < 0)
        m_codePage->addItem(codePage);
    m_codePage->setCurrentText(codePage);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Página de código da impressora:"), m_codePage);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // OK and Cancel close the dialog through accept and reject, which decides what exec returns.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString TReportPageSetupDialog::CodePage() const
{
    return m_codePage->currentText();
}
