#include "LinhasInventario.h"

#include "EngineError.h"
#include "Session.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

const QString Alias = QStringLiteral("N_ESTOQUE");

QString Col(const char *nome)
{
    return TDialect::QuoteIdent(QString::fromUtf8(nome));
}

// 64-bit FNV-1a: the same key in every process, whatever Qt's hash seed.
qint64 Chave(const QString &texto)
{
    quint64 hash = 14695981039346656037ull;
    for (const char16_t c : texto.toStdU16String()) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return qint64(hash);
}

// Where a run of lines numbered one after another starts: the line's id,
// its place (from 1) and its number, 0 when that is no whole place (null, a
// fraction, below 1 or past 1e15), which never moves.
struct TInicio
{
    qint64 Id;
    qint64 Lugar;
    qint64 Numero;
};

// Runs from the first misnumbered line on moved by their own amounts in one
// plain update; past this many the lines are numbered one by one.
constexpr size_t MaximoTrechos = 32;

// A line's number as a whole place, 0 when it is none.
QString NumeroInteiro(const QString &coluna)
{
    return QStringLiteral("CASE WHEN %1 BETWEEN 1 AND 1e15 THEN CASE WHEN %1 = CAST(%1 AS BIGINT) THEN CAST(%1 AS BIGINT) "
                          "ELSE 0 END ELSE 0 END")
        .arg(coluna);
}

// The starts of the runs of count `lancamento`'s lines from the first one
// whose number is not its place on, in the lines' order; none when every
// line holds its place, one more than MaximoTrechos when there are more.
std::vector<TInicio> Inicios(TBackend &banco, const QString &lancamento)
{
    const TDialect &d = banco.Dialect();
    const QString tabela = d.TableRef(Alias, QStringLiteral("TAB_INVI"));
    const QString id = d.RecordIdColumn();
    const QString numero = Col("Numero do Lancamento");
    const QString sequencia = Col("Sequencia");
    std::vector<TInicio> inicios;
    if (!d.InProcess()) {
        // A server finds the starts itself, in the count's index order even
        // where its statistics think the count small, and sends back a few
        // rows instead of every line: the first line out of place, then
        // where the numbering breaks from it on.
        const auto ler = [&](const QString &sql) {
            const std::vector<qint64> lidos = banco.SelectWhole({sql, {lancamento}}, 3);
            for (size_t i = 0; i + 2 < lidos.size(); i += 3)
                inicios.push_back({lidos[i], lidos[i + 1], lidos[i + 2]});
        };
        const QString ordem = d.IndexOrderStatement(true);
        if (!ordem.isEmpty())
            banco.Execute({ordem, {}});
        ler(QStringLiteral("SELECT i, n, %1 FROM (SELECT %2 AS i, %3 AS s, row_number() OVER (ORDER BY %2 ROWS UNBOUNDED "
                           "PRECEDING) AS n FROM %4 WHERE %5 = %6) AS r WHERE s IS DISTINCT FROM n ORDER BY i LIMIT 1")
                .arg(NumeroInteiro(QStringLiteral("s")), id, sequencia, tabela, numero, d.Placeholder(0)));
        if (!inicios.empty() && inicios.front().Numero > 0) {
            const TInicio primeiro = inicios.front();
            inicios.clear();
            ler(QStringLiteral("SELECT i, n, %1 FROM (SELECT %2 AS i, %3 AS s, row_number() OVER w + %7 AS n, lag(%3) OVER w AS a "
                               "FROM %4 WHERE %5 = %6 AND %2 >= %8 WINDOW w AS (ORDER BY %2 ROWS UNBOUNDED PRECEDING)) AS r "
                               "WHERE i = %8 OR s IS DISTINCT FROM a + 1 ORDER BY i LIMIT %9")
                    .arg(NumeroInteiro(QStringLiteral("s")), id, sequencia, tabela, numero, d.Placeholder(0))
                    .arg(primeiro.Lugar - 1)
                    .arg(primeiro.Id)
                    .arg(MaximoTrechos + 1));
        }
        if (!ordem.isEmpty())
            banco.Execute({d.IndexOrderStatement(false), {}});
        return inicios;
    }
    // Each line's id and number in the lines' order: one plain scan, read
    // here, is quicker than windows over the lines on the database's side.
    const std::vector<qint64> lidas = banco.SelectWhole(
        {QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = %5 ORDER BY %1")
             .arg(id, NumeroInteiro(sequencia), tabela, numero, d.Placeholder(0)),
         {lancamento}},
        2);
    const size_t n = lidas.size() / 2;
    size_t i = 0;
    while (i < n && lidas[2 * i + 1] == qint64(i) + 1)
        ++i;
    for (; i < n && inicios.size() <= MaximoTrechos; ++i) {
        const qint64 numeroLido = lidas[2 * i + 1];
        if (inicios.empty() || numeroLido == 0 || numeroLido != lidas[2 * i - 1] + 1)
            inicios.push_back({lidas[2 * i], qint64(i) + 1, numeroLido});
    }
    return inicios;
}

