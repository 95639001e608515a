#pragma once

// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>

// pxlib exports its cipher without declaring it: a block of a .DB is
// ciphered with its number, a .MB in 256-byte chunks; the key is the
// checksum of the password that the header keeps.
void px_decrypt_db_block(unsigned char *src, unsigned char *dest, unsigned long encryption, unsigned long blocksize,
                         unsigned long blockno);
void px_encrypt_db_block(unsigned char *src, unsigned char *dest, unsigned long encryption, unsigned long blocksize,
                         unsigned long blockno);
void px_decrypt_mb_block(unsigned char *src, unsigned char *dest, unsigned long encryption, unsigned long blocksize);
void px_encrypt_mb_block(unsigned char *src, unsigned char *dest, unsigned long encryption, unsigned long blocksize);
long px_passwd_checksum(const char *senha);
}
