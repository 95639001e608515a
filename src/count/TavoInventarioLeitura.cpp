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
    // Only Return or Enter read the box, and an empty box does nothing.
    if (Key->key() != Qt::Key_Return && Key->key() != Qt::Key_Enter)
        return;
    const QString Texto = cxedt_Cod_Barras->text();
    if (Texto.isEmpty())
        return;

    // These give the reader this window's own ways to create a stock card and to take a line out.
    // Taking a line out always reports an empty message.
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
    // The typed text is kept so the quantity can be corrected. Item failures are shown and then
    // cleared like successful reads.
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

// The operator is told first, then the card is created. Any std::exception, including one from
// reading the count's date, returns false.
bool TfrmTavoInventario::Criar_Ficha_Estoque(const QString &CodigoEmpresa, const QString &CodigoItem)
{
    try {
        const QDate Data = DM->tb_Tab_invc->FieldByName(QStringLiteral("Data_Inclusao"))->AsDate();
        TMensagens::MSG_Atencao(LeituraItem::MensagemFicha(CodigoEmpresa, CodigoItem, Data));

        // Its failure is told here, as it is.
        return TTratamento::Executar([&] { LeituraItem::CriarFicha(CodigoEmpresa, CodigoItem, Data); });
    } catch (const std::exception &) {
        return false;
    }
}
