#include "Divergencias.h"

#include "CustoUnitario.h"
#include "Dialect.h"
#include "Session.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace {

const QString Estoque = QStringLiteral("N_ESTOQUE");

// Placeholders in the order the values appear; SQLite's "?" are positional.
struct TComando
{
    explicit TComando(const TDialect &d) : dialeto(d) {}

    QString Valor(const QVariant &v)
    {
        comando.Binds.append(v);
        return dialeto.Placeholder(int(comando.Binds.size()) - 1);
    }
    QString Tabela(const QString &tabela) const
    {
        return dialeto.TableRef(TDialect::NormalizeAlias(Estoque), TDialect::NormalizeTable(tabela));
    }

    const TDialect &dialeto;
    TBoundStatement comando;
};

// What the counts of the day hold for one item.
struct TContado
{
    QString Item;
    std::optional<double> Quantidade; // null when every line's quantity is
};

// The month's balance of one item; nulls as the row holds them.
struct TSaldo
{
    QString Item;
    std::optional<double> Saldo;
    std::optional<double> Custo;
    std::optional<double> Ultimo;
};

// Where a listed row takes its description and unit from.
struct TOrigemNome
{
    bool Contagem = false; // the item has count lines to fall back on
    bool Descricao = false; // the master gave one
    bool Unidade = false;
};

std::optional<double> NumeroOuNulo(const TRowReader &r, int coluna)
{
    return r.IsNull(coluna) ? std::nullopt : std::optional<double>(r.Number(coluna));
}

// The larger of two values where either may be null, as MAX adds them up.
std::optional<double> Maior(std::optional<double> a, std::optional<double> b)
{
    if (!a)
        return b;
    return b && *b > *a ? b : a;
}

// Codes in code point order, the order both backends sort them in (bytes of
// UTF-8, collation "C"); QString's own differs beyond U+FFFF.
int Comparar(QStringView a, QStringView b)
{
    const auto peso = [](char16_t u) { return u >= 0xE000 ? int(u) - 0x800 : u >= 0xD800 ? int(u) + 0x2000 : int(u); };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return peso(a[i].unicode()) < peso(b[i].unicode()) ? -1 : 1;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool Antes(const QString &a, const QString &b)
{
    return Comparar(a, b) < 0;
}

// A code as read against a listed one without making a QString of every
// code of the master.
int Comparar(const QString &item, QByteArrayView utf8)
{
    const qsizetype n = std::min(item.size(), utf8.size());
    for (qsizetype i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 0x80)
            return Comparar(item, QString::fromUtf8(utf8));
        if (item[i].unicode() != byte)
            return item[i].unicode() < byte ? -1 : 1;
    }
    for (qsizetype i = n; i < utf8.size(); ++i)
        if (static_cast<unsigned char>(utf8[i]) >= 0x80)
            return Comparar(item, QString::fromUtf8(utf8));
    return item.size() < utf8.size() ? -1 : item.size() > utf8.size() ? 1 : 0;
}

// The merge below walks the lists in code point order; a list that arrives
// in another is put in that one first.
template<typename T>
void OrdenarPorItem(std::vector<T> &lista)
{
    const auto menor = [](const T &a, const T &b) { return Antes(a.Item, b.Item); };
    if (!std::is_sorted(lista.begin(), lista.end(), menor))
        std::stable_sort(lista.begin(), lista.end(), menor);
}

// The rows of `linhas` (in item order) that the statement's items match, each
// with the reader on it: found from where the last one was, searched for only
// when the statement's rows come in another order.
void PorItem(TBackend &banco, const TBoundStatement &comando, std::vector<TDivergencia> &linhas,
             const std::function<void(size_t, const TRowReader &)> &achou)
{
    const auto menor = [](const TDivergencia &d, QByteArrayView item) { return Comparar(d.Item, item) < 0; };
    auto proxima = linhas.begin();
    // The previous row's code: UTF-8's byte order is the code point order, so
    // a row after it needs no look back at the listed ones.
    std::string anterior;
    banco.SelectEach(comando, [&](const TRowReader &r) {
        const QByteArrayView item = r.Utf8(0);
        const std::string_view bytes(item.data(), size_t(item.size()));
        if (proxima != linhas.begin() && !(std::string_view(anterior) < bytes))
            proxima = std::lower_bound(linhas.begin(), linhas.end(), item, menor);
        anterior.assign(bytes);
        int c = 1;
        while (proxima != linhas.end() && (c = Comparar(proxima->Item, item)) < 0)
            ++proxima;
        if (proxima != linhas.end() && c == 0) {
            achou(size_t(proxima - linhas.begin()), r);
            ++proxima;
        }
    });
}

