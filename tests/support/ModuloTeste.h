#pragma once

// The data module on a drive, as start-up leaves it: the global DM while it
// lives, its session open on the drive's tables.

#include "BancoTeste.h"
#include "DM.h"
#include "Session.h"

#include <memory>

struct TModuloTeste
{
    std::unique_ptr<TDM> dm = std::make_unique<TDM>();

    explicit TModuloTeste(const QString &raiz)
    {
        DM = dm.get();
        TBancoTeste::Configurar(DM->Sessao(), raiz);
        DM->Sessao().Open();
    }
    ~TModuloTeste() { DM = nullptr; }
    TModuloTeste(const TModuloTeste &) = delete;
    TModuloTeste &operator=(const TModuloTeste &) = delete;
};
