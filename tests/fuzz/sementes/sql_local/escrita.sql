update Tab_invc set "Situacao" = 'ABERTO', "Observacao" = null where "Numero do Lancamento" in ('000001', '000002') and "Quantidade" is not null
