#!/usr/bin/env python3
"""Draws Imagens/CodigoBarras.png, the barcode picture beside the item box:
black bars of an EAN-like pattern on a white label, 32 x 32, transparent
around the label. Run from the repository root; needs only the standard
library."""
import struct
import zlib

LADO = 32
# Bar and space widths in pixels, left to right, starting with a bar.
LARGURAS = [1, 1, 1, 2, 2, 1, 1, 3, 1, 1, 2, 1, 1, 2, 3, 1, 1, 1, 1]


def desenhar():
    transparente = (0, 0, 0, 0)
    branco = (255, 255, 255, 255)
    preto = (0, 0, 0, 255)
    img = [[transparente] * LADO for _ in range(LADO)]
    # The label, with a one-pixel grey edge.
    for y in range(4, 28):
        for x in range(2, 30):
            borda = y in (4, 27) or x in (2, 29)
            img[y][x] = (128, 128, 128, 255) if borda else branco
    x = 5
    barra = True
    for largura in LARGURAS:
        if barra:
            # The guard bars at both ends run longer, as on a real label.
            fim = 25 if largura == 1 and x in (5, 7) else 23
            for dx in range(largura):
                for y in range(7, fim):
                    if x + dx < 27:
                        img[y][x + dx] = preto
        x += largura
        barra = not barra
    for gx in (25, 27):  # closing guard
        for y in range(7, 25):
            img[y][gx - 1] = preto
    return img


def png(img):
    linhas = b"".join(b"\x00" + b"".join(struct.pack("4B", *p) for p in linha) for linha in img)

    def pedaco(tipo, dados):
        return struct.pack(">I", len(dados)) + tipo + dados + struct.pack(">I", zlib.crc32(tipo + dados) & 0xFFFFFFFF)

    cabecalho = struct.pack(">IIBBBBB", LADO, LADO, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + pedaco(b"IHDR", cabecalho) + pedaco(b"IDAT", zlib.compress(linhas, 9))
            + pedaco(b"IEND", b""))


if __name__ == "__main__":
    with open("Imagens/CodigoBarras.png", "wb") as arquivo:
        arquivo.write(png(desenhar()))
