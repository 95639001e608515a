// The count's lines: numbering, finding an item's line, taking units off.

#include "TavoInventario.h"

#include "CursorAmpulheta.h"
#include "DM.h"
#include "EngineError.h"
#include "Field.h"
#include "Inventario_Deletar_Item.h"
#include "LinhasInventario.h"
#include "Mensagens.h"
#include "RetiradaItem.h"
#include "Session.h"
#include "Table.h"

#include <QGuiApplication>
#include <QLocale>

namespace {

TField *Campo(TDataSet *tabela, const char *nome)
{
    return tabela->FieldByName(QString::fromUtf8(nome));
}

bool Confirmado()
{
    return Campo(DM->tb_Tab_invc, "Situacao")->AsString() == QLatin1String("CONFIRMADO");
}

QString Geral(double valor)
{
    QString texto = QLocale().toString(valor, 'g', 15);
    texto.remove(QLocale().groupSeparator());
    return texto;
}

// The open count's stored lines.
TLinhasInventario LinhasDaContagem()
{
    return TLinhasInventario(DM->Sessao(), Campo(DM->tb_Tab_invc, "Numero do Lancamento")->AsString());
}

// A confirmed count keeps its lines, and an empty one has none to remove.
bool LinhasRemoviveis()
{
    if (Confirmado()) {
        TMensagens::MSG_Atencao(QStringLiteral("Não é possível excluir item de inventário confirmado!\""));
        return false;
    }
    if (DM->tb_Tab_invi->IsEmpty()) {
        TMensagens::MSG_Atencao(QStringLiteral("Não existem itens para serem excluídos!"));
        return false;
    }
    return true;
}

// One removal with its renumbering is all or nothing: after a failure the
// lines are read again as the database kept them.
template<typename Trabalho>
void Atomico(Trabalho trabalho)
{
    TTable *Lin = DM->tb_Tab_invi;
    try {
        TTransactionGuard guarda(DM->Sessao());
        trabalho();
        guarda.Commit();
    } catch (const EDBEngineError &e) {
        Lin->Cancel();
        Lin->Refresh();
        TMensagens::MSG_Erro(QStringLiteral("Não foi possível excluir o item do inventário!\r\n") + e.Message());
    }
}

} // namespace

// What is stored, not what this station has read: the number is taken again
// where the line is stored (the line table's insert hook).
int TfrmTavoInventario::GetMax_Sequencia()
{
    return LinhasDaContagem().ProximaSequencia();
}

void TfrmTavoInventario::Reorder_Sequencia()
{
    LinhasDaContagem().Renumerar();
    // Same lines, new numbers: the list is not read again from the start.
    DM->tb_Tab_invi->ReloadField(QStringLiteral("Sequencia"));
}

bool TfrmTavoInventario::Localizar_Item(const QString &CodigoBarra, double Qtd)
{
    return RetiradaItem::LocalizarLinha(*DM, CodigoBarra, Qtd);
}

void TfrmTavoInventario::Excluir_Item(const QString &CodigoBarra, double Qtd)
{
    TTable *Lin = DM->tb_Tab_invi;
    if (!LinhasRemoviveis())
        return;
    if (!Localizar_Item(CodigoBarra, Qtd)) {
        TMensagens::MSG_Atencao(QStringLiteral("Este item não esta neste inventário"));
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool Sim = TMensagens::MSG_Conf_Geral(QStringLiteral("Confirma a exclusão do item ") + Campo(Lin, "Codigo do Item")->AsString()
                                                    + QStringLiteral(" - ") + Campo(Lin, "Descricao do Item")->AsString()
                                                    + QStringLiteral("?"),
                                                0);
    QGuiApplication::restoreOverrideCursor();
    if (!Sim)
        return;
    // Any number of units in a few statements: the lines are not walked here.
    Atomico([&] { RetiradaItem::Retirar(*DM, CodigoBarra, Qtd); });
}

void TfrmTavoInventario::act_Excluir_ItemExecute()
{
    TCursorAmpulheta cursor;
    TTable *Lin = DM->tb_Tab_invi;
    if (!LinhasRemoviveis())
        return;
    if (!Linha_Visivel_Selecionada()) {
        TMensagens::MSG_Atencao(QStringLiteral("Selecione na lista o item a ser excluído!"));
        return;
    }
    // The line as stored now: another station may have removed it since the
    // list showed it, and then it reads empty. Only a stored line is asked
    // about; the list then shows what is stored.
    Lin->ReloadRecord(Lin->CurrentRecordId());
    if (Campo(Lin, "Codigo da Empresa")->AsString().isEmpty() || Campo(Lin, "Data_Inclusao")->AsString().isEmpty()
        || Campo(Lin, "Codigo do Item")->AsString().isEmpty() || Campo(Lin, "Sequencia")->AsString().isEmpty()) {
        Lin->Refresh();
        TMensagens::MSG_Atencao(QStringLiteral("Selecione na lista o item a ser excluído!"));
        return;
    }
    if (!TMensagens::MSG_Conf_Geral(QStringLiteral("Confirma a exclução do item ") + Campo(Lin, "Codigo do Item")->AsString()
                                        + QStringLiteral(" - ") + Campo(Lin, "Descricao do Item")->AsString()
                                        + QStringLiteral("(Qtd.: ") + Geral(Campo(Lin, "Quantidade")->AsFloat())
                                        + QStringLiteral(") ?"),
                                    0))
        return;
    Atomico([&] {
        // The count first, then the line, in the order every writer of its lines takes them.
        LinhasDaContagem().Travar();
        Lin->Delete();
        Reorder_Sequencia();
    });
}

void TfrmTavoInventario::act_Excluir_Item_Cod_BarraExecute()
{
    if (Campo(DM->tb_Parametro_Balcao, "Utiliza_Codigo_Barras")->AsString() != QLatin1String("S"))
        return;
    double Qtd = 0;
    QString Codigo;
    {
        TfrmInventario_Deletar_Item Dialogo(this);
        if (Dialogo.exec() != QDialog::Accepted)
            return;
        Qtd = Dialogo.fQtd;
        Codigo = Dialogo.fCodigo_Barra;
    }
    TCursorAmpulheta cursor;
    Excluir_Item(Codigo, Qtd);
}
