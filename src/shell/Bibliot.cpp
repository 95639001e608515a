#include "Bibliot.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

QString gCod_Empresa;
QString gNumero_Controle_Dia;
QString gDiretorio;
QString gChapa;
QString gNome_Operador;

namespace {

constexpr char16_t Enter = 13;
constexpr char16_t Esc = 27;

// The user's locale for numbers, but never with thousands separators,
// neither written nor accepted.
QLocale Locale_Numeros()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator
                            | QLocale::OmitLeadingZeroInExponent);
    return locale;
}

// Shortest general form with 15 significant digits: fixed notation from
// 1E-4 up to below 1E15, exponent notation ("1E15", "1E-5") outside.
QString Texto_Geral(const QLocale &locale, double valor)
{
    QString texto = locale.toString(valor, 'G', 15);
    texto.replace(locale.exponential().toUpper() + locale.positiveSign(),
                  locale.exponential().toUpper());
    return texto;
}

// Windows profile files are ANSI or carry a BOM; we also take plain UTF-8.
QString Decodificar_Ini(const QByteArray &bytes)
{
    if (const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return decoder(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    QString texto = utf8(bytes);
    if (!utf8.hasError())
        return texto;
    QStringDecoder latin1(QStringConverter::Latin1);
    return latin1(bytes);
}

// One pair of matching quotes around a value is not part of it.
QString Sem_Aspas(const QString &valor)
{
    if (valor.size() >= 2 && (valor.front() == u'"' || valor.front() == u'\'') && valor.back() == valor.front())
        return valor.mid(1, valor.size() - 2);
    return valor;
}

std::optional<QString> Procurar_Chave(const QString &conteudo, const QString &secao, const QString &chave)
{
    bool na_secao = false;
    const QStringList linhas = conteudo.split(QChar(u'\n'));
    for (const QString &bruta : linhas) {
        const QString linha = bruta.trimmed();
        if (linha.startsWith(u'[')) {
            if (na_secao)
                return std::nullopt; // the first section of that name is the one read
            const qsizetype fim = linha.indexOf(u']');
            const QString nome = linha.mid(1, fim < 0 ? -1 : fim - 1).trimmed();
            na_secao = nome.compare(secao, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!na_secao || linha.startsWith(u';'))
            continue;
        const qsizetype igual = linha.indexOf(u'=');
        if (igual < 0)
            continue;
        if (linha.left(igual).trimmed().compare(chave, Qt::CaseInsensitive) == 0)
            return Sem_Aspas(linha.mid(igual + 1).trimmed());
    }
    return std::nullopt;
}

bool Aceita_Tab(const QWidget *janela, const QWidget *w)
{
    return w->window() == janela && w->isEnabled() && w->isVisibleTo(janela)
        && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

// The window's next or previous control in tab order, wrapping around.
// QWidget::focusNextPrevChild is protected, so the chain is walked here.
QWidget *Vizinho_Tab(QWidget *janela, bool adiante)
{
    QWidget *atual = janela->focusWidget();
    if (!atual)
        atual = janela;
    QWidget *w = atual;
    for (;;) {
        w = adiante ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == atual)
            return nullptr;
        if (Aceita_Tab(janela, w))
            return w;
    }
}

void Mover_Foco(QWidget *janela, bool adiante)
{
    if (QWidget *destino = Vizinho_Tab(janela, adiante))
        destino->setFocus(adiante ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

} // namespace

QString Diretorio_Aplicacao()
{
    QString dir = qEnvironmentVariable("TAVO_DIR_APLICACAO");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty())
        return dir;
    dir = QDir::toNativeSeparators(dir);
    if (!dir.endsWith(QDir::separator()))
        dir += QDir::separator();
    return dir;
}

QString Formatar_Campo(const QString &Valor, int Tamanho, QChar Tipo)
{
    QString texto = Valor;
    QChar preenchimento = u'0';
    bool a_esquerda = true;
    switch (Tipo.unicode()) {
    case u'M': {
        const QLocale locale = Locale_Numeros();
        bool ok = false;
        const double valor = locale.toDouble(Valor, &ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' não é um valor de ponto flutuante válido")
                                    .arg(Valor));
        texto = Texto_Geral(locale, valor * 100);
        break;
    }
    case u'N':
        break;
    case u'P':
        preenchimento = u' ';
        break;
    case u'S':
        preenchimento = u' ';
        a_esquerda = false;
        break;
    default:
        return {};
    }
    const qsizetype falta = Tamanho - texto.size();
    if (falta <= 0)
        return texto;
    const QString enchimento(falta, preenchimento);
    return a_esquerda ? enchimento + texto : texto + enchimento;
}

QString Ler_Ini(const QString &Secao, const QString &Chave, const QString &Padrao)
{
    return Ler_Ini_De(Diretorio_Aplicacao() + QStringLiteral("TavoQuadrel.ini"), Secao, Chave, Padrao);
}

QString Ler_Ini_De(const QString &Arquivo, const QString &Secao, const QString &Chave, const QString &Padrao)
{
    QFile arquivo(Arquivo);
    if (!arquivo.open(QIODevice::ReadOnly))
        return Padrao;
    const QString conteudo = Decodificar_Ini(arquivo.readAll());
    return Procurar_Chave(conteudo, Secao.trimmed(), Chave.trimmed()).value_or(Padrao);
}

void Tratar_Enter_Esc(QObject *Sender, QChar &Key)
{
    if (Key != QChar(Enter) && Key != QChar(Esc))
        return;
    auto *janela = qobject_cast<QWidget *>(Sender);
    if (janela && janela->isWindow()) {
        if (Key == QChar(Esc)) {
            Mover_Foco(janela, false);
        } else if (auto *botao = qobject_cast<QAbstractButton *>(janela->focusWidget())) {
            botao->click();
        } else {
            Mover_Foco(janela, true);
        }
    }
    Key = QChar(QChar::Null);
}

QString Versao_Normalizada(const QString &Texto)
{
    const QStringList partes = Texto.split(u'.');
    QStringList numeros;
    for (qsizetype i = 0; i < 4; ++i) {
        bool ok = false;
        const ushort numero = i < partes.size() ? partes.at(i).trimmed().toUShort(&ok) : 0;
        numeros << QString::number(ok ? numero : 0);
    }
    return numeros.join(u'.');
}

QString Versao_Programa()
{
#ifdef TAVO_VERSAO
    return Versao_Normalizada(QStringLiteral(TAVO_VERSAO));
#else
    return Versao_Normalizada(QString());
#endif
}

QString Cor_Ribbon()
{
    return Ler_Ini(QStringLiteral("RIBBON"), QStringLiteral("COLOR"), QStringLiteral("Blue"));
}

double Truncar_Decimais(int Casas, double Valor)
{
    // The general text of Texto_Geral written without the locale, which only
    // changes the separator: the variance cuts the cost of every item of a
    // shop, and a formatted QString per item costs most of a second.
    char texto[64];
    const std::to_chars_result escrito =
        std::to_chars(texto, texto + sizeof texto, Valor, std::chars_format::general, 15);
    if (escrito.ec != std::errc())
        return Valor;
    const std::string_view geral(texto, size_t(escrito.ptr - texto));
    if (geral.find_first_of("eEnNiI") != std::string_view::npos)
        return Valor;
    const size_t ponto = geral.find('.');
    if (ponto == std::string_view::npos)
        return Valor;
    const size_t fim = Casas > 0 ? std::min(geral.size(), ponto + 1 + size_t(Casas)) : ponto;
    double resultado = 0;
    const std::from_chars_result lido = std::from_chars(texto, texto + fim, resultado);
    return lido.ec == std::errc() && lido.ptr == texto + fim ? resultado : Valor;
}
