/*
 * Records reads sent from outside the desk window and answers each one. Gravar runs a read in a
 * transaction and locks the count's lines. A read id already stored is answered with the stored
 * reply. Otherwise the count's header is checked as stored now: it must exist, belong to the
 * request's company, not be confirmed, and match the Versao the request carries. The data module
 * is then positioned and LeituraItem::Ler runs, with callbacks that create stock cards or remove
 * units. Its outcome is mapped to TDesfechoRemoto and stored in TAB_INVR under the read id before
 * commit. Contagens lists the open counts with the Versao a request must send back.
 */
#include "LeituraRemota.h"

#include "CapturaMensagens.h"
#include "DM.h"
#include "EngineError.h"
#include "ErroDados.h"
#include "Field.h"
#include "LeituraItem.h"
#include "LinhasInventario.h"
#include "RetiradaItem.h"
#include "Session.h"
#include "Table.h"
#include "TableAppender.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace {

const QString Alias = QStringLiteral("N_ESTOQUE");

QString Col(const char *nome)
{
    // Column names are quoted by the dialect, since they hold spaces.
    return TDialect::QuoteIdent(QString::fromUtf8(nome));
}

QString Tabela(TSession &sessao, const char *nome)
{
    // The table reference is built by the backend's dialect for the N_ESTOQUE alias.
    return sessao.Backend().Dialect().TableRef(Alias, QString::fromUtf8(nome));
}

struct TCabecalho
{
    bool Existe = false;
    QString Empresa;
    QDate Data;
    QString Situacao;
};

// The header as stored now, not as the data module last read it.
TCabecalho LerCabecalho(TSession &sessao, const QString &numero)
{
    // The count number is bound to placeholder 0, not spliced into the text.
    const TResultSet r = sessao.Backend().Select(
        {QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = %6")
             .arg(Col("Codigo da Empresa"), Col("Data_Inclusao"), Col("Situacao"), Tabela(sessao, "TAB_INVC"),
                  Col("Numero do Lancamento"), sessao.Backend().Dialect().Placeholder(0)),
         {numero}});
    TCabecalho c;
    // No row leaves Existe false, which the caller reports as a deleted count.
    if (r.Rows.isEmpty())
        return c;
    c.Existe = true;
    c.Empresa = r.Rows.first().value(0).toString();
    c.Data = r.Rows.first().value(1).toDate();
    c.Situacao = r.Rows.first().value(2).toString();
    return c;
}

const QList<QPair<TDesfechoRemoto, QString>> &Nomes()
{
    static const QList<QPair<TDesfechoRemoto, QString>> nomes = {
        {TDesfechoRemoto::Gravada, QStringLiteral("gravada")},   {TDesfechoRemoto::Retirada, QStringLiteral("retirada")},
        {TDesfechoRemoto::Recusada, QStringLiteral("recusada")}, {TDesfechoRemoto::Pergunta, QStringLiteral("pergunta")},
        {TDesfechoRemoto::Fechada, QStringLiteral("fechada")},   {TDesfechoRemoto::Falha, QStringLiteral("falha")},
    };
    return nomes;
}

TDesfechoRemoto DesfechoDoNome(const QString &nome)
{
    for (const auto &[desfecho, texto] : Nomes())
        if (texto == nome)
            return desfecho;
    // A stored name that matches no outcome is read back as Recusada.
    return TDesfechoRemoto::Recusada;
}

// The answer once given to `id`, when it was stored.
std::optional<TRespostaLeitura> Guardada(TSession &sessao, const QString &id, QString &contagem)
{
    const TResultSet r = sessao.Backend().Select(
        {QStringLiteral("SELECT %1, %2, %3, %4, %5, %6, %7 FROM %8 WHERE %9 = %10")
             .arg(Col("Desfecho"), Col("Mensagem"), Col("Codigo do Item"), Col("Descricao do Item"), Col("Unidade"),
                  Col("Quantidade"), Col("Numero do Lancamento"), Tabela(sessao, "TAB_INVR"), Col("Id da Leitura"),
                  sessao.Backend().Dialect().Placeholder(0)),
         {id}});
    if (r.Rows.isEmpty())
        return std::nullopt;
    const QVariantList &l = r.Rows.first();
    TRespostaLeitura resposta;
    resposta.Desfecho = DesfechoDoNome(l.value(0).toString());
    resposta.Mensagem = l.value(1).toString();
    resposta.Codigo = l.value(2).toString();
    resposta.Descricao = l.value(3).toString();
    resposta.Unidade = l.value(4).toString();
    resposta.Quantidade = l.value(5).toDouble();
    // Repetida marks a replayed answer. The count it was stored under goes to `contagem` for the
    // caller to compare.
    resposta.Repetida = true;
    contagem = l.value(6).toString();
    return resposta;
}

