// Storage.cpp — the choice of database by the --database text.
#include "Storage.h"

#include "PostgresStorage.h"
#include "SqliteStorage.h"

namespace server {

std::unique_ptr<Storage> openStorage(const std::string& address, int connections, std::string& error) {
    if (address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0)
        return PostgresStorage::open(address, connections, error);
    return SqliteStorage::open(address, error);
}

}  // namespace server
