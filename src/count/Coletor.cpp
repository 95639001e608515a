#include "Coletor.h"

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

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QThread>

#include <algorithm>
#include <optional>

namespace {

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

// A line is shown by its start: a line of megabytes would flood the
// terminal and the window's list.
constexpr qsizetype TrechoMaximo = 60;

QString Trecho(const QString &linha)
{
    const QString texto = linha.trimmed();
    if (texto.size() <= TrechoMaximo)
        return texto;
    return texto.left(TrechoMaximo) + QStringLiteral("... (%1 caracteres)").arg(texto.size());
}

// The read's own sentence keeps its end; what was not stored follows it.
QString SemFimDeFrase(QString texto)
{
    while (texto.endsWith(QLatin1Char('.')) || texto.endsWith(QLatin1Char(' ')))
        texto.chop(1);
    return texto;
}

// A batch of lines ends after this slice or this many lines, whichever comes
// first: the slice at which the window paints and hears "Cancelar", and the
// longest another station waits for the count's lock.
constexpr qint64 FatiaMs = 50;
constexpr int LinhasPorLote = 200;
// Where writers poll for the database instead of queueing for it, a batch
// begun right after the last one's commit would leave them no moment.
constexpr qint64 FolgaMs = 10;

// A batch that did not commit: none of its lines was kept.
struct TFalhaLote
{
    int Linha = 0; // 0-based line that failed
    QString Motivo;
    bool DaLinha = false; // the line itself failed; the lines before it may be stored again
};

class TImportacao
{
public:
    TImportacao(TDM &dm, const QStringList &linhas) : m_dm(dm), m_linhas(linhas)
    {
        const QDate data = dm.tb_Tab_invc->FieldByName(QStringLiteral("Data_Inclusao"))->AsDate();
        m_acoes.CriarFicha = [data](const QString &empresa, const QString &item) {
            LeituraItem::CriarFicha(empresa, item, data);
            return true;
        };
        m_acoes.Retirar = [&dm](const QString &codigo, double quantidade) {
            if (dm.tb_Tab_invi->IsEmpty())
                return QStringLiteral("Não existem itens para serem excluídos!");
            if (!RetiradaItem::LocalizarLinha(dm, codigo, quantidade))
                return QStringLiteral("Este item não esta neste inventário");
            RetiradaItem::Retirar(dm, codigo, quantidade);
            return QString();
        };
    }

    TResultadoColetor Executar(const std::function<void(int, int)> &progresso, const std::function<bool()> &cancelar)
    {
        const int total = int(m_linhas.size());
        const bool folga = m_dm.Sessao().Backend().Dialect().WritersPoll();
        int proxima = 0;
        QElapsedTimer livre; // since the last batch's commit
        while (proxima < total) {
            if (cancelar && cancelar()) {
                m_r.Cancelada = true;
                break;
            }
            // The window's painting counts towards the gap left to other writers.
            if (folga && livre.isValid() && livre.elapsed() < FolgaMs)
                QThread::msleep(quint64(FolgaMs - livre.elapsed()));
            const int inicio = proxima;
            const TResultadoColetor antes = m_r;
            if (std::optional<TFalhaLote> falha = GravarLote(inicio, total, true, proxima)) {
                m_r = antes;
                int primeira = inicio;
                // The lines before the failing one are reads like any other: kept.
                if (falha->DaLinha && falha->Linha > inicio) {
                    int feitas = inicio;
                    if (std::optional<TFalhaLote> outra = GravarLote(inicio, falha->Linha, false, feitas)) {
                        m_r = antes;
                        falha = outra;
                    } else {
                        primeira = falha->Linha;
                    }
                }
                Falhou(*falha, primeira);
                break;
            }
            m_r.Lidas = proxima;
            livre.start();
            if (progresso)
                progresso(proxima, total);
        }
        return m_r;
    }

private:
    // Lines from `inicio` up to `fim`, or to the end of the slice when
    // `fatia`, in one transaction; `proxima` ends past the last line stored.
    // Undoing a failed line alone would take a savepoint per line; failures
    // are rare, so the whole batch goes and its good lines are read again.
    std::optional<TFalhaLote> GravarLote(int inicio, int fim, bool fatia, int &proxima)
    {
        proxima = inicio;
        try {
            TTransactionGuard guarda(m_dm.Sessao());
            QElapsedTimer relogio;
            relogio.start();
            while (proxima < fim) {
                if (std::optional<QString> motivo = LerLinha(proxima))
                    return TFalhaLote{proxima, *motivo, true};
                ++proxima;
                if (fatia && (relogio.elapsed() >= FatiaMs || proxima - inicio >= LinhasPorLote))
                    break;
            }
            guarda.Commit();
        } catch (const EDBEngineError &e) {
            // The begin or the commit refused.
            return TFalhaLote{std::min(proxima, fim - 1), Limpo(e.Message())};
        }
        return std::nullopt;
    }

