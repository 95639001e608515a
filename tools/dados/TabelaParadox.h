#pragma once

// One Paradox table file (.DB, with its .MB when it has memos or blobs),
// read or written through pxlib. Texts are decoded from and encoded to the
// code page in the table's header; encrypted tables are read without their
// password. Every failure throws EDados naming the file, row and field.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

struct px_doc;

struct TCampoParadox
{
    QString Nome;
    char Tipo = 0;    // pxfAlpha, pxfNumber, ... of paradox.h
    int Tamanho = 0;  // bytes in the record (alpha: characters; memo: the part kept in the record)
    int Decimais = 0; // BCD only
};

class TTabelaParadox
{
public:
    ~TTabelaParadox();
    TTabelaParadox(const TTabelaParadox &) = delete;
    TTabelaParadox &operator=(const TTabelaParadox &) = delete;

    // Opens an existing table for reading, with its .MB beside it when present.
    static std::unique_ptr<TTabelaParadox> Abrir(const QString &arquivo);
    // Creates a table (and its .MB when a field needs one), writing texts in
    // `codePage`; an empty `senha` leaves it unencrypted.
    static std::unique_ptr<TTabelaParadox> Criar(const QString &arquivo, const QList<TCampoParadox> &campos,
                                                 const QString &senha = QString(), int codePage = 1252);

    const QString &Arquivo() const { return m_arquivo; }
    const QList<TCampoParadox> &Campos() const { return m_campos; }
    int Registros() const;
    int CodePage() const;
    int Versao() const; // 30, 35, 40, 50, 70
    bool Criptografada() const;

    // Values of record `n` (from 0), field by field: null QVariant for an
    // empty field; QString for alpha and memo; double for number, money and
    // timestamp-less numbers; qlonglong for short, long and autoincrement;
    // QString digits for BCD; QDate, QTime, QDateTime; bool; QByteArray for
    // blobs and bytes.
    QVariantList Registro(int n);

    // Appends a record; `valores` as Registro gives them, one per field.
    // A text wider than its field is refused naming the row and the field.
    void Inserir(const QVariantList &valores, int linha);

    static QString NomeTipo(char tipo);

private:
    TTabelaParadox() = default;
    [[noreturn]] void Falhar(const QString &problema) const;
    QVariant LerMemo(int campo, const QByteArray &registro, int inicio, int n);

    px_doc *m_doc = nullptr;
    QString m_arquivo;
    QList<TCampoParadox> m_campos;
    QString m_erro; // last message of pxlib's error handler
    QByteArray m_codec;
    QByteArray m_senha;
    QString m_memo;        // the .MB read beside the table; empty when there is none
    QByteArray m_memoDados; // its bytes, read on the first memo
    bool m_memoLido = false;
};
