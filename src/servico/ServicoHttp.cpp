/*
 * Serves the counting page's files and a JSON API over HTTP or HTTPS. Responder routes each
 * request: page paths go to Pagina, and API paths pass method, size, content-type and JSON checks.
 * After that, /api/entrar and /api/sair run without a session, while the rest need a signed cookie
 * whose operator still exists. Entrar checks the code through TCodigoAcesso, throttles wrong codes
 * per remote address with TTentativasEntrada and issues the cookie from TSessoesServico, keyed by
 * the access code. The clock is the replaceable Agora.
 */
#include "ServicoHttp.h"

#include "ConsultasServico.h"
#include "DM.h"
#include "EngineError.h"
#include "ErroDados.h"
#include "LeituraRemota.h"
#include "Session.h"

#include <QDateTime>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslKey>

namespace {

using TStatus = QHttpServerResponse::StatusCode;

const QByteArray NomeCookie = QByteArrayLiteral("tavo_sessao");

// The page's files, by the only paths that reach them.
const QList<QPair<QString, QPair<QString, QByteArray>>> &Arquivos()
{
    // Paths match exactly, and "/" and "/index.html" serve the same resource. Any other path, such
    // as "/pagina.js/", gets 404 from Pagina.
    static const QList<QPair<QString, QPair<QString, QByteArray>>> arquivos = {
        {QStringLiteral("/"), {QStringLiteral(":/pagina/index.html"), QByteArrayLiteral("text/html; charset=utf-8")}},
        {QStringLiteral("/index.html"), {QStringLiteral(":/pagina/index.html"), QByteArrayLiteral("text/html; charset=utf-8")}},
        {QStringLiteral("/pagina.js"), {QStringLiteral(":/pagina/pagina.js"), QByteArrayLiteral("text/javascript; charset=utf-8")}},
        {QStringLiteral("/pagina.css"), {QStringLiteral(":/pagina/pagina.css"), QByteArrayLiteral("text/css; charset=utf-8")}},
    };
    return arquivos;
}

// Every answer built through Json or Pagina gets these headers, errors included. no-store keeps
// session data out of caches.
void Cabecalhos(QHttpServerResponse &r)
{
    r.addHeader(QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-store"));
    r.addHeader(QByteArrayLiteral("X-Content-Type-Options"), QByteArrayLiteral("nosniff"));
    r.addHeader(QByteArrayLiteral("Referrer-Policy"), QByteArrayLiteral("no-referrer"));
    r.addHeader(QByteArrayLiteral("X-Frame-Options"), QByteArrayLiteral("DENY"));
    // Nothing from outside the shop: only this service's own files.
    r.addHeader(QByteArrayLiteral("Content-Security-Policy"),
                QByteArrayLiteral("default-src 'self'; img-src 'self' data: blob:; media-src 'self' blob: mediastream:; "
                                  "object-src 'none'; base-uri 'none'; frame-ancestors 'none'; form-action 'self'"));
}

QHttpServerResponse Json(const QJsonObject &corpo, TStatus status = TStatus::Ok)
{
    QHttpServerResponse r(QByteArrayLiteral("application/json; charset=utf-8"), QJsonDocument(corpo).toJson(QJsonDocument::Compact),
                          status);
    Cabecalhos(r);
    return r;
}

QHttpServerResponse Erro(TStatus status, const QString &mensagem)
{
    return Json(QJsonObject{{QStringLiteral("erro"), mensagem}}, status);
}

QHttpServerResponse SemSessao()
{
    return Erro(TStatus::Unauthorized, QStringLiteral("Entre com a empresa, o controle do dia e o código de acesso."));
}

// Any method but these three maps to "outro", which fails both the page's and the API's method
// checks in Responder and gets 405.
QString Metodo(const QHttpServerRequest &request)
{
    switch (request.method()) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head:
        return QStringLiteral("HEAD");
    default:
        return QStringLiteral("outro");
    }
}

QByteArray Cabecalho(const QHttpServerRequest &request, const QByteArray &nome)
{
    // Names compare case-insensitively. The first match wins, and a missing header gives an empty
    // array.
    for (const auto &[chave, valor] : request.headers())
        if (chave.compare(nome, Qt::CaseInsensitive) == 0)
            return valor;
    return {};
}

QByteArray ValorCookie(const QHttpServerRequest &request)
{
    // Example: "a=1; tavo_sessao=xyz" gives "xyz". With no Cookie header, the single empty part
    // matches nothing and the result is empty.
    for (const QByteArray &parte : Cabecalho(request, QByteArrayLiteral("Cookie")).split(';')) {
        const QByteArray p = parte.trimmed();
        if (p.startsWith(NomeCookie + '='))
            return p.mid(NomeCookie.size() + 1);
    }
    return {};
}

// A field that must be a text of 1 to `maximo` characters.
std::optional<QString> Texto(const QJsonObject &corpo, const char *campo, int maximo)
{
    const QJsonValue v = corpo.value(QLatin1String(campo));
    // The length is counted in UTF-16 units. With maximo 4, "0001" passes and "00001" and "" fail.
    // A JSON number 1 also fails, because it is not a string.
    if (!v.isString() || v.toString().isEmpty() || v.toString().size() > maximo)
        return std::nullopt;
    return v.toString();
}

QHttpServerResponse CampoInvalido(const char *campo)
{
    return Erro(TStatus::BadRequest, QStringLiteral("Pedido malformado: o campo \"%1\" falta ou é inválido.").arg(QLatin1String(campo)));
}

TStatus StatusDe(TDesfechoRemoto d)
{
    // Fechada gives 409 and Falha gives 503. Every other outcome is 200, and Ler names the outcome
    // in the body.
    switch (d) {
    case TDesfechoRemoto::Fechada:
        return TStatus::Conflict;
    case TDesfechoRemoto::Falha:
        return TStatus::ServiceUnavailable;
    default:
        return TStatus::Ok;
    }
}

} // namespace

