#include "Coletor.h"

#include "DM.h"
#include "EngineError.h"
#include "ErroDados.h"
#include "Field.h"
#include "LeituraItem.h"
#include "LinhasInventario.h"
#include "Mensagens.h"
#include "RespondedorMensagens.h"
#include "RetiradaItem.h"
#include "Session.h"
#include "Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace {

// Messages the shared routines would show in a dialog become part of the
// result: a failure there is a failure of the import.
class TCapturaMensagens : public TRespondedorMensagens
{
public:
    TCapturaMensagens() : m_anterior(TMensagens::SetResponder(this)) {}
    ~TCapturaMensagens() override { TMensagens::SetResponder(m_anterior); }
    TCapturaMensagens(const TCapturaMensagens &) = delete;
    TCapturaMensagens &operator=(const TCapturaMensagens &) = delete;

    int Responder(const TPedidoMensagem &pedido) override
    {
        m_textos << pedido.Texto;
        return 0;
    }
    QStringList Retirar() { return std::exchange(m_textos, {}); }

private:
    TRespondedorMensagens *m_anterior;
    QStringList m_textos;
};

// Carriage returns, tabs and form feeds are a text file's own; a DOS end
// of file may close it. Any other control character means another kind of file.
bool EhTexto(QString &texto)
{
    if (texto.endsWith(QChar(0x1A)))
        texto.chop(1);
    for (const QChar c : std::as_const(texto)) {
        if (c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QLatin1Char('\t')
            && c != QLatin1Char('\f'))
            return false;
    }
    return true;
}

QString Limpo(QString texto)
{
    return texto.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified();
}

// The read's own sentence keeps its end; the undoing follows it.
QString NadaGravado(QString texto)
{
    while (texto.endsWith(QLatin1Char('.')) || texto.endsWith(QLatin1Char(' ')))
        texto.chop(1);
    return texto + QStringLiteral("; nada foi gravado");
}

} // namespace