void Guardar(TSession &sessao, const TPedidoLeitura &p, const TRespostaLeitura &r)
{
    TTableAppender linha(sessao, Alias, QStringLiteral("TAB_INVR"),
                         {QStringLiteral("Id da Leitura"), QStringLiteral("Numero do Lancamento"), QStringLiteral("Codigo da Empresa"),
                          QStringLiteral("Numero_Controle_Dia"), QStringLiteral("Desfecho"), QStringLiteral("Mensagem"),
                          QStringLiteral("Codigo do Item"), QStringLiteral("Descricao do Item"), QStringLiteral("Unidade"),
                          QStringLiteral("Quantidade"), QStringLiteral("Momento")});
    // The code is cut to 10 characters, so a 13-character barcode is stored by its first 10.
    // Momento is stored as text.
    linha.Append({p.Id, p.Contagem, p.Empresa, p.ControleDia, LeituraRemota::NomeDesfecho(r.Desfecho), r.Mensagem,
                  r.Codigo.left(10), r.Descricao, r.Unidade, r.Quantidade,
                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))});
    linha.Commit();
}

TRespostaLeitura Fechada(const QString &mensagem)
{
    TRespostaLeitura r;
    r.Desfecho = TDesfechoRemoto::Fechada;
    r.Mensagem = mensagem;
    return r;
}

void AbrirTabelas(TDM &dm)
{
    // Only tables not yet open are opened, so their current rows stay where they are.
    for (TTable *t : {dm.tb_Parametro_Balcao, dm.tb_Itens, dm.tb_Tab_invc, dm.tb_Tab_invi})
        if (!t->Active())
            t->Open();
}

// The line table shows what is stored, not a line whose transaction was undone.
void Descartar(TDM &dm)
{
    try {
        // Cancel drops a pending line, then Refresh rereads what is stored. Any exception is
        // swallowed.
        dm.tb_Tab_invi->Cancel();
        dm.tb_Tab_invi->Refresh();
    } catch (const Exception &) {
        // the failure that undid the read is the one to report
    }
}

