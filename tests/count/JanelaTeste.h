#pragma once

// The count window on a fixture drive, as start-up leaves it: the data
// module with its session, the parameter row positioned, the window shown.
// Every dialog is answered by a scripted responder.

#include "BibDados.h"
#include "Bibliot.h"
#include "Bipe.h"
#include "DM.h"
#include "Query.h"
#include "RespondedorRoteirizado.h"
#include "Session.h"
#include "Table.h"
#include "TavoInventario.h"
#include "Unidade.h"
#include "UnidadeTeste.h"

#include <QDir>
#include <QLocale>
#include <QScreen>
#include <QWidget>

#include <memory>

struct TJanelaTeste
{
    TUnidadeTeste unidade;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TfrmTavoInventario> janela;
    TRespondedorRoteirizado respostas;

    TJanelaTeste()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        TBipe::SetAtivo(false);
        gCod_Empresa.clear();
        gNumero_Controle_Dia.clear();
        gChapa.clear();
        gNome_Operador.clear();
        gDiretorio = QStringLiteral("Diretorio: X:\\");
        dm = std::make_unique<TDM>();
        DM = dm.get();
        DM->Pausa = [] {};
        // No file chooser opens in a test: the operator gives up.
        TfrmTavoInventario::EscolherArquivoColetor = [](QWidget *) { return QString(); };
        TBancoTeste::Configurar(DM->Sessao(), unidade.Raiz());
        DM->Sessao().Open();
        respostas.SetSonda([] { return DM && TBancoTeste::Preso(DM->Sessao()); });
    }

    ~TJanelaTeste()
    {
        if (janela && DM->tb_Tab_invc->Active())
            DM->tb_Tab_invc->Cancel();
        janela.reset();
        dm.reset();
        DM = nullptr;
        gCod_Empresa.clear();
        gNumero_Controle_Dia.clear();
    }

    // Start-up's last steps for a company and daily control number.
    TfrmTavoInventario &Abrir(const QString &empresa = QString(), const QString &controle = QString())
    {
        gCod_Empresa = empresa;
        gNumero_Controle_Dia = controle;
        DM->tb_Parametro_Balcao->Open();
        DM->CarregaParametros();
        janela = std::make_unique<TfrmTavoInventario>();
        janela->Exibir();
        return *janela;
    }

    QString Cab(const char *campo) const { return DM->tb_Tab_invc->FieldByName(QString::fromUtf8(campo))->AsString(); }

    // "Sequencia:Codigo:Quantidade" of every stored line of the count, in order.
    static QStringList Linhas()
    {
        TDados dados(QStringLiteral("N_ESTOQUE"),
                     QStringLiteral("select Tab_invi.\"Sequencia\", Tab_invi.\"Codigo do Item\", Tab_invi.\"Quantidade\" from "
                                    "\":N_ESTOQUE:Tab_invi\" Tab_invi order by Tab_invi.\"Sequencia\""));
        QStringList linhas;
        TQuery *q = dados.GetDados();
        for (q->First(); !q->Eof(); q->Next())
            linhas << q->Fields(0)->AsString() + QLatin1Char(':') + q->Fields(1)->AsString() + QLatin1Char(':')
                          + q->Fields(2)->AsString();
        return linhas;
    }

    QStringList Textos() const
    {
        QStringList textos;
        for (const TPedidoMensagem &p : respostas.Pedidos())
            textos << p.Texto;
        return textos;
    }
};

// A picture of a window with the window manager's frame, for a look by eye,
// saved as <nome>.png in the folder TAVO_CAPTURAS names; nothing without it.
inline void Capturar(QWidget *janela, const char *nome)
{
    const QString pasta = qEnvironmentVariable("TAVO_CAPTURAS");
    if (pasta.isEmpty())
        return;
    QDir().mkpath(pasta);
    const QRect moldura = janela->frameGeometry();
    janela->screen()
        ->grabWindow(0, moldura.x(), moldura.y(), moldura.width(), moldura.height())
        .save(pasta + QLatin1Char('/') + QLatin1String(nome) + QStringLiteral(".png"));
}
