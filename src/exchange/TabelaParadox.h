#pragma once

// One Paradox table file (.DB, with its .MB when it has memos or blobs).
// Read here from its bytes, the header checked against the file before any
// record is trusted; written through pxlib. Texts are decoded from and
// encoded to the code page in the table's header (or the one the reader
// names); encrypted tables are read with or without their password. Every
// failure throws ETroca naming the file, row and field.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class QFile;
struct px_doc;

// How to read a table: the code page when its header says none or a wrong
// one; a password, checked when given.
struct TLeituraParadox
{
    int CodePage = 0;
    QString Senha;
};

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
    static std::unique_ptr<TTabelaParadox> Abrir(const QString &arquivo, const TLeituraParadox &leitura = {});
    // Creates a table (and its .MB when a field needs one), writing texts in
    // `codePage`; an empty `senha` leaves it unencrypted.
    static std::unique_ptr<TTabelaParadox> Criar(const QString &arquivo, const QList<TCampoParadox> &campos,
                                                 const QString &senha = QString(), int codePage = 1252);

    const QString &Arquivo() const { return m_arquivo; }
    const QList<TCampoParadox> &Campos() const { return m_campos; }
    int Registros() const;
    int CodePage() const; // as the header says
    int Versao() const; // 30, 35, 40, 50, 70
    bool Criptografada() const;

    // Values of record `n` (from 0), field by field: null QVariant for a
    // blank field of any type; QString for alpha and memo (a formatted memo's
    // text alone); double for number and money (money to its four decimals);
    // qlonglong for short, long and autoincrement; QString "-12.50" for BCD,
    // with its declared decimals; QDate, QTime, QDateTime; bool; QByteArray
    // for blobs and bytes.
    QVariantList Registro(int n);

    // Appends a record; `valores` as Registro gives them, one per field.
    // A text wider than its field is refused naming the row and the field.
    void Inserir(const QVariantList &valores, int linha);


private:
    TTabelaParadox() = default;
    struct TBloco
    {
        int Numero = 0;   // from 1, in the file
        int Primeiro = 0; // first record it holds
        int Quantos = 0;
    };

    [[noreturn]] void Falhar(const QString &problema) const;
    void LerCabecalho(const TLeituraParadox &leitura);
    void LerBlocos();
    const char *Bloco(int indice);
    QVariant LerMemo(int campo, const char *registro, int n); // `registro` at the field
    const QByteArray &Memorandos(const QString &onde);

    px_doc *m_doc = nullptr; // only while writing
    std::unique_ptr<QFile> m_leitura;
    int m_tamanhoRegistro = 0;
    int m_tamanhoCabecalho = 0;
    int m_tamanhoBloco = 0;
    int m_registros = 0;
    int m_codePage = 0;
    int m_versao = 0;
    quint32 m_chave = 0;
    int m_primeiroBloco = 0;
    QList<TBloco> m_blocos;
    int m_blocoLido = -1; // index in m_blocos of the block in m_bloco
    QByteArray m_bloco;
    QString m_arquivo;
    QList<TCampoParadox> m_campos;
    QString m_erro; // last message of pxlib's error handler
    QByteArray m_codec;
    QByteArray m_senha;
    QString m_memo;        // the .MB read beside the table; empty when there is none
    QByteArray m_memoDados; // its bytes, read on the first memo
    bool m_memoLido = false;
};