std::vector<TContado> LerContados(TBackend &banco, const QString &empresa, const QDate &data)
{
    TComando c(banco.Dialect());
    QString sql = QStringLiteral("SELECT \"Codigo do Item\", SUM(\"Quantidade\") FROM %1 WHERE ")
                      .arg(c.Tabela(QStringLiteral("TAB_INVI")));
    sql += QStringLiteral("\"Codigo da Empresa\" = ") + c.Valor(empresa);
    sql += QStringLiteral(" AND \"Data_Inclusao\" = ") + c.Valor(banco.Dialect().DateToStorage(data));
    sql += QStringLiteral(" GROUP BY \"Codigo do Item\" ORDER BY \"Codigo do Item\"");
    c.comando.Sql = sql;
    std::vector<TContado> lista;
    banco.SelectEach(c.comando, [&lista](const TRowReader &r) { lista.push_back({r.Text(0), NumeroOuNulo(r, 1)}); });
    OrdenarPorItem(lista);
    return lista;
}

// In item order, as the month's index (company, year, month, item) keeps it;
// a drive without that index reads the company's range of the balance index
// (company, item, year, month), in the same order. A month with more than
// one row of an item keeps the largest of each value.
std::vector<TSaldo> LerSaldos(TBackend &banco, const QString &empresa, const QDate &data, size_t previstos)
{
    TComando c(banco.Dialect());
    QString sql = QStringLiteral("SELECT \"Codigo do Item\", \"Saldo Atual\", \"Custo Total Atual\", "
                                 "\"Ultimo Custo Atual\" FROM %1 WHERE ")
                      .arg(c.Tabela(QStringLiteral("SDESTQ")));
    sql += QStringLiteral("\"Codigo da Empresa\" = ") + c.Valor(empresa);
    sql += QStringLiteral(" AND \"Ano Referencia\" = ") + c.Valor(data.toString(QStringLiteral("yyyy")));
    sql += QStringLiteral(" AND \"Mes Referencia\" = ") + c.Valor(data.toString(QStringLiteral("MM")));
    // Nulls where the indexes keep them, so a server reads the index in order.
    sql += QStringLiteral(" ORDER BY ") + banco.Dialect().OrderKey(QStringLiteral("\"Codigo do Item\""), QString());
    c.comando.Sql = sql;
    std::vector<TSaldo> lista;
    lista.reserve(previstos);
    bool emOrdem = true;
    const auto juntar = [](TSaldo &u, const TSaldo &s) {
        u.Saldo = Maior(u.Saldo, s.Saldo);
        u.Custo = Maior(u.Custo, s.Custo);
        u.Ultimo = Maior(u.Ultimo, s.Ultimo);
    };
    // Rows in order: a repeated item is folded into the one before it
    // without making its code again.
    banco.SelectEach(c.comando, [&](const TRowReader &r) {
        const int ordem = lista.empty() ? -1 : Comparar(lista.back().Item, r.Utf8(0));
        if (ordem == 0) {
            juntar(lista.back(), {QString(), NumeroOuNulo(r, 1), NumeroOuNulo(r, 2), NumeroOuNulo(r, 3)});
            return;
        }
        emOrdem = emOrdem && ordem < 0;
        lista.push_back({r.Text(0), NumeroOuNulo(r, 1), NumeroOuNulo(r, 2), NumeroOuNulo(r, 3)});
    });
    if (emOrdem)
        return lista;
    OrdenarPorItem(lista);
    std::vector<TSaldo> unicos;
    unicos.reserve(lista.size());
    for (TSaldo &s : lista) {
        if (!unicos.empty() && unicos.back().Item == s.Item)
            juntar(unicos.back(), s);
        else
            unicos.push_back(std::move(s));
    }
    return unicos;
}

// Counted items and items in stock (a bare stock card has no balance: not in
// stock), without names yet.
std::vector<TDivergencia> Juntar(std::vector<TContado> &contados, std::vector<TSaldo> &saldos,
                                 std::vector<TOrigemNome> &origens)
{
    std::vector<TDivergencia> linhas;
    linhas.reserve(std::max(contados.size(), saldos.size()));
    size_t ic = 0;
    size_t is = 0;
    while (ic < contados.size() || is < saldos.size()) {
        TContado *contado = ic < contados.size() ? &contados[ic] : nullptr;
        TSaldo *saldo = is < saldos.size() ? &saldos[is] : nullptr;
        if (contado && saldo) {
            if (Antes(contado->Item, saldo->Item))
                saldo = nullptr;
            else if (Antes(saldo->Item, contado->Item))
                contado = nullptr;
        }
        ic += contado ? 1 : 0;
        is += saldo ? 1 : 0;
        const bool contada = contado && contado->Quantidade;
        if (!contada && !(saldo && saldo->Saldo && *saldo->Saldo != 0))
            continue;
        TDivergencia d;
        d.Item = contado ? std::move(contado->Item) : std::move(saldo->Item);
        d.Contada = contada;
        d.Contado = contada ? *contado->Quantidade : 0.0;
        d.Saldo = saldo ? saldo->Saldo.value_or(0.0) : 0.0;
        d.Diferenca = d.Contado - d.Saldo;
        d.Custo = saldo ? Custo_Unitario(d.Saldo, saldo->Custo.value_or(0.0), saldo->Ultimo.value_or(0.0))
                        : Custo_Unitario(0, 0, 0);
        d.Valor = d.Diferenca * d.Custo;
        linhas.push_back(std::move(d));
        origens.push_back({contado != nullptr, false, false});
    }
    return linhas;
}

