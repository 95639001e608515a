#include "Bibliot.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <charconv>
#include <cmath>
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

// A value's 15 significant digits, trailing zeros dropped, and the power of
// ten of the first one: 0.000125 gives "125" and -4.
struct Digitos
{
    QString Algarismos;
    int Expoente = 0;
};

Digitos Digitos_Geral(double valor)
{
    // 'e' with 14 decimals is the value rounded to 15 significant digits.
    const QString e = QString::number(std::abs(valor), 'e', 14);
    const qsizetype marca = e.indexOf(u'e');
    Digitos d;
    d.Algarismos = e.left(marca).remove(u'.');
    d.Expoente = e.mid(marca + 1).toInt();
    while (d.Algarismos.size() > 1 && d.Algarismos.endsWith(u'0'))
        d.Algarismos.chop(1);
    return d;
}

// The digits in fixed notation, whatever the power: 125 at -4 is 0,000125.
QString Texto_Fixo(const QLocale &locale, const Digitos &d, bool negativo)
{
    QString inteiro;
    QString fracao;
    if (d.Expoente < 0) {
        inteiro = QStringLiteral("0");
        fracao = QString(-d.Expoente - 1, u'0') + d.Algarismos;
    } else {
        const qsizetype n = d.Expoente + 1;
        inteiro = d.Algarismos.left(n);
        if (inteiro.size() < n)
            inteiro += QString(n - inteiro.size(), u'0');
        fracao = d.Algarismos.mid(n);
    }
    QString texto = negativo ? locale.negativeSign() + inteiro : inteiro;
    if (!fracao.isEmpty())
        texto += locale.decimalPoint() + fracao;
    return texto;
}

// The general form of Valor with 15 significant digits: fixed notation from
// 1E-5 up to below 1E15 ("0,00005", "123456789012345"), exponent notation
// outside ("1E-6", "1,5E15").
bool Forma_Fixa(const Digitos &d)
{
    return d.Expoente >= -5 && d.Expoente < 15;
}

QString Texto_Geral(const QLocale &locale, double valor)
{
    if (valor == 0)
        return QStringLiteral("0");
    if (!std::isfinite(valor))
        return locale.toString(valor);
    const Digitos d = Digitos_Geral(valor);
    const bool negativo = valor < 0;
    if (Forma_Fixa(d))
        return Texto_Fixo(locale, d, negativo);
    QString texto = negativo ? locale.negativeSign() : QString();
    texto += d.Algarismos.left(1);
    if (d.Algarismos.size() > 1)
        texto += locale.decimalPoint() + d.Algarismos.mid(1);
    texto += locale.exponential().toUpper();
    if (d.Expoente < 0)
        texto += locale.negativeSign();
    return texto + QString::number(std::abs(d.Expoente));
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

QString Arquivo_Configuracao()
{
    const QString aoLado = Diretorio_Aplicacao() + QStringLiteral("TavoQuadrel.ini");
#ifdef Q_OS_WIN
    return aoLado;
#else
    if (QFileInfo::exists(aoLado))
        return aoLado;
    QString sistema = qEnvironmentVariable("TAVO_DIR_SISTEMA");
    if (sistema.isEmpty())
        sistema = QStringLiteral("/etc/tavo-inventario");
    return QDir(sistema).filePath(QStringLiteral("TavoQuadrel.ini"));
#endif
}

QString Ler_Ini(const QString &Secao, const QString &Chave, const QString &Padrao)
{
    return Ler_Ini_De(Arquivo_Configuracao(), Secao, Chave, Padrao);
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
    if (Valor == 0 || !std::isfinite(Valor))
        return Valor;
    // The value's 15 significant digits in fixed notation, cut, and read back;
    // written without QString or the locale, which only change the separator:
    // the variance cuts the cost of every item of a shop.
    char e[32];
    const std::to_chars_result escrito = std::to_chars(e, e + sizeof e, std::abs(Valor), std::chars_format::scientific, 14);
    if (escrito.ec != std::errc())
        return Valor;
    const std::string_view cientifica(e, size_t(escrito.ptr - e));
    const size_t marca = cientifica.find('e');
    int expoente = 0;
    std::from_chars(e + marca + 1 + (e[marca + 1] == '+' ? 1 : 0), escrito.ptr, expoente);
    // From 1E15 up the 15 digits hold no fraction to cut.
    if (expoente >= 15)
        return Valor;
    std::string algarismos;
    algarismos += cientifica[0];
    algarismos += cientifica.substr(2, marca - 2);
    // Below 1E-5 the general form is an exponent; those digits are cut as
    // their fixed form would be, so 1E-7 at 3 decimals is 0, as 0,0005 is.
    std::string fixo;
    if (expoente < 0) {
        fixo = "0.";
        fixo.append(size_t(-expoente - 1), '0');
        fixo += algarismos;
    } else {
        fixo = algarismos.substr(0, size_t(expoente) + 1);
        fixo += '.';
        fixo += algarismos.substr(size_t(expoente) + 1);
    }
    const size_t ponto = fixo.find('.');
    fixo.resize(Casas > 0 ? std::min(fixo.size(), ponto + 1 + size_t(Casas)) : ponto);
    double resultado = 0;
    const std::from_chars_result lido = std::from_chars(fixo.data(), fixo.data() + fixo.size(), resultado);
    if (lido.ec != std::errc())
        return Valor;
    return Valor < 0 ? -resultado : resultado;
}
