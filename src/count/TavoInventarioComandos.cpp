// Commands that run the life of a count header.

#include "TavoInventario.h"

#include "BibDados.h"
#include "Bibliot.h"
#include "DM.h"
#include "EngineError.h"
#include "Mensagens.h"
#include "TDBDateEdit.h"
#include "TDBLookupComboBox.h"
#include "Table.h"
#include "Tratamento.h"
#include "TravaRegistro.h"

#include <QDateTime>
#include <QLineEdit>

namespace {

TField *Campo(TTable *tabela, const char *nome)
{
    return tabela->FieldByName(QString::fromUtf8(nome));
}

// A command's own words, and the engine's after them when it failed for
// another reason than a lock or a key (those were told already).
QString ComMotivo(const QString &texto, const TResultadoLock &resultado)
{
    if (resultado.Desfecho != TResultadoLock::Falhou || resultado.Mensagem.isEmpty())
        return texto;
    return texto + QStringLiteral("\r\n") + resultado.Mensagem;
}

} // namespace

void TfrmTavoInventario::act_NovoExecute()
{
    TTable *Cab = DM->tb_Tab_invc;
    try {
        SetModo_Form(TModoForm::Adicao);
        Cab->Last();
        Cab->Append();
        Campo(Cab, "Situacao")->SetAsString(QStringLiteral("ABERTO"));
        Campo(Cab, "Hora_Inclusao")->SetAsString(QTime::currentTime().toString(QStringLiteral("hh:mm")));
        Campo(Cab, "Numero do Lancamento")
            ->SetAsString(Formatar_Campo(TDados::GetMax(QStringLiteral("N_ESTOQUE"), QStringLiteral("Tab_InvC"),
                                                        QStringLiteral("Numero do Lancamento")),
                                         6, QLatin1Char('N')));
        Campo(Cab, "Data_Inclusao")->SetAsDate(QDate::currentDate());
        DM->tb_Empresas->Locate(QStringLiteral("Codigo da Empresa"), QStringList{gCod_Empresa});
        Campo(Cab, "Codigo da Empresa")->SetAsString(Campo(DM->tb_Empresas, "Codigo da Empresa")->AsString());
        Campo(Cab, "Nome Fantasia Empresa")->SetAsString(Campo(DM->tb_Empresas, "Nome Fantasia Empresa")->AsString());
        if (!gNumero_Controle_Dia.isEmpty()) {
            Campo(Cab, "Numero_Controle_Dia")->SetAsString(gNumero_Controle_Dia);
            Campo(Cab, "Codigo_Usuario")->SetAsString(gChapa);
        }
        const TResultadoLock Gravado = GravarNovoInventario();
        if (!Gravado.Ok()) {
            // Not stored: nothing may be read into it. The window leaves
            // Adicao as Undo would, after the failure's own message.
            Cab->Cancel();
            cxedt_Cod_Barras->clear();
            TMensagens::MSG_Atencao(ComMotivo(QStringLiteral("Não foi possível inserir novo registro !"), Gravado));
            SetModo_Form(TModoForm::Visualizacao);
            return;
        }
        (void)TTravaRegistro::LockRecord(Cab, TTipoNaveg::tnEditar, true);
    } catch (const std::exception &) {
        // Nothing of the new count is kept; then the failure, then ours.
        const std::exception_ptr Erro = std::current_exception();
        Cab->Cancel();
        TTratamento::Mostrar(Erro);
        TMensagens::MSG_Atencao(QStringLiteral("Não foi possível inserir novo registro !"));
        SetModo_Form(TModoForm::Inicial);
    }
}

// Two stations pressing "Novo" together compute the same number; the one that
// stores second takes the next number afresh instead of failing.
TResultadoLock TfrmTavoInventario::GravarNovoInventario()
{
    TTable *Cab = DM->tb_Tab_invc;
    for (int tentativa = 0; tentativa < 50; ++tentativa) {
        try {
            Cab->Post();
            return {};
        } catch (const EDBEngineError &e) {
            if (!e.HasCode(DBIERR_KEYVIOL))
                break;
            const QString proximo = TDados::GetMax(QStringLiteral("N_ESTOQUE"), QStringLiteral("Tab_InvC"),
                                                   QStringLiteral("Numero do Lancamento"));
            Campo(Cab, "Numero do Lancamento")->SetAsString(Formatar_Campo(proximo, 6, QLatin1Char('N')));
        }
    }
    return TTravaRegistro::LockRecord(Cab, TTipoNaveg::tnSalvar, true);
}

void TfrmTavoInventario::act_AlterarExecute()
{
    if (Campo(DM->tb_Tab_invc, "Situacao")->AsString() == QLatin1String("CONFIRMADO")) {
        TMensagens::MSG_Atencao(QStringLiteral("Inventário confirmado não pode ser modificado"));
        return;
    }
    const TResultadoLock Resultado = TTravaRegistro::LockRecord(DM->tb_Tab_invc, TTipoNaveg::tnEditar, true);
    if (Resultado.Ok()) {
        // The reads go on from the lines as stored now, other stations' too.
        DM->tb_Tab_invi->Refresh();
        SetModo_Form(TModoForm::Edicao);
    } else
        TMensagens::MSG_Atencao(ComMotivo(QStringLiteral("Não foi possível alterar o registro !"), Resultado));
}

