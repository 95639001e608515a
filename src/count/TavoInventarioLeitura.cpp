// Barcode reads and the stock card of a read item.

#include "TavoInventario.h"

#include "Bibliot.h"
#include "CursorAmpulheta.h"
#include "DM.h"
#include "LeituraItem.h"
#include "Mensagens.h"
#include "Table.h"
#include "Tratamento.h"

#include <QKeyEvent>
#include <QLineEdit>

void TfrmTavoInventario::cxedt_Cod_BarrasKeyDown(QKeyEvent *Key)
{
    TCursorAmpulheta cursor;
    if (Key->key() != Qt::Key_Return && Key->key() != Qt::Key_Enter)
        return;
    const QString Texto = cxedt_Cod_Barras->text();
    if (Texto.isEmpty())
        return;

    TAcoesLeitura Acoes;
    Acoes.CriarFicha = [this](const QString &Empresa, const QString &Item) { return Criar_Ficha_Estoque(Empresa, Item); };
    Acoes.Retirar = [this](const QString &Codigo, double Qtd) {
        Excluir_Item(Codigo, Qtd);
        return QString();
    };
    const TResultadoLeitura r = LeituraItem::Ler(*DM, Texto, Acoes);
    switch (r.Desfecho) {
    case TDesfechoLeitura::Ignorada:
    case TDesfechoLeitura::SemFicha:
        return;
    case TDesfechoLeitura::QuantidadeInvalida:
    case TDesfechoLeitura::QuantidadeZero:
        TMensagens::MSG_Erro(r.Mensagem);
        cxedt_Cod_Barras->setFocus();
        return;
    case TDesfechoLeitura::ItemNaoEncontrado:
    case TDesfechoLeitura::ItemInativo:
    case TDesfechoLeitura::FalhaGravacao:
        TMensagens::MSG_Erro(r.Mensagem);
        break;
    case TDesfechoLeitura::Gravada:
    case TDesfechoLeitura::Retirada:
        break;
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

        // Its failure is told here, as it is.
        return TTratamento::Executar([&] { LeituraItem::CriarFicha(CodigoEmpresa, CodigoItem, Data); });
    } catch (const std::exception &) {
        return false;
    }
}
