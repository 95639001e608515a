// The tones before every message: generated samples and the sound switch.

#include "Bipe.h"

#include <QtTest>

#include <cstdlib>
#include <vector>

class TstBipe : public QObject
{
    Q_OBJECT

private slots:
    void amostras_data();
    void amostras();
    void desligado();
};

void TstBipe::amostras_data()
{
    QTest::addColumn<int>("frequencia");
    QTest::addColumn<int>("duracao");
    QTest::addColumn<int>("taxa");

    QTest::newRow("500 Hz 100 ms") << 500 << 100 << 44100;
    QTest::newRow("1000 Hz 200 ms") << 1000 << 200 << 44100;
    QTest::newRow("outra taxa") << 1000 << 200 << 8000;
}

void TstBipe::amostras()
{
    QFETCH(int, frequencia);
    QFETCH(int, duracao);
    QFETCH(int, taxa);

    // One tone of frequencia Hz for duracao ms at taxa samples per second: 1000 Hz for 200 ms at
    // 8000 gives 1600 samples.
    const std::vector<std::int16_t> pcm = TBipe::GerarPcm({{frequencia, duracao}}, taxa);
    QCOMPARE(int(pcm.size()), taxa * duracao / 1000);

    // Rising zero crossings count the periods heard.
    int periodos = 0;
    int pico = 0;
    for (std::size_t i = 1; i < pcm.size(); ++i) {
        // Rising crossings should count about frequencia*duracao/1000 periods, 200 for 1000 Hz
        // over 200 ms; one off is allowed, depending on where the wave starts.
        if (pcm[i - 1] < 0 && pcm[i] >= 0)
            ++periodos;
        pico = std::max(pico, std::abs(int(pcm[i])));
    }
    const int esperados = frequencia * duracao / 1000;
    QVERIFY2(std::abs(periodos - esperados) <= 1, qPrintable(QString::number(periodos)));
    // Loud enough to hear, never clipped.
    QVERIFY(pico > 5000 && pico < 32767);

    // Tones follow one another.
    const std::vector<std::int16_t> dois = TBipe::GerarPcm({{500, 100}, {frequencia, duracao}}, taxa);
    // Sample counts add up: the leading 500 Hz, 100 ms tone is taxa/10 samples.
    QCOMPARE(dois.size(), pcm.size() + std::size_t(taxa / 10));
}

void TstBipe::desligado()
{
    int tocados = 0;
    // The injected player counts its calls; while sound is off Tocar must not reach it, and an
    // empty tone list plays nothing even when sound is on.
    TBipe::SetTocador([&tocados](const std::vector<TTom> &) { ++tocados; });

    TBipe::SetAtivo(false);
    TBipe::Tocar({{500, 100}});
    QCOMPARE(tocados, 0);
    QVERIFY(!TBipe::Ativo());

    TBipe::SetAtivo(true);
    TBipe::Tocar({{500, 100}});
    TBipe::Tocar({});
    QCOMPARE(tocados, 1);

    // Resets the shared static state so later tests have no player and sound off.
    TBipe::SetTocador(nullptr);
    TBipe::SetAtivo(false);
}

QTEST_MAIN(TstBipe)
#include "tst_bipe.moc"
