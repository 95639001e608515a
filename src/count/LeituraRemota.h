#pragma once

// A read sent from a handheld into an open count: the item box's read, run
// without any window in one transaction together with the row of the read's
// id, so a read sent again is answered from what was stored and never
// stored twice. A question the read would ask (the stock card) comes back
// as a question; the handheld sends the read again with the answer.

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class TDM;
class TSession;

struct TPedidoLeitura
{
    QString Empresa;     // the handheld's company: a count of another one is refused
    QString ControleDia; // the operator's daily control number
    QString Contagem;    // "Numero do Lancamento"
    QString Versao;      // the count's header as the handheld chose it (Versao below)
    QString Id;          // the read's id, made on the handheld
    QString Texto;       // what the scanner typed, before Enter
    std::optional<bool> CriarFicha; // the answer to the stock-card question, once asked
};

enum class TDesfechoRemoto {
    Gravada,    // a line was stored
    Retirada,   // units were taken off the count
    Recusada,   // the read's own refusal; nothing stored but the id
    Pergunta,   // the stock card is missing: ask, then send again with the answer
    Fechada,    // the count is confirmed, gone, of another company or changed: nothing stored
    Falha,      // the database failed; nothing stored, the read may be sent again
};

struct TRespostaLeitura
{
    TDesfechoRemoto Desfecho = TDesfechoRemoto::Falha;
    QString Mensagem; // the desk's own words
    QString Codigo;   // the item's code, description and unit, when it was found
    QString Descricao;
    QString Unidade;
    double Quantidade = 0;
    bool Repetida = false; // the id was stored before: this is that answer
};

// A count a handheld may read into.
struct TContagemAberta
{
    QString Numero;
    QDate Data;
    QString Situacao;
    QString Observacao;
    QString Versao;
};

namespace LeituraRemota {

// What a handheld must not find changed in the header to go on reading:
// company, date and state.
QString Versao(const QString &empresa, const QDate &data, const QString &situacao);

// The company's counts that are not "CONFIRMADO", newest first.
QList<TContagemAberta> Contagens(TSession &sessao, const QString &empresa);

// Stores the read once. The data module's header is moved to the count.
// Never shows a dialog and never waits for an answer.
TRespostaLeitura Gravar(TDM &dm, const TPedidoLeitura &pedido);

// Texts of the outcomes as the handheld hears them.
QString NomeDesfecho(TDesfechoRemoto desfecho);

} // namespace LeituraRemota