namespace Coletor {

QString TextoLeitura(const QString &linha)
{
    const QString texto = linha.trimmed().toUpper();
    if (texto.isEmpty() || texto.contains(QLatin1Char('*')))
        return texto;
    for (const QChar separador : {QLatin1Char(';'), QLatin1Char(',')}) {
        const qsizetype p = texto.indexOf(separador);
        if (p >= 0)
            return texto.mid(p + 1).trimmed() + QLatin1Char('*') + texto.left(p).trimmed();
    }
    return texto;
}

QStringList LerArquivo(const QString &arquivo)
{
    const QString nome = QDir::toNativeSeparators(arquivo);
    const QFileInfo info(arquivo);
    if (!info.exists())
        throw EDados(QStringLiteral("o arquivo do coletor %1 não existe").arg(nome));
    if (info.isDir())
        throw EDados(QStringLiteral("%1 é uma pasta, não o arquivo de um coletor").arg(nome));
    QFile f(arquivo);
    // The system's own reason stays in brackets: it is not in Portuguese.
    if (!f.open(QIODevice::ReadOnly))
        throw EDados(QStringLiteral("não foi possível abrir o arquivo do coletor %1 (%2)").arg(nome, f.errorString()));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw EDados(QStringLiteral("não foi possível ler o arquivo do coletor %1 (%2)").arg(nome, f.errorString()));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8(bytes);
    if (utf8.hasError())
        texto = QString::fromLatin1(bytes);
    if (!EhTexto(texto))
        throw EDados(QStringLiteral("o arquivo do coletor %1 não é um arquivo de texto").arg(nome));
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList linhas = texto.split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    if (std::all_of(linhas.cbegin(), linhas.cend(), [](const QString &linha) { return TextoLeitura(linha).isEmpty(); }))
        throw EDados(QStringLiteral("o arquivo do coletor %1 está vazio: não há leituras nele").arg(nome));
    return linhas;
}

void AbrirContagem(TDM &dm, const QString &numero)
{
    bool ok = false;
    const qint64 n = numero.trimmed().toLongLong(&ok);
    if (!ok || n <= 0 || n > 999999)
        throw EDados(QStringLiteral("número de contagem inválido: \"%1\"").arg(numero));
    const QString chave = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
    dm.tb_Parametro_Balcao->Open();
    dm.tb_Itens->Open();
    dm.tb_Tab_invc->Open();
    if (!dm.tb_Tab_invc->Locate(QStringLiteral("Numero do Lancamento"), QVariantList{chave}))
        throw EDados(QStringLiteral("contagem %1 não encontrada").arg(chave));
    ConferirContagem(dm);
    dm.tb_Tab_invi->Open();
}

void ConferirContagem(TDM &dm)
{
    TTable *Cab = dm.tb_Tab_invc;
    const QString chave = Cab->FieldByName(QStringLiteral("Numero do Lancamento"))->AsString();
    if (Cab->FieldByName(QStringLiteral("Situacao"))->AsString() == QLatin1String("CONFIRMADO"))
        throw EDados(QStringLiteral("a contagem %1 está confirmada e não pode ser alterada").arg(chave));
    const QString empresa = Cab->FieldByName(QStringLiteral("Codigo da Empresa"))->AsString();
    TTable *Par = dm.tb_Parametro_Balcao;
    if (!Par->Active())
        Par->Open();
    if (!Par->Locate(QStringLiteral("Codigo_Empresa"), QVariantList{empresa})
        || Par->FieldByName(QStringLiteral("Utiliza_Codigo_Barras"))->AsString() != QLatin1String("S"))
        throw EDados(QStringLiteral("a empresa %1 da contagem %2 não utiliza código de barras (P_BALWIN)").arg(empresa, chave));
    // A line's insert asks the same; asked first, no line is tried.
    if (!TLinhasInventario(dm.Sessao(), chave).CabecalhoGravado())
        throw EDados(QStringLiteral("a contagem %1 não está gravada no banco de dados").arg(chave));
}

TResultadoColetor Importar(TDM &dm, const QStringList &linhas, const std::function<void(int, int)> &progresso,
                           const std::function<bool()> &cancelar)
{
    TResultadoColetor r;
    TCapturaMensagens mensagens;
    TAcoesLeitura acoes;
    const QDate data = dm.tb_Tab_invc->FieldByName(QStringLiteral("Data_Inclusao"))->AsDate();
    acoes.CriarFicha = [&](const QString &empresa, const QString &item) {
        LeituraItem::CriarFicha(empresa, item, data);
        return true;
    };
    acoes.Retirar = [&dm](const QString &codigo, double quantidade) {
        if (dm.tb_Tab_invi->IsEmpty())
            return QStringLiteral("Não existem itens para serem excluídos!");
        if (!RetiradaItem::LocalizarLinha(dm, codigo, quantidade))
            return QStringLiteral("Este item não esta neste inventário");
        RetiradaItem::Retirar(dm, codigo, quantidade);
        return QString();
    };

    int atual = 0;
    try {
        TTransactionGuard guarda(dm.Sessao());
        for (const QString &linha : linhas) {
            if (cancelar && cancelar()) {
                r.Cancelada = true;
                break;
            }
            ++atual;
            const QString texto = TextoLeitura(linha);
            if (!texto.isEmpty()) {
                const TResultadoLeitura lida = LeituraItem::Ler(dm, texto, acoes);
                const QStringList falhas = mensagens.Retirar();
                if (lida.Desfecho == TDesfechoLeitura::FalhaGravacao || lida.Desfecho == TDesfechoLeitura::SemFicha
                    || !falhas.isEmpty())
                    throw EDados(QStringLiteral("linha %1 (\"%2\"): %3")
                                     .arg(atual)
                                     .arg(linha.trimmed(), Limpo(lida.Mensagem + QLatin1Char(' ') + falhas.join(QLatin1Char(' ')))));
                if (lida.FichaCriada)
                    ++r.FichasCriadas;
                if (lida.Desfecho == TDesfechoLeitura::Gravada)
                    ++r.Gravadas;
                else if (lida.Desfecho == TDesfechoLeitura::Retirada && lida.Mensagem.isEmpty())
                    ++r.Retiradas;
                else
                    r.Recusas << TRecusaColetor{atual, linha.trimmed(), lida.Mensagem};
            }
            r.Lidas = atual;
            if (progresso)
                progresso(atual, int(linhas.size()));
        }
        guarda.Commit();
    } catch (const EDBEngineError &e) {
        dm.tb_Tab_invi->Cancel();
        dm.tb_Tab_invi->Refresh();
        throw EDados(NadaGravado(QStringLiteral("linha %1: %2").arg(atual).arg(Limpo(e.Message()))));
    } catch (const EDados &e) {
        dm.tb_Tab_invi->Cancel();
        dm.tb_Tab_invi->Refresh();
        throw EDados(NadaGravado(e.Mensagem()));
    }
    return r;
}

} // namespace Coletor
