// Barcode reads and the stock card of a read item.

#include "TavoInventario.h"

#include "BibDados.h"
#include "Bibliot.h"
#include "CursorAmpulheta.h"
#include "CustoUnitario.h"
#include "DM.h"
#include "EngineError.h"
#include "Leitura.h"
#include "Mensagens.h"
#include "Query.h"
#include "Table.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace {

TField *Campo(TDataSet *tabela, const char *nome)
{
    return tabela->FieldByName(QString::fromUtf8(nome));
}

} // namespace

void TfrmTavoInventario::cxedt_Cod_BarrasKeyDown(QKeyEvent *Key)
{
    TCursorAmpulheta cursor;
    if (Key->key() != Qt::Key_Return && Key->key() != Qt::Key_Enter)
        return;
    const QString Texto = cxedt_Cod_Barras->text();
    if (Texto.isEmpty())
        return;

    TTable *Cab = DM->tb_Tab_invc;
    TTable *Lin = DM->tb_Tab_invi;
    TTable *Itens = DM->tb_Itens;
    TTable *Par = DM->tb_Parametro_Balcao;
    const QString Empresa = Campo(Cab, "Codigo da Empresa")->AsString();
    if (!Par->Locate(QStringLiteral("Codigo_Empresa"), QVariantList{Empresa}))
        return;
    if (Campo(Par, "Utiliza_Codigo_Barras")->AsString() != QLatin1String("S"))
        return;

    double Qtd = 1;
    QString Codigo;
    if (!Leitura::Separar(Texto, Qtd, Codigo)) {
        TMensagens::MSG_Erro(QStringLiteral("Quantidade informada com erros!"));
        cxedt_Cod_Barras->setFocus();
        return;
    }
    if (Qtd == 0) {
        TMensagens::MSG_Erro(QStringLiteral("A quantidade não pode ser igual a 0(zero)!"));
        cxedt_Cod_Barras->setFocus();
        return;
    }
    if (!Leitura::LocalizarItem(*Itens, Codigo)) {
        TMensagens::MSG_Erro(QStringLiteral("Item não encontrado! \rTente novamente a leitura!"));
        cxedt_Cod_Barras->clear();
        cxedt_Cod_Barras->setFocus();
        return;
    }
    if (Campo(Itens, "Inativo")->AsString() == QLatin1String("S")) {
        TMensagens::MSG_Erro(QStringLiteral("Este item: \r\n") + Campo(Itens, "Codigo do Item")->AsString()
                             + QStringLiteral("\r\n") + Campo(Itens, "Descricao do Item")->AsString()
                             + QStringLiteral("\r\n") + QStringLiteral("\r\n") + QStringLiteral(" esta inativo !"));
        cxedt_Cod_Barras->clear();
        cxedt_Cod_Barras->setFocus();
        return;
    }

    // Unit cost from the month's balance: the average cut to 3 decimals, else the last cost.
    const QDate Data = Campo(Cab, "Data_Inclusao")->AsDate();
    const QString Ano = Data.toString(QStringLiteral("yyyy"));
    const QString Mes = Data.toString(QStringLiteral("MM"));
    const QString CodigoItem = Campo(Itens, "Codigo do Item")->AsString();
    double Custo = 0;
    bool TemSaldo = false;
    {
        TDados Dados(QStringLiteral("N_ESTOQUE"),
                     QStringLiteral("select SdEstq.\"Codigo da Empresa\", SdEstq.\"Custo Total Atual\", SdEstq.\"Saldo Atual\", "
                                    "SdEstq.\"Ultimo Custo Atual\" from \":N_ESTOQUE:SdEstq\" where (SdEstq.\"Codigo da Empresa\" = ")
                         + QuotedStr(Empresa) + QStringLiteral(") and ") + QStringLiteral("(SdEstq.\"Codigo do Item\" = ")
                         + QuotedStr(CodigoItem) + QStringLiteral(") and ") + QStringLiteral("(SdEstq.\"Ano Referencia\" = ")
                         + QuotedStr(Ano) + QStringLiteral(") and ") + QStringLiteral("(SdEstq.\"Mes Referencia\" = ")
                         + QuotedStr(Mes) + QStringLiteral(")"));
        TQuery *Qry = Dados.GetDados();
        if (!Qry->IsEmpty()) {
            TemSaldo = true;
            Custo = Custo_Unitario(Campo(Qry, "Saldo Atual")->AsFloat(), Campo(Qry, "Custo Total Atual")->AsFloat(),
                                   Campo(Qry, "Ultimo Custo Atual")->AsFloat());
        }
    }
    if (!TemSaldo && !Criar_Ficha_Estoque(Empresa, CodigoItem))
        return;

    if (Qtd > 0) {
        try {
            Lin->Last();
            Lin->Append();
            Campo(Lin, "Sequencia")->SetAsInteger(GetMax_Sequencia());
            Campo(Lin, "Numero do Lancamento")->SetAsString(Campo(Cab, "Numero do Lancamento")->AsString());
            Campo(Lin, "Codigo da Empresa")->SetAsString(Empresa);
            Campo(Lin, "Data_Inclusao")->SetAsDate(Data);
            Campo(Lin, "Codigo do Item")->SetAsString(CodigoItem);
            Campo(Lin, "Descricao do Item")->SetAsString(Campo(Itens, "Descricao do Item")->AsString());
            Campo(Lin, "Unidade")->SetAsString(Campo(Itens, "Unidade Fiscal")->AsString());
            Campo(Lin, "Quantidade")->SetAsFloat(Qtd);
            Campo(Lin, "Codigo de Barras")->SetAsString(Campo(Itens, "Codigo de Barras")->AsString());
            Campo(Lin, "Custo Unitario")->SetAsFloat(Custo);
            Lin->Post();
        } catch (const EConvertError &) {
            Lin->Cancel();
            TMensagens::MSG_Erro(QStringLiteral("Não foi possivél inserir o item no inventário!"));
            cxedt_Cod_Barras->clear();
            cxedt_Cod_Barras->setFocus();
            return;
        } catch (const EDBEngineError &e) {
            // A lock, key or disk failure from the engine: the line is not kept.
            Lin->Cancel();
            TMensagens::MSG_Erro(QStringLiteral("Não foi possivél inserir o item no inventário!\r\n") + e.Message());
            cxedt_Cod_Barras->clear();
            cxedt_Cod_Barras->setFocus();
            return;
        }
    } else if (Qtd < 0) {
        Excluir_Item(Codigo, -Qtd);
    }
    cxedt_Cod_Barras->clear();
    cxedt_Cod_Barras->setFocus();
}