TServicoHttp::TServicoHttp(TDM &dm, const TConfiguracaoServico &configuracao, QObject *parent)
    : QAbstractHttpServer(parent), m_dm(dm), m_configuracao(configuracao), m_acesso(configuracao.Acesso),
      m_sessoes(m_acesso.ChaveSessoes())
{
    // The code is hashed; the settings' copy is not kept.
    m_configuracao.Acesso.clear();
    Agora = [] { return QDateTime::currentSecsSinceEpoch(); };
}

quint16 TServicoHttp::Iniciar()
{
    // With HTTPS, sslSetup must run before listen so that the listening socket speaks TLS. Only
    // the first certificate in the file is used.
    if (m_configuracao.Https()) {
        const QList<QSslCertificate> certificados = QSslCertificate::fromPath(m_configuracao.Certificado, QSsl::Pem);
        QFile arquivoChave(m_configuracao.Chave);
        if (certificados.isEmpty())
            throw EDados(QStringLiteral("CERTIFICADO %1 não pôde ser lido (esperado um certificado PEM)").arg(m_configuracao.Certificado));
        if (!arquivoChave.open(QIODevice::ReadOnly))
            throw EDados(QStringLiteral("CHAVE %1 não pôde ser lida").arg(m_configuracao.Chave));
        const QByteArray pem = arquivoChave.readAll();
        // The key is tried as RSA, then as EC. A key of another type, or one with a passphrase,
        // stays null and throws.
        QSslKey chave(pem, QSsl::Rsa, QSsl::Pem);
        if (chave.isNull())
            chave = QSslKey(pem, QSsl::Ec, QSsl::Pem);
        if (chave.isNull())
            throw EDados(QStringLiteral("CHAVE %1 não é uma chave PEM sem senha").arg(m_configuracao.Chave));
        sslSetup(certificados.first(), chave);
    }
    // listen answers 0 when it fails, which is turned into EDados here.
    const quint16 porta = listen(m_configuracao.Endereco, m_configuracao.Porta);
    if (porta == 0)
        throw EDados(QStringLiteral("não foi possível escutar em %1 porta %2 (já em uso?)")
                         .arg(m_configuracao.Endereco.toString())
                         .arg(m_configuracao.Porta));
    return porta;
}

bool TServicoHttp::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Responder(request).write(makeResponder(request, socket));
    return true;
}

void TServicoHttp::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    Erro(TStatus::NotFound, QStringLiteral("Endereço não encontrado.")).write(makeResponder(request, socket));
}

