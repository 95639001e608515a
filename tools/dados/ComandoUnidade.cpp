/*
 * Parses the arguments of the create and demo commands and builds a data drive in the given
 * folder, with the tables wherever the configured database keeps them. Both entry points share one
 * routine. It checks the folder argument and accepts --itens and --semente only in demo mode. It
 * then requires a local drive and creates it. For demo it also fills the drive and prints the
 * elapsed time and the count of each kind of row written.
 */
#include "ComandoUnidade.h"

#include "ConfiguracaoBanco.h"
#include "CriadorUnidade.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

namespace {

// Accepts the text only when all of it parses as a 64-bit integer not below minimo; empty or
// non-numeric text fails because toLongLong then leaves ok false.
bool LerNumero(const QString &texto, int minimo, qint64 &valor)
{
    bool ok = false;
    valor = texto.toLongLong(&ok);
    return ok && valor >= minimo;
}

int Executar(Comando::TChamada &c, bool demo)
{
    const QStringList &args = c.Args;
    if (args.isEmpty())
        return c.Uso(QString());
    const QString pasta = QDir::cleanPath(args.at(0));
    // A folder argument that starts with two dashes means the PASTA argument was left out and an
    // option came first.
    if (args.at(0).isEmpty() || pasta.startsWith(QLatin1String("--")))
        return c.Uso(QStringLiteral("falta a PASTA"));

    TOpcoesDemo opcoes;
    // Options come as name and value pairs after the folder, so the index steps by two; outside
    // demo every option is rejected, leaving create with the folder alone.
    for (int i = 1; i < args.size(); i += 2) {
        const QString opcao = args.at(i);
        qint64 valor = 0;
        if (!demo || (opcao != QLatin1String("--itens") && opcao != QLatin1String("--semente")))
            return c.Uso(QStringLiteral("opção desconhecida: %1").arg(opcao));
        // --itens must lie between 1 and 10000000 and --semente between 0 and 0xFFFFFFFF, so the
        // seed fits quint32; a name with no value after it fails the same way, and --itens 0 is
        // refused by the minimum of 1.
        if (i + 1 >= args.size() || !LerNumero(args.at(i + 1), opcao == QLatin1String("--itens") ? 1 : 0, valor)
            || valor > (opcao == QLatin1String("--itens") ? 10000000 : 0xFFFFFFFFll))
            return c.Uso(QStringLiteral("valor inválido para %1").arg(opcao));
        if (opcao == QLatin1String("--itens"))
            opcoes.Itens = int(valor);
        else
            opcoes.Semente = quint32(valor);
    }

    QTextStream saida(stdout);
    const QString nativa = QDir::toNativeSeparators(pasta);
    // The timer starts before the drive is created, so the seconds reported for demo cover both
    // creation and fill.
    QElapsedTimer relogio;
    relogio.start();
    const TConfiguracaoBanco banco = Comando::Banco(c.Config);
    Comando::ExigirUnidadeLocal(pasta, banco);
    // The drive is created first, so PreencherDemo then finds every table present and empty.
    CriadorUnidade::Criar(pasta, banco);
    // Only a server configuration adds the description of where the tables went to the message.
    const QString onde = banco.Servidor ? QStringLiteral(" (tabelas em %1)").arg(banco.Descricao()) : QString();
    if (!demo) {
        saida << QStringLiteral("Unidade de dados criada em %1%2.").arg(nativa, onde) << '\n';
        return 0;
    }
    const TResumoDemo r = CriadorUnidade::PreencherDemo(pasta, banco, opcoes);
    // Each arg call fills the lowest remaining placeholder, so the seed, seconds and location go
    // to %2, %3 and %4 in turn; the seconds take one decimal, so 2345 ms prints as 2.3.
    saida << QStringLiteral("Unidade de demonstração criada em %1%4 (semente %2, %3 s):")
                 .arg(nativa)
                 .arg(opcoes.Semente)
                 .arg(double(relogio.elapsed()) / 1000.0, 0, 'f', 1)
                 .arg(onde)
          << '\n'
          << QStringLiteral("  %1 empresas, %2 itens (%3 inativos), %4 controles do dia,")
                 .arg(r.Empresas)
                 .arg(r.Itens)
                 .arg(r.ItensInativos)
                 .arg(r.ControlesDia)
          << '\n'
          << QStringLiteral("  %1 saldos mensais, %2 parâmetros de estoque, %3 contagens com %4 linhas.")
                 .arg(r.Saldos)
                 .arg(r.ParametrosEstoque)
                 .arg(r.Contagens)
                 .arg(r.LinhasContagem)
          << '\n';
    return 0;
}

} // namespace

namespace ComandoUnidade {

int Criar(Comando::TChamada &chamada)
{
    return Executar(chamada, false);
}

int Demo(Comando::TChamada &chamada)
{
    return Executar(chamada, true);
}

} // namespace ComandoUnidade