// The read in its transaction; `tocouLinhas` tells whether the line table
// may hold what the transaction's undoing took away.
TRespostaLeitura GravarNaTransacao(TDM &dm, const TPedidoLeitura &p, TCapturaMensagens &mensagens, bool &tocouLinhas)
{
    TSession &sessao = dm.Sessao();
    // Every early return below leaves before Guardar and Commit. Closed answers are never stored,
    // so a repeat of the same id is checked again.
    TTransactionGuard guarda(sessao);
    // Every writer of the count waits here: the id is asked and stored
    // with nobody else between.
    TLinhasInventario linhas(sessao, p.Contagem);
    linhas.Travar();
    QString contagemGuardada;
    if (std::optional<TRespostaLeitura> antes = Guardada(sessao, p.Id, contagemGuardada)) {
        // The same id sent for another count is closed with the number of the count that holds it.
        if (contagemGuardada != p.Contagem)
            return Fechada(QStringLiteral("Esta leitura já foi gravada na contagem %1.").arg(contagemGuardada));
        // The same count gets the stored answer again, and nothing is written.
        return *antes;
    }
    const TCabecalho cab = LerCabecalho(sessao, p.Contagem);
    const QString naoGravada = QStringLiteral(" A leitura não foi gravada.");
    if (!cab.Existe)
        return Fechada(QStringLiteral("A contagem %1 foi excluída.").arg(p.Contagem) + naoGravada);
    if (cab.Empresa != p.Empresa)
        return Fechada(QStringLiteral("A contagem %1 não é da empresa %2.").arg(p.Contagem, p.Empresa) + naoGravada);
    if (cab.Situacao == QLatin1String("CONFIRMADO"))
        return Fechada(QStringLiteral("A contagem %1 foi confirmada e não pode ser alterada.").arg(p.Contagem) + naoGravada);
    // Any change to the company, date or situation since the list was read changes the hash, so
    // the request's Versao no longer matches.
    if (LeituraRemota::Versao(cab.Empresa, cab.Data, cab.Situacao) != p.Versao)
        return Fechada(QStringLiteral("O cabeçalho da contagem %1 foi alterado em outra estação: escolha a contagem de novo.")
                           .arg(p.Contagem)
                       + naoGravada);

    AbrirTabelas(dm);
    // The read takes number, company and date from the header's row: read
    // again only when the one shown is another count or holds other values.
    TTable *atual = dm.tb_Tab_invc;
    // The header row is kept when it already shows this count with the stored company and date.
    // Otherwise it is found by number, and a failed Locate counts as deleted.
    const bool posicionado = atual->CurrentRow() >= 0
                             && atual->FieldByName(QStringLiteral("Numero do Lancamento"))->AsString() == p.Contagem
                             && atual->FieldByName(QStringLiteral("Codigo da Empresa"))->AsString() == cab.Empresa
                             && atual->FieldByName(QStringLiteral("Data_Inclusao"))->AsDate() == cab.Data;
    if (!posicionado && !atual->Locate(QStringLiteral("Numero do Lancamento"), QVariantList{p.Contagem}))
        return Fechada(QStringLiteral("A contagem %1 foi excluída.").arg(p.Contagem) + naoGravada);

    QString pergunta;
    TAcoesLeitura acoes;
    // p.CriarFicha unset: the warning is saved as a question and the card is not made. Set to
    // false: the read ends SemFicha. Set to true: the card is made with the count's date.
    acoes.CriarFicha = [&](const QString &empresa, const QString &item) {
        if (!p.CriarFicha) {
            pergunta = LeituraItem::MensagemFicha(empresa, item, cab.Data);
            return false;
        }
        if (!*p.CriarFicha)
            return false;
        LeituraItem::CriarFicha(empresa, item, cab.Data);
        return true;
    };
    acoes.Retirar = [&](const QString &codigo, double quantidade) {
        // An empty count refuses the removal before any line is searched.
        if (!linhas.Existem())
            return QStringLiteral("Não existem itens para serem excluídos!");
        if (!RetiradaItem::LocalizarLinha(dm, codigo, quantidade))
            return QStringLiteral("Este item não esta neste inventário");
        // The flag is set before Retirar, so a throw from it still leads Gravar to refresh the
        // line table.
        tocouLinhas = true;
        RetiradaItem::Retirar(dm, codigo, quantidade);
        return QString();
    };
    const TResultadoLeitura lida = LeituraItem::Ler(dm, p.Texto, acoes);

    TRespostaLeitura r;
    r.Mensagem = lida.Mensagem;
    r.Quantidade = lida.Quantidade;
    r.Codigo = lida.Codigo;
    // Messages gathered by `mensagens` during the read make it a failure, even when Ler reports
    // success.
    const QStringList falhas = mensagens.Retirar();
    if (!falhas.isEmpty() || lida.Desfecho == TDesfechoLeitura::FalhaGravacao) {
        tocouLinhas = true;
        r.Desfecho = TDesfechoRemoto::Falha;
        // trimmed drops the leading break when Ler gave no message: {"", "X"} joins to "\r\nX" and
        // ends as "X".
        r.Mensagem = QStringList(QStringList{lida.Mensagem} + falhas).join(QStringLiteral("\r\n")).trimmed();
        return r;
    }
    // A question is not stored, so the same id can come back with the answer in CriarFicha.
    if (!pergunta.isEmpty()) {
        r.Desfecho = TDesfechoRemoto::Pergunta;
        r.Mensagem = pergunta;
        return r;
    }
    // These are the outcomes reached after the item look-up, so tb_Itens is on the item. The
    // answer then carries its code, description and unit instead of the read text.
    const bool achou = lida.Desfecho == TDesfechoLeitura::Gravada || lida.Desfecho == TDesfechoLeitura::Retirada
                       || lida.Desfecho == TDesfechoLeitura::ItemInativo || lida.Desfecho == TDesfechoLeitura::SemFicha;
    if (achou) {
        r.Codigo = dm.tb_Itens->FieldByName(QStringLiteral("Codigo do Item"))->AsString();
        r.Descricao = dm.tb_Itens->FieldByName(QStringLiteral("Descricao do Item"))->AsString();
        r.Unidade = dm.tb_Itens->FieldByName(QStringLiteral("Unidade Fiscal"))->AsString();
    }
    switch (lida.Desfecho) {
    case TDesfechoLeitura::Gravada:
        tocouLinhas = true;
        r.Desfecho = TDesfechoRemoto::Gravada;
        break;
    case TDesfechoLeitura::Retirada:
        // A removal that answered a refusal text is sent back as Recusada with that text.
        r.Desfecho = r.Mensagem.isEmpty() ? TDesfechoRemoto::Retirada : TDesfechoRemoto::Recusada;
        break;
    case TDesfechoLeitura::Ignorada:
        r.Desfecho = TDesfechoRemoto::Recusada;
        r.Mensagem = QStringLiteral("A empresa %1 não utiliza código de barras.").arg(cab.Empresa) + naoGravada;
        break;
    case TDesfechoLeitura::SemFicha:
        r.Desfecho = TDesfechoRemoto::Recusada;
        r.Mensagem = QStringLiteral("A ficha de estoque não foi criada.") + naoGravada;
        break;
    // Quantity errors, unknown items and inactive items are refused with Ler's own message.
    default:
        r.Desfecho = TDesfechoRemoto::Recusada;
        break;
    }
    // The answer is stored before commit, so a resend of the id replays it.
    Guardar(sessao, p, r);
    guarda.Commit();
    return r;
}

} // namespace