QByteArray TServicoHttp::Cookie(const QByteArray &valor, qint64 idade) const
{
    // An empty value with idade 0 makes the browser drop the cookie; Sair and a vanished operator
    // end a session this way. Secure is added only under HTTPS, since a browser does not keep a
    // Secure cookie over plain HTTP.
    QByteArray c = NomeCookie + '=' + valor + "; Path=/; HttpOnly; SameSite=Strict; Max-Age=" + QByteArray::number(idade);
    if (m_configuracao.Https())
        c += "; Secure";
    return c;
}

std::optional<TSessaoServico> TServicoHttp::SessaoDoPedido(const QHttpServerRequest &request) const
{
    // No cookie means no session. A cookie that is present must carry a matching signature and an
    // expiry after Agora().
    const QByteArray valor = ValorCookie(request);
    if (valor.isEmpty())
        return std::nullopt;
    return m_sessoes.Ler(valor, Agora());
}

QHttpServerResponse TServicoHttp::Responder(const QHttpServerRequest &request)
{
    const QString caminho = request.url().path();
    const QString metodo = Metodo(request);
    QString desfecho;
    QHttpServerResponse resposta = [&]() -> QHttpServerResponse {
        const bool api = caminho.startsWith(QLatin1String("/api/"));
        if (!api) {
            if (metodo != QLatin1String("GET") && metodo != QLatin1String("HEAD"))
                return Erro(TStatus::MethodNotAllowed, QStringLiteral("Método não permitido."));
            return Pagina(caminho);
        }
        const bool post = metodo == QLatin1String("POST");
        static const QStringList posts{QStringLiteral("/api/entrar"), QStringLiteral("/api/sair"), QStringLiteral("/api/leituras")};
        static const QStringList gets{QStringLiteral("/api/sessao"), QStringLiteral("/api/contagens")};
        // Unknown API paths get 404 before any method check, so a POST to an unknown path is 404,
        // not 405.
        if (!posts.contains(caminho) && !gets.contains(caminho))
            return Erro(TStatus::NotFound, QStringLiteral("Endereço não encontrado."));
        // Examples: GET /api/entrar has post false on a POST path, so 405. POST /api/sessao is the
        // reverse, so 405. HEAD /api/sessao is neither POST nor GET, so 405.
        if (post != posts.contains(caminho) || (!post && metodo != QLatin1String("GET")))
            return Erro(TStatus::MethodNotAllowed, QStringLiteral("Método não permitido."));
        QJsonObject corpo;
        if (post) {
            // The size is checked before parsing; 16 * 1024 bytes show as 16 KB in the message.
            if (request.body().size() > CorpoMaximo)
                return Erro(TStatus::PayloadTooLarge, QStringLiteral("Pedido grande demais (máximo de %1 KB).").arg(CorpoMaximo / 1024));
            // A page elsewhere cannot send JSON here without asking first.
            if (!Cabecalho(request, QByteArrayLiteral("Content-Type")).startsWith("application/json"))
                return Erro(TStatus::UnsupportedMediaType, QStringLiteral("O pedido deve ser JSON (application/json)."));
            QJsonParseError erro;
            const QJsonDocument doc = QJsonDocument::fromJson(request.body(), &erro);
            if (erro.error != QJsonParseError::NoError || !doc.isObject())
                return Erro(TStatus::BadRequest, QStringLiteral("Pedido malformado: o corpo não é um objeto JSON."));
            corpo = doc.object();
        }
        // Only the handlers run inside the try. An engine Exception becomes 503 carrying its own
        // message.
        try {
            // Entering and leaving need no session, so a stale or forged cookie stops neither of
            // them.
            if (caminho == QLatin1String("/api/entrar"))
                return Entrar(request, corpo);
            if (caminho == QLatin1String("/api/sair"))
                return Sair();
            const std::optional<TSessaoServico> sessao = SessaoDoPedido(request);
            if (!sessao)
                return SemSessao();
            // The operator may have been deleted since the entry.
            if (!ConsultasServico::Operador(m_dm.Sessao(), sessao->ControleDia)) {
                QHttpServerResponse r = Erro(TStatus::Unauthorized,
                                             QStringLiteral("O controle do dia %1 não existe mais: entre de novo.").arg(sessao->ControleDia));
                // The dead cookie is cleared so that the page stops sending it.
                r.addHeader(QByteArrayLiteral("Set-Cookie"), Cookie(QByteArray(), 0));
                return r;
            }
            if (caminho == QLatin1String("/api/sessao"))
                return EstaSessao(*sessao);
            if (caminho == QLatin1String("/api/contagens"))
                return Contagens(*sessao);
            QHttpServerResponse r = Ler(*sessao, corpo);
            return r;
        } catch (const Exception &e) {
            return Erro(TStatus::ServiceUnavailable, e.Message());
        }
    }();
    if (Registrar)
        Registrar(QStringLiteral("%1 %2 %3 %4")
                      .arg(request.remoteAddress().toString(), metodo, caminho.left(80))
                      .arg(int(resposta.statusCode())));
    return resposta;
}

