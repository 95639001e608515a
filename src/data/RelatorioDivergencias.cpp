#include "RelatorioDivergencias.h"

#include "Bibliot.h"
#include "Report.h"
#include "ReportError.h"
#include "ReportMemoryDataSet.h"
#include "Session.h"
#include "SheetWriter.h"

TRelatorioDivergencias::TRelatorioDivergencias(const QString &empresa, const QString &nomeFantasia, const QDate &data,
                                               const std::vector<TDivergencia> &linhas)
    : m_cabecalho(std::make_unique<TReportMemoryDataSet>(
          QStringLiteral("frxds_div_cab"),
          QStringList{QStringLiteral("Codigo_Empresa"), QStringLiteral("Nome_Fantasia_Empresa"),
                      QStringLiteral("Data_Inclusao"), QStringLiteral("Itens"), QStringLiteral("Sobra"),
                      QStringLiteral("Falta"), QStringLiteral("Liquido")})),
      m_linhas(std::make_unique<TReportMemoryDataSet>(
          QStringLiteral("frxds_divergencias"),
          QStringList{QStringLiteral("Codigo_Item"), QStringLiteral("Descricao_Item"), QStringLiteral("Unidade"),
                      QStringLiteral("Contado"), QStringLiteral("Saldo"), QStringLiteral("Diferenca"),
                      QStringLiteral("Custo_Unitario"), QStringLiteral("Valor_Diferenca")})),
      m_relatorio(std::make_unique<TReport>()),
      m_dados(linhas)
{
    const TTotaisDivergencias t = Divergencias::Totais(linhas);
    m_cabecalho->AddRow({empresa, nomeFantasia, data, t.Itens, t.Sobra, t.Falta, t.Liquido});
    for (const TDivergencia &d : linhas)
        m_linhas->AddRow({d.Item, d.Descricao, d.Unidade, d.Contado, d.Saldo, d.Diferenca, d.Custo, d.Valor});
    m_relatorio->SetTitle(QStringLiteral("Divergências"));
    m_relatorio->AddDataSet(m_cabecalho.get());
    m_relatorio->AddDataSet(m_linhas.get());
    m_relatorio->SetSheetSource([this](TSheetWriter &planilha) {
        if (!GravarPlanilha(planilha, m_dados))
            throw EReportError(QStringLiteral("Não foi possível montar a planilha das divergências: %1").arg(planilha.Error()));
    });
}

TRelatorioDivergencias::~TRelatorioDivergencias() = default;

bool TRelatorioDivergencias::CarregarDesenho()
{
    m_relatorio->Clear();
    return m_relatorio->LoadFromFile(CaminhoDesenho());
}

QString TRelatorioDivergencias::CaminhoDesenho()
{
    return Diretorio_Aplicacao() + QStringLiteral("Relatorios/Divergencias.fr3");
}

bool TRelatorioDivergencias::GravarPlanilha(TSheetWriter &planilha, const std::vector<TDivergencia> &linhas)
{
    // Quantities and costs to 3 decimals (the read's cut), values as money;
    // fixed places keep a difference free of binary noise.
    for (int coluna = 3; coluna <= 6; ++coluna)
        planilha.SetDecimals(coluna, 3);
    planilha.SetDecimals(7, 2);
    if (!planilha.WriteLine(QStringList{QStringLiteral("Código do Item"), QStringLiteral("Descrição do Item"),
                                   QStringLiteral("Un"), QStringLiteral("Contado"), QStringLiteral("Saldo"),
                                   QStringLiteral("Diferença"), QStringLiteral("Custo Unitário"),
                                   QStringLiteral("Valor da Diferença")}))
        return false;
    for (const TDivergencia &d : linhas) {
        // + 0.0: no "-0" for a difference of nothing.
        if (!planilha.WriteLine(QVariantList{d.Item, d.Descricao, d.Unidade, d.Contado, d.Saldo, d.Diferenca + 0.0,
                                             d.Custo, d.Valor + 0.0}))
            return false;
    }
    return true;
}

bool TRelatorioDivergencias::GravarArquivo(QIODevice *dispositivo, const QString &nome,
                                           const std::vector<TDivergencia> &linhas)
{
    const auto planilha = TSheetWriter::ForFile(nome, dispositivo);
    return GravarPlanilha(*planilha, linhas) && planilha->Finish();
}

QString TRelatorioDivergencias::NomeEmpresa(TSession &sessao, const QString &empresa)
{
    const TResultSet r = sessao.Select(
        QStringLiteral("select Empresas.\"Nome Fantasia Empresa\" from \":N_CADASTRO:Empresas\" Empresas "
                       "where (Empresas.\"Codigo da Empresa\" = :P_Empresa)"),
        QStringLiteral("N_CADASTRO"), {{QStringLiteral("p_empresa"), empresa}});
    return r.Rows.isEmpty() ? QString() : r.Rows.first().value(0).toString();
}
