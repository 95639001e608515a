// Runs a window test only when the X server of DISPLAY answers. Without one,
// Qt's xcb platform aborts before the test can skip itself, and CTest does not
// read a crashed test's output; so this says SKIP and ends cleanly instead.
//   tavo_com_x11 TEST [ARGS...]
// TAVO_X11_PASTA replaces /tmp/.X11-unix (the tests of this program use it).
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// True when something accepts connections on that socket; a leftover file
// of a server that is gone refuses them.
bool Atende(const std::string &caminho, bool abstrato)
{
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    const size_t inicio = abstrato ? 1 : 0;
    if (inicio + caminho.size() >= sizeof endereco.sun_path)
        return false;
    std::memcpy(endereco.sun_path + inicio, caminho.data(), caminho.size());
    const int soquete = socket(AF_UNIX, SOCK_STREAM, 0);
    if (soquete < 0)
        return false;
    const socklen_t tamanho = socklen_t(offsetof(sockaddr_un, sun_path) + inicio + caminho.size() + (abstrato ? 0 : 1));
    const bool ok = connect(soquete, reinterpret_cast<const sockaddr *>(&endereco), tamanho) == 0;
    close(soquete);
    return ok;
}

// The local display number of ":N" or ":N.S"; -1 for anything else, which
// is left to Qt.
long Numero(const char *display)
{
    if (!display || display[0] != ':')
        return -1;
    char *fim = nullptr;
    const long numero = std::strtol(display + 1, &fim, 10);
    if (fim == display + 1 || (*fim != '\0' && *fim != '.') || numero < 0)
        return -1;
    return numero;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "uso: tavo_com_x11 TESTE [ARGUMENTOS...]\n");
        return 2;
    }
    const char *display = std::getenv("DISPLAY");
    const long numero = Numero(display);
    const char *pasta = std::getenv("TAVO_X11_PASTA");
    bool presente = display && *display && numero < 0; // a remote display: Qt finds out
    if (numero >= 0) {
        const std::string caminho = std::string(pasta && *pasta ? pasta : "/tmp/.X11-unix") + "/X" + std::to_string(numero);
        presente = Atende(caminho, false) || (!(pasta && *pasta) && Atende(caminho, true));
    }
    if (!presente) {
        std::printf("SKIP   : %s::initTestCase() could not connect to display %s (sem servidor X)\n", argv[1],
                    display && *display ? display : "(DISPLAY vazio)");
        return 0;
    }
    execv(argv[1], argv + 1);
    std::perror(argv[1]);
    return 127;
}