// The quantity as a line is found by it: written with 15 significant digits
// and read back, as the look-up by text compares it.
double Comparavel(double quantidade)
{
    return QString::number(quantidade, 'g', 15).toDouble();
}

} // namespace

TLinhasInventario::TLinhasInventario(TSession &sessao, QString numero) : m_sessao(sessao), m_numero(std::move(numero)) {}

void TLinhasInventario::Travar()
{
    const QString trava = m_sessao.Backend().Dialect().KeyLockStatement();
    if (!trava.isEmpty())
        m_sessao.Backend().Select({trava, {Chave(Alias + QStringLiteral(".TAB_INVC.") + m_numero)}});
}

bool TLinhasInventario::Existem()
{
    const TDialect &d = m_sessao.Backend().Dialect();
    return !m_sessao.Backend()
                .Select({QStringLiteral("SELECT 1 FROM %1 WHERE %2 = %3 LIMIT 1")
                             .arg(d.TableRef(Alias, QStringLiteral("TAB_INVI")), Col("Numero do Lancamento"), d.Placeholder(0)),
                         {m_numero}})
                .Rows.isEmpty();
}

bool TLinhasInventario::CabecalhoGravado()
{
    const TDialect &d = m_sessao.Backend().Dialect();
    return !m_sessao.Backend()
                .Select({QStringLiteral("SELECT 1 FROM %1 WHERE %2 = %3 LIMIT 1")
                             .arg(d.TableRef(Alias, QStringLiteral("TAB_INVC")), Col("Numero do Lancamento"), d.Placeholder(0)),
                         {m_numero}})
                .Rows.isEmpty();
}

int TLinhasInventario::ProximaSequencia()
{
    // The lines are kept numbered 1..n in their order, so the last line's
    // number is their count; its index entry is found without reading the count.
    const TDialect &d = m_sessao.Backend().Dialect();
    const TResultSet ultima = m_sessao.Backend().Select(
        {QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4 ORDER BY %5 DESC LIMIT 1")
             .arg(Col("Sequencia"), d.TableRef(Alias, QStringLiteral("TAB_INVI")), Col("Numero do Lancamento"), d.Placeholder(0),
                  d.RecordIdColumn()),
         {m_numero}});
    return int(ultima.Rows.value(0).value(0).toDouble()) + 1;
}

