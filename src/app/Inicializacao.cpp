#include "Inicializacao.h"

#include "Aplicacao.h"
#include "Bibliot.h"
#include "ConfiguracaoBanco.h"
#include "DM.h"
#include "InstanciaUnica.h"
#include "Mensagens.h"
#include "ResolvedorUnidade.h"
#include "Session.h"
#include "SistemaArquivos.h"
#include "Table.h"
#include "TavoInventario.h"
#include "Unidade.h"

#include <QApplication>

#include <exception>

namespace {

// Keeps exceptions from window events for the start-up guard while it lives.
class TRetencao
{
public:
    TRetencao() : m_app(qobject_cast<TAplicacao *>(QCoreApplication::instance()))
    {
        if (m_app)
            m_app->ReterExcecoes(true);
    }
    // Leaving by an exception: whatever was kept is dropped, that one wins.
    ~TRetencao()
    {
        if (m_app) {
            m_app->ReterExcecoes(false);
            m_app->TirarRetida();
        }
    }
    TRetencao(const TRetencao &) = delete;
    TRetencao &operator=(const TRetencao &) = delete;

    // Throws what was kept; from here on event handlers report their own.
    void Soltar()
    {
        TAplicacao *app = std::exchange(m_app, nullptr);
        if (!app)
            return;
        app->ReterExcecoes(false);
        if (std::exception_ptr retida = app->TirarRetida())
            std::rethrow_exception(retida);
    }

private:
    TAplicacao *m_app;
};

// Arguments 1 and 2 count only together.
void Guardar_Argumentos(const QString &empresa, const QString &controle)
{
    if (empresa.isEmpty() || controle.isEmpty())
        return;
    gCod_Empresa = empresa;
    gNumero_Controle_Dia = controle;
}

// Network control directory at the drive's root, the eight aliases, the
// status text, then the open session with the tables' password. A server
// logs in with it, so it is known before opening; the files ignore it there.
void Preparar_Sessao(TSession &sessao, const TUnidadeResolvida &unidade, const TAmbienteInicio &ambiente)
{
    Unidade::RegistrarAliases(sessao, unidade.Raiz);
    gDiretorio = QStringLiteral("Diretorio: ") + unidade.Letra + QStringLiteral(":\\");
    const TConfiguracaoBanco banco = TConfiguracaoBanco::Ler(Arquivo_Configuracao());
    banco.Aplicar(sessao);
    // Tables kept in the drive's own files are shared safely by the stations
    // of one machine only.
    if (!banco.UnidadeLocal)
        sessao.CheckAliasDirectories([&](const QList<TAlias> &) {
            TSistemaArquivos::Exigir_Local(unidade.Raiz, unidade.Letra, ambiente.TipoSistemaArquivos);
        });
    sessao.AddPassword(banco.Senha);
    if (ambiente.PrepararSessao)
        ambiente.PrepararSessao(sessao);
    sessao.Open();
    sessao.AddPassword(banco.Senha);
}

// Out of the task bar, in the size it had (a maximised window stays so).
void Mostrar_Em_Primeiro_Plano(QWidget *janela)
{
    if (!janela)
        return;
    janela->setWindowState(janela->windowState() & ~Qt::WindowMinimized);
    janela->show();
    janela->raise();
    janela->activateWindow();
}

// The main window, then the data module; a global reference is cleared
// before its object goes.
void Encerrar(std::unique_ptr<QWidget> &janela, std::unique_ptr<TDM> &dm)
{
    janela.reset();
    if (DM == dm.get())
        DM = nullptr;
    dm.reset();
}

} // namespace

QString TInicializacao::Titulo()
{
    return QStringLiteral("Tavo Inventário");
}

int TInicializacao::Executar(const QStringList &argumentos, const TAmbienteInicio &ambiente)
{
    const QString empresa = argumentos.value(0);
    const QString controle = argumentos.value(1);
    const QString letra = argumentos.value(2);

    TInstanciaUnica instancia(ambiente.NomeInstancia.isEmpty() ? TInstanciaUnica::Nome(Titulo(), ambiente.Variaveis)
                                                               : ambiente.NomeInstancia);
    std::unique_ptr<TDM> dm;
    std::unique_ptr<QWidget> janela;
    // A start that ended in an error tells scripts and the launcher's log so.
    int codigo = 0;
    try {
        TRetencao retencao;

        if (instancia.Ja_Em_Execucao())
            return 0;
        QObject::connect(&instancia, &TInstanciaUnica::Mostrar, [&janela] { Mostrar_Em_Primeiro_Plano(janela.get()); });

        // Per-station choices (printer, copies) go to ~/.config/Tavo/.
        QCoreApplication::setOrganizationName(QStringLiteral("Tavo"));
        QCoreApplication::setApplicationName(Titulo());

        dm = std::make_unique<TDM>();
        DM = dm.get();
        TSession &sessao = DM->Sessao();
        // Aliases of this run live in this process only.
        sessao.DropConnections();
        sessao.Close();
        sessao.SetConfigModeSessionOnly();

        const TUnidadeResolvida unidade = TResolvedorUnidade::DoAmbiente(ambiente.Variaveis).Resolver(letra, empresa);
        if (!unidade.Encontrada()) {
            TMensagens::MSG_Erro(unidade.Erro);
            codigo = 1;
        } else {
            gDiretorio = unidade.Letra;
            Guardar_Argumentos(empresa, controle);
            Preparar_Sessao(sessao, unidade, ambiente);

            DM->tb_Parametro_Balcao->Open();
            DM->CarregaParametros();

            janela = ambiente.CriarJanelaPrincipal ? ambiente.CriarJanelaPrincipal()
                                                   : std::make_unique<TfrmTavoInventario>();
            janela->setAttribute(Qt::WA_DeleteOnClose, false); // freed here, after the loop
            // The first showing opens the working tables; its failure belongs
            // to this guard, so it runs now and not inside the loop.
            if (auto *principal = qobject_cast<TfrmTavoInventario *>(janela.get()))
                principal->Exibir();
            else
                janela->show();
            QCoreApplication::processEvents();
            retencao.Soltar();

            if (ambiente.LacoMensagens)
                ambiente.LacoMensagens();
            else
                QApplication::exec();
        }
    } catch (...) {
        TAplicacao::Reportar(std::current_exception());
        codigo = 1;
    }
    Encerrar(janela, dm);
    return codigo;
}