QHttpServerResponse TServicoHttp::Pagina(const QString &caminho)
{
    // A file that fails to open ends the search and falls through to the same 404 as an unknown
    // path.
    for (const auto &[nome, arquivo] : Arquivos()) {
        if (nome != caminho)
            continue;
        QFile f(arquivo.first);
        if (!f.open(QIODevice::ReadOnly))
            break;
        QHttpServerResponse r(arquivo.second, f.readAll());
        Cabecalhos(r);
        return r;
    }
    return Erro(TStatus::NotFound, QStringLiteral("Endereço não encontrado."));
}

QHttpServerResponse TServicoHttp::Entrar(const QHttpServerRequest &request, const QJsonObject &corpo)
{
    const QString origem = request.remoteAddress().toString();
    // The wait is checked first, so an address that is still waiting gets 429 even with the right
    // code, and nothing else is looked at.
    if (const qint64 espera = m_tentativas.Espera(origem, Agora()); espera > 0)
        return Erro(TStatus::TooManyRequests,
                    QStringLiteral("Muitas tentativas com o código de acesso errado. Tente de novo em %1 s.").arg(espera));
    // Limits: the company takes up to 4 characters, the daily control up to 6 and the access code
    // up to 200. All fields are validated before the code is compared.
    const auto empresa = Texto(corpo, "empresa", 4);
    const auto controle = Texto(corpo, "controle", 6);
    const auto acesso = Texto(corpo, "acesso", 200);
    if (!empresa)
        return CampoInvalido("empresa");
    if (!controle)
        return CampoInvalido("controle");
    if (!acesso)
        return CampoInvalido("acesso");
    // Only a wrong code is reported to m_tentativas as a failure for this address. A right code is
    // reported through Acertou before the company and control are looked up, so a failed lookup
    // never counts as a failure.
    if (!m_acesso.Confere(*acesso)) {
        m_tentativas.Falhou(origem, Agora());
        return Erro(TStatus::Unauthorized, QStringLiteral("Código de acesso errado."));
    }
    m_tentativas.Acertou(origem);
    // Company and control are looked up only after the code passes, so without the code these
    // answers tell nothing about the tables.
    const std::optional<QString> nomeEmpresa = ConsultasServico::Empresa(m_dm.Sessao(), *empresa);
    if (!nomeEmpresa)
        return Erro(TStatus::Unauthorized, QStringLiteral("Empresa %1 não encontrada.").arg(*empresa));
    const std::optional<ConsultasServico::TOperador> operador = ConsultasServico::Operador(m_dm.Sessao(), *controle);
    if (!operador)
        return Erro(TStatus::Unauthorized, QStringLiteral("Controle do dia %1 não encontrado.").arg(*controle));
    // EstaSessao does not read Expira, so 0 has no effect on the body. The cookie's Max-Age equals
    // Duracao, the same lifetime that Emitir writes into the token.
    QHttpServerResponse r = EstaSessao(TSessaoServico{*empresa, *controle, 0});
    r.addHeader(QByteArrayLiteral("Set-Cookie"), Cookie(m_sessoes.Emitir(*empresa, *controle, Agora()), TSessoesServico::Duracao));
    return r;
}

QHttpServerResponse TServicoHttp::Sair()
{
    // Nothing about sessions is stored on the server, so leaving only clears the cookie in the
    // browser.
    QHttpServerResponse r = Json(QJsonObject{{QStringLiteral("saiu"), true}});
    r.addHeader(QByteArrayLiteral("Set-Cookie"), Cookie(QByteArray(), 0));
    return r;
}