bool TfrmTavoInventario::Criar_Ficha_Estoque(const QString &CodigoEmpresa, const QString &CodigoItem)
{
    try {
        const QDate Data = DM->tb_Tab_invc->FieldByName(QStringLiteral("Data_Inclusao"))->AsDate();
        const QString Mes = Data.toString(QStringLiteral("MM"));
        const QString Ano = Data.toString(QStringLiteral("yyyy"));
        QString Mensagem = QStringLiteral("Não foi encontrada a ficha de estoque referente a ") + Mes + QStringLiteral("/") + Ano
                           + QStringLiteral(" !") + QStringLiteral("\r\n") + QStringLiteral("\r\n");
        Mensagem += Formatar_Campo(QStringLiteral("Empresa"), 8, QLatin1Char('S')) + QStringLiteral("| ")
                    + Formatar_Campo(QStringLiteral("Item"), 11, QLatin1Char('S')) + QStringLiteral("\r\n");
        Mensagem += Formatar_Campo(CodigoEmpresa, 8, QLatin1Char('S')) + QStringLiteral("| ")
                    + Formatar_Campo(CodigoItem, 11, QLatin1Char('S')) + QStringLiteral("\r\n");
        Mensagem += QStringLiteral("Observacoes:") + QStringLiteral("\r\n");
        Mensagem += QStringLiteral("1. Talvez não foi executada a transferência de saldos do mês anterior") + QStringLiteral("\r\n");
        Mensagem += QStringLiteral("2. A ficha do item será criada com o saldo inicial igual a 0.") + QStringLiteral("\r\n");
        TMensagens::MSG_Atencao(Mensagem);

        bool existe = false;
        {
            TDados Dados(QStringLiteral("N_ESTOQUE"),
                         QStringLiteral("select EstqPrm.\"Codigo da Empresa\" from \":N_ESTOQUE:EstqPrm\" where "
                                        "(EstqPrm.\"Codigo da Empresa\" = ")
                             + QuotedStr(CodigoEmpresa) + QStringLiteral(") and ") + QStringLiteral("(EstqPrm.\"Codigo do Item\" = ")
                             + QuotedStr(CodigoItem) + QStringLiteral(")"));
            existe = !Dados.GetDados()->IsEmpty();
        }
        if (!existe)
            TDados::SetComando(QStringLiteral("N_ESTOQUE"),
                               QStringLiteral("insert into \":N_ESTOQUE:EstqPrm\"(EstqPrm.\"Codigo da Empresa\", "
                                              "EstqPrm.\"Codigo do Item\") Values(")
                                   + QuotedStr(CodigoEmpresa) + QStringLiteral(", ") + QuotedStr(CodigoItem) + QStringLiteral(")"));
        {
            TDados Dados(QStringLiteral("N_ESTOQUE"),
                         QStringLiteral("select SdEstq.\"Codigo da Empresa\" from \":N_ESTOQUE:SdEstq\" where "
                                        "(SdEstq.\"Codigo da Empresa\" = ")
                             + QuotedStr(CodigoEmpresa) + QStringLiteral(") and ") + QStringLiteral("(SdEstq.\"Codigo do Item\" = ")
                             + QuotedStr(CodigoItem) + QStringLiteral(") and ") + QStringLiteral("(SdEstq.\"Ano Referencia\" = ")
                             + QuotedStr(Ano) + QStringLiteral(") and ") + QStringLiteral("(SdEstq.\"Mes Referencia\" = ")
                             + QuotedStr(Mes) + QStringLiteral(")"));
            existe = !Dados.GetDados()->IsEmpty();
        }
        if (!existe)
            TDados::SetComando(QStringLiteral("N_ESTOQUE"),
                               QStringLiteral("insert into \":N_ESTOQUE:SdEstq\"(SdEstq.\"Codigo da Empresa\", SdEstq.\"Codigo do Item\", "
                                              "SdEstq.\"Ano Referencia\", SdEstq.\"Mes Referencia\") Values(")
                                   + QuotedStr(CodigoEmpresa) + QStringLiteral(", ") + QuotedStr(CodigoItem) + QStringLiteral(", ")
                                   + QuotedStr(Ano) + QStringLiteral(", ") + QuotedStr(Mes) + QStringLiteral(")"));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
