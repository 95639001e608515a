#pragma once

#include <QHostAddress>
#include <QString>

// The section "SERVICO" of the settings file:
//   ACESSO       the hash of the shop's access code as tavo-servico
//                --gerar-acesso writes it (pbkdf2-sha256$...)
//   ENDERECO     address to listen on; every address when missing
//   PORTA        8480 when missing
//   CERTIFICADO  PEM certificate and
//   CHAVE        its PEM key: with both, HTTPS only; with neither, HTTP
struct TConfiguracaoServico
{
    static constexpr quint16 PortaPadrao = 8480;

    QString Acesso; // as written in the file; never shown
    QHostAddress Endereco = QHostAddress::Any;
    quint16 Porta = PortaPadrao;
    QString Certificado;
    QString Chave;

    bool Https() const { return !Certificado.isEmpty(); }

    // Throws EDados naming the key for a missing access code, a bad port or
    // address, or a certificate without its key (or the other way round).
    static TConfiguracaoServico Ler(const QString &arquivoIni);
};
