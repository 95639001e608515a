#pragma once

#include <QString>

// Where the shared database lives when the stations use a PostgreSQL server.
// The password is the session's table password, never kept here.
struct TServerSettings
{
    QString Host; // name, address or unix socket directory; empty: libpq's default
    int Port = 5432;
    QString Database;
    QString User;
    QString SslMode; // libpq's sslmode; empty: libpq's default (prefer)
};
