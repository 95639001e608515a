// Reads on a drive that stops taking writes mid-count: the operator is told
// the drive could not be written, and the lines grid shows exactly the
// lines that are stored, no more and no fewer.

#include "JanelaTeste.h"

#include "DBGrid.h"
#include "DiscoFalho.h"
#include "UnidadeLoop.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

namespace {

const QDate Dia(2014, 5, 15);
const QString Numero = QStringLiteral("000010");

// Company 001 reading barcodes, an open count dated May 2014 in Edicao.
struct TContagemAberta : TJanelaTeste
{
    std::unique_ptr<TDiscoFalho> disco;

    explicit TContagemAberta(bool comDiscoFalho)
    {
        unidade.AdicionarEmpresa(QStringLiteral("001"), QStringLiteral("LOJA CENTRO"));
        unidade.AdicionarParametro(QStringLiteral("001"));
        for (const char *item : {"12345", "A1", "B2"}) {
            unidade.AdicionarItem(QString::fromLatin1(item), QStringLiteral("ITEM ") + QString::fromLatin1(item));
            unidade.AdicionarSaldo(QStringLiteral("001"), QString::fromLatin1(item), 2014, 5, 4.0, 10.0, 1.0);
            unidade.AdicionarEstqPrm(QStringLiteral("001"), QString::fromLatin1(item));
        }
        unidade.AdicionarContagem(TContagemTeste(Numero, QStringLiteral("001"), Dia));
        if (comDiscoFalho) {
            // The program's session goes through the failing drive.
            disco = std::make_unique<TDiscoFalho>(unidade.Raiz());
            DM->Sessao().Close();
            DM->Sessao().Open();
        }
        Abrir(QStringLiteral("001"));
        janela->act_Alterar->trigger();
    }

    void Ler(const QString &texto)
    {
        janela->cxedt_Cod_Barras->setText(texto);
        QTest::keyClick(janela->cxedt_Cod_Barras, Qt::Key_Return);
    }

    // "Codigo do Item:Quantidade" of every row the grid shows.
    QStringList Grade() const
    {
        const QAbstractItemModel *modelo = janela->gdTab_InvI->View()->model();
        const int item = janela->gdTab_InvI->ColumnIndex(QStringLiteral("Codigo do Item"));
        const int qtd = janela->gdTab_InvI->ColumnIndex(QStringLiteral("Quantidade"));
        QStringList linhas;
        for (int r = 0; r < modelo->rowCount(); ++r)
            linhas << modelo->index(r, item).data().toString() + QLatin1Char(':') + modelo->index(r, qtd).data().toString();
        return linhas;
    }
};

const QStringList Guardadas{QStringLiteral("12345:1,000"), QStringLiteral("A1:2,000")};

} // namespace

class TstFalhaUnidadeJanela : public QObject
{
    Q_OBJECT

    static void VerificarMensagem(const QStringList &textos)
    {
        QCOMPARE(textos.size(), 1);
        QVERIFY2(textos.first().contains(QStringLiteral("Não foi possível gravar na unidade de dados ")), qPrintable(textos.first()));
        QVERIFY2(!textos.first().contains(QStringLiteral("danificado")), qPrintable(textos.first()));
    }

private slots:
    void initTestCase()
    {
        TAVO_SO_SQLITE("the drive's own files fail");
    }

    void cleanup()
    {
        qunsetenv("TMPDIR");
    }

    // The failing read's line is not shown; the stored ones stay, also
    // after the next read meets the failing drive too.
    void leituraNaUnidadeQueFalha()
    {
        TContagemAberta t(true);
        t.Ler(QStringLiteral("12345"));
        t.Ler(QStringLiteral("2*A1"));
        QCOMPARE(t.Grade(), Guardadas);
        t.disco->Falhar(TDiscoFalho::TFalha::Escrita);
        t.Ler(QStringLiteral("B2"));
        QVERIFY(t.disco->Recusadas() > 0);
        VerificarMensagem(t.Textos());
        QCOMPARE(t.Grade(), Guardadas);
        t.Ler(QStringLiteral("3*12345"));
        QCOMPARE(t.Grade(), Guardadas);

        // The drive is back: what is stored is what the grid showed, and
        // reads go on from there.
        t.disco->Falhar(TDiscoFalho::TFalha::Nenhuma);
        QCOMPARE(t.Linhas(), (QStringList{QStringLiteral("1:12345:1"), QStringLiteral("2:A1:2")}));
        t.Ler(QStringLiteral("B2"));
        QCOMPARE(t.Grade(), Guardadas + QStringList{QStringLiteral("B2:1,000")});
        QCOMPARE(t.Linhas(), (QStringList{QStringLiteral("1:12345:1"), QStringLiteral("2:A1:2"), QStringLiteral("3:B2:1")}));
    }

    // The same on a real disk that stops answering (ext4 shut down).
    void leituraNoDiscoDesligado()
    {
        TUnidadeLoop disco;
        if (!disco.Motivo().isEmpty())
            QSKIP(qPrintable(disco.Motivo()));
        qputenv("TMPDIR", QFile::encodeName(disco.Ponto()));
        {
            TContagemAberta t(false);
            QVERIFY(t.unidade.Raiz().startsWith(disco.Ponto()));
            t.Ler(QStringLiteral("12345"));
            t.Ler(QStringLiteral("2*A1"));
            QCOMPARE(t.Grade(), Guardadas);
            QVERIFY(disco.Desligar());
            t.Ler(QStringLiteral("B2"));
            VerificarMensagem(t.Textos());
            QCOMPARE(t.Grade(), Guardadas);
            // Then the drive cannot even be read: told as the drive's failure too.
            t.Ler(QStringLiteral("3*12345"));
            QCOMPARE(t.Grade(), Guardadas);
            QCOMPARE(t.Textos().size(), 2);
            QVERIFY2(t.Textos().last().contains(QStringLiteral("Não foi possível ler a unidade de dados ")), qPrintable(t.Textos().last()));
        }
        qunsetenv("TMPDIR");
        QVERIFY2(disco.Remontar(), qPrintable(disco.Motivo()));
        // The fixture's drive stayed behind: its folder could not be removed.
        const QStringList pastas = QDir(disco.Ponto()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter(QStringLiteral("tst_"));
        QCOMPARE(pastas.size(), 1);
        TSession sessao;
        Unidade::RegistrarAliases(sessao, QDir(disco.Ponto()).filePath(pastas.first()));
        sessao.Open();
        const auto linhas = sessao.Select(QStringLiteral(R"(select Tab_invi."Codigo do Item", Tab_invi."Quantidade" from ":N_ESTOQUE:Tab_invi" Tab_invi order by Tab_invi."Sequencia")"),
                                          QStringLiteral("N_ESTOQUE")).Rows;
        QCOMPARE(linhas.size(), 2);
        QCOMPARE(linhas.at(0).at(0).toString(), QStringLiteral("12345"));
        QCOMPARE(linhas.at(1).at(0).toString(), QStringLiteral("A1"));
    }
};

QTEST_MAIN(TstFalhaUnidadeJanela)
#include "tst_falha_unidade_janela.moc"