// The master's description and unit, where it has them. The whole master in
// one pass is cheaper than a look-up per listed item when, as in a shop's
// count, most of them are listed. A shop has a handful of units: each is made
// a QString once.
void NomearPeloCadastro(TBackend &banco, std::vector<TDivergencia> &linhas, std::vector<TOrigemNome> &origens)
{
    TComando c(banco.Dialect());
    c.comando.Sql = QStringLiteral("SELECT \"Codigo do Item\", \"Descricao do Item\", \"Unidade Fiscal\" FROM %1 "
                                   "ORDER BY \"Codigo do Item\"")
                        .arg(c.Tabela(QStringLiteral("ITENS")));
    std::vector<QString> unidades;
    const auto unidade = [&unidades](QByteArrayView utf8) {
        for (const QString &u : unidades)
            if (Comparar(u, utf8) == 0)
                return u;
        QString nova = QString::fromUtf8(utf8);
        if (unidades.size() < 32)
            unidades.push_back(nova);
        return nova;
    };
    PorItem(banco, c.comando, linhas, [&](size_t i, const TRowReader &r) {
        if (!r.IsNull(1)) {
            linhas[i].Descricao = r.Text(1);
            origens[i].Descricao = true;
        }
        if (!r.IsNull(2)) {
            linhas[i].Unidade = unidade(r.Utf8(2));
            origens[i].Unidade = true;
        }
    });
}

// Where the master has no name for a counted item, the name its count lines
// were written with. Seldom needed, so read only then.
void NomearPelaContagem(TBackend &banco, const QString &empresa, const QDate &data, std::vector<TDivergencia> &linhas,
                        const std::vector<TOrigemNome> &origens)
{
    if (std::none_of(origens.begin(), origens.end(),
                     [](const TOrigemNome &o) { return o.Contagem && !(o.Descricao && o.Unidade); }))
        return;
    TComando c(banco.Dialect());
    QString sql = QStringLiteral("SELECT \"Codigo do Item\", MAX(\"Descricao do Item\"), MAX(\"Unidade\") FROM %1 WHERE ")
                      .arg(c.Tabela(QStringLiteral("TAB_INVI")));
    sql += QStringLiteral("\"Codigo da Empresa\" = ") + c.Valor(empresa);
    sql += QStringLiteral(" AND \"Data_Inclusao\" = ") + c.Valor(banco.Dialect().DateToStorage(data));
    sql += QStringLiteral(" GROUP BY \"Codigo do Item\" ORDER BY \"Codigo do Item\"");
    c.comando.Sql = sql;
    PorItem(banco, c.comando, linhas, [&](size_t i, const TRowReader &r) {
        if (!origens[i].Descricao)
            linhas[i].Descricao = r.Text(1);
        if (!origens[i].Unidade)
            linhas[i].Unidade = r.Text(2);
    });
}

} // namespace

std::vector<TDivergencia> Divergencias::Calcular(TSession &sessao, const QString &empresa, const QDate &data)
{
    // Plain statements merged here by item code: no join or sort of the large
    // sets on the backend, and no plan that can turn quadratic whatever
    // indexes a drive carries.
    TBackend &banco = sessao.Backend();
    std::vector<TContado> contados = LerContados(banco, empresa, data);
    // Most items of a shop have a balance; the master's size is not known
    // here, the count's is a floor.
    std::vector<TSaldo> saldos = LerSaldos(banco, empresa, data, contados.size());
    std::vector<TOrigemNome> origens;
    std::vector<TDivergencia> linhas = Juntar(contados, saldos, origens);
    NomearPeloCadastro(banco, linhas, origens);
    NomearPelaContagem(banco, empresa, data, linhas, origens);
    return linhas;
}

TTotaisDivergencias Divergencias::Totais(const std::vector<TDivergencia> &linhas)
{
    TTotaisDivergencias t;
    t.Itens = int(linhas.size());
    for (const TDivergencia &d : linhas) {
        if (d.Valor > 0)
            t.Sobra += d.Valor;
        else
            t.Falta += d.Valor;
    }
    t.Liquido = t.Sobra + t.Falta;
    return t;
}
