/*
 * Carries out one read of the item box on the data module's tables. The header table's current row
 * must be the open count. The read checks that the count's company uses barcodes, then splits and
 * rates the quantity. It finds the item, refuses an inactive one, and takes the unit cost from the
 * month's balance. When that balance is missing, it asks the caller's CriarFicha callback. A
 * negative quantity goes to the caller's Retirar callback; any other quantity appends a line. The
 * outcome and its message come back in a TResultadoLeitura, while the caller's callbacks decide
 * about stock cards and removals. CriarFicha and MensagemFicha build the missing stock card and
 * its warning.
 */
#include "LeituraItem.h"

#include "BibDados.h"
#include "Bibliot.h"
#include "CustoUnitario.h"
#include "DM.h"
#include "EngineError.h"
#include "Leitura.h"
#include "Query.h"
#include "Table.h"

namespace {

// Looks a field up by a UTF-8 column name.
TField *Campo(TDataSet *tabela, const char *nome)
{
    return tabela->FieldByName(QString::fromUtf8(nome));
}

// Drops the line not stored. Inside a caller's transaction on a server the
// failed insert leaves the transaction refusing every statement until the
// caller undoes it, the reload of the current row included; the insert's
// own failure is the one to report.
void DescartarLinha(TTable *lin)
{
    try {
        // An engine error raised while cancelling is swallowed, so the insert's error stays the
        // one reported.
        lin->Cancel();
    } catch (const EDBEngineError &) {
    }
}

QString Chave(const QString &empresa, const QString &item)
{
    // The fragment ends in " and " and must be followed by Mes. Values are quoted with QuotedStr,
    // not bound.
    return QStringLiteral("(SdEstq.\"Codigo da Empresa\" = ") + QuotedStr(empresa) + QStringLiteral(") and ")
           + QStringLiteral("(SdEstq.\"Codigo do Item\" = ") + QuotedStr(item) + QStringLiteral(") and ");
}

QString Mes(const QString &ano, const QString &mes)
{
    return QStringLiteral("(SdEstq.\"Ano Referencia\" = ") + QuotedStr(ano) + QStringLiteral(") and ")
           + QStringLiteral("(SdEstq.\"Mes Referencia\" = ") + QuotedStr(mes) + QStringLiteral(")");
}

} // namespace

