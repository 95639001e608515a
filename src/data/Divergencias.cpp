#include "Divergencias.h"

#include "CustoUnitario.h"
#include "Dialect.h"
#include "Session.h"

#include <algorithm>
#include <functional>
#include <memory>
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

// Item codes are kept as the backend's UTF-8 bytes while the lists are merged:
// their byte order is the code point order both backends sort codes in
// (collation "C"), and a shop's codes fit std::string's own buffer, so no
// code is allocated or converted until it is listed.
using TChave = std::string;

TChave Chave(const TRowReader &r, int coluna)
{
    const QByteArrayView utf8 = r.Utf8(coluna);
    return TChave(utf8.data(), size_t(utf8.size()));
}

std::string_view Vista(QByteArrayView utf8)
{
    return std::string_view(utf8.data(), size_t(utf8.size()));
}

// What the counts of the day hold for one item.
struct TContado
{
    TChave Item;
    std::optional<double> Quantidade; // null when every line's quantity is
};

// The month's balance of one item; nulls as the row holds them.
struct TSaldo
{
    TChave Item;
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

// The merge below walks the lists in code order; a list that arrives in
// another is put in that one first.
template<typename T>
void OrdenarPorItem(std::vector<T> &lista)
{
    const auto menor = [](const T &a, const T &b) { return a.Item < b.Item; };
    if (!std::is_sorted(lista.begin(), lista.end(), menor))
        std::stable_sort(lista.begin(), lista.end(), menor);
}

// The rows of `linhas` (in item order, `chaves` their codes) that the
// statement's items match, each with the reader on it: found from where the
// last one was, searched for only when the statement's rows come in another
// order.
void PorItem(TBackend &banco, const TBoundStatement &comando, const std::vector<TChave> &chaves,
             const std::function<void(size_t, const TRowReader &)> &achou)
{
    auto proxima = chaves.begin();
    TChave anterior;
    banco.SelectEach(comando, [&](const TRowReader &r) {
        const std::string_view item = Vista(r.Utf8(0));
        if (proxima != chaves.begin() && !(std::string_view(anterior) < item))
            proxima = std::lower_bound(chaves.begin(), chaves.end(), item);
        anterior.assign(item);
        int c = 1;
        while (proxima != chaves.end() && (c = std::string_view(*proxima).compare(item)) < 0)
            ++proxima;
        if (proxima != chaves.end() && c == 0) {
            achou(size_t(proxima - chaves.begin()), r);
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
    banco.SelectEach(c.comando, [&lista](const TRowReader &r) { lista.push_back({Chave(r, 0), NumeroOuNulo(r, 1)}); });
    OrdenarPorItem(lista);
    return lista;
}

// The listed rows, made as the balances come in code order and merged with
// the counted items: counted items and items in stock (a bare stock card has
// no balance: not in stock), without names yet; `Chaves` the listed codes.
class TJuncao
{
public:
    TJuncao(const std::vector<TContado> &contados, size_t previstos) : m_contados(contados)
    {
        const size_t n = std::max(contados.size(), previstos);
        Linhas.reserve(n);
        Chaves.reserve(n);
        Origens.reserve(n);
    }

    // False, taking nothing, when the balance comes before the one before it.
    // A month with more than one row of an item keeps the largest of each value.
    bool Saldo(TSaldo s)
    {
        if (m_pendente) {
            const int c = m_pendente->Item.compare(s.Item);
            if (c > 0)
                return false;
            if (c == 0) {
                m_pendente->Saldo = Maior(m_pendente->Saldo, s.Saldo);
                m_pendente->Custo = Maior(m_pendente->Custo, s.Custo);
                m_pendente->Ultimo = Maior(m_pendente->Ultimo, s.Ultimo);
                return true;
            }
            Fechar(*m_pendente);
        }
        m_pendente = std::move(s);
        return true;
    }

    void Fim()
    {
        if (m_pendente)
            Fechar(*m_pendente);
        m_pendente.reset();
        while (m_ic < m_contados.size())
            Linha(&m_contados[m_ic++], nullptr);
    }

    std::vector<TDivergencia> Linhas;
    std::vector<TChave> Chaves;
    std::vector<TOrigemNome> Origens;

private:
    void Fechar(const TSaldo &s)
    {
        while (m_ic < m_contados.size() && m_contados[m_ic].Item < s.Item)
            Linha(&m_contados[m_ic++], nullptr);
        const TContado *contado = nullptr;
        if (m_ic < m_contados.size() && m_contados[m_ic].Item == s.Item)
            contado = &m_contados[m_ic++];
        Linha(contado, &s);
    }

    void Linha(const TContado *contado, const TSaldo *saldo)
    {
        const bool contada = contado && contado->Quantidade;
        if (!contada && !(saldo && saldo->Saldo && *saldo->Saldo != 0))
            return;
        const TChave &chave = contado ? contado->Item : saldo->Item;
        TDivergencia d;
        d.Item = chave.empty() ? QString() : QString::fromUtf8(chave.data(), qsizetype(chave.size()));
        d.Contada = contada;
        d.Contado = contada ? *contado->Quantidade : 0.0;
        d.Saldo = saldo ? saldo->Saldo.value_or(0.0) : 0.0;
        d.Diferenca = d.Contado - d.Saldo;
        d.Custo = saldo ? Custo_Unitario(d.Saldo, saldo->Custo.value_or(0.0), saldo->Ultimo.value_or(0.0))
                        : Custo_Unitario(0, 0, 0);
        d.Valor = d.Diferenca * d.Custo;
        Linhas.push_back(std::move(d));
        Chaves.push_back(chave);
        Origens.push_back({contado != nullptr, false, false});
    }

    const std::vector<TContado> &m_contados;
    size_t m_ic = 0;
    std::optional<TSaldo> m_pendente;
};

// The month's balances with `Codigo do Item`, `Saldo Atual`, ... of the
// company, in a statement of these columns.
TComando Saldos(const TDialect &dialeto, const QString &colunas, const QString &empresa, const QDate &data)
{
    TComando c(dialeto);
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(colunas, c.Tabela(QStringLiteral("SDESTQ")));
    sql += QStringLiteral("\"Codigo da Empresa\" = ") + c.Valor(empresa);
    sql += QStringLiteral(" AND \"Ano Referencia\" = ") + c.Valor(data.toString(QStringLiteral("yyyy")));
    sql += QStringLiteral(" AND \"Mes Referencia\" = ") + c.Valor(data.toString(QStringLiteral("MM")));
    c.comando.Sql = sql;
    return c;
}

// The rows are made in one vector whose growth would copy a shop's list
// twice over: the month's size is asked first where its index answers that
// by itself (room never filled costs no memory); else the count's size is a
// floor.
size_t SaldosPrevistos(TSession &sessao, const QString &empresa, const QDate &data, size_t contados)
{
    const std::optional<TTableDef> def = sessao.TableDef(Estoque, QStringLiteral("SDESTQ"));
    if (!def || std::none_of(def->Indexes.cbegin(), def->Indexes.cend(), [](const TIndexDef &i) {
            return i.Fields.size() >= 3 && i.Fields.at(1) == QLatin1String("Ano Referencia")
                   && i.Fields.at(2) == QLatin1String("Mes Referencia");
        }))
        return contados;
    TComando c = Saldos(sessao.Backend().Dialect(), QStringLiteral("COUNT(*)"), empresa, data);
    size_t n = 0;
    sessao.Backend().SelectEach(c.comando, [&n](const TRowReader &r) { n = size_t(std::max(0.0, r.Number(0))); });
    return n + contados;
}

// The month's balances, in item order as the month's index (company, year,
// month, item) keeps it; a drive without that index reads the company's range
// of the balance index (company, item, year, month), in the same order. No
// list of balances is kept: they are merged as they come.
std::unique_ptr<TJuncao> JuntarSaldos(TBackend &banco, const QString &empresa, const QDate &data,
                                      const std::vector<TContado> &contados, size_t previstos)
{
    TComando c = Saldos(banco.Dialect(),
                        QStringLiteral("\"Codigo do Item\", \"Saldo Atual\", \"Custo Total Atual\", \"Ultimo Custo Atual\""),
                        empresa, data);
    // Nulls where the indexes keep them, so a server reads the index in order.
    c.comando.Sql += QStringLiteral(" ORDER BY ") + banco.Dialect().OrderKey(QStringLiteral("\"Codigo do Item\""), QString());
    const auto saldo = [](const TRowReader &r) {
        return TSaldo{Chave(r, 0), NumeroOuNulo(r, 1), NumeroOuNulo(r, 2), NumeroOuNulo(r, 3)};
    };
    auto juncao = std::make_unique<TJuncao>(contados, previstos);
    bool emOrdem = true;
    banco.SelectEach(c.comando, [&](const TRowReader &r) {
        if (emOrdem)
            emOrdem = juncao->Saldo(saldo(r));
    });
    if (emOrdem) {
        juncao->Fim();
        return juncao;
    }
    // Rows in another order: read again, whole, and put in code order.
    std::vector<TSaldo> lista;
    banco.SelectEach(c.comando, [&](const TRowReader &r) { lista.push_back(saldo(r)); });
    OrdenarPorItem(lista);
    juncao = std::make_unique<TJuncao>(contados, previstos);
    for (TSaldo &s : lista)
        juncao->Saldo(std::move(s));
    juncao->Fim();
    return juncao;
}

// The master's description and unit, where it has them. The whole master in
// one pass is cheaper than a look-up per listed item when, as in a shop's
// count, most of them are listed; read as it is stored, which is mostly code
// order, without walking its key and seeking each row. A shop has a handful
// of units: each is made a QString once.
void NomearPeloCadastro(TBackend &banco, std::vector<TDivergencia> &linhas, const std::vector<TChave> &chaves,
                        std::vector<TOrigemNome> &origens)
{
    TComando c(banco.Dialect());
    c.comando.Sql = QStringLiteral("SELECT \"Codigo do Item\", \"Descricao do Item\", \"Unidade Fiscal\" FROM %1")
                        .arg(c.Tabela(QStringLiteral("ITENS")));
    std::vector<std::pair<TChave, QString>> unidades;
    const auto unidade = [&unidades](QByteArrayView utf8) {
        const std::string_view bytes = Vista(utf8);
        for (const auto &[chave, texto] : unidades)
            if (chave == bytes)
                return texto;
        QString nova = QString::fromUtf8(utf8);
        if (unidades.size() < 32)
            unidades.emplace_back(TChave(bytes), nova);
        return nova;
    };
    PorItem(banco, c.comando, chaves, [&](size_t i, const TRowReader &r) {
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
                        const std::vector<TChave> &chaves, const std::vector<TOrigemNome> &origens)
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
    PorItem(banco, c.comando, chaves, [&](size_t i, const TRowReader &r) {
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
    const std::vector<TContado> contados = LerContados(banco, empresa, data);
    const std::unique_ptr<TJuncao> juncao =
        JuntarSaldos(banco, empresa, data, contados, SaldosPrevistos(sessao, empresa, data, contados.size()));
    std::vector<TDivergencia> &linhas = juncao->Linhas;
    NomearPeloCadastro(banco, linhas, juncao->Chaves, juncao->Origens);
    NomearPelaContagem(banco, empresa, data, linhas, juncao->Chaves, juncao->Origens);
    return std::move(linhas);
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
