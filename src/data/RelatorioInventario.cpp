#include "RelatorioInventario.h"

#include "Bibliot.h"
#include "DM.h"
#include "Query.h"
#include "Report.h"

TRelatorioInventario::TRelatorioInventario(TDM &dm, const QString &empresa, const QDate &data) : m_dm(dm)
{
    try {
        // The statements spell the names P_CodEmpresa, P_DtInclusao, ...; parameters ignore case.
        m_dm.qr_Tab_invc->Close();
        m_dm.qr_Tab_invc->ParamByName(QStringLiteral("P_Codempresa")).SetAsString(empresa);
        m_dm.qr_Tab_invc->ParamByName(QStringLiteral("P_Dtinclusao")).SetAsDate(data);
        m_dm.qr_Tab_invc->Open();

        m_dm.qr_Tab_invi->Close();
        m_dm.qr_Tab_invi->ParamByName(QStringLiteral("Pi_Codempresa")).SetAsString(empresa);
        m_dm.qr_Tab_invi->ParamByName(QStringLiteral("Pi_Dtinclusao")).SetAsDate(data);
        m_dm.qr_Tab_invi->Open();

        // Whatever design was held goes: printing always reads the file, so
        // the template can be changed without a new program.
        m_dm.frxReport->Clear();
        m_dm.frxReport->LoadFromFile(CaminhoDesenho());
    } catch (...) {
        Fechar();
        throw;
    }
}

TRelatorioInventario::~TRelatorioInventario()
{
    Fechar();
}

TReport &TRelatorioInventario::Relatorio() const
{
    return *m_dm.frxReport;
}

QString TRelatorioInventario::CaminhoDesenho()
{
    return Diretorio_Aplicacao() + QStringLiteral("Relatorios/Inventario.fr3");
}

void TRelatorioInventario::Fechar()
{
    m_dm.qr_Tab_invc->Close();
    m_dm.qr_Tab_invi->Close();
}