    // One line read into the open transaction; the reason when it could not be stored.
    std::optional<QString> LerLinha(int i)
    {
        const QString texto = Coletor::TextoLeitura(m_linhas.at(i));
        if (texto.isEmpty())
            return std::nullopt;
        TResultadoLeitura lida;
        try {
            lida = LeituraItem::Ler(m_dm, texto, m_acoes);
        } catch (const EDBEngineError &e) {
            m_mensagens.Retirar();
            return Limpo(e.Message());
        } catch (const EDados &e) {
            m_mensagens.Retirar();
            return Limpo(e.Mensagem());
        }
        const QStringList falhas = m_mensagens.Retirar();
        if (lida.Desfecho == TDesfechoLeitura::FalhaGravacao || lida.Desfecho == TDesfechoLeitura::SemFicha || !falhas.isEmpty())
            return Limpo(lida.Mensagem + QLatin1Char(' ') + falhas.join(QLatin1Char(' ')));
        if (lida.FichaCriada)
            ++m_r.FichasCriadas;
        if (lida.Desfecho == TDesfechoLeitura::Gravada)
            ++m_r.Gravadas;
        else if (lida.Desfecho == TDesfechoLeitura::Retirada && lida.Mensagem.isEmpty())
            ++m_r.Retiradas;
        else
            m_r.Recusas << TRecusaColetor{i + 1, Trecho(m_linhas.at(i)), lida.Mensagem};
        return std::nullopt;
    }

    // The failure names its line; the lines from `primeira` on were not stored.
    void Falhou(const TFalhaLote &falha, int primeira)
    {
        m_r.Lidas = primeira;
        m_r.Falha = SemFimDeFrase(QStringLiteral("linha %1 (\"%2\"): %3")
                                      .arg(falha.Linha + 1)
                                      .arg(Trecho(m_linhas.at(falha.Linha)), falha.Motivo));
        m_r.Falha += primeira == 0 ? QStringLiteral("; nada foi gravado")
                                   : QStringLiteral("; as linhas a partir da %1 não foram gravadas").arg(primeira + 1);
        // The line table shows what is stored, not the line left half made.
        try {
            m_dm.tb_Tab_invi->Cancel();
            m_dm.tb_Tab_invi->Refresh();
        } catch (const EDBEngineError &) {
            // the failure above is the one to report
        }
    }

    TDM &m_dm;
    const QStringList &m_linhas;
    TCapturaMensagens m_mensagens;
    TAcoesLeitura m_acoes;
    TResultadoColetor m_r;
};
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
    QString texto;
    // A byte-order mark names the encoding (Notepad's "Unicode" is UTF-16);
    // without one, UTF-8, or Latin-1 when that does not decode.
    if (const std::optional<QStringConverter::Encoding> marcada = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decodificador(*marcada);
        texto = decodificador(bytes);
        if (decodificador.hasError())
            throw EDados(QStringLiteral("o arquivo do coletor %1 não é um arquivo de texto").arg(nome));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        texto = utf8(bytes);
        if (utf8.hasError())
            texto = QString::fromLatin1(bytes);
    }
    if (!EhTexto(texto))
        throw EDados(QStringLiteral("o arquivo do coletor %1 não é um arquivo de texto").arg(nome));
    // CRLF, LF and a lone CR (old Macs, some collectors) all end a line.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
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
    return TImportacao(dm, linhas).Executar(progresso, cancelar);
}

} // namespace Coletor
