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

// A run of lines off their places by one amount: its first line's position
// and the amount (place i holds i + 1).
struct TTrecho
{
    qint64 Inicio;
    qint64 Desvio;
};

// The runs from `desde` on, when there are at most `maximo` of them; none
// when a number read as 0, which never moves, is among them, or when there
// are more runs than that.
std::vector<TTrecho> Trechos(const std::vector<qint64> &numeros, qint64 desde, size_t maximo)
{
    std::vector<TTrecho> trechos;
    for (qint64 i = desde; i < qint64(numeros.size()); ++i) {
        if (numeros[size_t(i)] < 1)
            return {};
        const qint64 desvio = numeros[size_t(i)] - (i + 1);
        if (trechos.empty() || trechos.back().Desvio != desvio) {
            if (trechos.size() == maximo)
                return {};
            trechos.push_back({i, desvio});
        }
    }
    return trechos;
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
    // Each line's id and number in the lines' order, whole numbers as they
    // are and any other as 0, which no place is: one plain scan, read here,
    // is quicker than windows over the lines on the database's side.
    const std::vector<qint64> lidas = banco.SelectWhole(
        {QStringLiteral("SELECT %1, CASE WHEN %2 BETWEEN 1 AND 1e15 THEN CASE WHEN %2 = CAST(%2 AS BIGINT) "
                        "THEN CAST(%2 AS BIGINT) ELSE 0 END ELSE 0 END FROM %3 WHERE %4 = %5 ORDER BY %1")
             .arg(id, sequencia, tabela, numero, d.Placeholder(0)),
         {m_numero}},
        2);
    const qint64 n = qint64(lidas.size() / 2);
    std::vector<qint64> numeros(static_cast<size_t>(n));
    for (qint64 i = 0; i < n; ++i)
        numeros[size_t(i)] = lidas[size_t(2 * i + 1)];
    // The first line whose number is not its place: the lines before it are
    // right already, and a removal near the end rewrites only the few after it.
    qint64 antes = 0;
    while (antes < n && numeros[size_t(antes)] == antes + 1)
        ++antes;
    if (antes == n)
        return;
    // The bounds are written out: a server's plan kept from other bounds
    // would read the whole count.
    const QString desde = QString::number(lidas[size_t(2 * antes)]);
    // After a removal the lines after it are all one off, after a few
    // removals a few runs are: a plain update moves them, with no window or
    // join over them.
    const std::vector<TTrecho> trechos = Trechos(numeros, antes, 32);
    if (!trechos.empty()) {
        QString desvio = QString::number(trechos.front().Desvio);
        if (trechos.size() > 1) {
            QStringList casos;
            for (auto t = trechos.rbegin(); t != trechos.rend() - 1; ++t)
                casos << QStringLiteral("WHEN %1 >= %2 THEN %3")
                             .arg(id, QString::number(lidas[size_t(2 * t->Inicio)]), QString::number(t->Desvio));
            desvio = QStringLiteral("CASE %1 ELSE %2 END").arg(casos.join(QLatin1Char(' ')), desvio);
        }
        banco.Execute({QStringLiteral("UPDATE %1 SET %2 = %2 - %3 WHERE %4 = %5 AND %6 >= %7")
                           .arg(tabela, sequencia, desvio, numero, d.Placeholder(0), id, desde),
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
