#include "ValorParadox.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iconv.h>

#include "PxLib.h"

namespace {

// Paradox counts days from 1 January of year 1; the Julian day of that date is 1721426.
constexpr qint64 DiaZero = 1721425;
constexpr qint64 MsPorDia = 86400000;

bool Branco(const char *p, int largura)
{
    return std::all_of(p, p + largura, [](char c) { return c == 0; });
}

// Numbers are stored big-endian with the sign bit flipped, so that their
// bytes sort as the numbers do; negative ones have every bit flipped.
quint64 Inteiro(const char *p, int largura)
{
    quint64 v = 0;
    for (int i = 0; i < largura; ++i)
        v = v << 8 | quint8(p[i]);
    const quint64 sinal = quint64(1) << (largura * 8 - 1);
    return (v & sinal) ? v & ~sinal : v | ~(sinal - 1) | sinal;
}

double Real(const char *p)
{
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = v << 8 | quint8(p[i]);
    const quint64 sinal = quint64(1) << 63;
    v = (v & sinal) ? v & ~sinal : ~v;
    double d = 0;
    std::memcpy(&d, &v, sizeof d);
    return d;
}

// 17 bytes: sign (0x80 when positive) and decimals in the first, then 32
// digits a nibble each, every nibble flipped in a negative number.
QVariant Bcd(const char *p, int decimaisDeclarados)
{
    const quint8 primeiro = quint8(p[0]);
    const bool positivo = primeiro & 0x80;
    const int decimais = primeiro & 0x3f;
    if (decimais > 32)
        return QVariant();
    const quint8 inverte = positivo ? 0 : 0x0f;
    QString digitos;
    for (int i = 2; i < 34; ++i) {
        const quint8 byte = quint8(p[i / 2]);
        const int d = ((i % 2) ? byte & 0x0f : byte >> 4) ^ inverte;
        if (d > 9)
            return QVariant();
        digitos += QLatin1Char(char('0' + d));
    }
    QString inteira = digitos.left(32 - decimais);
    QString fracao = digitos.mid(32 - decimais);
    while (inteira.size() > 1 && inteira.startsWith(QLatin1Char('0')))
        inteira.remove(0, 1);
    if (inteira.isEmpty())
        inteira = QStringLiteral("0");
    // printed by the field's declared decimals
    fracao = fracao.left(decimaisDeclarados).leftJustified(decimaisDeclarados, QLatin1Char('0'));
    const bool zero = !std::any_of(digitos.cbegin(), digitos.cend(), [](QChar c) { return c != QLatin1Char('0'); });
    QString r = (positivo || zero ? QString() : QStringLiteral("-")) + inteira;
    if (!fracao.isEmpty())
        r += QLatin1Char('.') + fracao;
    return r;
}

} // namespace

namespace ValorParadox {

bool Recodificar(const QByteArray &de, const QByteArray &para, const QByteArray &entrada, QByteArray &saida)
{
    // The descriptors are kept: a table recodes every text of every row.
    struct TAbertos : QHash<QByteArray, iconv_t>
    {
        ~TAbertos()
        {
            for (iconv_t cd : std::as_const(*this))
                iconv_close(cd);
        }
    };
    static thread_local TAbertos abertos;
    const QByteArray chave = de + '>' + para;
    auto it = abertos.find(chave);
    if (it == abertos.end()) {
        iconv_t novo = iconv_open(para.constData(), de.constData());
        if (novo == reinterpret_cast<iconv_t>(-1))
            return false;
        it = abertos.insert(chave, novo);
    }
    iconv_t cd = it.value();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    saida.resize(entrada.size() * 4 + 16);
    char *in = const_cast<char *>(entrada.constData());
    size_t inLeft = size_t(entrada.size());
    char *out = saida.data();
    size_t outLeft = size_t(saida.size());
    if (iconv(cd, &in, &inLeft, &out, &outLeft) == size_t(-1))
        return false;
    saida.resize(saida.size() - qsizetype(outLeft));
    return true;
}

QString Texto(const QByteArray &codec, const char *dados, int tamanho)
{
    const char *fim = std::find(dados, dados + tamanho, '\0');
    const QByteArray bytes(dados, fim - dados);
    // Plain ASCII reads the same in every code page.
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return quint8(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    QByteArray utf8;
    if (Recodificar(codec, "UTF-8", bytes, utf8))
        return QString::fromUtf8(utf8);
    return QString::fromLatin1(bytes);
}

QString TextoFormatado(const QByteArray &codec, const QByteArray &bytes)
{
    constexpr int Cabeca = 44;
    if (bytes.size() >= Cabeca) {
        const quint32 tamanho = quint32(quint8(bytes.at(4))) | quint32(quint8(bytes.at(5))) << 8
                                | quint32(quint8(bytes.at(6))) << 16 | quint32(quint8(bytes.at(7))) << 24;
        if (tamanho <= quint32(bytes.size() - Cabeca))
            return Texto(codec, bytes.constData() + Cabeca, int(tamanho));
    }
    return Texto(codec, bytes.constData(), int(bytes.size()));
}

QVariant Ler(char tipo, const char *p, int largura, int decimais, const QByteArray &codec)
{
    if (Branco(p, largura))
        return QVariant();
    switch (tipo) {
    case pxfAlpha:
        return Texto(codec, p, largura);
    case pxfBytes:
        return QByteArray(p, largura);
    case pxfBCD:
        return Bcd(p, decimais);
    case pxfLogical:
        return (quint8(p[0]) & 0x7f) != 0;
    case pxfShort:
    case pxfLong:
    case pxfAutoInc:
        return qlonglong(qint64(Inteiro(p, largura)));
    case pxfDate: {
        const QDate d = QDate::fromJulianDay(qint64(Inteiro(p, 4)) + DiaZero);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case pxfTime: {
        const qint64 ms = qint64(Inteiro(p, 4));
        if (ms < 0 || ms >= MsPorDia)
            return QVariant();
        return QTime::fromMSecsSinceStartOfDay(int(ms));
    }
    case pxfTimestamp: {
        const double d = Real(p);
        // beyond any calendar a table can mean: as blank as a zeroed field
        if (!(d >= 0 && d < 1e17))
            return QVariant();
        const qint64 ms = qint64(d);
        const QDate dia = QDate::fromJulianDay(ms / MsPorDia + DiaZero);
        return QDateTime(dia, QTime::fromMSecsSinceStartOfDay(int(ms % MsPorDia)));
    }
    case pxfCurrency: {
        // Money carries four decimals; the double only approximates them.
        const double d = Real(p);
        return std::fabs(d) < 1e14 ? std::round(d * 10000.0) / 10000.0 : d;
    }
    default:
        return Real(p);
    }
}

} // namespace ValorParadox
