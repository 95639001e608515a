/*
 * Holds one table of English-to-Portuguese text pairs for the toolkit. Traduzir_Recursos reduces
 * the table to one final text per English key and passes each to TTextosToolkit::Definir. It also
 * installs two translators on the application: Qt's own Brazilian Portuguese qtbase file, if one
 * can be loaded, and a TTradutorRecursos filled with the same texts. Installed after Qt's, ours is
 * consulted first. Translators are installed only once per application object; the toolkit texts
 * are set again on every call.
 */
#include "ResourcePortugues.h"

#include "TextosToolkit.h"
#include "TradutorRecursos.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <QTranslator>

#include <iterator>

namespace {

struct TParRecurso
{
    const char *Ingles; // the toolkit's text, which is also its identifier
    // UTF-8 text, decoded with QString::fromUtf8.
    const char *Portugues;
};

// Applied in this order; a later pair for the same text wins. A pair that
// keeps the English text changes nothing: an earlier pair's Portuguese (the
// filter builder's "AND") or Qt's own translation (the edit menus) stays.
constexpr TParRecurso Pares[] = {
    // filter builder and filter dialogs
    {"AND", "E"},
    {"OR", "OU"},
    {"NOT AND", "NÃO E"},
    {"NOT OR", "NÃO OU"},
    {"Filter", "Filtro"},
    {"Add &Condition", "Inclui &Condição"},
    {"Add &Group", "Inclui &Group0"},
    {"&Remove Row", "&Remover Linha"},
    {"Clear &All", "Limpar &Tudo"},
    {"press the button to add a new condition", "Precione o botão <Incluir> p/ nova condição"},
    {"applies to the following conditions", "aplica-se às seguintes condições"},
    {"<root>", "<raiz>"},
    {"<empty>", "<vazio>"},
    {"Can't build filter from source", "Can't build filter from source"},
    {"Custom Filter", "Filtro Personalizado"},
    {"Invalid value", "Valor inválido"},
    {"Use", "Use"},
    {"to represent any single character", "to represent any single character"},
    {"to represent any series of characters", "to represent any series of characters"},
    {"AND", "AND"},
    {"OR", "OR"},
    {"Show rows where:", "Criar filtro para:"},
    {"Filter builder", "Construtor de Filtro"},
    {"untitled.flt", "untitled.flt"},
    {"Open an existing filter", "Open an existing filter"},
    {"Save the active filter to file", "Save the active filter to file"},
    {"&Save As...", "&Savar como..."},
    {"&Open...", "&Abrir..."},
    {"&Apply", "&Aplicar"},
    {"OK", "OK"},
    {"Cancel", "Cancelar"},
    {"flt", "flt"},
    {"Filters (*.flt)|*.flt", "Filters(*.flt)|*.flt"},
    // grid
    {"You cannot create recursive levels", "You cannot create recursive levels"},
    {"Confirm", "Confirmação"},
    {"Delete record?", "Excluir registro?"},
    {"Delete all selected records?", "Detele todos os registros selecionados?"},
    {"Click here to define a filter", "Clique aqui para definir um filtro"},
    {"Click here to add a new row", "Clique aqui para adicionar uma Coluna nova"},
    {"<Filter is Empty>", "<Filtro vazio>"},
    {"Customization", "Personalização"},
    {"Columns", "Colunas"},
    {"Drag a column header here to group by that column", "Arraste o cabeçalho da coluna aqui para agrupar por ela"},
    {"Customize...", "Personalizar..."},
    {"Bands", "Bandas"},
    {"Missing an intermediary component!\r\nPlease add a %s component to the form.",
     "Falta um componente intermediário!\r\nAdicione um componente %s ao formulário."},
    {"cxGrid does not exist", "cxGrid não existe"},
    {"Component does not exist", "Componente não existe"},
    {"Import error", "Erro de importação"},
    {"Grid view does not exist", "A visão da grade não existe"},
    {"Active grid level does not exist", "O nível ativo da grade não existe"},
    {"Can't create the export output file", "Não foi possível criar o arquivo de exportação"},
    {"ExtLookupComboBox|Lookup combo box whose drop-down list is a grid",
     "ExtLookupComboBox|Caixa de pesquisa cuja lista é uma grade"},
    // date ranges of the grid's date filter
    {"Yesterday", "Ontem"},
    {"Today", "Hoje"},
    {"Tomorrow", "Amanhã"},
    {"Last 30 days", "Últimos 30 dias"},
    {"Last 14 days", "Últimos 14 dias"},
    {"Last 7 days", "Ultimos 07 dias"},
    {"Next 7 days", "Próximos 7 dias"},
    {"Next 14 days", "Próximos 14 dias"},
    {"Next 30 days", "Próximos 30 dias"},
    {"Last two weeks", "Últimas duas semanas"},
    {"Last week", "Semana passada"},
    {"This week", "Esta semana"},
    {"Next week", "Próxima semana"},
    {"Next two weeks", "Próximas duas semanas"},
    {"Last month", "Mês passado"},
    {"This month", "Este mês"},
    {"Next month", "Próximo mês"},
    {"Last year", "Ano passado"},
    {"This year", "Este ano"},
    {"Next year", "Próximo ano"},
    {"Past", "Passado"},
    {"Future", "Futuro"},
    // editors
    {"True", "Verdadeiro"},
    {"", ""},
    {"False", "Falso"},
    {"", ""},
    {"True", "Verdadeiro"},
    {"False", "Falso"},
    {"&OK", "&OK"},
    {"&Cancel", "&Cancel"},
    {"&Close", "&Close"},
    {"(MEMO)", "(MEMO)"},
    {"(memo)", "(memo)"},
    {"(PICTURE)", "(PICTURE)"},
    {"(picture)", "(picture)"},
    {"Cu&t", "Cu&t"},
    {"&Copy", "&Copy"},
    {"&Paste", "&Paste"},
    {"&Delete", "&Delete"},
    {"&Load...", "&Load..."},
    {"Save &As...", "Save &As..."},
    {"Today", "Hoje"},
    {"Clear", "Limpar"},
    {"Invalid Date", "Data Invalida"},
    {"Today", "hoje"},
    // filter operators and filter box
    {"equals", "igual a"},
    {"does not equal", "diferente de"},
    {"is less than", "menor que"},
    {"is less than or equal to", "menor ou igual a"},
    {"is greater than", "maior que"},
    {"is greater than or equal to", "maior ou igual a"},
    {"like", "parece"},
    {"not like", "não parece"},
    {"between", "entre"},
    {"not between", "não entre"},
    {"in", "em"},
    {"not in", "não em"},
    {"is yesterday", "é ontem"},
    {"is today", "é hoje"},
    {"is tomorrow", "é amanhã"},
    {"is last 7 days", "nos últimos 7 dias"},
    {"is last week", "na semana passada"},
    {"is last 14 days", "nos últimos 14 dias"},
    {"is last two weeks", "nas últimas duas semanas"},
    {"is last 30 days", "nos últimos 30 dias"},
    {"is last month", "no mês passado"},
    {"is last year", "no ano passado"},
    {"is past", "is past"},
    {"is this week", "nesta semana"},
    {"is this month", "neste mês"},
    {"is this year", "neste ano"},
    {"is next 7 days", "nos próximos 7 dias"},
    {"is next week", "na próxima semana"},
    {"is next 14 days", "nos próximos 14 dias"},
    {"is next two weeks", "nas próximas duas semanas"},
    {"is next 30 days", "nos próximos 30 dias"},
    {"is next month", "no próximo mês"},
    {"is next year", "no próximo ano"},
    {"is future", "no futuro"},
    {"and", "e"},
    {"or", "ou"},
    {"not", "não"},
    {"blank", "branco"},
    {"is blank", "é branco"},
    {"is not blank", "não é branco"},
    {"begins with", "começa com"},
    {"does not begin with", "não começa com"},
    {"ends with", "termina com"},
    {"does not end with", "não termina com"},
    {"contains", "contem"},
    {"does not contain", "não contém"},
    {"(All)", "(Todos)"},
    {"(Custom...)", "(Modificar..)"},
    {"(Blanks)", "(Brancos)"},
    {"(NonBlanks)", "(Não Brancos)"},
};

// Fails compilation if a pair is added or removed without this count being updated.
static_assert(std::size(Pares) == 148);

// Calls f(English, Portuguese) once for each text the table replaces, with
// the text its last pair gives: a later pair wins, and a call never shows
// an intermediate text (the date editor's "Hoje" before its "hoje").
template <typename F>
void Para_Cada_Traducao(F &&f)
{
    // ordem records each key where it first appears, because QHash iteration order is unspecified;
    // finais keeps the last text seen. Example: "Today" comes first with "Hoje", then "Hoje" again
    // and later "hoje", so f is called once, at its first position, with "hoje". For "AND", the
    // later "AND"/"AND" pair is skipped, so "E" stays. The empty pairs {"", ""} are skipped too.
    QStringList ordem;
    QHash<QString, QString> finais;
    for (const TParRecurso &par : Pares) {
        const QString ingles = QString::fromUtf8(par.Ingles);
        const QString texto = QString::fromUtf8(par.Portugues);
        if (texto == ingles)
            continue;
        if (!finais.contains(ingles))
            ordem << ingles;
        finais.insert(ingles, texto);
    }
    for (const QString &ingles : ordem)
        f(ingles, finais.value(ingles));
}

// Qt's Portuguese translation and, asked before it, the table's texts for Qt's
// own widgets; installed once for the application object.
void Instalar_Tradutores()
{
    // The QPointer becomes null when the translator is destroyed along with its parent
    // application, so a later application object gets fresh translators; while it lives, repeated
    // calls return here.
    static QPointer<TTradutorRecursos> instalado;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || instalado)
        return;

    auto *qt = new QTranslator(app);
    // Looks in Qt's translations directory for a qtbase file with a "_" separator and the pt_BR
    // locale; when nothing loads, the translator is deleted and only ours is installed.
    if (qt->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;

    // Parented to the application, so it is destroyed with it.
    auto *nosso = new TTradutorRecursos(app);
    // Filled completely before it is installed.
    Para_Cada_Traducao([nosso](const QString &ingles, const QString &texto) { nosso->Definir(ingles, texto); });
    QCoreApplication::installTranslator(nosso);
    instalado = nosso;
}

} // namespace

// The toolkit texts are set on every call; the translators only when an application object exists
// and has not got them yet.
void Traduzir_Recursos()
{
    Para_Cada_Traducao([](const QString &ingles, const QString &texto) { TTextosToolkit::Definir(ingles, texto); });
    Instalar_Tradutores();
}