void TfrmTavoInventario::act_GravarExecute()
{
    // The editor being left hands its value to its field.
    focusNextChild();
    if (Campo(DM->tb_Tab_invc, "Codigo da Empresa")->AsString().isEmpty()) {
        TMensagens::MSG_Atencao(QStringLiteral("Informe o Código da Empresa!"));
        if (cxdbcb_Codigo_Empresa->isEnabled() && cxdbcb_Codigo_Empresa->isVisible())
            cxdbcb_Codigo_Empresa->setFocus();
        return;
    }
    if (Campo(DM->tb_Tab_invc, "Data_Inclusao")->IsNull()) {
        TMensagens::MSG_Atencao(QStringLiteral("Informe a data de inclusão!"));
        if (cxdbdate_Data_Inclusao->isEnabled() && cxdbdate_Data_Inclusao->isVisible())
            cxdbdate_Data_Inclusao->setFocus();
        return;
    }
    const TResultadoLock Resultado = TTravaRegistro::LockRecord(DM->tb_Tab_invc, TTipoNaveg::tnSalvar, true);
    if (Resultado.Ok())
        SetModo_Form(TModoForm::Visualizacao);
    else
        TMensagens::MSG_Erro(ComMotivo(QStringLiteral("Não foi possível salvar as alterações no registro!"), Resultado));
}

void TfrmTavoInventario::act_DesfazerExecute()
{
    const TModoForm Anterior = FModo_Form;
    try {
        DM->tb_Tab_invc->Cancel();
        // Reads made after a change of date or company go back with the header.
        DM->LinhasSeguemCabecalho();
        cxedt_Cod_Barras->clear();
        SetModo_Form(TModoForm::Visualizacao);
        // Whether the count has lines is asked of the database, where the
        // header is deleted: another station may have read into it.
        if (DM->tb_Tab_invc->CurrentRow() >= 0) {
            const TResultadoLock Resultado =
                TTravaRegistro::Executar(DM->tb_Tab_invc, true, [] { return DM->ExcluirContagemSemLinhas(); });
            if (!Resultado.Ok())
                DM->tb_Tab_invi->Refresh();
            if (Resultado.Desfecho == TResultadoLock::Falhou)
                TMensagens::MSG_Atencao(ComMotivo(QStringLiteral("Não foi possível desfazer alterações no registro!"), Resultado));
        }
        if (FModo_Form == TModoForm::Visualizacao)
            SetModo_Form(TModoForm::Visualizacao);
    } catch (const std::exception &) {
        TMensagens::MSG_Atencao(QStringLiteral("Não foi possível desfazer alterações no registro!"));
        SetModo_Form(Anterior);
    }
}

void TfrmTavoInventario::act_ExcluirExecute()
{
    if (Campo(DM->tb_Tab_invc, "Situacao")->AsString() == QLatin1String("CONFIRMADO")) {
        TMensagens::MSG_Atencao(QStringLiteral("Inventário confirmado não pode ser excluído!"));
        return;
    }
    if (!TMensagens::MSG_Conf_Geral(QStringLiteral("Confirma a exclusão deste registro?"), 0))
        return;
    const TResultadoLock Resultado = TTravaRegistro::LockRecord(DM->tb_Tab_invc, TTipoNaveg::tnDeletar, true);
    if (Resultado.Ok())
        SetModo_Form(TModoForm::Visualizacao);
    else
        TMensagens::MSG_Erro(ComMotivo(QStringLiteral("Não foi possível excluir o registro !"), Resultado));
}

void TfrmTavoInventario::act_AtualizarExecute()
{
    try {
        DM->tb_Tab_invc->Refresh();
        // Lines other stations stored since: the list and its footers.
        DM->tb_Tab_invi->Refresh();
    } catch (const std::exception &) {
        TMensagens::MSG_Atencao(QStringLiteral("Não foi possível atualizar o registro !"));
    }
}

void TfrmTavoInventario::act_SairExecute()
{
    close();
}

void TfrmTavoInventario::cxDBLookupComboBox1PropertiesChange()
{
    TTable *Cab = DM->tb_Tab_invc;
    if (Cab->State() != TDataSetState::dsEdit && Cab->State() != TDataSetState::dsInsert)
        return;
    if (!DM->tb_Empresas->Locate(QStringLiteral("Codigo da Empresa"),
                                 QStringList{Campo(Cab, "Codigo da Empresa")->AsString()}))
        return;
    Campo(Cab, "Nome Fantasia Empresa")->SetAsString(Campo(DM->tb_Empresas, "Nome Fantasia Empresa")->AsString());
    Campo(Cab, "Codigo da Empresa")->SetAsString(Campo(DM->tb_Empresas, "Codigo da Empresa")->AsString());
}