void TLinhasInventario::Renumerar()
{
    // An insert at another station takes the next number under this lock:
    // it waits until the lines are numbered again.
    Travar();
    TBackend &banco = m_sessao.Backend();
    const TDialect &d = banco.Dialect();
    const QString tabela = d.TableRef(Alias, QStringLiteral("TAB_INVI"));
    const QString id = d.RecordIdColumn();
    const QString numero = Col("Numero do Lancamento");
    const QString sequencia = Col("Sequencia");
    // The lines before the first misnumbered one are not written, so a
    // removal near the end rewrites only the few after it.
    const std::vector<TInicio> inicios = Inicios(banco, m_numero);
    if (inicios.empty())
        return;
    const qint64 antes = inicios.front().Lugar - 1;
    // The bounds are written out: a server's plan kept from other bounds
    // would read the whole count.
    const QString desde = QString::number(inicios.front().Id);
    // After a removal the lines after it are all one off, after a few
    // removals a few runs are: a plain update moves them, with no window or
    // join over them.
    const bool trechos = inicios.size() <= MaximoTrechos
        && std::all_of(inicios.begin(), inicios.end(), [](const TInicio &i) { return i.Numero > 0; });
    if (trechos) {
        const auto desvio = [](const TInicio &i) { return QString::number(i.Numero - i.Lugar); };
        QString desvios = desvio(inicios.front());
        if (inicios.size() > 1) {
            QStringList casos;
            for (size_t t = inicios.size() - 1; t > 0; --t)
                casos << QStringLiteral("WHEN %1 >= %2 THEN %3").arg(id, QString::number(inicios[t].Id), desvio(inicios[t]));
            desvios = QStringLiteral("CASE %1 ELSE %2 END").arg(casos.join(QLatin1Char(' ')), desvios);
        }
        banco.Execute({QStringLiteral("UPDATE %1 SET %2 = %2 - %3 WHERE %4 = %5 AND %6 >= %7")
                           .arg(tabela, sequencia, desvios, numero, d.Placeholder(0), id, desde),
                       {m_numero}});
        return;
    }
    // The outer conditions repeat the inner ones so both sides read the range only.
    banco.Execute({QStringLiteral("UPDATE %1 AS t SET %2 = r.n FROM (SELECT %3 AS i, row_number() OVER (ORDER BY %3) + %5 AS n "
                                  "FROM %1 WHERE %4 = %6 AND %3 >= %7) AS r WHERE t.%3 = r.i AND t.%4 = %8 AND t.%3 >= %7 "
                                  "AND (t.%2 IS NULL OR t.%2 <> r.n)")
                       .arg(tabela, sequencia, id, numero, QString::number(antes), d.Placeholder(0), desde, d.Placeholder(1)),
                   {m_numero, m_numero}});
}

qint64 TLinhasInventario::SeguirCabecalho(const QString &empresa, const QDate &data)
{
    Travar();
    TBackend &banco = m_sessao.Backend();
    const TDialect &d = banco.Dialect();
    const QString empresaCol = Col("Codigo da Empresa");
    const QString dataCol = Col("Data_Inclusao");
    // Only the lines that differ are written: a saved count usually has none.
    const QVariant dia = d.DateToStorage(data);
    return banco.Execute({QStringLiteral("UPDATE %1 SET %2 = %4, %3 = %5 WHERE %6 = %7 AND (%2 IS NULL OR %2 <> %8 OR %3 IS NULL OR "
                                         "%3 <> %9)")
                              .arg(d.TableRef(Alias, QStringLiteral("TAB_INVI")), empresaCol, dataCol, d.Placeholder(0),
                                   d.Placeholder(1), Col("Numero do Lancamento"), d.Placeholder(2), d.Placeholder(3),
                                   d.Placeholder(4)),
                          {empresa, dia, m_numero, empresa, dia}});
}

TLinhasInventario::TRemocao TLinhasInventario::ExcluirQuantidade(const QString &empresa, const QDate &data, const QString &codigo,
                                                                 double qtd)
{
    TRemocao remocao;
    TTransactionGuard guarda(m_sessao);
    Travar();
    // The item's lines by its code first; by barcode once none is left.
    const double restante = Retirar(empresa, data, QStringLiteral("Codigo do Item"), codigo, qtd, remocao);
    if (restante > 0)
        Retirar(empresa, data, QStringLiteral("Codigo de Barras"), codigo, restante, remocao);
    if (AntesDeRenumerar)
        AntesDeRenumerar();
    Renumerar();
    guarda.Commit();
    return remocao;
}