namespace LeituraRemota {

QString Versao(const QString &empresa, const QDate &data, const QString &situacao)
{
    // Company, ISO date and situation are joined by newlines and hashed with SHA-256. The first 16
    // hex digits are kept.
    const QString texto = empresa + QLatin1Char('\n') + data.toString(Qt::ISODate) + QLatin1Char('\n') + situacao;
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

QList<TContagemAberta> Contagens(TSession &sessao, const QString &empresa)
{
    const TDialect &d = sessao.Backend().Dialect();
    const TResultSet r = sessao.Backend().Select(
        {QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 WHERE %6 = %7 AND (%3 IS NULL OR %3 <> %8) ORDER BY %2 DESC, %1 DESC")
             .arg(Col("Numero do Lancamento"), Col("Data_Inclusao"), Col("Situacao"), Col("Observacao"), Tabela(sessao, "TAB_INVC"),
                  Col("Codigo da Empresa"), d.Placeholder(0), d.Placeholder(1)),
         {empresa, QStringLiteral("CONFIRMADO")}});
    QList<TContagemAberta> contagens;
    for (const QVariantList &l : r.Rows) {
        TContagemAberta c;
        c.Numero = l.value(0).toString();
        c.Data = l.value(1).toDate();
        c.Situacao = l.value(2).toString();
        c.Observacao = l.value(3).toString();
        // The hash is built exactly as GravarNaTransacao rebuilds it, which is what lets the two
        // compare.
        c.Versao = Versao(empresa, c.Data, c.Situacao);
        contagens << c;
    }
    return contagens;
}

QString NomeDesfecho(TDesfechoRemoto desfecho)
{
    for (const auto &[d, texto] : Nomes())
        if (d == desfecho)
            return texto;
    // An outcome with no name gives an empty string.
    return QString();
}

TRespostaLeitura Gravar(TDM &dm, const TPedidoLeitura &p)
{
    TCapturaMensagens mensagens;
    bool tocouLinhas = false;
    TRespostaLeitura r;
    try {
        // Any exception replaces the answer with a fresh one holding only its message.
        r = GravarNaTransacao(dm, p, mensagens, tocouLinhas);
    } catch (const Exception &e) {
        r = TRespostaLeitura{};
        r.Mensagem = e.Message();
    }
    // Undone by now: the line table is read again without it.
    if (r.Desfecho == TDesfechoRemoto::Falha && tocouLinhas)
        Descartar(dm);
    return r;
}

} // namespace LeituraRemota
