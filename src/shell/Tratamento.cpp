#include "Tratamento.h"

#include "EngineError.h"
#include "Mensagens.h"

QString TTratamento::Mensagem(std::exception_ptr excecao)
{
    try {
        std::rethrow_exception(excecao);
    } catch (const Exception &e) {
        return e.Message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString();
    }
}

bool TTratamento::Executar(const std::function<void()> &acao, const QString &prefixo)
{
    try {
        acao();
        return true;
    } catch (const std::exception &) {
        const QString mensagem = Mensagem(std::current_exception());
        if (!mensagem.isEmpty())
            TMensagens::MSG_Erro(prefixo + mensagem);
        return false;
    }
}