QHttpServerResponse TServicoHttp::EstaSessao(const TSessaoServico &sessao)
{
    // A company or operator missing from the tables gives empty strings here rather than an error.
    const auto operador = ConsultasServico::Operador(m_dm.Sessao(), sessao.ControleDia);
    return Json(QJsonObject{{QStringLiteral("empresa"), sessao.Empresa},
                            {QStringLiteral("nomeEmpresa"), ConsultasServico::Empresa(m_dm.Sessao(), sessao.Empresa).value_or(QString())},
                            {QStringLiteral("controle"), sessao.ControleDia},
                            {QStringLiteral("operador"), operador ? operador->Nome : QString()},
                            {QStringLiteral("chapa"), operador ? operador->Chapa : QString()}});
}

QHttpServerResponse TServicoHttp::Contagens(const TSessaoServico &sessao)
{
    QJsonArray lista;
    // Only the counts of the session's company are listed, and dates go out day first, as
    // dd/MM/yyyy.
    for (const TContagemAberta &c : LeituraRemota::Contagens(m_dm.Sessao(), sessao.Empresa))
        lista.append(QJsonObject{{QStringLiteral("numero"), c.Numero},
                                 {QStringLiteral("data"), c.Data.toString(QStringLiteral("dd/MM/yyyy"))},
                                 {QStringLiteral("situacao"), c.Situacao},
                                 {QStringLiteral("observacao"), c.Observacao},
                                 {QStringLiteral("versao"), c.Versao}});
    return Json(QJsonObject{{QStringLiteral("contagens"), lista}});
}

QHttpServerResponse TServicoHttp::Ler(const TSessaoServico &sessao, const QJsonObject &corpo)
{
    // id allows letters, digits, underscore and hyphen, up to 40 of them; contagem must be 1 to 6
    // digits.
    static const QRegularExpression idValido(QStringLiteral("^[A-Za-z0-9_-]{1,40}$"));
    static const QRegularExpression numeroValido(QStringLiteral("^[0-9]{1,6}$"));
    TPedidoLeitura p;
    p.Empresa = sessao.Empresa;
    p.ControleDia = sessao.ControleDia;
    const auto contagem = Texto(corpo, "contagem", 6);
    const auto versao = Texto(corpo, "versao", 64);
    const auto id = Texto(corpo, "id", 40);
    const auto texto = Texto(corpo, "texto", 200);
    if (!contagem || !numeroValido.match(*contagem).hasMatch())
        return CampoInvalido("contagem");
    if (!versao)
        return CampoInvalido("versao");
    if (!id || !idValido.match(*id).hasMatch())
        return CampoInvalido("id");
    if (!texto)
        return CampoInvalido("texto");
    const QJsonValue ficha = corpo.value(QLatin1String("ficha"));
    // ficha is optional. Absent or null leaves CriarFicha as TPedidoLeitura sets it, and any other
    // non-boolean value gets 400.
    if (!ficha.isUndefined() && !ficha.isNull() && !ficha.isBool())
        return CampoInvalido("ficha");
    // Counts are padded to six digits, so "42" becomes "000042".
    p.Contagem = contagem->rightJustified(6, QLatin1Char('0'));
    p.Versao = *versao;
    p.Id = *id;
    // The desk's box types upper case.
    p.Texto = texto->toUpper();
    if (ficha.isBool())
        p.CriarFicha = ficha.toBool();
    // Company and control come from the signed session, never from the body, so a request can
    // write only under its own entry.
    const TRespostaLeitura r = LeituraRemota::Gravar(m_dm, p);
    return Json(QJsonObject{{QStringLiteral("desfecho"), LeituraRemota::NomeDesfecho(r.Desfecho)},
                            {QStringLiteral("mensagem"), r.Mensagem},
                            {QStringLiteral("codigo"), r.Codigo},
                            {QStringLiteral("descricao"), r.Descricao},
                            {QStringLiteral("unidade"), r.Unidade},
                            {QStringLiteral("quantidade"), r.Quantidade},
                            {QStringLiteral("repetida"), r.Repetida}},
                StatusDe(r.Desfecho));
}