double TLinhasInventario::Retirar(const QString &empresa, const QDate &data, const QString &coluna, const QString &codigo,
                                  double restante, TRemocao &remocao)
{
    // Item codes are 10 characters at most; a longer text is a barcode only.
    if (coluna == QLatin1String("Codigo do Item") && codigo.size() > 10)
        return restante;
    TBackend &banco = m_sessao.Backend();
    const TDialect &d = banco.Dialect();
    const QString tabela = d.TableRef(Alias, QStringLiteral("TAB_INVI"));
    const QString id = d.RecordIdColumn();

    // The item's lines in the lines' order, as the look-up by text finds them.
    QVariantList chaves;
    QStringList condicoes;
    const auto igual = [&](const QString &campo, const QVariant &valor) {
        if (valor.toString().isEmpty()) {
            condicoes << QStringLiteral("(%1 IS NULL OR %1 = '')").arg(campo);
            return;
        }
        condicoes << campo + QStringLiteral(" = ") + d.Placeholder(int(chaves.size()));
        chaves << valor;
    };
    igual(Col("Numero do Lancamento"), m_numero);
    igual(Col("Codigo da Empresa"), empresa);
    condicoes << Col("Data_Inclusao") + QStringLiteral(" = ") + d.Placeholder(int(chaves.size()));
    chaves << d.DateToStorage(data);
    igual(TDialect::QuoteIdent(coluna), codigo);
    const QString onde = QStringLiteral(" WHERE ") + condicoes.join(QStringLiteral(" AND "));
    const TResultSet linhas = banco.Select(
        {QStringLiteral("SELECT %1, %2 FROM %3").arg(id, Col("Quantidade"), tabela) + onde + QStringLiteral(" ORDER BY ") + id,
         chaves});

    const size_t n = size_t(linhas.Rows.size());
    std::vector<qint64> ids(n);
    std::vector<double> qtds(n);
    std::map<double, std::vector<size_t>> porQuantidade; // in the lines' order
    for (size_t i = 0; i < n; ++i) {
        const QVariantList &linha = linhas.Rows.at(qsizetype(i));
        ids[i] = linha.value(0).toLongLong();
        qtds[i] = Comparavel(linha.value(1).toDouble());
        if (linha.value(1).isValid() && !linha.value(1).isNull())
            porQuantidade[qtds[i]].push_back(i);
    }

    std::vector<bool> apagada(n, false);
    size_t primeira = 0; // the first line still there
    qint64 reduzida = -1;
    double novaQuantidade = 0;
    while (restante > 0) {
        while (primeira < n && apagada[primeira])
            ++primeira;
        if (primeira >= n)
            break;
        size_t achada = primeira;
        const auto iguais = porQuantidade.find(Comparavel(restante));
        if (iguais != porQuantidade.end()) {
            for (auto it = std::lower_bound(iguais->second.begin(), iguais->second.end(), primeira); it != iguais->second.end(); ++it)
                if (!apagada[*it]) {
                    achada = *it;
                    break;
                }
        }
        // Sums and differences at the precision a quantity is stored and
        // found with: 0,3 less 0,1 is 0,2, not 0,19999999999999998.
        const double q = qtds[achada];
        if (q < restante) {
            apagada[achada] = true;
            restante = Comparavel(restante - q);
        } else if (q > restante) {
            reduzida = ids[achada];
            novaQuantidade = Comparavel(q - restante);
            restante = 0;
        } else {
            apagada[achada] = true;
            restante = 0;
        }
    }

    // The lines taken whole: the first ones up to some line, and any found
    // further on by their quantity.
    size_t prefixo = 0;
    while (prefixo < n && apagada[prefixo])
        ++prefixo;
    QStringList alem;
    QVariantList chavesApagar = chaves;
    QStringList quais;
    if (prefixo > 0) {
        quais << id + QStringLiteral(" <= ") + d.Placeholder(int(chavesApagar.size()));
        chavesApagar << ids[prefixo - 1];
    }
    for (size_t i = 0; i < n; ++i)
        if (apagada[i])
            remocao.Excluidas.push_back(ids[i]);
    if (reduzida >= 0)
        remocao.Reduzidas.push_back(reduzida);
    for (size_t i = prefixo; i < n; ++i)
        if (apagada[i]) {
            alem << d.Placeholder(int(chavesApagar.size()));
            chavesApagar << ids[i];
        }
    if (!alem.isEmpty())
        quais << id + QStringLiteral(" IN (") + alem.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (!quais.isEmpty())
        banco.Execute({QStringLiteral("DELETE FROM %1").arg(tabela) + onde + QStringLiteral(" AND (")
                           + quais.join(QStringLiteral(" OR ")) + QLatin1Char(')'),
                       chavesApagar});
    if (reduzida >= 0)
        banco.Execute({QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4 = %5")
                           .arg(tabela, Col("Quantidade"), d.Placeholder(0), id, d.Placeholder(1)),
                       {novaQuantidade, reduzida}});
    return restante;
}