namespace LeituraItem {

TResultadoLeitura Ler(TDM &dm, const QString &texto, const TAcoesLeitura &acoes)
{
    TResultadoLeitura r;
    TTable *Cab = dm.tb_Tab_invc;
    TTable *Lin = dm.tb_Tab_invi;
    TTable *Itens = dm.tb_Itens;
    TTable *Par = dm.tb_Parametro_Balcao;
    // The company is taken from whichever row the header table is on, so the caller must have
    // positioned it on the count.
    const QString Empresa = Campo(Cab, "Codigo da Empresa")->AsString();
    // With no counter parameter row, or barcodes not used, the result is Ignorada with Quantidade
    // 1 and an empty code.
    if (!Par->Locate(QStringLiteral("Codigo_Empresa"), QVariantList{Empresa}))
        return r;
    if (Campo(Par, "Utiliza_Codigo_Barras")->AsString() != QLatin1String("S"))
        return r;

    // Separar overwrites the default quantity of 1 whenever the text has an asterisk that
    // converts.
    const bool convertida = Leitura::Separar(texto, r.Quantidade, r.Codigo);
    const Leitura::TQuantidadeLida avaliacao =
        convertida ? Leitura::AvaliarQuantidade(r.Quantidade) : Leitura::TQuantidadeLida::Com_Erros;
    if (avaliacao == Leitura::TQuantidadeLida::Com_Erros) {
        r.Desfecho = TDesfechoLeitura::QuantidadeInvalida;
        r.Mensagem = QStringLiteral("Quantidade informada com erros!");
        return r;
    }
    if (avaliacao == Leitura::TQuantidadeLida::Zero) {
        r.Desfecho = TDesfechoLeitura::QuantidadeZero;
        r.Mensagem = QStringLiteral("A quantidade não pode ser igual a 0(zero)!");
        return r;
    }
    if (!Leitura::PosicionarItemNoCadastro(*Itens, r.Codigo)) {
        r.Desfecho = TDesfechoLeitura::ItemNaoEncontrado;
        r.Mensagem = QStringLiteral("Item não encontrado! \rTente novamente a leitura!");
        return r;
    }
    // This check reads Itens, which the look-up has just placed on the item.
    if (Campo(Itens, "Inativo")->AsString() == QLatin1String("S")) {
        r.Desfecho = TDesfechoLeitura::ItemInativo;
        r.Mensagem = QStringLiteral("Este item: \r\n") + Campo(Itens, "Codigo do Item")->AsString() + QStringLiteral("\r\n")
                     + Campo(Itens, "Descricao do Item")->AsString() + QStringLiteral("\r\n") + QStringLiteral("\r\n")
                     + QStringLiteral(" esta inativo !");
        return r;
    }

    // Unit cost from the month's balance: the average cut to 3 decimals, else the last cost.
    const QDate Data = Campo(Cab, "Data_Inclusao")->AsDate();
    // The balance is keyed by year and month text. For example, a count dated in March has month
    // "03".
    const QString Ano = Data.toString(QStringLiteral("yyyy"));
    const QString MesTexto = Data.toString(QStringLiteral("MM"));
    const QString CodigoItem = Campo(Itens, "Codigo do Item")->AsString();
    double Custo = 0;
    bool TemSaldo = false;
    {
        // The query lives only in this block, so it is released before any card or line is
        // written.
        TDados Dados(QStringLiteral("N_ESTOQUE"),
                     QStringLiteral("select SdEstq.\"Codigo da Empresa\", SdEstq.\"Custo Total Atual\", SdEstq.\"Saldo Atual\", "
                                    "SdEstq.\"Ultimo Custo Atual\" from \":N_ESTOQUE:SdEstq\" where ")
                         + Chave(Empresa, CodigoItem) + Mes(Ano, MesTexto));
        TQuery *Qry = nullptr;
        try {
            Qry = Dados.GetDados();
        } catch (const EDBEngineError &e) {
            // Without the month's balance the cost is unknown: nothing is stored.
            r.Desfecho = TDesfechoLeitura::FalhaGravacao;
            r.Mensagem = e.Message();
            return r;
        }
        // No row means no balance for that month. TemSaldo then stays false and the cost stays 0.
        if (!Qry->IsEmpty()) {
            TemSaldo = true;
            Custo = Custo_Unitario(Campo(Qry, "Saldo Atual")->AsFloat(), Campo(Qry, "Custo Total Atual")->AsFloat(),
                                   Campo(Qry, "Ultimo Custo Atual")->AsFloat());
        }
    }
    if (!TemSaldo) {
        // When the callback refuses, the result is SemFicha with no message. When it accepts, the
        // line is still written with cost 0.
        if (!acoes.CriarFicha(Empresa, CodigoItem)) {
            r.Desfecho = TDesfechoLeitura::SemFicha;
            return r;
        }
        r.FichaCriada = true;
    }

    // The removal gets the magnitude: "-2*789" calls Retirar("789", 2), and no line is appended.
    // Mensagem carries the refusal text, or is empty when the units were taken.
    if (r.Quantidade < 0) {
        r.Mensagem = acoes.Retirar(r.Codigo, -r.Quantidade);
        r.Desfecho = TDesfechoLeitura::Retirada;
        return r;
    }
    try {
        // Append follows Last, and Sequencia is the row count plus one: a count showing 5 lines
        // proposes 6.
        Lin->Last();
        Lin->Append();
        // The stored number is taken again in the insert (the line table's hook).
        Campo(Lin, "Sequencia")->SetAsInteger(Lin->RecordCount() + 1);
        // Number, company and date are copied from the header, which ties the line to the count.
        Campo(Lin, "Numero do Lancamento")->SetAsString(Campo(Cab, "Numero do Lancamento")->AsString());
        Campo(Lin, "Codigo da Empresa")->SetAsString(Empresa);
        Campo(Lin, "Data_Inclusao")->SetAsDate(Data);
        Campo(Lin, "Codigo do Item")->SetAsString(CodigoItem);
        Campo(Lin, "Descricao do Item")->SetAsString(Campo(Itens, "Descricao do Item")->AsString());
        Campo(Lin, "Unidade")->SetAsString(Campo(Itens, "Unidade Fiscal")->AsString());
        Campo(Lin, "Quantidade")->SetAsFloat(r.Quantidade);
        Campo(Lin, "Codigo de Barras")->SetAsString(Campo(Itens, "Codigo de Barras")->AsString());
        Campo(Lin, "Custo Unitario")->SetAsFloat(Custo);
        Lin->Post();
    } catch (const EConvertError &) {
        // A field conversion error is raised before any engine write, so a plain Cancel drops the
        // line.
        Lin->Cancel();
        r.Desfecho = TDesfechoLeitura::FalhaGravacao;
        r.Mensagem = QStringLiteral("Não foi possivél inserir o item no inventário!");
        return r;
    } catch (const EDBEngineError &e) {
        // A lock, key or disk failure from the engine: the line is not kept.
        DescartarLinha(Lin);
        r.Desfecho = TDesfechoLeitura::FalhaGravacao;
        r.Mensagem = QStringLiteral("Não foi possivél inserir o item no inventário!\r\n") + e.Message();
        return r;
    }
    // A stored line leaves Mensagem empty.
    r.Desfecho = TDesfechoLeitura::Gravada;
    return r;
}

QString MensagemFicha(const QString &empresa, const QString &item, const QDate &data)
{
    // The first line names the month as "MM/yyyy", followed by a blank line.
    QString Mensagem = QStringLiteral("Não foi encontrada a ficha de estoque referente a ") + data.toString(QStringLiteral("MM"))
                       + QStringLiteral("/") + data.toString(QStringLiteral("yyyy")) + QStringLiteral(" !") + QStringLiteral("\r\n")
                       + QStringLiteral("\r\n");
    // A two-column table: headings and values are padded by Formatar_Campo to widths 8 and 11.
    Mensagem += Formatar_Campo(QStringLiteral("Empresa"), 8, QLatin1Char('S')) + QStringLiteral("| ")
                + Formatar_Campo(QStringLiteral("Item"), 11, QLatin1Char('S')) + QStringLiteral("\r\n");
    Mensagem += Formatar_Campo(empresa, 8, QLatin1Char('S')) + QStringLiteral("| ") + Formatar_Campo(item, 11, QLatin1Char('S'))
                + QStringLiteral("\r\n");
    Mensagem += QStringLiteral("Observacoes:") + QStringLiteral("\r\n");
    Mensagem += QStringLiteral("1. Talvez não foi executada a transferência de saldos do mês anterior") + QStringLiteral("\r\n");
    Mensagem += QStringLiteral("2. A ficha do item será criada com o saldo inicial igual a 0.") + QStringLiteral("\r\n");
    return Mensagem;
}

// Each of the two rows is inserted only when its select finds none, so a second call for the same
// item and month inserts nothing. Errors from the queries and commands propagate to the caller.
void CriarFicha(const QString &empresa, const QString &item, const QDate &data)
{
    const QString Ano = data.toString(QStringLiteral("yyyy"));
    const QString MesTexto = data.toString(QStringLiteral("MM"));
    bool existe = false;
    {
        TDados Dados(QStringLiteral("N_ESTOQUE"),
                     QStringLiteral("select EstqPrm.\"Codigo da Empresa\" from \":N_ESTOQUE:EstqPrm\" where "
                                    "(EstqPrm.\"Codigo da Empresa\" = ")
                         + QuotedStr(empresa) + QStringLiteral(") and ") + QStringLiteral("(EstqPrm.\"Codigo do Item\" = ")
                         + QuotedStr(item) + QStringLiteral(")"));
        // The select is closed at the end of its block, before the insert runs.
        existe = !Dados.GetDados()->IsEmpty();
    }
    if (!existe)
        TDados::SetComando(QStringLiteral("N_ESTOQUE"),
                           QStringLiteral("insert into \":N_ESTOQUE:EstqPrm\"(EstqPrm.\"Codigo da Empresa\", "
                                          "EstqPrm.\"Codigo do Item\") Values(")
                               + QuotedStr(empresa) + QStringLiteral(", ") + QuotedStr(item) + QStringLiteral(")"));
    {
        TDados Dados(QStringLiteral("N_ESTOQUE"),
                     QStringLiteral("select SdEstq.\"Codigo da Empresa\" from \":N_ESTOQUE:SdEstq\" where ")
                         + Chave(empresa, item) + Mes(Ano, MesTexto));
        existe = !Dados.GetDados()->IsEmpty();
    }
    // The balance row gets only company, item, year and month.
    if (!existe)
        TDados::SetComando(QStringLiteral("N_ESTOQUE"),
                           QStringLiteral("insert into \":N_ESTOQUE:SdEstq\"(SdEstq.\"Codigo da Empresa\", SdEstq.\"Codigo do Item\", "
                                          "SdEstq.\"Ano Referencia\", SdEstq.\"Mes Referencia\") Values(")
                               + QuotedStr(empresa) + QStringLiteral(", ") + QuotedStr(item) + QStringLiteral(", ")
                               + QuotedStr(Ano) + QStringLiteral(", ") + QuotedStr(MesTexto) + QStringLiteral(")"));
}

} // namespace LeituraItem
